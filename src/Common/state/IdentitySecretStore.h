#pragma once
// IdentitySecretStore: the owner-only file that keeps the saved identity's secrets (the access
// token) out of the user defaults. One property-list dictionary under
// Library/Application Support/<bundle identifier>/identity-secrets.plist, keyed like the user
// defaults, rewritten whole and atomically with mode 0600 at each change. A damaged file reads
// as empty. Thread-safe.

#include <optional>
#include <string>
#include <string_view>

class IdentitySecretStore {
  public:
    IdentitySecretStore() = delete;

    static std::string filePath();
    static std::optional<std::string> get(std::string_view key);
    // nullopt removes the entry. False when the file could not be written (nothing changed).
    static bool set(std::string_view key, const std::optional<std::string>& value);
};
