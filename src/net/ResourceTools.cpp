#include "src/net/ResourceTools.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/FileManager.h"
#include "src/Common/PathTools.h"

namespace {

bool isPlainSuffix(std::string_view suffix) {
    return std::all_of(suffix.begin(), suffix.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

std::optional<base::Bytes> ResourceTools::getResourceData(std::string_view resourceId) {
    return getResourceData_withSuffix(resourceId, {});
}

std::optional<base::Bytes> ResourceTools::getResourceData_withSuffix(std::string_view resourceId,
                                                                     std::string_view suffix) {
    if (!isPlainSuffix(suffix)) return std::nullopt;
    auto path = PathTools::getResourcePath(resourceId);
    if (!path) return std::nullopt;
    if (!suffix.empty()) *path += "." + std::string(suffix);
    if (base::FileManager::isDirectory(*path)) return std::nullopt;
    return base::FileManager::readFile(*path);
}
