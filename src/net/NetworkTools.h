#pragma once
// NetworkTools: plain checks of the device's network: an IP address text, whether any network
// is up, and whether it goes through mobile data or Wi-Fi. A Linux desktop has no mobile-data
// link, so mobile data is only ever reported when the platform's reachability state is forced.

#include <optional>
#include <string>

class NetworkTools {
public:
    static bool isValidIPAddress(const std::optional<std::string>& text);
    static bool isNetConnected();
    static bool isViaWWAN();
    static bool isViaWiFi();
};
