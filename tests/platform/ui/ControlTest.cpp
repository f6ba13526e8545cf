/*
 * Drives the basic controls with simulated touches and clock time and checks the events, values
 * and geometry that result. Touches go through the fixture's window, so a control must be added to
 * it before a tap or drag can reach it. Actions added to a control count or log what it sends,
 * which separates changes made by the finger from changes made in code. The text tests install a
 * fixed-advance measurer so that sizes can be worked out by hand. Many tests run a table of cases
 * on one control, so its state carries over from case to case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchFixture.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/TextMeasurer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/ProgressView.h"
#include "ui/SegmentedControl.h"
#include "ui/Slider.h"
#include "ui/Switch.h"

using namespace ui;

namespace {

// Builds a new image on each call, so tests can tell images apart by identity. The fractional part
// of a size is cut off.
gfx::ImagePtr solid(gfx::Size size, gfx::Color c) {
    gfx::Bitmap b(int(size.width), int(size.height));
    b.fill(c);
    return gfx::Image::fromBitmap(std::move(b));
}

// Turns a mask into names in the order of the table, not in the order sent. Bits without an entry
// are dropped, so the result can be empty.
std::vector<std::string> eventNames(ControlEvents e) {
    static const std::pair<ControlEvents, const char*> names[] = {
        {ControlEvent::TouchDown, "down"},         {ControlEvent::TouchDownRepeat, "repeat"},
        {ControlEvent::TouchDragInside, "inside"}, {ControlEvent::TouchDragOutside, "outside"},
        {ControlEvent::TouchDragEnter, "enter"},   {ControlEvent::TouchDragExit, "exit"},
        {ControlEvent::TouchUpInside, "upInside"}, {ControlEvent::TouchUpOutside, "upOutside"},
        {ControlEvent::TouchCancel, "cancel"},     {ControlEvent::ValueChanged, "value"},
    };
    std::vector<std::string> out;
    for (auto& [bit, name] : names)
        if (e & bit) out.push_back(name);
    return out;
}

// Logs every touch event a control sends, by name.
std::shared_ptr<std::vector<std::string>> record(Control& c) {
    // Shared between the caller and the actions, so the log stays valid for as long as either
    // needs it.
    auto log = std::make_shared<std::vector<std::string>>();
    static const ControlEvents each[] = {
        ControlEvent::TouchDown,       ControlEvent::TouchDownRepeat,
        ControlEvent::TouchDragInside, ControlEvent::TouchDragOutside,
        ControlEvent::TouchDragEnter,  ControlEvent::TouchDragExit,
        ControlEvent::TouchUpInside,   ControlEvent::TouchUpOutside,
        ControlEvent::TouchCancel,     ControlEvent::ValueChanged};
    // One action per event, each with its own copy of e, so a log entry names the event that
    // fired. front() needs a non-empty result, which holds because these events all appear in the
    // table of eventNames.
    for (ControlEvents e : each)
        c.addAction([log, e](Control&) { log->push_back(eventNames(e).front()); }, e);
    return log;
}

}  // namespace

using ControlTest = TouchFixture;

TEST_F(ControlTest, TouchSequencesSendControlEvents) {
    auto button = Button::create({100, 100, 100, 50});
    window->addSubview(button);
    auto log = record(*button);
    // The button covers x 100 to 200 and y 100 to 150. near is 10 points past its right edge and
    // still counts as inside; far is 150 below its bottom edge.
    const gfx::Point in{150, 125}, near{210, 125}, far{150, 300};  // 'near' is within the slop
    struct Case {
        const char* name;
        std::function<void()> steps;
        std::vector<std::string> expected;
    } cases[] = {
        {"tap",
         [&] {
             down(in);
             up();
         },
         {"down", "upInside"}},
        {"drag within slop",
         [&] {
             // No exit is expected, because the move stays within the slop and the touch never
             // counts as having left.
             down(in);
             move(near);
             up();
         },
         {"down", "inside", "upInside"}},
        {"drag out and lift",
         [&] {
             // One move across the boundary sends two events, the crossing first and then the
             // drag. Coming back works the same way, with enter before inside.
             down(in);
             move(far);
             up();
         },
         {"down", "exit", "outside", "upOutside"}},
        {"out and back",
         [&] {
             down(in);
             move(far);
             move(in);
             up();
         },
         {"down", "exit", "outside", "enter", "inside", "upInside"}},
        {"cancelled",
         [&] {
             // A cancelled touch sends neither of the up events.
             down(in);
             cancel();
         },
         {"down", "cancel"}},
        {"second tap repeats",
         [&] {
             // The last argument is a tap count of 2. The second tap sends repeat in addition to
             // down, not instead of it.
             down(in, 1, 2);
             up();
         },
         {"down", "repeat", "upInside"}},
    };
    for (auto& c : cases) {
        // Emptied in place, because the button's actions hold this same vector; a new one would
        // receive nothing.
        log->clear();
        c.steps();
        EXPECT_EQ(*log, c.expected) << c.name;
        // The highlight must end with the touch, also when it was cancelled or lifted outside.
        EXPECT_FALSE(button->isHighlighted()) << c.name;
    }
}

TEST_F(ControlTest, HighlightFollowsTheFingerAndDisabledControlsStayQuiet) {
    auto button = Button::create({100, 100, 100, 50});
    window->addSubview(button);
    auto log = record(*button);
    down({150, 125});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->state(), ControlState::Highlighted);
    // 140 points below the button, beyond the slop: the highlight goes out while the finger is
    // still down.
    move({150, 290});
    EXPECT_FALSE(button->isHighlighted());
    up();

    button->setEnabled(false);
    // Removes the entries of the first drag, so that anything logged afterwards comes from the
    // disabled button.
    log->clear();
    tap({150, 125});
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(button->state(), ControlState::Disabled);
}

TEST_F(ControlTest, TargetActionAndRemoval) {
    struct Target {
        int hits = 0;
        void pressed(Button&) { ++hits; }
    };
    auto target = std::make_shared<Target>();
    auto button = Button::create({0, 0, 50, 50});
    button->addTarget_action_forControlEvents(
        target, &Target::pressed, ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    EXPECT_EQ(target->hits, 2) << "once per event sent";
    // Takes one event out of a registration made for two, and the TouchUpInside half stays.
    button->removeTarget_action_forControlEvents(target.get(), ControlEvent::ValueChanged);
    EXPECT_EQ(button->allControlEvents(), ControlEvent::TouchUpInside);
    target.reset();  // targets are held weakly
    // The target is gone, so sending must not call into it.
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    // A null target matches registrations of any target, which also clears the one whose target no
    // longer exists.
    button->removeTarget_action_forControlEvents(nullptr, ControlEvent::AllEvents);
    EXPECT_EQ(button->actionCount(), 0u);
}

TEST_F(ControlTest, ButtonPerStateValuesFallBack) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    auto normalImage = solid({10, 10}, gfx::Color::red());
    auto selectedImage = solid({12, 12}, gfx::Color::blue());
    b->setTitle_forState("Play", ControlState::Normal);
    b->setTitle_forState("Pause", ControlState::Selected);
    b->setTitleColor_forState(gfx::Color::red(), ControlState::Highlighted);
    b->setImage_forState(normalImage, ControlState::Normal);
    b->setBackgroundImage_forState(selectedImage, ControlState::Selected);

    const ControlStates H = ControlState::Highlighted, S = ControlState::Selected,
                        D = ControlState::Disabled;
    // Each value falls back by itself: for selected and highlighted together the title comes from
    // Selected, the colour from Highlighted and the image from Normal. The background has no
    // Normal value to fall back to, so it is null unless the button is selected.
    struct Case {
        ControlStates state;
        std::string title;
        gfx::Color color;
        gfx::ImagePtr image, background;
    } cases[] = {
        {ControlState::Normal, "Play", gfx::Color::white(), normalImage, nullptr},
        {H, "Play", gfx::Color::red(), normalImage, nullptr},
        {S, "Pause", gfx::Color::white(), normalImage, selectedImage},
        {S | H, "Pause", gfx::Color::red(), normalImage, selectedImage},
        {D, "Play", gfx::Color::white(), normalImage, nullptr},
    };
    for (auto& c : cases) {
        EXPECT_EQ(b->titleForState(c.state).value_or(""), c.title) << c.state;
        EXPECT_EQ(b->titleColorForState(c.state), c.color) << c.state;
        EXPECT_EQ(b->imageForState(c.state), c.image) << c.state;
        EXPECT_EQ(b->backgroundImageForState(c.state), c.background) << c.state;
    }

    // The current state drives the label and what the test driver reads.
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "Pause");
    EXPECT_EQ(b->titleLabel()->text(), "Pause");
    EXPECT_EQ(b->accessibilityText(), "Pause");
    // Clearing the title of the state the button is in takes effect at once: the label falls back
    // to the Normal title.
    b->setTitle_forState(std::nullopt, ControlState::Selected);
    EXPECT_EQ(b->titleLabel()->text(), "Play");

    // System buttons follow the tint and fade while pressed.
    auto sys = Button::buttonWithType(ButtonType::System);
    window->addSubview(sys);
    // Set after the button joined the window, so the title colour has to follow the inherited tint
    // rather than a copy taken earlier.
    window->setTintColor(gfx::Color::green());
    EXPECT_EQ(sys->titleColorForState(ControlState::Normal), gfx::Color::green());
    EXPECT_LT(sys->titleColorForState(H).a, 0.5);
}

TEST_F(ControlTest, ButtonSizeToFitAndLayoutWithInsets) {
    gfx::ScopedTextMeasurer fixed(std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2));
    auto b = Button::create();
    b->titleLabel()->setFont(gfx::Font::systemFont(20));
    b->setTitle_forState("Go on", ControlState::Normal);  // 5 characters of 10 points
    b->setImage_forState(solid({16, 16}, gfx::Color::red()), ControlState::Normal);
    b->setContentEdgeInsets({4, 6, 4, 6});
    b->sizeToFit();
    // The width is image 16, title 50 and side insets 12, together 78. The height is the taller of
    // image and title, 24, plus insets 8, so 32.
    EXPECT_EQ(b->bounds().size, gfx::Size(16 + 50 + 12, 24 + 8));

    b->setFrame({0, 0, 200, 40});
    b->setTitleEdgeInsets({0, 10, 0, 0});
    b->layoutIfNeeded();
    gfx::Rect image = b->imageView()->frame(), title = b->titleLabel()->frame();
    // The insets leave 188 points for 66 points of content. Half of the spare 122 is 61, so the
    // image starts at 67.
    EXPECT_EQ(image.origin.x, 6 + (188 - 66) / 2.0);
    EXPECT_EQ(title.origin.x, image.maxX() + 5)
        << "a left inset of 10 moves the centred title right by half of it";
    EXPECT_EQ(image.midY(), 20);

    b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    b->layoutIfNeeded();
    EXPECT_EQ(b->imageView()->frame().origin.x, 6);
    // With left alignment there is no centring to halve the title inset, so all 10 points count: 6
    // + 16 + 10 = 32.
    EXPECT_EQ(b->titleLabel()->frame().origin.x, 6 + 10 + 16);
}

TEST_F(ControlTest, LabelMeasuresWithTheInstalledMeasurer) {
    gfx::ScopedTextMeasurer fixed(std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2));
    auto label = Label::create();
    label->setFont(gfx::Font::systemFont(20));  // 10 points a character, 24 a line
    // At width 100 "aaaa bbbb" fits, 9 characters or 90 points, and "cccc" takes a second line. At
    // width 60 each word gets its own line, 40 wide and 3 x 24 = 72 high. With two lines allowed,
    // the cut line "bbbb…" has 5 characters and sets the width to 50.
    struct Case {
        const char* text;
        int lines;
        double width;  // 0: unbounded
        gfx::Size expected;
    } cases[] = {
        {"Hello", 1, 0, {50, 24}},
        {"Hello", 1, 20, {50, 24}},  // one line: the width limit does not wrap
        {"aaaa bbbb cccc", 0, 100, {90, 48}},
        {"aaaa bbbb cccc", 0, 60, {40, 72}},
        {"aaaa bbbb cccc", 2, 60, {50, 48}},  // "bbbb c…" would not fit: "bbbb…"
        {"", 0, 60, {0, 0}},
        {"one\ntwo", 0, 0, {30, 48}},
    };
    for (auto& c : cases) {
        label->setText(c.text);
        label->setNumberOfLines(c.lines);
        // The height passed is 0 and the results are still up to 72 high, so zero puts no limit on
        // the height either.
        EXPECT_EQ(label->sizeThatFits({c.width, 0}), c.expected) << c.text << " " << c.lines;
    }
    label->setText("Hello");
    label->setNumberOfLines(1);
    label->sizeToFit();
    EXPECT_EQ(label->bounds().size, gfx::Size(50, 24));
    EXPECT_EQ(label->accessibilityText(), "Hello");

    // Text rect: at the bounds origin, text-sized, within the bounds.
    label->setFrame({0, 0, 30, 100});
    // The 50-point text is cut to the 30 points available, while the height is that of one line
    // and not the full 100.
    EXPECT_EQ(label->textRectForBounds_limitedToNumberOfLines(label->bounds(), 1),
              gfx::Rect(0, 0, 30, 24));
}

TEST_F(ControlTest, LabelShrinksToFitDownToTheMinimumScale) {
    gfx::ScopedTextMeasurer fixed(std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2));
    auto label = Label::create({0, 0, 25, 30});
    label->setFont(gfx::Font::systemFont(20));
    label->setText("Hello");  // 50 points at 20
    // The text needs a scale of 25 / 50 = 0.5 to fit, which is size 10. A minimum of 0.8 stops at
    // 16 although the text is still too wide, and 0.2 does not go below 10, because that already
    // fits. A minimum of 0 means no shrinking at all.
    struct Case {
        bool adjusts;
        double minScale;
        double expectedSize;
    } cases[] = {
        {false, 0.5, 20}, {true, 0, 20}, {true, 0.5, 10}, {true, 0.8, 16}, {true, 0.2, 10},
    };
    for (auto& c : cases) {
        label->setAdjustsFontSizeToFitWidth(c.adjusts);
        label->setMinimumScaleFactor(c.minScale);
        EXPECT_DOUBLE_EQ(label->fontForDrawing().pointSize(), c.expectedSize)
            << c.adjusts << " " << c.minScale;
    }
}

TEST_F(ControlTest, SegmentedControlSelectionAndValueChanged) {
    auto seg = SegmentedControl::createWithItems({"Day", "Week", "Month"});
    seg->setFrame({50, 50, 300, 29});
    window->addSubview(seg);
    seg->layoutIfNeeded();
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::NoSegment);
    int changes = 0;
    seg->addAction([&](Control&) { ++changes; }, ControlEvent::ValueChanged);

    // Segment rectangles are in the control's own coordinates, but taps are in window coordinates,
    // so the control's origin of (50, 50) must be added. A null view means the window.
    auto centre = [&](int i) {
        return seg->convertPoint_toView(seg->rectForSegmentAtIndex(i).center(), nullptr);
    };
    tap(centre(1));
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    EXPECT_EQ(changes, 1);
    tap(centre(1));
    EXPECT_EQ(changes, 1) << "the selected segment again is no change";
    seg->setSelectedSegmentIndex(2);
    EXPECT_EQ(changes, 1) << "setting from code sends nothing";
    // An index past the last segment clears the selection instead of being clamped to the last
    // one.
    seg->setSelectedSegmentIndex(7);
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);

    seg->setEnabled_forSegmentAtIndex(false, 0);
    // A disabled segment ignores the tap, so the selection stays empty.
    tap(centre(0));
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);

    seg->setMomentary(true);
    // -2 is neither a segment nor the -1 for no selection, so it shows whether the action ran.
    int seen = -2;
    seg->addAction(
        [&](Control& c) { seen = static_cast<SegmentedControl&>(c).selectedSegmentIndex(); },
        ControlEvent::ValueChanged);
    // A momentary control shows the tapped index only while its actions run, and has no selection
    // again afterwards.
    tap(centre(2));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);

    // Fixed widths leave the rest to the others; removing the selected segment selects none.
    seg->setWidth_forSegmentAtIndex(100, 0);
    // The fixed 100 leaves 200 of the 300 points for the other two segments, 100 each.
    EXPECT_EQ(seg->rectForSegmentAtIndex(1), gfx::Rect(100, 0, 100, 29));
    seg->setMomentary(false);
    seg->setSelectedSegmentIndex(1);
    // Removing a segment before the selected one lowers the index from 1 to 0, so the same segment
    // stays selected.
    seg->removeSegmentAtIndex_animated(0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 0);
    seg->removeSegmentAtIndex_animated(0);
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
}

TEST_F(ControlTest, SliderClampsAndReportsDrags) {
    auto slider = Slider::create({0, 100, 228, 31});  // 200 points of thumb travel
    window->addSubview(slider);
    struct Case {
        double min, max, set, expected;
    } cases[] = {{0, 1, 2, 1}, {0, 1, -1, 0}, {0, 100, 50, 50}, {10, 20, 5, 10}};
    // The control is reused, so the old range is still partly in place while a new one is set. The
    // value is checked only after both limits and the value are in.
    for (auto& c : cases) {
        slider->setMinimumValue(c.min);
        slider->setMaximumValue(c.max);
        slider->setValue(c.set);
        EXPECT_EQ(slider->value(), c.expected);
    }
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    slider->setValue(50);
    slider->setMaximumValue(40);
    EXPECT_EQ(slider->value(), 40) << "narrowing the range clamps the value";

    slider->setMaximumValue(100);
    slider->setValue(0);
    int changes = 0;
    slider->addAction([&](Control&) { ++changes; }, ControlEvent::ValueChanged);
    // The thumb's centre at the minimum: (228 - 200) / 2 = 14 from the left edge, and half of the
    // height 31 below the top at 100.
    gfx::Point thumb{14, 115.5};
    // 100 of the 200 points of travel on a range of 100 give a value of 50. The drag has four
    // steps, and a continuous slider reports each one.
    drag(thumb, thumb + gfx::Point(100, 0), 0.2, 4);
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    EXPECT_EQ(changes, 4);

    slider->setContinuous(false);
    changes = 0;
    // The value is 50 after the first drag, so the thumb now stands 100 points to the right of its
    // start.
    gfx::Point at{14 + 100, 115.5};
    // Goes far past the end of the track, so the value stops at the maximum. A slider that is not
    // continuous reports once for the whole drag.
    drag(at, at + gfx::Point(500, 0), 0.2, 4);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(changes, 1);

    changes = 0;
    // At value 100 the thumb is at x = 214, so a touch at 20 misses it by 194 points.
    drag({20, 115.5}, {60, 115.5}, 0.2, 4);  // far from the thumb: no drag
    EXPECT_EQ(changes, 0);
}

TEST_F(ControlTest, ImageViewAnimatesFramesOnTheClock) {
    auto view = ImageView::create(solid({20, 10}, gfx::Color::white()));
    EXPECT_EQ(view->bounds().size, gfx::Size(20, 10));
    std::vector<gfx::ImagePtr> frames;
    for (auto c : {gfx::Color::red(), gfx::Color::green(), gfx::Color::blue(), gfx::Color::black()})
        frames.push_back(solid({4, 4}, c));
    view->setAnimationImages(frames);
    view->setAnimationDuration(0.4);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    // Four frames in 0.4 s give 0.1 s each. The advances add up to 0, 0.1, 0.35, 0.45 and 0.75 s;
    // at 0.45 the second round has begun with frame 0, and 0.75 is 0.35 into it, which is frame 3.
    struct Step {
        double advance;
        int frame;
    } steps[] = {{0, 0}, {0.1, 1}, {0.25, 3}, {0.1, 0}, {0.3, 3}};
    for (auto& s : steps) {
        wait(s.advance);
        EXPECT_EQ(view->currentAnimationFrame(), s.frame);
        EXPECT_EQ(view->displayedImage(), frames[std::size_t(s.frame)]);
    }
    // The total is now 0.85 s, past the two rounds of 0.4 s. The view goes back to its still image
    // rather than holding the last frame.
    wait(0.1);
    EXPECT_FALSE(view->isAnimating()) << "two rounds of 0.4 s are over";
    EXPECT_EQ(view->displayedImage(), view->image());
    // A count of 0 repeats without end: 10 seconds are 25 rounds and the animation is still
    // running.
    view->setAnimationRepeatCount(0);
    view->startAnimating();
    wait(10);
    EXPECT_TRUE(view->isAnimating());
    view->stopAnimating();
    EXPECT_EQ(view->currentAnimationFrame(), -1);
}

TEST_F(ControlTest, ImageRectForContentModes) {
    const gfx::Rect b{0, 0, 100, 50};
    const gfx::Size img{20, 20};
    // Fit uses the smaller scale, 50 / 20 = 2.5, for a 50 x 50 image centred at x = 25. Fill uses
    // the larger, 100 / 20 = 5, for 100 x 100, which sticks out 25 points above and below. The
    // other modes after ScaleToFill keep the 20 x 20 size and only place it.
    struct Case {
        ContentMode mode;
        gfx::Rect expected;
    } cases[] = {
        {ContentMode::ScaleToFill, b},
        {ContentMode::ScaleAspectFit, {25, 0, 50, 50}},
        {ContentMode::ScaleAspectFill, {0, -25, 100, 100}},
        {ContentMode::Center, {40, 15, 20, 20}},
        {ContentMode::TopLeft, {0, 0, 20, 20}},
        {ContentMode::Right, {80, 15, 20, 20}},
        {ContentMode::BottomRight, {80, 30, 20, 20}},
    };
    for (auto& c : cases)
        EXPECT_EQ(ImageView::imageRectForContentMode(c.mode, img, b), c.expected) << int(c.mode);
}

TEST_F(ControlTest, SmallControlsKeepTheirValuesInRange) {
    auto pc = PageControl::create({0, 0, 200, 37});
    window->addSubview(pc);
    pc->setNumberOfPages(3);
    // Page 9 of 3 is clamped to the last index, 2.
    pc->setCurrentPage(9);
    EXPECT_EQ(pc->currentPage(), 2);
    pc->setCurrentPage(0);
    int changes = 0;
    pc->addAction([&](Control&) { ++changes; }, ControlEvent::ValueChanged);
    // A tap moves by one page towards its side and does not jump to the place touched: far right
    // from page 0 leads to 1, not 2.
    tap({190, 18});  // right of the current dot
    EXPECT_EQ(pc->currentPage(), 1);
    tap({5, 18});
    EXPECT_EQ(pc->currentPage(), 0);
    tap({5, 18});  // already the first page
    // Three taps but two changes, since the tap on the first page had nowhere to go and sent
    // nothing.
    EXPECT_EQ(changes, 2);
    pc->setHidesForSinglePage(true);
    pc->setNumberOfPages(1);
    EXPECT_TRUE(pc->isHidden());
    pc->setNumberOfPages(0);
    // With no pages the current page stays at 0 and does not become -1.
    EXPECT_EQ(pc->currentPage(), 0);

    auto sw = Switch::create({0, 100, 0, 0});
    window->addSubview(sw);
    // The frame asks for a size of zero, but a switch always takes its own fixed size.
    EXPECT_EQ(sw->bounds().size, Switch::kSize);
    int flips = 0;
    sw->addAction([&](Control&) { ++flips; }, ControlEvent::ValueChanged);
    tap({20, 115});
    EXPECT_TRUE(sw->isOn());
    sw->setOn_animated(false, true);
    // Only the tap is counted; turning the switch off from code sends no event.
    EXPECT_EQ(flips, 1);

    auto progress = ProgressView::create();
    // Values outside 0 to 1 are clamped at both ends, by the animated setter as well.
    progress->setProgress(1.5);
    EXPECT_EQ(progress->progress(), 1);
    progress->setProgress_animated(-1, true);
    EXPECT_EQ(progress->progress(), 0);

    auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    // The spinner is hidden whenever it is not animating, including before its first start.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    wait(0.5);
    EXPECT_EQ(spinner->currentSpoke(), 6);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
}
