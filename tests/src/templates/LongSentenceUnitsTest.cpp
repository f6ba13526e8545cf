// The logic-tree face: units revealed one a tap in their places, only the newest enlarged, down
// arrows where a trunk goes on after its branches, the prompt and the end marks, the drum on the
// tap after the last unit, the device values, and how a half-revealed sentence looks.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "gfx/AttributedString.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/media/PLEAudioManager.h"
#include "src/templates/teacher/LongSentencesShowContainer.h"
#include "src/templates/teacher/SentenceUnitManager.h"
#include "src/templates/teacher/SentenceUnitView.h"
#include "src/templates/teacher/SingleLongSentenceView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"

namespace long_sentence_units_test {

using pageviewstest::Recorder;

// The double slash splits the text into two sentences. A star starts a trunk, each > puts a branch
// one level deeper, and ^ starts a plain unit. The first sentence gives four units and the second
// two; the footnote line, the underscores and the trailing spaces must not show up in any unit.
const char* kTree =
    "*The old man\n>who lived by the sea\n>>that we _loved_\n*caught a fish.\n"
    "[^1]: a note\n//*He smiled.\n^Then he slept.  \n";

class LongSentenceUnitsTest : public pageviewstest::World {
  protected:
    // The face shows the first unit of a sentence without a tap, and the second that runs here
    // lets it settle. A test therefore starts with one unit revealed.
    std::shared_ptr<LongSentencesShowContainer> showFace(const char* tree = kTree) {
        auto face = LongSentencesShowContainer::create({0, 0, 1024, 768}, tree, 512);
        window_->addSubview(face);
        driver_.runFor(1);
        return face;
    }
    // A tap on the page beside the units (left of the scroll view), as the teacher gives it;
    // tapPage() also lets the animations finish.
    void tapOnly() { EXPECT_TRUE(driver_.tapAt({30, 400})); }
    void tapPage() {
        tapOnly();
        driver_.runFor(1.2);
    }
    // Looks at the view itself and not at the views around it; a null view counts as not visible.
    static bool visible(const std::shared_ptr<ui::View>& v) {
        return v && v->superview() && !v->isHidden() && v->alpha() > 0;
    }
};

// Walks through the four units of the first sentence, checking after each step both the revealed
// ones and those still to come, and then measures where they stand.
TEST_F(LongSentenceUnitsTest, TapsRevealUnitsInOrderWithOnlyTheNewestEnlarged) {
    auto face = showFace();
    ASSERT_EQ(face->sentenceViews().size(), 2u);
    auto manager = face->sentenceViews()[0]->sentenceUnityManager();
    ASSERT_EQ(manager->getUnitCount(), 4) << "the footnote line is not a unit";
    const auto& units = manager->sentenceUnitViewArray();
    EXPECT_EQ(units[1]->info(), "who lived by the sea");
    // The depth is the number of > signs, here two.
    EXPECT_EQ(units[2]->branchCount(), 2);

    // shown = 1 is the state before any tap. Each later round follows one tap and moves the
    // enlarged state to the next unit.
    for (int shown = 1; shown <= 4; ++shown) {
        SCOPED_TRACE(shown);
        for (int i = 0; i < 4; ++i) {
            const bool revealed = i < shown, newest = i == shown - 1;
            EXPECT_EQ(units[i]->superview() != nullptr, revealed) << i;
            EXPECT_EQ(!units[i]->isNormalStatus(), newest) << i;
            // The enlarged look is a separate view. While it shows, the unit's own view is in its
            // place but not visible, so the two checks are opposites for a revealed unit.
            EXPECT_EQ(visible(units[i]->bigView()), newest) << i;
            if (revealed) {
                EXPECT_EQ(visible(units[i]), !newest) << i;
            }
        }
        // Three taps reveal all four units; a fourth would no longer be a reveal.
        if (shown < 4) tapPage();
    }

    // Placement: one below the other with the gap, branches indented by depth past their arrow.
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(units[i]->frame().y(), units[i - 1]->getBottomY() + 20, 0.5) << i;
    // Trunks start at the left edge, whatever branches stand between them.
    EXPECT_DOUBLE_EQ(units[0]->frame().x(), 0);
    EXPECT_DOUBLE_EQ(units[3]->frame().x(), 0);
    for (int i : {1, 2}) {
        // The arrow is a subview of its unit, so its frame is measured from the unit's left edge
        // and must end at about 0 or before it.
        auto arrow = std::dynamic_pointer_cast<ui::ImageView>(units[i]->viewWithTag(1000));
        ASSERT_TRUE(arrow && arrow->image()) << "a branch shows its arrow picture";
        EXPECT_LT(arrow->frame().maxX(), 0.5) << "just left of the text";
    }
    EXPECT_GT(units[1]->offsetX(), 0);
    EXPECT_DOUBLE_EQ(units[1]->frame().x(), 240 + units[1]->offsetX());
    // Each further level moves the unit 80 to the right and, as the widths below show, makes it 80
    // narrower. Leaving offsetX aside, both branches end at the same place: 240 + 620 and 320 +
    // 540 are both 860.
    EXPECT_DOUBLE_EQ(units[2]->frame().x(), 240 + 80 + units[2]->offsetX());
    EXPECT_EQ(units[1]->frame().width(), 700 - 80);
    EXPECT_EQ(units[2]->frame().width(), 700 - 160);
}

// A trunk gets an arrow when an unfinished trunk stands above it with nothing but branches, at
// least one, in between. Each sentence here is revealed unit by unit through the manager alone,
// without a face.
TEST_F(LongSentenceUnitsTest, DownArrowOnlyWhereTheTrunkGoesOnAfterItsBranches) {
    struct Case {
        const char* sentence;
        // Running totals, not arrows per unit: {0, 0, 1} means that the third unit brought the
        // first arrow. In \">b, *C, >d, *E\" the trunk C has no trunk above it and gets none,
        // while E finds C across the branch d.
        std::vector<int> arrowsAfterEachUnit;
    } cases[] = {
        {"*A\n>b\n*C", {0, 0, 1}},
        {"*A\n>b\n>>c\n>d\n*E", {0, 0, 0, 0, 1}},
        {"*A\n*B", {0, 0}},          // a trunk right above: no arrow
        {"*A.\n>b\n*C", {0, 0, 0}},  // the trunk above ended its sentence
        {"^a\n>b\n*C", {0, 0, 0}},   // a plain unit stops the search
        {">b\n*C\n>d\n*E", {0, 0, 0, 1}},
        {"*A\n>b\n^c\n*D", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto container = ui::View::create({0, 0, 900, 2000});
        window_->addSubview(container);
        SentenceUnitManager manager(c.sentence);
        // The manager puts its units into this view, so it is set before the first one is shown.
        manager.setContainer(container);
        ASSERT_EQ(manager.getUnitCount(), static_cast<std::int64_t>(c.arrowsAfterEachUnit.size()));
        manager.showFirstUnit();
        for (size_t i = 0; i < c.arrowsAfterEachUnit.size(); ++i) {
            if (i > 0) {
                // The first unit is already out through showFirstUnit(), so the loop asks for one
                // fewer than there are units, and each call must report that it revealed
                // something.
                EXPECT_TRUE(manager.showOneUnit());
            }
            EXPECT_EQ(manager.arrowArray().size(), size_t(c.arrowsAfterEachUnit[i]))
                << c.sentence << " unit " << i;
        }
        driver_.runFor(1.2);
        // An arrow stands between the trunk it continues and the unit below.
        for (const auto& arrow : manager.arrowArray()) {
            // In the cases that give an arrow, the trunk that brought it is the last unit, which
            // is why the comparison uses the back of the list.
            const auto& last = manager.sentenceUnitViewArray().back();
            EXPECT_LT(arrow->center().y, last->frame().y()) << c.sentence;
            EXPECT_DOUBLE_EQ(arrow->alpha(), 1) << c.sentence;
            EXPECT_TRUE(arrow->image()) << "the bundle picture is found";
        }
        container->removeFromSuperview();
    }
}

// The prompt stays under the enlarged unit while more is to come. When the last unit appears the
// prompt goes, and the unit's text gets a mark.
TEST_F(LongSentenceUnitsTest, PromptUntilTheLastUnitThenTheEndMark) {
    auto face = showFace();
    auto first = face->sentenceViews()[0]->sentenceUnityManager();
    auto second = face->sentenceViews()[1]->sentenceUnityManager();
    EXPECT_TRUE(visible(first->indicatorLabel()));
    EXPECT_EQ(first->indicatorLabel()->text(), "显示下一部分");
    // Right edges aligned with the enlarged unit, just below it.
    auto big = first->sentenceUnitViewArray()[0]->bigView();
    EXPECT_NEAR(first->indicatorLabel()->frame().maxX(), big->frame().maxX(), 0.5);
    EXPECT_NEAR(first->indicatorLabel()->frame().y(), big->frame().maxY() + 20, 0.5);

    // Three calls bring out the remaining units of the first sentence without going through page
    // taps. The second sentence has two units, so one call finishes it.
    for (int i = 0; i < 3; ++i) face->sentenceViews()[0]->showLogicTree();
    second->showOneUnit();
    driver_.runFor(1.2);
    EXPECT_FALSE(visible(first->indicatorLabel()));
    EXPECT_FALSE(visible(second->indicatorLabel()));

    // The arrow mark ends a sentence that has another after it; the tick ends the last sentence of
    // the face.
    struct Case {
        std::shared_ptr<SentenceUnitView> unit;
        const char* text;
        const char* mark;
    } cases[] = {
        {first->sentenceUnitViewArray().back(), "caught a fish. →", " →"},
        {second->sentenceUnitViewArray().back(), "Then he slept. √", " √"},
    };
    for (const auto& c : cases) {
        // The mark has to be in both texts of a unit, the normal one at 40 points and the enlarged
        // one at 64, or it would vanish when the unit changes size.
        struct View {
            std::shared_ptr<ui::TextView> view;
            double size;
        } views[] = {{c.unit, 40}, {c.unit->bigView(), 64}};
        for (const auto& v : views) {
            const auto& text = v.view->attributedText();
            EXPECT_EQ(text.string(), c.text);
            // The last character is the mark itself, so these are its attributes and not those of
            // the sentence.
            auto mark = text.attributesAt(text.length() - 1);
            ASSERT_TRUE(mark.font);
            EXPECT_EQ(mark.font->fontName(), "Georgia");
            EXPECT_DOUBLE_EQ(mark.font->pointSize(), v.size);
            EXPECT_EQ(mark.foregroundColor, gfx::Color::fromRGB255(255, 0, 0));
            // The refit keeps the whole text in view.
            EXPECT_GE(v.view->frame().height(),
                      v.view->sizeThatFits({v.view->frame().width(), 1e6}).height - 0.5);
        }
        EXPECT_FALSE(c.unit->isNormalStatus()) << "the last unit stays enlarged";
    }
    // Middle units keep their text unmarked.
    EXPECT_EQ(first->sentenceUnitViewArray()[2]->attributedText().string(), "that we loved");
}

// The first sentence has two units, so the first tap reveals the last one and the second tap has
// nothing left to reveal.
TEST_F(LongSentenceUnitsTest, TheTapAfterTheLastUnitPlaysTheDrumAndFreezesTheUnits) {
    auto face = showFace("*A\n>b//*C");
    auto page = face->sentenceViews()[0];
    auto audio = PLEAudioManager::sharedInstance();
    // No time may pass between the tap and the check, or a short sound could be over before
    // isPlaying() is read; tapPage() would let 1.2 seconds go by.
    tapOnly();
    EXPECT_FALSE(audio->isPlaying()) << "revealing the last unit plays nothing";
    driver_.runFor(1.2);
    const auto& units = page->sentenceUnityManager()->sentenceUnitViewArray();
    EXPECT_TRUE(units[1]->canChangeSize());

    tapOnly();
    EXPECT_TRUE(audio->isPlaying());
    // The length tells which sound is playing: about a third of a second.
    EXPECT_NEAR(audio->getPlaySourceTotalDuration(), 0.35, 0.05) << "the drum";
    for (const auto& unit : units) EXPECT_FALSE(unit->canChangeSize());
    // A tap on a unit that may still change would switch its size; after the drum the call must
    // leave it enlarged.
    units[1]->handleTap();
    EXPECT_FALSE(units[1]->isNormalStatus()) << "a frozen unit keeps its size";

    // Longer than the sound, so the next tap starts from silence and a playing state can only come
    // from that tap.
    driver_.runFor(1);
    EXPECT_FALSE(audio->isPlaying());
    tapOnly();
    EXPECT_TRUE(audio->isPlaying()) << "every further tap plays it again";
}

TEST_F(LongSentenceUnitsTest, FaceOwnsThePagerWhileTheDrawingPanelIsClosed) {
    auto face = showFace();
    EXPECT_EQ(face->pageControl()->numberOfPages(), 2);
    // Two sentences on pages 1024 wide give a content width of 2048.
    EXPECT_EQ(face->scrollViewWithPage()->scrollView()->contentSize().width, 2048);
    // The checks follow each post without any running time, so the face has to react while the
    // notification is being delivered.
    base::NotificationCenter::defaultCenter().post("DidOpenedDrawingPanel");
    EXPECT_FALSE(face->scrollViewWithPage()->scrollView()->isScrollEnabled());
    base::NotificationCenter::defaultCenter().post("DidClosedDrawingPanel");
    EXPECT_TRUE(face->scrollViewWithPage()->scrollView()->isScrollEnabled());

    // A double tap on a unit stands for one on the page (the page keeps its single taps).
    Recorder doubleTaps("MsgLongSentenceUnitViewDoubleTapped");
    // This unit stands in the window by itself, so the notification comes from the unit's own
    // gesture and not from a face around it.
    auto unit = SentenceUnitView::create("*A unit alone");
    window_->addSubview(unit);
    EXPECT_TRUE(driver_.tap(unit, 2));
    driver_.runFor(1);
    // Two touches must make one notification, not one for each touch.
    EXPECT_EQ(doubleTaps.posts.size(), 1u);

    // back() has to end every other hold on the face, the window's included. Once the test drops
    // its own pointer, a single remaining owner would keep the weak pointer alive.
    std::weak_ptr<LongSentencesShowContainer> weak = face;
    face->back();
    face.reset();
    EXPECT_FALSE(weak.lock()) << "back lets the face go";
}

// The width depends on the kind of unit, the device and the depth. On the tablet a branch starts
// from 700 and loses 80 a level, so two levels leave 540. On phone-5.5 two levels take 120 from
// 460 × 1.294, which leaves 475.24.
TEST_F(LongSentenceUnitsTest, UnitWidthsFollowTheDevice) {
    struct Case {
        const char* device;
        const char* line;
        double width;
    } cases[] = {
        {"tablet", "*A", 900},
        {"tablet", ">>b", 700 - 160},
        {"phone-3.5", "^a", 420},
        {"phone-3.5", ">b", 400 - 80},
        {"phone-4", "*A", 520},
        {"phone-4.7", "*A", 520 * 1.173},
        {"phone-5.5", ">>b", 460 * 1.294 - 120},
        {"tablet", ">>>>>>>>>b", 120},  // very deep branches keep a readable width
    };
    for (const auto& c : cases) {
        // The profile is chosen before the unit is made, because the unit is measured for the
        // device that is current then.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto unit = SentenceUnitView::create(c.line);
        EXPECT_NEAR(unit->widthLimit(), c.width, 1e-3) << c.device << " " << c.line;
        EXPECT_NEAR(unit->frame().width(), c.width, 1e-3) << c.device << " " << c.line;
    }
}

// One unit shows from the start, so two taps leave three of the four revealed, the third enlarged
// and the prompt still below it.
TEST_F(LongSentenceUnitsTest, SentenceAfterTwoTapsOnTheTablet) {
    auto face = showFace();
    tapPage();
    tapPage();
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-long-sentence-two-taps.png")));
}

}  // namespace long_sentence_units_test
