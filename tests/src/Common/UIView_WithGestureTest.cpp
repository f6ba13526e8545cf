// The single-tap block: it runs once the double tap has had its chance, and not at all for a
// double tap, so a view can offer both without the tap firing on the way to the double tap.
// Then the arbitration between the other gesture blocks, the drag recogniser's touch-down report
// and the one-line image view.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommonTestWorld.h"
#include "src/Common/widgets/DragGestureRecognizer.h"
#include "src/Common/widgets/UIImageView_ImageViewWithImageNamed.h"
#include "src/Common/widgets/UIView_WithGesture.h"
#include "testing/GestureInput.h"
#include "testing/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace uiview_withgesture_test {

// Gives each test a fresh world with a key window and one plain view in it. Touches are made in
// window coordinates and time is moved on by the driver.
class UIView_WithGestureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        commontest::resetWorld(1);
        // Chosen before the window is made, so that the window and the fixed touch points belong
        // to the same device.
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        // Covers 100 to 300 of the window both ways, so a tap at 200, 200 hits its middle and one
        // at 20, 20 misses it.
        view_ = ui::View::create({100, 100, 200, 200});
        window_->addSubview(view_);
    }
    void TearDown() override {
        // The views are let go before the base state underneath them is reset.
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
    // Goes just past the longest wait for a second tap; until then the single tap has to be held
    // back.
    driver_.runFor(ui::TapGestureRecognizer::kMaximumTapInterval + 0.1);
    EXPECT_EQ(taps, 1);

    ASSERT_TRUE(driver_.tapAt({200, 200}, 2));
    // A whole second, so that a single tap fired late by the double tap would still be counted.
    driver_.runFor(1);
    EXPECT_EQ(taps, 1) << "a double tap is not a tap";

    ASSERT_TRUE(driver_.tapAt({20, 20}));
    driver_.runFor(1);
    EXPECT_EQ(taps, 1) << "outside the view";
}

TEST_F(UIView_WithGestureTest, NothingIsAddedWithoutAViewOrABlock) {
    EXPECT_FALSE(UIView_WithGesture::whenTapped(nullptr, [] {}));
    EXPECT_FALSE(UIView_WithGesture::whenTapped(view_, {}));
    // An empty function handed on from a caller is no block either.
    EXPECT_FALSE(UIView_WithGesture::whenDoubleTapped(view_, std::function<void()>()));
    EXPECT_FALSE(
        UIView_WithGesture::whenSwipeLeft(view_, std::function<void(ui::GestureRecognizer&)>()));
    // A refused call must leave the view untouched, without a recogniser that has nothing to run.
    EXPECT_TRUE(view_->gestureRecognizers().empty());
}

using Log = std::vector<std::string>;
namespace G = UIView_WithGesture;

// Each case puts its blocks on the view (each block logs its name), makes one gesture at the
// view's centre, lets every pending tap time out, and expects exactly these blocks to have run.
TEST_F(UIView_WithGestureTest, EachGestureRunsOnlyItsOwnBlock) {
    enum Gesture { Tap, DoubleTap, TwoFingerTap, SwipeLeft, SwipeRight, SwipeUp, SwipeDown };
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<ui::View>&, Log&)> setUp;
        Gesture gesture;
        Log expected;
    };
    // Makes a set-up step for a given name, so that two tap blocks on one view can be told apart.
    // The block it installs refers to the case's log and must not run after that log is gone.
    auto tap = [](const char* name) {
        return [name](const std::shared_ptr<ui::View>& v, Log& log) {
            G::whenTapped(v, [&log, name] { log.push_back(name); });
        };
    };
    auto doubleTap = [](const std::shared_ptr<ui::View>& v, Log& log) {
        G::whenDoubleTapped(v, [&log] { log.push_back("double"); });
    };
    auto twoFinger = [](const std::shared_ptr<ui::View>& v, Log& log) {
        G::whenTwoFingerTapped(v, [&log] { log.push_back("two"); });
    };
    // Runs the two steps in the order given. The parameters are auto because every lambda has its
    // own type.
    auto both = [](auto first, auto second) {
        return [first, second](const std::shared_ptr<ui::View>& v, Log& log) {
            first(v, log);
            second(v, log);
        };
    };
    auto swipes = [](const std::shared_ptr<ui::View>& v, Log& log) {
        G::whenSwipeLeft(v, [&log] { log.push_back("left"); });
        G::whenSwipeRight(v, [&log](ui::GestureRecognizer& g) {
            // The block gets the recogniser as its base type; the cast to a reference throws
            // std::bad_cast if it is not a swipe, so a wrong sender cannot go unnoticed.
            auto& swipe = dynamic_cast<ui::SwipeGestureRecognizer&>(g);
            log.push_back(swipe.direction() == ui::SwipeDirection::Right ? "right" : "?");
        });
        G::whenSwipeUp(v, [&log] { log.push_back("up"); });
        G::whenSwipeDown(v, [&log] { log.push_back("down"); });
    };
    // Tap and double tap are installed in both orders, since the one that is added second has to
    // be arbitrated with the one already there. The cases with an empty list check that a gesture
    // without a block of its own does not set off another.
    const Case cases[] = {
        {"tap, then double tap: a double tap", both(tap("tap"), doubleTap), DoubleTap, {"double"}},
        {"tap, then double tap: a tap", both(tap("tap"), doubleTap), Tap, {"tap"}},
        {"double tap, then tap: a double tap", both(doubleTap, tap("tap")), DoubleTap, {"double"}},
        {"double tap, then tap: a tap", both(doubleTap, tap("tap")), Tap, {"tap"}},
        {"double tap alone: a tap", doubleTap, Tap, {}},
        {"two-finger tap, then tap: a tap", both(twoFinger, tap("tap")), Tap, {"tap"}},
        {"two-finger tap, then tap: a two-finger tap",
         both(twoFinger, tap("tap")),
         TwoFingerTap,
         {"two"}},
        {"tap, then two-finger tap: a two-finger tap",
         both(tap("tap"), twoFinger),
         TwoFingerTap,
         {"two"}},
        {"a second tap block replaces the first",
         both(tap("first"), tap("second")),
         Tap,
         {"second"}},
        {"swipe left", swipes, SwipeLeft, {"left"}},
        {"swipe right, block given the recogniser", swipes, SwipeRight, {"right"}},
        {"swipe up", swipes, SwipeUp, {"up"}},
        {"swipe down", swipes, SwipeDown, {"down"}},
        {"swipes only: a tap", swipes, Tap, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only touches the fixture's view at its edge, x = 300, and the gestures are made at the
        // centre, 450, 350, so they do not land on that view.
        auto view = ui::View::create({300, 200, 300, 300});
        window_->addSubview(view);
        Log log;
        c.setUp(view, log);
        ui::testing::GestureInput input(window_);
        bool made = false;
        switch (c.gesture) {
            case Tap:
                made = input.tap(view);
                break;
            case DoubleTap:
                made = input.tap(view, 2);
                break;
            case TwoFingerTap:
                // One tap with two fingers, where the double tap above is two taps with one
                // finger.
                made = input.tap(view, 1, 2);
                break;
            case SwipeLeft:
                made = input.swipe(view, ui::SwipeDirection::Left);
                break;
            case SwipeRight:
                made = input.swipe(view, ui::SwipeDirection::Right);
                break;
            case SwipeUp:
                made = input.swipe(view, ui::SwipeDirection::Up);
                break;
            case SwipeDown:
                made = input.swipe(view, ui::SwipeDirection::Down);
                break;
        }
        // Without this check, the cases that expect an empty log would pass even if no touch had
        // been delivered.
        ASSERT_TRUE(made);
        driver_.runFor(1);
        // The whole log is compared, so a block that ran twice fails as well as a wrong one.
        EXPECT_EQ(log, c.expected);
        // All cases put their view in the same place. Taking it out keeps later touches away from
        // blocks whose log ends with this case.
        view->removeFromSuperview();
    }
}

TEST_F(UIView_WithGestureTest, BlocksAreKeptPerViewAndKind) {
    auto other = ui::View::create({400, 400, 100, 100});
    window_->addSubview(other);
    Log log;
    auto tap = G::whenTapped(view_, [&log] { log.push_back("view tap"); });
    G::whenTapped(other, [&log] { log.push_back("other tap"); });
    // No double-tap block was set on this view, so the call reports false and runs nothing,
    // although the sender is a recogniser of the same view.
    EXPECT_FALSE(G::runBlockForKey_sender(view_, G::GestureKey::DoubleTap, *tap));
    EXPECT_TRUE(G::runBlockForKey_sender(view_, G::GestureKey::Tap, *tap));
    // The block ran directly inside the call, with no touch and no time passing. The other view's
    // tap block has the same key and stayed silent, so a block is found by view and key together.
    EXPECT_EQ(log, Log{"view tap"});

    // Clearing the block leaves the recogniser with nothing to run.
    G::setBlock_forKey(view_, {}, G::GestureKey::Tap);
    ASSERT_TRUE(driver_.tapAt({200, 200}));
    driver_.runFor(1);
    // The one entry is still the one from the direct call above.
    EXPECT_EQ(log, Log{"view tap"});
}

// The drag recogniser reports the finger as it comes down, and never takes the gesture: the
// view's own tap still works, and a long hold does not begin a long press.
TEST_F(UIView_WithGestureTest, TheDragRecogniserReportsTheTouchDownOnly) {
    auto drag = std::make_shared<DragGestureRecognizer>();
    std::vector<gfx::Point> downs;
    drag->setDidtouched([&downs, this](const ui::TouchSet& touches, ui::Event*) {
        // Locations are taken in the view's own coordinates, so that the test sees the touch as
        // the view would.
        for (const auto& t : touches) downs.push_back(t->locationInView(view_.get()));
    });
    int recognised = 0;
    // A target is called when a recogniser recognises its gesture, so a count of 0 shows that this
    // one stayed out of the way.
    drag->addTarget([&recognised](ui::GestureRecognizer&) { ++recognised; });
    view_->addGestureRecognizer(drag);

    ui::testing::GestureInput input(window_);
    ASSERT_TRUE(input.down(1, {150, 160}));
    // The view starts at 100, 100, so the window point 150, 160 is 50, 60 inside it.
    EXPECT_EQ(downs, (std::vector<gfx::Point>{{50, 60}})) << "reported before the finger lifts";
    // A small move followed by two seconds of holding: neither may add a report or make the
    // recogniser begin.
    ASSERT_TRUE(input.move(1, {152, 161}));
    driver_.runFor(2);
    ASSERT_TRUE(input.up(1));
    EXPECT_EQ(downs.size(), 1u) << "moves are not reported";
    EXPECT_EQ(recognised, 0) << "a long hold does not begin";
    driver_.runFor(1);

    Log log;
    // Added after the drag recogniser and on the same view, so both see the next touch.
    G::whenTapped(view_, [&log] { log.push_back("tap"); });
    ASSERT_TRUE(input.tap(view_));
    driver_.runFor(1);
    EXPECT_EQ(log, Log{"tap"});
    // One touch-down from the hold and one from this tap: the report still comes when the tap is
    // recognised as well.
    EXPECT_EQ(downs.size(), 2u);
}

TEST_F(UIView_WithGestureTest, AnImageViewOfABundlePictureHasThePicturesSize) {
    auto view = UIImageView_ImageViewWithImageNamed::imageViewWithImageNamed("flat-red-close");
    ASSERT_TRUE(view && view->image());
    EXPECT_EQ(view->frame(),
              gfx::Rect(0, 0, view->image()->size().width, view->image()->size().height));
    // Two empty sizes would also be equal, so the width is checked on its own.
    EXPECT_GT(view->frame().width(), 0);

    auto missing = UIImageView_ImageViewWithImageNamed::imageViewWithImageNamed("no-such-picture");
    // An unknown name still gives a view, with no picture and an empty frame. A caller who wants
    // to know whether the picture was found has to ask for image(), not test the pointer.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->image());
    EXPECT_EQ(missing->frame(), gfx::Rect());
}

}  // namespace uiview_withgesture_test
