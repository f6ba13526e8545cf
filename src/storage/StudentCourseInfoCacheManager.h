#pragma once
// StudentCourseInfoCacheManager: the student side's course-information cache; one instance for
// the whole run. Beside the shared tree it keeps the exam information of the current course (and
// its newer candidate). Where those files and the course data lie depends on how the run began
// (StudentGlobal's study type): a course opened from a catalog (type 0) uses the catalog tree,
// K/select/<book>/<course>.exam beside the book's course list; any other run uses the user's
// per-book files of StudentCourseInfoPersistenceManager. The book and course are TestInfoManager's.

#include <memory>
#include <string>

#include "src/storage/PLECourseInfoCacheManager.h"

class StudentCourseInfoCacheManager : public PLECourseInfoCacheManager {
  public:
    static std::shared_ptr<StudentCourseInfoCacheManager> sharedInstance();
    static void resetForTesting();

    std::string getCurrentTestInfoFilePath();
    // K of the current catalog, "/select/", the current book, "/", the name.
    std::string getCurrentExamInfoFilePathByFileName(const std::string& fileName);
    std::string getCurrentExamInfoFilePath();
    std::string getCurrentCandidateExamInfoFilePath();
    bool hasLocalExamInfoFile();
    bool cacheExamInfo(const base::Value& info);  // nil is not written
    base::Value getExamInfo();
    bool cacheCandidateExamInfo(const base::Value& info);  // nil is not written

  private:
    static bool isCatalogRun();
    bool writeInCatalogTree(const base::Value& info, const std::string& path);
};
