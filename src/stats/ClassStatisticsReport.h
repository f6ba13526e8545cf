#pragma once
// class_statistics_report: a class's report as the statistics endpoint answers it, merged into
// the report the screens show. The report is a dictionary: "type" lists the names of its
// statistics in display order, and each name keys that statistic's data. Whatever the answer
// holds, the merge keeps "type" a list of names.
//
// A statistic's rows are never changed once in a report (the merge replaces a statistic's list
// whole; a screen that changes a row copies it first), so reports may share them: shareRows()
// gives a report of its own (its dictionary and lists) for the price of its rows' count, where a
// deep copy would cost as much as decoding the report.

#include <optional>
#include <string>

namespace base {
class Value;
}

namespace class_statistics_report {

// The statistics the answer names in its "type" list (names only) replace those of `report`,
// and the list becomes the answer's; the speech statistic (`speechName`) stays first and the
// taught words (`wordsName`) last when the report had them before.
void mergeReport(const base::Value& answer, base::Value& report,
                 const std::optional<std::string>& speechName,
                 const std::optional<std::string>& wordsName);

// A learning answer names its speech statistic under "title"."record" and brings its data under
// "record": put first in the report's list and stored under that name. The name, or nothing when
// the answer has none (the report is then left alone).
std::optional<std::string> addSpeechRecord(const base::Value& answer, base::Value& report);

// A dictionary and lists of its own for `report` (a dictionary), sharing the rows themselves.
base::Value shareRows(const base::Value& report);
// The same for each report of a dictionary of reports (class id -> report).
base::Value shareReports(const base::Value& reports);

}  // namespace class_statistics_report
