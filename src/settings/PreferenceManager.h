#pragma once
// PreferenceManager: the study-preference lists of the student's preference screen, read from the
// updatable resources ("preference/<name>.json": arrays of {"text", "value"}): a whole list, and
// the display text of a goal, also that of the current student's goal.

#include <optional>
#include <string>

#include "base/Value.h"

class PreferenceManager {
  public:
    PreferenceManager() = delete;
    static constexpr const char* kGoalListName = "goal_v2";
    // The parsed "preference/<name>.json"; nil when the file is missing or damaged.
    static base::Value getPreferenceObjectsFromPath(const std::string& name);
    // The "text" of the first goal whose "value" equals the id; none for no id, a missing or
    // empty list, or no match.
    static std::optional<std::string> getCurrentUserGoalStringWithId(
        const std::optional<std::string>& goalId);
    // The text of the current student's study goal (CurrentStudent); none without a student,
    // goal or goal list.
    static std::optional<std::string> getCurrentUserGoalString();
    // Installs the goal texts (getCurrentUserGoalStringWithId) as the GoalTextSource of the
    // behaviour events and the goal bar (at launch).
    static void registerCollectorSources();
};
