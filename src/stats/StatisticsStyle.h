#pragma once
// The look shared by the statistics lists and reports: the greys and the yellow of a chosen row,
// and the light PingFang face.

#include <string>

#include "gfx/Color.h"
#include "src/Common/tools/PLECommonTools.h"

namespace statistics_style {

inline const gfx::Color kNameGrey = gfx::Color::fromWhite(0.2);
inline const gfx::Color kGrey = gfx::Color::fromWhite(0.6);
inline const gfx::Color kYellow = gfx::Color::fromRGB255(240, 184, 0);

inline std::string lightPingFang() {
    return PLECommonTools::getPingFangFontNameByName("PingFangSC-Light");
}

}  // namespace statistics_style
