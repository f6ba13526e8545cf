/*
 * Carries a change of network from the platform monitor to the app's shared state. The monitor
 * calls reachabilityChanged, which may show the mobile-data warning and then sends a ping to a
 * background queue; the main run loop takes in the result and tells observers when it flips.
 * startReachabilityWithHost has to come first, as it supplies the address to ping. That address is
 * locked because the worker reads it, while the flags stay on the main thread and need no lock.
 */
#include "src/net/ReachabilityManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>

#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "net/Reachability.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PLENoMoreAlertManager.h"
#include "src/Common/widgets/SimpleOnceAlert.h"
#include "src/net/NetworkTools.h"

namespace {
struct State {
    std::mutex mutex;
    // Guarded by mutex: written on start and reset, read by a ping on a worker.
    std::string pingUrl;
    std::shared_ptr<net::Reachability> monitor;
    bool lastPingResult = false;  // main thread only
    bool warningShowing = false;  // main thread only
    ReachabilityManager::WarningPresenter presenter;
};
// Never destroyed: the monitor must not outlive the run loop it is scheduled on at exit.
State& state() {
    static State* s = new State;
    return *s;
}
}  // namespace

void ReachabilityManager::setWarningPresenter(WarningPresenter presenter) {
    state().presenter = std::move(presenter);
}

const ReachabilityManager::WarningPresenter& ReachabilityManager::defaultWarningPresenter() {
    // A signed-in user may silence the warning for good ("不再提醒", the second button, which
    // the never-again alert remembers per user); anybody else gets the shared one-button alert.
    static const WarningPresenter presenter = [](const std::string& title,
                                                 const std::string& message,
                                                 const std::vector<std::string>& buttons,
                                                 std::function<void()> onClose) {
        // Two buttons select the never-again alert, fewer the shared one. Both are handed onClose,
        // which reachabilityChanged relies on to clear warningShowing.
        if (buttons.size() > 1) {
            PLENoMoreAlertManager::sharedInstance()
                ->showAlertViewWithTitle_msg_cancelTitle_noMoreAlertTitle_didCloseAlert(
                    title, message, buttons[0], buttons[1], std::move(onClose));
        } else {
            SimpleOnceAlert::sharedInstance()->showWithTitle_msgText_canButText_didCloseAlert(
                title, message, buttons.empty() ? std::string() : buttons[0], std::move(onClose));
        }
    };
    return presenter;
}

void ReachabilityManager::startReachabilityWithHost(const std::string& pingUrl) {
    State& s = state();
    // A second call switches servers, so the former monitor is stopped before another takes its
    // place.
    if (s.monitor) s.monitor->stopNotifier();
    {
        std::lock_guard lock(s.mutex);
        s.pingUrl = pingUrl;
    }
    // The monitor takes the base address and pings "<base>/ping" itself.
    std::string base = pingUrl;
    // The size test keeps the subtraction from wrapping round on a text shorter than five
    // characters. Only the monitor gets the shortened address; pingUrl keeps the full one for
    // checkConnectivityToServer.
    if (base.size() >= 5 && base.compare(base.size() - 5, 5, "/ping") == 0)
        base.resize(base.size() - 5);
    s.monitor = net::Reachability::reachabilityWithHostName(base);
    // Set before the notifier starts, so that its first report already finds a handler.
    s.monitor->setReachabilityChangedHandler([](net::Reachability&) { reachabilityChanged(); });
    s.monitor->startNotifier();
}

void ReachabilityManager::stopReachability() {
    if (state().monitor) state().monitor->stopNotifier();
}

void ReachabilityManager::reachabilityChanged() {
    State& s = state();
    if (NetworkTools::isViaWWAN() &&
        FirstTimeGuideManager::isFirstTimeByKey(PLENoMoreAlertManager::kNoMoreAlertKey) &&
        !s.warningShowing) {
        // Set before presenting, because a presenter may call onClose at once; set afterwards, the
        // flag would stay true and hold back later warnings.
        s.warningShowing = true;
        const auto token = CommonInfoPersistenceManager::getTokenId();
        std::vector<std::string> buttons{"我知道了"};
        if (token && !token->empty()) buttons.push_back("不再提醒");
        auto onClose = [] { state().warningShowing = false; };
        const WarningPresenter& present = s.presenter ? s.presenter : defaultWarningPresenter();
        present("没有Wifi", "正在使用非Wi-Fi网络，会消耗流量，小心钱包变瘦噢-_-#", buttons,
                onClose);
    }
    // The ping blocks, so it runs on a worker, whether or not a warning was shown. Each change
    // starts its own ping, and the result that reaches the main thread last is the one that
    // stands.
    base::DispatchQueue::global().async([] {
        const bool reachable = checkConnectivityToServer();
        base::RunLoop::main().post([reachable] {
            State& st = state();
            // The stored result starts as false, so a first ping that succeeds posts the
            // notification and a first one that fails posts nothing. CommonGlobal is updated in
            // both cases.
            const bool previous = st.lastPingResult;
            st.lastPingResult = reachable;
            CommonGlobal::sharedInstance().setCanReachServer(reachable);
            if (reachable != previous) {
                base::NotificationCenter::defaultCenter().post(kNetworkReachabilityCustom,
                                                               base::Value(reachable));
            }
        });
    });
}

bool ReachabilityManager::checkConnectivityToServer() {
    std::string url;
    {
        std::lock_guard lock(state().mutex);
        url = state().pingUrl;
    }
    const net::HttpResponse answer = net::HttpRequest::blockingGet(url);
    // Posted before the answer is judged, so a failed ping also counts as a check made.
    base::RunLoop::main().post(
        [] { CommonGlobal::sharedInstance().setIsCheckedCanReachServer(true); });
    std::string body = answer.string();
    std::transform(body.begin(), body.end(), body.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Needs a 2xx status and the whole body to match: "PONG" passes, while "pong" followed by a
    // line break does not.
    return answer.status >= 200 && answer.status < 300 && body == "pong";
}

const std::string& ReachabilityManager::pingUrl() {
    return state().pingUrl;
}
bool ReachabilityManager::isServerReachable() {
    const auto& monitor = state().monitor;
    // stopReachability leaves the monitor in its slot, so isNotifying is asked too: what a stopped
    // monitor last heard must not count.
    return monitor && monitor->isNotifying() && monitor->isReachable();
}
bool ReachabilityManager::lastPingResult() {
    return state().lastPingResult;
}
bool ReachabilityManager::isWarningShowing() {
    return state().warningShowing;
}

void ReachabilityManager::resetForTesting() {
    State& s = state();
    if (s.monitor) s.monitor->stopNotifier();
    s.monitor.reset();
    {
        // A check of the server still on a worker reads it.
        std::lock_guard lock(s.mutex);
        s.pingUrl.clear();
    }
    s.lastPingResult = false;
    s.warningShowing = false;
    s.presenter = nullptr;
}
static const base::TestResetRegistration reachabilityManagerReset(
    "ReachabilityManager", base::ResetLayer::App, [] { ReachabilityManager::resetForTesting(); });
