#pragma once
// UserChatManager: the logged-in user's chat friends and the chat title view. `clear` drops what
// belongs to the previous user (running request, title view, timer) at an edition switch.

#include "base/Value.h"

class UserChatManager {
  public:
    static UserChatManager& sharedInstance();
    void clear();
    void getFriendsList();
    base::Value getFriendsListFromLocal() const { return base::Value::array(); }
};
