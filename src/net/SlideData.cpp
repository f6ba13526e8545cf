/*
 * Checks slides against the files on disk: PathTools turns a resource id into a path, which counts
 * when something other than a folder is there.
 */
#include "src/net/SlideData.h"

#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"

namespace {
bool slideDataFileExists(const std::string& path) {
    return base::FileManager::exists(path) && !base::FileManager::isDirectory(path);
}
}  // namespace

bool SlideData::isValid() const {
    if (!imageId || imageId->empty() || !voiceId || voiceId->empty() || !explain ||
        explain->empty())
        return false;
    // The disk is touched last, after the sentence and both ids are known to be set.
    return hasImageFile(imageId) && voiceFilePath(voiceId).has_value();
}

std::optional<std::string> SlideData::voiceFilePath(const std::optional<std::string>& voiceId) {
    if (!voiceId) return std::nullopt;
    const auto path = PathTools::getResourcePath(*voiceId);
    if (!path) return std::nullopt;
    if (slideDataFileExists(*path)) return path;
    // A cached path "x/v1" is tried as "x/v1" first, then as "x/v1.mp3".
    if (slideDataFileExists(*path + ".mp3")) return *path + ".mp3";
    return std::nullopt;
}

bool SlideData::hasImageFile(const std::optional<std::string>& imageId) {
    if (!imageId) return false;
    const auto path = PathTools::getResourcePath(*imageId);
    return path && slideDataFileExists(*path);
}
