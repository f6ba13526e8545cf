#pragma once
// ClassInfoManager: the teacher's class list. It fetches "/group", keeps the reply whole as the
// cached class list (TeacherCourseInfoPersistenceManager::getCachedClassList reads it back) and
// hands every class id, in list order, to its own ClassMemberInfoManager, which caches each class's
// members one class after another. Screens read the cache and never wait for these fetches.
//
// In the foreground (getInfoFromServer) the progress overlay covers loadingViewContainer and one
// of the callbacks runs when the class list has answered: getInfoSucceed after any success answer
// (before the member lists have arrived), getInfoFailed after a failure. In the background
// (backgroundGetInfoFromServer) nothing is shown and neither callback runs. A reply that is not a
// list writes nothing; a failure leaves the cache as it was. A 401 ends in the communicator's own
// handling and calls neither callback. Starting a fetch cancels the class-list fetch still
// running; clear() cancels it too, as does the loader going away (with its member loader).

#include <cstdint>
#include <functional>
#include <memory>

#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class ClassMemberInfoManager;
class TeacherServerCommunicator;

class ClassInfoManager : public ServerCommunicatorDelegate,
                         public std::enable_shared_from_this<ClassInfoManager> {
  public:
    ClassInfoManager();
    ~ClassInfoManager() override;
    ClassInfoManager(const ClassInfoManager&) = delete;
    ClassInfoManager& operator=(const ClassInfoManager&) = delete;

    std::shared_ptr<ui::View> loadingViewContainer() const { return loadingViewContainer_.lock(); }
    void setLoadingViewContainer(const std::shared_ptr<ui::View>& view) {
        loadingViewContainer_ = view;
    }
    void setGetInfoSucceed(std::function<void()> cb) { getInfoSucceed_ = std::move(cb); }
    void setGetInfoFailed(std::function<void()> cb) { getInfoFailed_ = std::move(cb); }

    void getInfoFromServer();
    void backgroundGetInfoFromServer();
    // Cancels the running class-list request; no callback of it arrives.
    void clear();

    bool isBackgroundMode() const { return isBackgroundMode_; }
    // The member loader that the class list feeds (spelt as the service's code spells it).
    const std::shared_ptr<ClassMemberInfoManager>& classMemeberInfoManager() const {
        return classMemeberInfoManager_;
    }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    // True while the class list or any member list is still loading.
    bool isBusy() const;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void startFetch(bool background);

    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<ClassMemberInfoManager> classMemeberInfoManager_;
    std::weak_ptr<ui::View> loadingViewContainer_;
    std::function<void()> getInfoSucceed_;
    std::function<void()> getInfoFailed_;
    bool isBackgroundMode_ = false;
    bool fetchingClassList_ = false;
};
