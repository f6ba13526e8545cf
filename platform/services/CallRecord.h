#pragma once
// services::CallRecord: the process-wide list of what the outside clients were asked, in order.
// On Linux most of those clients have no real service behind them; what they were told is kept
// here so the app's start-up order and its hand-offs can be checked. Entries never carry
// secrets: a client records that it got a key, not the key.

#include <string>
#include <vector>

#include "base/Value.h"

namespace services {

struct RecordedCall {
    std::string client;  // "CrashReporter", "ChatClient", ...
    std::string call;    // the operation's name
    base::Value detail;  // what the call carried (no secrets)
    std::string text() const { return client + "." + call; }
};

class CallRecord {
  public:
    static void add(std::string client, std::string call, base::Value detail = {});
    static const std::vector<RecordedCall>& calls();
    // "Client.call" of every entry, in order.
    static std::vector<std::string> texts();
    // The entries of one client.
    static std::vector<RecordedCall> callsOf(const std::string& client);
    static void clear();
};

}  // namespace services
