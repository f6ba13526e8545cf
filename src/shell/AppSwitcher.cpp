#include "src/shell/AppSwitcher.h"

#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "services/ChatClient.h"
#include "services/FeedbackClient.h"
#include "services/SocialKit.h"
#include "services/SpeechRecognizerSetup.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/account/TeacherAppSwitch.h"
#include "src/chat/UserChatManager.h"
#include "src/net/ServerManager.h"
#include "src/shell/HomeViewController.h"
#include "src/shell/PelinorFactory.h"
#include "src/storage/MigrateManager.h"
#include "src/tracking/DataCollection.h"
#include "src/tracking/DataCollectionQueueInfoGetter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {
std::unique_ptr<AppSwitcher>& slot() {
    static std::unique_ptr<AppSwitcher> instance;
    return instance;
}
}  // namespace

AppSwitcher& AppSwitcher::sharedInstance() {
    if (!slot()) slot().reset(new AppSwitcher());
    return *slot();
}

void AppSwitcher::resetForTesting() {
    slot().reset();
}
static const base::TestResetRegistration appSwitcherReset("AppSwitcher", base::ResetLayer::App,
                                                          [] { AppSwitcher::resetForTesting(); });

void AppSwitcher::switchApp() {
    if (homeVC_) homeVC_->clear();
    updateDataCollectionAppkey();
    if (PLECommonTools::isStudentVersion()) {
        umengAppKey_ = ServiceKeys::analyticsStudentAppKey();
        initForStudentVersion();
        setSocial();
    } else if (PLECommonTools::isTeacherVersion()) {
        umengAppKey_ = ServiceKeys::analyticsTeacherAppKey();
        initForTeacherVersion();
    }
    addUmengStatistic();
    ServerManager::sharedInstance().checkDefaultServer();
    migrateOlderLayout();
    if (window()) showWindow();
}

void AppSwitcher::migrateOlderLayout() {
    // Only here are the edition, the server and the saved user settled while nothing has yet
    // written into the edition folder: the screens made next write there (the login history, the
    // first-login marks) before any store opens, and an existing edition folder hides the layout
    // that kept everything directly in Documents.
    auto factory = PelinorFactory::getFactory();
    if (!factory) return;
    if (auto migration = factory->createMigrateManager()) migration->migrate();
}

void AppSwitcher::showWindow() {
    auto factory = PelinorFactory::getFactory();
    homeVC_ = factory ? factory->createHomeViewController() : nullptr;
    if (!homeVC_) homeVC_ = makeFallbackHome();
    // The teacher edition wraps the home screen anew at each restore (below); a controller
    // belongs to one navigation stack at a time, so its stack is made there.
    if (!PLECommonTools::isTeacherVersion())
        mainNavigationController_ = ui::NavigationController::create(homeVC_);
    auto w = window();
    if (!w) return;
    w->setBackgroundColor(gfx::Color::white());
    restore();
    w->makeKeyAndVisible();
    orientForHome();
}

void AppSwitcher::orientForHome() {
    // The edition's home decides the orientation at every start, whatever the device was left
    // in: the student edition in portrait, the teacher's tablet in landscape. Without this only
    // a screen presented over the home (the first start's entry screen) would turn the device.
    auto w = window();
    if (!w || !w->isKeyWindow()) return;
    if (auto root = std::dynamic_pointer_cast<ui::ViewController>(w->rootViewController()))
        ui::ViewController::orientInterfaceFor(*root);
}

void AppSwitcher::restore() {
    auto w = window();
    if (!w || !homeVC_) return;
    if (PLECommonTools::isTeacherVersion()) {
        // A new stack each time: whatever was pushed on the old one is dropped. The home screen
        // leaves the old stack first (a controller belongs to one stack at a time).
        if (auto old = homeVC_->navigationController()) old->setViewControllers_animated({}, false);
        mainNavigationController_ = ui::NavigationController::create(homeVC_);
        w->setRootViewController(mainNavigationController_);
    } else {
        w->setRootViewController(mainNavigationController_);
    }
    orientForHome();
}

namespace {
class SwitchToTeacher final : public TeacherAppSwitch {
  public:
    void switchToTeacherApp() override { AppSwitcher::sharedInstance().changeToTeacherApp(); }
};
}  // namespace

void AppSwitcher::registerTeacherAppSwitch() {
    TeacherAppSwitch::install(std::make_shared<SwitchToTeacher>());
}

void AppSwitcher::changeToTeacherApp() {
    changeTo(1);
}
void AppSwitcher::changeToStudentApp() {
    changeTo(0);
}

void AppSwitcher::changeTo(int appType) {
    auto& chat = services::ChatClient::sharedInstance();
    chat.asyncLogoffWithUnbindDeviceToken(true);
    chat.setIsAutoLoginEnabled(false);
    base::NotificationCenter::defaultCenter().post(notify::kReportAppEvent);
    doSwitchAction(appType);
}

void AppSwitcher::doSwitchAction(int appType) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger_forKey(appType, "AppType");
    defaults.synchronize();
    CommonGlobal::sharedInstance().initProperties();
    UserChatManager::sharedInstance().clear();
    base::NotificationCenter::defaultCenter().post(notify::kRecordAppEvent);
    switchApp();
    DataCollectionQueueInfoGetter::getDataCollectionQueueInfo();
}

void AppSwitcher::updateDataCollectionAppkey() {
    DataCollection::sharedInstance().updateAppkey(PLECommonTools::getAppKey());
}

void AppSwitcher::initForTeacherVersion() {}

void AppSwitcher::initForStudentVersion() {
    initIFlyMSC();
    PLECommonTools::showStatusBar();
}

void AppSwitcher::addUmengStatistic() {
    if (!umengAppKey_) return;
    auto& analytics = services::UsageAnalytics::sharedInstance();
    analytics.startWithAppkey_reportPolicy_channelId(*umengAppKey_, 1,
                                                     CommonGlobal::sharedInstance().getChannelId());
    auto& feedback = services::FeedbackClient::sharedInstance();
    feedback.setAppkey(ServiceKeys::analyticsTeacherAppKey());
    feedback.setAudioEnabled(true);
    analytics.updateOnlineConfig();
    analytics.setAppVersion(base::Bundle::main().shortVersion());
}

void AppSwitcher::setSocial() {
    auto& kit = services::SocialKit::sharedInstance();
    kit.openLog(true);
    kit.setSupportedInterfaceOrientations(30);
    kit.setAppKey(ServiceKeys::analyticsTeacherAppKey());
    kit.setWXAppId_appSecret_url(ServiceKeys::wechatAppId(), ServiceKeys::wechatAppSecret(),
                                 ServiceKeys::webSiteUrl());
    kit.setQQWithAppId_appKey_url(ServiceKeys::qqAppId(), ServiceKeys::qqAppKey(),
                                  ServiceKeys::webSiteUrl());
    kit.setSupportWebView(true);
}

void AppSwitcher::initIFlyMSC() {
    auto& speech = services::SpeechRecognizerSetup::sharedInstance();
    speech.setLogLevel(-1);
    speech.setShowLog(true);
    speech.setLogFilePath(base::Sandbox::cachesPath());
    speech.createUtility("appid=" + ServiceKeys::speechAppId() + ",timeout=20000");
}

namespace {
// The screen of an edition without a factory: one button back to the teacher edition.
class EditionFallbackViewController : public HomeViewController {
  public:
    std::string className() const override { return "EditionFallbackViewController"; }
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(gfx::Color::white());
        auto button = ui::Button::create(gfx::Rect(0, 0, 240, 60), ui::ButtonType::System);
        button->setTitle_forState("切换到教师版", ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::systemFont(24));
        button->setCenter(root->center());
        button->setAutoresizingMask(
            ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
            ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin);
        button->addAction([](ui::Control&) { AppSwitcher::sharedInstance().changeToTeacherApp(); },
                          ui::ControlEvent::TouchUpInside);
        root->addSubview(button);
    }
};
}  // namespace

std::shared_ptr<HomeViewController> AppSwitcher::makeFallbackHome() {
    return ui::ViewController::make<EditionFallbackViewController>();
}
