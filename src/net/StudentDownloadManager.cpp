/*
 * Supplies the student edition's pieces to DownloadManager, taking the book and course from
 * StudentGlobal.
 */
#include "src/net/StudentDownloadManager.h"

#include "src/Common/state/StudentGlobal.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentStorageWrapper.h"

void StudentDownloadManager::initVariables() {
    DownloadManager::initVariables();
    // Set after the base has run, so its setup cannot overwrite the value. The book is fixed here,
    // while reportedCourseId() asks for the course anew on each call.
    currentDownloadBookId_ = StudentGlobal::sharedInstance().currentRunBookId();
}

std::shared_ptr<ServerCommunicator> StudentDownloadManager::createServerCommunicator() {
    return std::make_shared<StudentServerCommunicator>();
}

std::shared_ptr<StorageWrapperBase> StudentDownloadManager::createStorageWrapper() {
    return StudentStorageWrapper::sharedInstance();
}

std::optional<std::string> StudentDownloadManager::reportedCourseId() const {
    return StudentGlobal::sharedInstance().currentRunCategoryId();
}

DownloadResourceInfo StudentDownloadManager::getFailedDownloadResourceInfo(
    DownloadResourceInfo info) const {
    // Works on a by-value copy; the caller's record stays unchanged.
    info.setRole(0);
    info.setCourseId(reportedCourseId());
    return info;
}
