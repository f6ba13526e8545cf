#pragma once
// DeviceStorageKey: the one secret this device encrypts its stored values with. 32 random bytes,
// made on first use and kept in the owner-only IdentitySecretStore file, so they stay the same
// across launches and versions but never leave the device. Everything encrypted at rest derives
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

    // The name of the key's entry in the secrets file.
    static constexpr const char* kSecretName = "DeviceStorageKey";
};
