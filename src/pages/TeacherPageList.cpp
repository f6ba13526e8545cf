/*
 * Keeps the records of one page engine with one grammar flag per record, and gathers the words of
 * its word pages. Replacing the records rebuilds the flags, so both always have the same length
 * and share positions. Lookups outside the range give nil or false, and writes there are ignored.
 */
#include "src/pages/TeacherPageList.h"

#include <vector>

#include "src/Common/tools/PageType.h"
#include "src/pages/CourseDataDocument.h"

using base::Value;

TeacherPageList::TeacherPageList(const base::Value& records) {
    setRecords(records);
}

void TeacherPageList::setRecords(const base::Value& records) {
    // A new array of the same records: the caller's later edits of its own array do not reach the
    // list, and the records themselves are never written to.
    records_ =
        records.isArray() ? Value::array(std::vector<Value>(records.items())) : Value::array();
    // Has to follow the assignment, since the flags are sized from the new records.
    resetGrammarViewStatus();
}

// Negative positions do occur: recordAtIndex(1) with 3 extra pages asks for position -2 and gets
// nil.
base::Value TeacherPageList::recordAtPosition(std::int64_t position) const {
    if (position < 0 || position >= static_cast<std::int64_t>(records_.count())) return Value();
    return records_.at(static_cast<std::size_t>(position));
}

base::Value TeacherPageList::summaryOfRecords(const base::Value& records, std::int64_t pageType) {
    Value summary = Value::array();
    if (pageType != PageType::Course || !records.isArray()) return summary;
    for (const Value& record : records.items()) {
        if (CourseDataDocument::subtype(record) != CourseSubtype::Word) continue;
        if (record.get("type_string").stringValue() == "complex") {
            summary.append(record.get("word").stringValue());
            continue;
        }
        // A word page listing two or more entries adds nothing, so the summary can be shorter than
        // the list and its indexes are not page positions.
        const Value list = record.get("list");
        if (list.isArray() && list.count() == 1 && list.at(0).has("word"))
            summary.append(list.at(0).get("word").stringValue());
    }
    return summary;
}

void TeacherPageList::setPageSummaryArray(base::Value summary) {
    pageSummary_ = summary.isArray() ? std::move(summary) : Value::array();
}

base::Value TeacherPageList::grammarViewStatusArray() const {
    Value flags = Value::array();
    for (const bool flag : grammarViewStatus_) flags.append(flag);
    return flags;
}

bool TeacherPageList::grammarViewStatus(std::int64_t position) const {
    if (position < 0 || position >= static_cast<std::int64_t>(grammarViewStatus_.size()))
        return false;
    return grammarViewStatus_[static_cast<std::size_t>(position)];
}

// Flags are only ever switched on here; only a reset turns them off.
void TeacherPageList::setGrammarViewStatus(std::int64_t position) {
    if (position < 0 || position >= static_cast<std::int64_t>(grammarViewStatus_.size())) return;
    grammarViewStatus_[static_cast<std::size_t>(position)] = true;
}
