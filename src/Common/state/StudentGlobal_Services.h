#pragma once
// The hooks StudentGlobal's files share (set through StudentGlobal::setServices and
// setGoalStringSource). Only StudentGlobal's own files include this.

#include "src/Common/state/StudentGlobal.h"

namespace studentglobal {
using GoalStringSource =
    std::function<std::optional<std::string>(const std::optional<std::string>&)>;
StudentGlobal::Services& services();
GoalStringSource& goalStringSource();
}  // namespace studentglobal
