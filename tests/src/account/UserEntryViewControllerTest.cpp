// The student entry screen headless, against the local service: the background rotation and its
// pause, resume and stop; the buttons' places by device and with or without the WeChat app; the
// social login's first step (what the kit's answer leads to, the QQ token rule, the login
// payload); the hand-over after a social login (the platform's user id as the name, no password);
// the custom transitions to and from the login and registration screens; the registration
// followed by a login; and the switch to the teacher edition.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Crypto.h"
#include "base/Json.h"
#include "base/Timer.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "services/SocialKit.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/account/LoginDelegate.h"
#include "src/account/RegisterViewController.h"
#include "src/account/StudentLoginViewController.h"
#include "src/account/TeacherAppSwitch.h"
#include "src/account/UserEntryViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "tests/src/account/StudentScreenTestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewControllerContextTransitioning.h"

namespace {

using services::SocialAccount;
using services::SocialKit;

// A student home screen: hears of logins and shows the entry screen's picture behind its mask.
class EntryTestHome : public ui::ViewController,
                      public LoginDelegate,
                      public EntryBackgroundFollower {
  public:
    std::vector<std::string> calls;
    std::shared_ptr<ui::ImageView> mask = ui::ImageView::create();
    std::shared_ptr<ui::ImageView> maskImageView() const override { return mask; }
    void loginViewControllerWillDismiss() override { calls.push_back("willDismiss"); }
    void didLoginSucceed() override { calls.push_back("didLoginSucceed"); }
};

SocialAccount socialAccount(const std::string& usid, const std::string& token) {
    SocialAccount account;
    account.usid = usid;
    account.accessToken = token;
    account.userName = "Lin";
    return account;
}

class UserEntryViewControllerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        editiontest::useStudentEdition();
        CommonInfoPersistenceManager::saveUsername(std::nullopt);
        CommonInfoPersistenceManager::saveTokenId(std::nullopt);
        CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    }
    // The platforms' open APIs are the local service's stand-ins: nothing leaves the machine.
    base::Value extraSettings() override {
        return base::Value::dictionary(
            {{"serviceKeys",
              base::Value::dictionary({{"qqOpenApiBase", server_.baseURL() + "/qq"},
                                       {"wechatOpenApiBase", server_.baseURL() + "/wechat"}})}});
    }
    void TearDown() override {
        TeacherAppSwitch::install(nullptr);
        screen_.reset();
        home_.reset();
        NetUIWorld::TearDown();
    }

    // The home screen presents the entry screen, as the student edition's start does.
    void showScreen(const char* device = "tablet") {
        home_ = ui::ViewController::make<EntryTestHome>();
        StudentGlobal::sharedInstance().setHomeViewController(home_);
        screen_ = ui::ViewController::make<UserEntryViewController>();
        screen_->setDelegate(std::static_pointer_cast<LoginDelegate>(home_));
        studentscreentest::present(device, window_, driver_, home_, screen_);
    }

    // The whole social login's first step: the kit answers, the screen forms the account.
    void kitLogin(const std::string& platform, int code, std::optional<SocialAccount> account) {
        SocialKit::sharedInstance().setLoginScript(platform, code, std::move(account));
        if (platform == UserEntryViewController::kQQPlatform) {
            screen_->loginByQQ();
        } else {
            screen_->loginByWechat();
        }
        driver_.runFor(0.1);
    }

    ui::testing::UIDriver driver_;
    std::shared_ptr<EntryTestHome> home_;
    std::shared_ptr<UserEntryViewController> screen_;
};

// --- Background rotation -------------------------------------------------------------------------

TEST_F(UserEntryViewControllerTest, TheBackgroundCyclesEverySixSecondsAndTheHomeMaskFollows) {
    showScreen();
    ASSERT_EQ(screen_->imageArr().size(), 3u);
    EXPECT_EQ(screen_->bgView()->image(), screen_->imageArr()[0]);
    // Only the picture on show has been decoded.
    EXPECT_TRUE(screen_->imageArr()[0]);
    EXPECT_FALSE(screen_->imageArr()[1]);
    std::vector<long> shown{screen_->flag()};
    driver_.runFor(5.9);
    EXPECT_EQ(screen_->flag(), 0);
    for (int i = 0; i < 4; ++i) {
        driver_.runFor(i == 0 ? 0.2 : 6);
        shown.push_back(screen_->flag());
        EXPECT_EQ(screen_->bgView()->image(), screen_->imageArr()[shown.back()]);
        EXPECT_EQ(screen_->loginImage(), screen_->bgView()->image());
        EXPECT_EQ(home_->mask->image(), screen_->bgView()->image());
    }
    // Pictures 1, 2, 3, 1, 2.
    EXPECT_EQ(shown, (std::vector<long>{0, 1, 2, 0, 1}));
    const auto fade = std::dynamic_pointer_cast<const gfx::Transition>(
        screen_->bgView()->layer()->animationForKey(gfx::Transition::Key));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->type(), gfx::TransitionType::Fade);
    EXPECT_EQ(fade->duration(), UserEntryViewController::kBackgroundFadeDuration);
}

TEST_F(UserEntryViewControllerTest, TheRotationPausesResumesAndStopsOnALogin) {
    showScreen();
    screen_->pauseTimer();
    driver_.runFor(30);
    EXPECT_EQ(screen_->flag(), 0);
    // Resumed, the next picture comes a full interval later.
    screen_->resumeTimer();
    driver_.runFor(5.9);
    EXPECT_EQ(screen_->flag(), 0);
    driver_.runFor(0.2);
    EXPECT_EQ(screen_->flag(), 1);

    base::NotificationCenter::defaultCenter().post("MsgDidLoginSuccessed");
    EXPECT_FALSE(screen_->timer());
    driver_.runFor(30);
    EXPECT_EQ(screen_->flag(), 1);
    // Resuming without a timer starts a new rotation, counting from the first picture again.
    screen_->resumeTimer();
    ASSERT_TRUE(screen_->timer());
    driver_.runFor(6.1);
    EXPECT_EQ(screen_->flag(), 1);
}

// --- Layout --------------------------------------------------------------------------------------

TEST_F(UserEntryViewControllerTest, ButtonsSitByTheSizeTableAndQQTakesWeChatsPlaceWithoutIt) {
    struct Case {
        const char* device;
        bool wechat;
        gfx::Size social;
        double qqTop;
        double wechatTop;  // the second social slot
        gfx::Size textButton;
        double titleTop;
        double titleFont;
    };
    const double k = 1.173;
    const Case cases[] = {
        {"tablet", true, {472, 74}, 676, 760, {222, 60}, 180, 106},
        {"tablet", false, {472, 74}, 760, 760, {222, 60}, 180, 106},
        {"phone-4", true, {269.01, 42.7}, 372.344, 420.168, {125.965, 34.16}, 102.48, 54},
        {"phone-4", false, {269.01, 42.7}, 420.168, 420.168, {125.965, 34.16}, 102.48, 54},
        {"phone-4.7",
         true,
         {269.01 * k, 42.7 * k},
         372.344 * k,
         420.168 * k,
         {125.965 * k, 34.16 * k},
         102.48 * k,
         54 * k},
        {"phone-3.5",
         false,
         {269.01, 42.7},
         285 + 47.824,
         285 + 42.7 + 5.124,
         {125.965, 34.16},
         70,
         54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.wechat ? " with WeChat" : " without WeChat"));
        SocialKit::sharedInstance().setWXAppInstalled(c.wechat);
        showScreen(c.device);
        const auto qq = screen_->qqButton()->frame();
        EXPECT_NEAR(qq.width(), c.social.width, 1e-6);
        EXPECT_NEAR(qq.height(), c.social.height, 1e-6);
        EXPECT_NEAR(qq.minY(), c.qqTop, 1e-6);
        EXPECT_EQ(screen_->wechatButton()->superview() != nullptr, c.wechat);
        if (c.wechat) {
            EXPECT_NEAR(screen_->wechatButton()->frame().minY(), c.wechatTop, 1e-6);
        }
        EXPECT_NEAR(screen_->titleLabel()->frame().minY(), c.titleTop, 1e-6);
        EXPECT_NEAR(screen_->titleLabel()->font().pointSize(), c.titleFont, 1e-6);

        // The login button's right edge and the register button's left edge line up with the
        // social buttons', one row below the second social slot.
        const auto login = screen_->loginButton()->frame();
        const auto reg = screen_->registerButton()->frame();
        EXPECT_NEAR(login.width(), c.textButton.width, 1e-6);
        EXPECT_NEAR(login.maxX(), qq.maxX(), 1e-6);
        EXPECT_NEAR(reg.minX(), qq.minX(), 1e-6);
        EXPECT_NEAR(login.minY(), reg.minY(), 1e-6);
        EXPECT_GT(login.minY(), c.wechatTop + c.social.height);

        const gfx::Rect bounds = screen_->view()->bounds();
        const auto toggle = screen_->switchButton()->frame();
        if (ui::DeviceProfile::current().isPad()) {
            EXPECT_NEAR(toggle.midX(), bounds.midX(), 1e-6);
            EXPECT_NEAR(toggle.maxY(), bounds.maxY() - 28, 1e-6);
        } else {
            EXPECT_NEAR(toggle.maxX(), bounds.maxX() - DeviceTools::scaledValue(0, 20), 1e-6);
        }
        for (const auto& part : {screen_->qqButton(), screen_->loginButton(),
                                 screen_->registerButton(), screen_->switchButton()})
            EXPECT_TRUE(bounds.contains(part->frame()));
        screen_.reset();
    }
}

// --- Social login --------------------------------------------------------------------------------

TEST_F(UserEntryViewControllerTest, OnlyQQTokensOfMoreThan32CharactersLoseTheirLastCharacter) {
    const std::string t32(32, 'a');
    struct Case {
        const char* platform;
        std::string token;
        std::string sent;
    };
    const Case cases[] = {
        {UserEntryViewController::kQQPlatform, t32 + "b", t32},
        {UserEntryViewController::kQQPlatform, t32 + "bcdefgh", t32 + "bcdefg"},
        {UserEntryViewController::kQQPlatform, t32, t32},
        {UserEntryViewController::kQQPlatform, "short", "short"},
        {UserEntryViewController::kWechatPlatform, t32 + "b", t32 + "b"},
    };
    // The service holds its answer to the login: each case looks at the request itself, not at
    // the steps its answer would lead to when it came in while the clock ran.
    server_.setOverride("/openid/after_bind", devserver::RouteOverride::delayed(600));
    showScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.token);
        StudentGlobal::sharedInstance().setSnsAccount(nullptr);
        kitLogin(c.platform, SocialKit::kResponseSuccess, socialAccount("open-1", c.token));
        const auto account = StudentGlobal::sharedInstance().snsAccount();
        ASSERT_TRUE(account);
        EXPECT_EQ(account->platformName, c.platform);
        EXPECT_EQ(account->accessToken, c.sent);
        EXPECT_EQ(screen_->serverCommunicator()->tag(), UserEntryViewController::kSocialLoginTag);
        // The login method is the user's own doing; the way in is remembered per platform.
        EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "manual");
        EXPECT_EQ(CommonInfoPersistenceManager::getIsQQLogin(),
                  std::string(c.platform) == UserEntryViewController::kQQPlatform);
        // The next case starts afresh: this login's chain goes no further.
        screen_->serverCommunicator()->clearEnvironment();
    }
}

TEST_F(UserEntryViewControllerTest, AKitLoginThatIsNotCode200SendsNothing) {
    showScreen();
    // No script: there is no QQ on this system; the kit says so on screen and refuses.
    ASSERT_TRUE(driver_.tap(screen_->qqButton()));
    driver_.runFor(0.1);
    ui::testing::AlertDriver alerts;
    const auto refusal = alerts.frontAlert();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "本机没有QQ，无法用QQ登录。");
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("student-entry-qq-refused.png")));
    ASSERT_TRUE(alerts.pressButton("好"));
    kitLogin(UserEntryViewController::kWechatPlatform, 401, socialAccount("open-1", "t"));
    EXPECT_FALSE(StudentGlobal::sharedInstance().snsAccount());
    EXPECT_TRUE(server_.requestsTo("/openid/after_bind").empty());
    EXPECT_EQ(SocialKit::sharedInstance().loginRequests(),
              (std::vector<std::string>{"qzone", "wxsession"}));
    EXPECT_EQ(SocialKit::sharedInstance().uiDelegate(), screen_);
}

// Headless and demo runs script the kit in their settings: the WeChat app counts as installed
// and its login answers with the written account.
TEST_F(UserEntryViewControllerTest, ASettingsScriptStandsInForThePlatformsApps) {
    const base::Value script = base::Value::dictionary(
        {{"wechatInstalled", true},
         {"logins",
          base::Value::dictionary(
              {{"wxsession",
                base::Value::dictionary(
                    {{"code", 200},
                     {"account", base::Value::dictionary({{"usid", "oDemo1"},
                                                          {"accessToken", "demo-token"},
                                                          {"isFirstOauth", true},
                                                          {"expirationDate", 1700000000}})}})}})}});
    base::Settings::reloadForTesting(base::Settings::merged(
        base::Settings::current(), base::Value::dictionary({{"socialKit", script}})));
    showScreen("phone-4");
    EXPECT_TRUE(screen_->wechatButton()->superview());
    ASSERT_TRUE(driver_.tap(screen_->wechatButton()));
    driver_.runFor(0.1);
    const auto account = StudentGlobal::sharedInstance().snsAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->platformName, "wxsession");
    EXPECT_EQ(account->usid, "oDemo1");
    EXPECT_EQ(account->accessToken, "demo-token");
    EXPECT_TRUE(account->isFirstOauth);
    EXPECT_EQ(account->expirationDate, 1700000000);
    screen_->serverCommunicator()->clearEnvironment();
    // QQ has no script there: refused, nothing sent.
    StudentGlobal::sharedInstance().setSnsAccount(nullptr);
    screen_->loginByQQ();
    driver_.runFor(0.1);
    EXPECT_FALSE(StudentGlobal::sharedInstance().snsAccount());
}

TEST_F(UserEntryViewControllerTest, ThePayloadIsOneLineOfBase64JsonWithTheSetMembersOnly) {
    SocialAccount full;
    full.platformName = "qzone";
    full.userName = "林小满 \"the reader\"";
    full.usid = "ABCDEF0123456789ABCDEF0123456789";
    full.iconURL = "http://q.qlogo.cn/qqapp/100/ABCDEF/40?x=1&y=2";
    full.accessToken = std::string(64, 't');
    full.profileURL = "http://user.qzone.qq.com/ABCDEF";
    full.isFirstOauth = true;
    full.openId = "ABCDEF0123456789ABCDEF0123456789";
    full.expirationDate = 1700000000;
    full.refreshToken = std::string(40, 'r');
    full.unionId = "union-1";
    SocialAccount bare;
    bare.platformName = "wxsession";
    bare.usid = "o6_bmjrPTlm6_2sgVt7hMZOPfL2M";

    struct Case {
        const char* name;
        SocialAccount account;
        base::Value expected;
    };
    const Case cases[] = {
        {"every member", full,
         base::Value::dictionary({{"platformName", "qzone"},
                                  {"userName", *full.userName},
                                  {"usid", *full.usid},
                                  {"iconURL", *full.iconURL},
                                  {"accessToken", *full.accessToken},
                                  {"profileURL", *full.profileURL},
                                  {"isFirstOauth", true},
                                  {"openId", *full.openId},
                                  {"expirationDate", "Tue, 14 Nov 2023 22:13:20 +0000"},
                                  {"refreshToken", *full.refreshToken},
                                  {"unionId", "union-1"}})},
        {"no flag, no date", bare,
         base::Value::dictionary({{"platformName", "wxsession"}, {"usid", *bare.usid}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string payload =
            UserEntryViewController::getBase64JsonStringFromUMAccount(c.account);
        // Long enough that a line-breaking encoder would have broken it.
        EXPECT_EQ(payload.find('\r'), std::string::npos);
        EXPECT_EQ(payload.find('\n'), std::string::npos);
        const auto text = base::crypto::base64DecodeToText(payload);
        ASSERT_TRUE(text);
        const auto json = base::Json::parse(*text);
        ASSERT_TRUE(json.ok()) << *text;
        EXPECT_EQ(json.value, c.expected) << *text;
    }
}

TEST_F(UserEntryViewControllerTest, ASocialLoginSavesThePlatformIdAsTheNameAndNoPassword) {
    showScreen();
    auto account = std::make_shared<SocialAccount>(socialAccount("QQOpenID42", "token"));
    account->platformName = "qzone";
    StudentGlobal::sharedInstance().setSnsAccount(account);
    EXPECT_EQ(screen_->getSNSLoginName(), "QQOpenID42");
    screen_->afterLogin_snsLogin(
        base::Value::dictionary(
            {{"code", "success"}, {"access_token", "student-token"}, {"id", 3001}}),
        true);
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "qqopenid42");
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId(), "student-token");
    EXPECT_TRUE(CommonInfoPersistenceManager::getIsSnsLogin());
    // No password, so the saved-names list is left alone.
    EXPECT_FALSE(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->isExistHistory());
    EXPECT_EQ(home_->calls, (std::vector<std::string>{"willDismiss", "didLoginSucceed"}));
    // The rotation waits while the login goes on.
    EXPECT_EQ(screen_->timer()->fireDate(), base::Timer::distantFuture());
}

// --- Transitions ---------------------------------------------------------------------------------

TEST_F(UserEntryViewControllerTest, TheLoginScreenComesAndGoesWithTheScreensOwnTransitions) {
    showScreen();
    const gfx::Rect rest = screen_->baseViewFrame();
    ASSERT_TRUE(driver_.tap(screen_->loginButton()));
    const auto login = screen_->stulVC();
    ASSERT_TRUE(login);
    EXPECT_EQ(screen_->presentedViewController(), login);
    EXPECT_EQ(screen_->animationType(), 0);
    const ui::ViewControllerContextTransitioning context(nullptr, nullptr, nullptr, true, {},
                                                         nullptr);
    EXPECT_EQ(screen_->transitionDuration(context), 1.5);
    // The login screen's entrance comes 0.3 s in: until then its form rests fully visible.
    driver_.runFor(0.25);
    EXPECT_EQ(login->baseView()->alpha(), 1);
    driver_.runFor(0.1);
    EXPECT_LT(login->baseView()->layer()->presentationLayer()->opacity(), 0.2);
    driver_.runFor(0.5);
    EXPECT_EQ(screen_->baseView()->alpha(), 0);
    EXPECT_EQ(screen_->baseView()->frame().minY(), rest.minY() - 300);
    EXPECT_EQ(screen_->blurView()->alpha(), 1);
    EXPECT_NEAR(screen_->bgView()->transform().xScale(), 1.5, 1e-9);
    EXPECT_EQ(login->view()->alpha(), 1);
    // The login screen takes the picture shown at the time, and the rotation waits.
    EXPECT_EQ(login->bgImage(), screen_->imageArr()[0]);
    EXPECT_EQ(screen_->timer()->fireDate(), base::Timer::distantFuture());
    driver_.runFor(1);

    login->goBack();
    EXPECT_EQ(screen_->animationType(), 1);
    EXPECT_EQ(screen_->transitionDuration(context), 0.7);
    driver_.runFor(0.75);
    EXPECT_FALSE(screen_->presentedViewController());
    EXPECT_EQ(screen_->baseView()->alpha(), 1);
    EXPECT_EQ(screen_->baseView()->frame(), rest);
    EXPECT_EQ(screen_->blurView()->alpha(), 0);
    EXPECT_NEAR(screen_->bgView()->transform().xScale(), 1, 1e-9);
    // The rotation resumed: the next picture a full interval after the return.
    driver_.runFor(5.3);
    EXPECT_EQ(screen_->flag(), 1);
    EXPECT_TRUE(server_.requestsTo("/login").empty());
}

TEST_F(UserEntryViewControllerTest, ARegistrationEndsInALoginMarkedAsAfterRegistering) {
    showScreen();
    ASSERT_TRUE(driver_.tap(screen_->registerButton()));
    const auto registration = screen_->registerVC();
    ASSERT_TRUE(registration);
    EXPECT_EQ(screen_->presentedViewController(), registration);
    ASSERT_TRUE(registration->registerFinished());
    driver_.runFor(2);

    // The registration closes itself and hands back the new account.
    registration->dismissViewControllerAnimated(true);
    driver_.runFor(1);
    registration->registerFinished()("student", "learn123");
    ASSERT_TRUE(driver_.settle([&] { return !server_.requestsTo("/login").empty(); }));
    const auto login = screen_->stulVC();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->usernameTextField()->text(), "student");
    EXPECT_TRUE(login->isLoginAfterRegister());
    EXPECT_EQ(server_.requestsTo("/login")[0].formValue("username"), "student");
    EXPECT_EQ(server_.requestsTo("/login")[0].formValue("password"), "learn123");
    ASSERT_TRUE(driver_.settle([&] { return !home_->calls.empty(); }));
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "signup");
}

TEST_F(UserEntryViewControllerTest, TheSwitchButtonLeavesAndThenChangesTheEdition) {
    showScreen();
    // Counts the switches, each once the entry screen has gone.
    struct Switch : TeacherAppSwitch {
        std::shared_ptr<ui::ViewController> home;
        int switches = 0;
        void switchToTeacherApp() override {
            EXPECT_FALSE(home->presentedViewController()) << "the entry screen has gone first";
            ++switches;
        }
    };
    auto editions = std::make_shared<Switch>();
    editions->home = home_;
    TeacherAppSwitch::install(editions);
    ASSERT_TRUE(driver_.tap(screen_->switchButton()));
    EXPECT_EQ(editions->switches, 1);
}

}  // namespace
