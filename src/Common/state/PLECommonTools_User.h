#pragma once
// PLECommonTools, the operations that read the saved user, the path tree or the updatable
// resources. The tool set itself (src/Common/tools/PLECommonTools.h) stands below the app state.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace PLECommonTools {

// False when the id is not a resource id (32 hex digits).
bool saveDataToFile_withResourceId(const base::Bytes& data, std::string_view resourceId);
// The key with "-<current user name>" appended.
std::string getUserDistinguishKey(std::string_view key);
// The avatar server's base address is the setting "avatarServerBaseUrl"; the size suffix comes from
// the updatable "config/avatars.json".
std::optional<std::string> getAvatarAppendUrlString();
std::string getMagicAvatarUrlStringByUrlString(const std::string& url);

}  // namespace PLECommonTools
