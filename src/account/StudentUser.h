#pragma once
// StudentUser: the logged-in student's user record. Beside the fields every user has, it holds
// the student's achievement record, read from the user's folder when the record is made (a new,
// empty one when there is no file yet), so that coins earned in a lesson add to what was saved.

#include <memory>

#include "src/account/User.h"

class Achievement;

class StudentUser : public User {
  public:
    // Loads the achievement record of the current user (initAchievement).
    StudentUser();

    const std::shared_ptr<Achievement>& achievement() const { return achievement_; }
    void setAchievement(std::shared_ptr<Achievement> v) { achievement_ = std::move(v); }

  private:
    void initAchievement();
    std::shared_ptr<Achievement> achievement_;
};
