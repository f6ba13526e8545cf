#include "src/Common/state/StudentGlobal.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"
<<<<<<< HEAD:src/Common/StudentGlobal.cpp
=======
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
    >>>>>>> main : src / Common / state /
                   StudentGlobal.cpp

                   namespace {
    std::mutex studentGlobalMutex;
    std::unique_ptr<StudentGlobal> studentGlobalInstance;
}  // namespace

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
