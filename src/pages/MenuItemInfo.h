#pragma once
// MenuItemInfo: one text mark of a reading text: the title the edit menu shows (also the key by
// which a chosen item is found again) and the attributes that replace all attributes of the
// marked characters.

#include <string>

#include "gfx/AttributedString.h"

struct MenuItemInfo {
    std::string text;
    gfx::TextAttributes attrs;
};
