#pragma once
// CurrentStudent: the logged-in student of the student edition (none before the user is loaded)
// and the operations on that student several subsystems share: starting the record from the saved
// identity, its name, its coin total and the level its study preference's grade is in. Shared
// screens and managers reach it also while the app runs as the teacher edition. Class operations;
// main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class StudentUser;

class CurrentStudent {
  public:
    CurrentStudent() = delete;

    static constexpr const char* kLevelGradeSubpath = "preference/level_grade.json";
    // The level of a student whose grade the level table does not place.
    static constexpr std::int64_t kDefaultLevel = 2;

    // The logged-in student's record.
    static const std::shared_ptr<StudentUser>& currentUser();
    static void setCurrentUser(std::shared_ptr<StudentUser> user);

    // Starts the current student from the saved identity: CommonGlobal takes the saved name, a
    // new student record (with the achievement and preference saved for that user) named so
    // becomes the current user, and a missing nickname is saved as "".
    static void initUserInfo();
    // Gives the name to CommonGlobal and to the current student's record.
    static void setCurrentUsername(std::optional<std::string> name);
    // The current student's achievement takes the server's coin total (the unsent increment is
    // cleared, the record saved and the change announced); nothing without a student.
    static void updateLocalCoin(std::int64_t count);
    // The level the updatable table "preference/level_grade.json" (level -> grade names, walked
    // in the file's order) gives the current student's grade; kDefaultLevel without a table, a
    // grade or a level holding it.
    static std::int64_t getLevel();
};
