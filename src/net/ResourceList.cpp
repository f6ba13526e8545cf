/*
 * Reads the resource list and the exclude lines from text in memory, dropping what does not fit:
 * an unusable list becomes nil, and an unusable entry is skipped while the others are kept.
 */
#include "src/net/ResourceList.h"

#include "base/Json.h"
#include "src/storage/StorageIds.h"

base::Value ResourceList::parse(std::string_view text) {
    base::Value list = base::Json::parse(text).value;
    return list.isDictionary() ? list : base::Value();
}

std::vector<base::Value> ResourceList::downloadableEntries(const base::Value& list) {
    std::vector<base::Value> entries;
    for (const base::Value& entry : list.get("files").items()) {
        if (isSafeSubPath(fileOf(entry)) && entry.get("md5").isString()) entries.push_back(entry);
    }
    return entries;
}

std::string ResourceList::fileOf(const base::Value& entry) {
    return entry.isDictionary() ? entry.get("file").stringValue() : std::string();
}

bool ResourceList::isSafeSubPath(std::string_view subPath) {
    // The stores' sub-path rule, less its trailing "/": an entry names a file, not a folder.
    return !subPath.ends_with('/') && StorageIds::isSafeSubPath(subPath);
}

std::vector<std::string> ResourceList::parseExcludes(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= yields the last line even when it is empty: "a\nb\n" gives "a", "b" and "", and an
    // empty text gives one empty line. After that start is past the size and the loop ends.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        lines.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

bool ResourceList::isExcluded(const std::vector<std::string>& excludes, std::string_view subPath) {
    for (const auto& prefix : excludes) {
        // Compares plain text, not folders: "img" excludes "img/a.png" and "img2/b.png" alike. An
        // empty prefix would match every path, hence the first test.
        if (!prefix.empty() && subPath.starts_with(prefix)) return true;
    }
    return false;
}
