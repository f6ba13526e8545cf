#pragma once
// RelationshipManager: the student's requests about teachers (search, application state,
// application), sent one at a time through one student communicator made at the first request.
// A new request cancels the running one, whose answer is then never delivered. Search and state
// answers go unread to their callbacks (the last screen that set one gets every later answer);
// an application's answer shows the service's "message" as a passing message in the key window
// and, once it has gone, posts "MsgUpdateApplyStatusList". Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class StudentServerCommunicator;

class RelationshipManager : public ServerCommunicatorDelegate,
                            public std::enable_shared_from_this<RelationshipManager> {
  public:
    enum Tag : std::int64_t { kSearchTag = 0, kStateTag = 1, kApplyTag = 2 };
    static constexpr const char* kSearchFailed = "申请发送失败。";
    static constexpr const char* kApplyFailed = "申请发送失败，请检查您的网络环境。";

    static std::shared_ptr<RelationshipManager> sharedInstance();
    ~RelationshipManager() override;

    // The keyword is plain text; the communicator encodes it.
    void searchTeacher_keyword(const std::shared_ptr<ui::View>& hudContainer,
                               const std::string& keyword);
    void checkRelationShip(const std::shared_ptr<ui::View>& hudContainer);
    void applyTo_message_hudContainer(const std::string& teacherId, const std::string& message,
                                      const std::shared_ptr<ui::View>& hudContainer);
    void initServerCommunicator();

    void setDidSearchedTeacher(std::function<void(const base::Value&)> cb) {
        didSearchedTeacher_ = std::move(cb);
    }
    const std::function<void(const base::Value&)>& didSearchedTeacher() const {
        return didSearchedTeacher_;
    }
    void setDidGetRelationships(std::function<void(const base::Value&)> cb) {
        didGetRelationships_ = std::move(cb);
    }
    const std::function<void(const base::Value&)>& didGetRelationships() const {
        return didGetRelationships_;
    }
    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // Tests start each case with a fresh manager.
    static void resetForTesting();

  private:
    void prepare(std::int64_t tag, const std::shared_ptr<ui::View>& hudContainer);

    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::function<void(const base::Value&)> didSearchedTeacher_;
    std::function<void(const base::Value&)> didGetRelationships_;
};
