#include "src/net/NetworkTools.h"

#include <arpa/inet.h>

#include "net/Reachability.h"

bool NetworkTools::isValidIPAddress(const std::optional<std::string>& text) {
    if (!text) return false;
    unsigned char buffer[16];
    return inet_pton(AF_INET, text->c_str(), buffer) == 1 || inet_pton(AF_INET6, text->c_str(), buffer) == 1;
}

bool NetworkTools::isNetConnected() {
    const auto forced = net::Reachability::forcedStatus();
    return !forced || *forced != net::Reachability::NetworkStatus::NotReachable;
}

bool NetworkTools::isViaWWAN() {
    const auto forced = net::Reachability::forcedStatus();
    return forced && *forced == net::Reachability::NetworkStatus::ReachableViaWWAN;
}

bool NetworkTools::isViaWiFi() {
    const auto forced = net::Reachability::forcedStatus();
    return !forced || *forced == net::Reachability::NetworkStatus::ReachableViaWiFi;
}
