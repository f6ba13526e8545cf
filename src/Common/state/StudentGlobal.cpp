/*
 * Builds the one StudentGlobal on first use and hooks its removal into the test reset; the mutex
 * guards creation and removal, not the fields read afterwards.
 */
#include "src/Common/state/StudentGlobal.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"

namespace {
std::mutex studentGlobalMutex;
std::unique_ptr<StudentGlobal> studentGlobalInstance;
}  // namespace

StudentGlobal& StudentGlobal::sharedInstance() {
    std::lock_guard lock(studentGlobalMutex);
    if (!studentGlobalInstance) studentGlobalInstance.reset(new StudentGlobal());
    return *studentGlobalInstance;
}

// References handed out earlier dangle after this; the next sharedInstance call starts from the
// default flags.
void StudentGlobal::resetForTesting() {
    std::lock_guard lock(studentGlobalMutex);
    studentGlobalInstance.reset();
}
static const base::TestResetRegistration studentGlobalReset("StudentGlobal", base::ResetLayer::App,
                                                            [] {
                                                                StudentGlobal::resetForTesting();
                                                            });
