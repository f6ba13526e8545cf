#pragma once
// RelationshipInfoManager: fetches the teacher's pending relationships (the applications to join,
// "/user/relationship/invite") on its own communicator, made at the first request and kept. A
// list answer goes to didGetInfoSucceed, a failure to didGetInfoFailed; an answer that is not a
// list calls neither, and a request cancelled with the loader calls nothing.

#include <functional>
#include <memory>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class TeacherServerCommunicator;

class RelationshipInfoManager : public ServerCommunicatorDelegate,
                                public std::enable_shared_from_this<RelationshipInfoManager> {
  public:
    // The progress overlay of its requests shows in hudContainer (none when empty).
    explicit RelationshipInfoManager(std::weak_ptr<ui::View> hudContainer = {})
        : hudContainer_(std::move(hudContainer)) {}
    ~RelationshipInfoManager() override;

    void requestRelationshipInfo();
    void setDidGetInfoSucceed(std::function<void(const base::Value&)> cb) {
        didGetInfoSucceed_ = std::move(cb);
    }
    void setDidGetInfoFailed(std::function<void()> cb) { didGetInfoFailed_ = std::move(cb); }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    std::weak_ptr<ui::View> hudContainer_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::function<void(const base::Value&)> didGetInfoSucceed_;
    std::function<void()> didGetInfoFailed_;
};
