// The alert driver reads shown alerts, sheets and HUDs, presses buttons through real taps,
// types into alert fields, and takes screenshots with the alert over the screen beneath it.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/RunLoop.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "testing/AlertDriver.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/ActionSheet.h"
#include "ui/AlertPresenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"
#include "ui/TouchDispatch.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

using namespace ui;
using ui::testing::AlertDriver;

namespace {

// Drives real alerts, sheets and HUDs through AlertDriver and checks both what the driver reports
// and what the delegate hears. The fixture puts a light window on screen, tests show something
// over it, and Clicks records the index of each pressed button. Its lists are never cleared, so a
// later expectation in a test also holds the earlier presses. The screenshot tests write a PNG,
// load it again and compare single pixels with the colours expected there.
struct Clicks : AlertViewDelegate, ActionSheetDelegate {
    std::vector<long> alertClicks, sheetClicks;
    void alertView_clickedButtonAtIndex(AlertView&, long i) override { alertClicks.push_back(i); }
    void actionSheet_clickedButtonAtIndex(ActionSheet&, long i) override {
        sheetClicks.push_back(i);
    }
};

struct AlertDriverTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        TouchRouter::installIfNeeded();
        window = Window::create();
        // The brightness matters: red is 250/255, about 0.98, and the screenshot test relies on it
        // to tell a dimmed screen from a bare or a black one.
        window->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 235));
        auto heading = Label::create({40, 40, 600, 40});
        heading->setText("Unit 3 · Animals");
        heading->setFont(gfx::Font::boldSystemFont(28));
        window->addSubview(heading);
        window->makeKeyAndVisible();
        clicks = std::make_shared<Clicks>();
        // A fixed name, so each run overwrites the pictures of the last one instead of piling up
        // new ones.
        dir = std::filesystem::temp_directory_path() / "pelinor-alert-driver";
        std::filesystem::create_directories(dir);
    }
    // Takes points and turns them into pixels with the image's scale: at scale 2, point (5, 5)
    // reads pixel (10, 10).
    static gfx::Color pixel(const gfx::Image& image, double x, double y) {
        auto bitmap = image.bitmap();
        return bitmap.pixel(int(x * image.scale()), int(y * image.scale()));
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Clicks> clicks;
    std::filesystem::path dir;
    AlertDriver driver;
};

TEST_F(AlertDriverTest, ReadsTheAlertAndPressesButtonsByTitleThroughTaps) {
    auto a = AlertView::create("提示", "Leave the class?", clicks, "取消", {"确定"});
    a->show();
    auto front = driver.frontAlert();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->kind, "alert");
    EXPECT_EQ(front->title, "提示");
    EXPECT_EQ(front->message, "Leave the class?");
    EXPECT_EQ(front->buttons, (std::vector<std::string>{"取消", "确定"}));
    // The cancel button comes first in an alert, so "确定" is index 1, the value the delegate gets
    // below.
    EXPECT_EQ(front->cancelButtonIndex, 0);

    // An unknown title is reported by the return value and presses nothing: the list below holds
    // only the 1 from "确定".
    EXPECT_FALSE(driver.pressButton("Nope"));
    ASSERT_TRUE(driver.pressButton("确定"));
    EXPECT_EQ(clicks->alertClicks, (std::vector<long>{1}));
    EXPECT_TRUE(driver.alerts().empty());
    // The alert must hand key status back to the window beneath when it goes.
    EXPECT_TRUE(window->isKeyWindow());

    // A queued alert comes up next and is pressed by index.
    auto b = AlertView::create("B", "", clicks, "OK");
    auto c = AlertView::create("C", "", clicks, "Close");
    b->show();
    c->show();
    // Only waiting alerts count: B is on screen, C is the one queued.
    EXPECT_EQ(driver.queuedAlertCount(), 1u);
    ASSERT_TRUE(driver.pressButtonAtIndex(0));
    ASSERT_TRUE(driver.frontAlert());
    EXPECT_EQ(driver.frontAlert()->title, "C");
    ASSERT_TRUE(driver.pressButton("Close"));
    // 1 is from the first alert. The zeros are "OK" and "Close", each the only button of its
    // alert.
    EXPECT_EQ(clicks->alertClicks, (std::vector<long>{1, 0, 0}));

    // A finger on the button, through hit testing in the alert's window, does the same; a
    // finger on the dimmed screen around it does nothing.
    auto d = AlertView::create("D", "", clicks, "No", {"Yes"});
    d->show();
    driver.waitForAlert();
    // Aimed at the alert's own window, since touches sent to the app's window would not be
    // hit-tested against the alert.
    ui::testing::UIDriver touches(d->hostWindow());
    // True only says the touch was delivered, not that it pressed something; the alert is still up
    // afterwards.
    ASSERT_TRUE(touches.tapAt({5, 5}));
    EXPECT_TRUE(d->isVisible());
    ASSERT_TRUE(touches.tap(d->buttonAtIndex(1)));
    EXPECT_EQ(clicks->alertClicks.back(), 1);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(AlertDriverTest, TypesIntoAlertFieldsAndPressesSheetButtons) {
    auto a = AlertView::create("Rename", "", clicks, "Cancel", {"Save"});
    // This style has two fields, 0 for the login and 1 for the password, which is why index 2 is
    // refused below.
    a->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
    a->show();
    ASSERT_TRUE(driver.typeIntoTextField(0, "teacher"));
    ASSERT_TRUE(driver.typeIntoTextField(1, "pw"));
    EXPECT_FALSE(driver.typeIntoTextField(2, "x"));
    // The driver reports the password as typed, not as masking dots.
    EXPECT_EQ(driver.frontAlert()->textFields, (std::vector<std::string>{"teacher", "pw"}));
    EXPECT_EQ(a->textFieldAtIndex(1)->text(), "pw");
    // Also clears the screen for the sheet, which has to be the front item next.
    ASSERT_TRUE(driver.pressButton("Save"));

    auto s = ActionSheet::create("Photo", clicks, "Cancel", std::nullopt,
                                 {"Take Photo", "Choose from Album"});
    s->showInView(window);
    ASSERT_TRUE(driver.frontAlert());
    EXPECT_EQ(driver.frontAlert()->kind, "sheet");
    ASSERT_TRUE(driver.pressButton("Choose from Album"));
    // Sheet indices start at the other buttons: "Take Photo" is 0 and "Choose from Album" 1. In an
    // alert the cancel button would have taken 0.
    EXPECT_EQ(clicks->sheetClicks, (std::vector<long>{1}));
}

TEST_F(AlertDriverTest, ScreenshotShowsTheAlertOverTheDimmedScreen) {
    auto a = AlertView::create("Release the lesson?", "Students in Class 2 will see it at once.",
                               clicks, "Cancel", {"Release"});
    a->show();
    driver.waitForAlert();
    auto path = (dir / "alert.png").string();
    // Scale 1 gives one pixel per point, so the picture's size can be compared with the window's
    // bounds.
    ASSERT_TRUE(driver.screenshot(path, 1));
    auto shot = gfx::Image::fromFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), window->bounds().size);
    gfx::Rect panel = a->frame();
    // Just inside the panel's left edge, at half its height.
    auto inside = pixel(*shot, panel.minX() + 6, panel.midY());
    auto corner = pixel(*shot, 5, 5);
    EXPECT_GT(inside.r, 0.9) << "the light panel";
    // The two bounds together mean dimmed: bare background would read about 0.98, and a screen
    // missing from the picture could come out black.
    EXPECT_LT(corner.r, 0.7) << "the screen beneath, dimmed";
    EXPECT_GT(corner.r, 0.4) << "but still there";
}

TEST_F(AlertDriverTest, ListsHUDsAndScreenshotsOne) {
    // Shown without animation, so the driver can list it at once with no run of the loop.
    auto hud = ProgressHUD::showHUDAddedTo_animated(window, false);
    hud->setLabelText("Uploading");
    hud->setDetailsLabelText("Class pictures 3 of 8");
    hud->setMode(ProgressHUDMode::AnnularDeterminate);
    hud->setProgress(0.375);
    auto huds = driver.huds();
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].labelText, "Uploading");
    EXPECT_EQ(huds[0].mode, int(ProgressHUDMode::AnnularDeterminate));
    auto path = (dir / "hud.png").string();
    ASSERT_TRUE(driver.screenshot(path, 1));
    auto shot = gfx::Image::fromFile(path);
    ASSERT_TRUE(shot);
    gfx::Rect box = hud->boxRect();
    // Three points inside the box's left edge, where the light window would read far above 0.3.
    EXPECT_LT(pixel(*shot, box.minX() + 3, box.midY()).r, 0.3) << "the dark box";
    // Unanimated again, so that the list is already empty on the next line.
    ProgressHUD::hideHUDForView_animated(window, false);
    EXPECT_TRUE(driver.huds().empty());
}

}  // namespace
