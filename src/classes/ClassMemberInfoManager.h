#pragma once
// ClassMemberInfoManager: the member lists of the teacher's classes, one class at a time. Each
// class id handed over joins the queue; the head is fetched ("/group/<id>"), its reply kept whole
// as the cached member list of that class ("<id>-student.list"), and the next id follows. The
// same id queued twice is fetched twice. Class -1 (students in no class) is never fetched here.
//
// A failed fetch or a reply that is not a list keeps that class's cached list, drops the id and
// goes on with the next one, so one bad class never stalls the queue. getInfoSucceed runs after
// every success answer and getInfoFailed after every failure; a 401 ends in the communicator's
// own handling, calls neither and empties the queue (every further fetch would be refused too).
// clear() cancels the running fetch and leaves the queue as it is: the next id handed over starts
// the old head first.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class TeacherServerCommunicator;

class ClassMemberInfoManager : public ServerCommunicatorDelegate,
                               public std::enable_shared_from_this<ClassMemberInfoManager> {
  public:
    ClassMemberInfoManager();
    ~ClassMemberInfoManager() override;
    ClassMemberInfoManager(const ClassMemberInfoManager&) = delete;
    ClassMemberInfoManager& operator=(const ClassMemberInfoManager&) = delete;

    // Queues the class; starts it at once when no fetch is running.
    void updateClassMemberInfoByClassId(std::int64_t classId);
    // Fetches the head of the queue (it stays there until answered); nothing when empty.
    void getInfoFromServerByPickClassIdFromQueue();
    void getInfoFromServer();
    void clear();

    std::int64_t selectedClassId() const { return selectedClassId_; }
    void setSelectedClassId(std::int64_t classId) { selectedClassId_ = classId; }
    std::shared_ptr<ui::View> loadingViewContainer() const { return loadingViewContainer_.lock(); }
    void setLoadingViewContainer(const std::shared_ptr<ui::View>& view) {
        loadingViewContainer_ = view;
    }
    void setGetInfoSucceed(std::function<void()> cb) { getInfoSucceed_ = std::move(cb); }
    void setGetInfoFailed(std::function<void()> cb) { getInfoFailed_ = std::move(cb); }

    // No member fetch is running.
    bool isIdle() const;
    // The classes still to fetch, the one being fetched first.
    const std::deque<std::int64_t>& queue() const { return queue_; }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    // Drops the head and starts the next class, or goes idle.
    void advance();

    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::deque<std::int64_t> queue_;
    std::int64_t selectedClassId_ = -1;
    std::weak_ptr<ui::View> loadingViewContainer_;
    std::function<void()> getInfoSucceed_;
    std::function<void()> getInfoFailed_;
};
