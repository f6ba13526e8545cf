// The page slider: where it sits, the page bubble, the page a release jumps to, and the colour
// strips with the engines' colour callbacks.

#include "../EditionTestSupport.h"
#include "src/pages/PageProgressView.h"

#include <cmath>
#include <optional>

#include "PageViewsTestSupport.h"
#include "base/UserDefaults.h"
#include "src/pages/DefaultTemplateView.h"
#include "testing/GestureInput.h"
#include "ui/Slider.h"

namespace page_progress_view_test {

// Adds a host view to the shared tablet world; the tests build their sliders on such a view and
// read back its geometry, bubble text and callbacks.
class PageProgressViewTest : public pageviewstest::World {
  protected:
    // Adds the view to the window, so the slider is part of a live view tree that can take touches
    // and be drawn. A second call adds another view on top of the earlier ones.
    std::shared_ptr<ui::View> parent(double width = 1024, double height = 768) {
        auto view = ui::View::create({0, 0, width, height});
        view->setBackgroundColor(gfx::Color::fromRGB255(250, 250, 250));
        window_->addSubview(view);
        return view;
    }
};

TEST_F(PageProgressViewTest, ReleasingTheThumbGoesToTheNearestPage) {
    auto slider = PageProgressView::create(parent());
    std::vector<std::int32_t> jumps;
    // The callback receives a zero-based index, while the range and the bubble count pages from 1.
    slider->setGotoPage([&](std::int32_t index) { jumps.push_back(index); });
    slider->setMinValue_maxValue_currentValue(1, 20, 3);
    EXPECT_EQ(slider->popoverText(), "3/20");

    struct Case {
        double value;
        std::string bubble;
        std::int32_t index;
    };
    // Values on both sides of a half step, then both ends. 7.4 rounds to page 7, so the bubble
    // reads "7/20" and the index is 7 - 1 = 6; 7.5 rounds up to page 8 and index 7.
    const Case cases[] = {{7.4, "7/20", 6}, {7.5, "8/20", 7}, {1, "1/20", 0}, {20, "20/20", 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Emptied per case, so the comparison below also proves that one release causes exactly
        // one jump.
        jumps.clear();
        slider->slider()->setValue(c.value);
        // Dragging updates the bubble only.
        slider->slider()->sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
        EXPECT_EQ(slider->popoverText(), c.bubble);
        EXPECT_TRUE(jumps.empty());
        // Lifting the finger away from the control must count as a release too, since a drag often
        // ends off the thumb.
        slider->slider()->sendActionsForControlEvents(ui::ControlEvent::TouchUpOutside);
        EXPECT_EQ(jumps, (std::vector<std::int32_t>{c.index}));
    }
}

TEST_F(PageProgressViewTest, DraggingTheThumbMovesTheBubbleAndLettingGoJumps) {
    auto page = parent();
    auto slider = PageProgressView::create(page);
    std::vector<std::int32_t> jumps;
    slider->setGotoPage([&](std::int32_t index) { jumps.push_back(index); });
    slider->setMinValue_maxValue_currentValue(1, 20, 1);
    slider->show();
    // Waits out the slide plus a margin, because the touch point below is computed from where the
    // bar finally rests.
    driver_.runFor(PageProgressView::kSlideSeconds + 0.3);

    auto& bar = *slider->slider();
    const gfx::Rect track = bar.trackRectForBounds(bar.bounds());
    // Asks for the thumb's place at value 1, the current page set above, so the finger lands on
    // the thumb's centre.
    const gfx::Rect thumb = bar.thumbRectForBounds_trackRect_value(bar.bounds(), track, 1);
    // The point leaves the bar's own coordinates here, with a null target view, because the touch
    // input is not relative to the bar.
    const gfx::Point start = bar.convertPoint_toView(gfx::Point{thumb.midX(), thumb.midY()},
                                                     static_cast<const ui::View*>(nullptr));
    ui::testing::GestureInput input;
    ASSERT_TRUE(input.down(1, start));
    ASSERT_TRUE(input.move(1, {start.x + 200, start.y}));
    driver_.runFor(0.1);
    EXPECT_GT(bar.value(), 1);
    // The expected page is derived from the value the drag reached, not written as a number, since
    // 200 points cover a distance in pages that depends on the track's width.
    EXPECT_EQ(slider->popoverText(), std::to_string(std::lround(bar.value())) + "/20");
    EXPECT_TRUE(jumps.empty()) << "no jump while the finger is down";
    ASSERT_TRUE(input.up(1));
    // An ASSERT, because the next line reads jumps[0], which must not happen on an empty list.
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0], std::lround(bar.value()) - 1);
}

TEST_F(PageProgressViewTest, ASinglePageReadsOneOfOne) {
    struct Case {
        float min, max, current;
    };
    // One page, and a range an empty list would give.
    const Case cases[] = {{1, 1, 1}, {1, 0, 0}, {5, 5, 5}};
    // In the last case the range 5 to 5 still reads "1/1" and not "5/5": a range without extent is
    // shown as one page, with the thumb at 1.
    for (const Case& c : cases) {
        auto slider = PageProgressView::create(parent());
        // Without this earlier range a slider that ignored the second call could pass on its
        // initial state; here it would still show the old list's numbers.
        slider->setMinValue_maxValue_currentValue(10, 30, 12);  // a longer list before
        slider->setMinValue_maxValue_currentValue(c.min, c.max, c.current);
        EXPECT_EQ(slider->popoverText(), "1/1");
        EXPECT_DOUBLE_EQ(slider->slider()->value(), 1);
    }
}

TEST_F(PageProgressViewTest, StripsShareTheBarEquallyFromItsLeftEdge) {
    // In the student edition the view is as wide as its parent: a 650-point parent leaves a
    // 630-point slider and, less the 30-point thumb, a 600-point bar.
    editiontest::useStudentEdition();
    auto slider = PageProgressView::create(parent(650, 400));
    base::Value kinds = base::Value::array();
    // The kinds repeat 0, 1, 2 but have no bearing on width: 600 points over 30 entries give 20
    // each, so the last strip runs from 580 to 600.
    for (int i = 0; i < 30; ++i) kinds.append(i % 3);
    slider->setTemplateTypeArray(kinds);
    // Must hold before the loop below indexes 30 strips.
    ASSERT_EQ(slider->pageTypeColorViewArray().size(), 30u);
    EXPECT_DOUBLE_EQ(slider->baseContainer()->bounds().size.width, 600);
    EXPECT_DOUBLE_EQ(slider->baseContainer()->bounds().size.height, 7);
    for (std::size_t i = 0; i < 30; ++i) {
        const gfx::Rect strip = slider->pageTypeColorViewArray()[i]->frame();
        EXPECT_DOUBLE_EQ(strip.minX(), 20.0 * static_cast<double>(i)) << i;
        EXPECT_DOUBLE_EQ(strip.width(), 20) << i;
    }
    // Behind the slider, so the thumb stays on top.
    EXPECT_EQ(slider->subviews().front(), slider->baseContainer());

    // A new list replaces the strips.
    slider->setTemplateTypeArray(base::Value::array({0, 1}));
    // Two entries split the same 600 points into 300 each, so the second strip starts at 300.
    EXPECT_EQ(slider->pageTypeColorViewArray().size(), 2u);
    EXPECT_DOUBLE_EQ(slider->pageTypeColorViewArray()[1]->frame().minX(), 300);
}

TEST_F(PageProgressViewTest, TheKindColourWinsOverTheExamColour) {
    const gfx::Color kind = gfx::Color::fromRGB255(200, 0, 0);
    const gfx::Color exam = gfx::Color::fromRGB255(0, 0, 200);
    struct Case {
        const char* name;
        bool withKind, withExam;
        std::optional<gfx::Color> want;
    };
    // With both callbacks set the kind colour is expected; with neither, the strips stay clear.
    const Case cases[] = {{"kind only", true, false, kind},
                          {"exam only", false, true, exam},
                          {"both", true, true, kind},
                          {"none", false, false, gfx::Color::clear()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new slider per case, so callbacks set in one case cannot leak into the next.
        auto slider = PageProgressView::create(parent());
        std::vector<std::string> examEntries;
        if (c.withKind) slider->setGetIndicatorColor([&](std::int64_t) { return kind; });
        if (c.withExam) {
            slider->setGetExamIndicatorColor([&](const base::Value& entry) {
                examEntries.push_back(entry.stringValue());
                return exam;
            });
        }
        // The empty string is an entry like the other: it gets its own strip and its own call to
        // the exam callback.
        slider->setTemplateTypeArray(base::Value::array({"multiple_choice", ""}));
        for (const auto& strip : slider->pageTypeColorViewArray()) {
            EXPECT_EQ(strip->backgroundColor(), *c.want);
        }
        // Also holds in the "both" case: the exam callback is still asked once per entry, in
        // order, although its colour is not the one used.
        if (c.withExam) {
            EXPECT_EQ(examEntries, (std::vector<std::string>{"multiple_choice", ""}));
        }
    }
}

TEST_F(PageProgressViewTest, SlidesUpFromBelowTheParentWithItsBubble) {
    auto page = parent();
    page->addSubview(DefaultTemplateView::create(page->bounds()));
    auto slider = PageProgressView::create(page);
    // The teacher edition takes the bar picture's height (85) and the screen's width.
    EXPECT_EQ(slider->bounds().size, (gfx::Size{1024, 85}));
    // Half the height is 42.5, so the centre at 810.5 puts the top edge at 768, exactly below the
    // visible page.
    EXPECT_EQ(slider->center(), (gfx::Point{512, 768 + 42.5}));
    EXPECT_EQ(slider->superview(), page);
    // No band of its own over the page's bottom.
    EXPECT_EQ(slider->backgroundColor().a, 0);

    slider->setGetIndicatorColor([](std::int64_t kind) {
        const gfx::Color colors[] = {gfx::Color::fromRGB255(245, 166, 35),
                                     gfx::Color::fromRGB255(74, 144, 226),
                                     gfx::Color::fromRGB255(126, 211, 33)};
        return colors[kind % 3];
    });
    base::Value kinds = base::Value::array();
    // Integer division gives kinds 0 to 5, four pages each, and the modulo in the callback maps
    // them onto the three colours twice.
    for (int i = 0; i < 24; ++i) kinds.append(i / 4);
    slider->setTemplateTypeArray(kinds);
    slider->setMinValue_maxValue_currentValue(1, 24, 9);
    slider->removeFromSuperview();  // show() puts it back on top
    slider->show();
    driver_.runFor(PageProgressView::kSlideSeconds + 0.3);
    EXPECT_EQ(slider->superview(), page);
    EXPECT_EQ(page->subviews().back(), slider);
    // Now the centre is 725.5, which sets the bottom edge on the parent's at 768.
    EXPECT_EQ(slider->center(), (gfx::Point{512, 768 - 42.5}));
    EXPECT_DOUBLE_EQ(slider->popover()->alpha(), 1);
    EXPECT_TRUE(driver_.hasText("9/24"));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("page-slider.png")));

    // Hides the strips' container; the slider itself stays up until hide() is called.
    slider->hideColorIndicator();
    EXPECT_TRUE(slider->baseContainer()->isHidden());
    slider->hide();
    driver_.runFor(PageProgressView::kSlideSeconds + 0.3);
    // Back at the starting centre, with the bubble faded out, so show() and hide() are exact
    // opposites in position.
    EXPECT_EQ(slider->center(), (gfx::Point{512, 768 + 42.5}));
    EXPECT_DOUBLE_EQ(slider->popover()->alpha(), 0);
}

}  // namespace page_progress_view_test
