#include "src/exam/run/TestInfoManager.h"

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PageType.h"
#include "src/exam/run/ScoreCoinManager.h"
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

void TestInfoManager::resetForTesting() {
    std::lock_guard lock(instanceMutex());
    instanceSlot().reset();
    StudentGlobal::sharedInstance().setCurrentRunBookId(std::nullopt);
    StudentGlobal::sharedInstance().setCurrentRunCategoryId(std::nullopt);
}

TestInfoManager::TestInfoManager() : eventReporter_(std::make_shared<EventReporter>()) {
    setCurrentBookId(std::string("testCourse"));
}

TestInfoManager::~TestInfoManager() = default;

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
    CommonGlobal::sharedInstance().setCurrentCourseId(v);
    StudentGlobal::sharedInstance().setCurrentRunCategoryId(std::move(v));
}

Value TestInfoManager::currentTestInfo() {
    if (currentTestInfo_.isNil()) currentTestInfo_ = getCourseInfo().copy();
    return currentTestInfo_;
}

void TestInfoManager::clearStatus() {
    contentSource_ = Course;
    currentCategoryInfoList_ = Value::array();
    categoryInfoWorkingList_ = Value::array();
}

// ---- Course data sources --------------------------------------------------------------------

std::string TestInfoManager::getCourseInfoCacheSubPath() {
    return StudentCourseInfoCacheManager::getCachedCourseInfoSubPathByBookId(
        currentBookId().value_or(""));
}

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

void TestInfoManager::getStudyItems() {
    const Value data = getCourseInfo();
    const Value courses = data.get("courses");
    if (courses.isArray()) {
        testItemArray_ = courses.copy();
        courseItemCount_ = countOf(courses);
    } else {
        testItemArray_ = Value::array();
        courseItemCount_ = 0;
    }
    initTestStatus();
    // A course made only of look-and-say pages goes on to the next course without a result page.
    const Value types = data.get("type");
    if (types.isArray() && types.count() == 1 && types.at(0).intValue() == PageType::LookAndSay) {
        skipTestScoreView_ = true;
    }
}

void TestInfoManager::getExerciseItems(const Value& items) {
    testItemArray_ = items.isArray() ? items : Value::array();
    initTestStatus();
}

void TestInfoManager::getListeningItems() {
    const Value data = getCourseInfo();
    const Value listening = data.get("listening");
    if (listening.isArray()) {
        courseItemCount_ = 0;
        totalExerciseCount_ = countOf(listening);
        Value items = Value::array();
        for (std::size_t i = 0; i < listening.count(); ++i) {
            Value item = listening.at(i).copy();
            if (item.isDictionary()) item.set("itemIndex", Value(std::int64_t(i)));
            items.append(std::move(item));
        }
        testItemArray_ = std::move(items);
    }
    initTestStatus();
}

void TestInfoManager::getTestItems() {
    if (contentSource_ == Course) {
        const Value data = currentTestInfo();
        hasListening_ = data.has("listening");
        const Value courses = listOf(data, "courses");
        courseItemCount_ = countOf(courses);
        Value items = courses.copy();
        if (data.get("exercises").isArray()) {
            const Value exercises = data.get("exercises");
            totalExerciseCount_ = countOf(exercises);
            for (std::size_t i = 0; i < exercises.count(); ++i)
                items.append(exercises.at(i).copy());
        } else {
            totalExerciseCount_ = 0;
        }
        testItemArray_ = std::move(items);
        hasExercise_ = totalExerciseCount_ > 0;
        hasCourse_ = courseItemCount_ > 0;
        if (data.get("name").isString()) currentCategoryName_ = data.get("name").stringValue();
        // A lesson chosen by its id alone (the study line's) takes its name from its course.
        if (!currentCourseName_ || currentCourseName_->empty())
            currentCourseName_ = currentCategoryName_;
    } else if (contentSource_ == WrongNote) {
        testItemArray_ = wrongTestItemArray_.isArray() ? wrongTestItemArray_ : Value::array();
    }
    initTestStatus();
}

void TestInfoManager::initTestStatus() {
    currentTotalTestCount_ = countOf(testItemArray_);
    totalTestCountForStatistic_ = currentTotalTestCount_;
    firstAppearWordArray_ = Value::array();
    inTestDoWrongedItemsStatus_ = false;
    testStatusInfo_.initProperties();
    ScoreCoinManager::sharedInstance().initStatus();
    doRightInRowCount_ = 0;
    showSubTestIndex_ = false;
    subTestIndex_ = 0;
    didListen_ = false;
    skipTestScoreView_ = false;
    isShowingDoWrongTips_ = false;
    isLastPage_ = false;
}

// ---- Current page -----------------------------------------------------------------------------

void TestInfoManager::setCurrentTestItemInfo() {
    currentTestItemDoWronged_ = false;
    if (currentTestIndex_ < 0 || currentTestIndex_ >= countOf(testItemArray_)) return;
    testItemInfo_ = testItemArray_.at(std::size_t(currentTestIndex_));
    const Value type = testItemInfo_.get("type");
    if (!type.isString()) {
        currentPageType_ = type.integerValue();
        return;
    }
    struct Named {
        const char* text;
        PageType pageType;
    };
    static constexpr Named kNamedTypes[] = {
        {"multiple_choice", PageType::TextAnswer},
        {"jumbled_sentence", PageType::ListeningTest},
        {"reading_comprehension", PageType::ListeningTest},
        {"exam_group_cover", PageType::Course},
    };
    const std::string text = type.stringValue();
    for (const auto& named : kNamedTypes) {
        if (text == named.text) currentPageType_ = pageTypeNumber(named.pageType);
    }
}

std::string TestInfoManager::getProgressInfo() const {
    const long page = long(currentTestIndex_) + 1;
    const long total = currentTotalTestCount_;
    std::string text = showSubTestIndex_
                           ? "第" + std::to_string(page) + "页-第" +
                                 std::to_string(long(subTestIndex_) + 1) + "小题/共" +
                                 std::to_string(total) + "页"
                           : "第" + std::to_string(page) + "页/共" + std::to_string(total) + "页";
    if (DeviceTools::isPad()) return currentCourseName_.value_or("") + " (" + text + ")";
    return text;
}

void TestInfoManager::checkIsLastPage() {
    if (currentTestIndex_ + 1 == currentTotalTestCount_) isLastPage_ = true;
}

bool TestInfoManager::isInStudyCoursePart() const {
    if (contentSource_ == Exam || courseItemCount_ <= 0) return false;
    return currentTestIndex_ < courseItemCount_;
}

bool TestInfoManager::notShowScore() const {
    return courseSection_ == Study && !didListen_ && contentSource_ == Course;
}

void TestInfoManager::updateFurthestPageIndex() {
    if (currentTestIndex_ > studyFurthestIndex_) studyFurthestIndex_ = currentTestIndex_;
}

bool TestInfoManager::isStudyWordTemplate(std::int64_t pageType) {
    return pageType == PageType::WordStudy;
}

bool TestInfoManager::isMultiMediaStudyTemplate(std::int64_t pageType) {
    return pageType == PageType::MultiMediaStudy || pageType == PageType::MultiMediaStudyAlt ||
           pageType == PageType::MultiMediaStudyAlt2 || pageType == PageType::ListeningTest;
}

Value TestInfoManager::addTitleViewInfo(const Value& items) {
    titleViewIndexArray_.clear();
    if (!items.isArray() || items.empty()) return items;
    if (isStudyWordTemplate(items.at(0).get("type").integerValue())) return items;
    Value list = items.copy();
    for (std::size_t i = 1; i < list.count(); ++i) {
        const std::int64_t before = list.at(i - 1).get("type").integerValue();
        const std::int64_t current = list.at(i).get("type").integerValue();
        std::optional<std::int64_t> titleKind;
        if (isMultiMediaStudyTemplate(before) && isStudyWordTemplate(current)) titleKind = 0;
        if (isStudyWordTemplate(before) && isMultiMediaStudyTemplate(current)) titleKind = 1;
        if (!titleKind) continue;
        list.insert(i, Value::dictionary({{"type", Value(pageTypeNumber(PageType::Title))},
                                          {"StudentTitleViewType", Value(*titleKind)}}));
        titleViewIndexArray_.push_back(static_cast<std::int32_t>(i));
        ++courseItemCount_;
        ++i;  // past the inserted title
    }
    return list;
}
