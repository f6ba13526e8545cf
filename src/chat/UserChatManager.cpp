#include "src/chat/UserChatManager.h"

#include "services/CallRecord.h"

UserChatManager& UserChatManager::sharedInstance() {
    static UserChatManager instance;
    return instance;
}

void UserChatManager::clear() {
    services::CallRecord::add("UserChatManager", "clear");
}
void UserChatManager::getFriendsList() {
    services::CallRecord::add("UserChatManager", "getFriendsList");
}
