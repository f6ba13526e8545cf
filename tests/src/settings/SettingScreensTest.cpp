// The teacher's "我" tab built from the "SettingStoryboard" scenes: the phone menu pushes a page
// per entry, the tablet's split view switches its one detail page with the menu, the account
// page opens the two profile editors, and logging out asks first and then posts "MsgLogout".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../net/NetTestWorld.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/account/ModifyUserSingleInfoViewController.h"
#include "src/account/UserAvatarManager.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/settings/AboutUsViewController.h"
#include "src/settings/HorizontalPickerView.h"
#include "src/settings/PreferenceSettingInfoView.h"
#include "src/settings/SettingDetailViewController.h"
#include "src/settings/SettingStoryboard.h"
#include "src/settings/SettingTableViewController.h"
#include "src/settings/SplitSettingViewController.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"
#include "ui/Storyboard.h"
#include "ui/Switch.h"
#include "ui/TabBarController.h"

namespace {

// Drives the settings screens with simulated taps and checks what they show, store and post. A
// phone test calls usePhone, then showPhoneMenu, then one of the open helpers, because each step
// needs the window or navigation controller made by the one before. Tablet tests skip usePhone and
// put the split scene into the window the base world already made. After a tap the helpers let the
// run loop go on for a while, so pushes and appearance callbacks are done before the checks.
// Logout notices are counted from SetUp on in logouts_.
class SettingScreensTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // scene() looks the storyboard up by name, so the scenes are registered before a test body
        // can ask for one.
        SettingStoryboard::registerScenes();
        logouts_ = 0;
        // The handler captures this and raises a member, so the token is kept in the fixture
        // beside that counter instead of in a local of SetUp.
        logoutToken_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgLogout", [this](const base::Notification&) { ++logouts_; });
    }
    // Replaces the base world's window with a phone one. A failed ASSERT here leaves just this
    // helper and not the calling test, because gtest's fatal checks return from the function they
    // stand in.
    void usePhone() {
        // The profile is chosen before the window and before any screen is built, so that both are
        // made for the phone and not for the device set earlier.
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    // Gives null when the storyboard is not found. Callers cast the result to the class they
    // expect, so a wrong scene also ends as null and shows up in their own check.
    std::shared_ptr<ui::ViewController> scene(const std::string& identifier) {
        auto storyboard = ui::Storyboard::storyboardWithName("SettingStoryboard");
        return storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier)
                          : nullptr;
    }
    // The phone's tab: the menu inside a navigation controller.
    std::shared_ptr<ui::NavigationController> showPhoneMenu() {
        // The check below is an EXPECT because the function returns a value, and gtest's ASSERT
        // macros compile only in functions returning void.
        auto menu = scene("SettingTable");
        EXPECT_NE(std::dynamic_pointer_cast<SettingTableViewController>(menu), nullptr);
        auto nav = ui::NavigationController::create(menu);
        window_->setRootViewController(nav);
        driver_.runFor(0.5);
        return nav;
    }
    // Takes the navigation controller from showPhoneMenu, whose element 0 is the menu. The result
    // is null if the tap led to something other than a detail page, so each caller asserts on it
    // before using it.
    std::shared_ptr<SettingDetailViewController> openAccountPageOnPhone(
        const std::shared_ptr<ui::NavigationController>& nav) {
        auto menu =
            std::dynamic_pointer_cast<SettingTableViewController>(nav->viewControllers()[0]);
        EXPECT_TRUE(lists_.tapRowWithText(*menu->tableView(), "我的账户"));
        driver_.runFor(1);
        return std::dynamic_pointer_cast<SettingDetailViewController>(nav->topViewController());
    }
    // Works like openAccountPageOnPhone but for a named entry, which is also printed when its row
    // is not found. The menu must be the visible page, so a test that opens a second entry pops
    // the first one before calling again.
    std::shared_ptr<SettingDetailViewController> openPageOnPhone(
        const std::shared_ptr<ui::NavigationController>& nav, const std::string& entry) {
        auto menu =
            std::dynamic_pointer_cast<SettingTableViewController>(nav->viewControllers()[0]);
        EXPECT_TRUE(lists_.tapRowWithText(*menu->tableView(), entry)) << entry;
        driver_.runFor(1);
        return std::dynamic_pointer_cast<SettingDetailViewController>(nav->topViewController());
    }
    // The teacher's classes, as the class tab caches them.
    static void cacheOneClass() {
        // The storage folder is made before the save, as a test may get here before anything else
        // has created it.
        PathTools::createUserStorageInfoPath();
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
            base::Value::array({base::Value::dictionary({{"id", 11}, {"name", "三年级一班"}})})));
    }
    // Counts section 0 alone, which is where the page settings tests look for rows that come and
    // go.
    std::size_t rows(const SettingDetailViewController& detail) {
        return detail.settingTable()->numberOfRowsInSection(0);
    }
    // Returns whether a row with the text was found. The result is taken before the clock runs,
    // and the wait of one second happens in both cases, so a pushed page or an alert has time to
    // appear before the caller looks.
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

// Opens both editors from one account page, which shows that the page still answers taps after a
// pushed editor has been popped.
TEST_F(SettingScreensTest, PhoneMenuPushesTheAccountPageWhoseRowsOpenTheEditors) {
    usePhone();
    // Saved before the menu and the account page are built, so that "王老师" is there to be found
    // among the account rows below.
    CommonInfoPersistenceManager::saveNickname(std::string("王老师"));
    auto nav = showPhoneMenu();
    for (const char* text : {"我的账户", "课程筛选", "页面设置", "通用设置", "联系我们"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_menu_phone.png")));

    auto detail = openAccountPageOnPhone(nav);
    ASSERT_NE(detail, nullptr);
    // The page remembers which menu entry it was opened for as a message name held in an optional,
    // hence the comparison with an optional string.
    EXPECT_EQ(detail->contentType(), std::optional<std::string>("MsgShowMyAccountSetting"));
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    for (const char* text : {"头像", "修改密码", "修改昵称", "王老师", "教师身份认证",
                             "当前用户: teacher", "退出登录"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_account_phone.png")));

    ASSERT_TRUE(tapDetailRow(*detail, "修改密码"));
    EXPECT_NE(std::dynamic_pointer_cast<ModifyPasswordViewController>(nav->topViewController()),
              nullptr);
    // Popped without animation so that the account table is on top again when the next row is
    // tapped.
    nav->popViewControllerAnimated(false);
    driver_.runFor(0.5);
    ASSERT_TRUE(tapDetailRow(*detail, "修改昵称"));
    auto editor =
        std::dynamic_pointer_cast<ModifyUserSingleInfoViewController>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    // The editor for single fields is told by its type what it edits, so the class alone would not
    // prove that the nickname row opened it for the nickname.
    EXPECT_EQ(editor->type(), ModifyUserSingleInfoViewController::kTypeNickname);
}

TEST_F(SettingScreensTest, TappingTheAvatarEnlargesItAndATapTakesItAway) {
    usePhone();
    auto nav = showPhoneMenu();
    auto detail = openAccountPageOnPhone(nav);
    ASSERT_NE(detail, nullptr);
    auto head = detail->headImageView();
    // The tap goes through the window, so the picture has to be in one before it can be hit.
    ASSERT_TRUE(head && head->window());
    ASSERT_TRUE(driver_.tap(head));
    // Lets the growing animation end, as the frame is compared exactly below and a value halfway
    // through would not match.
    driver_.runFor(0.6);
    // Over the page, not the picture source sheet: the picture grows to a square as wide as the
    // screen's view, centred vertically in it.
    ASSERT_TRUE(detail->avatarManager());
    auto back = detail->avatarManager()->bigAvatarBackView();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->superview().get(), detail->view().get());
    const gfx::Rect bounds = detail->view()->bounds();
    // The height of the expected frame is the view's width, and y is half of what remains. For a
    // view 375 wide and 603 high, y is (603 - 375) / 2 = 114 and the picture is 375 by 375.
    EXPECT_EQ(
        detail->avatarManager()->bigAvatarImageView()->frame(),
        (gfx::Rect{0, (bounds.height() - bounds.width()) / 2, bounds.width(), bounds.width()}));
    EXPECT_FALSE(alerts_.frontAlert());
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_big_avatar_phone.png")));
    // The point is given in the backdrop's own coordinates, close to its top left corner, and
    // converted to window coordinates because tapAt works in those. The tap lands on the backdrop,
    // not on the centred picture.
    ASSERT_TRUE(driver_.tapAt(back->convertPoint_toView(gfx::Point{20, 20}, nullptr)));
    driver_.runFor(0.5);
    // The local pointer keeps the backdrop alive, so what is checked is that it has left the page
    // and not that it was destroyed.
    EXPECT_FALSE(back->superview());
}

// The row's effect is seen through the notification it posts. The count must be exactly one, so a
// row that posted twice for one tap would fail too.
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

// Runs the same row twice, first cancelled and then confirmed. The cancelled round checks that the
// counter, the logout type and the saved password are untouched, so the changes after the second
// round can come from the confirmation alone.
TEST_F(SettingScreensTest, LogoutPostsOnlyAfterConfirmation) {
    usePhone();
    auto detail = openAccountPageOnPhone(showPhoneMenu());
    ASSERT_NE(detail, nullptr);
    // Cleared first because this object is shared by the whole process, and a value left from
    // earlier would make the later check for "logout" pass without a logout.
    PLEDataCollectorGlobal::sharedInstance().setLogoutType("");
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    auto names = UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
    names->saveUserNameToLocal_andPassWord("teacher", "secret");

    ASSERT_TRUE(tapDetailRow(*detail, "退出登录"));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_EQ(alerts_.frontAlert()->message, "你确认要退出登录吗？");
    ASSERT_TRUE(alerts_.pressButton("取消"));
    driver_.runFor(0.5);
    EXPECT_EQ(logouts_, 0);
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().logoutType(), "");
    // The last user is a dictionary of one entry, name to password, so a changed password and a
    // lost name would both break this comparison.
    EXPECT_EQ(names->getLastUserInfo(), base::Value::dictionary({{"teacher", "secret"}}));

    ASSERT_TRUE(tapDetailRow(*detail, "退出登录"));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.pressButton("确定"));
    driver_.runFor(0.5);
    EXPECT_EQ(logouts_, 1);
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().logoutType(), "logout");
    // Logging out ends the saved password; the name stays for the next login.
    EXPECT_EQ(names->getLastUserInfo(), base::Value::dictionary({{"teacher", ""}}));
}

TEST_F(SettingScreensTest, TabletSplitShowsTheAccountPageAndFollowsTheMenu) {
    auto split = std::dynamic_pointer_cast<SplitSettingViewController>(scene("SplitSetting"));
    ASSERT_NE(split, nullptr);
    window_->setRootViewController(split);
    driver_.runFor(1);
    auto detailNav =
        std::dynamic_pointer_cast<ui::NavigationController>(split->detailViewController());
    ASSERT_NE(detailNav, nullptr);
    // The pointer to the root detail page is kept for the whole test, because the later check
    // needs to know that the menu reuses this very object.
    auto detail =
        std::dynamic_pointer_cast<SettingDetailViewController>(detailNav->viewControllers()[0]);
    ASSERT_NE(detail, nullptr);
    // The menu's first appearance shows the page of its first row.
    EXPECT_EQ(detail->tableType(), SettingDetailViewController::kMyAccount);
    EXPECT_TRUE(driver_.hasText("退出登录"));
    EXPECT_TRUE(driver_.hasText("设置"));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_split_tablet.png")));

    // The editor is pushed inside the right pane's own navigation controller, which leaves the
    // menu on the left free to be tapped next.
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
    // Compares pointers: the editor is gone from the top and the first detail object is there
    // again, now with another table type.
    EXPECT_EQ(detailNav->topViewController(), detail);
    EXPECT_EQ(detail->tableType(), SettingDetailViewController::kCommonSetting);
    // Rows count from 0 within the first section: account 0, course filter 1, page settings 2,
    // general settings 3.
    EXPECT_EQ(menu->selectedRow(), 3);
    EXPECT_FALSE(driver_.hasText("退出登录"));
}

TEST_F(SettingScreensTest, GeneralPageClearsTheDownloadedResourcesAfterConfirmation) {
    const std::string folder = PathTools::getCachedResourceFolderPath();
    // The folder gets one file, so that there is something to keep after "取消" and something to
    // delete after "确定".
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
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_general_phone.png")));

    ASSERT_TRUE(tapDetailRow(*detail, "清除缓存"));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, "此操作只删除缓存的音视频及图片资源。确定删除吗？");
    ASSERT_TRUE(alerts_.pressButton("取消"));
    driver_.runFor(0.5);
    // Cancelling must leave the cache alone. Without this check, a page that deleted before asking
    // would still pass the final one.
    EXPECT_TRUE(std::filesystem::exists(folder));

    ASSERT_TRUE(tapDetailRow(*detail, "清除缓存"));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.pressButton("确定"));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.hasText("删除成功"));
    // The folder itself has to be gone and not just the file in it, so code that uses this path
    // later cannot count on it being there.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(SettingScreensTest, PageSettingsStoreWhatTheTeacherChooses) {
    usePhone();
    // Comes before the page is opened, because the auto delete row and the limit row below it
    // depend on the teacher having a class.
    cacheOneClass();
    SettingInfoManager& settings = SettingInfoManager::sharedInstance();
    auto detail = openPageOnPhone(showPhoneMenu(), "页面设置");
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->tableType(), SettingDetailViewController::kTeachSetting);
    for (const char* text :
         {"页面设置", "自动发音", "单词显示位置", "自动删除重复单词", "单词重复上限"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    // The four rows are pronunciation, word position, auto delete and repeat limit. The first text
    // in the list above is the page's title, not a row.
    ASSERT_EQ(rows(*detail), 4u);
    auto picker = std::dynamic_pointer_cast<HorizontalPickerView>(
        driver_.findViewByClass("HorizontalPickerView"));
    ASSERT_NE(picker, nullptr);
    // Seven items stand for the limits 1 to 7, so an index is the limit less one: index 2 is limit
    // 3, and index 6 is limit 7.
    EXPECT_EQ(picker->itemLabels().size(), 7u);
    EXPECT_EQ(picker->selectedIndex(), 2u);  // a new teacher's limit is 3
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_page_phone.png")));

    // Each tap on the neighbour peeking in at the right moves one up: 3 -> 7, and no further.
    for (int i = 0; i < 5; ++i) {
        // The centre is worked out anew for each of the five taps. Four of them go 4, 5, 6, 7, and
        // the fifth finds no neighbour on the right and leaves the limit at 7.
        const gfx::Point centre = ui::testing::UIDriver::windowCenterOf(*picker);
        ASSERT_TRUE(driver_.tapAt({centre.x + 40, centre.y}));
    }
    EXPECT_EQ(settings.wordRepeatLimit(), 7);

    // Switches are found by tag because the page has two of them, and a search by class could not
    // tell them apart.
    auto pronounce = std::dynamic_pointer_cast<ui::Switch>(
        driver_.findViewByTag(SettingDetailViewController::kAutoPronounceTag));
    ASSERT_NE(pronounce, nullptr);
    EXPECT_FALSE(pronounce->isOn());
    ASSERT_TRUE(driver_.tap(pronounce));
    EXPECT_TRUE(settings.autoPronounce());

    auto position = std::dynamic_pointer_cast<ui::SegmentedControl>(
        driver_.findViewByTag(SettingDetailViewController::kWordPositionTag));
    ASSERT_NE(position, nullptr);
    const gfx::Rect segments = position->convertRect_toView(position->bounds(), nullptr);
    // A quarter of the width in from the right edge is the middle of the right half. With the
    // control running from x = 200 to 320, the tap is at 320 - 120 / 4 = 290.
    ASSERT_TRUE(driver_.tapAt({segments.maxX() - segments.width() / 4, segments.midY()}));
    EXPECT_EQ(settings.wordDisplayPosition(), 1);

    // Auto delete off drops the limit row at once; on brings it back with the stored limit.
    auto autoDelete = std::dynamic_pointer_cast<ui::Switch>(
        driver_.findViewByTag(SettingDetailViewController::kAutoDeleteTag));
    ASSERT_NE(autoDelete, nullptr);
    ASSERT_TRUE(driver_.tap(autoDelete));
    driver_.runFor(0.5);
    EXPECT_FALSE(settings.autoDeleteWords());
    EXPECT_EQ(rows(*detail), 3u);
    EXPECT_FALSE(driver_.hasText("单词重复上限"));
    ASSERT_TRUE(driver_.tap(autoDelete));
    driver_.runFor(0.5);
    EXPECT_EQ(rows(*detail), 4u);
    // The picker is looked up again because its row was removed and put back, and the pointer from
    // before may belong to a view that is no longer on the page.
    picker = std::dynamic_pointer_cast<HorizontalPickerView>(
        driver_.findViewByClass("HorizontalPickerView"));
    ASSERT_NE(picker, nullptr);
    // Index 6 is limit 7, the value stored by the taps above, so hiding the row did not reset it
    // to the default of 3.
    EXPECT_EQ(picker->selectedIndex(), 6u);
}

// Auto delete needs both a cached class and an ordinary account. The first case lacks the class,
// the second has one but is signed in as "test", and in both just the pronunciation and position
// rows are left.
TEST_F(SettingScreensTest, PageSettingsOfferAutoDeleteOnlyToATeacherWithClasses) {
    usePhone();
    struct Case {
        const char* who;
        bool classes;
        std::size_t rows;
    };
    for (const Case& c : {Case{"teacher", false, 2}, Case{"test", true, 2}}) {
        // The name is set before the class is cached and before the page is built, so both steps
        // run for the user of this case.
        CommonGlobal::sharedInstance().setCurrentUsername(std::string(c.who));
        if (c.classes) cacheOneClass();
        auto detail = openPageOnPhone(showPhoneMenu(), "页面设置");
        ASSERT_NE(detail, nullptr) << c.who;
        EXPECT_EQ(rows(*detail), c.rows) << c.who;
        EXPECT_FALSE(driver_.hasText("自动删除重复单词")) << c.who;
    }
}

TEST_F(SettingScreensTest, PhoneCourseFilterAndContactPagesShowTheirScreens) {
    usePhone();
    auto nav = showPhoneMenu();
    auto filter = openPageOnPhone(nav, "课程筛选");
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->preferenceVC(), nullptr);
    // Inside the settings the filter can be left again and does not take the full screen, unlike a
    // screen that has to be completed before going on.
    EXPECT_TRUE(filter->preferenceVC()->canBack());
    EXPECT_FALSE(filter->preferenceVC()->fullScreenFlag());
    for (const char* text : {"课程筛选", "请选择您所教的年级"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    EXPECT_EQ(filter->preferenceVC()->completBtn()->titleLabel()->text(), "确 定");
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_filter_phone.png")));
    // Brings the menu back to the top, since openPageOnPhone taps a menu row in this same
    // navigation controller.
    nav->popViewControllerAnimated(false);
    driver_.runFor(0.5);

    auto contact = openPageOnPhone(nav, "联系我们");
    ASSERT_NE(contact, nullptr);
    ASSERT_NE(contact->aboutUsVC(), nullptr);
    EXPECT_EQ(contact->aboutUsVC()->offsetY(), 40);
    for (const char* text :
         {"联系我们", "PELiNOR老师", "版本号:", "访问官网", "微信服务号", "微信公众账号"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    // The panel stands 40 points below the page's top, inside the screen.
    auto panel = contact->aboutUsVC()->aboutUsView();
    // Converted to window coordinates so that it can be compared with the window's bounds; the
    // panel's own frame is relative to its parent and would say nothing about the screen's edge.
    const gfx::Rect onScreen = panel->convertRect_toView(panel->bounds(), nullptr);
    EXPECT_LE(onScreen.maxY(), window_->bounds().height());
    EXPECT_GE(onScreen.minX(), 0);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_contact_phone.png")));
}

// Follows one detail page through embedded screens and tab changes. The embedded controllers must
// be dropped when another entry is chosen, and returning to the tab must show a page that agrees
// with the menu's row.
TEST_F(SettingScreensTest, TabletSwitchesBetweenEmbeddedPagesAndReturnsToTheAccount) {
    auto split = std::dynamic_pointer_cast<SplitSettingViewController>(scene("SplitSetting"));
    ASSERT_NE(split, nullptr);
    // As the home screen holds it: one tab of several.
    auto tabs = ui::TabBarController::create();
    // The empty first tab exists so that the split view can be left and entered again, which makes
    // it disappear and appear as it does in the real tab bar.
    tabs->setViewControllers({ui::ViewController::create(), split});
    window_->setRootViewController(tabs);
    tabs->setSelectedIndex(1);
    driver_.runFor(1);
    auto detailNav =
        std::dynamic_pointer_cast<ui::NavigationController>(split->detailViewController());
    auto detail =
        std::dynamic_pointer_cast<SettingDetailViewController>(detailNav->viewControllers()[0]);
    auto menuNav =
        std::dynamic_pointer_cast<ui::NavigationController>(split->masterViewController());
    auto menu =
        std::dynamic_pointer_cast<SettingTableViewController>(menuNav->viewControllers()[0]);
    ASSERT_TRUE(detail && menu);

    ASSERT_TRUE(lists_.tapRowWithText(*menu->tableView(), "课程筛选"));
    driver_.runFor(1);
    ASSERT_NE(detail->preferenceVC(), nullptr);
    EXPECT_TRUE(driver_.hasText("请选择您所教的年级"));
    // The embedded screen takes the detail pane's width, not the screen's.
    const auto grades = detail->preferenceVC()->gradeView()->tableView();
    EXPECT_LE(grades->convertRect_toView(grades->bounds(), nullptr).maxX(),
              window_->bounds().width());
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_filter_tablet.png")));

    ASSERT_TRUE(lists_.tapRowWithText(*menu->tableView(), "联系我们"));
    driver_.runFor(1);
    // Both the controller and its text must be gone. A view left behind under the contact panel
    // would still be found by its text.
    EXPECT_EQ(detail->preferenceVC(), nullptr);
    EXPECT_FALSE(driver_.hasText("请选择您所教的年级"));
    ASSERT_NE(detail->aboutUsVC(), nullptr);
    EXPECT_TRUE(driver_.hasText("PELiNOR老师"));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("settings_contact_tablet.png")));

    // Leaving the tab and coming back shows the account page: the contact row is row 0 (of
    // the second section), and row 0 of the first section is the account.
    tabs->setSelectedIndex(0);
    // The split view gets time to disappear fully before the tab is chosen again, so that coming
    // back counts as a new appearance.
    driver_.runFor(0.5);
    tabs->setSelectedIndex(1);
    driver_.runFor(1);
    EXPECT_EQ(menu->selectedRow(), 0);
    EXPECT_EQ(detail->tableType(), SettingDetailViewController::kMyAccount);
    // The contact panel was embedded in the detail page before the tab change, so it has to be
    // removed when the account table takes over.
    EXPECT_EQ(detail->aboutUsVC(), nullptr);
    EXPECT_FALSE(driver_.hasText("PELiNOR老师"));
    EXPECT_TRUE(driver_.hasText("退出登录"));

    // After another page of the first section, that page comes back.
    ASSERT_TRUE(lists_.tapRowWithText(*menu->tableView(), "页面设置"));
    driver_.runFor(1);
    tabs->setSelectedIndex(0);
    driver_.runFor(0.5);
    tabs->setSelectedIndex(1);
    driver_.runFor(1);
    EXPECT_EQ(detail->tableType(), SettingDetailViewController::kTeachSetting);

    // The last round leaves from the account page itself, so returning must keep it and must not
    // bring back the contact panel shown earlier.
    ASSERT_TRUE(lists_.tapRowWithText(*menu->tableView(), "我的账户"));
    driver_.runFor(1);
    tabs->setSelectedIndex(0);
    driver_.runFor(0.5);
    tabs->setSelectedIndex(1);
    driver_.runFor(1);
    EXPECT_EQ(detail->tableType(), SettingDetailViewController::kMyAccount);
    EXPECT_EQ(detail->aboutUsVC(), nullptr);
    EXPECT_TRUE(driver_.hasText("退出登录"));
}

}  // namespace
