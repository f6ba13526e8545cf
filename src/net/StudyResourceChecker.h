#pragma once
// StudyResourceChecker: which course resources are not yet usable in the resource cache. It
// collects the identifiers a list of exercise items needs and tells which of a list have no
// stored file; with the online switch "UmVerifyResource" at 1 a stored file must also pass the
// content check (its MD5 equals its identifier).

#include <string>
#include <vector>

#include "base/Value.h"

class StudyResourceChecker {
  public:
    // "right" and "wrong" of items of type 1 and 2, then "voice", "audio", "image" of every item;
    // order and repeats kept.
    static std::vector<std::string> getMissedResources(const base::Value& items);
    static std::vector<std::string> getMissingResources_info(const std::vector<std::string>& keys,
                                                             const base::Value& item);
    // The identifiers without a usable file, in the given order (a missing one given twice is
    // reported twice). An identifier that is not 32 hex digits never names a file: it is missing.
    static std::vector<std::string> getUnDownloadedResources(const std::vector<std::string>& ids);
    static bool hasMissedResources(const base::Value& items);
    static bool isAllFilesDownloaded(const std::vector<std::string>& ids);
    static bool hasUndownloadedResource(const std::vector<std::string>& ids);
    // The stored file's MD5 equals the identifier (lower case); a missing file is invalid.
    static bool isValidResourceFile(const std::string& path, const std::string& resourceId);
};
