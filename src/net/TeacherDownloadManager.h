#pragma once
// TeacherDownloadManager: the teacher edition's resource download: resources of the course that
// the teacher is about to present, fetched through the teacher client. Stored files are credited
// to the teacher's current book (an owner may name another with setCurrentDownloadBookId).

#include "src/net/DownloadManager.h"

class TeacherDownloadManager : public DownloadManager {
  public:
    std::shared_ptr<ServerCommunicator> createServerCommunicator() override;
    // The course the failed downloads are reported for.
    std::optional<std::string> reportedCourseId() const;
    DownloadResourceInfo getFailedDownloadResourceInfo(DownloadResourceInfo info) const override;

  protected:
    void initVariables() override;
};
