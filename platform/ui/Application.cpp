#include "ui/Application.h"

#include <algorithm>
#include <cfloat>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "ui/FramePipeline.h"
#include "ui/Window.h"

namespace ui {

namespace {
std::shared_ptr<Application>& slot() {
    static std::shared_ptr<Application> app;
    if (!app) app = std::make_shared<Application>();
    return app;
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

Application::Application() = default;

Application::~Application() {
    for (auto& t : tasks_)
        if (t.timer) base::RunLoop::main().cancel(t.timer);
}

Application& Application::sharedApplication() {
    return *slot();
}
std::shared_ptr<Application> Application::shared() {
    return slot();
}

void Application::resetForTesting() {
    auto& app = slot();
    for (auto& t : app->tasks_)
        if (t.timer) base::RunLoop::main().cancel(t.timer);
    app = std::make_shared<Application>();
    FramePipeline::resetForTesting();
}
static const base::TestResetRegistration applicationReset("Application", base::ResetLayer::Ui,
                                                          [] { Application::resetForTesting(); });

std::shared_ptr<Responder> Application::nextResponder() const {
    return std::dynamic_pointer_cast<Responder>(delegate_);
}

void Application::post(const char* name, base::Value userInfo) {
    base::NotificationCenter::defaultCenter().post(
        name, base::Value(std::static_pointer_cast<base::Object>(shared())), std::move(userInfo));
}

// ---- Life cycle ----

bool Application::simulateLaunch(const base::Value& options) {
    state_ = ApplicationState::Inactive;
    bool ok = true;
    if (delegate_) {
        ok = delegate_->application_willFinishLaunchingWithOptions(*this, options);
        ok = delegate_->application_didFinishLaunchingWithOptions(*this, options) && ok;
    }
    post(ApplicationDidFinishLaunchingNotification,
         options.isDictionary() ? options : base::Value());
    simulateDidBecomeActive();
    return ok;
}

void Application::simulateWillResignActive() {
    if (state_ != ApplicationState::Active) return;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(ApplicationWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
}

void Application::simulateDidEnterBackground() {
    if (state_ == ApplicationState::Background) return;
    simulateWillResignActive();
    state_ = ApplicationState::Background;
    backgroundEnteredAt_ = base::RunLoop::main().now();
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(ApplicationDidEnterBackgroundNotification);
    // What the app set in its defaults and did not write yet is written now: a backgrounded app
    // may be ended without another word.
    base::UserDefaults::synchronizeStandard();
    startExpiryClocks();
}

void Application::simulateWillEnterForeground() {
    if (state_ != ApplicationState::Background) return;
    stopExpiryClocks();
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(ApplicationWillEnterForegroundNotification);
}

void Application::simulateDidBecomeActive() {
    if (state_ == ApplicationState::Active) return;
    if (state_ == ApplicationState::Background) simulateWillEnterForeground();
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(ApplicationDidBecomeActiveNotification);
}

void Application::simulateMoveToForeground() {
    simulateWillEnterForeground();
    simulateDidBecomeActive();
}

void Application::simulateWillTerminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(ApplicationWillTerminateNotification);
    base::UserDefaults::synchronizeStandard();
}

void Application::releaseForExit() {
    for (auto& t : tasks_)
        if (t.timer) base::RunLoop::main().cancel(t.timer);
    tasks_.clear();
    auto delegate = std::move(delegate_);
    delegate_ = nullptr;
    keyWindow_.reset();
    windows_.clear();
    delegate.reset();
}

void Application::simulateMemoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(ApplicationDidReceiveMemoryWarningNotification);
}

void Application::simulateSignificantTimeChange() {
    if (delegate_) delegate_->applicationSignificantTimeChange(*this);
    post(ApplicationSignificantTimeChangeNotification);
}

bool Application::simulateOpenURLFromOtherApp(const std::string& url, const std::string& source) {
    if (!delegate_) return false;
    if (delegate_->application_openURL_sourceApplication_annotation(*this, url, source, {}))
        return true;
    return delegate_->application_handleOpenURL(*this, url);
}

void Application::simulateRemoteNotificationRegistration(const base::Bytes& token) {
    if (delegate_)
        delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::simulateRemoteNotification(const base::Value& userInfo) {
    if (delegate_) delegate_->application_didReceiveRemoteNotification(*this, userInfo);
}

// ---- Windows ----

void Application::registerWindow(const std::shared_ptr<Window>& window) {
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [](const auto& w) { return w.expired(); }),
        windows_.end());
    windows_.push_back(window);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    keyWindow_ = window;
}

std::shared_ptr<Window> Application::keyWindow() const {
    return keyWindow_.lock();
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& w : windows_)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

// ---- Background tasks ----

BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(
    std::function<void()> handler) {
    return beginBackgroundTaskWithName_expirationHandler({}, std::move(handler));
}

BackgroundTaskIdentifier Application::beginBackgroundTaskWithName_expirationHandler(
    const std::string& name, std::function<void()> handler) {
    Task t{nextTask_++, name, std::move(handler), 0};
    tasks_.push_back(std::move(t));
    if (state_ == ApplicationState::Background) startExpiryClocks();
    return tasks_.back().id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier id) {
    auto it =
        std::find_if(tasks_.begin(), tasks_.end(), [id](const Task& t) { return t.id == id; });
    if (it == tasks_.end()) return;
    if (it->timer) base::RunLoop::main().cancel(it->timer);
    tasks_.erase(it);
}

std::size_t Application::backgroundTaskCount() const {
    return tasks_.size();
}

double Application::backgroundTimeRemaining() const {
    if (state_ != ApplicationState::Background) return DBL_MAX;
    double left = backgroundAllowance_ - (base::RunLoop::main().now() - backgroundEnteredAt_);
    return std::max(0.0, left);
}

// Every open task shares the time the app was given when it went to the background.
void Application::startExpiryClocks() {
    double left = backgroundTimeRemaining();
    std::weak_ptr<Application> weak = std::static_pointer_cast<Application>(shared_from_this());
    for (auto& t : tasks_) {
        if (t.timer) continue;
        BackgroundTaskIdentifier id = t.id;
        t.timer = base::RunLoop::main().postDelayed(left, [weak, id] {
            if (auto self = weak.lock()) self->expire(id);
        });
    }
}

void Application::stopExpiryClocks() {
    for (auto& t : tasks_)
        if (t.timer) {
            base::RunLoop::main().cancel(t.timer);
            t.timer = 0;
        }
}

void Application::expire(BackgroundTaskIdentifier id) {
    auto it =
        std::find_if(tasks_.begin(), tasks_.end(), [id](const Task& t) { return t.id == id; });
    if (it == tasks_.end()) return;
    it->timer = 0;
    auto handler = it->handler;
    if (handler) handler();  // usually ends the task itself
    endBackgroundTask(id);
}

// ---- URLs ----

bool Application::canOpenURL(const std::string& url) const {
    std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    static const char* builtIn[] = {"http", "https", "mailto", "tel", "sms", "itms", "itms-apps"};
    for (const char* s : builtIn)
        if (scheme == s) return true;
    return std::find(openableSchemes_.begin(), openableSchemes_.end(), scheme) !=
           openableSchemes_.end();
}

void Application::setSchemeOpenable(const std::string& scheme, bool openable) {
    std::string s = schemeOf(scheme + ":");
    auto it = std::find(openableSchemes_.begin(), openableSchemes_.end(), s);
    if (openable && it == openableSchemes_.end()) openableSchemes_.push_back(s);
    if (!openable && it != openableSchemes_.end()) openableSchemes_.erase(it);
}

std::string Application::desktopAddressFor(const std::string& url) {
    const std::string scheme = schemeOf(url);
    const std::size_t colon = url.find(':');
    // An address carries no control characters or spaces into another program.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return {};
    if (scheme == "http" || scheme == "https") return url;
    // A mail address goes to the desktop's mail program, as a link does to its browser.
    if (scheme == "mailto" && url.size() > colon + 1) return url;
    if ((scheme == "itms" || scheme == "itms-apps") && url.compare(colon, 3, "://") == 0 &&
        url.size() > colon + 3)
        return "https" + url.substr(colon);
    return {};
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    openedURLs_.push_back(url);
    if (!urlOpener_) return true;
    const std::string address = desktopAddressFor(url);
    if (address.empty()) return true;
    return urlOpener_(address);
}

// ---- Notifications ----

void Application::registerForRemoteNotificationTypes(unsigned types) {
    notificationTypes_ = types;
    ++remoteRegistrations_;
}

void Application::registerUserNotificationSettings(unsigned types) {
    notificationTypes_ = types;
    if (delegate_) delegate_->application_didRegisterUserNotificationSettings(*this, types);
}

void Application::unregisterForRemoteNotifications() {
    remoteRegistrations_ = 0;
    notificationTypes_ = 0;
}

void Application::scheduleLocalNotification(base::Value notification) {
    const base::Value& fireDate = notification.get("fireDate");
    const double when = fireDate.isDate() ? fireDate.dateValue() : fireDate.doubleValue();
    const bool due = fireDate.isNilOrNull() || when <= base::RunLoop::main().now();
    if (due && notificationPresenter_) notificationPresenter_(notification);
    localNotifications_.append(std::move(notification));
}

void Application::presentLocalNotificationNow(base::Value notification) {
    if (delegate_) delegate_->application_didReceiveLocalNotification(*this, notification);
}

// ---- Status bar ----

InterfaceOrientation Application::statusBarOrientation() const {
    return DeviceProfile::current().statusBarOrientation();
}

void Application::setStatusBarOrientation(InterfaceOrientation o, bool) {
    auto old = statusBarOrientation();
    if (old == o) return;
    DeviceProfile::current().setStatusBarOrientation(o);
    post(ApplicationDidChangeStatusBarOrientationNotification,
         base::Value::dictionary({{ApplicationStatusBarOrientationUserInfoKey, int(old)}}));
}

bool Application::isStatusBarHidden() const {
    return DeviceProfile::current().isStatusBarHidden();
}
void Application::setStatusBarHidden(bool hidden, bool) {
    DeviceProfile::current().setStatusBarHidden(hidden);
}
StatusBarStyle Application::statusBarStyle() const {
    return DeviceProfile::current().statusBarStyle();
}
void Application::setStatusBarStyle(StatusBarStyle s, bool) {
    DeviceProfile::current().setStatusBarStyle(s);
}
gfx::Rect Application::statusBarFrame() const {
    return DeviceProfile::current().statusBarFrame();
}

}  // namespace ui
