// PLECommonTools' operations on the saved user's keys, resource files and avatar addresses.
#include "src/Common/state/PLECommonTools_User.h"

#include "base/Json.h"
#include "base/Settings.h"
#include "base/Strings.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"

// Ties per-user keys, resource files and avatar addresses to the saved user and to the paths
// PathTools forms. Data is written only when the id yields a path. An avatar address under the
// configured server gets a suffix taken from a JSON file, and any other address comes back as
// given.
bool PLECommonTools::saveDataToFile_withResourceId(const base::Bytes& data,
                                                   std::string_view resourceId) {
    const auto path = PathTools::getResourcePath(resourceId);
    return path && saveData_toFile(data, *path);
}

std::string PLECommonTools::getUserDistinguishKey(std::string_view key) {
    // With no user name the dash is still appended, so "a" becomes "a-".
    return std::string(key) + "-" + CommonGlobal::sharedInstance().currentUsername().value_or("");
}

std::optional<std::string> PLECommonTools::getAvatarAppendUrlString() {
    const auto path =
        PathTools::getUpdatableResourcePathBySubpath(std::string("config/avatars.json"));
    if (!path) return std::nullopt;
    const base::JsonResult json = base::Json::readFile(*path);
    const base::Value suffix = json.value.get("thumbnail").get("figure_magic");
    if (!json.value.isDictionary() || !suffix.isString()) return std::nullopt;
    return suffix.string();
}

std::string PLECommonTools::getMagicAvatarUrlStringByUrlString(const std::string& url) {
    const std::string avatarServer = base::Settings::string("avatarServerBaseUrl");
    if (avatarServer.empty() || !base::hasPrefix(url, avatarServer)) return url;
    // Without a readable suffix the plain address is returned, so a missing file costs only the
    // sizing.
    const auto suffix = getAvatarAppendUrlString();
    return suffix ? url + *suffix : url;
}
