/*
 * Finds the display text of a study goal in the JSON preference lists. Nothing is cached here, so
 * each lookup reads and parses the goal file again. The current student's goal id goes through the
 * same lookup by id that PreferenceGoalTexts offers to GoalTextSource, so both routes follow the
 * same matching rules.
 */
#include "src/settings/PreferenceManager.h"

#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/tracking/GoalTextSource.h"

base::Value PreferenceManager::getPreferenceObjectsFromPath(const std::string& name) {
    const auto path =
        PathTools::getUpdatableResourcePathBySubpath(std::string("preference/") + name + ".json");
    if (!path) return {};
    base::JsonResult read = base::Json::readFile(*path);
    return read.ok() ? read.value : base::Value();
}

std::optional<std::string> PreferenceManager::getCurrentUserGoalStringWithId(
    const std::optional<std::string>& goalId) {
    if (!goalId) return std::nullopt;
    const base::Value goals = getPreferenceObjectsFromPath(kGoalListName);
    for (const base::Value& goal : goals.items()) {
        // The lists give values as numbers or texts.
        const base::Value value = goal.get("value");
        // Ids are compared as text, so a numeric value 3 matches the id "3". The first match
        // decides: if its text is not a string the answer is none, and later entries are not
        // tried.
        if (value.isNilOrNull() || value.stringValue() != *goalId) continue;
        const base::Value text = goal.get("text");
        return text.isString() ? std::optional(text.string()) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> PreferenceManager::getCurrentUserGoalString() {
    const auto& student = CurrentStudent::currentUser();
    if (!student || !student->preference()) return std::nullopt;
    return getCurrentUserGoalStringWithId(student->preference()->target());
}

namespace {
class PreferenceGoalTexts final : public GoalTextSource {
  public:
    std::optional<std::string> goalText(const std::optional<std::string>& goalId) override {
        return PreferenceManager::getCurrentUserGoalStringWithId(goalId);
    }
};
}  // namespace

void PreferenceManager::registerCollectorSources() {
    GoalTextSource::install(std::make_shared<PreferenceGoalTexts>());
}
