#pragma once
// TeacherExamManager: turns the exam items of a lesson into teacher course pages and merges them
// into the lesson's cached course document, so the course screen shows the exam as its type-10
// tab. Each item becomes a page of type 10 whose "examtype" is the item's kind; a run of items of
// one known kind is led by a group cover page, unless the list itself leads it with a cover
// ("exam_group_cover" item) for that kind. The merge always works on a copy: the document it
// is given is never changed, and the result replaces the cached one. Main thread.

#include <memory>
#include <string>

namespace base {
class Value;
}

class TeacherExamManager {
  public:
    static TeacherExamManager& sharedInstance();
    static void resetForTesting();

    // Merges a non-empty item list into a copy of `cachedInfo` (nil or not a dictionary: an
    // empty document) and stores the copy as the cached course of `categoryId` under
    // TeacherGlobal's cache sub-path. An empty or non-array list, or an unsafe id or sub-path,
    // changes nothing.
    void refactorExamData_cachedInfo_categoryId(const base::Value& examItems,
                                                const base::Value& cachedInfo,
                                                const std::string& categoryId);
    // The merged document itself (what the call above stores).
    static base::Value mergedCourseDocument(const base::Value& examItems,
                                            const base::Value& cachedInfo);
    // The cover of a run of `examType` items ("title", "type" 10, "examtype" "exam_group_cover",
    // "forexamtype"); nil for a kind that has no cover. The caller adds "itemCount".
    static base::Value getGroupCoverInfo(const base::Value& examType);
    // The source line of an exam item's "tags" (a list of records with "name"): time, region,
    // level and item number, or the empty text when none is there.
    static std::string getExamItemSourceInfo(const base::Value& tags);

    // The school level of the exams being made ("初中" from the start).
    const std::string& examCatalog() const { return examCatalog_; }
    void setExamCatalog(std::string level) { examCatalog_ = std::move(level); }

  private:
    TeacherExamManager() = default;
    std::string examCatalog_ = "初中";
};
