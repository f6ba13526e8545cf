#include "src/chat/UserFriendShipManager.h"

#include "services/CallRecord.h"

void UserFriendShipManager::buildCurrentLoginUserClassFriendsShip() {
    services::CallRecord::add("UserFriendShipManager", "buildCurrentLoginUserClassFriendsShip");
}
