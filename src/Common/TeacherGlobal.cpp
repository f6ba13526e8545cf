#include "src/Common/TeacherGlobal.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"
#include "src/Common/CommonGlobal.h"

namespace {
std::mutex instanceMutex;
std::unique_ptr<TeacherGlobal> instance;
}  // namespace

TeacherGlobal& TeacherGlobal::sharedInstance() {
    std::lock_guard lock(instanceMutex);
    if (!instance) instance.reset(new TeacherGlobal());
    return *instance;
}

void TeacherGlobal::resetForTesting() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}
static const base::TestResetRegistration teacherGlobalReset("TeacherGlobal", base::ResetLayer::App,
                                                            [] {
                                                                TeacherGlobal::resetForTesting();
                                                            });

void TeacherGlobal::setCurrentCategoryId(std::optional<std::string> id) {
    currentCategoryId_ = id;
    CommonGlobal::sharedInstance().setCurrentCourseId(std::move(id));
}
