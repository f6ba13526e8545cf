#pragma once
// TeacherPageList: the page list of one page engine, shared with its page creator. It owns the
// records in page order, the number of extra pages before them (course title, course cover,
// keyword page), the keywords, the page count (records plus the course count page), the current
// index, the words of the word pages and one flag per page. Indexes count every page; positions
// count records only: index = extraPageCount + position. The engine decides what goes in; the
// list keeps it in one place, so the creator, the engine and app-wide state never disagree.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/Common/state/CoursePageList.h"

class TeacherPageList : public CoursePageList {
  public:
    TeacherPageList() = default;
    // A list of `records` (anything but an array gives none) without extra pages.
    explicit TeacherPageList(const base::Value& records);

    const base::Value& records() const { return records_; }
    // Replaces the records (anything but an array gives none); every page's flag starts off,
    // since positions now name other pages.
    void setRecords(const base::Value& records);
    std::size_t count() const { return records_.count(); }
    bool empty() const { return records_.empty(); }
    // The record at a list position / at a page index; nil outside the records.
    base::Value recordAtPosition(std::int64_t position) const;
    base::Value recordAtIndex(std::int64_t index) const {
        return recordAtPosition(index - extraPageCount_);
    }

    std::int32_t extraPageCount() const { return extraPageCount_; }
    void setExtraPageCount(std::int32_t v) { extraPageCount_ = v; }
    // Content pages plus the course count page when there is one.
    std::int32_t pageCount() const { return pageCount_; }
    void setPageCount(std::int32_t v) { pageCount_ = v; }
    std::int32_t lastIndex() const { return pageCount_ + extraPageCount_ - 1; }
    std::int32_t currentIndex() const { return currentIndex_; }
    void setCurrentIndex(std::int32_t v) { currentIndex_ = v; }
    const std::vector<std::string>& keywords() const { return keywords_; }
    void setKeywords(std::vector<std::string> v) { keywords_ = std::move(v); }

    // The words of the word pages of a course list (page type 0), in page order: a folded word
    // page's "word", otherwise the "word" of a word page's only list entry.
    static base::Value summaryOfRecords(const base::Value& records, std::int64_t pageType);
    void setPageSummaryArray(base::Value summary);

    // Every page's flag off (each full build of the list).
    void resetGrammarViewStatus() { grammarViewStatus_.assign(records_.count(), false); }

    base::Value pageSummaryArray() const override { return pageSummary_; }
    base::Value grammarViewStatusArray() const override;
    bool grammarViewStatus(std::int64_t position) const override;
    void setGrammarViewStatus(std::int64_t position) override;

  private:
    base::Value records_ = base::Value::array();
    std::vector<bool> grammarViewStatus_;
    base::Value pageSummary_ = base::Value::array();
    std::vector<std::string> keywords_;
    std::int32_t extraPageCount_ = 0;
    std::int32_t pageCount_ = 0;
    std::int32_t currentIndex_ = 0;
};
