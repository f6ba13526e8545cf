/*
 * Reads resource files into memory and runs the stored-string transform. An id is turned into a
 * path by PathTools, while a given path is used as it stands; both kinds of read refuse folders
 * before readFile. In the transform, bytesOfText makes bytes of a text, storedStringTransform
 * applies the cipher, and the string variants bring the result back through textOfBytes. A nullopt
 * from one step ends the chain.
 */
#include "src/net/ResourceTools.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/FileManager.h"
#include "src/Common/state/DeviceStorageKey.h"
#include "src/Common/state/PathTools.h"
#include "src/net/NSData_Encryption.h"

namespace {

// An empty suffix passes too, which is how getResourceData reaches the plain file through the
// suffix version.
bool isPlainSuffix(std::string_view suffix) {
    return std::all_of(suffix.begin(), suffix.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Both directions fetch the device key here, on each call, so they cannot drift apart; without a
// key neither gives a result.
std::optional<base::Bytes> storedStringTransform(bool encrypt, const base::Bytes& input) {
    const auto key = DeviceStorageKey::storageKeyText();
    if (!key) return std::nullopt;
    return encrypt ? NSData_Encryption::AES256EncryptWithKey(input, *key)
                   : NSData_Encryption::AES256DecryptWithKey(input, *key);
}

}  // namespace

std::optional<base::Bytes> ResourceTools::getResourceData(std::string_view resourceId) {
    return getResourceData_withSuffix(resourceId, {});
}

std::optional<base::Bytes> ResourceTools::getResourceData_withSuffix(std::string_view resourceId,
                                                                     std::string_view suffix) {
    if (!isPlainSuffix(suffix)) return std::nullopt;
    auto path = PathTools::getResourcePath(resourceId);
    if (!path) return std::nullopt;
    if (!suffix.empty()) *path += "." + std::string(suffix);
    if (base::FileManager::isDirectory(*path)) return std::nullopt;
    return base::FileManager::readFile(*path);
}

std::optional<base::Bytes> ResourceTools::getResourceDataByFilePath(std::string_view path) {
    if (path.empty() || base::FileManager::isDirectory(path)) return std::nullopt;
    return base::FileManager::readFile(path);
}

std::optional<base::Bytes> ResourceTools::getLegacyResourceData(std::string_view resourceId) {
    return getResourceData(resourceId);
}

std::optional<base::Bytes> ResourceTools::getLegacyResourceDataByFilePath(std::string_view path) {
    return getResourceDataByFilePath(path);
}

bool ResourceTools::isPlayedFromPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // The dot must lie in the last segment: in "a.mp3/b" it comes before the slash, so the file
    // counts as having no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return false;
    const std::string_view extension = path.substr(dot + 1);
    return extension == "mp3" || extension == "mp4";
}

std::string ResourceTools::textOfBytes(const base::Bytes& bytes) {
    std::string text;
    // Room for the worst case, in which each byte is above 127 and takes two.
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else {
            // Splits the byte into its top two and low six bits: E9 (hex) gives C0 | 3 = C3, then
            // 80 | 29 = A9.
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

std::optional<base::Bytes> ResourceTools::bytesOfText(std::string_view text) {
    base::Bytes bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b < 0x80) {
            bytes.push_back(b);
            continue;
        }
        // Only U+0080..U+00FF fit in one byte: their UTF-8 forms are C2 or C3 and one more byte.
        if ((b != 0xC2 && b != 0xC3) || i + 1 >= text.size()) return std::nullopt;
        const auto next = static_cast<std::uint8_t>(text[++i]);
        // The second byte must be a UTF-8 continuation byte, 80 to BF in hex.
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Joins the two parts again: C3 A9 (hex) gives C0 | 29 = E9, undoing textOfBytes.
        bytes.push_back(static_cast<std::uint8_t>(((b & 0x03) << 6) | (next & 0x3F)));
    }
    return bytes;
}

std::optional<base::Bytes> ResourceTools::getEncrytedDataByString(std::string_view text) {
    const auto bytes = bytesOfText(text);
    if (!bytes) return std::nullopt;
    return storedStringTransform(true, *bytes);
}

// The result can be longer than the cipher bytes, as those above 127 take two bytes each in the
// text. getDecrytedStringByString reverses it under the same device key.
std::optional<std::string> ResourceTools::getEncrytedStringByString(std::string_view text) {
    const auto data = getEncrytedDataByString(text);
    if (!data) return std::nullopt;
    return textOfBytes(*data);
}

std::optional<base::Bytes> ResourceTools::getDecrytedDataByString(std::string_view text) {
    const auto bytes = bytesOfText(text);
    if (!bytes) return std::nullopt;
    return storedStringTransform(false, *bytes);
}

std::optional<std::string> ResourceTools::getDecrytedStringByString(std::string_view text) {
    const auto data = getDecrytedDataByString(text);
    if (!data) return std::nullopt;
    return textOfBytes(*data);
}

// Takes raw cipher bytes, as getEncrytedDataByString returns them. A text from
// getEncrytedStringByString must go to getDecrytedStringByString instead, since its high bytes are
// still in their two-byte form.
std::optional<std::string> ResourceTools::getDecrytedStringByData(const base::Bytes& data) {
    const auto plain = storedStringTransform(false, data);
    if (!plain) return std::nullopt;
    return textOfBytes(*plain);
}
