#pragma once
// StudentMissingResourceManager: fetches missing cached course data files one by one behind the
// missing-resource overlay (shown as soon as it is made), each through its own student client's
// course-data request, and stores each answer object as a keyed archive at its record's path.
// The overlay counts the files ("文件下载更新中 2 / 3"). The first failure ends the whole fetch
// with the failure block and no message: a failed or refused request, an answer that is not a
// JSON object, a file that cannot be written. Files stored before stay. An empty list succeeds
// at once.
//
// Make it with initWithContainer_missingCourseInfoList() and keep it until a block has run.
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "src/net/MissingCourseInfo.h"
#include "src/net/MissingResourceManager.h"
#include "src/net/ServerCommunicatorDelegate.h"

class StudentServerCommunicator;

class StudentMissingResourceManager : public MissingResourceManager,
                                      public ServerCommunicatorDelegate {
  public:
    static std::shared_ptr<StudentMissingResourceManager> initWithContainer_missingCourseInfoList(
        const std::shared_ptr<ui::View>& view, const std::vector<MissingCourseInfo>& list);
    ~StudentMissingResourceManager() override;

    void downloadMissingCourseInfos();
    void setProgressInfo();

    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    bool respondsToRequestFail_additionalInfo() const override { return true; }

    const std::deque<MissingCourseInfo>& missingCourseInfoList() const {
        return missingCourseInfoList_;
    }
    std::int64_t totalDownloadedCount() const { return totalDownloadedCount_; }
    std::int64_t downloadedCount() const { return downloadedCount_; }
    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

  private:
    StudentMissingResourceManager() = default;
    void storeAnswer(net::HttpRequest& request);

    std::deque<MissingCourseInfo> missingCourseInfoList_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::int64_t totalDownloadedCount_ = 0;
    std::int64_t downloadedCount_ = 0;
};
