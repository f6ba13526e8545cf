#pragma once
// HistoryInfo: one entry of the teacher's reading history: the book and lesson that were open, the
// page that was shown and what the course looked like then (page count, whether the teacher had
// classes), so that the lesson can be re-entered at that page. Kept at the bottom because
// TeacherGlobal starts a lesson from it; HistoryManager (library) keeps the list and its file.
//
// Archived under the class name "HistoryInfo" with the keys below, which old files already use
// (the misspelt "Cateory..." keys included). An empty text field is an absent one: it is not
// archived, and an entry without course id, course name or cache sub-path is not a valid entry.

#include <cstdint>
#include <string>

#include "base/KeyedArchive.h"

class HistoryInfo : public base::Archivable {
  public:
    static constexpr const char* kClassName = "HistoryInfo";
    // Lets archives hold entries; idempotent.
    static void registerForArchiving();

    std::string bookId;
    std::string bookName;
    std::int64_t catalogId = 0;
    std::string categoryId;  // identifies the entry
    std::string categoryName;
    std::int64_t pageIndex = 0;  // 0 is the first page
    std::int64_t totalPageCount = 0;
    base::Value categoryInfoArray = base::Value::array();  // kept, never read
    std::int64_t pageType = 0;
    bool isBelongToCurrentUser = false;
    bool hasClass = false;
    std::string subPathForCache;  // "select/<book id>" or "recommend/<class id>"
    bool canRecommend = false;
    std::string categoryType;
    double categoryDifficulty = 0;

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;
};
