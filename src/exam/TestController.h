#pragma once
// TestController: opens a course for the student inside the student course screen. It decides
// whether the course's data must be fetched again (a changed stamp, a whole level being fetched,
// nothing cached, a resource missing), fetches the course data and its resource list, caches
// both, has the missing resources downloaded, and has the page engine show the cover or the
// first page. It also starts a wrong-answer notebook run and switches the run to whatever section
// "MsgShowTestContent" names (the cover, the study pages, an exercise module, the listening test).
//
// States: checking -> fetching course data (tag 0) -> fetching the resource list (tag 1) ->
// downloading -> showing; a cached, complete course goes from checking straight to showing. A
// failure leaves the course (the screen goes back to its bookshelf or course list), except a
// resource list of the wrong shape, which stops without leaving. One per course screen; main
// thread. Its page engine is replaced each time content is shown; every engine shows the run the
// course screen made (a CourseRun), whose items the controller loads and moves.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/DownloadIndicator.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class CourseRun;
class StudentPageHost;
class StudentPageManager;
class StudentServerCommunicator;

// What the course screen hears from its course opening; all optional.
class TestControllerDelegate {
  public:
    virtual ~TestControllerDelegate() = default;
    // A course's data and resources are in place while every course of a list is fetched.
    virtual void didGetCategoryInfo() {}
    // The course could not be opened: back to the bookshelf (tablets) or the course list.
    virtual void showBookShelf() {}
    virtual void setNavigationBarHidden(bool hidden, bool animated) {
        (void)hidden;
        (void)animated;
    }
    // The screen's navigation bar stops letting the pages show through it.
    virtual void setNavigationBarOpaque() {}
    virtual void setTitle(const std::string& title) { (void)title; }
};

class TestController : public ServerCommunicatorDelegate,
                       public DownloadIndicatorDelegate,
                       public std::enable_shared_from_this<TestController> {
  public:
    enum Tag : std::int64_t { CourseData = 0, ResourceList = 1 };
    static constexpr const char* kNeedUpdateOffline =
        "本课程需要更新，请检查您的网络是否正常连接以保证课程更新";
    static constexpr const char* kCourseDataFailed =
        "未能成功获取到课程信息，请检查您的网络是否正常连接。";
    static constexpr const char* kResourceListFailed =
        "未能成功获取到课程资源信息，请检查您的网络是否正常连接。";
    static constexpr const char* kSomeResourcesMissing = "存在未下载资源，请重新进入课程下载。";
    static constexpr const char* kDownloadFailed =
        "很抱歉，在下载资源的过程中出了下小故障，\n请您检查您的网络，在确保网络正常的情况下再选"
        "择本课一次以便继续下载。";

    // The screen's view holds the pages; the screen hears through both interfaces. `run`: the
    // run the screen shows; none: the app's current run (TestInfoManager's).
    static std::shared_ptr<TestController> create(const std::shared_ptr<ui::View>& mainView,
                                                  std::weak_ptr<TestControllerDelegate> delegate,
                                                  std::weak_ptr<StudentPageHost> pageHost,
                                                  std::shared_ptr<CourseRun> run = nullptr);
    ~TestController() override;

    void startTestBySelectCategory(const base::Value& category);
    void startDoNote(const base::Value& items);
    void showTestContent();
    void showTestContent(const base::Value& userInfo);
    void showNextTestItem(const base::Value& userInfo);
    bool hasShownContent() const { return hasShownContent_; }
    // Whether the course must be fetched (updates the stamp the controller will store).
    bool checkIsNeedUpdate(const base::Value& category);

    const std::shared_ptr<StudentPageManager>& pageManager() const { return pageManager_; }
    const std::shared_ptr<CourseRun>& courseRun() const { return run_; }
    const std::shared_ptr<DownloadIndicator>& downloadIndicator() const {
        return downloadIndicator_;
    }

    // ServerCommunicatorDelegate
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    // DownloadIndicatorDelegate
    void didDownloadFinishedWithHasUndownloadResources(bool hasUndownloadResources) override;
    void didDownloadFailed() override;
    void didDownloadCanceled() override;

  private:
    TestController() = default;
    void observe();
    void askForStudyContent(bool needUpdate);
    void handleCourseData(const base::Value& reply);
    void handleResourceList(const base::Value& reply);
    void actionAfterDownloadFinished();
    void didDownloadFailed(const std::string& message);
    void notifyGetCourseError(const std::string& message);
    void didMessageViewHided();
    void restoreMainScreen();
    void makePageManager();
    std::shared_ptr<TestControllerDelegate> delegate() const { return delegate_.lock(); }

    std::weak_ptr<ui::View> mainView_;
    std::weak_ptr<TestControllerDelegate> delegate_;
    std::weak_ptr<StudentPageHost> pageHost_;
    std::shared_ptr<CourseRun> run_;
    std::shared_ptr<StudentPageManager> pageManager_;
    std::shared_ptr<StudentServerCommunicator> communicator_;
    std::shared_ptr<DownloadIndicator> downloadIndicator_;
    double lastModified_ = 0;
    std::int64_t resourceSize_ = 0;
    bool hasShownContent_ = false;
    std::vector<base::ObserverToken> observers_;
};
