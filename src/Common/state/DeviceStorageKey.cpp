#include "src/Common/state/DeviceStorageKey.h"

#include <mutex>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Log.h"
#include "base/Sandbox.h"
#include "base/SandboxKeys.h"
#include "src/Common/state/IdentitySecretStore.h"

namespace {

// Held while a missing key is made and stored, so two threads cannot each store a different one.
std::mutex deviceKeyMutex;

std::optional<base::Bytes> keyFromText(std::string_view text) {
    auto bytes = base::crypto::base64Decode(text);
    if (!bytes || bytes->size() != DeviceStorageKey::kKeySize) return std::nullopt;
    return bytes;
}

bool writeKey(const base::Bytes& key) {
    return base::FileManager::writeFileAtomically(DeviceStorageKey::keyFilePath(),
                                                  base::crypto::base64Encode(key), nullptr,
                                                  /*ownerOnly=*/true);
}

// A key an earlier version kept inside the sandbox moves to the keys folder, so what it sealed
// stays readable; the copy in the sandbox goes once the new one is written.
std::optional<base::Bytes> movedEarlierKey() {
    const auto text = IdentitySecretStore::get(DeviceStorageKey::kSecretName);
    if (!text) return std::nullopt;
    auto key = keyFromText(*text);
    if (!key) return std::nullopt;
    if (!writeKey(*key)) return key;  // kept where it is until it can move
    if (!IdentitySecretStore::set(DeviceStorageKey::kSecretName, std::nullopt))
        base::logWarning() << "DeviceStorageKey: the earlier copy of the key could not be removed";
    return key;
}

}  // namespace

std::string DeviceStorageKey::keyFilePath() {
    const std::string& root = base::Sandbox::root();
    const std::string name = base::crypto::sha256Hex(root);
    return base::joinPath(base::sandboxKeysPath(), "device-" + name.substr(0, 32) + ".key");
}

bool DeviceStorageKey::replaceStoredKey(const std::optional<base::Bytes>& key) {
    std::lock_guard lock(deviceKeyMutex);
    IdentitySecretStore::set(kSecretName, std::nullopt);
    if (key) return writeKey(*key);
    const std::string path = keyFilePath();
    return !base::FileManager::exists(path) || base::FileManager::remove(path);
}

std::optional<base::Bytes> DeviceStorageKey::deviceKey() {
    std::lock_guard lock(deviceKeyMutex);
    const std::string path = keyFilePath();
    if (const auto file = base::FileManager::readFile(path)) {
        if (auto key = keyFromText(
                std::string_view(reinterpret_cast<const char*>(file->data()), file->size())))
            return key;
        // A damaged key is replaced: what it encrypted is unreadable either way.
        base::logWarning() << "DeviceStorageKey: the stored key is damaged, making a new one";
    } else if (auto key = movedEarlierKey()) {
        return key;
    }
    base::Bytes key = base::crypto::randomBytes(kKeySize);
    if (!writeKey(key)) {
        base::logError() << "DeviceStorageKey: cannot store the device key";
        return std::nullopt;
    }
    // A damaged earlier entry has nothing left to open.
    if (IdentitySecretStore::get(kSecretName)) IdentitySecretStore::set(kSecretName, std::nullopt);
    return key;
}

std::optional<std::string> DeviceStorageKey::storageKeyText() {
    const auto key = deviceKey();
    if (!key) return std::nullopt;
    // A separate derivation, so the text key and the raw key are never the same secret.
    const base::Bytes derived = base::crypto::hmacSha256(*key, "stored-string key text");
    // 24 bytes give exactly 32 Base64 characters, all ASCII, the most a text key can hold.
    return base::crypto::base64Encode(base::crypto::ByteView(derived.data(), 24),
                                      {.padding = false});
}
