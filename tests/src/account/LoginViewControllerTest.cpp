// The teacher login screen against the local learning service: the check of the user name, the
// answers of the login request (accepted, refused, unreadable, failed), the fields' behaviour,
// the saved-names list opened from the screen, the forgotten-password mail (sent, refused,
// failed), the registration hand-off, and what the teacher edition adds (background cycle,
// first-start guide, keyboard, sizes by device). Screenshots of a fresh start on a tablet and a
// phone land in <build>/screenshots.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/Sandbox.h"
#include "base/Timer.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/account/LoginReturnInfoManager.h"
#include "src/account/RegisterViewController.h"
#include "src/account/TeacherLoginViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

using devserver::RouteOverride;
using ui::testing::KeyboardDriver;

// Writes each callback down in the order it arrives, so one comparison with the list checks both
// which callbacks came and their order. A login that works leaves willDismiss first and
// didLoginSucceed second, and tests wait for a size of 2 before they compare.
class RecordingLoginDelegate : public LoginDelegate {
  public:
    // A message handed to notifyModifyPassword is joined on after a colon; the other two entries
    // are the bare words.
    std::vector<std::string> calls;
    void notifyModifyPassword(const std::string& message) override {
        calls.push_back("notifyModifyPassword:" + message);
    }
    void loginViewControllerWillDismiss() override { calls.push_back("willDismiss"); }
    void didLoginSucceed() override { calls.push_back("didLoginSucceed"); }
};

// Shared ground of the screen tests. A test first prepares what the screen reads while it loads
// (saved names, the guide flag), then shows the screen, then drives it either by taps and keys or
// by calling its methods directly. Answers of the local service are waited for with settle,
// animations with a fixed runFor.
class LoginScreenTest : public nettest::NetUIWorld {
  protected:
    // The base class sets up first and tears down last, so everything this fixture adds lives
    // inside its world.
    void SetUp() override {
        NetUIWorld::SetUp();
        // Nobody is logged in yet.
        CommonInfoPersistenceManager::saveUsername(std::nullopt);
        CommonInfoPersistenceManager::saveTokenId(std::nullopt);
        // The current name is held here as well as in the persistence manager, so clearing one of
        // them would still leave a name behind.
        CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
        delegate_ = std::make_shared<RecordingLoginDelegate>();
    }
    void TearDown() override {
        // The screen and the home controller are let go while the base world is still up; the base
        // tear-down has to come after both.
        screen_.reset();
        home_.reset();
        NetUIWorld::TearDown();
    }

    // The home screen in the window presents the login screen, as the teacher home screen does.
    void showScreen() {
        home_ = ui::ViewController::create();
        window_->setRootViewController(home_);
        screen_ = ui::ViewController::make<TeacherLoginViewController>();
        // The delegate is in place before the screen is presented, so no callback can come before
        // the recorder is there to hear it.
        screen_->setDelegate(delegate_);
        screen_->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        home_->presentViewController(screen_, false);
        // This half second counts in the background test: the picture changes six seconds after
        // the screen came up, which is about 5.5 seconds after this helper returns.
        driver_.runFor(0.5);
    }
    // Sets the flag that marks the guide as already shown. It has to be set before the screen is
    // made, because the screen looks at it while loading. Tests that tap or type into the form
    // start here, as the guide would otherwise be up.
    void showScreenWithoutGuide() {
        base::UserDefaults::standard().setBool_forKey(true,
                                                      TeacherLoginViewController::kConnectGuideKey);
        showScreen();
    }

    // Goes through focus and key presses, so the editing rules of the field run as they do for a
    // user. Text is added to what the field holds: "x" typed into "teacher" gives "teacherx". A
    // failed ASSERT in a void helper leaves the helper, not the test, so the test goes on to its
    // own checks.
    void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        ASSERT_TRUE(KeyboardDriver::focus(field));
        ASSERT_TRUE(KeyboardDriver::typeText(text));
    }
    // Name first, password second: editing the name empties the password, so the other order would
    // lose it. The keyboard is still up afterwards, with the password field active.
    void fillForm(const std::string& name, const std::string& password) {
        type(screen_->usernameTextField(), name);
        type(screen_->passwordTextField(), password);
    }
    void tapLogin() {
        // The form has finished moving out of the keyboard's way, as a user waits for it.
        driver_.runFor(0.6);
        // The tap is aimed at the button where it is laid out, so the layout is brought up to date
        // after the form has moved.
        driver_.layout();
        ASSERT_TRUE(driver_.tap(screen_->loginButton()));
    }

    // Waits until the condition holds or the limit runs out, and returns whether it held. Meant
    // for what hangs on the service's answer, where no fixed stretch of time would be right.
    bool settle(const std::function<bool()>& condition, double realSeconds = 10) {
        return driver_.settle(condition, realSeconds);
    }
    // Waits for an alert with exactly this message; another alert in front does not end the wait.
    // If time runs out with some alert showing, its title and text go into the test report, and
    // the caller's ASSERT on the result then stops the test.
    bool alertSays(const std::string& message) {
        const bool said = settle([&] {
            auto front = alerts_.frontAlert();
            return front && front->message == message;
        });
        if (auto front = alerts_.frontAlert(); !said && front)
            ADD_FAILURE() << "the alert says: " << front->title << " / " << front->message;
        return said;
    }
    // For messages that show as text on the screen, not as an alert to be pressed away. It is
    // satisfied by a message left from an earlier step too, so loops must let the old one go
    // first.
    bool sawPassingMessage(const std::string& text) {
        return settle([&] { return driver_.findViewByText(text) != nullptr; });
    }
    // Searches every event held so far, not just those of the latest attempt. Once a matching
    // event is there, later calls in the same test find it again.
    bool analyticsSent(const std::string& name, const std::string& userId) {
        for (const auto& e : services::UsageAnalytics::sharedInstance().events())
            if (e.name == name && e.attributes.get("userId").stringValue() == userId) return true;
        return false;
    }
    // The one manager shared with the screen: names saved here before the screen is shown are what
    // it fills in, and the list opened from the screen can be examined through it.
    std::shared_ptr<UserLoginInfoCacheManager> savedNames() {
        return UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
    }

    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    // Presents the login screen. When its presentedViewController is null again, the login screen
    // has closed.
    std::shared_ptr<ui::ViewController> home_;
    // Keeps the screen alive after it has been dismissed, so a test can still look at its timer
    // once the login is done.
    std::shared_ptr<TeacherLoginViewController> screen_;
    std::shared_ptr<RecordingLoginDelegate> delegate_;
};

// --- The user name check -------------------------------------------------------------------------

TEST(LoginUsernameCheck, AcceptsPlainNamesAndEmailAddressesOnly) {
    struct Case {
        const char* name;
        bool valid;
    };
    // Two rules by whether there is an at-sign. Without one, letters, digits, underscores and
    // hyphens pass and a full stop does not. With one, full stops are fine, but the ending must be
    // neither too short nor too long: "com" and "info" pass, "c" and "museum" fail.
    const Case cases[] = {
        {"", false},
        {"li ming", false},  // a space
        {"li.ming", false},  // a full stop without an at-sign
        {"李明", false},     // letters outside A-Z
        {"teacher", true},
        {"Li_Ming-2", true},  // letters, digits, underscores and hyphens, no at-sign
        {"li@example.com", true},
        {"Li.Ming@mail.example.info", true},
        {"li@example.c", false},       // one letter after the last full stop
        {"li@example.museum", false},  // five or more letters
        {"li@", false},
        {"@example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginViewController::validateUsername(c.name), c.valid) << "'" << c.name << "'";
}

// The two names break the rule in different ways, a space and a full stop, yet both get the same
// alert about the mail format. The text is set and login called directly, so the check is shown to
// sit in login itself and not in the keyboard or button path.
TEST_F(LoginScreenTest, AnInvalidNameShowsTheFormatAlertAndSendsNothing) {
    showScreenWithoutGuide();
    for (const std::string name : {"li ming", "li.ming"}) {
        screen_->usernameTextField()->setText(name);
        screen_->passwordTextField()->setText("secret1");
        screen_->login();
        ASSERT_TRUE(alerts_.waitForAlert());
        const auto front = alerts_.frontAlert();
        EXPECT_EQ(front->title, "提示");
        EXPECT_EQ(front->message, "邮箱格式不符合要求");
        EXPECT_EQ(front->buttons, std::vector<std::string>({"OK"}));
        ASSERT_TRUE(alerts_.pressButton("OK"));
    }
    // Looked at once after both rounds, so a request from either of them would show here.
    EXPECT_TRUE(server_.requestsTo("/login").empty());
}

// --- Login answers -------------------------------------------------------------------------------

TEST_F(LoginScreenTest, ATypedLoginSavesTheIdentityAndClosesTheScreen) {
    showScreenWithoutGuide();
    // Capitals as typed: the identity keeps the lower-case name, the saved-names list the typed.
    fillForm("Teacher", "teach123");
    tapLogin();
    // An empty presentation on the home controller is the sign of a finished login; the checks
    // below read what was stored along the way.
    ASSERT_TRUE(settle([&] { return !home_->presentedViewController(); }));

    const auto logins = server_.requestsTo("/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].formValue("username"), "Teacher");
    EXPECT_EQ(logins[0].formValue("password"), "teach123");
    // Waited for on its own, because the screen being gone does not prove that the second callback
    // has already come.
    ASSERT_TRUE(settle([&] { return delegate_->calls.size() == 2; }));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>({"willDismiss", "didLoginSucceed"}));
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "teacher");
    // Asks the service whose token was stored. This proves that the token is one the service gave
    // out for this account, which a check for any stored text would not.
    EXPECT_EQ(server_.accountOfToken(CommonInfoPersistenceManager::getTokenId().value_or("")),
              "teacher");
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUserId().longLongValue(), 1001);
    // The saved login is a dictionary with the name as key and the password as value, so the
    // capital T shows in the key.
    EXPECT_EQ(savedNames()->getLastUserInfo(), base::Value::dictionary({{"Teacher", "teach123"}}));
    // The background stops changing once the user is in.
    EXPECT_FALSE(screen_->timer());
    // Three ways in are told apart in these tests: "manual" for typed text, "saved" for a login
    // filled in from the list, "signup" after registering.
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "manual");
}

// Two attempts on the same screen, because the box comes from a shared wrapper: the second one
// shows that it comes up again after the first was taken down by a refusal.
TEST_F(LoginScreenTest, EveryLoginAttemptShowsTheLoadingBoxWithItsSpinnerAndText) {
    showScreenWithoutGuide();
    // The service takes a while over each answer; the first attempt is refused.
    server_.setOverride("/login", RouteOverride::delayed(1.5));
    for (const char* password : {"wrong", "teach123"}) {
        SCOPED_TRACE(password);
        screen_->usernameTextField()->setText("teacher");
        screen_->passwordTextField()->setText(password);
        screen_->login();
        driver_.runFor(0.5);  // the box fades in
        // The answer is held back 1.5 seconds and 0.5 have been run, so the box should still be up
        // at this point.
        const auto& box = ProgressWrapper::sharedProgressWrapper()->progress();
        ASSERT_TRUE(box && box->superview());
        // The box sits in the form's own view and not in the window.
        EXPECT_EQ(box->superview(), screen_->baseView());
        EXPECT_TRUE(driver_.hasText(LoginViewController::kLoggingInText));
        std::shared_ptr<ui::ActivityIndicatorView> spinner;
        // Subviews come as plain views, so the cast picks out the spinner; a box without one
        // leaves the pointer null and fails the ASSERT below.
        for (const auto& sub : box->subviews())
            if (auto s = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(sub)) spinner = s;
        ASSERT_TRUE(spinner);
        EXPECT_TRUE(spinner->isAnimating());
        EXPECT_TRUE(ui::testing::UIDriver::isVisible(*spinner));
        // Made into a string first, since comparing two char pointers would compare addresses and
        // not letters.
        if (std::string(password) == "wrong") {
            ASSERT_TRUE(alertSays("用户名或密码错误"));
            ASSERT_TRUE(alerts_.pressButton("OK"));
        } else {
            // Taken before waiting for the login to finish, while the box is still on the screen.
            EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("login-loading.png")));
            ASSERT_TRUE(settle([&] { return !home_->presentedViewController(); }));
        }
    }
}

// Runs all answers through one screen, which shows that the form is usable again after each
// failure. Each round goes through shake, alert and OK, and OK must be pressed before the next
// login, or the old alert would still be in front.
TEST_F(LoginScreenTest, EachKindOfLoginAnswerShowsItsMessageAfterTheShake) {
    struct Case {
        const char* what;
        // Empty means that the service gives its own answer, here the refusal of a wrong password.
        std::optional<RouteOverride> override;
        const char* password;
        std::string message;
        bool loginFailedEvent;
    };
    // The case that sends the event stands last on purpose of the check: analyticsSent looks
    // through all events so far, so a case expecting false after it would find the server error's
    // event and fail.
    const Case cases[] = {
        {"refused", std::nullopt, "wrong", "用户名或密码错误", false},
        {"not JSON", RouteOverride::brokenBody(devserver::BodyFault::NotJson), "teach123",
         LoginViewController::kUnknownAnswerMessage, false},
        {"JSON but no dictionary", RouteOverride::answeringJson("[1, 2]"), "teach123",
         LoginViewController::kUnknownAnswerMessage, false},
        {"server error", RouteOverride::answering(500), "teach123",
         LoginViewController::kBusyMessage, true},
    };
    showScreenWithoutGuide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An override stays until it is reset, so each round begins with the service's normal
        // behaviour.
        server_.resetOverrides();
        if (c.override) server_.setOverride("/login", *c.override);
        screen_->usernameTextField()->setText("teacher");
        screen_->passwordTextField()->setText(c.password);
        // A default transform stands for the button at rest. It must differ from this while
        // shaking and equal it again once the alert is up.
        const gfx::AffineTransform rest;
        screen_->login();
        // The button shakes sideways before the message comes.
        ASSERT_TRUE(settle([&] { return screen_->loginButton()->transform() != rest; }));
        // Checked in the middle of the shake, where the alert must not have come yet.
        EXPECT_FALSE(alerts_.frontAlert());
        ASSERT_TRUE(alertSays(c.message));
        EXPECT_EQ(screen_->loginButton()->transform(), rest);
        EXPECT_EQ(analyticsSent("UmLoginFailed", "teacher"), c.loginFailedEvent);
        ASSERT_TRUE(alerts_.pressButton("OK"));
        // Nothing was saved and the form keeps what the user typed.
        EXPECT_EQ(screen_->usernameTextField()->text(), "teacher");
        EXPECT_EQ(screen_->passwordTextField()->text(), c.password);
        // Without a token stored, a failed attempt leaves nobody logged in.
        EXPECT_FALSE(CommonInfoPersistenceManager::getTokenId());
        EXPECT_TRUE(delegate_->calls.empty());
        EXPECT_EQ(home_->presentedViewController(), screen_);
    }
}

// --- Fields --------------------------------------------------------------------------------------

TEST_F(LoginScreenTest, TheFieldsKeepNameAndPasswordTogether) {
    // Saved before the screen is made, because the screen fills its fields while it loads.
    savedNames()->saveUserNameToLocal_andPassWord("teacher", "teach123");
    showScreenWithoutGuide();
    // The newest saved login is filled in and can be sent at once.
    EXPECT_EQ(screen_->usernameTextField()->text(), "teacher");
    EXPECT_EQ(screen_->passwordTextField()->text(), "teach123");
    EXPECT_FALSE(screen_->loginButton()->isHidden());
    // Filling in alone already sets "saved"; the first edit of the name turns it into "manual".
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "saved");

    // Editing the name drops the saved password with it, and the button goes until both hold text.
    type(screen_->usernameTextField(), "x");
    EXPECT_EQ(screen_->usernameTextField()->text(), "teacherx");
    EXPECT_EQ(screen_->passwordTextField()->text(), "");
    EXPECT_TRUE(screen_->loginButton()->isHidden());
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "manual");
    type(screen_->passwordTextField(), "p");
    EXPECT_FALSE(screen_->loginButton()->isHidden());
    // Emptying the name empties the password too.
    ASSERT_TRUE(KeyboardDriver::focus(screen_->usernameTextField()));
    // Eight presses for the eight letters of "teacherx", so the field ends up exactly empty.
    ASSERT_TRUE(KeyboardDriver::pressBackspace(8));
    EXPECT_EQ(screen_->usernameTextField()->text(), "");
    EXPECT_EQ(screen_->passwordTextField()->text(), "");

    // Return in the name field goes on to the password; return there sends, even empty.
    type(screen_->usernameTextField(), "teacher");
    ASSERT_TRUE(KeyboardDriver::pressReturn());
    // The active input is known by its TextInput part, so the field is cast to the same type
    // before the pointers are compared.
    EXPECT_EQ(KeyboardDriver::activeInput(),
              static_cast<ui::TextInput*>(screen_->passwordTextField().get()));
    ASSERT_TRUE(KeyboardDriver::pressReturn());
    ASSERT_TRUE(settle([&] { return server_.requestsTo("/login").size() == 1; }));
    // The return key does not ask for both fields to hold text, unlike the button, which is hidden
    // when one is empty. The request goes out with an empty password.
    EXPECT_EQ(server_.requestsTo("/login")[0].formValue("password"), "");
    EXPECT_FALSE(KeyboardDriver::isKeyboardVisible());
}

// --- The saved-names list ------------------------------------------------------------------------

TEST_F(LoginScreenTest, TheSavedNamesListFillsTheFormAndMakesRoomForItself) {
    // The order matters: the name saved last is the newest and is the one filled in, so "teacher"
    // starts in the form and picking "older" is a visible change.
    savedNames()->saveUserNameToLocal_andPassWord("older", "pw-older");
    savedNames()->saveUserNameToLocal_andPassWord("teacher", "teach123");
    showScreenWithoutGuide();
    ASSERT_TRUE(screen_->listButton());
    EXPECT_FALSE(screen_->listButton()->isHidden());
    // Copies taken before the list opens; the exact values are needed again to show that closing
    // it puts every part back.
    const gfx::Rect nameBox = screen_->usernameView()->frame();
    const gfx::Rect passwordBox = screen_->passwordView()->frame();
    const gfx::Point loginRest = screen_->loginButton()->center();
    const gfx::Point forgotRest = screen_->getBackPasswordButton()->center();

    ASSERT_TRUE(driver_.tap(screen_->listButton()));
    // Long enough for the parts to finish moving, so that the frames below are end positions.
    driver_.runFor(0.6);
    auto list = savedNames()->listView();
    ASSERT_TRUE(list);
    EXPECT_TRUE(screen_->listButton()->isSelected());
    // Three rows (two names and the clearing row) under the name box.
    EXPECT_EQ(list->frame().minY(), nameBox.maxY());
    EXPECT_EQ(list->frame().minX(), nameBox.minX() + 72);
    // Three rows in 135 make 45 for each.
    EXPECT_EQ(list->frame().height(), 135);
    // The name box grows by the list's room, the password box moves below it, the login button
    // sinks partly and the forgotten-password button wholly below the screen's edge.
    const double base = screen_->baseView()->bounds().height();
    // The room is 150: the list's 135 and 15 to spare.
    EXPECT_EQ(screen_->usernameView()->frame().height(), nameBox.height() + 150);
    // From the old lower edge of the name box come the 150 of room and then a gap of 10 to the
    // password box.
    EXPECT_EQ(screen_->passwordView()->frame().minY(), nameBox.maxY() + 150 + 10);
    // Measured from the lower edge of the form: the button's bottom ends 27 past it, while the
    // other button begins 80 past it and so is out of sight.
    EXPECT_EQ(screen_->loginButton()->frame().maxY(), base + 27);
    EXPECT_EQ(screen_->getBackPasswordButton()->frame().minY(), base + 80);
    ASSERT_TRUE(screen_->lineView());
    EXPECT_FALSE(screen_->lineView()->isHidden());

    // Picking the older name fills both fields and closes the list; everything goes back.
    ASSERT_TRUE(driver_.tapText("older"));
    driver_.runFor(0.6);
    EXPECT_FALSE(savedNames()->listView());
    EXPECT_EQ(screen_->usernameTextField()->text(), "older");
    EXPECT_EQ(screen_->passwordTextField()->text(), "pw-older");
    EXPECT_FALSE(screen_->listButton()->isSelected());
    // Whole frames are compared, not just heights, so a box that came back to a slightly different
    // place would fail.
    EXPECT_EQ(screen_->usernameView()->frame(), nameBox);
    EXPECT_EQ(screen_->passwordView()->frame(), passwordBox);
    EXPECT_EQ(screen_->loginButton()->center(), loginRest);
    EXPECT_EQ(screen_->getBackPasswordButton()->center(), forgotRest);
    EXPECT_TRUE(screen_->lineView()->isHidden());

    // Clearing the history empties the form, hides the list button and still offers the login.
    ASSERT_TRUE(driver_.tap(screen_->listButton()));
    driver_.runFor(0.6);
    ASSERT_TRUE(driver_.tapText(UserLoginInfoCacheManager::kClearAllText));
    driver_.runFor(0.6);
    EXPECT_EQ(screen_->usernameTextField()->text(), "");
    EXPECT_EQ(screen_->passwordTextField()->text(), "");
    EXPECT_TRUE(screen_->listButton()->isHidden());
    // Both fields are empty here and the button stays, unlike after editing by hand, where an
    // empty field hides it.
    EXPECT_FALSE(screen_->loginButton()->isHidden());
    EXPECT_FALSE(savedNames()->isExistHistory());
    EXPECT_EQ(screen_->usernameView()->frame(), nameBox);
}

// Focusing either field counts as editing; here it is the password field, and no letter is typed.
// While the keyboard is up the list button is hidden, so the list cannot be opened over a form
// that has been lifted.
TEST_F(LoginScreenTest, EditingANameClosesTheOpenList) {
    savedNames()->saveUserNameToLocal_andPassWord("teacher", "teach123");
    showScreenWithoutGuide();
    ASSERT_TRUE(driver_.tap(screen_->listButton()));
    driver_.runFor(0.6);
    ASSERT_TRUE(savedNames()->listView());
    ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
    driver_.runFor(0.6);
    EXPECT_FALSE(savedNames()->listView());
    EXPECT_TRUE(screen_->listButton()->isHidden());
    EXPECT_FALSE(screen_->listButton()->isSelected());
    // Putting the keyboard away brings the button back.
    screen_->hideKeyboard();
    // Read straight after the call, with no time run in between: the button comes back at once and
    // not at the end of an animation.
    EXPECT_FALSE(screen_->listButton()->isHidden());
}

// --- Forgotten password --------------------------------------------------------------------------

TEST_F(LoginScreenTest, TheResetMailIsReportedSentOnlyWhenTheServiceSentIt) {
    struct Case {
        const char* what;
        const char* address;
        std::optional<RouteOverride> override;
        std::string message;
    };
    // Four different endings behind one button. A refusal shows the service's own words, either
    // from its normal answer or from the error text, while an unreadable answer and a failed
    // request share one general message.
    const Case cases[] = {
        {"sent", "teacher@example.com", std::nullopt, LoginViewController::kResetSentMessage},
        // The service refuses an address nobody uses: the refusal is shown, not "sent".
        {"refused", "nobody@example.com", std::nullopt, "该邮箱没有注册过皮林诺账号"},
        {"refused with an error text", "teacher@example.com",
         RouteOverride::answeringJson(R"({"error": "邮件服务暂停"})"), "邮件服务暂停"},
        {"no answer to read", "teacher@example.com",
         RouteOverride::brokenBody(devserver::BodyFault::NotJson),
         LoginViewController::kResetFailedMessage},
        {"failed", "teacher@example.com", RouteOverride::answering(500),
         LoginViewController::kResetFailedMessage},
    };
    showScreenWithoutGuide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.resetOverrides();
        // Set before the dialog opens, so it is in place when the request goes out.
        if (c.override) server_.setOverride("/accounts/password/reset", *c.override);
        driver_.layout();
        ASSERT_TRUE(driver_.tap(screen_->getBackPasswordButton()));
        ASSERT_TRUE(alerts_.waitForAlert());
        const auto dialog = alerts_.frontAlert();
        EXPECT_EQ(dialog->title, "找回密码");
        EXPECT_EQ(dialog->message, "只对使用邮箱注册的用户有效，请填写注册时输入的邮箱地址");
        EXPECT_EQ(dialog->buttons, std::vector<std::string>({"取消", "确定"}));
        // Field 0 is the dialog's only one used here, for the address.
        ASSERT_TRUE(alerts_.typeIntoTextField(0, c.address));
        ASSERT_TRUE(alerts_.pressButton("确定"));
        // The wait passes over the address dialog should it still be in front, since its message
        // is a different one.
        ASSERT_TRUE(alertSays(c.message));
        ASSERT_TRUE(alerts_.pressButton("OK"));
    }
    const auto sent = server_.requestsTo("/accounts/password/reset");
    // All five cases reach the service, the failing ones included. Requests are kept in the order
    // of the table, so index 1 is the refused address.
    ASSERT_EQ(sent.size(), std::size(cases));
    EXPECT_EQ(sent[1].formValue("q"), "nobody@example.com");
}

// Three ways to miss an address: nothing typed, no at-sign, and no full stop after it. The dialog
// closes each time and a passing message explains why, so the next round opens a new one.
TEST_F(LoginScreenTest, AnAddressThatIsNoEmailIsNotSent) {
    showScreenWithoutGuide();
    for (const char* address : {"", "teacher", "teacher@example"}) {
        screen_->getBackPassword();
        ASSERT_TRUE(alerts_.waitForAlert());
        ASSERT_TRUE(alerts_.typeIntoTextField(0, address));
        ASSERT_TRUE(alerts_.pressButton("确定"));
        EXPECT_TRUE(sawPassingMessage("请输入合法的邮件地址")) << address;
        // Lets the passing message go, or the next round would find the old one and pass without
        // its own.
        driver_.runFor(2);
    }
    // Cancelling sends nothing either.
    screen_->getBackPassword();
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.typeIntoTextField(0, "teacher@example.com"));
    ASSERT_TRUE(alerts_.pressButton("取消"));
    // Gives a request that should not be there time to arrive before the count; right after the
    // button it could be missed.
    driver_.runFor(1);
    EXPECT_TRUE(server_.requestsTo("/accounts/password/reset").empty());
}

// --- Registration --------------------------------------------------------------------------------

TEST_F(LoginScreenTest, ANewTeacherIsLoggedInRightAfterRegistering) {
    // The path runs from the register title through a navigation controller to the registration
    // screen, and back through the registerFinished callback, which logs in with the new account
    // without a tap on the login button.
    showScreenWithoutGuide();
    driver_.layout();
    ASSERT_TRUE(driver_.tapText(TeacherLoginViewController::kRegisterTitle));
    driver_.runFor(1);
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(screen_->presentedViewController());
    // A cast to the wrong type gives null, so this checks both that something is presented and
    // that it is a navigation controller.
    ASSERT_TRUE(navigation);
    auto registration =
        std::dynamic_pointer_cast<RegisterViewController>(navigation->topViewController());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration, screen_->registerViewController());
    EXPECT_TRUE(screen_->baseView()->isHidden());
    // Calling an empty function would throw, so the callback is checked to be set before it is
    // used below.
    ASSERT_TRUE(registration->registerFinished());

    // The registration screen closes itself and hands back the new account.
    registration->dismissViewControllerAnimated(false);
    // The first pair of brackets fetches the callback, the second calls it with the new name and
    // password.
    registration->registerFinished()("teacher", "teach123");
    EXPECT_FALSE(screen_->baseView()->isHidden());
    EXPECT_EQ(screen_->usernameTextField()->text(), "teacher");
    EXPECT_TRUE(screen_->isLoginAfterRegister());
    // The same two callbacks as after a typed login: willDismiss and didLoginSucceed.
    ASSERT_TRUE(settle([&] { return delegate_->calls.size() == 2; }));
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "signup");
    EXPECT_EQ(server_.accountOfToken(CommonInfoPersistenceManager::getTokenId().value_or("")),
              "teacher");
}

// A server switch is used as the probe for listening: with "older" saved, a form that listens
// fills in that name and one that does not stays empty. The same notification is posted before and
// after the return.
TEST_F(LoginScreenTest, LeavingTheRegistrationWithoutAnAccountBringsTheFormBack) {
    showScreenWithoutGuide();
    screen_->registerUser();
    driver_.runFor(1);
    ASSERT_TRUE(screen_->registerViewController());
    ASSERT_TRUE(screen_->registerViewController()->registerReturn());
    // While the registration screen is up the hidden form listens to nothing.
    savedNames()->saveUserNameToLocal_andPassWord("older", "pw-older");
    base::NotificationCenter::defaultCenter().post("SwitchServerList");
    EXPECT_EQ(screen_->usernameTextField()->text(), "");
    // The callback alone brings the form back; the registration screen is not dismissed first
    // here.
    screen_->registerViewController()->registerReturn()();
    EXPECT_FALSE(screen_->baseView()->isHidden());
    // The form listens again: a server switch refills it.
    base::NotificationCenter::defaultCenter().post("SwitchServerList");
    EXPECT_EQ(screen_->usernameTextField()->text(), "older");
}

// --- The teacher edition's dress -----------------------------------------------------------------

TEST_F(LoginScreenTest, TheGuideShowsOnTheFirstStartOnly) {
    // The guide flag is left alone, so this is a first start.
    showScreen();
    ASSERT_TRUE(screen_->guideView());
    EXPECT_TRUE(driver_.hasText(TeacherLoginViewController::kGuideStartTitle));
    // Set at once: a second screen (or a restart before the button was pressed) shows none.
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey("TeacherConnectGuide"));
    auto second = ui::ViewController::make<TeacherLoginViewController>();
    // Loads the second screen's views without presenting it, which is enough to see whether it
    // builds a guide.
    second->loadViewIfNeeded();
    EXPECT_FALSE(second->guideView());

    ASSERT_TRUE(driver_.tapText(TeacherLoginViewController::kGuideStartTitle));
    EXPECT_FALSE(screen_->guideView());
    EXPECT_FALSE(driver_.hasText(TeacherLoginViewController::kGuideStartTitle));
}

// The cycle works by flag, the index of the picture on show, in a list whose pictures are decoded
// when their turn comes. The steps below are placed just before and just after each change.
TEST_F(LoginScreenTest, TheBackgroundCrossFadesThroughItsPicturesEverySixSeconds) {
    showScreenWithoutGuide();
    ASSERT_EQ(screen_->imageArr().size(), 3u);
    const auto shown = [&] { return screen_->loginBk()->image(); };
    // Only the picture on show has been decoded.
    EXPECT_TRUE(screen_->imageArr()[0]);
    // An empty slot is a picture not decoded yet; the list already has its full length.
    EXPECT_FALSE(screen_->imageArr()[1]);
    EXPECT_FALSE(screen_->imageArr()[2]);
    // The screen came up half a second ago.
    EXPECT_EQ(screen_->flag(), 0);
    // 0.5 from showing the screen and 5.3 here make 5.8 seconds, just short of the change; the 0.4
    // below brings it to 6.2.
    driver_.runFor(5.3);
    EXPECT_EQ(screen_->flag(), 0);
    driver_.runFor(0.4);
    EXPECT_EQ(screen_->flag(), 1);
    ASSERT_TRUE(screen_->imageArr()[1]);
    EXPECT_EQ(shown(), screen_->imageArr()[1]);
    EXPECT_FALSE(screen_->imageArr()[2]);
    const auto fade = std::dynamic_pointer_cast<const gfx::Transition>(
        screen_->loginBk()->layer()->animationForKey(gfx::Transition::Key));
    // Only 0.2 of the fade's 1.5 seconds have passed, so it is still on the layer and can be read.
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->type(), gfx::TransitionType::Fade);
    EXPECT_EQ(fade->duration(), 1.5);
    std::vector<long> flags;
    // The looks come at 12.2, 18.2 and 24.2 seconds, one change apart, giving 2, then 0 by
    // wrapping round, then 1.
    for (int i = 0; i < 3; ++i) {
        driver_.runFor(6);
        flags.push_back(screen_->flag());
    }
    // After the last picture the first comes back.
    EXPECT_EQ(flags, std::vector<long>({2, 0, 1}));
    EXPECT_EQ(shown(), screen_->imageArr()[1]);
}

TEST_F(LoginScreenTest, WithOneBackgroundPictureTheCycleFadesToItself) {
    // A bundle holding only the second background picture and none of the screen's others.
    auto& bundle = base::Bundle::main();
    // A copy, because the bundle's path is about to be changed.
    const std::string realBundle = bundle.path();
    // The real bundle comes back whatever happens below.
    const std::shared_ptr<void> restore(nullptr, [realBundle](void*) {
        // A shared pointer made from null with its own deleter still runs it at the end of the
        // scope, also when an ASSERT leaves the test early. Later tests would otherwise look for
        // pictures in the thin bundle.
        base::Bundle::main().setPath(realBundle);
        gfx::Image::clearNamedCache();
    });
    const std::string thin = sandbox_ + "/thin-bundle";
    std::filesystem::create_directories(thin + "/images");
    std::filesystem::copy_file(realBundle + "/images/teacher_entry_Background_2.png",
                               thin + "/images/teacher_entry_Background_2.png");
    bundle.setPath(thin);
    // Pictures already loaded by name could otherwise come from the cache although the thin bundle
    // lacks them.
    gfx::Image::clearNamedCache();
    showScreenWithoutGuide();
    // Pictures that are not in the bundle are left out of the list and take no empty slot, so the
    // cycle has a length of 1.
    ASSERT_EQ(screen_->imageArr().size(), 1u);
    EXPECT_EQ(screen_->loginBk()->image()->size(), gfx::Size(1024, 768));
    driver_.runFor(6);
    // With one picture the next index wraps from 0 to 0, so neither flag nor image can show that a
    // change took place; the fade on the layer below does.
    EXPECT_EQ(screen_->flag(), 0);
    EXPECT_EQ(screen_->loginBk()->image(), screen_->imageArr()[0]);
    EXPECT_TRUE(screen_->loginBk()->layer()->animationForKey(gfx::Transition::Key));
    // The form works without its pictures.
    fillForm("teacher", "teach123");
    tapLogin();
    EXPECT_TRUE(settle([&] { return !home_->presentedViewController(); }));
}

TEST_F(LoginScreenTest, TheKeyboardLiftsTheFormSoTheLoginButtonStaysInSight) {
    showScreenWithoutGuide();
    // The form is moved as a whole by its centre, so this one point is enough to tell lifted from
    // resting.
    const gfx::Point rest = screen_->baseView()->center();
    ASSERT_TRUE(KeyboardDriver::focus(screen_->usernameTextField()));
    driver_.runFor(0.6);
    const gfx::Rect keyboard = ui::Keyboard::onScreenFrame();
    // The button's own bounds are turned into the screen's coordinates, since its frame within the
    // form stays the same when the form is lifted.
    const gfx::Rect button = screen_->loginButton()->convertRect_toView(
        screen_->loginButton()->bounds(), screen_->view());
    // The form rises just so far that the button's lower edge meets the keyboard's upper edge; the
    // tolerance takes up rounding.
    EXPECT_NEAR(button.maxY(), keyboard.minY(), 0.01);
    // Moving to the other field leaves the form where it is.
    const gfx::Point lifted = screen_->baseView()->center();
    ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
    driver_.runFor(0.6);
    EXPECT_EQ(screen_->baseView()->center(), lifted);
    ASSERT_TRUE(KeyboardDriver::dismiss());
    driver_.runFor(0.6);
    EXPECT_EQ(screen_->baseView()->center(), rest);
}

TEST_F(LoginScreenTest, SizesFollowTheDeviceClass) {
    struct Case {
        const char* device;
        gfx::Size box;
        double boxTop;
        double fieldWidth;
        double titleFont;
    };
    // The 4.7 phone is the 4 phone times 1.173: the box top goes from 361 to about 423.45 and the
    // title from 54 to about 63.34. The 3.5 phone keeps the sizes of the 4 phone and differs in
    // the box top, 270 in place of 361.
    const Case cases[] = {
        {"tablet", {472, 74}, 399, 380, 100},
        {"phone-4", {269.01, 42.7}, 361, 216.916, 54},
        {"phone-4.7", {269.01 * 1.173, 42.7 * 1.173}, 361 * 1.173, 216.916 * 1.173, 54 * 1.173},
        {"phone-3.5", {269.01, 42.7}, 270, 216.916, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The device is chosen before the screen is made, as the sizes are taken while it loads;
        // each round therefore makes a new screen.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto screen = ui::ViewController::make<TeacherLoginViewController>();
        screen->loadViewIfNeeded();
        EXPECT_NEAR(screen->usernameView()->frame().width(), c.box.width, 1e-6);
        EXPECT_NEAR(screen->usernameView()->frame().height(), c.box.height, 1e-6);
        EXPECT_NEAR(screen->usernameView()->frame().minY(), c.boxTop, 1e-6);
        EXPECT_NEAR(screen->usernameTextField()->frame().width(), c.fieldWidth, 1e-6);
        EXPECT_NEAR(screen->titleLabel()->font().pointSize(), c.titleFont, 1e-6);
        EXPECT_EQ(screen->listButtonImageName(),
                  std::string(ui::DeviceProfile::current().isPad() ? "listButton_down.png"
                                                                   : "listButton_down_iPhone.png"));
        // Three background pictures on every device, and the form's parts all on screen.
        EXPECT_EQ(screen->imageArr().size(), 3u);
        const gfx::Rect bounds = screen->view()->bounds();
        // A braced list needs one type for all its members, so the two buttons are cast to plain
        // views.
        for (const auto& part :
             {screen->usernameView(), screen->passwordView(),
              std::static_pointer_cast<ui::View>(screen->loginButton()),
              std::static_pointer_cast<ui::View>(screen->getBackPasswordButton())}) {
            // The parts lie in views of their own, so each is turned into the screen's coordinates
            // before it is held against the screen's bounds.
            const gfx::Rect frame = part->convertRect_toView(part->bounds(), screen->view());
            EXPECT_TRUE(bounds.contains(frame)) << part->className();
        }
    }
}

// --- Pictures ------------------------------------------------------------------------------------

TEST_F(LoginScreenTest, FreshStartScreenshotsOnTabletAndPhone) {
    // Two pictures for each device, one with the guide and one of the form behind it, such as
    // login-fresh-tablet.png and login-fresh-tablet-form.png.
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // Showing the guide in the first round sets the flag, so without this the phone would
        // start without one.
        base::UserDefaults::standard().setBool_forKey(false, "TeacherConnectGuide");
        // A new window is made after the device is chosen, and showScreen puts its home controller
        // into this one; the driver is renewed along with it.
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        driver_ = ui::testing::UIDriver();
        showScreen();
        ASSERT_TRUE(screen_->guideView());
        const std::string name = std::string("login-fresh-") + device;
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(name + ".png")));
        ASSERT_TRUE(driver_.tapText(TeacherLoginViewController::kGuideStartTitle));
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(name + "-form.png")));
    }
}

}  // namespace
