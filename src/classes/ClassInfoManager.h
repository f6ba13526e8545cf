#pragma once
// ClassInfoManager: fetches the teacher's class list from the server and archives it (read back by
// TeacherCourseInfoPersistenceManager::getCachedClassList), then queues a member-list fetch for
// each class. In the foreground it shows the loading overlay and calls one of its callbacks; in
// the background it shows nothing and calls neither.
//
// The member lists are fetched one class after another on one communicator; a class whose list
// fails keeps its cached members and the queue goes on with the next class. A reply that is not a
// list is a failure and leaves the archived class list as it was.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class TeacherServerCommunicator;

class ClassInfoManager : public ServerCommunicatorDelegate,
                         public std::enable_shared_from_this<ClassInfoManager> {
  public:
    ClassInfoManager();
    ~ClassInfoManager() override;
    void setLoadingViewContainer(const std::shared_ptr<ui::View>& view) {
        loadingViewContainer_ = view;
    }
    void setGetInfoSucceed(std::function<void()> cb) { getInfoSucceed_ = std::move(cb); }
    void setGetInfoFailed(std::function<void()> cb) { getInfoFailed_ = std::move(cb); }
    void getInfoFromServer();
    void backgroundGetInfoFromServer();

    // The classes whose member lists are still to fetch, head first.
    const std::deque<std::int64_t>& memberListQueue() const { return memberListQueue_; }
    bool isBusy() const;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    std::weak_ptr<ui::View> loadingViewContainer_;
    std::function<void()> getInfoSucceed_;
    std::function<void()> getInfoFailed_;

  private:
    void fetchClassList(bool foreground);
    void fetchNextMemberList();
    void finishClassList(bool succeeded);

    std::shared_ptr<TeacherServerCommunicator> communicator_;
    std::deque<std::int64_t> memberListQueue_;
    bool foreground_ = false;
    bool fetchingClassList_ = false;
};
