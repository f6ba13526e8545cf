// The controller driver: the topmost controller, bar button and back taps, tab selection, and a
// rendered navigation screen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "testing/ControllerDriver.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/TouchRouter.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// Exercises a driver that works controllers through their bars and tabs, and checks the results
// both as controller identity and as pixels. Each test builds its controllers with titles, hangs
// them under the fixture's window as root, and only then asks the driver about them. The first
// test walks one path: a bar button pushes a screen, a sheet covers it, back returns to the root,
// and a tab switches away. Animated steps are settled before the next check. The second test
// pushes without animation, lays out and samples a screenshot.
std::shared_ptr<ui::ViewController> titled(const std::string& title) {
    auto vc = ui::ViewController::create();
    vc->setTitle(title);
    return vc;
}

class ControllerDriverTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        window = ui::Window::create();
        window->makeKeyAndVisible();
    }
    // Held by the fixture, and gtest builds a new fixture for each test, so no root controller
    // carries over from one test to the next.
    std::shared_ptr<ui::Window> window;
};

}  // namespace

TEST_F(ControllerDriverTest, FindsTheTopmostControllerAndDrivesBars) {
    auto home = titled("Home");
    auto classes = titled("Classes");
    auto lessons = titled("Lessons");
    auto nav = ui::NavigationController::create(home);
    auto tab = ui::TabBarController::create();
    tab->setViewControllers({nav, lessons});
    window->setRootViewController(tab);
    ui::testing::ControllerDriver driver;
    // The search has to go down through the tab controller and its selected navigation controller
    // to reach the screen itself.
    EXPECT_EQ(driver.topmostViewController(), home);

    int opened = 0;
    // The handler captures locals by reference, so it adds no ownership of the navigation
    // controller, but it may only run while this test body is active.
    home->navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::create("Open", ui::BarButtonItemStyle::Plain, [&](ui::BarButtonItem&) {
            ++opened;
            nav->pushViewController_animated(classes, true);
        }));
    EXPECT_FALSE(driver.pressBack()) << "no back button on the root";
    EXPECT_FALSE(driver.tapBarButtonItem("Missing"));
    // Asserted rather than expected, because everything below depends on the push this tap starts.
    ASSERT_TRUE(driver.tapBarButtonItem("Open"));
    driver.settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(driver.topmostViewController(), classes);
    EXPECT_EQ(driver.topmostNavigationController(), nav);

    auto sheet = titled("Sheet");
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    // Presented and dismissed without animation, so the checks around it need no settling.
    classes->presentViewController(sheet, false);
    EXPECT_EQ(driver.topmostViewController(), sheet);
    sheet->dismissViewControllerAnimated(false);

    ASSERT_TRUE(driver.pressBack());
    driver.settle();
    EXPECT_EQ(driver.topmostViewController(), home);

    ASSERT_TRUE(driver.selectTab("Lessons"));
    EXPECT_EQ(tab->selectedViewController(), lessons);
    EXPECT_EQ(driver.topmostViewController(), lessons);
    EXPECT_FALSE(driver.selectTab("Nowhere"));
}

TEST_F(ControllerDriverTest, ScreenshotOfANavigationScreen) {
    auto home = titled("Course Library");
    home->view()->setBackgroundColor(gfx::Color::fromRGB255(236, 240, 245));
    auto next = titled("Unit 3 Reading");
    auto nav = ui::NavigationController::create(home);
    nav->navigationBar()->setTintColor(gfx::Color::fromRGB255(0, 122, 255));
    window->setRootViewController(nav);
    auto item = next->navigationItem();
    auto space =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(12);
    item->setRightBarButtonItems(
        {ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::Done), space,
         ui::BarButtonItem::create("Share")});
    item->setLeftBarButtonItem(ui::BarButtonItem::create("Pages"));
    // Keeps the back button beside "Pages"; the check for "Course Library" at the end relies on
    // it.
    item->setLeftItemsSupplementBackButton(true);
    nav->pushViewController_animated(next, false);
    next->view()->setBackgroundColor(gfx::Color::white());

    ui::testing::ControllerDriver driver;
    driver.driver().layout();
    // At scale 1 a pixel is a point, so the sample positions below read as screen points.
    auto image = driver.driver().screenshot(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (gfx::Size{1024, 768}));
    // The bar (and the strip under the status bar) in the bar's grey, a hairline under it, then
    // the white content; the title in dark text and the items in the tint.
    auto near = [](gfx::Color a, gfx::Color b) {
        return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 &&
               std::abs(a.b - b.b) < 0.05;
    };
    // The column at x 700 lies between the title's area, which ends at 590, and that of "Share",
    // which starts at 870, so no text disturbs these samples.
    EXPECT_TRUE(near(image->colorAt({700, 5}), gfx::Color::fromWhite(0.97)));
    EXPECT_TRUE(near(image->colorAt({700, 40}), gfx::Color::fromWhite(0.97)));
    EXPECT_FALSE(near(image->colorAt({700, 63.5}), gfx::Color::fromWhite(0.97)));
    EXPECT_TRUE(near(image->colorAt({700, 300}), gfx::Color::white()));
    // Returns the colour with the lowest score, sampling once per point; on a tie the first one
    // found stays. The starting score of 3 is the sum for pure white.
    auto darkest = [&](gfx::Rect r, auto pick) {
        double best = 3;
        gfx::Color found;
        for (double y = r.minY(); y < r.maxY(); y += 1)
            for (double x = r.minX(); x < r.maxX(); x += 1) {
                gfx::Color c = image->colorAt({x, y});
                if (pick(c) < best) best = pick(c), found = c;
            }
        return found;
    };
    auto sum = [](gfx::Color c) { return c.r + c.g + c.b; };
    gfx::Color title = darkest({440, 30, 150, 24}, sum);
    EXPECT_LT(sum(title), 0.5) << "dark title text";
    // Red plus green minus blue singles out the tint: it scores about 0 + 0.48 - 1 = -0.52,
    // against 0.97 for the bar's grey and 0 for black.
    gfx::Color share = darkest({870, 30, 70, 24}, [](gfx::Color c) { return c.r + c.g - c.b; });
    EXPECT_GT(share.b, 0.8);
    EXPECT_LT(share.r, 0.4) << "tinted item text";

    const char* bin = std::getenv("PELINOR_BINARY_DIR");
    // Kept in the build folder to be looked at; a temporary folder when run by hand.
    std::filesystem::path dir =
        (bin ? std::filesystem::path(bin) : std::filesystem::temp_directory_path()) / "screenshots";
    // An existing folder is accepted, so the test can be run repeatedly; a real failure throws and
    // fails the test.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(driver.driver().screenshot((dir / "navigation_controller.png").string(), 1));
    EXPECT_TRUE(driver.driver().hasText("Unit 3 Reading"));
    EXPECT_TRUE(driver.driver().hasText("Course Library"))
        << "the back button names the screen below";
    EXPECT_TRUE(driver.driver().hasText("Share"));
}
