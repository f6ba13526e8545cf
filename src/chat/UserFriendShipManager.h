#pragma once
// UserFriendShipManager: the chat friendships between the logged-in teacher and the members of
// the teacher's classes, made once after each login. The friendship requests grow with the
// contact screens; the home screen already asks at its place in the start-up.

class UserFriendShipManager {
  public:
    UserFriendShipManager() = delete;
    static void buildCurrentLoginUserClassFriendsShip();
};
