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

void TestInfoManager::setCurrentRun(std::shared_ptr<CourseRun> run) {
    currentRun_ = run ? std::move(run) : std::make_shared<CourseRun>();
}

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
    status().contentSource = Course;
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
        pageList().testItemArray = courses.copy();
        pageList().courseItemCount = countOf(courses);
    } else {
        pageList().testItemArray = Value::array();
        pageList().courseItemCount = 0;
    }
    initTestStatus();
    // A course made only of look-and-say pages goes on to the next course without a result page.
    const Value types = data.get("type");
    if (types.isArray() && types.count() == 1 && types.at(0).intValue() == PageType::LookAndSay) {
        status().skipTestScoreView = true;
    }
}

void TestInfoManager::getExerciseItems(const Value& items) {
    pageList().testItemArray = items.isArray() ? items : Value::array();
    initTestStatus();
}

void TestInfoManager::getListeningItems() {
    const Value data = getCourseInfo();
    const Value listening = data.get("listening");
    if (listening.isArray()) {
        pageList().courseItemCount = 0;
        status().totalExerciseCount = countOf(listening);
        Value items = Value::array();
        for (std::size_t i = 0; i < listening.count(); ++i) {
            Value item = listening.at(i).copy();
            if (item.isDictionary()) item.set("itemIndex", Value(std::int64_t(i)));
            items.append(std::move(item));
        }
        pageList().testItemArray = std::move(items);
    }
    initTestStatus();
}

void TestInfoManager::getTestItems() {
    if (status().contentSource == Course) {
        const Value data = currentTestInfo();
        status().hasListening = data.has("listening");
        const Value courses = listOf(data, "courses");
        pageList().courseItemCount = countOf(courses);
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
        pageList().testItemArray =
            status().wrongTestItemArray.isArray() ? status().wrongTestItemArray : Value::array();
    }
    initTestStatus();
}

void TestInfoManager::initTestStatus() {
    pageList().currentTotalTestCount = countOf(pageList().testItemArray);
    pageList().totalTestCountForStatistic = pageList().currentTotalTestCount;
    status().firstAppearWordArray = Value::array();
    status().inTestDoWrongedItemsStatus = false;
    status().testStatusInfo.initProperties();
    ScoreCoinManager::sharedInstance().initStatus();
    status().doRightInRowCount = 0;
    pageList().showSubTestIndex = false;
    pageList().subTestIndex = 0;
    status().didListen = false;
    status().skipTestScoreView = false;
    status().isShowingDoWrongTips = false;
    pageList().isLastPage = false;
}

// ---- Current page -----------------------------------------------------------------------------

void TestInfoManager::setCurrentTestItemInfo() {
    status().currentTestItemDoWronged = false;
    if (pageList().currentTestIndex < 0 ||
        pageList().currentTestIndex >= countOf(pageList().testItemArray))
        return;
    pageList().testItemInfo = pageList().testItemArray.at(std::size_t(pageList().currentTestIndex));
    const Value type = pageList().testItemInfo.get("type");
    if (!type.isString()) {
        pageList().currentPageType = type.integerValue();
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
        if (text == named.text) pageList().currentPageType = pageTypeNumber(named.pageType);
    }
}

std::string TestInfoManager::getProgressInfo() const {
    const long page = long(pageList().currentTestIndex) + 1;
    const long total = pageList().currentTotalTestCount;
    std::string text = pageList().showSubTestIndex
                           ? "第" + std::to_string(page) + "页-第" +
                                 std::to_string(long(pageList().subTestIndex) + 1) + "小题/共" +
                                 std::to_string(total) + "页"
                           : "第" + std::to_string(page) + "页/共" + std::to_string(total) + "页";
    if (DeviceTools::isPad()) return currentCourseName_.value_or("") + " (" + text + ")";
    return text;
}

void TestInfoManager::checkIsLastPage() {
    if (pageList().currentTestIndex + 1 == pageList().currentTotalTestCount)
        pageList().isLastPage = true;
}

bool TestInfoManager::isInStudyCoursePart() const {
    if (status().contentSource == Exam || pageList().courseItemCount <= 0) return false;
    return pageList().currentTestIndex < pageList().courseItemCount;
}

bool TestInfoManager::notShowScore() const {
    return status().courseSection == Study && !status().didListen &&
           status().contentSource == Course;
}

void TestInfoManager::updateFurthestPageIndex() {
    if (pageList().currentTestIndex > pageList().studyFurthestIndex)
        pageList().studyFurthestIndex = pageList().currentTestIndex;
}

bool TestInfoManager::isStudyWordTemplate(std::int64_t pageType) {
    return pageType == PageType::WordStudy;
}

bool TestInfoManager::isMultiMediaStudyTemplate(std::int64_t pageType) {
    return pageType == PageType::MultiMediaStudy || pageType == PageType::MultiMediaStudyAlt ||
           pageType == PageType::MultiMediaStudyAlt2 || pageType == PageType::ListeningTest;
}

Value TestInfoManager::addTitleViewInfo(const Value& items) {
    pageList().titleViewIndexArray.clear();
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
        pageList().titleViewIndexArray.push_back(static_cast<std::int32_t>(i));
        ++pageList().courseItemCount;
        ++i;  // past the inserted title
    }
    return list;
}
