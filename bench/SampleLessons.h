#pragma once
// The sample lessons of the local learning service's content (devserver/content/courses), as the
// page benchmarks open them: their real pages gathered into a course of the size a benchmark
// asks for, and their pictures, sounds and videos put where a course download leaves them.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Value.h"
#include "src/Common/state/PathTools.h"

namespace bench {

inline std::string sampleContentRoot() {
    return PELINOR_SAMPLE_CONTENT_DIR;
}

// Each lesson's id and course document, in the order of their ids.
inline std::vector<std::pair<std::string, base::Value>> sampleLessons() {
    std::vector<std::pair<std::string, base::Value>> lessons;
    const std::filesystem::path folder = sampleContentRoot() + "/courses";
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = file.path().filename().string();
        if (file.path().extension() != ".json" || name.ends_with(".resources.json")) continue;
        auto doc = base::Json::readFile(file.path().string());
        if (doc.ok() && doc.value.isDictionary())
            lessons.emplace_back(file.path().stem().string(), doc.value);
    }
    std::sort(lessons.begin(), lessons.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return lessons;
}

// `count` pages: the records `pagesOf` takes from each lesson, lesson after lesson, from the first
// again once all are taken. A page taken again gets its checksum numbered, so that each stays a
// page of its own. Empty when the lessons give none.
inline base::Value gatherPages(const std::vector<std::pair<std::string, base::Value>>& lessons,
                               int count,
                               const std::function<base::Value(const base::Value&)>& pagesOf) {
    std::vector<base::Value> all;
    for (const auto& [id, doc] : lessons) {
        const base::Value pages = pagesOf(doc);  // held: the loop must not outlive it
        for (const auto& page : pages.items()) all.push_back(page);
    }
    base::Value pages = base::Value::array();
    for (int i = 0; !all.empty() && i < count; ++i) {
        base::Value page = all[std::size_t(i) % all.size()].copy();
        if (const int round = i / int(all.size())) {
            page.set("checksum",
                     page.get("checksum").stringValue() + "-" + std::to_string(round + 1));
        }
        pages.append(page);
    }
    return pages;
}

// Every resource of the lessons (courses/<id>.resources.json) copied into the resource cache, as a
// download of each lesson leaves it; false when one cannot be placed.
inline bool placeSampleResources(const std::vector<std::pair<std::string, base::Value>>& lessons) {
    const std::string root = sampleContentRoot();
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(root + "/res"))
        files.push_back(file.path());
    for (const auto& [id, doc] : lessons) {
        const auto ids = base::Json::readFile(root + "/courses/" + id + ".resources.json");
        if (!ids.ok()) continue;  // a lesson without resources
        for (const auto& resource : ids.value.items()) {
            const auto path = PathTools::getResourcePath(resource.stringValue());
            if (!path) return false;
            if (base::FileManager::exists(*path)) continue;
            base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
            for (const auto& file : files) {
                if (file.stem().string() != resource.stringValue()) continue;
                if (!base::FileManager::copy(file.string(), *path)) return false;
                break;
            }
        }
    }
    return true;
}

}  // namespace bench
