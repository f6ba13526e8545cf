#pragma once
// ReleaseCourseReciever: one row of a release list: a class or a student, its id as decimal text
// (rid), the name shown, and whether it is chosen (state 1) or not (0). Shared between the release
// screen, a class's member screen and the receivers cache, so a choice is seen by all of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

class ReleaseCourseReciever : public base::Object {
  public:
    ReleaseCourseReciever() = default;
    ReleaseCourseReciever(std::string rid, std::string name, bool isGroup, std::int64_t state)
        : rid(std::move(rid)), name(std::move(name)), isGroup(isGroup), state(state) {}

    std::string rid;
    std::string name;
    bool isGroup = false;
    std::int64_t state = 0;
};

using RecieverList = std::vector<std::shared_ptr<ReleaseCourseReciever>>;
