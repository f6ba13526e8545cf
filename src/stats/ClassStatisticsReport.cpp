#include "src/stats/ClassStatisticsReport.h"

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
    for (std::size_t i = list.count(); i-- > 0;)
        if (list.at(i).isString() && list.at(i).stringValue() == name) list.removeAt(i);
}

}  // namespace

void mergeReport(const Value& answer, Value& report, const std::optional<std::string>& speechName,
                 const std::optional<std::string>& wordsName) {
    const Value oldList = report.get("type");
    Value newList = Value::array();
    for (const Value& name : answer.get("type").items()) {
        if (!name.isString()) continue;
        const std::string key = name.stringValue();
        if (answer.has(key)) report.set(key, answer.get(key));
        newList.append(key);
    }
    // The speech statistic leads and the taught words close the list, as the service's own
    // report does not name them.
    if (speechName && reportListHolds(oldList, *speechName)) {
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
    Value list = report.get("type").isArray() ? report.get("type") : Value::array();
    if (!reportListHolds(list, name)) list.insert(0, name);
    report.set("type", list);
    report.set(name, answer.get("record"));
    return name;
}

}  // namespace class_statistics_report
