/*
 * Adapts the shared download manager to the teacher edition by supplying its client, its current
 * book and the course and role put on failure reports.
 */
#include "src/net/TeacherDownloadManager.h"

#include "src/Common/state/TeacherGlobal.h"
#include "src/net/TeacherServerCommunicator.h"

std::shared_ptr<ServerCommunicator> TeacherDownloadManager::createServerCommunicator() {
    return std::make_shared<TeacherServerCommunicator>();
}

std::optional<std::string> TeacherDownloadManager::reportedCourseId() const {
    return TeacherGlobal::sharedInstance().currentCategoryId();
}

void TeacherDownloadManager::initVariables() {
    // The base set-up runs first, so the book id assigned next is the one that stays.
    DownloadManager::initVariables();
    currentDownloadBookId_ = TeacherGlobal::sharedInstance().currentBookId();
}

DownloadResourceInfo TeacherDownloadManager::getFailedDownloadResourceInfo(
    DownloadResourceInfo info) const {
    info.setRole(1);
    info.setCourseId(reportedCourseId());
    return info;
}
