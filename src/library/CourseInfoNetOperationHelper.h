#pragma once
// CourseInfoNetOperationHelper: the network side of opening a course from the course choice. One
// communicator runs the chain strictly one step after the other: course data (tag 0), resource
// list (tag 2), the resource download screen, exam items (tag 1), then the course opens from the
// cache. It also fetches the exam items again when "MsgUpdateExam" says the exam changed.
//
// Answers that end the chain without a loop: a 404 for the course data means the lesson has only
// an exam (the stamp is stored and the exam items are asked for); a 404 for the resource list is a
// course without resources; a 404 for the exam items, or any other failure, opens the course from
// the cache. Resource ids of a reply that are not 32 hex digits are dropped before anything uses
// them. The screen (mainVC) is held weakly and receives the parsed replies. Main thread; make it
// with create().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "src/net/DownloadIndicator.h"
#include "src/net/ServerCommunicatorDelegate.h"

class CourseChooseViewController;
class TeacherNewInfoChecker;
class TeacherServerCommunicator;

class CourseInfoNetOperationHelper
    : public ServerCommunicatorDelegate,
      public DownloadIndicatorDelegate,
      public std::enable_shared_from_this<CourseInfoNetOperationHelper> {
  public:
    static constexpr std::int64_t kTagCourseData = 0;
    static constexpr std::int64_t kTagExamInfo = 1;
    static constexpr std::int64_t kTagResourceList = 2;
    static constexpr const char* kCourseWaitingMessage = "正在获取课程";

    static std::shared_ptr<CourseInfoNetOperationHelper> create();
    ~CourseInfoNetOperationHelper() override;

    std::shared_ptr<CourseChooseViewController> mainVC() const { return mainVC_.lock(); }
    void setMainVC(std::weak_ptr<CourseChooseViewController> vc) { mainVC_ = std::move(vc); }
    const std::shared_ptr<TeacherNewInfoChecker>& hasNewInfoChecker() const {
        return hasNewInfoChecker_;
    }
    const std::vector<std::string>& resourceIdArray() const { return resourceIdArray_; }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    const std::shared_ptr<DownloadIndicator>& downloadIndicator() const {
        return downloadIndicator_;
    }

    // The requests of tags 0, 2 and 1; each replaces whatever the communicator was running.
    void getCourseInfo();
    void getCourseResources();
    void getExamInfo();
    void initServerCommunicator();
    void beginDownloadResources();
    // Ends the running request and download without callbacks (the screen goes away).
    void clear();

    // --- As the communicator's delegate ---
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // --- As the download screen's delegate ---
    void didDownloadCanceled() override;
    void didDownloadFailed() override;
    void didDownloadFinishedWithHasUndownloadResources(bool hasUndownloadResources) override;

  private:
    CourseInfoNetOperationHelper() = default;
    void handleCourseData(const base::Value& reply);
    void handleResourceList(const base::Value& reply);
    void handleExamInfo(const base::Value& reply);
    void setNavigationBarShown(bool shown);
    void showPassingMessage(const std::string& text);

    std::weak_ptr<CourseChooseViewController> mainVC_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<DownloadIndicator> downloadIndicator_;
    std::shared_ptr<TeacherNewInfoChecker> hasNewInfoChecker_;
    std::vector<std::string> resourceIdArray_;
    // The exam tag of the answer being read; stored only once its body was accepted.
    std::string pendingExamEtag_;
    bool downloading_ = false;
    base::ObserverToken updateExamObserver_;
};
