#include "src/Common/state/StudentGlobal.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal_Services.h"

namespace {
std::mutex studentGlobalMutex;
std::unique_ptr<StudentGlobal> studentGlobalInstance;
}  // namespace

namespace studentglobal {
StudentGlobal::Services& services() {
    static StudentGlobal::Services hooks;
    return hooks;
}
GoalStringSource& goalStringSource() {
    static GoalStringSource source;
    return source;
}
}  // namespace studentglobal

void StudentGlobal::setServices(Services services) {
    studentglobal::services() = std::move(services);
}

void StudentGlobal::setGoalStringSource(studentglobal::GoalStringSource source) {
    studentglobal::goalStringSource() = std::move(source);
}

StudentGlobal& StudentGlobal::sharedInstance() {
    std::lock_guard lock(studentGlobalMutex);
    if (!studentGlobalInstance) studentGlobalInstance.reset(new StudentGlobal());
    return *studentGlobalInstance;
}

void StudentGlobal::resetForTesting() {
    std::lock_guard lock(studentGlobalMutex);
    studentGlobalInstance.reset();
}
static const base::TestResetRegistration studentGlobalReset("StudentGlobal", base::ResetLayer::App,
                                                            [] {
                                                                StudentGlobal::resetForTesting();
                                                            });

void StudentGlobal::initUserInfo() {
    CommonGlobal::sharedInstance().initCurrentUsername();
    const auto& hooks = studentglobal::services();
    currentUser_ = hooks.makeStudentUser ? hooks.makeStudentUser() : nullptr;
    if (currentUser_ && hooks.setStudentName)
        hooks.setStudentName(*currentUser_, CommonInfoPersistenceManager::getSavedUsername());
    const auto nickname = CommonInfoPersistenceManager::getNickname();
    if (!nickname || nickname->empty()) CommonInfoPersistenceManager::saveNickname(std::string());
}

void StudentGlobal::setCurrentUsername(std::optional<std::string> name) {
    const auto& hooks = studentglobal::services();
    if (currentUser_ && hooks.setStudentName) hooks.setStudentName(*currentUser_, name);
    CommonGlobal::sharedInstance().setCurrentUsername(std::move(name));
}
