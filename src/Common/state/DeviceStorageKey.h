#pragma once
// DeviceStorageKey: the one secret this device encrypts its stored values with. 32 random bytes,
// made on first use and kept in an owner-only file outside the sandbox (base::sandboxKeysPath()),
// so they stay the same across launches and versions but never leave the device, and a copy of
// the sandbox does not carry the key to what it holds. A key that an earlier version kept in the
// IdentitySecretStore file moves out of it on first use. Everything encrypted at rest derives
// from it; nothing in the bundle or the settings can decrypt another device's files.
// Class operations only; thread-safe.

#include <optional>
#include <string>

#include "base/Value.h"

class DeviceStorageKey {
  public:
    DeviceStorageKey() = delete;

    static constexpr std::size_t kKeySize = 32;

    // The device key; made and stored on first use. nullopt when a new key could not be stored:
    // anything encrypted with a key that is not kept could never be read again.
    static std::optional<base::Bytes> deviceKey();

    // The key text of the stored-string transform (AES-CBC with a text key): 32 ASCII characters
    // derived from the device key, so it is as stable as the key and reveals nothing of it.
    static std::optional<std::string> storageKeyText();

    // The file the key is kept in: named after the sandbox's root, in the keys folder.
    static std::string keyFilePath();
    // Replaces the kept key (nullopt forgets it); false when the file could not be written.
    static bool replaceStoredKey(const std::optional<base::Bytes>& key);

    // The name of the key's entry in the secrets file, where earlier versions kept it.
    static constexpr const char* kSecretName = "DeviceStorageKey";
};
