#include "src/account/CurrentTeacher.h"

#include "base/TestReset.h"
#include "src/account/User.h"

namespace {
std::shared_ptr<User>& slot() {
    static std::shared_ptr<User> user;
    return user;
}
const base::TestResetRegistration kReset("CurrentTeacher", base::ResetLayer::App,
                                         [] { slot().reset(); });
}  // namespace

const std::shared_ptr<User>& CurrentTeacher::currentUser() {
    return slot();
}

void CurrentTeacher::setCurrentUser(std::shared_ptr<User> user) {
    slot() = std::move(user);
}
