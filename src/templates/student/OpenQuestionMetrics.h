#pragma once
// Sizes shared by the open question page and its reference answer page.

#include "gfx/Color.h"
#include "src/Common/tools/DeviceTools.h"

namespace open_question {

// The title colour of the text-link buttons ("Caption", "Reference").
inline constexpr gfx::Color kLinkTitleColor = gfx::Color::fromRGB255(240, 184, 0);

// One value for tablets, the 5.5-inch phone, the 4.7-inch phone and every smaller phone.
inline double byDevice(double pad, double phone55, double phone47, double smaller) {
    if (DeviceTools::isPad()) return pad;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    if (DeviceTools::is4p7InchPhone()) return phone47;
    return smaller;
}

// The size of the light font of the text-link buttons.
inline double linkFontSize() {
    return byDevice(30, 27, 24.633, 21);
}

}  // namespace open_question
