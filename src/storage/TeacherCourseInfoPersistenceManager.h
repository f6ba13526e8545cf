#pragma once
// TeacherCourseInfoPersistenceManager: the teacher's per-user records kept as keyed archives in
// the user's folder (U), outside the course-information cache tree: a lesson's exam or listening
// results and its cover (lesson report) results per class, the class list and each class's
// student list, and a lesson's test information in the cached-info folder (U/infoFile). Class
// operations only; every archive is written and read whole, and a missing or damaged file reads
// as nil.
//
// Ids that become file names are checked first: an unsafe one (or no user logged in) names no
// file, so reads answer nil and writes fail.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"

class TeacherCourseInfoPersistenceManager {
  public:
    TeacherCourseInfoPersistenceManager() = delete;

    // U/<lesson>.examresult, or U/<lesson>.listeningresult while TeacherGlobal's exam cover type
    // is not 0 (read at the moment of the call).
    static std::string getExamResultFilePathByCategoryId(const std::string& categoryId);
    static base::Value getExamResultByCategoryId(const std::string& categoryId);
    static bool setExamResult_byCategory(const base::Value& result, const std::string& categoryId);
    static bool hasCachedExamResultFileByCategoryId(const std::string& categoryId);
    // The "list" of the first entry whose "id" is the class and that has a "list"; nil for none.
    static base::Value getOneClassExamInfo_classId(const base::Value& results,
                                                   std::int64_t classId);
    static base::Value getExamResultByCategoryId_classId(const std::string& categoryId,
                                                         std::int64_t classId);

    // A lesson's class reports ("<lesson>.coverresult") are large: they are written on a worker
    // (see background_archives), and a read answers the newest one set. The value set must not
    // change afterwards; false when it cannot be written (nil, unsafe id, no user folder).
    static std::string getCoverResultFilePathByCategoryId(const std::string& categoryId);
    static base::Value getCoverResultByCategoryId(const std::string& categoryId);
    static bool setCoverResult_byCategory(const base::Value& result, const std::string& categoryId);
    static bool hasCachedCoverResultFileByCategoryId(const std::string& categoryId);
    // The entry under the class id written as decimal text.
    static base::Value getCoverResultByCategoryId_classId(const std::string& categoryId,
                                                          std::int64_t classId);

    static std::string getClassListInfoFilePath();
    static bool saveClassList(const base::Value& classList);
    static base::Value getCachedClassList();

    // U/<class id>-student.list; class -1 holds the students who are in no class.
    static std::string getStudentListInfoFilePathByClassId(std::int64_t classId);
    static bool saveStudentList_classId(const base::Value& students, std::int64_t classId);
    // A list handed over as the service answered it, which nobody changes afterwards: kept
    // without the copy saveStudentList_classId makes (a big class's list is thousands of records).
    static bool keepAnsweredStudentList_classId(base::Value students, std::int64_t classId);
    static base::Value getCachedStudentListByClassId(std::int64_t classId);
    // Whether the student lists of the cached classes, with that of class -1, hold anybody.
    static bool checkIfHasStudents();

    // "<user>-<lesson>".
    static std::string getCategoryTestInfoKey(const std::string& categoryId);
    // U/infoFile/<key>.category.
    static std::string getCategoryTestInfoFilePath(const std::string& key);
    static base::Value getCategoryTestInfo(const std::string& key);
    // The "exercises" of that file of the page type; type 12 gathers the exercise types 1, 2, 3,
    // 5, 6, 7 and 8; type 9 also takes the "listening" list.
    static base::Value getTestArray_withPageType(const std::string& key, std::int64_t pageType);
    // "<user>-SelectedClass".
    static std::string getSelectedClassKey();
};
