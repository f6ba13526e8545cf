// The notes of a dialogue: the teacher's notes panel ("注释" on its card, scaled by device, closed
// by a tap on the dimmed page, built anew for every opening) and the footnote mark that a line
// without text does not get.

#include "src/pages/dialogue/PLEDialogueHelper.h"

#include <gtest/gtest.h>

#include "DialogueTestWorld.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace dialogue_helper_test {

// Opens notes panels on a page inside the world's window and follows them by pointer through
// opening, closing and replacement. The panel comes from a shared helper, so its state carries
// over between openings until it is reset, while the footnote test works on a helper of its own.
// Time moves only when a test runs the clock, which lets it look at the panel halfway through an
// animation.
class PLEDialogueHelperTest : public dialoguetest::World {
  protected:
    // Must be called after useDevice, which replaces window_; a page made earlier would sit in the
    // window of the previous device.
    std::shared_ptr<ui::View> page() {
        auto view = ui::View::create(window_->bounds());
        view->setBackgroundColor(gfx::Color::fromRGB255(60, 90, 120));
        window_->addSubview(view);
        return view;
    }
    // Compares pointers among the direct subviews, so 0 means detached, 1 attached once, and 2
    // would mean the same overlay was added twice.
    static int overlaysIn(const ui::View& view, const std::shared_ptr<ui::View>& overlay) {
        int n = 0;
        for (const auto& sub : view.subviews()) n += sub == overlay ? 1 : 0;
        return n;
    }
};

TEST_F(PLEDialogueHelperTest, NotesPanelOpensAtTheDevicesScaleAndClosesOnATapOnTheDimmedPage) {
    struct Case {
        const char* device;
        double scale;
        double titleFontSize;
        const char* shot;
    };
    // Font sizes are those set on the label, before the card's transform: on the phone 36.232 at
    // scale 0.5 looks like 18.116 points.
    const std::vector<Case> cases = {{"tablet", 1.0, 28, "dialogue-notes-panel.png"},
                                     {"phone-5.5", 0.5, 36.232, "dialogue-notes-panel-phone.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        auto view = page();
        auto helper = PLEDialogueHelper::sharedInstance();
        EXPECT_EQ(helper, PLEDialogueHelper::sharedInstance());
        helper->showNotes_inView("\nTom: greet with \"Good morning\".\nAnn: \"fine\" means well.",
                                 view);
        // This copy of the pointer keeps the first panel alive after the helper lets go of it, so
        // its superview can still be checked and a later panel cannot reuse its address.
        const auto overlay = helper->notesView();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->superview(), view);
        EXPECT_EQ(helper->titleLabel()->text(), "注释");
        EXPECT_DOUBLE_EQ(helper->titleLabel()->font().pointSize(), c.titleFontSize);
        EXPECT_EQ(helper->notesTextView()->text(),
                  "\nTom: greet with \"Good morning\".\nAnn: \"fine\" means well.");
        EXPECT_FALSE(helper->notesTextView()->isEditable());
        EXPECT_FALSE(helper->notesTextView()->isSelectable());
        ASSERT_TRUE(helper->notesBgImageView()->image()) << "the card picture is in the bundle";
        EXPECT_DOUBLE_EQ(helper->notesBgImageView()->bounds().width(), 880) << "half the picture";

        // The result is left unchecked because the tap is expected to do nothing; the proof is
        // that the same overlay is still there half a second later.
        driver_.tapAt({5, 5});  // before it has opened: no tap closes it yet
        run(0.5);
        EXPECT_EQ(helper->notesView(), overlay);
        // A transform leaves bounds alone, so the card stays 880 wide there and covers 440 points
        // on the phone.
        EXPECT_DOUBLE_EQ(helper->notesBgImageView()->transform().a, c.scale);
        EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
        EXPECT_TRUE(driver_.screenshot(dialoguetest::shotPath(c.shot)));

        ASSERT_TRUE(driver_.tapAt({5, 5}));
        // The overlay must outlast the first 0.2 seconds and be gone by 0.5, when the helper has
        // dropped it too.
        run(0.2);
        EXPECT_EQ(overlay->superview(), view) << "shrinking";
        run(0.3);
        EXPECT_FALSE(overlay->superview());
        EXPECT_FALSE(helper->notesView());

        helper->showNotes_inView("again", view);
        const auto second = helper->notesView();
        EXPECT_NE(second, overlay) << "a new panel each time";
        // Called while the second panel is still open: that one must leave the page and exactly
        // one new overlay take its place.
        helper->showNotes_inView("and again", view);
        EXPECT_EQ(overlaysIn(*view, second), 0) << "an open panel is replaced";
        EXPECT_EQ(overlaysIn(*view, helper->notesView()), 1);
        run(0.5);
        // The last panel is still open here, and the reset keeps it out of the next device's
        // round.
        PLEDialogueHelper::resetForTesting();
        view->removeFromSuperview();
    }
}

TEST_F(PLEDialogueHelperTest, FootnoteMarkNeedsText) {
    auto helper = PLEDialogueHelper::create();
    auto empty = ui::TextView::create({0, 0, 400, 40});
    window_->addSubview(empty);
    // Checked first on the same helper, so the missing tools show that a text view without text
    // creates none.
    helper->addAnnotations_toTextView("a note", empty);
    EXPECT_EQ(empty->text(), "");
    EXPECT_FALSE(helper->annotationTools());

    auto text = ui::TextView::create({0, 40, 400, 40});
    text->setText("Hello");
    window_->addSubview(text);
    helper->addAnnotations_toTextView("a note", text);
    // The mark is appended to the text, and its number is the key under which the note is found
    // again.
    EXPECT_EQ(text->text(), "Hello[^1]");
    ASSERT_TRUE(helper->annotationTools());
    ASSERT_EQ(helper->annotationTools()->buttons().size(), 1u);
    EXPECT_EQ(helper->annotationTools()->noteForNumber(1), "a note");
}

}  // namespace dialogue_helper_test
