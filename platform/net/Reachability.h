#pragma once
// net::Reachability: whether a service host answers. A watcher pings "<base>/ping" every
// pollInterval seconds (on the main loop's clock) and expects the body "pong" (compared after
// lower-casing, not trimmed) within pingTimeout; any other answer, or none, is NotReachable.
// A host that answers is ReachableViaWiFi: a Linux desktop has no mobile data link, so
// ReachableViaWWAN comes only from a forced state.
//
// Changes are announced on the main loop, once per change: to the handler, then as the
// notification "kNetworkReachabilityChangedNotification" whose object is the watcher.
//
// Tests (and a developer without a server) can force the state for every watcher with
// setForcedStatus() or the "forceReachability" setting ("NotReachable", "WiFi", "WWAN").

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace net {

class HttpRequest;

inline constexpr const char* kNetworkReachabilityChangedNotification =
    "kNetworkReachabilityChangedNotification";

class Reachability : public base::Object, public std::enable_shared_from_this<Reachability> {
  public:
    enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

    // base: "http://host:port[/prefix]" or a bare "host:port" (http is assumed).
    static std::shared_ptr<Reachability> reachabilityWithHostName(std::string base);
    ~Reachability() override;

    const std::string& pingURL() const { return pingURL_; }
    double pollInterval() const { return pollInterval_; }
    void setPollInterval(double seconds) { pollInterval_ = seconds; }
    double pingTimeout() const { return pingTimeout_; }
    void setPingTimeout(double seconds) { pingTimeout_ = seconds; }

    // Pings now and then every pollInterval until stopNotifier(). True when started.
    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const { return notifying_; }

    // The last known state (the forced one when forced); NotReachable before the first answer.
    NetworkStatus currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
    bool isReachableViaWiFi() const {
        return currentReachabilityStatus() == NetworkStatus::ReachableViaWiFi;
    }
    bool isReachableViaWWAN() const {
        return currentReachabilityStatus() == NetworkStatus::ReachableViaWWAN;
    }

    // Pings once and waits for the answer (at most pingTimeout), updating the state. Meant for
    // background threads; on the main thread it blocks the UI for up to pingTimeout.
    NetworkStatus checkReachabilitySynchronously();

    void setReachabilityChangedHandler(std::function<void(Reachability&)> handler) {
        handler_ = std::move(handler);
    }

    // A state for every watcher, or nullopt to go back to the "forceReachability" setting (if
    // any) or to watching for real. Watchers whose visible state changes announce it.
    static void setForcedStatus(std::optional<NetworkStatus> status);
    static std::optional<NetworkStatus> forcedStatus();

    static const char* statusName(NetworkStatus status);

  private:
    explicit Reachability(std::string pingURL);
    void ping();
    void schedulePing();
    void update(NetworkStatus measured);
    void announceIfChanged();
    static NetworkStatus statusFromAnswer(int status, const std::string& body, bool failed);

    std::string pingURL_;
    double pollInterval_ = 5;
    double pingTimeout_ = 5;
    bool notifying_ = false;
    NetworkStatus measured_ = NetworkStatus::NotReachable;
    NetworkStatus announced_ = NetworkStatus::NotReachable;
    std::shared_ptr<HttpRequest> pingRequest_;
    std::function<void(Reachability&)> handler_;
};

}  // namespace net
