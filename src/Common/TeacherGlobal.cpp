/*
 * Creates the one TeacherGlobal on first use and passes its category id on to CommonGlobal as the
 * current course id. The mutex guards making and dropping the instance, not the use of the
 * reference handed out.
 */
#include "src/Common/TeacherGlobal.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"
#include "src/Common/CommonGlobal.h"

namespace {
std::mutex teacherInstanceMutex;
std::unique_ptr<TeacherGlobal> teacherInstance;
}  // namespace

TeacherGlobal& TeacherGlobal::sharedInstance() {
    std::lock_guard lock(teacherInstanceMutex);
    if (!teacherInstance) teacherInstance.reset(new TeacherGlobal());
    return *teacherInstance;
}

void TeacherGlobal::resetForTesting() {
    std::lock_guard lock(teacherInstanceMutex);
    // References obtained earlier dangle from here on, so callers must ask sharedInstance again.
    teacherInstance.reset();
}
static const base::TestResetRegistration teacherGlobalReset("TeacherGlobal", base::ResetLayer::App,
                                                            [] {
                                                                TeacherGlobal::resetForTesting();
                                                            });

void TeacherGlobal::setCurrentCategoryId(std::optional<std::string> id) {
    // Copied, not moved, because the next line still needs the id.
    currentCategoryId_ = id;
    CommonGlobal::sharedInstance().setCurrentCourseId(std::move(id));
}
