/*
 * Opens a course as a chain of callbacks: a decision about fetching, two requests, a download,
 * then pages. Between the steps, state lives in two places: the app-wide TestInfoManager holds the
 * current category and its data, while the controller keeps the request tag, the stamp and the
 * resource size. One communicator serves both requests, so its tag must be set before each is
 * sent. Content reaches the screen either through a notification the controller itself observes or
 * directly after a download, and both ways end in showNextTestItem.
 */
#include "src/exam/TestController.h"

#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/NetworkTools.h"
#include "src/net/StudentDownloadManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/StudyResourceChecker.h"
#include "src/pages/StudentPageManager.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/UserCommonStorageManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/View.h"

using base::Value;

namespace {

// What is app-wide around the run: the open book and course, their data and study periods.
TestInfoManager& testRunState() {
    return TestInfoManager::sharedInstance();
}

// Picks where fetched data is stored: type 0 goes to the course cache under a sub-path and course
// id, every other type to the persistence manager.
bool isCatalogRun() {
    return StudentGlobal::sharedInstance().studyType() == 0;
}

std::vector<std::string> resourceIds(const Value& list) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < list.count(); ++i) ids.push_back(list.at(i).stringValue());
    return ids;
}

// How long a passing message about a failed download stays before the course is left.
constexpr double kFailureMessageSeconds = 3;

}  // namespace

std::shared_ptr<TestController> TestController::create(
    const std::shared_ptr<ui::View>& mainView, std::weak_ptr<TestControllerDelegate> delegate,
    std::weak_ptr<StudentPageHost> pageHost, std::shared_ptr<CourseRun> run) {
    // The constructor is private, so make_shared cannot be used. The object must already be held
    // by a shared_ptr before observe(), because weak_from_this() would otherwise be empty and the
    // observers would do nothing. The run, view and host are set before makePageManager(), which
    // reads all three.
    std::shared_ptr<TestController> controller(new TestController());
    controller->run_ = run ? std::move(run) : testRunState().currentRun();
    controller->mainView_ = mainView;
    controller->delegate_ = std::move(delegate);
    controller->pageHost_ = std::move(pageHost);
    controller->makePageManager();
    controller->communicator_ = std::make_shared<StudentServerCommunicator>();
    controller->downloadIndicator_ = DownloadIndicator::initWithContainer(mainView);
    controller->downloadIndicator_->setDelegate(controller);
    controller->observe();
    return controller;
}

// Observers go first, so no notification starts work during teardown. The indicator and page
// manager are handed out by accessors and may outlive the controller, so they are cleared or
// detached here rather than just released.
TestController::~TestController() {
    observers_.clear();
    if (pageManager_) pageManager_->clear();
    if (downloadIndicator_) downloadIndicator_->setDelegate({});
    if (communicator_) communicator_->clearEnvironment();
}

void TestController::observe() {
    std::weak_ptr<TestController> weak = weak_from_this();
    auto& center = base::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, std::function<void(TestController&, const Value&)> f) {
        // The centre keeps this closure, so it holds the controller weakly; a notification
        // arriving after the controller is gone is ignored.
        observers_.push_back(center.addObserver(name, [weak, f](const base::Notification& n) {
            if (auto self = weak.lock()) f(*self, n.userInfo);
        }));
    };
    on(notify::kShowUpgradeExam,
       [](TestController& c, const Value& info) { c.showTestContent(info); });
    on(notify::kMsgShowTestContent,
       [](TestController& c, const Value& info) { c.showTestContent(info); });
    on(notify::kClearCurrentView, [](TestController& c, const Value&) {
        if (c.pageManager_) c.pageManager_->clear();
        testRunState().clearStatus();
    });
}

// Clears the old engine before making the new one, so two never share the view. If the main view
// is gone, pageManager_ stays null, which is why its users test it.
void TestController::makePageManager() {
    if (pageManager_) pageManager_->clear();
    pageManager_.reset();
    if (auto view = mainView_.lock())
        pageManager_ = StudentPageManager::create(view, pageHost_, run_);
}

// ---- Opening a course -------------------------------------------------------------------------

void TestController::startTestBySelectCategory(const Value& category) {
    TestInfoManager& app = testRunState();
    app.checkIfEndCoursePartEventRecord();
    app.startRecordStudyEvent(category.get("id").isNilOrNull()
                                  ? std::nullopt
                                  : std::optional(category.get("id").stringValue()));
    if (auto d = delegate()) d->setNavigationBarOpaque();
    if (pageManager_) pageManager_->removeCurrentView();
    // Must come before the check below, which reads the app-wide course data.
    app.prepareForSelectCategory(category);
    const bool needUpdate = checkIsNeedUpdate(category);
    // With an update pending the id is not saved here but in
    // didDownloadFinishedWithHasUndownloadResources, once nothing is missing.
    if (!needUpdate && StudentGlobal::sharedInstance().studyType() == 2) {
        UserCommonStorageManager::sharedInstance().saveStudentLastBuyRecommendCategoryId(
            category.get("id"));
    }
    askForStudyContent(needUpdate);
}

// Each test can only turn the answer to true, so one reason is enough. The stamps are compared for
// difference, not for age: stored 100 and given 120 asks for an update and keeps 120 in
// lastModified_, and given 90 would do the same with 90. Without a storage object the stored stamp
// counts as 0.
bool TestController::checkIsNeedUpdate(const Value& category) {
    TestInfoManager& app = testRunState();
    const std::string courseId = category.get("id").stringValue();
    auto store = StudentStorageWrapper::sharedInstance();
    const double stored = store ? store->getLastModified(courseId) : 0;
    const double given = category.get("lastModified").doubleValue();
    bool needUpdate = false;
    if (given != stored) {
        lastModified_ = given;
        needUpdate = true;
    } else {
        lastModified_ = stored;
    }
    if (app.isGetAllCategoryInfo()) needUpdate = true;
    // Emptied before it is read, so data left from the course before cannot pass for this one's.
    app.setCurrentTestInfo(Value());
    if (app.currentTestInfo().isNilOrNull()) needUpdate = true;
    if (StudyResourceChecker::hasUndownloadedResource(resourceIds(app.getCourseResouceInfo()))) {
        needUpdate = true;
    }
    return needUpdate;
}

// Without an update, the notification comes back through observe() to showTestContent. With one,
// being offline ends the opening, even if an older copy of the course is stored.
void TestController::askForStudyContent(bool needUpdate) {
    TestInfoManager& app = testRunState();
    if (!needUpdate) {
        base::NotificationCenter::defaultCenter().post(
            notify::kMsgShowTestContent, {}, Value::dictionary({{"ShowCoverKey", Value(true)}}));
        return;
    }
    if (!NetworkTools::isNetConnected()) {
        notifyGetCourseError(kNeedUpdateOffline);
        return;
    }
    if (auto d = delegate()) d->setTitle(app.currentCategoryName().value_or(""));
    // Both reply handlers read the tag to know which request they are answering, so it is set
    // before the request goes out.
    communicator_->setTag(CourseData);
    communicator_->prepare_loadingInView_waitingMessage(weak_from_this(), mainView_.lock(),
                                                        std::string("正在获取课程信息..."));
    communicator_->getCourseInfo(app.currentCategoryId().value_or(""));
}

void TestController::handleRequestCompletion(net::HttpRequest& request) {
    const Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (communicator_->tag() == CourseData) {
        // The tag is still CourseData here, so a reply of the wrong shape gives the same message
        // as a failed request.
        if (!reply.isDictionary()) return handleRequestFail(request);
        handleCourseData(reply);
    } else if (communicator_->tag() == ResourceList) {
        handleResourceList(reply);
    }
}

void TestController::handleCourseData(const Value& fetched) {
    TestInfoManager& app = testRunState();
    const Value reply =
        StudentGlobal::sharedInstance().forCommonEndUser() ? app.countTopicId(fetched) : fetched;
    if (isCatalogRun()) {
        StudentCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
            reply, app.getCourseInfoCacheSubPath(), reply.get("id").stringValue());
    } else {
        StudentCourseInfoPersistenceManager::setTestInfo(reply);
    }
    // Kept in a member because the next reply carries only the resource ids; handleResourceList
    // passes the size to the indicator.
    resourceSize_ = reply.get("size").integerValue();
    // Switched only after the course data is stored; from here on, replies and failures belong to
    // the resource list.
    communicator_->setTag(ResourceList);
    communicator_->prepare_loadingInView_waitingMessage(weak_from_this(), mainView_.lock(),
                                                        std::string("正在获取课程资源信息"));
    communicator_->getCourseResourceInfo(app.currentCategoryId().value_or(""));
}

void TestController::handleResourceList(const Value& reply) {
    // A list of the wrong shape ends the opening here, without a message.
    if (!reply.isArray()) return;
    TestInfoManager& app = testRunState();
    const std::string courseId = app.currentCategoryId().value_or("");
    if (isCatalogRun()) {
        StudentCourseInfoCacheManager::sharedInstance()->cacheCourseResourceInfo_subPath_courseId(
            reply, app.getCourseInfoCacheSubPath(), courseId);
    } else {
        StudentCourseInfoPersistenceManager::setTestResourceInfo(reply);
    }
    downloadIndicator_->beginMonitorDidBecomeActive();
    // Dropped after both replies are stored, so getTestItems() does not work from the earlier
    // course data.
    app.setCurrentTestInfo(Value());
    app.getTestItems();
    // Hidden for the time of the download; restoreMainScreen() brings the bar back on success,
    // failure or cancel.
    if (auto d = delegate()) d->setNavigationBarHidden(true, true);
    if (pageManager_) pageManager_->removeCurrentView();
    downloadIndicator_->setDownloadManager(
        StudentDownloadManager::initWithResourceList_categoryId(resourceIds(reply), courseId));
    downloadIndicator_->setCurrentCategoryId(courseId);
    if (auto collector = PLEDataCollector::sharedInstance()) {
        collector->startDownloadCourseCollection();
    }
    downloadIndicator_->downloadResourcesbyResourceSize(resourceSize_);
}

void TestController::handleRequestFail(net::HttpRequest&) {
    if (communicator_->tag() == CourseData) notifyGetCourseError(kCourseDataFailed);
    if (communicator_->tag() == ResourceList) notifyGetCourseError(kResourceListFailed);
}

// The client has already ended the login; the course is left like after any failure.
void TestController::handleRequestUnauthorized(net::HttpRequest& request) {
    handleRequestFail(request);
}

// The course is left only when the box is closed, not when the error occurs. The weak reference
// lets the screen go away while the box is still open.
void TestController::notifyGetCourseError(const std::string& message) {
    std::weak_ptr<TestController> weak = weak_from_this();
    UIAlertView_Blocks::showMsgBox_title_completion(message, "提示", [weak] {
        if (auto self = weak.lock()) self->didMessageViewHided();
    });
}

// ---- Downloads --------------------------------------------------------------------------------

void TestController::didDownloadFinishedWithHasUndownloadResources(bool hasUndownloadResources) {
    downloadIndicator_->clear();
    if (!hasUndownloadResources) {
        TestInfoManager& app = testRunState();
        const std::string courseId = app.currentCategoryId().value_or("");
        if (StudentGlobal::sharedInstance().studyType() == 2) {
            UserCommonStorageManager::sharedInstance().saveStudentLastBuyRecommendCategoryId(
                Value(courseId));
        }
        PLEDataCollectorGlobal::sharedInstance().setIsJustDownloaded(true);
        if (auto store = StudentStorageWrapper::sharedInstance()) {
            store->saveCategoryLastModified_withCategoryId(lastModified_, courseId);
        }
        actionAfterDownloadFinished();
        return;
    }
    // The stamp is not stored, so the next opening fetches again.
    std::weak_ptr<TestController> weak = weak_from_this();
    // Content is shown in spite of the gaps, but only after the message has gone.
    AutoRemoveMessageView::show_withContainerView_completion(
        kSomeResourcesMissing, mainView_.lock(), [weak] {
            if (auto self = weak.lock()) self->actionAfterDownloadFinished();
        });
}

// While a whole list is being fetched, this only reports to the delegate: no page is shown and the
// bar and touch input are not restored here. Otherwise the run starts at its first item, on the
// existing page engine rather than a new one.
void TestController::actionAfterDownloadFinished() {
    TestInfoManager& app = testRunState();
    if (app.isGetAllCategoryInfo()) {
        if (auto d = delegate()) d->didGetCategoryInfo();
        return;
    }
    run_->setCurrentTestIndex(0);
    // A course shown right after its download counts as shown too: the course screen's Back
    // would otherwise leave its pages without asking, dropping the points just earned.
    hasShownContent_ = true;
    if (pageManager_) {
        pageManager_->removeCurrentView();
        pageManager_->setViewRefPosition();
    }
    showNextTestItem(run_->contentSource() == CourseRun::Course
                         ? Value::dictionary({{"ShowCoverKey", Value(true)}})
                         : Value());
    restoreMainScreen();
}

void TestController::didDownloadFailed() {
    didDownloadFailed(kDownloadFailed);
}

// The empty text marks a cancel: the shared handler below then leaves the course at once, without
// a message.
void TestController::didDownloadCanceled() {
    didDownloadFailed(std::string());
}

void TestController::didDownloadFailed(const std::string& message) {
    downloadIndicator_->clear();
    // Done before the message, so the screen can be used again while the text is still showing.
    restoreMainScreen();
    if (message.empty()) return didMessageViewHided();
    std::weak_ptr<TestController> weak = weak_from_this();
    AutoRemoveMessageView::show_withContainerView_duration_completion(
        message, mainView_.lock(), kFailureMessageSeconds, [weak] {
            if (auto self = weak.lock()) self->didMessageViewHided();
        });
}

// Tablets leave through the delegate, which may be gone, in which case nothing happens; other
// devices post a notification instead.
void TestController::didMessageViewHided() {
    if (DeviceTools::isPad()) {
        if (auto d = delegate()) d->showBookShelf();
        return;
    }
    base::NotificationCenter::defaultCenter().post(notify::kMsgShowCategoryList);
}

// Undoes the hidden bar of the download and makes sure the view takes touches.
void TestController::restoreMainScreen() {
    if (auto view = mainView_.lock()) view->setUserInteractionEnabled(true);
    if (auto d = delegate()) d->setNavigationBarHidden(false, false);
}

// ---- Showing content --------------------------------------------------------------------------

void TestController::showTestContent() {
    showTestContent(Value());
}

// The keys are tested in order, so the listening key wins over an exercise, and an exercise over
// the study pages. The exercise key counts by being present, the other two by being true. Any
// other value, including a null one, loads the full item list: {"ShowCoverKey": true} takes that
// branch and matters only later, in showNextTestItem.
void TestController::showTestContent(const Value& userInfo) {
    TestInfoManager& app = testRunState();
    hasShownContent_ = true;
    if (userInfo.get("ShowListeningKey").boolValue()) {
        app.getListeningItems();
    } else if (userInfo.has("SplitExerciseInfoKey")) {
        run_->getExerciseItems(userInfo.get("SplitExerciseInfoKey"));
    } else if (userInfo.get("ShowStudyOnlyKey").boolValue()) {
        app.getStudyItems();
    } else {
        app.getTestItems();
    }
    // Made after the items are loaded, since showNextTestItem puts the first page on screen right
    // away.
    makePageManager();
    if (auto d = delegate()) d->setNavigationBarHidden(false, true);
    showNextTestItem(userInfo);
}

// The run is told to confirm its items even when there is no page engine. A cover needs both a run
// whose source is Course and a true cover key; with either lacking, the next page is shown.
void TestController::showNextTestItem(const Value& userInfo) {
    run_->confirmDoRightItemNotAppearAgain();
    if (!pageManager_) return;
    if (run_->contentSource() == CourseRun::Course && userInfo.get("ShowCoverKey").boolValue()) {
        pageManager_->showCover(StudentPageManager::Forward);
        return;
    }
    pageManager_->showNextView();
}

// The items, the index and the cleared answers must be in place before showTestContent(), which
// builds the pages at once. It is called without keys, so no cover is asked for.
void TestController::startDoNote(const Value& items) {
    if (auto d = delegate()) d->setNavigationBarOpaque();
    testRunState().setCurrentCourseName(std::string("错题本"));
    run_->setWrongTestItemArray(items);
    run_->setCurrentTestIndex(0);
    // The exam answers of the run before are not this run's.
    if (auto exams = StudentExamManager::sharedInstance()) exams->initExamResultArray();
    showTestContent();
}
