#pragma once
// DeviceIdentifierStore: the collectors' stable device identifier, 40 lower-case hexadecimal
// digits made from random bytes on first use and kept in an owner-only file (mode 0600) under
// Application Support, so every launch answers the same one. A missing or damaged file is
// replaced by a new identifier. Thread-safe.

#include <string>

class DeviceIdentifierStore {
  public:
    DeviceIdentifierStore() = delete;
    static std::string identifier();
    static std::string filePath();
};
