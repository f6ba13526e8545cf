/*
 * Sorts the exercises of the open course into modules. The instance entry point reads the
 * configuration file and the current course, then passes both to static methods that work only on
 * their arguments. For each configured module a unit gets its page types and texts first, and it
 * joins the result only if matching exercises are found.
 */
#include "src/exam/run/ExerciseSplitRuleManager.h"

#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/NSMutableArray_Shuffling.h"
#include "src/exam/run/TestInfoManager.h"

using base::Value;

std::vector<ExerciseUnit> ExerciseSplitRuleManager::getExerciseUnitArrayInfo() const {
    const auto path = PathTools::getUpdatableResourcePathBySubpath("config/module_by_id.json");
    if (!path) return {};
    const auto parsed = base::Json::readFile(*path);
    if (!parsed.ok()) return {};
    return getExerciseUnitArray(
        TestInfoManager::sharedInstance().currentTestInfo().get("exercises"), parsed.value);
}

std::vector<ExerciseUnit> ExerciseSplitRuleManager::getExerciseUnitArray(
    const Value& exercises, const Value& configuration) {
    std::vector<ExerciseUnit> units;
    if (!exercises.isArray() || !configuration.isArray()) return units;
    for (std::size_t i = 0; i < configuration.count(); ++i) {
        const Value definition = configuration.at(i);
        if (!definition.isDictionary()) continue;
        ExerciseUnit unit;
        const Value types = definition.get("modules");
        for (std::size_t t = 0; t < types.count(); ++t) {
            unit.templateArray.push_back(types.at(t).integerValue());
        }
        // A missing or null entry becomes nullopt, so it stays distinct from a text that is
        // present but empty.
        auto text = [&](const char* key) -> std::optional<std::string> {
            const Value v = definition.get(key);
            return v.isNilOrNull() ? std::nullopt : std::optional(v.stringValue());
        };
        unit.exerciseId = text("id");
        unit.title = text("name");
        unit.iconName = text("image");
        checkIsAddUnit_toUnitArray_byExerciseInfo(unit, units, exercises);
    }
    return units;
}

void ExerciseSplitRuleManager::checkIsAddUnit_toUnitArray_byExerciseInfo(
    ExerciseUnit& unit, std::vector<ExerciseUnit>& units, const Value& exercises) {
    // The unit's page types must be filled in before this call, since they alone select the items.
    Value items = getItemsFrom_byTemplates(exercises, unit.templateArray);
    if (items.empty()) return;
    unit.itemArray = std::move(items);
    units.push_back(unit);
}

Value ExerciseSplitRuleManager::getItemsFrom_byTemplates(
    const Value& exercises, const std::vector<std::int64_t>& pageTypes) {
    Value items = Value::array();
    for (std::size_t i = 0; i < exercises.count(); ++i) {
        const Value exercise = exercises.at(i);
        if (!exercise.isDictionary()) continue;
        for (const std::int64_t pageType : pageTypes) {
            if (exercise.get("type").integerValue() != pageType) continue;
            Value copy = exercise.copy();
            // The index is the position in the full exercise list and is set before shuffling, so
            // an item can still be traced back to its course entry. With types 3, 5, 3 and page
            // type 3, the copies carry 0 and 2.
            copy.set("itemIndex", Value(std::int64_t(i)));
            items.append(std::move(copy));
        }
    }
    NSMutableArray_Shuffling::shuffle(items);
    return items;
}
