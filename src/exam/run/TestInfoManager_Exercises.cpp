// Running the course's exercise modules one at a time.

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/TestInfoManager.h"

using base::Value;

void TestInfoManager::beginExercise() {
    // Runs the module at the stored index, which is the last one begun with a valid index unless
    // other code has moved it.
    beginExercise(excerciseSectionIndex_);
}

void TestInfoManager::beginExercise(std::int64_t index) {
    // The section is set before the range check, so an index outside the array still switches to
    // Exercise but shows nothing and keeps the stored index.
    status().courseSection = Exercise;
    if (index < 0 || index >= static_cast<std::int64_t>(exerciseUnitArray_.size())) return;
    excerciseSectionIndex_ = index;
    // Page index and part record are set before the post, so observers that read them find the new
    // module at its first item.
    pageList().currentTestIndex = 0;
    const ExerciseUnit& unit = exerciseUnitArray_[std::size_t(index)];
    startRecordCoursePartEvent(unit.title);
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgShowTestContent, {},
        Value::dictionary(
            {{"ShowCoverKey", Value(false)}, {"SplitExerciseInfoKey", unit.itemArray}}));
}

std::optional<std::string> TestInfoManager::getCurrentExerciseId() const {
    if (excerciseSectionIndex_ < 0 ||
        excerciseSectionIndex_ >= static_cast<std::int64_t>(exerciseUnitArray_.size())) {
        return std::nullopt;
    }
    return exerciseUnitArray_[std::size_t(excerciseSectionIndex_)].exerciseId;
}

std::optional<std::string> TestInfoManager::getCurrentExerciseTitle() const {
    if (excerciseSectionIndex_ < 0 ||
        excerciseSectionIndex_ >= static_cast<std::int64_t>(exerciseUnitArray_.size())) {
        return std::nullopt;
    }
    return exerciseUnitArray_[std::size_t(excerciseSectionIndex_)].title;
}

std::optional<std::string> TestInfoManager::getNextExerciseTitle() const {
    // With three modules and index 1, next is 2 and its title is returned; at index 2, next is 3,
    // equal to the size, so there is no title.
    const std::int64_t next = excerciseSectionIndex_ + 1;
    if (next < 0 || next >= static_cast<std::int64_t>(exerciseUnitArray_.size())) {
        return std::nullopt;
    }
    return exerciseUnitArray_[std::size_t(next)].title;
}
