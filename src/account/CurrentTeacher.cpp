/*
 * Holds the teacher's record in one static slot, made on first use, that the accessors and the
 * test reset share; currentUser returns a reference to it, so later changes show through.
 */
#include "src/account/CurrentTeacher.h"

#include "base/TestReset.h"
#include "src/account/User.h"

namespace {
std::shared_ptr<User>& currentTeacherSlot() {
    static std::shared_ptr<User> user;
    return user;
}
const base::TestResetRegistration kCurrentTeacherReset("CurrentTeacher", base::ResetLayer::App,
                                                       [] { currentTeacherSlot().reset(); });
}  // namespace

const std::shared_ptr<User>& CurrentTeacher::currentUser() {
    return currentTeacherSlot();
}

void CurrentTeacher::setCurrentUser(std::shared_ptr<User> user) {
    currentTeacherSlot() = std::move(user);
}
