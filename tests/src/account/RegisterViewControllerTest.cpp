// The registration screen against the local service: the checks in their order with their texts,
// the UTF-16 typing limits, the submit button's rule, the keyboard's move per device, the sign-up
// and its answers (the opener gets exactly what was typed, after the screen has closed, and can
// log in with it), the student's avatar whose upload fails or cannot start, and the screen's
// pictures on the tablet and on phones.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Strings.h"
#include "devserver/ObjectStorage.h"
#include "gfx/Canvas.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/account/RegisterViewController.h"
#include "src/account/UserAvatarManager.h"
#include "src/tracking/EventReporter.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace {

using ui::testing::KeyboardDriver;

// A colourful picture standing in for the login screen's background.
gfx::ImagePtr registerBackdrop(gfx::Size size) {
    gfx::Canvas canvas(size, true, 1);
    canvas.setFillColor(gfx::Color(0.16, 0.45, 0.62));
    canvas.fillRect({0, 0, size.width, size.height});
    canvas.setFillColor(gfx::Color(0.95, 0.72, 0.25));
    canvas.fillRect({size.width * 0.1, size.height * 0.55, size.width * 0.5, size.height * 0.3});
    canvas.setFillColor(gfx::Color(0.85, 0.3, 0.35));
    canvas.fillRect({size.width * 0.55, size.height * 0.1, size.width * 0.35, size.height * 0.35});
    return canvas.makeImage();
}

class RegisterViewControllerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // Nobody is logged in while a new account is made.
        CommonGlobal::sharedInstance().setCurrentUsername(std::string());
        openScreen();
    }

    base::Value extraSettings() override {
        return base::Value::dictionary(
            {{"objectStorage",
              base::Value::dictionary({{"endpoint", server_.baseURL() + "/oss"}})}});
    }

    // A device and an edition (1 teacher, 0 student), then the screen presented the way the
    // teacher's login screen does it: as the root of a navigation controller, cross-dissolving.
    void openScreen(const char* device = "tablet", int appType = 1) {
        screen_.reset();
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        editiontest::useEdition(appType);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        opener_ = ui::ViewController::create();
        window_->setRootViewController(opener_);
        screen_ = ui::ViewController::make<RegisterViewController>(
            registerBackdrop(window_->bounds().size));
        finished_.clear();
        returned_ = 0;
        closedBeforeBlock_ = false;
        std::weak_ptr<ui::ViewController> opener = opener_;
        screen_->setRegisterFinished(
            [this, opener](const std::string& username, const std::string& password) {
                finished_.push_back(username + "|" + password);
                closedBeforeBlock_ = opener.lock() && !opener.lock()->presentedViewController();
            });
        screen_->setRegisterReturn([this] { ++returned_; });
        auto navigation = ui::NavigationController::create(screen_);
        navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        opener_->presentViewController(navigation, true);
        driver_.runFor(1);
    }

    // Puts a text in a field without the typing rules (as if it had been typed in pieces).
    static void put(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        field->setText(text);
    }
    void fillForm(const std::string& username, const std::string& nickname,
                  const std::string& password) {
        put(screen_->usernameTextField(), username);
        put(screen_->nickNameTextField(), nickname);
        put(screen_->passwordTextField(), password);
    }
    // The front alert as "title|message", pressed away; "" when none appeared.
    std::string takeAlert() {
        if (!alertDriver_.waitForAlert(2)) return "";
        const auto alert = alertDriver_.frontAlert();
        if (!alert) return "";
        const std::string text = alert->title + "|" + alert->message;
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"}) << text;
        alertDriver_.pressButton("OK");
        return text;
    }
    bool onScreen() const { return opener_->presentedViewController() != nullptr; }
    bool interactive() const { return screen_->view()->isUserInteractionEnabled(); }
    std::size_t signups() const { return server_.requestsTo("/signup").size(); }
    bool attemptEnded() {
        return runUntil([&] { return !screen_->isBusy(); }, 10);
    }
    // Logs in through the REST client and answers the login's "code".
    std::string loginCode(const std::string& username, const std::string& password,
                          std::string* token = nullptr) {
        auto client = std::make_shared<ServerCommunicator>();
        auto owner = std::make_shared<nettest::RecordingDelegate>();
        client->prepare_loadingInView(owner, nullptr);
        client->loginWithUsername_password(username, password);
        EXPECT_TRUE(runUntil([&] { return owner->done; }));
        const base::Value answer = base::Json::parse(owner->lastBody).value;
        if (token) *token = answer.get("access_token").stringValue();
        return answer.get("code").stringValue();
    }

    // Logs in as a user would after registering, then fetches the account as the login does.
    base::Value profileAfterLogin(const std::string& username, const std::string& password) {
        std::string token;
        EXPECT_EQ(loginCode(username, password, &token), "success");
        EXPECT_FALSE(token.empty());
        CommonInfoPersistenceManager::saveTokenId(token);
        auto client = std::make_shared<ServerCommunicator>();
        auto owner = std::make_shared<nettest::RecordingDelegate>();
        client->prepare_loadingInView(owner, nullptr);
        client->getAccountInfo();
        EXPECT_TRUE(runUntil([&] { return owner->done; }));
        EXPECT_EQ(owner->events.back(), "completion");
        return base::Json::parse(owner->lastBody).value;
    }

    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alertDriver_;
    std::shared_ptr<ui::ViewController> opener_;
    std::shared_ptr<RegisterViewController> screen_;
    std::vector<std::string> finished_;
    int returned_ = 0;
    bool closedBeforeBlock_ = false;
};

TEST_F(RegisterViewControllerTest, ChecksRunInOrderAndTheFirstRefusalShowsItsText) {
    struct Case {
        const char* username;
        const char* nickname;
        std::string password;
        const char* alert;  // "title|message"
    };
    const std::string name = "提示|用户名格式错误，请输入正确的邮箱。";
    const std::string length = "提示|密码需为6-32位";
    const Case cases[] = {
        // The e-mail test comes first, whatever else is wrong.
        {"amy", "", "1", name.c_str()},
        {"amy@example", "Amy", "secret1", name.c_str()},
        {"amy@example.c", "Amy", "secret1", name.c_str()},
        {"amy@example.science", "Amy", "secret1", name.c_str()},
        {" amy@example.com", "Amy", "secret1", name.c_str()},
        // Then the password's length in UTF-16 units, before the nickname is looked at.
        {"amy@example.com", "", "12345", length.c_str()},
        {"amy@example.com", "Amy", std::string(33, 'a'), length.c_str()},
        {"amy@example.com", "Amy", "😀😀", length.c_str()},  // 4 units
        // Then the nickname's input check, then the password's.
        {"amy@example.com", "", "secret1", "提示|昵称不能为空"},
        {"amy@example.com", " Amy", "secret1", "提示|昵称不支持空格"},
        {"amy@example.com", "一二三四五六七八九十一", "secret1", "提示|昵称不能多于10个字"},
        {"amy@example.com", "Amy😀", "secret1", "提示|昵称不支持此类表情的使用"},
        {"amy@example.com", "Amy", " secret1", "提示|密码不支持空格"},
        {"amy@example.com", "Amy", "😀😀😀", "提示|密码不支持此类表情的使用"},  // 6 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.username) + " / " + c.nickname + " / " + c.password);
        fillForm(c.username, c.nickname, c.password);
        screen_->doRegister();
        EXPECT_EQ(takeAlert(), c.alert);
        EXPECT_FALSE(screen_->isBusy());
        EXPECT_TRUE(interactive());
        EXPECT_TRUE(alertDriver_.huds().empty());
    }
    EXPECT_EQ(signups(), 0u);
    EXPECT_TRUE(onScreen());
}

TEST_F(RegisterViewControllerTest, TypingLimitsCountUtf16Units) {
    struct Case {
        const char* field;
        std::string before;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {"username", std::string(63, 'a'), "b", true},
        {"username", std::string(64, 'a'), "b", false},
        {"username", std::string(62, 'a'), "😀", true},
        {"username", std::string(63, 'a'), "😀", false},
        {"password", std::string(31, 'a'), "b", true},
        {"password", std::string(32, 'a'), "b", false},
        {"password", std::string(30, 'a'), "😀", true},
        {"password", std::string(31, 'a'), "😀", false},
        // The nickname takes any length while typing; submitting measures it.
        {"nickname", std::string(200, 'a'), "b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " +" + c.typed + " after " +
                     std::to_string(c.before.size()));
        const std::string which = c.field;
        const auto field = which == "username"   ? screen_->usernameTextField()
                           : which == "password" ? screen_->passwordTextField()
                                                 : screen_->nickNameTextField();
        ASSERT_TRUE(KeyboardDriver::focus(field));
        put(field, c.before);
        EXPECT_EQ(KeyboardDriver::typeText(c.typed), c.accepted);
        EXPECT_EQ(field->text(), c.accepted ? c.before + c.typed : c.before);
    }
    // A pasted text that would pass the limit is refused whole; one that replaces a selection is
    // measured without the selected part.
    ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
    put(screen_->passwordTextField(), std::string(30, 'a'));
    EXPECT_FALSE(KeyboardDriver::paste("bcd"));
    screen_->passwordTextField()->setSelectedRange({0, 10});
    EXPECT_TRUE(KeyboardDriver::paste("0123456789ab"));
    EXPECT_EQ(base::utf16Length(screen_->passwordTextField()->text()), 32u);
}

TEST_F(RegisterViewControllerTest, SubmitShowsWhenAllThreeHoldTextAndReturnWalksTheForm) {
    const auto& submit = *screen_->submitButton();
    EXPECT_TRUE(submit.isHidden());
    ASSERT_TRUE(KeyboardDriver::focus(screen_->usernameTextField()));
    ASSERT_TRUE(KeyboardDriver::typeText("a@b.cn"));
    EXPECT_TRUE(submit.isHidden());
    // Return moves from the name to the nickname to the password.
    ASSERT_TRUE(KeyboardDriver::pressReturn());
    EXPECT_EQ(KeyboardDriver::activeInput(), screen_->nickNameTextField().get());
    ASSERT_TRUE(KeyboardDriver::typeText("A"));
    EXPECT_TRUE(submit.isHidden());
    ASSERT_TRUE(KeyboardDriver::pressReturn());
    EXPECT_EQ(KeyboardDriver::activeInput(), screen_->passwordTextField().get());
    ASSERT_TRUE(KeyboardDriver::typeText("x"));
    EXPECT_FALSE(submit.isHidden()) << "the last missing character shows it";
    EXPECT_TRUE(driver_.isVisible(submit));
    ASSERT_TRUE(KeyboardDriver::pressBackspace());
    EXPECT_TRUE(submit.isHidden());
    ASSERT_TRUE(KeyboardDriver::typeText("secret"));
    // Return on the password field submits.
    ASSERT_TRUE(KeyboardDriver::pressReturn());
    EXPECT_TRUE(screen_->isBusy());
    EXPECT_TRUE(attemptEnded());
    EXPECT_EQ(signups(), 1u);
}

TEST_F(RegisterViewControllerTest, FormMovesUpForTheKeyboardByDeviceAndComesBack) {
    struct Case {
        const char* device;
        int appType;
        double distance;
    };
    const Case cases[] = {
        {"tablet", 1, 290},       {"tablet", 0, 0},         {"phone-3.5", 1, 150},
        {"phone-4", 1, 170},      {"phone-4.7", 1, 199.41}, {"phone-5.5", 1, 165},
        {"phone-4.7", 0, 199.41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.appType ? " teacher" : " student"));
        openScreen(c.device, c.appType);
        EXPECT_DOUBLE_EQ(RegisterViewController::keyboardMoveDistance(), c.distance);
        const gfx::Point home = screen_->originalCenter();
        EXPECT_EQ(screen_->registerView()->center(), home);
        ASSERT_TRUE(KeyboardDriver::focus(screen_->usernameTextField()));
        EXPECT_DOUBLE_EQ(screen_->registerView()->center().y, home.y - c.distance);
        // Moving on to the next field keeps the form where it is.
        ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
        EXPECT_DOUBLE_EQ(screen_->registerView()->center().y, home.y - c.distance);
        // Every row and the submit button stay clear of the keyboard (the student's tablet,
        // which does not move the form, stands upright, where the keyboard leaves room; the test
        // device stays in landscape).
        if (c.distance == 0) {
            ASSERT_TRUE(KeyboardDriver::dismiss());
            continue;
        }
        const gfx::Rect keyboard = KeyboardDriver::keyboardFrame();
        const gfx::Rect submit =
            screen_->submitButton()->convertRect_toView(screen_->submitButton()->bounds(), nullptr);
        EXPECT_LE(submit.maxY(), keyboard.minY());
        const gfx::Rect name = screen_->usernameTextField()->convertRect_toView(
            screen_->usernameTextField()->bounds(), nullptr);
        EXPECT_GE(name.minY(), 0);
        ASSERT_TRUE(KeyboardDriver::dismiss());
        EXPECT_EQ(screen_->registerView()->center(), home);
        driver_.runFor(1);
    }
}

TEST_F(RegisterViewControllerTest, AcceptedSignUpClosesThenHandsBackTheTypedTextsForALogin) {
    const std::string username = "New.Teacher@Example.com";
    const std::string password = "Pa ss 123";
    fillForm(username, "新老师", password);
    ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
    ASSERT_TRUE(KeyboardDriver::typeText("4"));  // the text change shows the button
    // A slow answer, so that the waiting can be seen.
    server_.setOverride("/signup", devserver::RouteOverride::delayed(0.5).only(1));
    ASSERT_TRUE(driver_.tap(screen_->submitButton()));
    // Busy: the overlay is up and the screen takes no touches until the answer.
    EXPECT_TRUE(screen_->isBusy());
    EXPECT_FALSE(interactive());
    ASSERT_FALSE(alertDriver_.huds().empty());
    EXPECT_EQ(alertDriver_.huds()[0].labelText, "正在注册...");
    ASSERT_TRUE(attemptEnded());
    driver_.runFor(1);  // the dismissal

    // Exactly as typed (no trimming, no lower-casing), once, after the screen has gone.
    EXPECT_EQ(finished_, std::vector<std::string>{username + "|" + password + "4"});
    EXPECT_TRUE(closedBeforeBlock_);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(returned_, 0);
    EXPECT_TRUE(alertDriver_.huds().empty());
    EXPECT_FALSE(alertDriver_.frontAlert());
    // The teacher edition offers no avatar: the request carries no avatar key.
    const auto sent = server_.requestsTo("/signup");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("username"), username);
    EXPECT_EQ(sent[0].formValue("nickname"), "新老师");
    for (const auto& [key, value] : sent[0].form) EXPECT_NE(key, "figure_url");
    // Tracking heard of the new user.
    const auto& info = PLEDataCollectorGlobal::sharedInstance().registerUserInfo();
    EXPECT_EQ(info.nickname, "新老师");
    EXPECT_FALSE(info.hasAvatar);
    const double signup = EventReporter::sharedInstance()->signupTime();
    EXPECT_EQ(signup, std::floor(signup)) << "whole seconds";
    EXPECT_NEAR(signup, base::RunLoop::main().now(), 30);

    // The service keeps the account: the opener's login works, and so does the account fetch
    // that follows a login; a wrong password still fails.
    EXPECT_EQ(profileAfterLogin(username, password + "4").get("nickname").stringValue(), "新老师");
    EXPECT_EQ(loginCode(username, password), "PASSWORD_ERROR");
}

TEST_F(RegisterViewControllerTest, TakenNameIsRefusedWithTheServicesMessage) {
    // A first sign-up takes the name; the sample accounts' names and addresses are taken too,
    // in any letter case.
    {
        auto client = std::make_shared<ServerCommunicator>();
        auto owner = std::make_shared<nettest::RecordingDelegate>();
        client->prepare_loadingInView(owner, nullptr);
        client->submitRegisterInfoWithUsername_password_nickname_avatar("amy@example.com",
                                                                        "secret1", "Amy", "");
        ASSERT_TRUE(runUntil([&] { return owner->done; }));
        EXPECT_EQ(base::Json::parse(owner->lastBody).value.get("status").stringValue(), "success");
        owner->done = false;
        client->submitRegisterInfoWithUsername_password_nickname_avatar("Teacher", "secret1", "",
                                                                        "");
        ASSERT_TRUE(runUntil([&] { return owner->done; }));
        EXPECT_EQ(base::Json::parse(owner->lastBody).value.get("status").stringValue(), "fail");
    }
    for (const char* name : {"AMY@example.com", "teacher@EXAMPLE.com"}) {
        SCOPED_TRACE(name);
        fillForm(name, "Amy", "other12");
        screen_->doRegister();
        EXPECT_TRUE(attemptEnded());
        EXPECT_EQ(takeAlert(), "提示|该邮箱已被注册");
        EXPECT_TRUE(onScreen());
        EXPECT_TRUE(interactive());
        EXPECT_TRUE(finished_.empty());
    }
    // The first owner's password still logs in; the refused attempt changed nothing.
    EXPECT_EQ(loginCode("amy@example.com", "secret1"), "success");
    EXPECT_EQ(loginCode("amy@example.com", "other12"), "PASSWORD_ERROR");
}

TEST_F(RegisterViewControllerTest, FailedRequestsEndTheAttemptWithRegisterFailed) {
    struct Case {
        const char* name;
        devserver::RouteOverride override;
        const char* alert;  // "" for none
    };
    const Case cases[] = {
        {"error status", devserver::RouteOverride::answering(500), "|注册失败"},
        {"unauthorised", devserver::RouteOverride::answering(401), "|注册失败"},
        {"connection dropped", devserver::RouteOverride::droppingConnection(), "|注册失败"},
        // An answer that is no JSON object says nothing either way: the screen is given back
        // without an alert, ready for another try.
        {"no JSON", devserver::RouteOverride::brokenBody(devserver::BodyFault::NotJson), ""},
        {"JSON array", devserver::RouteOverride::answeringJson("[1]"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.resetOverrides();
        server_.setOverride("/signup", c.override);
        fillForm("amy@example.com", "Amy", "secret1");
        screen_->doRegister();
        EXPECT_TRUE(attemptEnded());
        driver_.runFor(1);
        // A 401 also raises the session alert of the REST client; only the screen's counts here.
        if (*c.alert) {
            EXPECT_EQ(takeAlert(), c.alert);
        } else {
            EXPECT_FALSE(alertDriver_.frontAlert());
        }
        EXPECT_TRUE(interactive());
        EXPECT_TRUE(alertDriver_.huds().empty());
        EXPECT_TRUE(onScreen());
        EXPECT_TRUE(finished_.empty());
    }
}

TEST_F(RegisterViewControllerTest, BackClosesTheScreenThenRunsTheReturnBlock) {
    ASSERT_TRUE(KeyboardDriver::focus(screen_->usernameTextField()));
    ASSERT_TRUE(driver_.tap(screen_->backButton()));
    EXPECT_FALSE(KeyboardDriver::isKeyboardVisible());
    driver_.runFor(1);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(returned_, 1);
    EXPECT_TRUE(finished_.empty());
}

// --- The student edition's avatar --------------------------------------------------------------

class RegisterAvatarTest : public RegisterViewControllerTest {
  protected:
    void SetUp() override {
        RegisterViewControllerTest::SetUp();
        openScreen("phone-4.7", 0);
        const auto sample =
            base::FileManager::readText(server_.contentRoot() + "/assets/res/config/avatars.json");
        ASSERT_TRUE(sample);
        samplePolicy_ = *sample;
        writePolicy(samplePolicy_);
    }
    void writePolicy(const std::string& text) {
        ASSERT_TRUE(base::FileManager::writeFileAtomically(
            PathTools::getUpdatableResourcePath() + "/config/avatars.json", text));
    }
    // The user taps the avatar and picks a photo in the picker.
    void pickAvatar() {
        ASSERT_TRUE(driver_.tap(screen_->avatarImageView()));
        ASSERT_TRUE(screen_->userAvatarManager());
        EXPECT_EQ(screen_->userAvatarManager()->type(), 1);
        gfx::Canvas canvas({900, 600}, true, 1);
        canvas.setFillColor(gfx::Color(0.9, 0.5, 0.2));
        canvas.fillRect({0, 0, 900, 600});
        auto picker = ui::ImagePickerController::create();
        ui::ImagePickerMediaInfo info;
        info.originalImage = canvas.makeImage();
        screen_->userAvatarManager()->imagePickerController_didFinishPickingMediaWithInfo(*picker,
                                                                                          info);
        screen_->userAvatarManager()->hideAction();
        driver_.runFor(1);
        ASSERT_TRUE(screen_->hasSetAvatar());
    }
    std::string samplePolicy_;
};

TEST_F(RegisterAvatarTest, AvatarThatCannotGoUpEndsTheAttemptWithoutASignUp) {
    const std::string wrongPrefix = R"({"service": "oss", "oss": {"bucket": "pelinor-local",
        "policy": ")" + devserver::ObjectStorage::policyFor("pelinor-local", "class/") +
                                    R"("}})";
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no policy",
         [] {
             base::FileManager::remove(PathTools::getUpdatableResourcePath() +
                                       "/config/avatars.json");
         }},
        {"policy without its service", [&] { writePolicy(R"({"oss": {}})"); }},
        {"storage refuses the key", [&] { writePolicy(wrongPrefix); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePolicy(samplePolicy_);
        c.arrange();
        pickAvatar();
        fillForm("amy@example.com", "Amy", "secret1");
        screen_->doRegister();
        EXPECT_TRUE(attemptEnded()) << "the screen waits behind its overlay";
        EXPECT_EQ(takeAlert(), "|注册失败");
        EXPECT_TRUE(interactive());
        EXPECT_TRUE(alertDriver_.huds().empty());
        EXPECT_EQ(signups(), 0u);
        EXPECT_TRUE(finished_.empty());
    }
}

TEST_F(RegisterAvatarTest, UploadedAvatarsKeyGoesWithTheSignUp) {
    // Nobody is logged in (SetUp): the picture goes up all the same.
    pickAvatar();
    EXPECT_DOUBLE_EQ(screen_->avatarImageView()->layer()->cornerRadius(),
                     screen_->avatarImageView()->frame().height() / 2);
    fillForm("amy@example.com", "Amy", "secret1");
    screen_->doRegister();
    ASSERT_TRUE(attemptEnded());
    driver_.runFor(1);
    EXPECT_EQ(finished_, std::vector<std::string>{"amy@example.com|secret1"});
    const auto sent = server_.requestsTo("/signup");
    ASSERT_EQ(sent.size(), 1u);
    const std::string key = sent[0].formValue("figure_url");
    EXPECT_EQ(key.rfind("user/register/figure/", 0), 0u) << key;
    // The picture is in the storage under that key, and the new account's profile points at it.
    EXPECT_EQ(net::HttpRequest::blockingGetAllowingMainThread(
                  server_.baseURL() + "/oss/pelinor-local/" + key, 5)
                  .status,
              200);
    EXPECT_EQ(profileAfterLogin("amy@example.com", "secret1").get("figure_url").stringValue(),
              server_.baseURL() + "/oss/pelinor-local/" + key);
    EXPECT_TRUE(PLEDataCollectorGlobal::sharedInstance().registerUserInfo().hasAvatar);
}

// --- Pictures ------------------------------------------------------------------------------------

TEST_F(RegisterViewControllerTest, ScreenOnTabletAndPhones) {
    struct Case {
        const char* device;
        int appType;
        const char* nickname;  // empty: the placeholder shows and the submit button hides
        const char* shot;
    };
    const Case cases[] = {
        {"tablet", 1, "王老师", "register-teacher-tablet.png"},
        {"phone-4.7", 1, "", "register-teacher-phone.png"},
        {"phone-3.5", 1, "Amy", "register-teacher-phone-3.5.png"},
        {"phone-4.7", 0, "小明", "register-student-phone.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        openScreen(c.device, c.appType);
        if (c.appType == 0) {
            screen_->showContentViewAnimations();
            EXPECT_DOUBLE_EQ(screen_->registerView()->alpha(), 1) << "model value at once";
            driver_.runFor(1.5);
        }
        fillForm("amy@example.com", c.nickname, "secret1");
        ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
        ASSERT_TRUE(KeyboardDriver::typeText("2"));  // announces the change
        ASSERT_TRUE(KeyboardDriver::dismiss());
        driver_.runFor(1);
        EXPECT_EQ(screen_->submitButton()->isHidden(), std::string(c.nickname).empty());
        driver_.layout();
        // Every picture of the screen is in the bundle.
        EXPECT_TRUE(screen_->backButton()->backgroundImageForState(ui::ControlState::Normal));
        EXPECT_TRUE(screen_->submitButton()->backgroundImageForState(ui::ControlState::Normal));
        if (c.appType == 0) {
            EXPECT_TRUE(screen_->avatarImageView()->image());
        }
        EXPECT_EQ(driver_.hasText("昵称，1-10字"), std::string(c.nickname).empty());
        EXPECT_EQ(driver_.hasText("PELiNOR"), c.appType == 1);
        EXPECT_EQ(driver_.hasText("注册"), c.appType == 0);
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.shot)));
    }
}

}  // namespace
