/*
 * Decides what follows a finished course part and carries it out. initialize() runs first: it
 * marks the part as done in the student store, which can trigger the finished-course report, and
 * leaves the next step's name and, for study type 0, the next course's data in members.
 * gotoNextPart() later reads the run and the app-wide module list again and starts a module, the
 * listening test, the exam or the next course. The naming and the performing are two separate
 * switches over the same course section, so a change to the order of parts must be made in both.
 */
#include "src/exam/results/NextCoursePartProcessor.h"

#include "base/NotificationCenter.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/results/TestStatisticView.h"
#include "src/exam/run/NoteInfoManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/pages/StudentPageManager.h"
#include "src/rewards/CourseBuyer.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/View.h"
#include "ui/ViewController.h"

using base::Value;

namespace {

// What is app-wide around the run: the open course, its modules and the next lesson.
TestInfoManager& partRun() {
    return TestInfoManager::sharedInstance();
}

// The size is made signed before 1 is taken off: with no modules the test is index >= -1, which
// holds for index 0, while an unsigned size would wrap to a huge number. With 3 modules, index 2
// is the last.
bool isLastExercise() {
    const auto count = static_cast<std::int64_t>(partRun().exerciseUnitArray().size());
    return partRun().excerciseSectionIndex() >= count - 1;
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. The object must be owned by a
// shared_ptr because the swipe and the server report take weak_from_this().
std::shared_ptr<NextCoursePartProcessor> NextCoursePartProcessor::create() {
    return std::shared_ptr<NextCoursePartProcessor>(new NextCoursePartProcessor());
}

CourseRun& NextCoursePartProcessor::courseRun() const {
    // The page is held weakly and looked up at each call, so the answer can change from the page's
    // run to the current one once the page is gone.
    if (const auto page = courseStatisticView.lock()) return StudentPageManager::runShowing(*page);
    return *partRun().currentRun();
}

bool NextCoursePartProcessor::isCourseOrExamRun() const {
    const std::int64_t source = courseRun().contentSource();
    return source == CourseRun::Course || source == CourseRun::Exam;
}

NextCoursePartProcessor::~NextCoursePartProcessor() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// Set courseStatisticView before calling this: the run is found through the page and the swipe is
// attached to it. The flag is set at once, so a second call neither marks the part again nor adds
// a second swipe, and a page set later gets none.
void NextCoursePartProcessor::initialize() {
    if (initialized_) return;
    initialized_ = true;
    handleSectonInfo();
    handleNextCategory();
    addGestures();
}

// --- Section state and next step ----------------------------------------------------------------

void NextCoursePartProcessor::handleSectonInfo() {
    // For other sources nothing is marked and nextPartName_ keeps its initial kNextCourse, so
    // canCreateNextButton() stays true.
    if (!isCourseOrExamRun()) return;
    TestInfoManager& state = partRun();
    const std::string courseId = state.currentCategoryId().value_or("");
    const CourseRun& run = courseRun();
    // Same order as listeningOrExam in gotoNextPart: listening, then exam, then the next course.
    // If the two differ, the page names one step and performs another.
    const auto afterModules = [&run]() -> std::string {
        if (run.hasListening()) return kListeningTest;
        if (run.hasExam()) return kExamPractice;
        return kNextCourse;
    };
    // A course that reached the student without a purchase (a lesson of the study line, a
    // teacher's release) has no record of his yet: a part he has done makes it one of his, with
    // the parts its cover listed, so that the marks below are kept.
    const auto store = StudentStorageWrapper::sharedInstance();
    // The conditions run in order: the section list is written only after the record call returned
    // true, and an empty list is never passed to the store.
    if (store && !courseId.empty() && store->saveMyCourseRecord(courseId) &&
        run.courseSections().isDictionary() && run.courseSections().count() > 0)
        store->saveMyCourseRecord_sectionInfo(courseId, run.courseSections());
    switch (run.courseSection()) {
        case TestInfoManager::Study:
            if (store) store->saveMyCourseRecord_isLearned(courseId, 1);
            saveMyCourseRecord_sectionIsDone(courseId, kLearningSection);
            // The first module's title becomes the name shown, and the index goes back to 0 so
            // that a position left from earlier use does not count. A module without a title gives
            // an empty name, which still counts as a next step.
            if (!state.exerciseUnitArray().empty()) {
                state.setExcerciseSectionIndex(0);
                nextPartName_ = state.exerciseUnitArray().front().title.value_or("");
            } else {
                nextPartName_ = afterModules();
            }
            break;
        case TestInfoManager::Exercise:
            if (const auto id = state.getCurrentExerciseId())
                saveMyCourseRecord_sectionIsDone(courseId, *id);
            // With 3 modules and index 1 the name is the third module's title; at index 2
            // afterModules decides.
            if (const auto next = state.getNextExerciseTitle(); next && !isLastExercise())
                nextPartName_ = *next;
            else
                nextPartName_ = afterModules();
            break;
        case TestInfoManager::Listening:
            saveMyCourseRecord_sectionIsDone(courseId, kListeningSection);
            // Without an exam the name stays at its initial kNextCourse; the exam case below
            // relies on the same default.
            if (run.hasExam()) nextPartName_ = kExamPractice;
            break;
        case TestInfoManager::ExamPractice:
            saveMyCourseRecord_sectionIsDone(courseId, kChallengeSection);
            break;
        default:
            break;
    }
    // Only study type 0 looks up the next course here; for types 1 to 3 gotoNextTest asks the
    // screen that holds the list. When there is no next course the value is emptied and the name
    // becomes kTheEnd, which makes canCreateNextButton() false. The swipe is still attached then,
    // but gotoNextTestWithContainerView finds no dictionary and does nothing.
    if (nextPartName_ == kNextCourse && StudentGlobal::sharedInstance().studyType() == 0) {
        nextCategoryInfo_ = state.getNextCategoryInfo();
        if (!nextCategoryInfo_.isDictionary()) {
            nextCategoryInfo_ = Value();
            nextPartName_ = kTheEnd;
        }
    }
}

void NextCoursePartProcessor::saveMyCourseRecord_sectionIsDone(const std::string& courseId,
                                                               const std::string& section) {
    const auto store = StudentStorageWrapper::sharedInstance();
    // Checked before the mark is written: repeating a part of a course that is already finished
    // ends here, so it causes no second report or notification.
    if (!store || store->isMyCourseFinished(courseId)) return;
    // A false result means there is nothing to report yet. In a course of three parts, the report
    // is due with the call that marks the third.
    if (!store->saveMyCourseRecord_sectionIsDone(courseId, section)) return;
    // An earlier communicator is cleared before it is replaced. The new one is kept in a member so
    // that it outlives this call, and it gets a weak reference back, so the report does not keep
    // this object alive.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
    serverCommunicator_->setCategory_allPartFinished(
        courseId.empty() ? std::nullopt : std::optional<std::string>(courseId), true);
    // Posted without looking at the outcome of the report, so listeners must not take it as the
    // server's confirmation. An empty course id posts nothing.
    if (!courseId.empty())
        base::NotificationCenter::defaultCenter().post(
            kMsgDidFinishAllPartsOfCourse, {}, Value::dictionary({{"courseId", Value(courseId)}}));
}

void NextCoursePartProcessor::handleReceivedResponseHeaders(net::HttpRequest& request) {
    // A reply without the header leaves the stored version as it was.
    const auto version = request.responseHeaders().get("version");
    if (!version) return;
    if (const auto store = StudentStorageWrapper::sharedInstance())
        store->saveRequest_version("MyFinishedCourse", *version);
}

void NextCoursePartProcessor::handleNextCategory() {
    // The counterpart of handleSectonInfo for the wrong-note source: what is marked is the
    // notebook's current date, not a course part. With no date there is nothing to mark.
    if (courseRun().contentSource() != TestInfoManager::WrongNote) return;
    const std::string& date = NoteInfoManager::sharedInstance().currentDate();
    if (date.empty()) return;
    if (const auto store = StudentStorageWrapper::sharedInstance())
        store->updateWrongDate_Status(date, 1);
}

void NextCoursePartProcessor::addGestures() {
    auto page = courseStatisticView.lock();
    if (!page) return;
    // A strong pointer in the handler would keep this object alive for as long as the page holds
    // the recognizer. After it is gone a swipe does nothing.
    std::weak_ptr<NextCoursePartProcessor> weak = weak_from_this();
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->gotoNextPart();
    });
    swipe->setDirection(ui::SwipeDirection::Left);
    page->addGestureRecognizer(swipe);
}

// --- Going on -----------------------------------------------------------------------------------

void NextCoursePartProcessor::makeCanGotoNextPage() {
    auto& common = CommonGlobal::sharedInstance();
    // Favourite categories and test users are left out before the source is looked at, so no
    // notification is posted for them.
    if (common.isForFavoriteShowCategory() || common.isTestUser()) return;
    if (courseRun().contentSource() == TestInfoManager::WrongNote)
        base::NotificationCenter::defaultCenter().post(notify::kRestoreNavigationBarButtonItems);
}

void NextCoursePartProcessor::gotoNextPart() {
    makeCanGotoNextPage();
    TestInfoManager& state = partRun();
    CourseRun& run = courseRun();
    const std::int64_t source = run.contentSource();
    // The notebook has no parts to step through: the next day's wrong items are fetched, and
    // initCourseStatus and the switch below are skipped.
    if (source == TestInfoManager::WrongNote) {
        NoteInfoManager::sharedInstance().getNextOneDayWrongItems();
        recordModuleEntry();
        return;
    }
    if (!isCourseOrExamRun()) {
        recordModuleEntry();
        return;
    }
    run.initCourseStatus(state.currentCategoryId());
    // Used after the study part without modules and after the last module. The module entry is
    // recorded when a test begins here, but not on the way to gotoNextTest, which leaves the
    // course. If there is no exam manager the entry is recorded although no exam was begun.
    const auto listeningOrExam = [this, &run] {
        if (run.hasListening()) {
            base::NotificationCenter::defaultCenter().post(notify::kBeginListening);
            recordModuleEntry();
        } else if (run.hasExam()) {
            if (auto exams = StudentExamManager::sharedInstance()) exams->beginExam();
            recordModuleEntry();
        } else {
            gotoNextTest();
        }
    };
    const bool hasModules = !state.exerciseUnitArray().empty();
    switch (run.courseSection()) {
        case TestInfoManager::Study:
            if (hasModules) {
                state.beginExercise(0);
                recordModuleEntry();
            } else {
                listeningOrExam();
            }
            break;
        case TestInfoManager::Exercise:
            if (!isLastExercise()) {
                // From index 0 of 3 modules this begins module 1; at index 2 isLastExercise() is
                // true and the other branch runs.
                state.beginExercise(state.excerciseSectionIndex() + 1);
                recordModuleEntry();
            } else {
                listeningOrExam();
            }
            break;
        case TestInfoManager::Listening:
            if (run.hasExam()) {
                if (auto exams = StudentExamManager::sharedInstance()) exams->beginExam();
                recordModuleEntry();
            } else {
                gotoNextTest();
            }
            break;
        case TestInfoManager::ExamPractice:
            gotoNextTest();
            break;
        default:
            // A section without a case of its own starts nothing; the entry is still recorded.
            recordModuleEntry();
            break;
    }
}

void NextCoursePartProcessor::recordModuleEntry() {
    // Called after the step has been started. Without a collector it does nothing, and the step
    // itself is not affected.
    if (auto collector = PLEDataCollector::sharedInstance()) {
        collector->recordEnterModuleDate();
        collector->startBeginModuleCollectionByEntryMethod(std::string("fromPrev"));
    }
}

void NextCoursePartProcessor::gotoNextTest() {
    auto& global = StudentGlobal::sharedInstance();
    const std::int64_t studyType = global.studyType();
    // Type 0 goes through the purchase check and returns here, so neither leaveResultPage nor
    // recordFinishCourse runs on that path.
    if (studyType == 0) {
        gotoNextTestWithContainerView(courseStatisticView.lock());
        return;
    }
    // Any other study type changes nothing: the page stays and no leaving is recorded.
    if (studyType < 1 || studyType > 3) return;
    leaveResultPage();
    // The screens that hold the other study types are set by the shell when they exist; without
    // one nothing opens, and the course is still recorded as left.
    if (studyType == 2) {
        if (auto* line = dynamic_cast<StudyLineScreen*>(global.studyLineViewController().get()))
            line->askForNextCourseSkip_finished(false, true);
    } else if (studyType == 3) {
        if (auto* list =
                dynamic_cast<HistoryCourseListScreen*>(global.couseListViewController().get()))
            list->goToNextCourseShowInView(courseStatisticView.lock());
    } else if (auto* covers = dynamic_cast<CourseWithCoverListScreen*>(
                   global.pleCouseWithCoverListViewController().get())) {
        covers->goToNextCourse();
    }
    recordFinishCourse();
}

// The page's navigation bar turns opaque and the screen shown over the student home closes.
void NextCoursePartProcessor::leaveResultPage() {
    // Each link from the page to its bar may be missing; the chain then ends quietly and the
    // dismissal below is still tried.
    if (auto page = std::dynamic_pointer_cast<TestStatisticView>(courseStatisticView.lock()))
        if (auto screen = page->hostViewController())
            if (auto navigation = screen->navigationController())
                if (auto bar = navigation->navigationBar()) bar->setTranslucent(false);
    if (auto home = StudentGlobal::sharedInstance().homeViewController())
        if (home->presentedViewController()) home->dismissViewControllerAnimated(false);
}

void NextCoursePartProcessor::recordFinishCourse() {
    if (auto collector = PLEDataCollector::sharedInstance()) {
        collector->recordLeaveCourseDate();
        collector->startFinishCourseCollection();
    }
    // Cleared even without a collector, and after the finished course has been recorded, so the
    // next course does not start with flags that belonged to this one.
    auto& collectorState = PLEDataCollectorGlobal::sharedInstance();
    collectorState.setIsJustBought(false);
    collectorState.setIsJustDownloaded(false);
}

// The argument is ignored in favour of courseStatisticView. Other study types go back to
// gotoNextTest, which calls this method for type 0 alone, so the two cannot call each other
// endlessly.
void NextCoursePartProcessor::gotoNextTestWithContainerView(const std::shared_ptr<ui::View>&) {
    if (StudentGlobal::sharedInstance().studyType() != 0) {
        gotoNextTest();
        return;
    }
    // Relies on handleSectonInfo having filled nextCategoryInfo_. After kTheEnd, or with an empty
    // id, there is no course to open and the call ends without a message.
    if (!nextCategoryInfo_.isDictionary()) return;
    const std::string courseId = nextCategoryInfo_.get("id").stringValue();
    if (courseId.empty()) return;
    const std::int64_t price = nextCategoryInfo_.get("price").longLongValue();
    // Created on first use and kept in a member, so the buyer outlives this call and is used again
    // if the student tries once more.
    if (!courseBuyer_) courseBuyer_ = CourseBuyer::create();
    // The callback holds its own copy of the course and a weak page, not this object. It can
    // therefore run after the processor is gone: the title is then cleared only if the page still
    // exists, while the selection is posted in either case.
    const Value course = nextCategoryInfo_.copy();
    std::weak_ptr<ui::View> weakPage = courseStatisticView;
    courseBuyer_->checkCourseIsBought_price_hudContainer_callback(
        courseId, price, courseStatisticView.lock(), [course, weakPage] {
            if (auto page = std::dynamic_pointer_cast<TestStatisticView>(weakPage.lock()))
                if (auto screen = page->hostViewController()) screen->setTitle("");
            base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected, {}, course);
        });
}
