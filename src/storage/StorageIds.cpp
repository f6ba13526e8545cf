/*
 * Screens ids by length, alphabet and path shape, and answers yes or no without changing them. The
 * sub path check cuts its text at slashes and hands the pieces to the segment check, so both
 * follow one rule.
 */
#include "src/storage/StorageIds.h"

#include "base/FileManager.h"

bool StorageIds::isResourceId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

bool StorageIds::isSafeSegment(std::string_view id) {
    return base::isSafePathSegment(id);
}

bool StorageIds::isSafeSubPath(std::string_view subPath) {
    if (subPath.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = subPath.find('/', start);
        // For "a//b" the second pass starts at 2, finds an empty piece before a slash and answers
        // false.
        const std::string_view segment = subPath.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A trailing "/" is allowed ("select/12/"); an empty inner segment is not.
        if (segment.empty()) return slash == std::string_view::npos && start > 0;
        if (!isSafeSegment(segment)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}
