#pragma once
// ResourceList: reads what the asset server and the updatable folder say about the updatable
// files, apart from the manager that acts on it, so that the reading can be tested and fuzzed on
// its own: the list "res.json" ({"files": [{"file": ..., "md5": ...}, ...]}), the prefixes of
// "excludes.txt" (one a line) and the sub paths the entries name. Nothing here touches the disk.

#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

class ResourceList {
  public:
    // The list as a dictionary; nil when the text is not JSON or not an object.
    static base::Value parse(std::string_view text);
    // The entries of a parsed list that may be downloaded: a dictionary with a safe "file" and a
    // string "md5". Others are skipped.
    static std::vector<base::Value> downloadableEntries(const base::Value& list);
    // The "file" of an entry, "" when it has none.
    static std::string fileOf(const base::Value& entry);
    // A relative path inside the updatable folder: every segment one safe path segment (no
    // absolute path, no "\", no "." or "..", no empty segment, no control character).
    static bool isSafeSubPath(std::string_view subPath);
    // The lines of "excludes.txt", empty ones included (they exclude nothing).
    static std::vector<std::string> parseExcludes(std::string_view text);
    static bool isExcluded(const std::vector<std::string>& excludes, std::string_view subPath);
};
