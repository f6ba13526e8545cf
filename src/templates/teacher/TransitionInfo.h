#pragma once
// TransitionInfo: where one picture shared by two word pages ends its flight on the new page.
// A page's transition table maps picture ids to these; it travels through the page engine's
// hooks as a base::Value dictionary of TransitionInfo objects.

#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"

class TransitionInfo : public base::Object {
  public:
    std::string sourceImageId;
    gfx::Point targetCenter;  // page coordinates
    gfx::Rect targetRect;     // only the size is used
    double targetAngle = 0;
    int layoutMode = 0;

    // The entry of `table` for `imageId`, or null.
    static std::shared_ptr<TransitionInfo> from(const base::Value& table,
                                                const std::string& imageId) {
        return table.get(imageId).objectAs<TransitionInfo>();
    }
};
