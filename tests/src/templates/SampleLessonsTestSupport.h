#pragma once
// What the walks through every sample lesson share: a lesson's resources put where a course
// download leaves them, copied from the local service's content folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileManager.h"
#include "base/Value.h"
#include "src/Common/state/PathTools.h"

namespace samplelessons {

// `ids`: the resource ids of the lesson (the service's "/course/<id>/data" answer).
inline void placeLessonResources(const base::Value& ids, const std::string& contentRoot) {
    for (const auto& id : ids.items()) {
        const auto path = PathTools::getResourcePath(id.stringValue());
        ASSERT_TRUE(path);
        if (base::FileManager::exists(*path)) continue;
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        for (const auto& file : std::filesystem::directory_iterator(contentRoot + "/res")) {
            if (file.path().stem().string() == id.stringValue()) {
                ASSERT_TRUE(base::FileManager::copy(file.path().string(), *path));
                break;
            }
        }
    }
}

}  // namespace samplelessons
