#pragma once
// StudentDownloadManager: the student edition's resource download: the resources of the course
// the student is about to study, or (made without a course) the missing resources of an
// exercise list. Stored files are credited to the book of the student's current run and recorded
// in the student's store.

#include "src/net/DownloadManager.h"

class StudentDownloadManager : public DownloadManager {
  public:
    // A manager for exactly the listed resources that are not on disk yet, with no course.
    static std::shared_ptr<StudentDownloadManager> initWithResourceList(
        const std::vector<std::string>& resourceList) {
        return create<StudentDownloadManager>(resourceList);
    }
    static std::shared_ptr<StudentDownloadManager> initWithResourceList_categoryId(
        const std::vector<std::string>& resourceList,
        const std::optional<std::string>& categoryId) {
        return create<StudentDownloadManager>(resourceList, categoryId);
    }
    // Workers speak the student edition's address (a course's data under publication/<id>).
    std::shared_ptr<ServerCommunicator> createServerCommunicator() override;
    // The course the failed downloads are reported for.
    std::optional<std::string> reportedCourseId() const;
    DownloadResourceInfo getFailedDownloadResourceInfo(DownloadResourceInfo info) const override;

  protected:
    void initVariables() override;
    std::shared_ptr<StorageWrapperBase> createStorageWrapper() override;
};
