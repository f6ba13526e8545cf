#include "src/net/StudentDownloadManager.h"

#include "src/Common/tools/CommonEnvironment.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentStorageWrapper.h"

void StudentDownloadManager::initVariables() {
    DownloadManager::initVariables();
    currentDownloadBookId_ = CommonEnvironment::currentRunBookId();
}

std::shared_ptr<ServerCommunicator> StudentDownloadManager::createServerCommunicator() {
    return std::make_shared<StudentServerCommunicator>();
}

std::shared_ptr<StorageWrapperBase> StudentDownloadManager::createStorageWrapper() {
    return StudentStorageWrapper::sharedInstance();
}

std::optional<std::string> StudentDownloadManager::reportedCourseId() const {
    return CommonEnvironment::currentRunCategoryId();
}

DownloadResourceInfo StudentDownloadManager::getFailedDownloadResourceInfo(
    DownloadResourceInfo info) const {
    info.setRole(0);
    info.setCourseId(reportedCourseId());
    return info;
}
