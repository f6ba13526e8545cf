#include "src/Common/state/StudentGlobal.h"

#include <memory>
#include <mutex>

#include "base/Json.h"
#include "base/TestReset.h"
#include "src/Common/state/PathTools.h"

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

std::int64_t StudentGlobal::getLevel() const {
    return getLevelForGrade(currentUserGrade_);
}

std::int64_t StudentGlobal::getLevelForGrade(const std::optional<std::string>& grade) {
    constexpr std::int64_t kDefaultLevel = 2;
    if (!grade) return kDefaultLevel;
    const auto path = PathTools::getUpdatableResourcePathBySubpath("preference/level_grade.json");
    if (!path) return kDefaultLevel;
    const base::JsonResult table = base::Json::readFile(*path);
    if (!table.ok() || !table.value.isDictionary()) return kDefaultLevel;
    for (const auto& [level, grades] : table.value.entries()) {
        for (const base::Value& g : grades.items()) {
            if (g.isString() && g.stringValue() == *grade) {
                try {
                    return std::stoll(level);
                } catch (const std::exception&) {
                    return kDefaultLevel;
                }
            }
        }
    }
    return kDefaultLevel;
}
