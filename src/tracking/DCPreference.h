#pragma once
// DCPreference: the user's study preferences as behaviour events report them.

#include <optional>
#include <string>
#include <vector>

struct DCPreference {
    std::optional<std::string> goal, publication, publicationValue, grade, difficult;
    std::vector<std::string> difficults;
};
