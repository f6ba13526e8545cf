#pragma once
// FirstTimeGuideManager: remembers which first-time guides, tips and help pictures the current
// user has seen, in the keyed archive "first_time.plist" of the user's storage folder (a
// dictionary of key -> "Y"). Read from disk on every question and rewritten whole on every mark.
// Class operations only; main thread.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

class FirstTimeGuideManager {
  public:
    FirstTimeGuideManager() = delete;

    // "<user storage folder>/first_time.plist"; nullopt when no user folder can be formed.
    static std::optional<std::string> getFirstTimePath();
    // The stored dictionary; nil when the file is missing, empty or unreadable.
    static base::Value getFirstTimeInfo();
    // True while the key has not been marked seen (an empty key is always new).
    static bool isFirstTimeByKey(std::string_view key);
    // Marks the key seen; an empty key is ignored.
    static void hasEnterd(std::string_view key);
};
