// The single-tap block: it runs once the double tap has had its chance, and not at all for a
// double tap, so a view can offer both without the tap firing on the way to the double tap.

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "src/Common/UIView_WithGesture.h"
#include "testing/UIDriver.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace uiview_withgesture_test {

class UIView_WithGestureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        commontest::resetWorld(1);
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        view_ = ui::View::create({100, 100, 200, 200});
        window_->addSubview(view_);
    }
    void TearDown() override {
        view_.reset();
        window_.reset();
        base::resetAllForTesting();
    }
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::View> view_;
    ui::testing::UIDriver driver_;
};

TEST_F(UIView_WithGestureTest, ASingleTapRunsTheBlockOnceTheDoubleTapHasFailed) {
    int taps = 0;
    ASSERT_TRUE(UIView_WithGesture::whenTapped(view_, [&taps] { ++taps; }));
    EXPECT_TRUE(view_->isUserInteractionEnabled());

    ASSERT_TRUE(driver_.tapAt({200, 200}));
    EXPECT_EQ(taps, 0) << "waits for a possible second tap";
    driver_.runFor(ui::TapGestureRecognizer::kMaximumTapInterval + 0.1);
    EXPECT_EQ(taps, 1);

    ASSERT_TRUE(driver_.tapAt({200, 200}, 2));
    driver_.runFor(1);
    EXPECT_EQ(taps, 1) << "a double tap is not a tap";

    ASSERT_TRUE(driver_.tapAt({20, 20}));
    driver_.runFor(1);
    EXPECT_EQ(taps, 1) << "outside the view";
}

TEST_F(UIView_WithGestureTest, NothingIsAddedWithoutAViewOrABlock) {
    EXPECT_FALSE(UIView_WithGesture::whenTapped(nullptr, [] {}));
    EXPECT_FALSE(UIView_WithGesture::whenTapped(view_, {}));
    EXPECT_TRUE(view_->gestureRecognizers().empty());
}

}  // namespace uiview_withgesture_test
