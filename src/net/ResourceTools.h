#pragma once
// ResourceTools: reads the bytes of downloaded course resources. Resources are stored under
// their MD5 id (32 hex digits) without a suffix; a few kinds also keep a copy with a suffix
// (".mp3", ".mp4") for players that go by the name. An id that is not a resource id never
// becomes a path: it reads as a missing resource. Class operations only; any thread.

#include <optional>
#include <string_view>

#include "base/Value.h"

class ResourceTools {
  public:
    ResourceTools() = delete;

    // The content of the resource file of that id; nullopt when the id is not a resource id, or
    // the file is missing or cannot be read.
    static std::optional<base::Bytes> getResourceData(std::string_view resourceId);
    // The same for the copy stored as "<resource path>.<suffix>"; an empty suffix reads the plain
    // file. A suffix must be letters and digits only (it never adds a path segment).
    static std::optional<base::Bytes> getResourceData_withSuffix(std::string_view resourceId,
                                                                 std::string_view suffix);
};
