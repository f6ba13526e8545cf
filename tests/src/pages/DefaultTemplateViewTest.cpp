// The fallback page: its texts and button where a teacher and a student see them, Next turning
// once, and a refused turn not leaving a dead page.

#include "../EditionTestSupport.h"
#include "src/pages/DefaultTemplateView.h"

#include "PageViewsTestSupport.h"
#include "base/UserDefaults.h"
#include "testing/GestureInput.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace default_template_view_test {

using pageviewstest::Recorder;

// Shows the fallback page in a test window and checks its layout, then the life of its Next
// button: a tap posts DidPageSwiped and switches the page's interaction off, and after
// kTurnSettleSeconds a page still on screen accepts touches again. Tests either tap through the
// driver, which goes the way of a real touch, or call nextBtnTouched directly. Posts are gathered
// by a Recorder, which has to exist before the action it is to observe.
class DefaultTemplateViewTest : public pageviewstest::World {
  protected:
    std::shared_ptr<DefaultTemplateView> showPage() {
        auto page = DefaultTemplateView::create({0, 0, 1024, 768});
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }
};

TEST_F(DefaultTemplateViewTest, TheTeacherEditionShowsTheTexts44PointsHigher) {
    struct Case {
        const char* name;
        int appType;
        double titleTop, textTop;
        const char* shot;
    };
    const Case cases[] = {{"teacher", 1, 304, 360, "fallback-page-teacher.png"},
                          {"student", 0, 348, 404, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edition is chosen before the page is created, so the whole page is built and laid
        // out under it.
        editiontest::useEdition(c.appType);
        auto page = showPage();
        EXPECT_EQ(page->titleLabel()->text(), "建议您升级");
        // Both labels move together: 348 - 304 and 404 - 360 are each 44.
        EXPECT_DOUBLE_EQ(page->titleLabel()->frame().minY(), c.titleTop);
        EXPECT_DOUBLE_EQ(page->textLabel()->frame().minY(), c.textTop);
        EXPECT_LE(page->textLabel()->frame().width(), 524);
        // 512 is half the page width of 1024; half a point is allowed for rounding.
        EXPECT_NEAR(page->titleLabel()->frame().midX(), 512, 0.5);
        EXPECT_NEAR(page->textLabel()->frame().midX(), 512, 0.5);
        EXPECT_EQ(page->titleLabel()->font().pointSize(), 28);
        EXPECT_EQ(page->textLabel()->font().pointSize(), 18);
        // Half the picture's size, 25 points from the right and 20 from the bottom.
        const gfx::Rect next = page->nextButton()->frame();
        EXPECT_EQ(next.size, (gfx::Size{60, 60}));
        // The right edge is 999 and the bottom edge 748, which puts the 60-point button's origin
        // at (939, 688).
        EXPECT_DOUBLE_EQ(next.maxX(), 1024 - 25);
        EXPECT_DOUBLE_EQ(next.maxY(), 768 - 20);
        if (c.shot) {
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(c.shot)));
        }
        // Taken off so that the next edition's page does not lie over this one in the shared
        // window.
        page->removeFromSuperview();
    }
}

TEST_F(DefaultTemplateViewTest, NextTurnsOnceAndARefusedTurnDoesNotLeaveADeadPage) {
    auto page = showPage();
    Recorder swiped("DidPageSwiped");
    ASSERT_TRUE(driver_.tap(page->nextButton()));
    ASSERT_TRUE(driver_.tap(page->nextButton()));
    // An assertion rather than an expectation, because front() on an empty list would be
    // undefined.
    ASSERT_EQ(swiped.posts.size(), 1u) << "a quick second tap is not a second turn";
    const auto& n = swiped.posts.front();
    // The cast brings both sides to the same base pointer type before they are compared for
    // identity.
    EXPECT_EQ(n.object.object().get(), static_cast<base::Object*>(page.get()));
    EXPECT_EQ(n.userInfo.get("SwipeDirectionKey").asInt(), 0);
    EXPECT_EQ(n.userInfo.get("TestViewManagerTypeKey").asInt(), 0);
    EXPECT_FALSE(page->isUserInteractionEnabled());

    // Nobody turned the page: it is still shown once any turn would have finished, so the
    // teacher can try again.
    driver_.runFor(DefaultTemplateView::kTurnSettleSeconds);
    EXPECT_TRUE(page->isUserInteractionEnabled());
    ASSERT_TRUE(driver_.tap(page->nextButton()));
    EXPECT_EQ(swiped.posts.size(), 2u);
}

TEST_F(DefaultTemplateViewTest, APageThatWasTurnedAwayStaysOff) {
    auto page = showPage();
    // An engine that turns at once: the page leaves the screen.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "DidPageSwiped", [&](const base::Notification&) { page->removeFromSuperview(); });
    page->nextBtnTouched();
    // Twice the settling time, so a step that switches interaction back on after one period would
    // have run by now.
    driver_.runFor(DefaultTemplateView::kTurnSettleSeconds * 2);
    EXPECT_FALSE(page->isUserInteractionEnabled());
}

TEST_F(DefaultTemplateViewTest, NextCarriesTheEngineTypeAndSwipesTurnLikeAnyPage) {
    auto page = showPage();
    page->setTestViewManagerType(1);
    Recorder swiped("DidPageSwiped");
    page->nextBtnTouched();
    ASSERT_EQ(swiped.posts.size(), 1u);
    EXPECT_EQ(swiped.posts[0].userInfo.get("TestViewManagerTypeKey").asInt(), 1)
        << "a list-mode engine turns on it too";

    // The button press switched interaction off; the swipes must wait until the page takes touches
    // again.
    driver_.runFor(DefaultTemplateView::kTurnSettleSeconds);
    ui::testing::GestureInput input;
    ASSERT_TRUE(input.swipe(page, 2, 200));  // left
    ASSERT_TRUE(input.swipe(page, 1, 200));  // right
    driver_.runFor(0.5);
    // One post from the button and one from each swipe. Left gives direction 0, the same as Next,
    // and right gives 1.
    ASSERT_EQ(swiped.posts.size(), 3u);
    EXPECT_EQ(swiped.posts[1].userInfo.get("SwipeDirectionKey").asInt(), 0);
    EXPECT_EQ(swiped.posts[2].userInfo.get("SwipeDirectionKey").asInt(), 1);
}

}  // namespace default_template_view_test
