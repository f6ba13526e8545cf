// The teacher's "我" tab built from the "SettingStoryboard" scenes: the phone menu pushes a page
// per entry, the tablet's split view switches its one detail page with the menu, the account
// page opens the two profile editors, and logging out asks first and then posts "MsgLogout".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../net/NetTestWorld.h"
#include "src/Common/PathTools.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/account/ModifyUserSingleInfoViewController.h"
#include "src/settings/SettingDetailViewController.h"
#include "src/settings/SettingStoryboard.h"
#include "src/settings/SettingTableViewController.h"
#include "src/settings/SplitSettingViewController.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

std::string settingShotPath(const std::string& name) {
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots + "/" + name;
}

class SettingScreensTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        SettingStoryboard::registerScenes();
        logouts_ = 0;
        logoutToken_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgLogout", [this](const base::Notification&) { ++logouts_; });
    }
    void usePhone() {
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    std::shared_ptr<ui::ViewController> scene(const std::string& identifier) {
        auto storyboard = ui::Storyboard::storyboardWithName("SettingStoryboard");
        return storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier)
                          : nullptr;
    }
    // The phone's tab: the menu inside a navigation controller.
    std::shared_ptr<ui::NavigationController> showPhoneMenu() {
        auto menu = scene("SettingTable");
        EXPECT_NE(std::dynamic_pointer_cast<SettingTableViewController>(menu), nullptr);
        auto nav = ui::NavigationController::create(menu);
        window_->setRootViewController(nav);
        driver_.runFor(0.5);
        return nav;
    }
    std::shared_ptr<SettingDetailViewController> openAccountPageOnPhone(
        const std::shared_ptr<ui::NavigationController>& nav) {
        auto menu =
            std::dynamic_pointer_cast<SettingTableViewController>(nav->viewControllers()[0]);
        EXPECT_TRUE(lists_.tapRowWithText(*menu->tableView(), "我的账户"));
        driver_.runFor(1);
        return std::dynamic_pointer_cast<SettingDetailViewController>(nav->topViewController());
    }
    bool tapDetailRow(const SettingDetailViewController& detail, const std::string& text) {
        const bool tapped = lists_.tapRowWithText(*detail.settingTable(), text).has_value();
        driver_.runFor(1);
        return tapped;
    }
    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
    ui::testing::AlertDriver alerts_;
    int logouts_ = 0;
    base::ObserverToken logoutToken_;
};

TEST_F(SettingScreensTest, PhoneMenuPushesTheAccountPageWhoseRowsOpenTheEditors) {
    usePhone();
    CommonInfoPersistenceManager::saveNickname(std::string("王老师"));
    auto nav = showPhoneMenu();
    for (const char* text : {"我的账户", "课程筛选", "页面设置", "通用设置", "联系我们"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    ASSERT_TRUE(driver_.screenshot(settingShotPath("settings_menu_phone.png")));

    auto detail = openAccountPageOnPhone(nav);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->contentType(), std::optional<std::string>("MsgShowMyAccountSetting"));
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    for (const char* text : {"头像", "修改密码", "修改昵称", "王老师", "教师身份认证",
                             "当前用户: teacher", "退出登录"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    ASSERT_TRUE(driver_.screenshot(settingShotPath("settings_account_phone.png")));

    ASSERT_TRUE(tapDetailRow(*detail, "修改密码"));
    EXPECT_NE(std::dynamic_pointer_cast<ModifyPasswordViewController>(nav->topViewController()),
              nullptr);
    nav->popViewControllerAnimated(false);
    driver_.runFor(0.5);
    ASSERT_TRUE(tapDetailRow(*detail, "修改昵称"));
    auto editor =
        std::dynamic_pointer_cast<ModifyUserSingleInfoViewController>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->type(), ModifyUserSingleInfoViewController::kTypeNickname);
}

TEST_F(SettingScreensTest, CertificationRowAsksTheHomeScreenToCheck) {
    usePhone();
    int checks = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgShowAccessCheck", [&](const base::Notification&) { ++checks; });
    auto detail = openAccountPageOnPhone(showPhoneMenu());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tapDetailRow(*detail, "教师身份认证"));
    EXPECT_EQ(checks, 1);
}

TEST_F(SettingScreensTest, LogoutPostsOnlyAfterConfirmation) {
    usePhone();
    auto detail = openAccountPageOnPhone(showPhoneMenu());
    ASSERT_NE(detail, nullptr);
    PLEDataCollectorGlobal::sharedInstance().setLogoutType("");

    ASSERT_TRUE(tapDetailRow(*detail, "退出登录"));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_EQ(alerts_.frontAlert()->message, "你确认要退出登录吗？");
    ASSERT_TRUE(alerts_.pressButton("取消"));
    driver_.runFor(0.5);
    EXPECT_EQ(logouts_, 0);
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().logoutType(), "");

    ASSERT_TRUE(tapDetailRow(*detail, "退出登录"));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.pressButton("确定"));
    driver_.runFor(0.5);
    EXPECT_EQ(logouts_, 1);
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().logoutType(), "logout");
}

TEST_F(SettingScreensTest, TabletSplitShowsTheAccountPageAndFollowsTheMenu) {
    auto split = std::dynamic_pointer_cast<SplitSettingViewController>(scene("SplitSetting"));
    ASSERT_NE(split, nullptr);
    window_->setRootViewController(split);
    driver_.runFor(1);
    auto detailNav =
        std::dynamic_pointer_cast<ui::NavigationController>(split->detailViewController());
    ASSERT_NE(detailNav, nullptr);
    auto detail =
        std::dynamic_pointer_cast<SettingDetailViewController>(detailNav->viewControllers()[0]);
    ASSERT_NE(detail, nullptr);
    // The menu's first appearance shows the page of its first row.
    EXPECT_EQ(detail->tableType(), SettingDetailViewController::kMyAccount);
    EXPECT_TRUE(driver_.hasText("退出登录"));
    EXPECT_TRUE(driver_.hasText("设置"));
    ASSERT_TRUE(driver_.screenshot(settingShotPath("settings_split_tablet.png")));

    ASSERT_TRUE(tapDetailRow(*detail, "修改密码"));
    EXPECT_NE(
        std::dynamic_pointer_cast<ModifyPasswordViewController>(detailNav->topViewController()),
        nullptr);

    // Another entry replaces the page in the same detail screen and drops the pushed editor.
    auto menuNav =
        std::dynamic_pointer_cast<ui::NavigationController>(split->masterViewController());
    auto menu =
        std::dynamic_pointer_cast<SettingTableViewController>(menuNav->viewControllers()[0]);
    ASSERT_TRUE(lists_.tapRowWithText(*menu->tableView(), "通用设置"));
    driver_.runFor(1);
    EXPECT_EQ(detailNav->topViewController(), detail);
    EXPECT_EQ(detail->tableType(), SettingDetailViewController::kCommonSetting);
    EXPECT_EQ(menu->selectedRow(), 3);
    EXPECT_FALSE(driver_.hasText("退出登录"));
}

TEST_F(SettingScreensTest, GeneralPageClearsTheDownloadedResourcesAfterConfirmation) {
    const std::string folder = PathTools::getCachedResourceFolderPath();
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/0123456789abcdef0123456789abcdef") << "sound"; }
    usePhone();
    auto nav = showPhoneMenu();
    auto menu = std::dynamic_pointer_cast<SettingTableViewController>(nav->viewControllers()[0]);
    ASSERT_TRUE(lists_.tapRowWithText(*menu->tableView(), "通用设置"));
    driver_.runFor(1);
    auto detail = std::dynamic_pointer_cast<SettingDetailViewController>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    for (const char* text : {"清除缓存", "意见反馈", "给我们打分"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    ASSERT_TRUE(driver_.screenshot(settingShotPath("settings_general_phone.png")));

    ASSERT_TRUE(tapDetailRow(*detail, "清除缓存"));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, "此操作只删除缓存的音视频及图片资源。确定删除吗？");
    ASSERT_TRUE(alerts_.pressButton("取消"));
    driver_.runFor(0.5);
    EXPECT_TRUE(std::filesystem::exists(folder));

    ASSERT_TRUE(tapDetailRow(*detail, "清除缓存"));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.pressButton("确定"));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.hasText("删除成功"));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
