/*
 * Answers the connection questions by settling on one status, tried in this order: the forced
 * state, a link on the device, the server watcher. Each public check works the status out afresh,
 * so two calls in a row may disagree. The link test goes through a probe that can be replaced,
 * held behind a mutex.
 */
#include "src/net/NetworkTools.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <memory>
#include <mutex>

#include "net/Reachability.h"
#include "src/net/ReachabilityManager.h"

namespace {

using Status = net::Reachability::NetworkStatus;

std::mutex& probeMutex() {
    static std::mutex m;
    return m;
}
std::function<bool()>& probeOverride() {
    static std::function<bool()> probe;
    return probe;
}

// Whether any interface other than loopback is up, running and addressed.
bool deviceHasLink() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // getifaddrs also lists interfaces without an address, so the null test has to come before
        // sa_family is read.
        if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(it->ifa_flags & IFF_UP) || !(it->ifa_flags & IFF_RUNNING)) continue;
        found = it->ifa_addr->sa_family == AF_INET || it->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

bool hasLink() {
    // The probe is copied under the lock and run outside it, so a slow probe blocks nobody and may
    // even call setLinkProbeForTesting without a deadlock.
    std::function<bool()> probe;
    {
        std::lock_guard lock(probeMutex());
        probe = probeOverride();
    }
    return probe ? probe() : deviceHasLink();
}

Status currentStatus() {
    if (const auto forced = net::Reachability::forcedStatus()) return *forced;
    if (hasLink()) return Status::ReachableViaWiFi;
    // A machine without a link may still reach a service on itself (the local server).
    return ReachabilityManager::isServerReachable() ? Status::ReachableViaWiFi
                                                    : Status::NotReachable;
}

}  // namespace

bool NetworkTools::isValidIPAddress(const std::optional<std::string>& text) {
    if (!text) return false;
    // Sixteen bytes hold an IPv6 address, the larger of the two forms inet_pton writes here.
    unsigned char buffer[16];
    return inet_pton(AF_INET, text->c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, text->c_str(), buffer) == 1;
}

bool NetworkTools::isNetConnected() {
    return currentStatus() != Status::NotReachable;
}

bool NetworkTools::isViaWWAN() {
    return currentStatus() == Status::ReachableViaWWAN;
}

bool NetworkTools::isViaWiFi() {
    return currentStatus() == Status::ReachableViaWiFi;
}

void NetworkTools::setLinkProbeForTesting(std::function<bool()> probe) {
    std::lock_guard lock(probeMutex());
    probeOverride() = std::move(probe);
}
