// The page text views: zoom steps and the footnote buttons that follow them, the half-second
// press that hands a finger to the drawing panel (and the notifications the panel draws from),
// and the word look-up with its limit, its word ranges and its popover or full screen per device.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/TextViewAnnotationTools.h"
#include "src/Common/widgets/LongPressableUITextView.h"
#include "src/Common/widgets/LookedUpWordRecorder.h"
#include "src/Common/widgets/MyUIReferenceLibraryViewController.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/Common/widgets/ScribboView.h"
#include "src/Common/widgets/UIView_Export.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/GestureInput.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PopoverController.h"
#include "ui/ProgressHUD.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// Keeps the words looked up.
struct WordsLookedUp : LookedUpWordRecorder {
    // Words stay in the order they were reported, repeats included, so a test can compare the
    // whole vector and catch a word recorded twice. A recorder shared between cases has to be
    // cleared before each one.
    std::vector<std::string> words;
    void recordLookedUpWord(const std::string& word) override { words.push_back(word); }
};

// Counts a notification and keeps the user info of the last one.
struct Heard {
    // The observer captures this, so a Heard must stay where it was constructed: a copy or a move
    // would leave the callback counting into the old object. Notifications posted before
    // construction are not counted, so create it ahead of the input that should trigger them.
    explicit Heard(const char* name) {
        token = base::NotificationCenter::defaultCenter().addObserver(
            name, [this](const base::Notification& n) {
                ++count;
                infos.push_back(n.userInfo);
            });
    }
    // Grows in step with infos, so a count of 1 means infos[0] is valid. Check the count before
    // indexing.
    int count = 0;
    std::vector<base::Value> infos;
    base::ObserverToken token;
};

// Fixture for the page text views. Each test starts on a tablet in the student edition; a test
// that needs another device calls open again, which replaces the window, root, page and input
// together. Gestures go in through input, and timers and animations advance only when run is
// called.
class TextViewsTest : public TestWorld {
  protected:
    // The definition source and the word recorder are installed globally, so both are cleared here
    // before a test relies on having none. The base set-up runs first, then open builds the
    // default window.
    void SetUp() override {
        TestWorld::SetUp();
        ui::DefinitionSource::install(nullptr);
        LookedUpWordRecorder::install(nullptr);
        open("tablet", 0);
    }
    // Clears what the test installed before the base class takes its world down, so no source or
    // recorder reaches the next test.
    void TearDown() override {
        ui::DefinitionSource::install(nullptr);
        LookedUpWordRecorder::install(nullptr);
        TestWorld::TearDown();
    }

    // A fresh world on a device, in an edition (1 teacher, 0 student), with a window whose root
    // controller holds the page.
    void open(const char* device, int appType) {
        // The world is reset and the device selected before the window is created, because the
        // window and page take their size from the device. Views, pages and recognizers kept from
        // an earlier open belong to the old window, and the new input does not reach them.
        commontest::resetWorld(appType);
        ui::DeviceProfile::select(device);
        window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::white());
        root = ui::ViewController::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        page = root->view();
        // The gesture source is bound to one window, so it is rebuilt with each new one; keeping
        // the old one would send touches to the replaced window.
        input = std::make_unique<ui::testing::GestureInput>(window);
        run(0.01);
    }
    // Waits are run-loop time: a press, double-tap wait or slide makes progress only inside this
    // call, so a check placed before it sees the state from before the timers fired.
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // GestureInput works in window points. A point taken from a text view, such as a character's
    // middle, must pass through here before it is tapped.
    gfx::Point inWindow(const std::shared_ptr<ui::View>& view, gfx::Point p) {
        return view->convertPoint_toView(p, nullptr);
    }
    // The middle of a character, in the text view's own coordinates.
    static gfx::Point characterCentre(const ui::TextView& view, size_t index) {
        // The layout manager's box is relative to the text container, so the container inset is
        // added to reach the view's own coordinates. Without it the point would be off by the
        // inset and could land on a neighbouring character or line.
        gfx::Rect box = view.layoutManager().boundingRectForGlyphRange_inTextContainer({index, 1});
        gfx::EdgeInsets inset = view.textContainerInset();
        return {box.midX() + inset.left, box.midY() + inset.top};
    }
    static std::optional<gfx::Color> colourAt(const ui::TextView& view, size_t index) {
        // Empty when the character carries no foreground colour. That lets a test tell text that
        // was never coloured from text set back to a default colour.
        return view.attributedText().attributesAt(index).foregroundColor;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::View> page;
    std::unique_ptr<ui::testing::GestureInput> input;
};

// ---- Zooming text ----

struct AnnotationRecorder : TextViewAnnotationTools {
    // Stands in for the footnote tools and logs the calls in order. The font size is read during
    // the call, which shows whether the buttons were laid before or after the font changed. A
    // missing finalText is logged as "<own text>", so it cannot be mistaken for a text that was
    // passed in.
    void addArticleAnnotaionsWithTextView(const std::shared_ptr<ui::TextView>& textView,
                                          const std::optional<std::string>& finalText,
                                          gfx::Color btnColor, gfx::Color btnNumColor) override {
        calls.push_back("add " + finalText.value_or("<own text>"));
        sizeWhenLaid = textView->font().pointSize();
        button = btnColor;
        number = btnNumColor;
    }
    void removeAllButtons() override { calls.push_back("remove"); }
    std::vector<std::string> calls;
    double sizeWhenLaid = 0;
    gfx::Color button, number;
};

// Runs a zoom step on text that grows, text already at the top and text that may not zoom. In each
// case the buttons are removed and laid again once and the callback fires once, even if the font
// keeps its size.
TEST_F(TextViewsTest, EveryZoomStepLaysTheFootnoteButtonsAgainOverTheNewLines) {
    struct Case {
        const char* name;
        bool canZoom;
        double size, scale, expected;
    };
    // A spread of 1.5 does not multiply the size: 30 points becomes 30.75, a small step. At 99 the
    // same spread leaves the font alone, and with canZoom false neither a spread nor a pinch
    // changes 30.
    const Case cases[] = {
        {"spread", true, 30, 1.5, 30.75},
        {"refused at the top", true, 99, 1.5, 99},
        {"not zoomable", false, 30, 1.5, 30},
        {"not zoomable, pinched", false, 30, 0.5, 30},
    };
    for (const auto& c : cases) {
        auto text = PLEZoomableUITextView::create(gfx::Rect(0, 0, 400, 300), c.canZoom);
        text->setFont(gfx::Font::systemFont(c.size));
        text->setText("Read[^1] me aloud");
        auto tools = std::make_shared<AnnotationRecorder>();
        text->setAnnotationTools(tools);
        std::vector<float> heard;
        text->setAfterZoom([&](float size) { heard.push_back(size); });
        text->applyZoomScale(c.scale, true);
        EXPECT_DOUBLE_EQ(text->font().pointSize(), c.expected) << c.name;
        ASSERT_EQ(heard.size(), 1u) << c.name;
        // The callback is compared with zoomedSize, not with the expected font size, because it
        // also fires when the font was left unchanged. Its argument is the computed size, which
        // need not be the size in use.
        EXPECT_FLOAT_EQ(heard[0], float(PLEZoomableUITextView::zoomedSize(c.size, c.scale)))
            << c.name;
        // Old buttons off first, then new ones over the text as it now stands.
        EXPECT_EQ(tools->calls, (std::vector<std::string>{"remove", "add Read[^1] me aloud"}))
            << c.name;
        EXPECT_DOUBLE_EQ(tools->sizeWhenLaid, c.expected) << c.name;
        EXPECT_EQ(tools->button, gfx::Color::fromRGB255(240, 184, 0)) << c.name;
        EXPECT_EQ(tools->number, gfx::Color::white()) << c.name;
    }
    // With zooming off both size limits read 0, so code that clamps to them must look at whether
    // zooming is on first.
    auto still = PLEZoomableUITextView::create(gfx::Rect(0, 0, 10, 10), false);
    EXPECT_EQ(still->maxFontSize(), 0);
    EXPECT_EQ(still->minFontSize(), 0);
}

// Adding a recognizer through addPageGestureRecognizer overwrites its tap count: 2 and 3 both
// become 1. The number of touches still matters, since only the one-finger tap ends editing.
TEST_F(TextViewsTest, TapsAddedToTheZoomingTextTakeOneTapAndEndEditing) {
    auto text = PLEZoomableUITextView::create(gfx::Rect(0, 0, 400, 300));
    page->addSubview(text);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(nullptr);
    doubleTap->setNumberOfTapsRequired(2);
    auto twoFingers = std::make_shared<ui::TapGestureRecognizer>(nullptr);
    twoFingers->setNumberOfTapsRequired(3);
    twoFingers->setNumberOfTouchesRequired(2);
    text->addPageGestureRecognizer(doubleTap);
    text->addPageGestureRecognizer(twoFingers);
    EXPECT_EQ(doubleTap->numberOfTapsRequired(), 1);
    EXPECT_EQ(twoFingers->numberOfTapsRequired(), 1);

    ASSERT_TRUE(text->becomeFirstResponder());
    // The arguments after the point are taps, then fingers: one tap with two fingers. The wait
    // after it gives the recognizers time to settle before the focus is checked.
    input->tap(inWindow(text, {200, 150}), 1, 2);  // two fingers: editing goes on
    run(0.5);
    EXPECT_TRUE(text->isFirstResponder());
    input->tap(inWindow(text, {200, 150}));
    run(0.5);
    EXPECT_FALSE(text->isFirstResponder());
}

// ---- Long press ----

TEST_F(TextViewsTest, HalfASecondStillHandsTheFingerToTheDrawingPanel) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // "down", "move", "wait 0.x", "swipe", "up", "cancel"
        int pressed, ended;
    };
    // The waits sit on both sides of the half second. 0.6 fires and 0.4 does not, and the extra
    // 0.5 after an early lift, cancel or swipe would expose a timer left running. In "moved, then
    // rested" 0.2 + 0.4 = 0.6 still fires, so a small move does not restart the clock. "long held"
    // shows that one press fires once.
    const Case cases[] = {
        {"held still", {"down", "wait 0.6"}, 1, 0},
        {"held, then lifted", {"down", "wait 0.6", "up"}, 1, 1},
        {"lifted early", {"down", "wait 0.4", "up", "wait 0.5"}, 0, 1},
        {"cancelled early", {"down", "wait 0.2", "cancel", "wait 0.5"}, 0, 1},
        {"page turned first", {"down", "wait 0.3", "swipe", "wait 0.5"}, 0, 0},
        {"moved, then rested", {"down", "wait 0.2", "move", "wait 0.4"}, 1, 0},
        {"long held", {"down", "wait 2"}, 1, 0},
    };
    for (const auto& c : cases) {
        auto text = LongPressableUITextView::create(gfx::Rect(100, 100, 500, 300));
        text->setText("Hold a finger on this text to draw over the page.");
        page->addSubview(text);
        run(0.01);
        int blocks = 0;
        // The block and the notification are counted apart, as callers may use either; both must
        // fire the same number of times.
        text->setDidLongPressed([&] { ++blocks; });
        Heard pressed("DidLongPressedTextView"), ended("DidFingerTouchesEnded");
        const gfx::Point at{300, 200};
        for (const std::string& step : c.steps) {
            if (step == "down") input->down(0, at);
            if (step == "move") input->move(0, {at.x + 3, at.y + 2});
            if (step == "up") input->up(0);
            if (step == "cancel") input->cancel(0);
            if (step == "swipe") base::NotificationCenter::defaultCenter().post("DidPageSwiped");
            // Takes the number after the five characters of "wait ", so "wait 0.6" runs the loop
            // for 0.6 seconds.
            if (step.rfind("wait ", 0) == 0) run(std::stod(step.substr(5)));
        }
        EXPECT_EQ(pressed.count, c.pressed) << c.name;
        EXPECT_EQ(blocks, c.pressed) << c.name;
        // A lift or a cancel reports the end of the touch whether or not the press had fired. A
        // page swipe alone does not, since the finger is still down.
        EXPECT_EQ(ended.count, c.ended) << c.name;
        // A press that fired freezes the text, so the next touches are not treated as scrolling or
        // selecting. A press that came to nothing must leave it usable.
        EXPECT_EQ(text->isUserInteractionEnabled(), c.pressed == 0) << c.name;
        EXPECT_FALSE(text->isLongPressPending()) << c.name;
        if (c.pressed) {
            auto where = ScribboView::pointFromValue(
                pressed.infos[0].get("LongPressedTextViewPressPostion"));
            ASSERT_TRUE(where) << c.name;
            const bool moved = std::find(c.steps.begin(), c.steps.end(), "move") != c.steps.end();
            // The position is the finger's latest one when the press fires, in window points. The
            // text starts at (100, 100), so in its own coordinates the touch at (300, 200) would
            // have read (200, 100).
            EXPECT_EQ(*where, (moved ? gfx::Point{at.x + 3, at.y + 2} : at)) << c.name;
            for (const auto& r : text->gestureRecognizers()) EXPECT_FALSE(r->isEnabled()) << c.name;
        }
        // Lifts a finger the steps left down, while its text is still on the page, so the next
        // case can put finger 0 down afresh.
        if (input->fingersDown()) input->up(0);
        text->removeFromSuperview();
    }
}

// Follows one freeze and thaw. After DidClosedDrawingPanel the view takes touches again and its
// recognizers are enabled, except the long-press recognizer added here, which stays off so that it
// does not compete with the view's own timed press.
TEST_F(TextViewsTest, ClosingTheDrawingPanelGivesTheTouchesBack) {
    auto text = LongPressableUITextView::create(gfx::Rect(100, 100, 500, 300));
    text->setText("Hold to draw.");
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(nullptr);
    text->addGestureRecognizer(press);
    page->addSubview(text);
    run(0.01);
    input->down(0, {300, 200});
    run(0.6);
    input->up(0);
    ASSERT_FALSE(text->isUserInteractionEnabled());

    base::NotificationCenter::defaultCenter().post("DidClosedDrawingPanel");
    EXPECT_TRUE(text->isUserInteractionEnabled());
    for (const auto& r : text->gestureRecognizers())
        EXPECT_EQ(r->isEnabled(), r != press) << r->className();
    // Taken again: a new press freezes it again.
    Heard pressed("DidLongPressedTextView");
    // The second press shows that the first left no state behind: the timer starts again and the
    // notification goes out once more.
    input->down(0, {300, 200});
    run(0.6);
    input->up(0);
    EXPECT_EQ(pressed.count, 1);
}

// Joins the two halves: the text keeps the finger it was given and posts its moves, and the panel
// draws from those notifications without receiving the touch itself.
TEST_F(TextViewsTest, TheDrawingPanelDrawsWhatTheFrozenTextReports) {
    auto text = LongPressableUITextView::create(gfx::Rect(100, 100, 600, 400));
    text->setFont(gfx::Font::systemFont(24));
    text->setText("Press and hold, then draw a line across this paragraph.");
    page->addSubview(text);
    // The panel lies under the 44-point bar; a stroke starts where the press was.
    std::shared_ptr<ScribboView> panel;
    Heard pressed("DidLongPressedTextView"), moved("DidFingerMoved");
    // The block reads the last DidLongPressedTextView info, so the notification has to be posted
    // before the block runs; in the other order infos would be empty here.
    text->setDidLongPressed([&] {
        panel = ScribboView::create(gfx::Rect(0, 44, page->bounds().width(), 700));
        panel->setLineColor(gfx::Color::red());
        page->addSubview(panel);
        auto at = ScribboView::pointFromValue(
            pressed.infos.back().get("LongPressedTextViewPressPostion"));
        // The press position comes in window points and the panel starts lower down, so the
        // panel's top is taken off y: a press at (200, 300) starts the stroke at (200, 256).
        panel->initCurrentTool({at->x, at->y - LongPressableUITextView::kDrawingPanelTop});
    });
    run(0.01);

    input->down(0, {200, 300});
    run(0.6);
    ASSERT_TRUE(panel);
    // Fifteen moves of 20 points, from 220 to 500. The last one therefore goes from 480 to 500,
    // with y 300 turned into 300 - 44 = 256.
    for (int x = 220; x <= 500; x += 20) input->move(0, {double(x), 300});
    ASSERT_FALSE(moved.infos.empty());
    // Each move reports where the finger was and where it is, on the panel.
    auto from = ScribboView::pointFromValue(moved.infos.back().get("point1"));
    auto to = ScribboView::pointFromValue(moved.infos.back().get("point2"));
    ASSERT_TRUE(from && to);
    EXPECT_EQ(*from, (gfx::Point{480, 256}));
    EXPECT_EQ(*to, (gfx::Point{500, 256}));
    EXPECT_TRUE(panel->currentTool());
    input->up(0);
    run(0.1);

    EXPECT_FALSE(panel->currentTool()) << "the lift ends the stroke";
    ASSERT_EQ(panel->pathArray().size(), 1u);
    ASSERT_TRUE(panel->image());
    const auto& image = panel->image();
    const double s = image->scale();
    // Panel points are multiplied by the image scale to find the pixel, so the checks hold for any
    // screen density.
    auto alphaAt = [&](gfx::Point p) {
        return image->bitmap().pixel(int(p.x * s), int(p.y * s)).a;
    };
    EXPECT_GT(alphaAt({350, 256}), 0.5) << "on the line, in panel points";
    EXPECT_EQ(alphaAt({350, 300}), 0) << "not where the window points would be";
}

// ---- Word look-up ----

TEST_F(TextViewsTest, AWordIsTheRunOfLettersAroundTheCharacter) {
    const std::u16string text = u"Don't stop, 我们学习 café nai\u0308ve 42 the end";
    struct Case {
        const char* name;
        size_t index;
        base::Range expected;
    };
    // The range grows left and right from the given index over letters and marks, and the starting
    // character is kept whatever it is. Index 3, the apostrophe, gives all of "Don't" (0, 5),
    // while index 4 gives only "t" because the apostrophe stops the run. A digit has no letters
    // beside it and stays alone. An index past the end gives an empty range at that index.
    const Case cases[] = {
        {"first letter", 0, {0, 3}},
        {"apostrophe stops a word", 4, {4, 1}},
        {"the character itself counts", 3, {0, 5}},
        {"comma after a word", 10, {6, 5}},
        {"space before Chinese", 11, {11, 5}},
        {"Chinese run", 13, {12, 4}},
        {"accented letter", 20, {17, 4}},
        {"combining mark", 24, {22, 6}},
        {"digit", 29, {29, 1}},
        {"last letter of the text", text.size() - 1, {text.size() - 3, 3}},
        {"past the text", text.size() + 2, {text.size() + 2, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PLTextViewWithDictionaryView::wordThatContainsCharacter_string(c.index, text),
                  c.expected)
            << c.name;
    }
}

// Checks the look-up directly, without gestures: which word a point gives, how the limit cuts it
// off, and what is highlighted, recorded and shown as a result.
TEST_F(TextViewsTest, TapsLookUpLettersWithinTheLimitOnly) {
    //                              0         1         2         3         4         5
    //                              0123456789012345678901234567890123456789012345678901234
    const std::string sentence = "Apples grow on tall trees, don't they? 我们 read 42 books";
    struct Case {
        const char* name;
        long long limit;
        size_t tapped;
        std::optional<std::string> word;
    };
    // The limit is compared with the end of the word, not with the tapped character. "grow" covers
    // 7 to 10 and ends at 11, so a limit of 11 allows it and 10 refuses it, though the tap at 8 is
    // inside both. A limit of -1 means none, and 0 refuses even the first word.
    const Case cases[] = {
        {"no limit", -1, 8, "grow"},
        {"word ends at the limit", 11, 8, "grow"},
        {"word ends one past the limit", 10, 8, std::nullopt},
        {"zero limit", 0, 0, std::nullopt},
        {"first word", 6, 2, "Apples"},
        {"before the apostrophe", -1, 28, "don"},
        {"after the apostrophe", -1, 31, "t"},
        {"Chinese", -1, 39, "我们"},
        {"last letter of the text", -1, 54, "books"},
    };
    auto recorder = std::make_shared<WordsLookedUp>();
    LookedUpWordRecorder::install(recorder);
    auto& collected = recorder->words;
    for (const auto& c : cases) {
        auto text = PLTextViewWithDictionaryView::createWithAttributedText(
            gfx::Rect(40, 80, 900, 200), gfx::AttributedString(sentence), c.limit);
        text->setFont(gfx::Font::systemFont(26));
        page->addSubview(text);
        run(0.01);
        int missed = 0;
        text->setDidNotTouchedText([&] { ++missed; });
        // One recorder serves all the cases, so the words of the previous case are dropped before
        // the look-up.
        collected.clear();
        auto word = text->lookUpWordAtPoint(characterCentre(*text, c.tapped));
        EXPECT_EQ(word, c.word) << c.name;
        // A word refused by the limit is still a word: the block for taps that miss the text stays
        // silent.
        EXPECT_EQ(missed, 0) << c.name;
        const base::Range range = text->wordCharacterRange();
        // The range is set even when the limit refuses the word, so it cannot be used as a sign
        // that a look-up took place.
        EXPECT_TRUE(c.tapped >= range.location && c.tapped < range.end()) << c.name;
        if (c.word) {
            EXPECT_EQ(colourAt(*text, range.location), gfx::Color::red()) << c.name;
            EXPECT_EQ(colourAt(*text, range.end() - 1), gfx::Color::red()) << c.name;
            EXPECT_EQ(collected, std::vector<std::string>{*c.word}) << c.name;
            ASSERT_TRUE(text->popoverController()) << c.name;
            EXPECT_EQ(text->dictionaryController()->term(), *c.word) << c.name;
            // Closed before the text is removed, so no popover is left over the page when the next
            // case looks up its word.
            text->popoverController()->dismissPopoverAnimated(false);
        } else {
            // Past the limit: no highlight, no screen, nothing recorded.
            EXPECT_FALSE(colourAt(*text, range.location)) << c.name;
            EXPECT_FALSE(text->popoverController()) << c.name;
            EXPECT_TRUE(collected.empty()) << c.name;
        }
        text->removeFromSuperview();
    }

    // A space, punctuation, an apostrophe or a digit is no word.
    auto text = PLTextViewWithDictionaryView::create(gfx::Rect(40, 80, 900, 200), sentence);
    text->setFont(gfx::Font::systemFont(26));
    page->addSubview(text);
    run(0.01);
    int missed = 0;
    text->setDidNotTouchedText([&] { ++missed; });
    // In order: a space, the comma, the apostrophe, the question mark and a digit. Each gives no
    // word and calls the block once, hence the five below.
    for (size_t index : {6u, 25u, 30u, 37u, 47u}) {
        EXPECT_FALSE(text->lookUpWordAtPoint(characterCentre(*text, index))) << index;
    }
    EXPECT_EQ(missed, 5);
    EXPECT_FALSE(text->popoverController());
}

// Drives the look-up with real taps on each device and edition, from the tap to the closing of the
// screen. The same steps run for each row; only the part that checks how the dictionary is shown
// differs.
TEST_F(TextViewsTest, TheDictionaryOpensInAPopoverOnTabletsAndFullScreenOnPhones) {
    struct Case {
        const char* device;
        int appType;
        enum { Popover, Modal, None } shows;
    };
    // The teacher's phone has no look-up at all.
    const Case cases[] = {
        {"tablet", 1, Case::Popover}, {"tablet", 0, Case::Popover}, {"phone-4.7", 0, Case::Modal},
        {"phone-4", 0, Case::Modal},  {"phone-4.7", 1, Case::None},
    };
    const gfx::Color grey = gfx::Color::fromRGB255(51, 51, 51);
    for (const auto& c : cases) {
        const std::string name = std::string(c.device) + (c.appType ? " teacher" : " student");
        open(c.device, c.appType);
        // Registered after open, since that starts a fresh world. Each case that looks a word up
        // then finds exactly one entry in the collector.
        PLEDataCollector::registerLookedUpWords();
        auto text = PLTextViewWithDictionaryView::create(
            gfx::Rect(10, 80, page->bounds().width() - 20, 300), "Apples grow on tall trees");
        text->setFont(gfx::Font::systemFont(24));
        text->setDefaultTextColor(grey);
        page->addSubview(text);
        run(0.01);
        Heard doubleTapped("MsgTextViewWithDictionaryDoubleTapped");

        // The look-up waits out the double tap (0.35 s), the full screen slides in (0.3 s).
        input->tap(inWindow(text, characterCentre(*text, 8)));
        run(1);
        if (c.shows == Case::None) {
            EXPECT_FALSE(colourAt(*text, 7)) << name;
            EXPECT_FALSE(text->popoverController()) << name;
            EXPECT_FALSE(root->presentedViewController()) << name;
        } else {
            // One entry shows that a single tap is recorded once, on the popover path and on the
            // full-screen path alike.
            EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().dictionaryArray.count(), 1u) << name;
            auto dictionary = text->dictionaryController();
            ASSERT_TRUE(dictionary) << name;
            EXPECT_EQ(dictionary->term(), "grow") << name;
            // The overlay that covered the wait is gone once the screen is there.
            EXPECT_FALSE(ProgressWrapper::sharedProgressWrapper()->progress()->superview()) << name;
        }
        if (c.shows == Case::Popover) {
            ASSERT_TRUE(text->popoverController()) << name;
            EXPECT_TRUE(text->popoverController()->isPopoverVisible()) << name;
            EXPECT_FALSE(root->presentedViewController()) << name;
            EXPECT_EQ(colourAt(*text, 7), gfx::Color::red()) << name;
            // The popover closes with a tap outside it, so its Done button is hidden. The full
            // screen has no outside to tap and shows the button.
            EXPECT_TRUE(text->dictionaryController()->doneButton()->isHidden()) << name;
            // A tap beside the popover closes it and gives the word its colour back.
            input->tap({page->bounds().width() - 20, page->bounds().height() - 20});
            run(0.5);
            EXPECT_FALSE(text->popoverController()) << name;
            EXPECT_EQ(colourAt(*text, 7), grey) << name;
            EXPECT_EQ(colourAt(*text, 10), grey) << name;
        }
        if (c.shows == Case::Modal) {
            EXPECT_FALSE(text->popoverController()) << name;
            EXPECT_EQ(root->presentedViewController(), text->dictionaryController()) << name;
            // Full screen: the red goes as soon as it is up.
            EXPECT_EQ(colourAt(*text, 7), grey) << name;
            auto done = text->dictionaryController()->doneButton();
            ASSERT_FALSE(done->isHidden()) << name;
            input->tap(done);
            run(0.5);
            EXPECT_FALSE(root->presentedViewController()) << name;
        }

        // A double tap is the page's, never a look-up.
        const auto before = text->wordCharacterRange();
        input->tap(inWindow(text, characterCentre(*text, 16)), 2);
        run(0.5);
        EXPECT_EQ(doubleTapped.count, 1) << name;
        EXPECT_EQ(text->wordCharacterRange(), before) << name;
        EXPECT_FALSE(root->presentedViewController()) << name;
    }
}

// Checks which controller presents the dictionary: it must be the one on top of the chain, not the
// window's root.
TEST_F(TextViewsTest, OnAPhoneTheDictionaryGoesOverAScreenAlreadyPresented) {
    // A page shown over the home screen: the root presents it, and a second presentation from
    // the root would be ignored, leaving the loading overlay up for good.
    open("phone-4.7", 0);
    auto reading = ui::ViewController::create();
    root->presentViewController(reading, false);
    run(0.1);
    auto text = PLTextViewWithDictionaryView::create(gfx::Rect(10, 80, 355, 200), "Tall trees");
    text->setFont(gfx::Font::systemFont(24));
    reading->view()->addSubview(text);
    run(0.01);
    input->tap(inWindow(text, characterCentre(*text, 6)));
    run(1);
    EXPECT_EQ(reading->presentedViewController(), text->dictionaryController());
    EXPECT_FALSE(ProgressWrapper::sharedProgressWrapper()->progress()->superview());
    // No default text colour was set on this view, so once the red is taken off the character has
    // no colour at all.
    EXPECT_FALSE(colourAt(*text, 6));
}

// Covers the file format and the fallback text: tab-separated lines, any letter case, blank
// definitions, unknown terms, and no source installed.
TEST_F(TextViewsTest, TheDictionaryScreenShowsTheLocalDefinitionOrSaysThereIsNone) {
    const std::string file = base::Sandbox::tmpPath() + "/definitions.tsv";
    // The line without a tab is there to be skipped without upsetting the lines after it. "empty"
    // has only spaces as its definition, which counts as having none.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        file, std::string_view("grow\tTo become larger over time.\n"
                               "Tree\tA tall plant with a trunk and branches.\n"
                               "no tab on this line\n"
                               "empty\t   \n"
                               "tree\tA tall woody plant.\n")));
    struct Case {
        const char* term;
        bool withSource;
        std::string shown;
    };
    const Case cases[] = {
        {"grow", true, "To become larger over time."},
        {"TREE", true, "A tall woody plant."},  // any case; the later line wins
        {"empty", true, "未找到释义。"},
        {"fox", true, "未找到释义。"},
        {"grow", false, "未找到释义。"},
    };
    for (const auto& c : cases) {
        // Installed before the screen is created, in each case, so that the last row really runs
        // without a source instead of with the one left by the row before.
        ui::DefinitionSource::install(
            c.withSource ? ui::ReferenceLibraryViewController::definitionsFromFile(file) : nullptr);
        auto screen = MyUIReferenceLibraryViewController::create(c.term);
        int appeared = 0;
        screen->setDidViewAppeared([&] { ++appeared; });
        root->presentViewController(screen, false);
        run(0.5);
        EXPECT_EQ(appeared, 1) << c.term;
        // The label keeps the term as it was typed, "TREE", although the match ignores case.
        EXPECT_EQ(screen->termLabel()->text(), c.term) << c.term;
        EXPECT_EQ(screen->definitionLabel()->text(), c.shown) << c.term;
        // The yes-or-no query has to agree with the screen: it is true exactly when something
        // other than the fallback text is shown.
        EXPECT_EQ(ui::ReferenceLibraryViewController::dictionaryHasDefinitionForTerm(c.term),
                  c.shown != "未找到释义。")
            << c.term;
        root->dismissViewControllerAnimated(false);
        run(0.5);
    }
    // A file that is not there gives no definitions; the query answers false and nothing is
    // thrown.
    ui::DefinitionSource::install(
        ui::ReferenceLibraryViewController::definitionsFromFile(file + ".missing"));
    EXPECT_FALSE(ui::ReferenceLibraryViewController::dictionaryHasDefinitionForTerm("grow"));
}

// ---- Screens ----

std::shared_ptr<ui::Label> heading(const std::string& text, double y, double width) {
    auto label = ui::Label::create(gfx::Rect(20, y, width - 40, 30));
    label->setFont(gfx::Font::boldSystemFont(18));
    label->setTextColor(gfx::Color::fromRGB255(90, 90, 90));
    label->setText(text);
    return label;
}

// Lays the three text views on one page per device, opens the dictionary on a word and writes the
// pictures. Besides the files, it checks the term and the definition on the way.
TEST_F(TextViewsTest, TextViewScreensWithTheDictionaryOpen) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        open(device, 0);
        // A fresh world has a fresh sandbox: the word list goes in after it.
        const std::string file = base::Sandbox::tmpPath() + "/definitions.tsv";
        ASSERT_TRUE(base::FileManager::writeFileAtomically(
            file,
            std::string_view("migrate\tTo move from one region to another with the seasons.\n")));
        ui::DefinitionSource::install(
            ui::ReferenceLibraryViewController::definitionsFromFile(file));
        const bool phone = std::string(device) != "tablet";
        const double width = page->bounds().width();
        const double textSize = phone ? 20 : 34;
        double y = phone ? 30 : 40;
        // Each text view as tall as its text, under a small heading.
        auto place = [&](const std::string& title, const std::shared_ptr<ui::TextView>& view) {
            page->addSubview(heading(title, y, width));
            // The first frame sets the width with a placeholder height, and the second takes the
            // height measured at that width. y then moves below the view, so the order of the
            // place calls is the order on the page.
            view->setFrame({20, y + 30, width - 40, 10});
            view->setFrame({20, y + 30, width - 40, view->sizeThatFits({width - 40, 0}).height});
            page->addSubview(view);
            y = view->frame().maxY() + (phone ? 16 : 30);
        };
        auto zoom = PLEZoomableUITextView::create(gfx::Rect(20, y, width - 40, 100));
        zoom->setFont(gfx::Font::systemFont(textSize));
        zoom->setText("Birds migrate south when the days grow short.");
        // Zoomed before it is placed, so the measured height is that of the enlarged text.
        zoom->applyZoomScale(1.6, true);
        place("Zooming text", zoom);
        auto hold = LongPressableUITextView::create(gfx::Rect(20, y, width - 40, 100));
        hold->setFont(gfx::Font::systemFont(textSize));
        hold->setText("Hold a finger on this text, then draw over the page.");
        place("Hold to draw", hold);
        auto words = PLTextViewWithDictionaryView::create(
            gfx::Rect(20, y, width - 40, 100),
            "Every autumn the geese migrate south in long lines across the evening sky.");
        words->setFont(gfx::Font::systemFont(textSize));
        words->setDefaultTextColor(gfx::Color::fromRGB255(51, 51, 51));
        place("Tap a word", words);
        run(0.1);

        const std::string base = std::string("textviews_") + (phone ? "phone" : "tablet");
        // On the phone the dictionary covers the whole page, so the text views get a picture of
        // their own first. On the tablet the popover leaves the page in view and one picture is
        // enough.
        if (phone) {
            ASSERT_TRUE(UIView_Export::writeToFileAtPath_scale(
                *window, ui::testing::screenshotPath(base + ".png"), 2));
        }
        // Character 26 is the r of "migrate", which runs from 23 to 29 and is the one word in the
        // definitions file.
        input->tap(inWindow(words, characterCentre(*words, 26)));
        run(1);  // past the wait for a double tap and the slide of the full screen
        ASSERT_TRUE(words->dictionaryController()) << device;
        EXPECT_EQ(words->dictionaryController()->term(), "migrate");
        EXPECT_EQ(words->dictionaryController()->definitionLabel()->text(),
                  "To move from one region to another with the seasons.");
        ASSERT_TRUE(UIView_Export::writeToFileAtPath_scale(
            *window, ui::testing::screenshotPath(base + "_dictionary.png"), phone ? 2 : 1));
    }
}

}  // namespace
