/*
 * Returns one persistent random identifier, reading it from a file and creating it when the file
 * holds no valid one.
 */
#include "src/tracking/DeviceIdentifierStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {
// The check is strict: a trailing newline makes 41 characters, so such a file counts as damaged
// and gets a new identifier.
bool isIdentifier(const std::string& text) {
    if (text.size() != 40) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Through a temporary file made 0600 from the start, renamed over the target.
bool writeOwnerOnly(const std::string& path, const std::string& text) {
    return base::FileManager::writeFileAtomically(path, text, nullptr, /*ownerOnly=*/true);
}
}  // namespace

std::string DeviceIdentifierStore::filePath() {
    return base::Sandbox::applicationSupportPath() + "/device-identifier";
}

std::string DeviceIdentifierStore::identifier() {
    static std::mutex mutex;
    // Held across reading and writing, so two threads on first use cannot create different
    // identifiers.
    std::lock_guard lock(mutex);
    const std::string path = filePath();
    if (const auto text = base::FileManager::readText(path); text && isIdentifier(*text))
        return *text;
    // 20 bytes give the 40 digits that isIdentifier() requires when the file is read again.
    const std::string id = base::crypto::hex(base::crypto::randomBytes(20));
    base::FileManager::createDirectory(base::Sandbox::applicationSupportPath());
    writeOwnerOnly(path, id);
    return id;
}
