#pragma once
// TestStatusInfo: the wrong answers of a run: the items to offer again in the redo pass and how
// many distinct items were answered wrong in the first pass (what the result reports).

#include <cstdint>

#include "base/Value.h"

struct TestStatusInfo {
    base::Value doWrongedItemArray = base::Value::array();
    std::int32_t doWrongedItemCount = 0;

    void initProperties() {
        doWrongedItemCount = 0;
        doWrongedItemArray = base::Value::array();
    }
};
