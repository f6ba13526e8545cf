/*
 * Turns a lesson, class or key into a file name and stores or fetches one whole value there. The
 * path is worked out on each call, so a change of user, or of the exam cover type for exam
 * results, redirects the next access. Exam results, the class list and test information go
 * straight through the course cache's archive functions. Cover results and student lists go
 * through background_archives for writing, reading and the existence test alike; mixing the two
 * routes for one file could miss a value still waiting to be written.
 */
#include "src/storage/TeacherCourseInfoPersistenceManager.h"

#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PageType.h"
#include "src/storage/BackgroundArchives.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StorageIds.h"

using base::Value;

namespace {

// <folder>/<name>, or "" when there is no folder or the name is not one safe file name.
std::string fileIn(const std::string& folder, const std::string& name) {
    // The name is checked complete with its suffix. The empty result travels on as the sign for
    // "no file".
    if (folder.empty() || !StorageIds::isSafeSegment(name)) return {};
    return folder + "/" + name;
}

std::string userFile(const std::string& name) {
    return fileIn(StorageEnvironment::userFolder(), name);
}

// The empty path is answered here, so the file manager is never asked about it.
bool teacherFileExists(const std::string& path) {
    return !path.empty() && base::FileManager::exists(path);
}

Value read(const std::string& path) {
    return PLECourseInfoCacheManager::readArchive(path);
}
bool write(const Value& root, const std::string& path) {
    return PLECourseInfoCacheManager::writeArchive(root, path);
}

}  // namespace

// --- Exam and listening results
// ---------------------------------------------------------------------

std::string TeacherCourseInfoPersistenceManager::getExamResultFilePathByCategoryId(
    const std::string& categoryId) {
    // The cover type picks the file for reads, writes and the existence test alike. Results of
    // lesson "12" saved as "12.examresult" are not found while the type is non-zero, because
    // "12.listeningresult" is looked for then.
    const bool listening = TeacherGlobal::sharedInstance().examCoverType() != 0;
    return userFile(categoryId + (listening ? ".listeningresult" : ".examresult"));
}

Value TeacherCourseInfoPersistenceManager::getExamResultByCategoryId(
    const std::string& categoryId) {
    return read(getExamResultFilePathByCategoryId(categoryId));
}

bool TeacherCourseInfoPersistenceManager::setExamResult_byCategory(const Value& result,
                                                                   const std::string& categoryId) {
    return write(result, getExamResultFilePathByCategoryId(categoryId));
}

// Tells only that the file is there, not that its content can be read.
bool TeacherCourseInfoPersistenceManager::hasCachedExamResultFileByCategoryId(
    const std::string& categoryId) {
    return teacherFileExists(getExamResultFilePathByCategoryId(categoryId));
}

Value TeacherCourseInfoPersistenceManager::getOneClassExamInfo_classId(const Value& results,
                                                                       std::int64_t classId) {
    for (const Value& entry : results.items()) {
        if (!entry.isDictionary() || entry.get("id").longLongValue() != classId) continue;
        const Value list = entry.get("list");
        // An empty list is not nil and is returned as it is. With two entries for class 5, the
        // first lacking "list", the second one's list is the answer.
        if (!list.isNil()) return list;  // an entry without a list is passed over
    }
    return {};
}

Value TeacherCourseInfoPersistenceManager::getExamResultByCategoryId_classId(
    const std::string& categoryId, std::int64_t classId) {
    // Reads the lesson's whole file on each call. To look up several classes, read the results
    // once and pass them to getOneClassExamInfo_classId.
    return getOneClassExamInfo_classId(getExamResultByCategoryId(categoryId), classId);
}

// --- Cover results
// --------------------------------------------------------------------------------

std::string TeacherCourseInfoPersistenceManager::getCoverResultFilePathByCategoryId(
    const std::string& categoryId) {
    return userFile(categoryId + ".coverresult");
}

Value TeacherCourseInfoPersistenceManager::getCoverResultByCategoryId(
    const std::string& categoryId) {
    return background_archives::read(getCoverResultFilePathByCategoryId(categoryId));
}

bool TeacherCourseInfoPersistenceManager::setCoverResult_byCategory(const Value& result,
                                                                    const std::string& categoryId) {
    // The value is handed over without a copy, in contrast to saveStudentList_classId, so it has
    // to stay unchanged while the worker may still read it.
    return background_archives::writeLater(getCoverResultFilePathByCategoryId(categoryId), result);
}

bool TeacherCourseInfoPersistenceManager::hasCachedCoverResultFileByCategoryId(
    const std::string& categoryId) {
    // Asked of background_archives rather than the disk, since a result just set may not have been
    // written yet.
    return background_archives::exists(getCoverResultFilePathByCategoryId(categoryId));
}

Value TeacherCourseInfoPersistenceManager::getCoverResultByCategoryId_classId(
    const std::string& categoryId, std::int64_t classId) {
    // Cover results are keyed by class id, so class 7 is found directly under "7", whereas exam
    // results are a list that has to be searched.
    return getCoverResultByCategoryId(categoryId).get(std::to_string(classId));
}

// --- Classes and students
// -------------------------------------------------------------------------

std::string TeacherCourseInfoPersistenceManager::getClassListInfoFilePath() {
    return userFile("class.list");
}

bool TeacherCourseInfoPersistenceManager::saveClassList(const Value& classList) {
    return write(classList, getClassListInfoFilePath());
}

Value TeacherCourseInfoPersistenceManager::getCachedClassList() {
    return read(getClassListInfoFilePath());
}

std::string TeacherCourseInfoPersistenceManager::getStudentListInfoFilePathByClassId(
    std::int64_t classId) {
    // The id goes in as decimal text with its sign, so class -1 gives "-1-student.list".
    return userFile(std::to_string(classId) + "-student.list");
}

// A class's members may be thousands: their file is written off the main thread, from a copy of
// its own (the caller may change its list afterwards).
bool TeacherCourseInfoPersistenceManager::saveStudentList_classId(const Value& students,
                                                                  std::int64_t classId) {
    return background_archives::writeLater(getStudentListInfoFilePathByClassId(classId),
                                           students.copy());
}

bool TeacherCourseInfoPersistenceManager::keepAnsweredStudentList_classId(Value students,
                                                                          std::int64_t classId) {
    // Writes to the same file as saveStudentList_classId, so whichever of the two is called last
    // sets the list.
    return background_archives::writeLater(getStudentListInfoFilePathByClassId(classId),
                                           std::move(students));
}

Value TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(std::int64_t classId) {
    return background_archives::read(getStudentListInfoFilePathByClassId(classId));
}

bool TeacherCourseInfoPersistenceManager::checkIfHasStudents() {
    // Class -1 is asked separately because it stands for no real class and so is not expected in
    // the class list. Finding anybody there saves reading the other lists.
    if (getCachedStudentListByClassId(-1).count() > 0) return true;
    const Value classes = getCachedClassList();
    for (const Value& entry : classes.items()) {
        if (!entry.isDictionary()) continue;
        // Stops at the first class with a student. Only cached lists are consulted, so false can
        // also mean that nothing has been stored yet.
        if (getCachedStudentListByClassId(entry.get("id").longLongValue()).count() > 0) return true;
    }
    return false;
}

// --- Test information of a lesson ---------------------------------------------------------------

std::string TeacherCourseInfoPersistenceManager::getCategoryTestInfoKey(
    const std::string& categoryId) {
    // The result, not the bare lesson id, is what getCategoryTestInfo and
    // getTestArray_withPageType expect: user "u" and lesson "12" give "u-12", stored as
    // "u-12.category".
    return StorageEnvironment::currentUsername() + "-" + categoryId;
}

std::string TeacherCourseInfoPersistenceManager::getCategoryTestInfoFilePath(
    const std::string& key) {
    // Without a cached-info folder the empty string makes fileIn answer "", so a read finds no
    // file.
    return fileIn(PathTools::getCachedInfoFolderPath().value_or(std::string()), key + ".category");
}

Value TeacherCourseInfoPersistenceManager::getCategoryTestInfo(const std::string& key) {
    return read(getCategoryTestInfoFilePath(key));
}

Value TeacherCourseInfoPersistenceManager::getTestArray_withPageType(const std::string& key,
                                                                     std::int64_t pageType) {
    const Value info = getCategoryTestInfo(key);
    Value pages = Value::array();
    const Value exercises = info.get("exercises");
    for (const Value& page : exercises.items()) {
        const std::int64_t type = page.get("type").longLongValue();
        bool wanted = type == pageType;
        if (pageType == PageType::CoursePractice) {
            // Replaces the plain comparison instead of adding to it, so a page whose own type is
            // CoursePractice is not taken.
            wanted = type == PageType::WordChoosePicture || type == PageType::SoundChoosePicture ||
                     type == PageType::FillBlanks || type == PageType::TextAnswer ||
                     type == PageType::Dictation || type == PageType::Sorting ||
                     type == PageType::Classifying;
        }
        if (wanted) pages.append(page);
    }
    // The listening pages follow the matching exercises and are taken whatever their own type: two
    // exercises of this type and three listening pages give five.
    if (pageType == PageType::ListeningTest) {
        const Value listening = info.get("listening");
        for (const Value& page : listening.items()) pages.append(page);
    }
    return pages;
}

// Builds only the key; nothing is read or stored under it here. It changes with the user, so each
// user has a separate selection.
std::string TeacherCourseInfoPersistenceManager::getSelectedClassKey() {
    return StorageEnvironment::currentUsername() + "-SelectedClass";
}
