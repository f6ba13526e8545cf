#pragma once
// DataCollection: the behaviour-event collector's entry points as start-up uses them: a session
// begins with the edition's app key, the saved user id, the device and the queue settings, and
// the key can be replaced when the edition changes. The collector's events, stores and sender
// grow here with behaviour tracking; the session facts are kept for them.

#include <optional>
#include <string>

#include "base/Value.h"

class DataCollection {
  public:
    DataCollection() = delete;

    // Begins a new session (a new session id). A missing device means the collector's own id.
    static void startWithAppkey_userId_device_hostInfo(const std::string& appKey,
                                                       const std::optional<std::string>& userId,
                                                       const std::optional<std::string>& device,
                                                       const base::Value& hostInfo);
    static void updateAppkey(const std::string& appKey);
    static const std::string& appKey();
    static const std::string& sessionId();
    static void resetForTesting();
};
