#pragma once
// StorageIds: the checks that outside ids pass before they become part of a path or a file name.
// A resource id is the lower- or upper-case hex MD5 of a file (32 hex digits); book, course,
// class and catalog ids are single path segments without "/", "..", NUL or control characters;
// a cache sub path is one or more such segments joined by "/".

#include <string>
#include <string_view>

class StorageIds {
  public:
    StorageIds() = delete;

    static bool isResourceId(std::string_view id);
    static bool isSafeSegment(std::string_view id);
    static bool isSafeSubPath(std::string_view subPath);
};
