#pragma once
// NetworkTools: plain checks of the device's network: an IP address text, whether any network
// is up, and whether it goes through mobile data or Wi-Fi. The answer comes from the platform:
// a forced reachability state when one is set; otherwise the device is connected while it has a
// network link (an interface other than loopback that is up and has an address) or while the
// chosen server's reachability watcher hears its ping. A Linux desktop has no mobile-data link,
// so a connection counts as Wi-Fi and mobile data is only ever reported when forced.

#include <functional>
#include <optional>
#include <string>

class NetworkTools {
  public:
    static bool isValidIPAddress(const std::optional<std::string>& text);
    static bool isNetConnected();
    static bool isViaWWAN();
    static bool isViaWiFi();

    // Replaces the look at the device's interfaces (nullptr: the real one), so tests can take
    // the link away.
    static void setLinkProbeForTesting(std::function<bool()> probe);
};
