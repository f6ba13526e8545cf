#pragma once
// ExerciseUnit: one exercise module of a course: the page types it gathers and its items (copies
// of the course's exercise items, each with its "itemIndex" in "exercises"), in a shuffled order
// fixed when the module is made.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

struct ExerciseUnit {
    std::optional<std::string> exerciseId;  // also the section stored when the module is done
    std::optional<std::string> title;       // shown on the cover; the chapter of its study period
    std::optional<std::string> iconName;
    std::vector<std::int64_t> templateArray;
    base::Value itemArray = base::Value::array();
};
