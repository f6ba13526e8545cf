#pragma once
// TeacherCourseInfoCacheManager: the teacher edition's course-information cache, one instance for
// the whole run. Beside the shared tree it keeps the teacher's preference (C/preference) and, per
// catalog, the recommendation screen's choices: the class last chosen (K/classLastChoice) and,
// per class, the course last chosen and the recommended course list (K/<class id>/...). It also
// holds the in-memory quiz flag of the chosen catalog.

#include <cstdint>
#include <memory>
#include <string>

#include "src/storage/PLECourseInfoCacheManager.h"

class TeacherCourseInfoCacheManager : public PLECourseInfoCacheManager {
  public:
    static std::shared_ptr<TeacherCourseInfoCacheManager> sharedInstance();
    static void resetForTesting();

    bool hasQuiz() const { return hasQuiz_; }
    void setHasQuiz(bool v) { hasQuiz_ = v; }

    // K/recommend is made beside K/select.
    void createSubRootPathByCatalogId(std::int64_t catalogId) override;
    void clearCachedCourseListInfo() override;

    std::string getPreferenceInfoCacheFilePath();
    bool cachedPreferenceInfo(const base::Value& info);
    base::Value getPreferenceInfo();
    void clearCachedPreferenceInfo();

    std::string getRecommendCacheFolderPathByCatalogId(std::int64_t catalogId);
    std::string getRecommendCachFolderByCurrentCatalogId();
    bool createRecommendClassFolderWithClassId(std::int64_t classId);
    std::string getClassCacheFolderPathByClassId(std::int64_t classId);
    std::string getClassLastChoiceInfoCacheFilePath();
    bool cacheRecommendClassLastChoiceInfo(const base::Value& info);
    base::Value getCachedRecommendClassLastChoiceInfo();
    std::string getCourseLastChoiceInfoCacheFilePathByClassId(std::int64_t classId);
    bool cacheRecommendCourseLastChoiceInfo_ClassId(const base::Value& info, std::int64_t classId);
    base::Value getCachedRecommendCourseLastChoiceInfoByClassId(std::int64_t classId);
    std::string getRecommendCourseListCacheFilePathByClassId(std::int64_t classId);
    bool cacheRecommendCourseListInfo_ClassId(const base::Value& info, std::int64_t classId);
    base::Value getCachedRecommendCourseListInfoByClassId(std::int64_t classId);
    std::string getRecommendCourseFolderPathByClassId_courseId(std::int64_t classId,
                                                               const std::string& courseId);

  private:
    bool hasQuiz_ = false;
};
