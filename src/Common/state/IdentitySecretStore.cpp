/*
 * Keeps string secrets by key in one binary property list under the application support folder.
 * get reads the file anew on each call; set reads it, changes one entry and writes the whole
 * dictionary back. No copy of the secrets is kept here between calls.
 */
#include "src/Common/state/IdentitySecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "base/FileManager.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Sandbox.h"

namespace {

// Taken by get and set, not by readAll and writeAll, which expect it to be held. Without it, two
// sets at once could each write back a dictionary lacking the other's change.
std::mutex storeMutex;

base::Value readAll() {
    const std::string path = IdentitySecretStore::filePath();
    if (!base::FileManager::exists(path)) return base::Value::dictionary();
    base::PropertyListResult result = base::PropertyList::readFile(path);
    if (!result.ok() || !result.value.isDictionary()) {
        base::logWarning() << "IdentitySecretStore: unreadable secrets file, starting empty";
        return base::Value::dictionary();
    }
    return result.value;
}

// Writes through a temporary file made 0600 from the start, so the secrets are never readable by
// others, not even for a moment; the rename makes the change all or nothing.
bool writeAll(const base::Value& values) {
    const std::string path = IdentitySecretStore::filePath();
    const std::string folder = base::deletingLastPathComponent(path);
    if (!base::FileManager::createDirectory(folder)) return false;
    std::string error;
    const base::Bytes bytes =
        base::PropertyList::write(values, base::PropertyListFormat::Binary, &error);
    // No bytes means the values could not be serialised; stopping here keeps the existing file
    // from being replaced by an empty one.
    if (bytes.empty()) return false;
    return base::FileManager::writeFileAtomically(path, bytes, nullptr, /*ownerOnly=*/true);
}

}  // namespace

std::string IdentitySecretStore::filePath() {
    std::string bundleId = base::Bundle::main().identifier();
    if (!base::isSafePathSegment(bundleId)) bundleId = "pelinor";
    return base::joinPath(
        {base::Sandbox::applicationSupportPath(), bundleId, "identity-secrets.plist"});
}

std::optional<std::string> IdentitySecretStore::get(std::string_view key) {
    std::lock_guard lock(storeMutex);
    const base::Value value = readAll().get(key);
    if (!value.isString()) return std::nullopt;
    return value.string();
}

bool IdentitySecretStore::set(std::string_view key, const std::optional<std::string>& value) {
    std::lock_guard lock(storeMutex);
    base::Value values = readAll();
    // Removing an absent key succeeds without a write. An empty string is not a removal: it is
    // stored as a value.
    if (!value && !values.has(key)) return true;
    values.set(key, value ? base::Value(*value) : base::Value());
    return writeAll(values);
}
