#include "net/Reachability.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/HttpRequest.h"

namespace net {

namespace {

std::mutex& forcedMutex() {
    static std::mutex m;
    return m;
}
std::optional<Reachability::NetworkStatus>& forcedStorage() {
    static std::optional<Reachability::NetworkStatus> forced;
    return forced;
}
// Watchers that are notifying, so a forced change reaches them.
std::vector<std::weak_ptr<Reachability>>& notifyingWatchers() {
    static std::vector<std::weak_ptr<Reachability>> watchers;
    return watchers;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string base) {
    if (base.find("://") == std::string::npos) base = "http://" + base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return std::shared_ptr<Reachability>(new Reachability(base + "/ping"));
}

Reachability::Reachability(std::string pingURL) : pingURL_(std::move(pingURL)) {}

Reachability::~Reachability() {
    base::RunLoop::main().cancelAll(this);
    if (pingRequest_) pingRequest_->cancel();
}

const char* Reachability::statusName(NetworkStatus status) {
    switch (status) {
        case NetworkStatus::NotReachable:
            return "NotReachable";
        case NetworkStatus::ReachableViaWiFi:
            return "WiFi";
        case NetworkStatus::ReachableViaWWAN:
            return "WWAN";
    }
    return "NotReachable";
}

void Reachability::setForcedStatus(std::optional<NetworkStatus> status) {
    {
        std::lock_guard lock(forcedMutex());
        forcedStorage() = status;
    }
    auto& watchers = notifyingWatchers();
    std::erase_if(watchers, [](const auto& w) { return w.expired(); });
    auto copy = watchers;
    for (auto& weak : copy)
        if (auto watcher = weak.lock()) watcher->announceIfChanged();
}

std::optional<Reachability::NetworkStatus> Reachability::forcedStatus() {
    {
        std::lock_guard lock(forcedMutex());
        if (forcedStorage()) return forcedStorage();
    }
    const std::string setting = base::Settings::string("forceReachability");
    if (setting == "NotReachable") return NetworkStatus::NotReachable;
    if (setting == "WiFi" || setting == "ReachableViaWiFi") return NetworkStatus::ReachableViaWiFi;
    if (setting == "WWAN" || setting == "ReachableViaWWAN") return NetworkStatus::ReachableViaWWAN;
    return std::nullopt;
}

Reachability::NetworkStatus Reachability::currentReachabilityStatus() const {
    return forcedStatus().value_or(measured_);
}

Reachability::NetworkStatus Reachability::statusFromAnswer(int status, const std::string& body,
                                                           bool failed) {
    if (failed || status != 200) return NetworkStatus::NotReachable;
    std::string lowered = body;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered == "pong" ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

bool Reachability::startNotifier() {
    if (notifying_) return true;
    notifying_ = true;
    announced_ = currentReachabilityStatus();
    notifyingWatchers().push_back(weak_from_this());
    ping();
    return true;
}

void Reachability::stopNotifier() {
    notifying_ = false;
    base::RunLoop::main().cancelAll(this);
    if (pingRequest_) pingRequest_->cancel();
    pingRequest_.reset();
    std::erase_if(notifyingWatchers(), [this](const auto& w) {
        auto p = w.lock();
        return !p || p.get() == this;
    });
}

void Reachability::schedulePing() {
    if (!notifying_) return;
    std::weak_ptr<Reachability> weak = weak_from_this();
    base::RunLoop::main().postDelayed(
        pollInterval_,
        [weak] {
            if (auto self = weak.lock()) self->ping();
        },
        this);
}

void Reachability::ping() {
    if (!notifying_) return;
    if (forcedStatus()) {  // nothing to measure while forced
        schedulePing();
        return;
    }
    if (pingRequest_ && pingRequest_->isExecuting()) return;
    pingRequest_ = HttpRequest::create(pingURL_);
    pingRequest_->setTimeOutSeconds(pingTimeout_);
    std::weak_ptr<Reachability> weak = weak_from_this();
    pingRequest_->setOnFinished([weak](HttpRequest& r) {
        if (auto self = weak.lock()) {
            self->update(statusFromAnswer(r.responseStatus(), r.responseString(), false));
            self->schedulePing();
        }
    });
    pingRequest_->setOnFailed([weak](HttpRequest&, const std::string&) {
        if (auto self = weak.lock()) {
            self->update(NetworkStatus::NotReachable);
            self->schedulePing();
        }
    });
    pingRequest_->startAsynchronous();
}

Reachability::NetworkStatus Reachability::checkReachabilitySynchronously() {
    if (auto forced = forcedStatus()) return *forced;
    HttpResponse answer = HttpRequest::blockingGetAllowingMainThread(pingURL_, pingTimeout_);
    const NetworkStatus status =
        statusFromAnswer(answer.status, answer.string(), answer.error != HttpError::None);
    if (base::RunLoop::main().isMainThread()) {
        update(status);
    } else {
        // The state belongs to the main loop; announce there.
        std::weak_ptr<Reachability> weak = weak_from_this();
        base::RunLoop::main().post([weak, status] {
            if (auto self = weak.lock()) self->update(status);
        });
    }
    return status;
}

void Reachability::update(NetworkStatus measured) {
    measured_ = measured;
    announceIfChanged();
}

void Reachability::announceIfChanged() {
    const NetworkStatus now = currentReachabilityStatus();
    if (now == announced_) return;
    announced_ = now;
    auto self = shared_from_this();
    if (auto handler = handler_) handler(*this);
    base::NotificationCenter::defaultCenter().post(
        kNetworkReachabilityChangedNotification,
        base::Value(std::static_pointer_cast<base::Object>(self)));
}

}  // namespace net
