/*
 * Keeps the student's record in one process-wide slot that the class operations and the test reset
 * share. The name lives in two places, the record and CommonGlobal, so a change of name should go
 * through setCurrentUsername, which updates both. Without a record the coin update does nothing
 * and the level is the default.
 */
#include "src/account/CurrentStudent.h"

#include <charconv>

#include "base/Json.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/storage/Achievement.h"

namespace {
std::shared_ptr<StudentUser>& currentStudentSlot() {
    static std::shared_ptr<StudentUser> user;
    return user;
}
const base::TestResetRegistration kCurrentStudentReset("CurrentStudent", base::ResetLayer::App,
                                                       [] { currentStudentSlot().reset(); });

// A level key is a decimal number; anything else names no level.
std::optional<std::int64_t> levelOfKey(const std::string& key) {
    // The whole key must be digits with at most a leading minus: "3" gives 3, while "3a", " 3", an
    // empty key and a number too large for 64 bits give nothing.
    std::int64_t level = 0;
    const char* end = key.data() + key.size();
    const auto [at, error] = std::from_chars(key.data(), end, level);
    if (error != std::errc() || at != end) return std::nullopt;
    return level;
}
}  // namespace

// Returns a reference to the slot itself, so it shows a later change of user; copy the pointer to
// hold on to one record.
const std::shared_ptr<StudentUser>& CurrentStudent::currentUser() {
    return currentStudentSlot();
}

void CurrentStudent::setCurrentUser(std::shared_ptr<StudentUser> user) {
    currentStudentSlot() = std::move(user);
}

void CurrentStudent::initUserInfo() {
    // The current name is set before the record is created, because the achievement and preference
    // belong to that user.
    CommonGlobal::sharedInstance().initCurrentUsername();
    currentStudentSlot() = StudentUser::create();
    currentStudentSlot()->setName(CommonInfoPersistenceManager::getSavedUsername());
    const auto nickname = CommonInfoPersistenceManager::getNickname();
    if (!nickname || nickname->empty()) CommonInfoPersistenceManager::saveNickname(std::string());
}

void CurrentStudent::setCurrentUsername(std::optional<std::string> name) {
    // The record takes a copy first, since the next line moves the name away. CommonGlobal gets it
    // even without a student.
    if (currentStudentSlot()) currentStudentSlot()->setName(name);
    CommonGlobal::sharedInstance().setCurrentUsername(std::move(name));
}

void CurrentStudent::updateLocalCoin(std::int64_t count) {
    if (currentStudentSlot() && currentStudentSlot()->achievement())
        currentStudentSlot()->achievement()->updateLocalCoin(count);
}

std::int64_t CurrentStudent::getLevel() {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(std::string(kLevelGradeSubpath));
    if (!path) return kDefaultLevel;
    const base::Value table = base::Json::readFile(*path).value;
    if (!table.isDictionary()) return kDefaultLevel;
    const auto& user = currentStudentSlot();
    const std::optional<std::string> grade =
        user && user->preference() ? user->preference()->grade() : std::nullopt;
    if (!grade) return kDefaultLevel;
    // The file's own order decides when a grade is listed under two levels.
    for (const auto& [key, grades] : table.entries()) {
        // With {"1": ["A"], "x": ["B"], "3": ["B", "A"]} grade "A" gives 1 and grade "B" gives 3,
        // as the key "x" is skipped.
        const auto level = levelOfKey(key);
        if (!level) continue;
        for (const base::Value& name : grades.items())
            if (name.isString() && name.string() == *grade) return *level;
    }
    return kDefaultLevel;
}
