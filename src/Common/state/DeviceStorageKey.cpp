#include "src/Common/state/DeviceStorageKey.h"

#include <mutex>

#include "base/Crypto.h"
#include "base/Log.h"
#include "src/Common/state/IdentitySecretStore.h"

namespace {

// Held while a missing key is made and stored, so two threads cannot each store a different one.
std::mutex deviceKeyMutex;

std::optional<base::Bytes> storedDeviceKey() {
    const auto text = IdentitySecretStore::get(DeviceStorageKey::kSecretName);
    if (!text) return std::nullopt;
    auto bytes = base::crypto::base64Decode(*text);
    if (!bytes || bytes->size() != DeviceStorageKey::kKeySize) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<base::Bytes> DeviceStorageKey::deviceKey() {
    std::lock_guard lock(deviceKeyMutex);
    if (auto key = storedDeviceKey()) return key;
    if (IdentitySecretStore::get(kSecretName)) {
        // A damaged entry is replaced: what it encrypted is unreadable either way.
        base::logWarning() << "DeviceStorageKey: the stored key is damaged, making a new one";
    }
    base::Bytes key = base::crypto::randomBytes(kKeySize);
    if (!IdentitySecretStore::set(kSecretName, base::crypto::base64Encode(key))) {
        base::logError() << "DeviceStorageKey: cannot store the device key";
        return std::nullopt;
    }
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
