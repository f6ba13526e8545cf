// The page gestures: swipes become page turns, a pinch fits a large picture to the screen and
// back, a free pan drags the view along.

#include "src/pages/GestureManager.h"

#include "PageViewsTestSupport.h"
#include "testing/GestureInput.h"
#include "ui/GestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/Touch.h"

namespace gesture_manager_test {

using pageviewstest::Recorder;

// A page that arbitrates its own touches: it refuses every touch while `refuse` is set.
class ArbitratingView : public ui::View, public ui::GestureRecognizerDelegate {
  public:
    using ui::View::View;
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::Touch&) override {
        return !refuse;
    }
    bool refuse = false;
};

class GestureManagerTest : public pageviewstest::World {
  protected:
    // The page joins the fixture's window, because the simulated touches are delivered through it.
    // The default frame of 1024 by 768 covers the whole screen, and it is also the size for which
    // the fit factor is exactly 1.
    std::shared_ptr<ui::View> page(const gfx::Rect& frame = {0, 0, 1024, 768}) {
        auto view = ui::View::create(frame);
        window_->addSubview(view);
        return view;
    }
    ui::testing::GestureInput input_;
};

TEST_F(GestureManagerTest, ASwipeTurnsForwardToTheLeftAndBackOtherwise) {
    struct Case {
        const char* name;
        unsigned direction;  // right 1, left 2, up 4, down 8
        // The direction keys expected from the posts: a left swipe posts 0 (forward), a right
        // swipe posts 1 (back). An empty list means that the swipe must post nothing, as for up
        // and down.
        std::vector<std::int64_t> posted;
    };
    const Case cases[] = {{"left", 2, {0}}, {"right", 1, {1}}, {"up", 4, {}}, {"down", 8, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = page();
        // Interaction is off at first, so finding it on afterwards shows that adding the swipes
        // switched it on.
        view->setUserInteractionEnabled(false);
        GestureManager::addSwipeGesture(view);
        EXPECT_TRUE(view->isUserInteractionEnabled());
        // A new recorder for each case starts with no posts, so the comparison below sees this
        // swipe alone.
        Recorder swiped("DidPageSwiped");
        ASSERT_TRUE(input_.swipe(view, c.direction, 200));
        driver_.runFor(0.5);
        std::vector<std::int64_t> directions;
        for (const auto& n : swiped.posts) {
            directions.push_back(n.userInfo.get("SwipeDirectionKey").longLongValue());
            // Mode 0 for the teacher engine: the gestures do not name an engine type.
            EXPECT_FALSE(n.userInfo.has("TestViewManagerTypeKey"));
        }
        EXPECT_EQ(directions, c.posted);
        // Every case adds another full-screen page to the same window. Taking this one away keeps
        // its recognisers out of the next case's swipe.
        view->removeFromSuperview();
    }
}

TEST_F(GestureManagerTest, ASwipeOnAPageThatArbitratesItsTouchesAsksThatPage) {
    auto view = ui::View::make<ArbitratingView>(gfx::Rect{0, 0, 1024, 768});
    window_->addSubview(view);
    GestureManager::addSwipeLeftGesture(view);
    Recorder swiped("DidPageSwiped");
    // The refused swipe comes first and the same view then accepts an identical one. The single
    // post at the end shows that the recogniser worked all along and that only `refuse` held it
    // back.
    view->refuse = true;
    ASSERT_TRUE(input_.swipe(view, 2, 200));
    driver_.runFor(0.5);
    EXPECT_TRUE(swiped.posts.empty()) << "the page refused the touch";
    view->refuse = false;
    ASSERT_TRUE(input_.swipe(view, 2, 200));
    driver_.runFor(0.5);
    EXPECT_EQ(swiped.posts.size(), 1u);
}

TEST_F(GestureManagerTest, OnlyTheFreePanLeavesInteractionAsItWas) {
    struct Case {
        const char* name;
        void (*add)(const std::shared_ptr<ui::View>&);
        bool interactive;
    };
    const Case cases[] = {{"swipe left", &GestureManager::addSwipeLeftGesture, true},
                          {"swipe right", &GestureManager::addSwipeRightGesture, true},
                          {"swipes", &GestureManager::addSwipeGesture, true},
                          {"pinch", &GestureManager::addPinchGesture, true},
                          {"free pan", &GestureManager::addFreePanGesture, false}};
    for (const Case& c : cases) {
        auto view = ui::View::create({0, 0, 100, 100});
        // Each view starts with interaction off. A true result therefore comes from the call under
        // test, while the free pan's false is simply the starting value left in place.
        view->setUserInteractionEnabled(false);
        c.add(view);
        EXPECT_EQ(view->isUserInteractionEnabled(), c.interactive) << c.name;
        EXPECT_FALSE(view->gestureRecognizers().empty()) << c.name;
    }
    // No view, no crash.
    for (const Case& c : cases) c.add(nullptr);
}

TEST_F(GestureManagerTest, PinchingInFitsTheScreenAndPinchingOutRestores) {
    struct Case {
        gfx::Size size;
        double factor;
    };
    // The factor is the smallest of 1024 / width, 768 / height and 1. For 1024 x 1536 the height
    // decides (768 / 1536 = 0.5), for 2048 x 700 the width does (1024 / 2048 = 0.5), and 800 x 600
    // stays at 1 because a small picture is not enlarged.
    const Case cases[] = {{{2048, 1536}, 0.5},          {{1024, 1536}, 0.5}, {{2048, 700}, 0.5},
                          {{1200, 768}, 1024.0 / 1200}, {{800, 600}, 1},     {{1024, 768}, 1}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(GestureManager::fitFactorForSize(c.size), c.factor)
            << c.size.width << "x" << c.size.height;
    }

    // A 2048 x 1536 picture centred on the screen.
    auto picture = page({-512, -384, 2048, 1536});
    GestureManager::addPinchGesture(picture);
    const gfx::Point middle{512, 384};
    ASSERT_TRUE(input_.pinch(middle, 0.5, 200));
    driver_.runFor(0.6);
    EXPECT_DOUBLE_EQ(picture->transform().a, 0.5);
    EXPECT_DOUBLE_EQ(picture->transform().d, 0.5);
    // Pinching in again keeps it fitted (the factor comes from its own size, not the shown one).
    ASSERT_TRUE(input_.pinch(middle, 0.5, 200));
    driver_.runFor(0.6);
    EXPECT_DOUBLE_EQ(picture->transform().a, 0.5);
    // Spreading the fingers has to end at the exact identity transform, so the picture is back at
    // its full 2048 x 1536.
    ASSERT_TRUE(input_.pinch(middle, 2, 100));
    driver_.runFor(0.6);
    EXPECT_TRUE(picture->transform().isIdentity());
}

TEST_F(GestureManagerTest, AFreePanDragsTheViewWithTheFinger) {
    auto view = page({100, 100, 200, 200});
    GestureManager::addFreePanGesture(view);
    // The view's centre starts at (200, 200), right under the finger. The finger moves by (60,
    // -40), so the centre has to end at (260, 160), the point where the finger lifts.
    ASSERT_TRUE(input_.pan({200, 200}, {260, 160}, 10, 0.5));
    driver_.runFor(0.1);
    EXPECT_DOUBLE_EQ(view->center().x, 260);
    EXPECT_DOUBLE_EQ(view->center().y, 160);
}

}  // namespace gesture_manager_test
