// The student login screen headless: its sizes by device class, the entrance animation the
// presenter starts, the phone's keyboard lift (once, never on tablets), the back button, the
// request client it chooses, and a login through it against the local service.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/account/StudentLoginViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "testing/KeyboardDriver.h"
#include "testing/UIDriver.h"
#include "tests/src/account/StudentScreenTestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using ui::testing::KeyboardDriver;

// Plays both parts the login screen needs around it: the controller that presents it and the
// delegate it reports to. Delegate calls land in one list in the order they arrive, so a test can
// wait for a count instead of for a fixed time.
class RecordingStudentHome : public ui::ViewController, public LoginDelegate {
  public:
    std::vector<std::string> calls;
    void loginViewControllerWillDismiss() override { calls.push_back("willDismiss"); }
    void didLoginSucceed() override { calls.push_back("didLoginSucceed"); }
};

// Each case starts from the student edition with no saved user name, token or current user,
// because those live in shared managers and would otherwise carry over from an earlier case.
class StudentLoginViewControllerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        editiontest::useStudentEdition();
        CommonInfoPersistenceManager::saveUsername(std::nullopt);
        CommonInfoPersistenceManager::saveTokenId(std::nullopt);
        CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    }
    void TearDown() override {
        // The controllers are released before the base class takes down the world they were shown
        // in.
        screen_.reset();
        home_.reset();
        NetUIWorld::TearDown();
    }

    // Builds a new home and a new screen on each call, so a test may call it in a loop, once per
    // device. The device is selected inside present, after both controllers are made but before
    // the window exists.
    void showScreen(const char* device = "tablet") {
        home_ = ui::ViewController::make<RecordingStudentHome>();
        screen_ = ui::ViewController::make<StudentLoginViewController>(nullptr);
        // The delegate is set before the screen is presented, so a report made while it appears
        // would already be recorded.
        screen_->setDelegate(std::static_pointer_cast<LoginDelegate>(home_));
        studentscreentest::present(device, window_, driver_, home_, screen_);
    }

    ui::testing::UIDriver driver_;
    std::shared_ptr<RecordingStudentHome> home_;
    std::shared_ptr<StudentLoginViewController> screen_;
};

TEST_F(StudentLoginViewControllerTest, SizesFollowTheDeviceClass) {
    struct Case {
        const char* device;
        gfx::Size box;
        double avatarTop;
        double gap;        // between the boxes
        double buttonGap;  // password box to login button
        double barHeight;
        double forgotBottom;  // distance of the forgot-password button from the bottom
        gfx::Point back;
        double fieldWidth;
    };
    // The 4.7-inch row is the phone-4 row times this factor: a box 281.82 wide becomes 281.82 *
    // 1.173 = 330.57486. The phone-3.5 row equals phone-4 except for the avatar's top (85.4, not
    // 102.48) and the forgot-password button's distance from the bottom (10, not 37.576).
    const double k = 1.173;
    const Case cases[] = {
        {"tablet", {452, 68}, 175, 14, 44, 80, 52, {30, 35}, 380},
        {"phone-4", {281.82, 42.7}, 102.48, 9.394, 27.328, 53.375, 37.576, {15, 25}, 242.536},
        {"phone-4.7",
         {281.82 * k, 42.7 * k},
         102.48 * k,
         9.394 * k,
         27.328 * k,
         53.375 * k,
         37.576 * k,
         {15 * k, 25 * k},
         242.536 * k},
        {"phone-3.5", {281.82, 42.7}, 85.4, 9.394, 27.328, 53.375, 10, {15, 25}, 242.536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        showScreen(c.device);
        // Both frames are read in the coordinates of the view that holds the boxes, so the gaps
        // below are plain differences of edges. On the tablet the password box therefore starts at
        // 384 + 68 + 14 = 466.
        const auto user = screen_->usernameView()->frame();
        const auto password = screen_->passwordView()->frame();
        EXPECT_NEAR(user.width(), c.box.width, 1e-6);
        EXPECT_NEAR(user.height(), c.box.height, 1e-6);
        EXPECT_NEAR(screen_->avatarImageView()->frame().minY(), c.avatarTop, 1e-6);
        // The tablet pins the name box at a fixed height, while phones hang it under the avatar.
        // The phone branch measures from the avatar's lower edge because the avatar's top differs
        // from phone to phone.
        if (ui::DeviceProfile::current().isPad()) {
            EXPECT_NEAR(user.minY(), 384, 1e-6);
        } else {
            EXPECT_NEAR(user.minY() - screen_->avatarImageView()->frame().maxY(),
                        DeviceTools::scaledValue(0, 44.408), 1e-6);
        }
        EXPECT_NEAR(password.minY() - user.maxY(), c.gap, 1e-6);
        EXPECT_NEAR(screen_->loginButton()->frame().minY() - password.maxY(), c.buttonGap, 1e-6);
        EXPECT_NEAR(screen_->topView()->frame().height(), c.barHeight, 1e-6);
        EXPECT_NEAR(
            screen_->view()->bounds().maxY() - screen_->getBackPasswordButton()->frame().maxY(),
            c.forgotBottom, 1e-6);
        EXPECT_NEAR(screen_->backButton()->frame().minX(), c.back.x, 1e-6);
        EXPECT_NEAR(screen_->backButton()->frame().minY(), c.back.y, 1e-6);
        EXPECT_NEAR(screen_->usernameTextField()->frame().width(), c.fieldWidth, 1e-6);
        // The fields sit inside their boxes.
        EXPECT_TRUE(
            screen_->usernameView()->bounds().contains(screen_->usernameTextField()->frame()));
        // Nothing typed yet: no login button.
        EXPECT_TRUE(screen_->loginButton()->isHidden());
        // Drops this round's screen before showScreen replaces the home and the window under it.
        screen_.reset();
    }
}

TEST_F(StudentLoginViewControllerTest, TheEntranceSlidesTheFormAndTheBarIn) {
    showScreen();
    // The resting frame is taken once, before any animation, and serves as the reference for both
    // the untouched form and the form after its entrance.
    const gfx::Rect rest = screen_->baseFrame();
    // Without the presenter's call the form stays where loading put it, fully visible.
    driver_.runFor(2);
    EXPECT_EQ(screen_->baseView()->frame(), rest);
    EXPECT_EQ(screen_->baseView()->alpha(), 1);
    EXPECT_EQ(screen_->topView()->frame().minY(), 0);

    // What is on screen just after the call: the form near the top and transparent, the bar
    // above the screen.
    screen_->showContentViewAnimations();
    // Only 0.01 s has run, so the presentation layers are read: they hold what is drawn at this
    // moment of the animation. The tolerances of 2 points and 0.02 opacity allow for the little
    // that has already moved.
    driver_.runFor(0.01);
    const auto form = screen_->baseView()->layer()->presentationLayer();
    EXPECT_NEAR(form->frame().minY(), StudentLoginViewController::kEntranceStartTop, 2);
    EXPECT_NEAR(form->opacity(), 0, 0.02);
    EXPECT_NEAR(screen_->topView()->layer()->presentationLayer()->frame().maxY(), -50, 2);
    // By 1.06 s after the call in total, form and bar must be back exactly, with no tolerance, on
    // the frames they had before.
    driver_.runFor(1.05);
    EXPECT_EQ(screen_->baseView()->frame(), rest);
    EXPECT_EQ(screen_->baseView()->alpha(), 1);
    EXPECT_EQ(screen_->topView()->frame().minY(), 0);
}

// Walks through one keyboard session per device: focus on the name, a move to the password, then
// dismissal. The form's top is compared with its resting place after each step.
TEST_F(StudentLoginViewControllerTest, TheKeyboardLiftsAPhonesFormOnceAndATabletsNever) {
    for (const char* device : {"phone-4.7", "tablet"}) {
        SCOPED_TRACE(device);
        showScreen(device);
        const gfx::Rect rest = screen_->baseFrame();
        // On the 4.7-inch phone the lift is 100 * 1.173 = 117.3 points; on the tablet it is 0, so
        // the same checks below prove that the form stays put.
        const double lift = ui::DeviceProfile::current().isPad() ? 0 : 100 * 1.173;
        EXPECT_NEAR(StudentLoginViewController::keyboardLift(), lift, 1e-9);
        ASSERT_TRUE(KeyboardDriver::focus(screen_->usernameTextField()));
        driver_.runFor(0.6);
        EXPECT_NEAR(screen_->baseView()->frame().minY(), rest.minY() - lift, 1e-9);
        // Another keyboard notice while raised raises nothing further.
        ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
        driver_.runFor(0.6);
        EXPECT_NEAR(screen_->baseView()->frame().minY(), rest.minY() - lift, 1e-9);
        ASSERT_TRUE(KeyboardDriver::dismiss());
        driver_.runFor(0.6);
        // Compared exactly and as a whole frame: coming down must restore the resting frame, not
        // merely subtract a lift that could leave an offset behind.
        EXPECT_EQ(screen_->baseView()->frame(), rest);
        screen_.reset();
    }
}

// The account is saved before the screen is made, since the user-name field is filled from it.
// Afterwards the store must still hold one dictionary that maps the name to its password.
TEST_F(StudentLoginViewControllerTest, BackLeavesWithoutARequestAndKeepsTheSavedNames) {
    UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->saveUserNameToLocal_andPassWord(
        "student", "learn123");
    showScreen();
    EXPECT_EQ(screen_->usernameTextField()->text(), "student");
    ASSERT_TRUE(driver_.tap(screen_->backButton()));
    driver_.runFor(1);
    EXPECT_FALSE(home_->presentedViewController());
    EXPECT_TRUE(server_.requestsTo("/login").empty());
    EXPECT_EQ(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->getUserInfosFromLocal(),
              base::Value::array({base::Value::dictionary({{"student", "learn123"}})}));
}

// The saved-names list opens under the user-name box, which grows to hold it; the password box,
// the login button and the forgotten-password button make room; a chosen name fills the form.
TEST_F(StudentLoginViewControllerTest, TheSavedNamesListOpensUnderTheNameBox) {
    // Expected sizes with the list open. The heights and offsets are relative to the closed box,
    // so one set of checks serves each device.
    struct Case {
        const char* device;
        double listHeight;
        double belowOffset;
        double loginBottom;  // the login button's bottom edge above the view's bottom edge
        double listWidth;
    };
    const Case cases[] = {
        {"tablet", 150, 10, 250, 406},
        {"phone-4", 92.232, 9.394, 98, 245},
        {"phone-3.5", 92.232, 9.394, 10, 245},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const auto names = UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
        names->saveUserNameToLocal_andPassWord("older", "older123");
        names->saveUserNameToLocal_andPassWord("student", "learn123");
        showScreen(c.device);
        ASSERT_TRUE(screen_->listButton());
        // Captured while the list is closed, because opening it makes this same view taller; the
        // list must start at the old lower edge.
        const gfx::Rect box = screen_->usernameView()->frame();
        ASSERT_TRUE(driver_.tap(screen_->listButton()));
        driver_.runFor(0.6);
        ASSERT_TRUE(names->listView());
        const gfx::Rect list = names->listView()->frame();
        EXPECT_NEAR(list.minY(), box.maxY(), 1e-6);
        EXPECT_NEAR(list.width(), c.listWidth, 1e-6);
        EXPECT_NEAR(screen_->usernameView()->frame().height(), box.height() + c.listHeight, 1e-6);
        // The password box follows the grown name box. On phone-4 the height goes from 42.7 to
        // 42.7 + 92.232 = 134.932, and the password box starts 9.394 below that, 144.326 under the
        // name box's top.
        EXPECT_NEAR(screen_->passwordView()->frame().minY(),
                    screen_->usernameView()->frame().maxY() + c.belowOffset, 1e-6);
        EXPECT_NEAR(screen_->view()->bounds().maxY() - screen_->loginButton()->frame().maxY(),
                    c.loginBottom, 1e-6);
        EXPECT_FALSE(screen_->lineView()->isHidden());

        // The choice is made by calling the block the screen left with the shared manager, in the
        // form a saved entry has: one dictionary of name to password. It must fill both fields,
        // show the login button, remove the list and shrink the box again.
        names->didSelectedUserName()(base::Value::dictionary({{"older", "older123"}}));
        driver_.runFor(0.6);
        EXPECT_EQ(screen_->usernameTextField()->text(), "older");
        EXPECT_EQ(screen_->passwordTextField()->text(), "older123");
        EXPECT_FALSE(screen_->loginButton()->isHidden());
        EXPECT_FALSE(names->listView());
        EXPECT_NEAR(screen_->usernameView()->frame().height(), box.height(), 1e-6);
        screen_.reset();
    }
}

// The flag is set before the view loads and the client is read afterwards. Both casts are checked
// in each round, so a client of the wrong kind, or none, fails.
TEST_F(StudentLoginViewControllerTest, TheClientIsTheStudentsUnlessMadeForTheTeacher) {
    for (const bool forTeacher : {false, true}) {
        auto screen = ui::ViewController::make<StudentLoginViewController>(nullptr);
        screen->setIsForTeacher(forTeacher);
        screen->loadViewIfNeeded();
        const auto& client = screen->serverCommunicator();
        EXPECT_EQ(std::dynamic_pointer_cast<TeacherServerCommunicator>(client) != nullptr,
                  forTeacher);
        EXPECT_EQ(std::dynamic_pointer_cast<StudentServerCommunicator>(client) != nullptr,
                  !forTeacher);
    }
}

TEST_F(StudentLoginViewControllerTest, AStudentLogsInAndTheScreenCloses) {
    showScreen("phone-4");
    ASSERT_TRUE(KeyboardDriver::focus(screen_->usernameTextField()));
    ASSERT_TRUE(KeyboardDriver::typeText("student"));
    ASSERT_TRUE(KeyboardDriver::focus(screen_->passwordTextField()));
    ASSERT_TRUE(KeyboardDriver::typeText("learn123"));
    EXPECT_FALSE(screen_->loginButton()->isHidden());
    // The keyboard goes first and the form gets 0.6 s to come down; the tap then meets the login
    // button at its resting place.
    ASSERT_TRUE(KeyboardDriver::dismiss());
    driver_.runFor(0.6);
    driver_.layout();
    ASSERT_TRUE(driver_.tap(screen_->loginButton()));
    // Waits for both delegate calls. Only their number is checked, not their order.
    ASSERT_TRUE(driver_.settle([&] { return home_->calls.size() == 2; }));
    EXPECT_FALSE(home_->presentedViewController());
    // Asks the service whose token was saved, which ties the stored token to this login rather
    // than merely showing that one exists. A missing token becomes an empty string and fails the
    // comparison.
    EXPECT_EQ(server_.accountOfToken(CommonInfoPersistenceManager::getTokenId().value_or("")),
              "student");
    // The prefix "com.pelinoredu.student" is 22 characters long; whatever follows it in the header
    // is left unchecked.
    EXPECT_EQ(server_.requestsTo("/login")[0].header("X-PE-Product").substr(0, 22),
              "com.pelinoredu.student");
}

}  // namespace
