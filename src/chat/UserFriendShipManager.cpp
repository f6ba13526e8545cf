/*
 * Asks the server for the class friendships of the saved user until the user's first-time key is
 * marked. The public call creates the communicator and its listener on first use, checks the key
 * and the saved user id, and only then sends. The answer comes back to the listener, which marks
 * the key and has the chat manager load its friends again. The manager lives in one function-local
 * slot, which the test reset can empty.
 */
#include "src/chat/UserFriendShipManager.h"

#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/chat/UserChatManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerCommunicatorDelegate.h"

// Only an exact 200 confirms the friendships; any other answer, and a failure, leaves them owed
// for the next set-up. The friends list fetched before the answer lacks the new friends, so it is
// fetched again.
class UserFriendShipManager::Listener : public ServerCommunicatorDelegate {
  public:
    // The listener keeps a plain reference, so it must not be called once the manager is
    // destroyed; the manager holds both the listener and the communicator.
    explicit Listener(UserFriendShipManager& owner) : owner_(owner) {}
    void handleRequestCompletion(net::HttpRequest& request) override {
        ++owner_.answersHeard_;
        if (request.tag() != kBuildFriendShipTag || request.responseStatus() != 200) return;
        FirstTimeGuideManager::hasEnterd(kBuildFriendShipOverKey);
        UserChatManager::sharedInstance().getFriendsList();
    }
    void handleRequestFail(net::HttpRequest&) override { ++owner_.answersHeard_; }
    bool respondsToRequestFail() const override { return true; }

  private:
    UserFriendShipManager& owner_;
};

namespace {
std::unique_ptr<UserFriendShipManager>& friendShipManagerSlot() {
    static std::unique_ptr<UserFriendShipManager> instance;
    return instance;
}
}  // namespace

UserFriendShipManager& UserFriendShipManager::sharedInstance() {
    auto& slot = friendShipManagerSlot();
    if (!slot) slot = std::make_unique<UserFriendShipManager>();
    return *slot;
}

void UserFriendShipManager::resetForTesting() {
    auto& slot = friendShipManagerSlot();
    // The communicator is cleared while the manager still exists, because its listener refers to
    // that manager; destroying the instance first would leave the listener with a dangling
    // reference.
    if (slot && slot->serverCommunicator_) slot->serverCommunicator_->clearEnvironment();
    slot.reset();
}

static const base::TestResetRegistration userFriendShipReset(
    "UserFriendShipManager", base::ResetLayer::App, &UserFriendShipManager::resetForTesting);

void UserFriendShipManager::buildCurrentLoginUserClassFriendsShip() {
    services::CallRecord::add("UserFriendShipManager", "buildCurrentLoginUserClassFriendsShip");
    if (!serverCommunicator_) {
        serverCommunicator_ = std::make_shared<ServerCommunicator>();
        listener_ = std::make_shared<Listener>(*this);
        serverCommunicator_->setDelegate(listener_);
    }
    if (!FirstTimeGuideManager::isFirstTimeByKey(kBuildFriendShipOverKey)) return;
    // Without a saved user there is nobody to befriend; the request stays owed.
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (userId.isNilOrNull()) return;
    serverCommunicator_->setTag(kBuildFriendShipTag);
    serverCommunicator_->buildFriendshipByUserId(userId.longLongValue());
}
