/*
 * Builds the item list of the current run from the open course and keeps the process-wide instance
 * that does so. The course data comes from the download cache or, for a nonzero study type, from
 * the persistence store. getStudyItems, getListeningItems and getTestItems each turn a part of it
 * into the run's pages, then call initTestStatus, which has to come after the items are in place.
 * Book and course ids are written through to StudentGlobal, so the cache lookups here depend on
 * them being set first.
 */
#include "src/exam/run/TestInfoManager.h"

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PageType.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/UseEvent.h"

using base::Value;

std::mutex& TestInfoManager::instanceMutex() {
    static std::mutex m;
    return m;
}

std::unique_ptr<TestInfoManager>& TestInfoManager::instanceSlot() {
    static std::unique_ptr<TestInfoManager> slot;
    return slot;
}

// The lock guards creation only; the reference is used after it is released. The mutex is not
// recursive and is held while the constructor and observe() run, so neither may call
// sharedInstance().
TestInfoManager& TestInfoManager::sharedInstance() {
    static const base::TestResetRegistration registration("TestInfoManager", base::ResetLayer::App,
                                                          [] { resetForTesting(); });
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new TestInfoManager());
        slot->observe();
    }
    return *slot;
}

// The ids live in StudentGlobal and would survive the instance, so they are cleared separately.
// The next sharedInstance() call puts the constructor's book id back.
void TestInfoManager::resetForTesting() {
    std::lock_guard lock(instanceMutex());
    instanceSlot().reset();
    StudentGlobal::sharedInstance().setCurrentRunBookId(std::nullopt);
    StudentGlobal::sharedInstance().setCurrentRunCategoryId(std::nullopt);
}

// Writes to StudentGlobal, so creating the instance replaces a book id that was set there earlier.
TestInfoManager::TestInfoManager() : eventReporter_(std::make_shared<EventReporter>()) {
    setCurrentBookId(std::string("testCourse"));
}

TestInfoManager::~TestInfoManager() = default;

// A null run is replaced because run(), pageList() and status() dereference currentRun_ without a
// check.
void TestInfoManager::setCurrentRun(std::shared_ptr<CourseRun> run) {
    currentRun_ = run ? std::move(run) : std::make_shared<CourseRun>();
}

// The handlers capture this. observers_ is the last member declared, so its tokens are destroyed
// before the run and the other members that the handlers work on.
void TestInfoManager::observe() {
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        notify::kGetWrongAnswer, [this](const base::Notification& n) { handleGetWrongAnswer(n); }));
    observers_.push_back(
        center.addObserver(notify::kDidLearnedDialogueText,
                           [this](const base::Notification& n) { handleDialogueTextLearned(n); }));
    observers_.push_back(center.addObserver(
        notify::kDidListenedDialogueAudio,
        [this](const base::Notification& n) { handleDialogueAudioListened(n); }));
}

void TestInfoManager::setCurrentCategoryId(std::optional<std::string> v) {
    // Copied here and moved on the next line; the other way round, CommonGlobal would receive a
    // moved-from text.
    CommonGlobal::sharedInstance().setCurrentCourseId(v);
    StudentGlobal::sharedInstance().setCurrentRunCategoryId(std::move(v));
}

// The kept data is not tied to a course id: after a change of course it stays until
// setCurrentTestInfo receives nil. A load that yields nil is tried again on the next read.
Value TestInfoManager::currentTestInfo() {
    if (currentTestInfo_.isNil()) currentTestInfo_ = getCourseInfo().copy();
    return currentTestInfo_;
}

// The run's items, page index and counts are left as they are.
void TestInfoManager::clearStatus() {
    status().contentSource = Course;
    currentCategoryInfoList_ = Value::array();
    categoryInfoWorkingList_ = Value::array();
}

// ---- Course data sources --------------------------------------------------------------------

std::string TestInfoManager::getCourseInfoCacheSubPath() {
    return StudentCourseInfoCacheManager::getCachedCourseInfoSubPathByBookId(
        currentBookId().value_or(""));
}

// With a nonzero study type the ids play no part. Otherwise a course id is required, and without
// one the result is nil.
Value TestInfoManager::getCourseInfo() {
    if (StudentGlobal::sharedInstance().studyType() != 0) {
        return StudentCourseInfoPersistenceManager::getTestInfo();
    }
    if (!currentCategoryId()) return {};
    return StudentCourseInfoCacheManager::sharedInstance()->getCachedCourseInfoBySubPath_courseId(
        getCourseInfoCacheSubPath(), *currentCategoryId());
}

Value TestInfoManager::getCourseResouceInfo() {
    if (StudentGlobal::sharedInstance().studyType() != 0) {
        return StudentCourseInfoPersistenceManager::getTestResourceInfo();
    }
    if (!currentCategoryId()) return {};
    return StudentCourseInfoCacheManager::sharedInstance()
        ->getCachedCourseResourceInfoBySubPath_courseId(getCourseInfoCacheSubPath(),
                                                        *currentCategoryId());
}

// ---- Item lists -------------------------------------------------------------------------------

namespace {
// A list of the course data, or an empty list when the key is missing or holds something else.
Value listOf(const Value& data, const char* key) {
    const Value list = data.get(key);
    return list.isArray() ? list : Value::array();
}
std::int32_t countOf(const Value& list) {
    return static_cast<std::int32_t>(list.count());
}
}  // namespace

// Reads the course data afresh instead of through currentTestInfo(). Without a course list the run
// becomes empty.
void TestInfoManager::getStudyItems() {
    const Value data = getCourseInfo();
    const Value courses = data.get("courses");
    if (courses.isArray()) {
        pageList().testItemArray = courses.copy();
        pageList().courseItemCount = countOf(courses);
    } else {
        pageList().testItemArray = Value::array();
        pageList().courseItemCount = 0;
    }
    initTestStatus();
    // A course made only of look-and-say pages goes on to the next course without a result page.
    const Value types = data.get("type");
    // Exactly one type must be listed; a second one leaves the flag as it was after
    // initTestStatus.
    if (types.isArray() && types.count() == 1 && types.at(0).intValue() == PageType::LookAndSay) {
        status().skipTestScoreView = true;
    }
}

// Unlike getStudyItems, a missing list leaves the previous items and counts in place, though
// initTestStatus still runs.
void TestInfoManager::getListeningItems() {
    const Value data = getCourseInfo();
    const Value listening = data.get("listening");
    if (listening.isArray()) {
        pageList().courseItemCount = 0;
        status().totalExerciseCount = countOf(listening);
        Value items = Value::array();
        for (std::size_t i = 0; i < listening.count(); ++i) {
            Value item = listening.at(i).copy();
            // Records the zero-based place in the listening list, so the third entry gets 2. It is
            // set on a copy, which keeps the mark out of the course data.
            if (item.isDictionary()) item.set("itemIndex", Value(std::int64_t(i)));
            items.append(std::move(item));
        }
        pageList().testItemArray = std::move(items);
    }
    initTestStatus();
}

// Course pages come first and exercises follow, so courseItemCount marks the border: with 5
// courses and 3 exercises, indexes 0 to 4 are course pages and 5 to 7 exercises.
void TestInfoManager::getTestItems() {
    if (status().contentSource == Course) {
        const Value data = currentTestInfo();
        status().hasListening = data.has("listening");
        const Value courses = listOf(data, "courses");
        pageList().courseItemCount = countOf(courses);
        // Copied because the exercises are appended to it; the course list in currentTestInfo_
        // must not grow with them.
        Value items = courses.copy();
        if (data.get("exercises").isArray()) {
            const Value exercises = data.get("exercises");
            status().totalExerciseCount = countOf(exercises);
            for (std::size_t i = 0; i < exercises.count(); ++i)
                items.append(exercises.at(i).copy());
        } else {
            status().totalExerciseCount = 0;
        }
        pageList().testItemArray = std::move(items);
        status().hasExercise = status().totalExerciseCount > 0;
        status().hasCourse = pageList().courseItemCount > 0;
        if (data.get("name").isString()) currentCategoryName_ = data.get("name").stringValue();
        // A lesson chosen by its id alone (the study line's) takes its name from its course.
        if (!currentCourseName_ || currentCourseName_->empty())
            currentCourseName_ = currentCategoryName_;
    } else if (status().contentSource == WrongNote) {
        // The notebook's items replace the list alone; the course and exercise counts and flags
        // are not touched in this branch.
        pageList().testItemArray =
            status().wrongTestItemArray.isArray() ? status().wrongTestItemArray : Value::array();
    }
    initTestStatus();
}

// ---- Current page -----------------------------------------------------------------------------

std::string TestInfoManager::getProgressInfo(const CourseRun& shown) const {
    // The text comes from the run passed in, but the name is this manager's, whichever run is
    // shown.
    const std::string text = shown.progressText();
    if (DeviceTools::isPad()) return currentCourseName_.value_or("") + " (" + text + ")";
    return text;
}
