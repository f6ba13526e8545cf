/*
 * Moves study-line courses between memory, per-user archive files and the service's records. A
 * save wraps the courses in a base::Value and hands it to archiveTo; a read goes through
 * unarchiveFrom and turns the value back into StudentCourseInfo objects. The manager itself has no
 * fields: course state lives in the files, in TestInfoManager and in StudentGlobal. Records become
 * StudentCourseInfo in getCourseInfoFrom_recommend, and the isCurrentCourse and studyType marks it
 * sets are what getSortedCourseArray groups by.
 */
#include "src/library/RecommendCourseManager.h"

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/UserPreference.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/StudentCourseInfo.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/ViewController.h"

namespace {

// The folder is asked for on each call and not remembered, so a path always belongs to the folder
// PathTools reports at that moment. Without a folder, writers answer false and readers get a nil
// value.
std::optional<std::string> studyLineFile(const char* name) {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/" + name;
}

bool archiveTo(const char* name, const base::Value& root) {
    const auto path = studyLineFile(name);
    return path && base::KeyedArchive::archiveRootObject_toFile(root, *path);
}

base::Value unarchiveFrom(const char* name) {
    const auto path = studyLineFile(name);
    // No folder and no file both end as a nil value; courseList turns that into nullopt, since nil
    // is not an array.
    if (!path || !base::FileManager::exists(*path)) return {};
    // Has to come before the archive is read: the file can hold StudentCourseInfo objects, and the
    // unarchiver must know the class to rebuild them.
    StudentCourseInfo::registerForArchiving();
    return base::KeyedArchive::unarchiveObjectWithFile(*path);
}

// Null entries are dropped, so the stored list can be shorter than the one given. An empty list
// becomes an empty array and reads back as an empty list, not as nullopt.
base::Value listValue(const RecommendCourseManager::CourseList& courses) {
    base::Value list = base::Value::array();
    for (const auto& c : courses)
        if (c) list.append(base::Value(std::static_pointer_cast<base::Object>(c)));
    return list;
}

// Nullopt means there was no list at all; items that are not StudentCourseInfo are left out
// without failing the rest.
std::optional<RecommendCourseManager::CourseList> courseList(const base::Value& value) {
    if (!value.isArray()) return std::nullopt;
    RecommendCourseManager::CourseList courses;
    for (const auto& item : value.items())
        if (auto c = item.objectAs<StudentCourseInfo>()) courses.push_back(c);
    return courses;
}

}  // namespace

RecommendCourseManager& RecommendCourseManager::sharedInstance() {
    // Built on the first call; C++ guarantees that this happens once even when threads race for
    // it.
    static RecommendCourseManager instance;
    return instance;
}

std::optional<std::string> RecommendCourseManager::currentCourseId() {
    return TestInfoManager::sharedInstance().currentCategoryId();
}

// --- Next course and skipping --------------------------------------------------------------------

void RecommendCourseManager::skipRecommendCourse() {
    askForNextRecommendCourseIsSkip(true);
}

void RecommendCourseManager::askForNextRecommendCourse() {
    askForNextRecommendCourseIsSkip(false);
}

// Only a skip counts as "SkipCourse": moving on from a finished course is not a skip.
void RecommendCourseManager::askForNextRecommendCourseIsSkip(bool skip) {
    auto& global = StudentGlobal::sharedInstance();
    // Comes before the event is sent, so a skip under another study type is not counted either.
    if (global.studyType() != kSystemRecommendedStudyType) return;
    if (skip) PLECommonTools::sendUmengEvent(kSkipCourseEvent);
    // The cast gives null both when no controller is registered and when it does not implement
    // StudyLineScreen; the request is then dropped, though a skip has already been counted.
    if (auto* screen = dynamic_cast<StudyLineScreen*>(global.studyLineViewController().get()))
        screen->askForNextCourseSkip(skip);
}

// --- Study-line files ----------------------------------------------------------------------------

bool RecommendCourseManager::saveStudentCurrentRecommendCourse(
    const std::shared_ptr<StudentCourseInfo>& course) {
    // A null course is passed on as a nil value instead of being refused, unlike the list writers
    // below, which leave their file alone when given nullopt.
    return archiveTo(
        kCurrentCourseFile,
        course ? base::Value(std::static_pointer_cast<base::Object>(course)) : base::Value());
}

std::shared_ptr<StudentCourseInfo>
RecommendCourseManager::getStudentCurrentRecommendCategoryInfo() {
    return unarchiveFrom(kCurrentCourseFile).objectAs<StudentCourseInfo>();
}

bool RecommendCourseManager::saveStudentCurrentRecommendCourses(
    const std::optional<CourseList>& courses) {
    // The test also guards the dereference. An empty list passes it and is written.
    return courses && archiveTo(kCurrentCoursesFile, listValue(*courses));
}

std::optional<RecommendCourseManager::CourseList>
RecommendCourseManager::getStudentCurrentRecommendsCategoryInfo() {
    return courseList(unarchiveFrom(kCurrentCoursesFile));
}

bool RecommendCourseManager::saveStudentHistoryRecommendCourses(
    const std::optional<CourseList>& courses) {
    return courses && archiveTo(kHistoryCoursesFile, listValue(*courses));
}

std::optional<RecommendCourseManager::CourseList>
RecommendCourseManager::getStudentHistoryRecommendsCategoryInfo() {
    return courseList(unarchiveFrom(kHistoryCoursesFile));
}

bool RecommendCourseManager::saveStudentHistoryRecommendCourseDates(
    const std::optional<base::Value>& dates) {
    // The dates are archived as they come, with no conversion or check of their shape.
    return dates && archiveTo(kHistoryDatesFile, *dates);
}

std::optional<base::Value> RecommendCourseManager::getStudentHistoryRecommendsDates() {
    base::Value v = unarchiveFrom(kHistoryDatesFile);
    // A missing file and an archived nil look the same to the caller. Other values are returned
    // unchecked, so the caller must test the type.
    if (v.isNil()) return std::nullopt;
    return v;
}

bool RecommendCourseManager::savePreference(
    const std::shared_ptr<const UserPreference>& preference) {
    return UserPreference::savePreference(preference);
}

bool RecommendCourseManager::hasLocalPreferenceFile() {
    return UserPreference::hasLocalPreferenceFile();
}

std::shared_ptr<UserPreference> RecommendCourseManager::getPreferenceFromLocal() {
    return UserPreference::getPreferenceFromLocal();
}

// --- Course records ------------------------------------------------------------------------------

std::string RecommendCourseManager::getValuedStringByOriginal(const base::Value& value) {
    if (value.isNilOrNull()) return {};
    return value.stringValue();
}

std::shared_ptr<StudentCourseInfo> RecommendCourseManager::getCourseInfoFrom_recommend(
    const base::Value& record, bool recommend) {
    auto info = std::make_shared<StudentCourseInfo>();
    // The two kinds of record name their keys differently: a recommended course has "name" and
    // "id", a history entry "courseName" and "courseId". Passing the wrong flag leaves the title
    // and id empty when those keys are absent.
    info->title = getValuedStringByOriginal(record.get(recommend ? "name" : "courseName"));
    info->courseId = getValuedStringByOriginal(record.get(recommend ? "id" : "courseId"));
    info->time = recommend ? std::string() : getValuedStringByOriginal(record.get("createAt"));
    info->type = getValuedStringByOriginal(record.get("type"));
    const base::Value difficulty = record.get("difficulty");
    // The test is isNil, not isNilOrNull: a nil difficulty gives "0", while a null one gives the
    // empty text.
    info->difficulty =
        difficulty.isNil() ? std::string("0") : getValuedStringByOriginal(difficulty);
    info->lastModified = getValuedStringByOriginal(record.get("lastModified"));
    const base::Value price = record.get("price");
    info->price = price.isNilOrNull() ? 0 : price.longLongValue();
    const base::Value cover = record.get("cover");
    if (!cover.isNilOrNull()) {
        // Needed just to build the cover's address from the record's resource name; no request is
        // started here.
        StudentServerCommunicator communicator;
        info->coverImageUrlString = communicator.getResourceURL_withCategoryId_needAccess(
            cover.stringValue(), std::nullopt, true);
    }
    const base::Value upstream = record.get("upstream_id");
    if (!upstream.isNil()) info->upstreamId = getValuedStringByOriginal(upstream);

    const auto current = currentCourseId();
    // Relies on courseId having been filled in above. The run's current course keeps studyType 0
    // even when its record says finished, so the "finished" key is not read for it.
    if (current && *current == info->courseId) {
        info->isCurrentCourse = true;
        info->studyType = 0;
    } else {
        const base::Value finished = record.get("finished");
        // For example, finished true gives 2, false gives 1, and a missing or null mark gives 0.
        info->studyType = finished.isNilOrNull() ? 0 : (finished.boolValue() ? 2 : 1);
    }
    return info;
}

base::Value RecommendCourseManager::getDictionaryForCheckUpdateFromInfo(
    const StudentCourseInfo& info) {
    base::Value d = base::Value::dictionary();
    d.set("id", base::Value(info.courseId));
    d.set("lastModified", base::Value(info.lastModified));
    d.set("name", base::Value(info.title));
    // The price travels as text, so 30 becomes "30".
    d.set("price", base::Value(std::to_string(info.price)));
    d.set("difficulty", base::Value(info.difficulty));
    d.set("courseType", base::Value(info.type));
    // The key is left out when there is no cover, so a reader must allow for its absence.
    if (!info.coverImageUrlString.empty()) d.set("coverUrl", base::Value(info.coverImageUrlString));
    return d;
}

RecommendCourseManager::CourseList RecommendCourseManager::getSortedCourseArray(
    const CourseList& courses) {
    // One pass deals the courses into four groups, which keeps the input order inside each.
    // isCurrentCourse is tested first, so it outranks studyType. For example, A (2), B (1), C (0)
    // and the current D come out as D, B, C, A.
    CourseList current, unfinished, unmarked, finished;
    for (const auto& c : courses) {
        if (!c) continue;
        if (c->isCurrentCourse)
            current.push_back(c);
        else if (c->studyType == 1)
            unfinished.push_back(c);
        else if (c->studyType == 2)
            finished.push_back(c);
        else
            unmarked.push_back(c);
    }
    CourseList sorted = std::move(current);
    // The order of the pointers here is the order of the groups in the result.
    for (auto* group : {&unfinished, &unmarked, &finished})
        sorted.insert(sorted.end(), group->begin(), group->end());
    return sorted;
}
