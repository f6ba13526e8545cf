// The student's settings table: its two rows, the "关闭" button only when presented on its own,
// clearing the cache after the warning (and saying so only when the folder really went), and the
// switch to the teacher edition.

#include "src/settings/MySettingViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../net/NetTestWorld.h"
#include "src/Common/state/PathTools.h"
#include "src/account/TeacherAppSwitch.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace {

class MySettingScreenTest : public nettest::NetUIWorld {
  protected:
    void TearDown() override {
        MySettingViewController::setFolderRemoverForTesting({});
        TeacherAppSwitch::install(nullptr);
        NetUIWorld::TearDown();
    }
    // As the course screen presents it: the root of a navigation controller of its own.
    std::shared_ptr<MySettingViewController> showOnItsOwn(const char* device) {
        EXPECT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        auto settings = MySettingViewController::create(ui::TableViewStyle::Grouped);
        window_->setRootViewController(ui::NavigationController::create(settings));
        driver_.runFor(0.5);
        return settings;
    }
    static std::string cacheFolder() { return PathTools::getCachedResourceFolderPath(); }
    static void fillCache() {
        std::filesystem::create_directories(cacheFolder() + "/course-7");
        std::ofstream(cacheFolder() + "/course-7/a.mp3") << "sound";
    }
    void clearCacheThroughTheWarning() {
        ASSERT_TRUE(lists_.tapRowWithText(*settings_->tableView(), "清除缓存"));
        driver_.runFor(1);
        ASSERT_TRUE(alerts_.waitForAlert());
        const auto alert = alerts_.frontAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "警告");
        EXPECT_EQ(alert->message,
                  "此操作只删除缓存的音视频及图片资源，学习数据会保留。确定删除吗？");
        ASSERT_TRUE(alerts_.pressButton("确定"));
        driver_.runFor(0.3);
    }

    std::shared_ptr<MySettingViewController> settings_;
    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(MySettingScreenTest, RowsAndTheCloseButtonOnTabletAndPhone) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        settings_ = showOnItsOwn(device);
        EXPECT_TRUE(driver_.hasText("清除缓存"));
        EXPECT_TRUE(driver_.hasText("切换为老师"));
        EXPECT_TRUE(driver_.hasText("设置"));
        ASSERT_TRUE(settings_->navigationItem()->rightBarButtonItem());
        EXPECT_EQ(settings_->navigationItem()->rightBarButtonItem()->title(), "关闭");
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("student_settings_") + device + ".png")));
    }
    // Pushed from the Me tab it is not the root: titled the same, but no close button.
    auto root = ui::ViewController::create();
    auto nav = ui::NavigationController::create(root);
    window_->setRootViewController(nav);
    auto pushed = MySettingViewController::create(ui::TableViewStyle::Grouped);
    nav->pushViewController(pushed, false);
    driver_.runFor(0.5);
    EXPECT_FALSE(pushed->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(nav->navigationBar()->topItem()->title(), "设置");
    EXPECT_TRUE(driver_.hasText("设置"));
}

TEST_F(MySettingScreenTest, ClearingTheCacheSaysWhetherTheFolderWent) {
    settings_ = showOnItsOwn("phone-4.7");
    fillCache();
    clearCacheThroughTheWarning();
    EXPECT_FALSE(std::filesystem::exists(cacheFolder()));
    EXPECT_TRUE(driver_.hasText(MySettingViewController::kCacheClearedText));
    driver_.runFor(5);

    // A removal that fails says so instead of claiming the cache is gone.
    fillCache();
    MySettingViewController::setFolderRemoverForTesting([](const std::string&) { return false; });
    clearCacheThroughTheWarning();
    EXPECT_TRUE(std::filesystem::exists(cacheFolder()));
    EXPECT_FALSE(driver_.hasText(MySettingViewController::kCacheClearedText));
    EXPECT_TRUE(driver_.hasText(MySettingViewController::kCacheNotClearedText));
    EXPECT_TRUE(alerts_.huds().empty());

    // "切换为老师" hands over to the teacher edition.
    struct Switches : TeacherAppSwitch {
        int count = 0;
        void switchToTeacherApp() override { ++count; }
    };
    auto switches = std::make_shared<Switches>();
    TeacherAppSwitch::install(switches);
    ASSERT_TRUE(lists_.tapRowWithText(*settings_->tableView(), "切换为老师"));
    driver_.runFor(1);
    EXPECT_EQ(switches->count, 1);
}

}  // namespace
