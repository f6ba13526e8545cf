#pragma once
// CoursePageList: what app-wide state reads of the page list of the course on screen: the words
// of its word pages and one flag per page. The list itself belongs to the page engine, which lives
// above this folder; TeacherGlobal keeps a weak reference to it and answers its list operations
// from it.

#include <cstdint>

namespace base {
class Value;
}

class CoursePageList {
  public:
    virtual ~CoursePageList() = default;
    // The words of the word pages, in page order (empty for lists of other page types).
    virtual base::Value pageSummaryArray() const = 0;
    // One flag per list position: true once that grammar page's opening animation has run.
    virtual base::Value grammarViewStatusArray() const = 0;
    // The flag of one position; false outside the list.
    virtual bool grammarViewStatus(std::int64_t position) const = 0;
    // Sets the flag of one position; nothing outside the list.
    virtual void setGrammarViewStatus(std::int64_t position) = 0;
};
