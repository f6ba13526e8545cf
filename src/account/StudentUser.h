#pragma once
// StudentUser: the student edition's user record: the User fields plus the legal name, the
// achievement record and the study preference. The student global state keeps the current one;
// the student account information fills it and behaviour events read its preference.

#include <memory>
#include <optional>
#include <string>

#include "src/account/User.h"

class Achievement;
class UserPreference;

class StudentUser : public User {
  public:
    // A record with the achievement and the preference saved for the current user, or new empty
    // ones when none are saved.
    static std::shared_ptr<StudentUser> create();
    StudentUser();

    const std::optional<std::string>& realName() const { return realName_; }
    void setRealName(std::optional<std::string> v) { realName_ = std::move(v); }
    const std::shared_ptr<Achievement>& achievement() const { return achievement_; }
    void setAchievement(std::shared_ptr<Achievement> v) { achievement_ = std::move(v); }
    const std::shared_ptr<UserPreference>& preference() const { return preference_; }
    void setPreference(std::shared_ptr<UserPreference> v) { preference_ = std::move(v); }

    // A goal is set when the preference names one other than "0".
    bool hasSetGoal() const;
    // The grade is a middle-school one ("初" in its text).
    bool isMiddleSchool() const;

    void initAchievement();
    void initPreference();

    // Hands the current student's preference and achievement to the behaviour collector (set at
    // launch).
    static void registerCollectorSources();

  private:
    std::optional<std::string> realName_;
    std::shared_ptr<Achievement> achievement_;
    std::shared_ptr<UserPreference> preference_;
};
