// The shared page widgets: the flip card, the paged container, the zooming text, the word
// look-up text and the picture export.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/Common/widgets/UIView_Export.h"
#include "testing/GestureInput.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "tests/src/PictureTestSupport.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/PopoverController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// Drives the shared page widgets in a tablet-sized window, partly by direct calls and partly by
// synthetic taps, pans and pinches, and checks the frames, callbacks, posted messages and files
// that result. Work that takes time, such as a flip, a settling scroll or a popover, moves on
// while the fixture runs the main run loop, so those tests act, run for a while and then check.
// Gestures take window coordinates, so points inside a widget are converted first. Several tests
// walk a table of cases and build a fresh widget for each row, so that one row's state cannot leak
// into the next.
class PageWidgetsTest : public commontest::TabletWindowWorld {
  protected:
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // The null target stands for the window, whose coordinates the input helper expects.
    gfx::Point inWindow(const std::shared_ptr<ui::View>& view, gfx::Point p) {
        return view->convertPoint_toView(p, nullptr);
    }
};

// ---- Flip card ----

TEST_F(PageWidgetsTest, FlipNamesTheStartingFaceUntilTheHalfSecondIsOver) {
    auto card = TransitionTextView::create(gfx::Rect(100, 100, 300, 200));
    window->addSubview(card);
    EXPECT_TRUE(card->displayingPrimary());
    EXPECT_FALSE(card->primaryView()->isHidden());
    EXPECT_TRUE(card->secondaryView()->isHidden());

    int done = 0;
    ASSERT_TRUE(card->horizontalFlipWithCompletion([&] { ++done; }));
    // This stops 0.05 s short of the half second, so the starting face must still be reported and
    // the block must not have run.
    run(0.45);
    EXPECT_TRUE(card->displayingPrimary()) << "still turning";
    EXPECT_EQ(done, 0);
    // A second turn asked for mid-flip would start from the wrong face: refused.
    EXPECT_FALSE(card->horizontalFlipWithCompletion([&] { done += 100; }));
    // The total is now 0.55 s, just past the end of the turn.
    run(0.1);
    EXPECT_FALSE(card->displayingPrimary());
    // Exactly 1 also proves that the refused request dropped its block: had that run too, the
    // count would be 101.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(card->primaryView()->isHidden());
    EXPECT_FALSE(card->secondaryView()->isHidden());

    // And back again, with no block at all.
    ASSERT_TRUE(card->horizontalFlipWithCompletion({}));
    run(TransitionTextView::kFlipDuration + 0.05);
    EXPECT_TRUE(card->displayingPrimary());
    EXPECT_FALSE(card->primaryView()->isHidden());
    // The first block belongs to the first turn alone, so turning back without a block leaves the
    // count at 1.
    EXPECT_EQ(done, 1);
}

TEST_F(PageWidgetsTest, FacesAlignTopOrCentre) {
    auto card = TransitionTextView::create(gfx::Rect(0, 0, 300, 200));
    card->primaryView()->setFrame(gfx::Rect(0, 0, 100, 50));
    card->secondaryView()->setFrame(gfx::Rect(0, 0, 200, 80));
    // Both ways of aligning centre a face across the card and keep its size: (300 - 100) / 2 = 100
    // for the first face, (300 - 200) / 2 = 50 for the second. Here y becomes 0.
    card->setSubViewAlignTop();
    EXPECT_EQ(card->primaryView()->frame(), gfx::Rect(100, 0, 100, 50));
    EXPECT_EQ(card->secondaryView()->frame(), gfx::Rect(50, 0, 200, 80));
    // Now the height is centred as well: (200 - 50) / 2 = 75 and (200 - 80) / 2 = 60.
    card->setSubViewToCenter();
    EXPECT_EQ(card->primaryView()->frame(), gfx::Rect(100, 75, 100, 50));
    EXPECT_EQ(card->secondaryView()->frame(), gfx::Rect(50, 60, 200, 80));
}

// ---- Paged container ----

base::Value items(int n) {
    std::vector<base::Value> v;
    for (int i = 0; i < n; ++i) v.emplace_back(i);
    return base::Value::array(std::move(v));
}

TEST_F(PageWidgetsTest, PagesAndListPlaceTheirViews) {
    // The pages meet the container's bottom, the control's height below its top; the control
    // hangs under them.
    auto paged = PLEUIScrollViewWithPageControl::create(gfx::Rect(0, 0, 600, 420), items(3));
    // Of the 420 in height, 20 go to the control's height, which leaves pages of 400. Three pages
    // of 600 make the content 1800 wide.
    EXPECT_EQ(paged->scrollView()->frame(), gfx::Rect(0, 20, 600, 400));
    EXPECT_EQ(paged->scrollView()->contentSize(), gfx::Size(1800, 400));
    EXPECT_TRUE(paged->scrollView()->isPagingEnabled());
    ASSERT_TRUE(paged->pageControl());
    // The control starts at y 420, which is the container's own height, so it lies just below the
    // container's bounds.
    EXPECT_EQ(paged->pageControl()->frame(), gfx::Rect(0, 420, 600, 20));
    EXPECT_EQ(paged->pageControl()->numberOfPages(), 3);

    struct Case {
        int index;
        double offsetY;
        std::optional<gfx::Point> origin;  // none: refused
    };
    // A view is centred across its page: index 0 gives (600 - 100) / 2 = 250, and index 2 gives 2
    // * 600 + 250 = 1450. The offset becomes y unchanged. Index 3 equals the number of pages and
    // is therefore the first one past the end.
    const Case cases[] = {
        {0, 0, gfx::Point{250, 0}},
        {2, 30, gfx::Point{1450, 30}},
        {3, 0, std::nullopt},
        {-1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        auto view = ui::View::create(gfx::Rect(0, 0, 100, 50));
        bool added = paged->addSubview_withIndex_offsetY(view, c.index, c.offsetY);
        EXPECT_EQ(added, c.origin.has_value()) << c.index;
        if (c.origin) {
            EXPECT_EQ(view->frame().origin, *c.origin) << c.index;
            EXPECT_EQ(view->superview(), paged->scrollView());
        } else {
            // A refused view must be left without a parent, not merely reported as refused.
            EXPECT_FALSE(view->superview()) << c.index;
        }
    }

    // A gap under the pages: the control moves down, the container grows about its centre.
    gfx::Point centre = paged->center();
    // The height goes from 420 to 430 while the centre stays put, so the container's top edge
    // rises by 5.
    paged->setControlInnerSpanY(10);
    EXPECT_EQ(paged->pageControl()->frame(), gfx::Rect(0, 430, 600, 20));
    EXPECT_DOUBLE_EQ(paged->bounds().height(), 430);
    EXPECT_EQ(paged->center(), centre);

    // The last argument, 1, selects the list layout. With no control to make room for, the scroll
    // view fills the whole container.
    auto list = PLEUIScrollViewWithPageControl::create(gfx::Rect(0, 0, 300, 200), items(0), 1);
    EXPECT_FALSE(list->pageControl());
    EXPECT_EQ(list->scrollView()->frame(), gfx::Rect(0, 0, 300, 200));
    EXPECT_FALSE(list->scrollView()->delegate()) << "the list tells nobody of its scrolling";
    // The list has no control: the gap alone is added, about the centre.
    list->setControlInnerSpanY(10);
    EXPECT_DOUBLE_EQ(list->bounds().height(), 210);
    EXPECT_EQ(list->center(), gfx::Point(150, 100));
    auto first = ui::View::create(gfx::Rect(10, 0, 100, 120));
    auto second = ui::View::create(gfx::Rect(20, 0, 100, 150));
    // List views stack downwards, and here the offset is the gap above the view. The first runs
    // from 5 to 125, the second starts at 125 + 8 = 133 and ends at 283, which becomes the content
    // height. Their own x of 10 and 20 is replaced by the centred (300 - 100) / 2 = 100. Both
    // indices are accepted although the item array is empty.
    list->addSubview_withIndex_offsetY(first, 0, 5);
    list->addSubview_withIndex_offsetY(second, 1, 8);
    EXPECT_EQ(first->frame(), gfx::Rect(100, 5, 100, 120));
    EXPECT_EQ(second->frame(), gfx::Rect(100, 133, 100, 150));
    EXPECT_DOUBLE_EQ(list->scrollView()->contentSize().height, 283);
}

// Keeps the reported page indices in order, so the last entry is the page where the scroll came to
// rest.
struct PageRecorder : PLEUIScrollViewWithPageControlDelegate {
    void didEndDecelerating(int pageIndex) override { pages.push_back(pageIndex); }
    std::vector<int> pages;
};

TEST_F(PageWidgetsTest, DragPastEitherEndAsksForTheNextCoursePage) {
    struct Case {
        const char* name;
        int pages;
        int startPage;
        double dx;                     // below 0 the finger moves left: the content moves on
        std::optional<int> direction;  // "ScrollDirection" posted, none: no post
    };
    // The page the drag began on decides: a long drag onto the last (or first) page does not
    // also leave the pages.
    const Case cases[] = {
        {"forward on the last page", 3, 2, -200, 0},
        {"backward on the first page", 3, 0, 200, 1},
        {"backward on the last page", 3, 2, 200, std::nullopt},
        {"forward on a middle page", 3, 1, -200, std::nullopt},
        {"forward on the first page", 3, 0, -200, std::nullopt},
        {"backward on a lone page", 1, 0, 200, std::nullopt},
        {"forward from a middle page onto the last", 3, 1, -400, std::nullopt},
        {"backward from the second page onto the first", 3, 1, 400, std::nullopt},
    };
    for (const auto& c : cases) {
        auto paged =
            PLEUIScrollViewWithPageControl::create(gfx::Rect(100, 100, 600, 420), items(c.pages));
        window->addSubview(paged);
        // Pages are 600 wide, so start page 2 means offset 1200. It is set directly, before the
        // finger goes down, because the page at the start of the drag decides the outcome.
        paged->scrollView()->setContentOffset({600.0 * c.startPage, 0});
        std::vector<base::Value> posts;
        // The callback writes to posts by reference, so posts has to outlive the observation;
        // token is declared after it and is therefore destroyed first.
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            "MsgScrollPageDidEnded",
            [&](const base::Notification& n) { posts.push_back(n.userInfo); });

        // With the container at (100, 100), this point is (400, 300) in the window. The longest
        // drags, 400 either way, end at x 0 and x 800 and so stay within the window.
        gfx::Point mid = inWindow(paged, {300, 200});
        input->pan(mid, {mid.x + c.dx, mid.y}, 10, 0.3);
        // The scroll needs time to settle after the finger lifts. Checking at once could miss a
        // post, or pass a row that expects none too early.
        run(1.5);

        if (c.direction) {
            // This has to stop the test on failure, because the next line reads the first entry.
            ASSERT_EQ(posts.size(), 1u) << c.name;
            EXPECT_EQ(posts[0]["ScrollDirection"].intValue(), *c.direction) << c.name;
        } else {
            EXPECT_TRUE(posts.empty()) << c.name;
        }
        // The next row puts its container in the same place, so this one must not stay behind to
        // take part in the touches.
        paged->removeFromSuperview();
    }
}

TEST_F(PageWidgetsTest, SettledSwipeMovesThePageControlAndTellsTheDelegate) {
    auto paged = PLEUIScrollViewWithPageControl::create(gfx::Rect(100, 100, 600, 420), items(3));
    window->addSubview(paged);
    auto recorder = std::make_shared<PageRecorder>();
    paged->setDelegate(recorder);
    gfx::Point mid = inWindow(paged, {400, 200});
    // The finger travels 300 to the left, half a page, and paging then carries the content on to a
    // whole page at offset 600.
    input->pan(mid, {mid.x - 300, mid.y}, 10, 0.2);
    run(1.5);
    EXPECT_DOUBLE_EQ(paged->scrollView()->contentOffset().x, 600);
    EXPECT_EQ(paged->pageControl()->currentPage(), 1);
    ASSERT_FALSE(recorder->pages.empty());
    // Just the final report is checked, so earlier calls on the way to page 1 would be accepted.
    EXPECT_EQ(recorder->pages.back(), 1);
}

TEST_F(PageWidgetsTest, PagedContainerPicture) {
    auto paged = PLEUIScrollViewWithPageControl::create(gfx::Rect(112, 150, 800, 460), items(4));
    paged->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
    const char* words[] = {"apple", "banana", "cherry", "date"};
    for (int i = 0; i < 4; ++i) {
        auto card = ui::Label::create(gfx::Rect(0, 0, 360, 240));
        card->setText(words[i]);
        card->setTextAlignment(gfx::TextAlignment::Center);
        card->setFont(gfx::Font::boldSystemFont(40));
        card->setBackgroundColor(gfx::Color::fromRGB255(200, 225, 245));
        paged->addSubview_withIndex_offsetY(card, i, 80);
    }
    // The gap makes the container 472 high about an unchanged centre, so its top edge moves from
    // 150 to 144. The sample points further down are in window coordinates and have to allow for
    // such a shift.
    paged->setControlInnerSpanY(12);
    window->addSubview(paged);
    paged->scrollView()->setContentOffset({800, 0});
    // Setting the offset in code is no gesture, so the test calls the end-of-scroll handler
    // itself. Offset 800 is one page width, which gives page 1.
    paged->scrollViewDidEndDecelerating(*paged->scrollView());
    run(0.1);
    EXPECT_EQ(paged->pageControl()->currentPage(), 1);
    const std::string shot = ui::testing::screenshotPath("paged_container.png");
    // At scale 1 one point is one pixel, so the picture measures 1024 by 768 and can be sampled at
    // window coordinates. The second card spans x from 112 + (800 - 360) / 2 = 332 to 692; the
    // samples at 340 and 684 lie 8 inside its sides.
    EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(*window, shot, 1));
    // The container's ground around the second card, centred in its page.
    picturetest::expectPicture(shot, {1024, 768},
                               {{{120, 160}, gfx::Color::fromRGB255(250, 246, 236)},
                                {{340, 250}, gfx::Color::fromRGB255(200, 225, 245)},
                                {{684, 462}, gfx::Color::fromRGB255(200, 225, 245)}});
}

// ---- Zooming text ----

TEST_F(PageWidgetsTest, ZoomStepsATwentiethAndKeepsStrictlyInsideTheBounds) {
    struct Case {
        double size, scale, expected;  // expected font size afterwards
    };
    // The new size is size * (1 + (scale - 1) / 20), and it is taken if it lies strictly between
    // 20 and 100. A refused step leaves the font as it was instead of clamping it: 16 stays 16,
    // although that is itself below the minimum.
    const Case cases[] = {
        {40, 2, 42},                         // spread: + (2 - 1) / 20
        {40, 0.5, 39},                       // pinch: − (1 − 0.5) / 20
        {40, 1, 40},     {21, 0.5, 20.475},  // just above the minimum: taken
        {16, 6, 16},                         // 20 exactly: refused
        {80, 6, 80},                         // 100 exactly: refused
        {99, 1.5, 99},                       // 101.475: refused
        {20.5, 0, 20.5},                     // 19.475: refused
    };
    for (const auto& c : cases) {
        auto text = PLEZoomableUITextView::create(gfx::Rect(0, 0, 400, 300));
        // The text must not be empty, as the attributes of its first character are read below.
        text->setText("Read me aloud");
        text->setFont(gfx::Font::systemFont(c.size));
        double reached = text->applyZoomScale(c.scale, false);
        // The return value is the size that was asked for, even when it is refused: 16 at scale 6
        // returns 20 while the font stays at 16.
        EXPECT_DOUBLE_EQ(reached, PLEZoomableUITextView::zoomedSize(c.size, c.scale));
        double expected = c.expected;
        EXPECT_DOUBLE_EQ(text->font().pointSize(), expected) << c.size << " x " << c.scale;
        // The size has to reach the attributed text too, not just the view's own font property.
        ASSERT_TRUE(text->attributedText().attributesAt(0).font);
        EXPECT_DOUBLE_EQ(text->attributedText().attributesAt(0).font->pointSize(), expected);
    }
}

TEST_F(PageWidgetsTest, AfterZoomHearsTheEndOfEachPinchEvenWhenRefused) {
    auto text = PLEZoomableUITextView::create(gfx::Rect(0, 0, 400, 300));
    text->setFont(gfx::Font::systemFont(99));
    std::vector<float> heard;
    text->setAfterZoom([&](float size) { heard.push_back(size); });
    // The second argument tells whether the pinch has ended. This step is taken, 99 * 1.01 =
    // 99.99, but the block stays silent because the pinch goes on.
    text->applyZoomScale(1.2, false);  // 99.99: taken
    EXPECT_TRUE(heard.empty());
    text->applyZoomScale(1.5, true);  // 102.49: refused, still heard
    ASSERT_EQ(heard.size(), 1u);
    // The block hears the refused size of about 102.49, not the one in force, so a caller that
    // stores the value cannot assume it is the font's size. It arrives as a float, hence the float
    // comparison.
    EXPECT_FLOAT_EQ(heard[0], static_cast<float>(99 * 1.01 * 1.025));
    EXPECT_DOUBLE_EQ(text->font().pointSize(), 99 * 1.01);
}

TEST_F(PageWidgetsTest, PinchOnThePageZoomsTheTextOnlyWhenAllowed) {
    auto page = ui::View::create(gfx::Rect(0, 0, 1024, 768));
    window->addSubview(page);
    // Passing false leaves zooming out: the view has no more recognisers than a plain text view.
    auto still = PLEZoomableUITextView::create(gfx::Rect(0, 0, 400, 300), false);
    EXPECT_TRUE(still->gestureRecognizers().size() ==
                ui::TextView::create(gfx::Rect())->gestureRecognizers().size());
    EXPECT_EQ(still->backgroundColor(), gfx::Color::clear());

    auto text = PLEZoomableUITextView::create(gfx::Rect(50, 50, 400, 300));
    text->setFont(gfx::Font::systemFont(30));
    text->setText("The fox runs.");
    page->addSubview(text);
    // The recogniser goes on the parent, so the text must already have been added to the page.
    text->addGestureToSuperView();
    int ends = 0;
    text->setAfterZoom([&](float) { ++ends; });
    // Far from the text: only the page's recogniser sees the fingers.
    input->pinch({750, 500}, 2.0);
    run(0.5);
    EXPECT_GT(text->font().pointSize(), 30);
    // A whole pinch gives one call, at its end, however many size changes it brought.
    EXPECT_EQ(ends, 1);

    auto lone = PLEZoomableUITextView::create(gfx::Rect(0, 0, 100, 100));
    lone->addGestureToSuperView();  // no superview: nothing to do, nothing breaks
    EXPECT_EQ(lone->superview(), nullptr);
}

// ---- Word look-up ----

TEST_F(PageWidgetsTest, TappedWordShowsInAPopoverBesideThePicture) {
    auto text = PLTextViewWithDictionaryView::create(gfx::Rect(100, 100, 500, 300),
                                                     "Apples grow on tall trees");
    text->setFont(gfx::Font::systemFont(30));
    text->setDefaultTextColor(gfx::Color::fromRGB255(51, 51, 51));
    EXPECT_EQ(text->defaultTextColor(), gfx::Color::fromRGB255(51, 51, 51));
    window->addSubview(text);
    // Gives the window time to lay out the text before a word's position is asked for.
    run(0.1);

    // The range is a start and a length: "Apples " takes up characters 0 to 6, so "grow" starts at
    // 7 and is 4 long.
    gfx::Rect grow = text->anchorRectForWordRange({7, 4});
    ASSERT_GT(grow.width(), 0);
    input->tap(inWindow(text, grow.center()));
    run(0.5);
    EXPECT_EQ(text->lookedUpWord(), "grow");
    ASSERT_TRUE(text->popoverController());
    EXPECT_TRUE(text->popoverController()->isPopoverVisible());
    auto shown = text->popoverController()->contentViewController()->view();
    bool labelled = false;
    // The popover's content is searched for a direct subview whose accessibility text is the word,
    // so the check does not depend on the order of the subviews.
    for (const auto& v : shown->subviews())
        if (v->accessibilityText() == "grow") labelled = true;
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(
        *window, ui::testing::screenshotPath("dictionary_popover.png"), 1));

    // Between words there is nothing to look up; past the text the nearest letter counts.
    gfx::Rect space = text->anchorRectForWordRange({6, 1});
    EXPECT_FALSE(text->lookUpWordAtPoint(space.center()));
    // The point is in the view's own coordinates, near the bottom right corner of its 500 by 300
    // area and well past the last letter.
    EXPECT_EQ(text->lookUpWordAtPoint({480, 280}), "trees");

    // A picture in the top-left corner pushes anchors on its lines to the right.
    text->setLayoutOffsetSize({80, 20});
    text->setLayoutType(1);
    gfx::Rect shifted = text->anchorRectForWordRange({7, 4});
    EXPECT_DOUBLE_EQ(shifted.origin.x, grow.origin.x + 80);
    // A picture of height 0 reaches no line, so the anchor returns to its first place even with
    // the layout type still set.
    text->setLayoutOffsetSize({80, 0});
    EXPECT_EQ(text->anchorRectForWordRange({7, 4}), grow) << "line below the picture";
}

// ---- Export ----

TEST_F(PageWidgetsTest, ExportWritesPngOrFullQualityJpeg) {
    auto view = ui::View::create(gfx::Rect(0, 0, 40, 30));
    view->setBackgroundColor(gfx::Color(1, 0, 0, 1));
    const std::string dir = base::Sandbox::tmpPath();

    const std::string png = dir + "/card.png";
    ASSERT_TRUE(UIView_Export::writeToFileAtPath_scale(*view, png, 2));
    auto bytes = base::FileManager::readFile(png);
    ASSERT_TRUE(bytes && bytes->size() > 8);
    // A PNG file opens with an 8-byte signature whose second to fourth bytes spell "PNG".
    EXPECT_EQ((*bytes)[1], 'P');
    auto picture = gfx::Image::fromFile(png, 1);
    ASSERT_TRUE(picture);
    // Scale multiplies points into pixels: 40 points wide at scale 2 gives 80.
    EXPECT_EQ(picture->pixelWidth(), 80);

    // Only a small-letter "png" extension asks for PNG.
    for (const std::string name : {"card.jpg", "card", "card.PNG.bak", "upper.PNG"}) {
        const std::string path = dir + "/" + name;
        ASSERT_TRUE(UIView_Export::writeToFileAtPath_scale(*view, path, 1)) << name;
        auto jpeg = base::FileManager::readFile(path);
        ASSERT_TRUE(jpeg && jpeg->size() > 2) << name;
        // JPEG data starts with the two bytes FF D8, which tells the format apart whatever the
        // file is called.
        EXPECT_EQ((*jpeg)[0], 0xFF) << name;
        EXPECT_EQ((*jpeg)[1], 0xD8) << name;
    }
}

TEST_F(PageWidgetsTest, ExportFailsWithoutWritingAnything) {
    auto view = ui::View::create(gfx::Rect(0, 0, 40, 30));
    auto empty = ui::View::create(gfx::Rect(0, 0, 0, 0));
    const std::string dir = base::Sandbox::tmpPath();
    struct Case {
        const char* name;
        // The rows hold plain pointers, so the two views created above must live until the loop
        // has finished.
        const ui::View* view;
        std::string path;
        float scale;
    };
    const Case cases[] = {
        {"missing folder", view.get(), dir + "/no/such/folder/card.png", 1},
        {"empty view", empty.get(), dir + "/empty.png", 1},
        {"zero scale", view.get(), dir + "/zero.png", 0},
        {"negative scale", view.get(), dir + "/negative.jpg", -1},
        {"path is a folder", view.get(), dir, 1},
        {"no path", view.get(), "", 1},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(UIView_Export::writeToFileAtPath_scale(*c.view, c.path, c.scale)) << c.name;
    }
    // The export must not create missing folders on the way to its target.
    EXPECT_FALSE(base::FileManager::isDirectory(dir + "/no"));
    // No size means there is no file, so a failed export has not left an empty one behind.
    EXPECT_FALSE(base::FileManager::fileSize(dir + "/empty.png"));
    EXPECT_FALSE(base::FileManager::fileSize(dir + "/zero.png"));
}

}  // namespace
