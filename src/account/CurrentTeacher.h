#pragma once
// CurrentTeacher: the logged-in teacher's user record of the teacher edition, made and filled by
// the account information (AccountInfoGetter); none before it has answered. Main thread only.

#include <memory>

class User;

class CurrentTeacher {
  public:
    CurrentTeacher() = delete;
    static const std::shared_ptr<User>& currentUser();
    static void setCurrentUser(std::shared_ptr<User> user);
};
