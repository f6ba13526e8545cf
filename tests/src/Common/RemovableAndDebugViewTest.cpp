// The removable view: a long press on one puts every willing removable view into the delete state
// (close button, wobble), the hide message ends it, and the close button removes a view only after
// "确定", with the removal action running once the view has gone. The debug window: opened by a
// triple tap only when enabled, replacing and appending text, dragged by a finger, closed by its
// button. Then both on one screen, on the tablet and on a phone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommonTestWorld.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/widgets/PLEDebugInfoView.h"
#include "src/Common/widgets/RemovableView.h"
#include "testing/AlertDriver.h"
#include "testing/GestureInput.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace removable_debug_test {

// A tile that records what the removable view tells it, and may stay out of the delete state.
class Tile : public RemovableView {
  public:
    explicit Tile(const gfx::Rect& frame, bool willing = true)
        : RemovableView(frame), willing_(willing) {}
    bool canShowDeleteButton(const base::Value& pressed) override {
        pressedViews.push_back(pressed.object().get());
        return willing_;
    }
    void executeRemoveAction() override {
        removals->push_back(superview() == nullptr ? "gone" : "still shown");
    }
    std::vector<const base::Object*> pressedViews;
    // Outlives the tile, which is gone once removed.
    std::shared_ptr<std::vector<std::string>> removals =
        std::make_shared<std::vector<std::string>>();

  private:
    bool willing_;
};

bool wobbles(const ui::View& view) {
    return view.layer()->animationForKey("iconShake") != nullptr;
}

class RemovableAndDebugViewTest : public ::testing::Test {
  protected:
    void SetUp() override { open("tablet"); }
    void TearDown() override {
        window_.reset();
        base::resetAllForTesting();
    }
    void open(const char* profile) {
        commontest::resetWorld(1);
        ASSERT_TRUE(ui::DeviceProfile::select(profile));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::fromRGB255(236, 240, 241));
        window_->makeKeyAndVisible();
    }
    std::shared_ptr<Tile> addTile(const gfx::Rect& frame, bool willing = true) {
        auto tile = ui::View::make<Tile>(frame, willing);
        tile->setBackgroundColor(gfx::Color::fromRGB255(74, 168, 222));
        window_->addSubview(tile);
        return tile;
    }

    std::shared_ptr<ui::Window> window_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(RemovableAndDebugViewTest, ALongPressPutsEveryWillingViewIntoTheDeleteState) {
    auto pressed = addTile({100, 400, 150, 150});
    auto other = addTile({300, 400, 150, 150});
    auto unwilling = addTile({500, 400, 150, 150}, false);
    for (const auto& t : {pressed, other, unwilling}) ASSERT_FALSE(t->closeButton());

    ASSERT_TRUE(driver_.longPress(pressed, 1.0));
    for (const auto& t : {pressed, other, unwilling}) {
        ASSERT_FALSE(t->pressedViews.empty());
        EXPECT_EQ(t->pressedViews.back(), pressed.get()) << "each view is told which was pressed";
    }
    for (const auto& t : {pressed, other}) {
        ASSERT_TRUE(t->closeButton());
        EXPECT_EQ(t->closeButton()->superview(), t);
        EXPECT_EQ(t->closeButton()->frame().origin, gfx::Point(0, 0)) << "top-left corner";
        EXPECT_EQ(t->closeButton()->frame().size, gfx::Size(28, 28)) << "half the picture";
        EXPECT_TRUE(t->closeButton()->currentBackgroundImage()) << "flat-red-close is bundled";
        EXPECT_EQ(t->subviews().size(), 1u) << "one close button however often it was told";
        EXPECT_TRUE(wobbles(*t));
    }
    EXPECT_FALSE(unwilling->closeButton());
    EXPECT_FALSE(wobbles(*unwilling));

    // The screens end the state from any thread; the views handle it on the main loop.
    std::thread([] {
        base::NotificationCenter::defaultCenter().post(RemovableView::kHideDeleteButtonMessage);
    }).join();
    driver_.runUntilIdle();
    for (const auto& t : {pressed, other}) {
        EXPECT_FALSE(t->closeButton());
        EXPECT_TRUE(t->subviews().empty());
        EXPECT_FALSE(wobbles(*t));
    }
}

TEST_F(RemovableAndDebugViewTest, TheCloseButtonRemovesTheViewOnlyAfterConfirmation) {
    auto tile = addTile({100, 400, 150, 150});
    auto other = addTile({300, 400, 150, 150});
    base::NotificationCenter::defaultCenter().post(
        RemovableView::kShowDeleteButtonMessage,
        base::Value(std::static_pointer_cast<base::Object>(tile)));
    ASSERT_TRUE(tile->closeButton());

    ASSERT_TRUE(driver_.tap(tile->closeButton()));
    ASSERT_TRUE(alerts_.waitForAlert());
    auto alert = alerts_.frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "你确定要删除吗？");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(alerts_.pressButton("取消"));
    EXPECT_EQ(tile->superview(), window_);
    EXPECT_TRUE(tile->closeButton() && wobbles(*tile)) << "cancelling keeps the delete state";
    EXPECT_TRUE(tile->removals->empty());

    ASSERT_TRUE(driver_.tap(tile->closeButton()));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.pressButton("确定", false));
    auto removals = tile->removals;
    std::weak_ptr<Tile> weak = tile;
    tile.reset();  // the screen lets go of it; the removal keeps it until it is done
    // Step the clock: the shrink starts when the alert has closed and takes 0.5 s.
    int shrinkStart = -1, gone = -1;
    for (int step = 0; step < 300 && gone < 0; ++step) {
        driver_.runFor(0.01);
        auto t = weak.lock();
        if (shrinkStart < 0 && t && t->transform().a < 0.5) shrinkStart = step;
        if (!t || !t->superview()) gone = step;
    }
    ASSERT_GE(shrinkStart, 0);
    ASSERT_GE(gone, 0);
    EXPECT_NEAR((gone - shrinkStart) * 0.01, 0.5, 0.015);
    EXPECT_EQ(*removals, (std::vector<std::string>{"gone"})) << "run once, after leaving";
    EXPECT_TRUE(weak.expired()) << "nothing holds a removed view";
    EXPECT_EQ(other->superview(), window_);
    EXPECT_TRUE(other->removals->empty());
}

TEST_F(RemovableAndDebugViewTest, ATripleTapOpensTheDebugWindowOnlyWhenEnabled) {
    auto debug = PLEDebugInfoView::sharedInstance();
    EXPECT_EQ(debug->mainWindow(), window_);
    ASSERT_TRUE(debug->tap());
    EXPECT_EQ(debug->tap()->view(), window_) << "made with the shared instance";

    ui::testing::GestureInput input(window_);
    ASSERT_TRUE(input.tap({500, 600}, 3));
    driver_.runFor(1);
    EXPECT_FALSE(debug->baseView()) << "off at start";

    debug->setEnable(true);
    ASSERT_TRUE(input.tap({500, 600}, 3));
    driver_.runFor(1);
    ASSERT_TRUE(debug->baseView());
    EXPECT_EQ(debug->baseView()->superview(), window_);
    EXPECT_FALSE(debug->baseView()->isHidden());
    std::string lines;
    for (int i = 0; i < 24; ++i) lines += i ? "\n调试窗口" : "调试窗口";
    EXPECT_EQ(debug->infoView()->text(), lines);

    // Window W x H = 1024 x 768: the window view is W / 1.25 by H / 2 at the origin.
    EXPECT_EQ(debug->baseView()->frame(), gfx::Rect(0, 0, 819.2, 384));
    EXPECT_EQ(debug->bkView()->frame(), gfx::Rect(0, 0, 819.2, 384));
    EXPECT_EQ(debug->infoView()->frame(), gfx::Rect(10, 0, 799.2, 344));
    EXPECT_FALSE(debug->infoView()->isEditable());

    // The window's triple tap holds the button's touch-up until it has failed.
    ASSERT_TRUE(driver_.tapText("关闭"));
    driver_.runFor(1);
    EXPECT_TRUE(debug->baseView()->isHidden());
}

TEST_F(RemovableAndDebugViewTest, DebugTextIsReplacedOrAppendedAndTheWindowFollowsTheFinger) {
    auto debug = PLEDebugInfoView::sharedInstance();
    debug->appendShowInfo("first");
    ASSERT_TRUE(debug->infoView());
    EXPECT_EQ(debug->infoView()->text(), "\nfirst") << "appending to nothing starts a line";
    debug->appendShowInfo("second");
    EXPECT_EQ(debug->infoView()->text(), "\nfirst\nsecond");
    debug->showInfo("fresh");
    EXPECT_EQ(debug->infoView()->text(), "fresh");

    // Shown again, it comes in front of what was added since.
    auto cover = ui::View::create({0, 0, 200, 200});
    window_->addSubview(cover);
    debug->dismiss();
    debug->showInfo("again");
    EXPECT_FALSE(debug->baseView()->isHidden());
    EXPECT_EQ(window_->subviews().back(), debug->baseView());

    auto hint = driver_.findViewByText("按此随意拖动");
    ASSERT_TRUE(hint);
    const gfx::Point start = ui::testing::UIDriver::windowCenterOf(*hint);
    const gfx::Point before = debug->baseView()->center();
    ui::testing::GestureInput input(window_);
    ASSERT_TRUE(input.pan(start, {start.x + 60, start.y + 100}));
    const gfx::Point after = debug->baseView()->center();
    EXPECT_NEAR(after.x - before.x, 60, 1);
    EXPECT_NEAR(after.y - before.y, 100, 1);
}

TEST_F(RemovableAndDebugViewTest, ScreenWithTheDeleteStateAndTheDebugWindow) {
    struct Case {
        const char* profile;
        const char* file;
    };
    for (const Case& c : {Case{"tablet", "removable_debug_tablet.png"},
                          Case{"phone-4.7", "removable_debug_phone.png"}}) {
        SCOPED_TRACE(c.profile);
        open(c.profile);
        const gfx::Rect bounds = window_->bounds();
        const double side = bounds.width() / 5;
        const char* names[] = {"Anna", "Ben", "Chloe"};
        std::shared_ptr<Tile> first;
        for (int i = 0; i < 3; ++i) {
            auto tile =
                addTile({side * 0.5 + i * side * 1.5, bounds.height() * 0.62, side, side}, i != 2);
            auto label = ui::Label::create({0, side - 30, side, 24});
            label->setText(names[i]);
            label->setTextAlignment(gfx::TextAlignment::Center);
            label->setTextColor(gfx::Color::white());
            tile->addSubview(label);
            if (!first) first = tile;
        }
        ASSERT_TRUE(driver_.longPress(first, 1.0));
        auto debug = PLEDebugInfoView::sharedInstance();
        debug->showInfo("request finished in 182 ms");
        debug->appendShowInfo("3 students loaded");
        ASSERT_TRUE(first->closeButton());
        driver_.runFor(0.05);
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.file)));
        window_->setHidden(true);
    }
}

}  // namespace removable_debug_test
