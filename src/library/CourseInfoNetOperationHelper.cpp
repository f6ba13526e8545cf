/*
 * Brings a course to the teacher's course screen as a chain: the course document, its resource
 * list, the download of the files and then the exam. Each answer starts the next step; replies and
 * failures are sorted by request tag, and the download's end callback leads on to the exam. One
 * communicator serves the three requests, and mainVC() is asked for again at each step, which ends
 * quietly when there is no screen. downloading_ marks a running download, so its end is handled
 * once.
 */
#include "src/library/CourseInfoNetOperationHelper.h"

#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/library/CourseChooseViewController.h"
#include "src/net/MessageTextProvider.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudyResourceChecker.h"
#include "src/net/TeacherDownloadManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/StorageIds.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherNewInfoChecker.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr int kCourseHelperNotFound = 404;

// The resource ids of a reply that can name a file; anything else is dropped here, before a
// checker, the download or the cache sees it.
std::vector<std::string> courseHelperResourceIds(const base::Value& reply) {
    std::vector<std::string> ids;
    for (const auto& item : reply.items()) {
        // Items that are not strings give no id and are skipped. Order and duplicates are kept.
        const auto id = item.asString();
        if (id && StorageIds::isResourceId(*id)) ids.emplace_back(*id);
    }
    return ids;
}

}  // namespace

std::shared_ptr<CourseInfoNetOperationHelper> CourseInfoNetOperationHelper::create() {
    std::shared_ptr<CourseInfoNetOperationHelper> helper(new CourseInfoNetOperationHelper());
    helper->hasNewInfoChecker_ = TeacherNewInfoChecker::create();
    // A weak pointer can be taken only once a shared pointer owns the helper, so the observer is
    // registered here and not in the constructor. The helper owns the observer, and a strong
    // capture would keep the helper alive until clear().
    std::weak_ptr<CourseInfoNetOperationHelper> weak = helper;
    helper->updateExamObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgUpdateExam, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->getExamInfo();
        });
    return helper;
}

CourseInfoNetOperationHelper::~CourseInfoNetOperationHelper() {
    clear();
}

void CourseInfoNetOperationHelper::clear() {
    // Only create() registers this observer, so after clear() the helper no longer reacts to exam
    // updates.
    updateExamObserver_.reset();
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (downloadIndicator_) downloadIndicator_->setDelegate({});
    if (hasNewInfoChecker_) hasNewInfoChecker_->clear();
    // Makes a download callback that still arrives return at once.
    downloading_ = false;
}

void CourseInfoNetOperationHelper::initServerCommunicator() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    // Chosen afresh for each request: the course screen's own view on tablets, the key window on
    // phones.
    std::shared_ptr<ui::View> container;
    if (DeviceTools::isPad()) {
        if (auto vc = mainVC()) container = vc->view();
    } else {
        container = ui::Application::sharedApplication().keyWindow();
    }
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()), container);
}

void CourseInfoNetOperationHelper::getCourseInfo() {
    auto vc = mainVC();
    if (!vc || vc->courseId().empty()) return;
    initServerCommunicator();
    serverCommunicator_->setWaitingMessage(std::string(kCourseWaitingMessage));
    // The answer handlers tell the three requests apart by this tag, so it is set before the
    // request goes out.
    serverCommunicator_->setTag(kTagCourseData);
    serverCommunicator_->getCourseInfo(vc->courseId());
}

void CourseInfoNetOperationHelper::getCourseResources() {
    auto vc = mainVC();
    if (!vc || vc->courseId().empty()) return;
    initServerCommunicator();
    serverCommunicator_->setTag(kTagResourceList);
    serverCommunicator_->getCourseResourceInfo(vc->courseId());
}

void CourseInfoNetOperationHelper::getExamInfo() {
    auto vc = mainVC();
    const auto& lesson = TeacherGlobal::sharedInstance().currentCategoryId();
    // Both ids are needed: the request is made with the lesson's, while handleExamInfo stores the
    // version under the course's.
    if (!vc || vc->courseId().empty() || !lesson) return;
    initServerCommunicator();
    serverCommunicator_->setTag(kTagExamInfo);
    // Drops a tag left by an earlier exam request, so that it cannot be stored with this one's
    // answer.
    pendingExamEtag_.clear();
    serverCommunicator_->getExamInfoByCategoryId(*lesson);
}

// --- Answers
// -----------------------------------------------------------------------------------------

void CourseInfoNetOperationHelper::handleReceivedResponseHeaders(net::HttpRequest& request) {
    // The exam tag is kept until the body has been accepted: a tag stored for an answer that
    // then fails would mark a stale exam as current.
    if (request.tag() == kTagExamInfo) pendingExamEtag_ = request.responseHeaders().value("Etag");
}

void CourseInfoNetOperationHelper::handleRequestCompletion(net::HttpRequest& request) {
    // The handlers call into the screen, which might let go of the helper; this reference keeps it
    // alive until the method returns.
    auto keep = shared_from_this();
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    switch (request.tag()) {
        case kTagCourseData:
            return handleCourseData(reply);
        case kTagResourceList:
            return handleResourceList(reply);
        case kTagExamInfo:
            return handleExamInfo(reply);
        default:
            return;
    }
}

void CourseInfoNetOperationHelper::handleCourseData(const base::Value& reply) {
    auto vc = mainVC();
    if (!vc) return;
    // Anything but a course document ends the chain with the screen and the cache as they were,
    // and says so.
    if (!PLECourseInfoCacheManager::isCourseDocument(reply)) {
        PLECommonTools::showMsgBox(
            MessageTextProvider::sharedInstance().getCourseInfoDamagedMessage());
        // No further step follows, so the screen is made to take touches again here.
        vc->view()->setUserInteractionEnabled(true);
        return;
    }
    vc->dealWithReturnRequestCourse(reply);
    getCourseResources();
}

void CourseInfoNetOperationHelper::handleResourceList(const base::Value& reply) {
    auto vc = mainVC();
    if (!vc) return;
    // Replaces the former course's ids; beginDownloadResources and the final check of the files
    // both work from this list.
    resourceIdArray_ = courseHelperResourceIds(reply);
    const auto& subPath = TeacherGlobal::sharedInstance().subPathOfCacheCourse();
    const auto& lesson = TeacherGlobal::sharedInstance().currentCategoryId();
    // An empty list writes nothing to the cache, and neither does one without a lesson or a cache
    // path.
    if (!resourceIdArray_.empty() && subPath && lesson) {
        base::Value list = base::Value::array();
        for (const auto& id : resourceIdArray_) list.append(id);
        TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseResourceInfo_subPath_courseId(
            list, *subPath, *lesson);
    }
    // Called for an empty list too, since the exam request follows from the end of the download
    // step.
    beginDownloadResources();
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startDownloadCourseCollection();
}

void CourseInfoNetOperationHelper::handleExamInfo(const base::Value& reply) {
    auto vc = mainVC();
    if (!vc) return;
    if (!pendingExamEtag_.empty()) {
        // The suffix gives the exam its own version entry: a course "12" stores it under
        // "12-exam". An answer without an Etag leaves the stored version alone.
        if (auto store = TeacherStorageWrapper::sharedInstance())
            store->setInfoVersionByInfoId_versionTag(vc->courseId() + "-exam", pendingExamEtag_);
    }
    pendingExamEtag_.clear();
    vc->dealWithReturnRequestExamInfo(reply);
}

void CourseInfoNetOperationHelper::handleRequestFail(net::HttpRequest& request) {
    auto keep = shared_from_this();
    auto vc = mainVC();
    if (!vc) return;
    // Only a 404 is taken to mean that the server has no such data; for the course and the
    // resource list, other failures go to the cached data at the end.
    const bool notFound = request.responseStatus() == kCourseHelperNotFound;
    switch (request.tag()) {
        case kTagCourseData:
            if (notFound) {
                // The lesson has no course data of its own: its exam alone makes the course.
                vc->setCategoryTestInfo({});
                vc->setCourseDataMissing(true);
                vc->saveCategoryLastModified();
                // Skips the resource list and the download, and goes straight to the last request
                // of the chain.
                getExamInfo();
                return;
            }
            break;
        case kTagResourceList:
            // A course without a resource list has nothing to download; the chain goes on.
            if (notFound) return handleResourceList({});
            break;
        case kTagExamInfo:
            // Never asked again: the course opens with the exam it has.
            pendingExamEtag_.clear();
            return vc->dealWithReturnRequestExamInfo({});
        default:
            break;
    }
    // Reached when the course or its resource list failed for a reason other than 404, or the tag
    // is unknown: the chain stops and the screen falls back to its cached data.
    vc->initTestViewByCachedData();
    vc->view()->setUserInteractionEnabled(true);
}

// --- Download
// ----------------------------------------------------------------------------------------

void CourseInfoNetOperationHelper::beginDownloadResources() {
    auto vc = mainVC();
    if (!vc) return;
    if (StudyResourceChecker::isAllFilesDownloaded(resourceIdArray_)) {
        // Set although nothing is downloaded, because the finish callback called next ignores a
        // call while the flag is false.
        downloading_ = true;
        didDownloadFinishedWithHasUndownloadResources(false);
        return;
    }
    std::shared_ptr<ui::View> container;
    // An invisible screen could not show the progress in its own view, so the key window holds it
    // instead.
    if (vc->isInvisible()) {
        container = ui::Application::sharedApplication().keyWindow();
    } else {
        container = vc->view();
    }
    if (!downloadIndicator_) {
        downloadIndicator_ = DownloadIndicator::initWithContainer(container);
    } else {
        // A reused indicator is cleared before the steps below give it the delegate, lesson and
        // download manager of the new run.
        downloadIndicator_->clear();
    }
    downloadIndicator_->setDelegate(
        std::static_pointer_cast<DownloadIndicatorDelegate>(shared_from_this()));
    downloadIndicator_->setCurrentCategoryId(TeacherGlobal::sharedInstance().currentCategoryId());
    downloadIndicator_->setDownloadManager(
        DownloadManager::create<TeacherDownloadManager>(resourceIdArray_, vc->courseId()));
    // Set before the download starts, so that an end callback made from within downloadResources
    // is not ignored.
    downloading_ = true;
    setNavigationBarShown(false);
    downloadIndicator_->downloadResources();
}

void CourseInfoNetOperationHelper::didDownloadCanceled() {
    // The three end callbacks all test and clear this flag, so the first to arrive settles the run
    // and later ones do nothing. A cancelled or failed run stops the chain: the exam is not
    // requested.
    if (!downloading_) return;
    downloading_ = false;
    setNavigationBarShown(true);
}

void CourseInfoNetOperationHelper::didDownloadFailed() {
    if (!downloading_) return;
    downloading_ = false;
    setNavigationBarShown(true);
    showPassingMessage(MessageTextProvider::sharedInstance().getDownloadFailedMessage());
}

void CourseInfoNetOperationHelper::didDownloadFinishedWithHasUndownloadResources(
    bool hasUndownloadResources) {
    if (!downloading_) return;
    downloading_ = false;
    auto keep = shared_from_this();
    auto vc = mainVC();
    // Comes before the test of the screen and the files, so the bar returns on the failure path as
    // well; the call does its own null check.
    setNavigationBarShown(true);
    if (!vc) return;
    // The files themselves decide: a run that ended while one of them went missing has not put
    // the course on the device, and its stamp must not say it has.
    if (hasUndownloadResources || StudyResourceChecker::hasUndownloadedResource(resourceIdArray_)) {
        // Leaves without requesting the exam or saving the modification stamp.
        showPassingMessage(
            MessageTextProvider::sharedInstance().getHasDownloadFailedResourcesMessage());
        return;
    }
    getExamInfo();
    PLEDataCollectorGlobal::sharedInstance().setIsJustDownloaded(true);
    // Reached only when the files have passed the check above; the other place that saves the
    // stamp is the 404 answer to the course request.
    vc->saveCategoryLastModified();
}

// beginDownloadResources hides the bar for the length of a run and the end callbacks show it
// again. Without a screen or a navigation controller nothing happens.
void CourseInfoNetOperationHelper::setNavigationBarShown(bool shown) {
    auto vc = mainVC();
    if (!vc) return;
    if (auto nav = vc->navigationController()) nav->setNavigationBarHidden(!shown);
}

void CourseInfoNetOperationHelper::showPassingMessage(const std::string& text) {
    auto vc = mainVC();
    // The message needs the screen's view as its container, so without a screen the text is
    // dropped.
    if (!vc) return;
    AutoRemoveMessageView::show_withContainerView_completion(text, vc->view(), {});
}
