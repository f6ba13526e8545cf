#pragma once
// devserver::ContentStore: read-only access to the sample content folder. Every name that comes
// from a request is checked before it becomes a path: resource identifiers are 32 hexadecimal
// digits, other names are single safe segments, and asset sub-paths are '/'-separated safe
// segments, so nothing outside the content folder can be read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class ContentStore {
  public:
    explicit ContentStore(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // 32 hexadecimal digits (either case).
    static bool isResourceId(std::string_view id);
    // Letters, digits, '.', '_' and '-'; not "." or ".."; 1 to 128 characters.
    static bool isSafeSegment(std::string_view segment);
    // One or more safe segments joined by single '/'; no leading or trailing '/'.
    static bool isSafeSubPath(std::string_view subPath);

    // The bytes of a file below the root, or nothing when the path is unsafe or the file is absent.
    std::optional<std::string> read(std::string_view relativePath) const;

    struct Resource {
        std::string bytes;
        std::string contentType;
        std::string extension;  // "" for a bare file
    };
    // A course resource: res/<id> or res/<id>.<known extension>; the id is matched in lower case.
    std::optional<Resource> resource(std::string_view id) const;

    // An updatable file of the asset server: assets/res/<subPath>.
    std::optional<std::string> asset(std::string_view subPath) const;

    static std::string contentTypeForExtension(std::string_view extension);
    // Lower-case hexadecimal MD5 of the bytes.
    static std::string md5Hex(std::string_view bytes);

  private:
    std::filesystem::path root_;
};

}  // namespace devserver
