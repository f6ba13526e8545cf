/*
 * Combines answers into a report and makes copies that can be changed apart. Both merge functions
 * build the "type" list separately and set it as a whole, so a list shared with another report is
 * not altered. The copy functions renew the containers and leave the rows shared.
 */
#include "src/stats/ClassStatisticsReport.h"

#include <vector>

#include "base/Value.h"

using base::Value;

namespace class_statistics_report {

namespace {

bool reportListHolds(const Value& list, const std::string& name) {
    for (const Value& item : list.items())
        if (item.isString() && item.stringValue() == name) return true;
    return false;
}

void reportRemoveName(Value& list, const std::string& name) {
    // Going backwards keeps the indices still to be visited valid after a removal.
    for (std::size_t i = list.count(); i-- > 0;)
        if (list.at(i).isString() && list.at(i).stringValue() == name) list.removeAt(i);
}

}  // namespace

// With an old list [S, A, W] and an answer listing [B, A], where S is the speech name and W the
// words name, the new list grows from [B, A] to [S, B, A] to [S, B, A, W].
void mergeReport(const Value& answer, Value& report, const std::optional<std::string>& speechName,
                 const std::optional<std::string>& wordsName) {
    const Value oldList = report.get("type");
    Value newList = Value::array();
    for (const Value& name : answer.get("type").items()) {
        if (!name.isString()) continue;
        const std::string key = name.stringValue();
        // A name listed without data keeps the rows the report already had. Keys that drop out of
        // the list are not erased, so the data of S and W survives the merge.
        if (answer.has(key)) report.set(key, answer.get(key));
        newList.append(key);
    }
    // The speech statistic leads and the taught words close the list, as the service's own
    // report does not name them.
    if (speechName && reportListHolds(oldList, *speechName)) {
        // Removing first keeps the name from appearing twice when the answer lists it too.
        reportRemoveName(newList, *speechName);
        newList.insert(0, *speechName);
    }
    if (wordsName && reportListHolds(oldList, *wordsName)) {
        reportRemoveName(newList, *wordsName);
        newList.append(*wordsName);
    }
    report.set("type", newList);
}

std::optional<std::string> addSpeechRecord(const Value& answer, Value& report) {
    const Value title = answer.get("title").get("record");
    if (!title.isString()) return std::nullopt;
    const std::string name = title.stringValue();
    // A list of the report's own: the old one may be shared with a copy made by shareRows().
    Value list =
        report.get("type").isArray() ? Value::array(report.get("type").items()) : Value::array();
    // A name already listed keeps its place; only its data is replaced.
    if (!reportListHolds(list, name)) list.insert(0, name);
    report.set("type", list);
    report.set(name, answer.get("record"));
    return name;
}

Value shareRows(const Value& report) {
    if (!report.isDictionary()) return report;
    std::vector<Value::Entry> entries;
    entries.reserve(report.entries().size());
    // Lists directly under the report are rebuilt, "type" included; other values are passed on as
    // they are.
    for (const auto& [key, value] : report.entries())
        entries.emplace_back(key, value.isArray() ? Value::array(value.items()) : value);
    return Value::dictionary(std::move(entries));
}

Value shareReports(const Value& reports) {
    if (!reports.isDictionary()) return reports;
    std::vector<Value::Entry> entries;
    entries.reserve(reports.entries().size());
    for (const auto& [key, report] : reports.entries())
        entries.emplace_back(key, shareRows(report));
    return Value::dictionary(std::move(entries));
}

}  // namespace class_statistics_report
