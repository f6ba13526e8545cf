#pragma once
// ReachabilityManager: keeps CommonGlobal::canReachServer() true while the chosen server answers
// its ping. It watches the server host with the platform's reachability monitor; on every change
// it warns once about mobile data and pings the server on a background queue. The result is
// recorded, and "kNetworkReachabilityCustom" (object: true or false) is posted when it flips,
// both back on the main thread so observers need no locking.

#include <functional>
#include <string>
#include <vector>

class ReachabilityManager {
  public:
    static constexpr const char* kNetworkReachabilityCustom = "kNetworkReachabilityCustom";

    // The mobile-data warning: title, message, buttons (the second, when present, is "不再提醒",
    // and the presenter marks the user's PLENoMoreAlertManager::kNoMoreAlertKey when it is
    // chosen); onClose() when it closes by either button.
    using WarningPresenter =
        std::function<void(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, std::function<void()> onClose)>;
    // Replaces how the warning is shown; nullptr goes back to the default: the never-again alert
    // (PLENoMoreAlertManager) with both buttons, or the shared one-button alert.
    static void setWarningPresenter(WarningPresenter presenter);
    static const WarningPresenter& defaultWarningPresenter();

    static void startReachabilityWithHost(const std::string& pingUrl);
    static void stopReachability();
    static void reachabilityChanged();
    // Blocking GET of the ping URL: reachable when the body, lower-cased, is exactly "pong".
    // Background threads only.
    static bool checkConnectivityToServer();
    static const std::string& pingUrl();
    // Whether the watcher of the chosen server runs and last heard it answer (main thread).
    static bool isServerReachable();
    static bool lastPingResult();
    static bool isWarningShowing();
    static void resetForTesting();
};
