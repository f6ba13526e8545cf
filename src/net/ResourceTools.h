#pragma once
// ResourceTools: reads the bytes of downloaded course resources, and encrypts the few texts the
// app stores encrypted. Resources are stored under their MD5 id (32 hex digits) without a
// suffix; a few kinds also keep a copy with a suffix (".mp3", ".mp4") for players that go by the
// name. An id that is not a resource id never becomes a path: it reads as a missing resource.
// Class operations only; any thread.
//
// The stored-string transform is AES-256-CBC with a zero IV under the device's storage key text
// (DeviceStorageKey): deterministic on purpose, since check codes are digests of its output and
// must come out the same each time. It therefore hides a text but does not authenticate it, and
// equal texts give equal outputs; files that need more (the saved login names) seal themselves
// with AES-GCM instead. Texts cross into bytes as ASCII extended losslessly: each byte above 127
// stands for the character of the same number (U+0080 to U+00FF), both ways, so cipher bytes
// survive a trip through a text. A text holding any other character cannot be encrypted.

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
    // The file at a path (a resource's cache path); nullopt when missing, unreadable or a folder.
    static std::optional<base::Bytes> getResourceDataByFilePath(std::string_view path);
    // For files an older version kept: read the same way today.
    static std::optional<base::Bytes> getLegacyResourceData(std::string_view resourceId);
    static std::optional<base::Bytes> getLegacyResourceDataByFilePath(std::string_view path);
    // Whether players play the file straight from its path: extension "mp3" or "mp4", exactly
    // (other files are read into memory first).
    static bool isPlayedFromPath(std::string_view path);

    // --- The stored-string transform. nullopt when the text holds a character it cannot carry,
    // the bytes do not decrypt (another device's key, damage) or no device key can be kept. ---
    static std::optional<base::Bytes> getEncrytedDataByString(std::string_view text);
    static std::optional<std::string> getEncrytedStringByString(std::string_view text);
    static std::optional<base::Bytes> getDecrytedDataByString(std::string_view text);
    static std::optional<std::string> getDecrytedStringByString(std::string_view text);
    static std::optional<std::string> getDecrytedStringByData(const base::Bytes& data);

    // The byte-to-text conversion of the transform: a byte above 127 becomes U+0080..U+00FF.
    static std::string textOfBytes(const base::Bytes& bytes);
    // Its inverse; nullopt for a character above U+00FF or malformed UTF-8.
    static std::optional<base::Bytes> bytesOfText(std::string_view text);
};
