#pragma once
// ExerciseSplitRuleManager: splits the open course's exercise items into exercise modules by the
// module configuration ("config/module_by_id.json" among the updatable resources: an array of
// {"id", "name", "image", "modules": [page types]}, in the order the modules are offered).
// A module without items is left out; an item whose type two modules list is in both.

#include <cstdint>
#include <vector>

#include "base/Value.h"
#include "src/exam/run/ExerciseUnit.h"

class ExerciseSplitRuleManager {
  public:
    // The modules of the run's open course that have items; empty when the configuration is
    // missing, damaged or not an array, or the course has no exercises.
    std::vector<ExerciseUnit> getExerciseUnitArrayInfo() const;
    // The same for given exercises and a parsed configuration.
    static std::vector<ExerciseUnit> getExerciseUnitArray(const base::Value& exercises,
                                                          const base::Value& configuration);
    static void checkIsAddUnit_toUnitArray_byExerciseInfo(ExerciseUnit& unit,
                                                          std::vector<ExerciseUnit>& units,
                                                          const base::Value& exercises);
    // Copies of the items whose type is one of the page types, each with its "itemIndex",
    // shuffled.
    static base::Value getItemsFrom_byTemplates(const base::Value& exercises,
                                                const std::vector<std::int64_t>& pageTypes);
};
