/*
 * Keeps one lazily created StudentGlobal behind a mutex and forwards the username to CommonGlobal,
 * so the name is not stored here. A registered test reset drops the instance, and the next
 * sharedInstance call builds a new one.
 */
#include "src/Common/StudentGlobal.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"
#include "src/Common/CommonGlobal.h"

namespace {
std::mutex instanceMutex;
std::unique_ptr<StudentGlobal> instance;
}  // namespace

StudentGlobal& StudentGlobal::sharedInstance() {
    std::lock_guard lock(instanceMutex);
    if (!instance) instance.reset(new StudentGlobal());
    return *instance;
}

void StudentGlobal::resetForTesting() {
    std::lock_guard lock(instanceMutex);
    // Destroys the object, so a reference obtained from sharedInstance earlier must not be used
    // afterwards.
    instance.reset();
}
static const base::TestResetRegistration studentGlobalReset("StudentGlobal", base::ResetLayer::App,
                                                            [] {
                                                                StudentGlobal::resetForTesting();
                                                            });

void StudentGlobal::setCurrentUsername(std::optional<std::string> name) {
    CommonGlobal::sharedInstance().setCurrentUsername(std::move(name));
}
