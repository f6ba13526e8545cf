/*
 * Works in two stages: exercise items are first flattened into a list of resource identifiers,
 * then that list is reduced to those without a usable stored file. The first stage reads only the
 * item data and the second does the disk lookups, so "missed" identifiers from the first are
 * merely needed ones. The yes/no queries rest on the second stage. No state is kept between calls,
 * so each answer reflects the disk at that moment.
 */
#include "src/net/StudyResourceChecker.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PageType.h"
#include "src/net/OnlineConfigParameters.h"

namespace {
// An absent field or a non-text value adds nothing, so callers need not test for the key first.
void appendText(std::vector<std::string>& out, const base::Value& value) {
    if (value.isString()) out.push_back(value.string());
}
std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

std::vector<std::string> StudyResourceChecker::getMissedResources(const base::Value& items) {
    std::vector<std::string> ids;
    for (const base::Value& item : items.items()) {
        if (!item.isDictionary()) continue;
        const base::Value type = item.get("type");
        // The type may arrive as text or as a number, so "1" and 1 select the same branch. Text
        // without leading digits gives 0.
        const long long typeValue =
            type.isString() ? std::atoll(type.string().c_str()) : type.longLongValue();
        if (typeValue == PageType::WordChoosePicture || typeValue == PageType::SoundChoosePicture) {
            for (const char* key : {"right", "wrong"}) {
                const base::Value list = item.get(key);
                if (list.isArray()) {
                    for (const base::Value& id : list.items()) appendText(ids, id);
                }
            }
        }
        for (const std::string& id : getMissingResources_info({"voice", "audio", "image"}, item))
            ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> StudyResourceChecker::getMissingResources_info(
    const std::vector<std::string>& keys, const base::Value& item) {
    std::vector<std::string> out;
    for (const auto& key : keys) appendText(out, item.get(key));
    return out;
}

// Only the identifier is lowered, so the comparison relies on the digest being lower-case hex.
// Without a digest the answer is false.
bool StudyResourceChecker::isValidResourceFile(const std::string& path,
                                               const std::string& resourceId) {
    const auto md5 = base::crypto::md5HexOfFile(path);
    return md5 && *md5 == lower(resourceId);
}

std::vector<std::string> StudyResourceChecker::getUnDownloadedResources(
    const std::vector<std::string>& ids) {
    // One pass: each distinct id is looked up once (a course lists the same picture many times),
    // and every copy of a present id goes.
    const bool verify = OnlineConfigParameters::integerValue("UmVerifyResource").value_or(0) == 1;
    std::unordered_map<std::string, bool> presentById;
    presentById.reserve(ids.size());
    std::vector<std::string> result;
    for (const auto& id : ids) {
        // A new id starts as false, so one for which no path is returned stays missing. With A
        // missing and B present, the list A, B, A yields A, A after two lookups.
        auto [it, inserted] = presentById.try_emplace(id, false);
        if (inserted) {
            const auto path = PathTools::getResourcePath(id);
            if (path) {
                const std::string mp4 = *path + ".mp4", mp3 = *path + ".mp3";
                // The first existing name wins, in the order .mp4, .mp3, bare path, and only that
                // file is verified.
                const std::string stored = base::FileManager::exists(mp4)     ? mp4
                                           : base::FileManager::exists(mp3)   ? mp3
                                           : base::FileManager::exists(*path) ? *path
                                                                              : std::string();
                it->second = !stored.empty() && (!verify || isValidResourceFile(stored, id));
            }
        }
        if (!it->second) result.push_back(id);
    }
    return result;
}

bool StudyResourceChecker::hasMissedResources(const base::Value& items) {
    return !getUnDownloadedResources(getMissedResources(items)).empty();
}

// An empty list counts as fully downloaded.
bool StudyResourceChecker::isAllFilesDownloaded(const std::vector<std::string>& ids) {
    return getUnDownloadedResources(ids).empty();
}

bool StudyResourceChecker::hasUndownloadedResource(const std::vector<std::string>& ids) {
    return !getUnDownloadedResources(ids).empty();
}
