/*
 * Holds the teacher edition's single state object, built on first use under a mutex and dropped by
 * the test reset. Course changes are passed on to CommonGlobal, while the page arrays are not
 * stored here but fetched from the current page list on each call.
 */
#include "src/Common/state/TeacherGlobal.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CoursePageList.h"

namespace {
std::mutex teacherGlobalMutex;
std::unique_ptr<TeacherGlobal> teacherGlobalInstance;
}  // namespace

TeacherGlobal& TeacherGlobal::sharedInstance() {
    std::lock_guard lock(teacherGlobalMutex);
    if (!teacherGlobalInstance) teacherGlobalInstance.reset(new TeacherGlobal());
    return *teacherGlobalInstance;
}

void TeacherGlobal::resetForTesting() {
    std::lock_guard lock(teacherGlobalMutex);
    teacherGlobalInstance.reset();
}
static const base::TestResetRegistration teacherGlobalReset("TeacherGlobal", base::ResetLayer::App,
                                                            [] {
                                                                TeacherGlobal::resetForTesting();
                                                            });

// The id is copied first and moved second; moving it first would leave this object with a
// moved-from text.
void TeacherGlobal::setCurrentCategoryId(std::optional<std::string> id) {
    currentCategoryId_ = id;
    CommonGlobal::sharedInstance().setCurrentCourseId(std::move(id));
}

// The list is held weakly, so the locked pointer keeps it alive during the call.
base::Value TeacherGlobal::pageSummaryArray() const {
    if (auto list = currentPageList()) return list->pageSummaryArray();
    return base::Value::array();
}

base::Value TeacherGlobal::grammarViewStatusArray() const {
    if (auto list = currentPageList()) return list->grammarViewStatusArray();
    return base::Value::array();
}
