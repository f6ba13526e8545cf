/*
 * Turns names from requests into file contents below one root folder. resource and asset build a
 * relative path and hand it to read, which checks the path's spelling, then where the file really
 * lies, before it opens anything. A refused name, an absent file and one that cannot be opened
 * give the same empty result, so callers can't tell them apart. The only state is the root path,
 * set at construction, and nothing is cached: each call goes to the disk again.
 */
#include "devserver/ContentStore.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace devserver {

namespace fs = std::filesystem;

ContentStore::ContentStore(fs::path root) : root_(std::move(root)) {}

bool ContentStore::isResourceId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        // The cast is needed because the character functions are undefined for negative values,
        // which a plain char above 127 can be.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool ContentStore::isSafeSegment(std::string_view segment) {
    if (segment.empty() || segment.size() > 128 || segment == "." || segment == "..") return false;
    for (char c : segment) {
        const bool ok =
            std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool ContentStore::isSafeSubPath(std::string_view subPath) {
    if (subPath.empty() || subPath.size() > 512) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = subPath.find('/', start);
        // Both "a//b" and "a/" yield an empty segment, which isSafeSegment refuses. After a
        // trailing slash, start equals the size, which substr still accepts.
        const std::string_view segment = subPath.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isSafeSegment(segment)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> ContentStore::read(std::string_view relativePath) const {
    if (!isSafeSubPath(relativePath)) return std::nullopt;
    const fs::path path = root_ / fs::path(std::string(relativePath));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // Symbolic links could still lead out of the folder; the real location must stay inside it.
    const fs::path real = fs::weakly_canonical(path, ec);
    // The root is resolved as well: if it were itself reached through a link, the files in it
    // would otherwise seem to lie elsewhere.
    const fs::path realRoot = fs::weakly_canonical(root_, ec);
    if (ec) return std::nullopt;
    // With the root at /srv/content, a link to /srv/other/a gives "../other/a" and is refused,
    // while a link to another file inside the root passes.
    const auto rel = real.lexically_relative(realRoot);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in one go at its size (a byte at a time, a megabyte took milliseconds).
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in)
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    // If the file shrank after its size was taken, fewer bytes arrive, and this drops the zero
    // bytes left at the end.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::optional<ContentStore::Resource> ContentStore::resource(std::string_view id) const {
    if (!isResourceId(id)) return std::nullopt;
    std::string lower(id);
    // File names are case-sensitive on Linux, so stored resources must have lower-case names to be
    // found.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 9> extensions = {
        "", "png", "jpg", "wav", "mp3", "m4a", "mp4", "amr", "json"};
    // The order decides when several files share an id: the bare file wins, then png before jpg,
    // and so on down the list.
    for (std::string_view ext : extensions) {
        std::string name = "res/" + lower;
        if (!ext.empty()) name += "." + std::string(ext);
        if (auto bytes = read(name)) {
            return Resource{std::move(*bytes), contentTypeForExtension(ext), std::string(ext)};
        }
    }
    return std::nullopt;
}

std::optional<std::string> ContentStore::asset(std::string_view subPath) const {
    if (!isSafeSubPath(subPath)) return std::nullopt;
    // read checks the joined path again, and its limit of 512 characters includes the 11 of this
    // prefix, so the longest sub-path that can be found has 501.
    return read("assets/res/" + std::string(subPath));
}

std::string ContentStore::contentTypeForExtension(std::string_view ext) {
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "wav") return "audio/wav";
    if (ext == "mp3") return "audio/mpeg";
    if (ext == "m4a") return "audio/mp4";
    if (ext == "mp4") return "video/mp4";
    if (ext == "amr") return "audio/amr";
    if (ext == "json") return "application/json";
    if (ext == "txt" || ext == "version") return "text/plain; charset=utf-8";
    // A bare file, whose extension is "", ends up here too.
    return "application/octet-stream";
}

std::string ContentStore::md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, with the leading zero kept: byte 0x0A becomes "0a". The 16 bytes of an
        // MD5 thus give 32 characters, a form isResourceId accepts.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace devserver
