/*
 * Downloads missing course data one request at a time. The front of the list is the course being
 * fetched; a good answer is written to its file, the entry is removed and the next request starts.
 * An empty list ends the run through checkDidGetResource(), and a failure ends it through
 * checkDidGetResourceFailed().
 */
#include "src/net/StudentMissingResourceManager.h"

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/ProgressHUD.h"

std::shared_ptr<StudentMissingResourceManager>
StudentMissingResourceManager::initWithContainer_missingCourseInfoList(
    const std::shared_ptr<ui::View>& view, const std::vector<MissingCourseInfo>& list) {
    std::shared_ptr<StudentMissingResourceManager> manager(new StudentMissingResourceManager());
    manager->initContainer(view);
    if (!list.empty()) manager->missingCourseInfoList_.assign(list.begin(), list.end());
    // Kept apart from the list, which shrinks as files are stored, so that progress has a fixed
    // total.
    manager->totalDownloadedCount_ = static_cast<std::int64_t>(list.size());
    manager->serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // The inner shared_ptr shares the manager's ownership count but points at its delegate base;
    // it is handed over as a weak_ptr, so this argument does not keep the manager alive.
    manager->serverCommunicator_->prepare_loadingInView(
        std::weak_ptr<ServerCommunicatorDelegate>(
            std::shared_ptr<ServerCommunicatorDelegate>(manager, manager.get())),
        nullptr);
    manager->setProgressIndicator();
    return manager;
}

StudentMissingResourceManager::~StudentMissingResourceManager() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StudentMissingResourceManager::downloadMissingCourseInfos() {
    // Reached both for a list that was empty from the start and after the last file was stored.
    if (missingCourseInfoList_.empty()) return checkDidGetResource();
    const MissingCourseInfo& front = missingCourseInfoList_.front();
    serverCommunicator_->setAdditionalInfo(base::Value(front.categoryId));
    serverCommunicator_->getCourseInfo(front.categoryId);
}

void StudentMissingResourceManager::setProgressInfo() {
    if (!progressOverlay_) return;
    // One of four files gives 0.25; a total of 0 shows as complete and avoids dividing by zero.
    progressOverlay_->setProgress(totalDownloadedCount_ > 0
                                      ? static_cast<double>(downloadedCount_) /
                                            static_cast<double>(totalDownloadedCount_)
                                      : 1.0);
    progressOverlay_->setLabelText("文件下载更新中 " + std::to_string(downloadedCount_) + " / " +
                                   std::to_string(totalDownloadedCount_));
}

void StudentMissingResourceManager::storeAnswer(net::HttpRequest& request) {
    if (missingCourseInfoList_.empty()) return;  // an answer nobody asked for
    const base::Value object = ServerCommunicator::parseObjectFromRequest(request);
    if (!object.isDictionary()) return checkDidGetResourceFailed();
    const MissingCourseInfo record = missingCourseInfoList_.front();
    // The folder has to exist before the archive can be written into it.
    PathTools::createFolderIfFileNotExists(base::deletingLastPathComponent(record.fullpath));
    // A file that could not be written is not fetched: stop rather than report it as stored.
    if (record.fullpath.empty() ||
        !base::KeyedArchive::archiveRootObject_toFile(object, record.fullpath))
        return checkDidGetResourceFailed();
    // Removed only once the file is written, so a failure leaves the entry in the list and the
    // count unchanged.
    missingCourseInfoList_.pop_front();
    ++downloadedCount_;
    setProgressInfo();
    downloadMissingCourseInfos();
}

void StudentMissingResourceManager::handleRequestCompletion_additionalInfo(
    net::HttpRequest& request, const base::Value&) {
    // Finishing may lead an owner to let go of the manager; this reference keeps it alive until
    // the method returns.
    auto keep = shared_from_this();
    storeAnswer(request);
}

void StudentMissingResourceManager::handleRequestCompletion(net::HttpRequest& request) {
    auto keep = shared_from_this();
    storeAnswer(request);
}

void StudentMissingResourceManager::handleRequestFail_additionalInfo(net::HttpRequest&,
                                                                     const base::Value&) {
    // One failure stops the whole run: no further request is started from here, and files stored
    // earlier stay on disk.
    checkDidGetResourceFailed();
}

void StudentMissingResourceManager::handleRequestFail(net::HttpRequest&) {
    checkDidGetResourceFailed();
}

// The client has already ended the login; the fetch must not leave its overlay up.
void StudentMissingResourceManager::handleRequestUnauthorized(net::HttpRequest&) {
    checkDidGetResourceFailed();
}
