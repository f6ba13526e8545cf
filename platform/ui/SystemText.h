#pragma once
// The toolkit's own texts (the titles of system bar items, the search bar's cancel button, the
// dictionary's done button and its empty answer) in the language the app's bundle is made for:
// the CFBundleDevelopmentRegion of its Info.plist. A region of "zh" (zh_CN, zh-Hans) gives
// Simplified Chinese; any other region, or none, English.

#include <string>
#include <string_view>

namespace ui {

// The text for `english` ("Done", "Cancel", "Edit", ...) in the bundle's language; a text the
// toolkit has no translation for stays as given.
std::string systemText(std::string_view english);

}  // namespace ui
