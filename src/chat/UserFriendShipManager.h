#pragma once
// UserFriendShipManager: asks the service to make the logged-in user a friend of the members of
// his classes, so teachers and their students find each other in the friends list without
// asking. The home screen asks at every set-up; the request goes out until the service has once
// answered 200 for that user on this installation, which the user's first-time key
// "BuildFriendShipOverWhenEnterApp" remembers. Nothing is ever shown. Process-wide; main thread.

#include <cstdint>
#include <memory>

class ServerCommunicator;

class UserFriendShipManager {
  public:
    static constexpr const char* kBuildFriendShipOverKey = "BuildFriendShipOverWhenEnterApp";
    static constexpr std::int64_t kBuildFriendShipTag = 0;

    static UserFriendShipManager& sharedInstance();
    // Tests: ends the request and drops the instance.
    static void resetForTesting();

    // Sends the class-friendship request unless the service already confirmed it for this user.
    void buildCurrentLoginUserClassFriendsShip();

  private:
    class Listener;
    friend struct UserFriendShipManagerTestPeer;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::shared_ptr<Listener> listener_;
    int answersHeard_ = 0;  // answers and failures of the request so far
};
