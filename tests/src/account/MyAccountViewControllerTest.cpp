// The student's account page: its rows for each kind of login, where each tap leads, the editors'
// values coming back into the rows, and the log-out sequence in its order. Screenshots on a tablet
// and a phone.

#include "../EditionTestSupport.h"
#include "src/account/MyAccountViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "src/account/DeviceUnbinder.h"
#include "src/account/MailboxBinder.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/account/ModifyUserSingleInfoViewController.h"
#include "src/account/UserAvatarManager.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

namespace my_account_test {

// One kind of login for a test to set up. login() stores username and social, while name only
// labels the trace of a failing case.
struct Login {
    const char* name;
    const char* username;
    bool social;
};

// Notes each unbinding in the test's log.
struct LoggedUnbinder : DeviceUnbinder {
    // Writes into the caller's own list by reference, so the unbinding and the later notification
    // end up in one sequence whose order a test can compare. The list has to outlive this object.
    explicit LoggedUnbinder(std::vector<std::string>& log) : log(log) {}
    void unbindUserAndDevice() override { log.push_back("unbind"); }
    std::vector<std::string>& log;
};

// Puts the account page on a real navigation stack and looks at it from outside. A test calls
// login() first and showPage() after it, because the page is built from the saved login. It then
// reads rows with sectionTexts() and opens them with select(). log_ gathers what happens during a
// log-out, in order.
class MyAccountViewControllerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        editiontest::useStudentEdition();
        DeviceUnbinder::install(std::make_shared<LoggedUnbinder>(log_));
    }

    // Makes l the current user and saves an identity for it. The username goes in first: the
    // token, id and names that follow are filed under the user known at that moment, so saving
    // them earlier would leave them with the previous case's user.
    void login(const Login& l) {
        CommonGlobal::sharedInstance().setCurrentUsername(std::string(l.username));
        CommonInfoPersistenceManager::saveUsername(std::string(l.username));
        CommonInfoPersistenceManager::saveIsSnsLogin(l.social);
        // The saved identity is kept per user.
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("student"));
        CommonInfoPersistenceManager::saveUserId(base::Value(2001));
        CommonInfoPersistenceManager::saveNickname(std::string("小明"));
        CommonInfoPersistenceManager::saveRealName(std::string("王小明"));
    }
    // The "Me" screen at the root of a navigation stack, with the account page pushed on it.
    void showPage() {
        // A new window, stack and page on every call, so a looped case never reads the page of the
        // case before it. The stack is then two deep, me_ below page_, and that is the 2 the tests
        // compare with when they check that a tap led nowhere.
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        me_ = ui::ViewController::create();
        me_->setTitle("我");
        navigation_ = ui::NavigationController::create(me_);
        window_->setRootViewController(navigation_);
        page_ = MyAccountViewController::initWithStyle(ui::TableViewStyle::Grouped);
        navigation_->pushViewController(page_, false);
        driver_.runFor(0.5);
    }
    std::vector<std::string> sectionTexts(std::size_t section) {
        std::vector<std::string> texts;
        auto& table = *page_->tableView();
        for (std::size_t row = 0; row < page_->tableView_numberOfRowsInSection(table, section);
             ++row) {
            auto cell = page_->tableView_cellForRowAtIndexPath(table, {section, row});
            std::string text = cell->textLabel()->text();
            if (cell->detailTextLabel() && !cell->detailTextLabel()->text().empty())
                text += "=" + cell->detailTextLabel()->text();
            texts.push_back(text);
        }
        return texts;
    }
    // Hands the selection to the page directly instead of touching the screen. That lets a test
    // pick a row the table doesn't show. The 0.6 gives a push or an alert time to finish before
    // the test looks at the result.
    void select(std::size_t section, std::size_t row) {
        page_->tableView_didSelectRowAtIndexPath(*page_->tableView(), {section, row});
        driver_.runFor(0.6);
    }

    std::vector<std::string> log_;
    std::shared_ptr<ui::ViewController> me_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<MyAccountViewController> page_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alertDriver_;
};

TEST_F(MyAccountViewControllerTest, RowsFollowTheKindOfLogin) {
    struct Case {
        Login login;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {{"password", "student", false},
         {"修改昵称=小明", "真实姓名=王小明", "修改密码", "个人账号=student", "绑定邮箱"}},
        // A login name that is an address needs no binding.
        {{"address", "xm@example.com", false},
         {"修改昵称=小明", "真实姓名=王小明", "修改密码", "个人账号=xm@example.com"}},
        // QQ or WeChat: no password, login name or binding.
        {{"social", "qq_2001", true}, {"修改昵称=小明", "真实姓名=王小明"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login.name);
        login(c.login);
        showPage();
        // The number of sections stays the same for each kind of login; the cases differ in the
        // rows of section 1.
        EXPECT_EQ(page_->numberOfSectionsInTableView(*page_->tableView()), 3u);
        // The page names itself in the bar.
        EXPECT_EQ(navigation_->navigationBar()->topItem()->title(), "我的账户");
        EXPECT_EQ(sectionTexts(0), std::vector<std::string>{"头像"});
        EXPECT_EQ(sectionTexts(1), c.rows);
        EXPECT_TRUE(driver_.hasText("退出登录"));
        // The login name is shown, not edited.
        if (c.rows.size() > 3) {
            auto cell = page_->tableView_cellForRowAtIndexPath(*page_->tableView(), {1, 3});
            EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
        }
        // Taps below the shown rows lead nowhere.
        for (std::size_t row = c.rows.size(); row < 5; ++row) select(1, row);
        EXPECT_EQ(navigation_->viewControllers().size(), 2u);
        EXPECT_FALSE(alertDriver_.frontAlert());
    }
}

TEST_F(MyAccountViewControllerTest, TapsOpenTheEditorsAndTheirValuesComeBack) {
    login({"password", "student", false});
    showPage();

    select(1, 0);
    // The cast gives null when another screen is on top, so the ASSERT after it both checks where
    // the tap led and guards the calls that follow.
    auto nickname = std::dynamic_pointer_cast<ModifyUserSingleInfoViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(nickname);
    EXPECT_EQ(nickname->type(), ModifyUserSingleInfoViewController::kTypeNickname);
    // Calls the handler directly, as if the editor had finished, with no typing and no request.
    // The new value must then be in the saved identity, which is where the assertion looks for it.
    nickname->userInfoModified()("小明同学");
    EXPECT_EQ(CommonInfoPersistenceManager::getNickname(), "小明同学");
    navigation_->popViewControllerAnimated(false);

    select(1, 1);
    auto realName = std::dynamic_pointer_cast<ModifyUserSingleInfoViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(realName);
    EXPECT_EQ(realName->type(), ModifyUserSingleInfoViewController::kTypeRealName);
    realName->userInfoModified()("王明");
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedRealName(), "王明");
    navigation_->popViewControllerAnimated(false);
    // Both editors are closed by now. The rows are read after this pause, so they show what the
    // page displays once it is back on top.
    driver_.runFor(0.5);
    EXPECT_EQ(sectionTexts(1).at(0), "修改昵称=小明同学");
    EXPECT_EQ(sectionTexts(1).at(1), "真实姓名=王明");

    select(1, 2);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ModifyPasswordViewController>(navigation_->topViewController()));
    navigation_->popViewControllerAnimated(false);
    select(1, 3);  // the login name: nothing
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);

    select(1, 4);
    ASSERT_TRUE(alertDriver_.waitForAlert());
    EXPECT_EQ(alertDriver_.frontAlert()->title, "绑定邮箱");
    // Cancels through the alert's own index, so the panel is gone before the avatar row opens its
    // choices.
    ASSERT_TRUE(alertDriver_.pressButtonAtIndex(alertDriver_.frontAlert()->cancelButtonIndex));

    // The avatar row opens the photo-source choices.
    select(0, 0);
    EXPECT_TRUE(driver_.hasText("从相册选择"));
}

// A binding the service accepted shows its address in the row (the binder saved it first).
TEST_F(MyAccountViewControllerTest, AnAcceptedBindingShowsTheNewAddress) {
    login({"password", "student", false});
    showPage();
    // Skips the panel and goes straight to the page's binder, so the test covers the answer's way
    // back into the row and not the input check.
    page_->mailboxBinder()->askForBindMailbox("xm@example.com");
    ASSERT_TRUE(runUntil([&] { return driver_.hasText("绑定成功"); }));
    EXPECT_EQ(sectionTexts(1).at(4), "绑定邮箱=xm@example.com");
}

TEST_F(MyAccountViewControllerTest, LogOutUnbindsPopsResetsAndThenPostsUnauthorized) {
    login({"password", "student", false});
    // The list keeps names as typed; the identity keeps them in lower case.
    auto names = UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
    // "Student" is saved second and so counts as the last user, which is why getLastUserInfo()
    // finds it below and why it stands first in the final list. Its capital letter differs from
    // the current username "student", so clearing the password has to find the entry despite the
    // case.
    names->saveUserNameToLocal_andPassWord("other", "secret2");
    names->saveUserNameToLocal_andPassWord("Student", "secret1");
    showPage();
    // Starts from a different type, so that "logout" in the log can only come from the log-out
    // itself.
    PLEDataCollectorGlobal::sharedInstance().setLogoutType("kicked");
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "Unauthorized", [this](const base::Notification&) {
            // Records the state at the moment of posting. "after 1 screens" shows that the account
            // page had already been popped, and the type shows that it was set before the
            // notification went out.
            log_.push_back(
                "Unauthorized after " + std::to_string(navigation_->viewControllers().size()) +
                " screens, type " + PLEDataCollectorGlobal::sharedInstance().logoutType());
        });

    select(2, 0);
    ASSERT_TRUE(alertDriver_.waitForAlert());
    auto alert = alertDriver_.frontAlert();
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "你确认要退出登录吗？");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(alertDriver_.pressButton("取消"));
    // Cancelling must leave no trace: nothing logged, both screens still on the stack and the
    // password still saved. The same row is then chosen again and confirmed.
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_EQ(names->getLastUserInfo().get("Student").stringValue(), "secret1");

    select(2, 0);
    ASSERT_TRUE(alertDriver_.waitForAlert());
    ASSERT_TRUE(alertDriver_.pressButton("确定"));
    // Comparing the whole list checks the order as well, and that each step happened exactly once.
    EXPECT_EQ(log_,
              (std::vector<std::string>{"unbind", "Unauthorized after 1 screens, type logout"}));
    // The leaving account's password is gone from the saved list, its name and others' stay.
    const base::Value saved = names->getUserInfosFromLocal();
    ASSERT_EQ(saved.count(), 2u);
    EXPECT_EQ(saved.at(0), base::Value::dictionary({{"Student", ""}}));
    EXPECT_EQ(saved.at(1), base::Value::dictionary({{"other", "secret2"}}));
}

TEST_F(MyAccountViewControllerTest, AccountPageScreens) {
    struct Case {
        const char* device;
        Login login;
        // Distance from the avatar's right edge to the right edge of the view that holds it, so
        // the expected number doesn't depend on how wide that view is.
        double avatarRightGap;
        const char* shot;
    };
    const Case cases[] = {
        {"tablet", {"password", "student", false}, 65, "my-account-student-tablet.png"},
        {"phone-4.7", {"password", "student", false}, 35, "my-account-student-phone.png"},
        {"phone-4.7", {"social", "qq_2001", true}, 35, "my-account-student-phone-social.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // The device and the login are set before showPage(), because the window and the page are
        // laid out when they are created.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        login(c.login);
        showPage();
        const auto& head = page_->headImageView();
        ASSERT_TRUE(head);
        EXPECT_TRUE(driver_.isVisible(*head));
        EXPECT_DOUBLE_EQ(head->frame().width(), 65);
        EXPECT_DOUBLE_EQ(head->center().y, 44);
        EXPECT_DOUBLE_EQ(head->superview()->bounds().width() - head->frame().maxX(),
                         c.avatarRightGap);
        // login() saves no avatar, yet the view must still have a picture to show.
        EXPECT_TRUE(head->image());
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.shot)));
    }
}

// The enlarged avatar starts at the row's avatar and fills the page's width, centred.
TEST_F(MyAccountViewControllerTest, TheAvatarEnlargesFromItsPlace) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    login({"password", "student", false});
    showPage();
    // Taken before the tap, while the avatar is still in its row.
    const gfx::Rect from = page_->getAvatarFrame();
    EXPECT_DOUBLE_EQ(from.width(), 65);
    EXPECT_GT(from.minY(), 0);
    // A real tap on the picture itself, unlike select(0, 0), which chooses the row and opens the
    // photo sources.
    ASSERT_TRUE(driver_.tap(page_->headImageView()));
    driver_.runFor(0.5);
    // The enlarged picture lies over the window, as wide as the page.
    const auto views = driver_.findViews([&](const ui::View& v) {
        return v.className() == "ImageView" &&
               v.frame().width() == page_->view()->bounds().width() &&
               v.frame().height() == v.frame().width();
    });
    EXPECT_FALSE(views.empty());
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("my-account-big-avatar-phone.png")));
}

}  // namespace my_account_test
