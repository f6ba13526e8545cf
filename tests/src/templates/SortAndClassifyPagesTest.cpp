// The ordering and classifying exercise pages, driven with a finger through the touch dispatch:
// items dropped between slots, onto slots, over taken slots (pushed aside) and out of slots again;
// the confirm button that shows only while every slot holds an item; judging the order with the
// fixed first sentence; and the category rows whose choice a second tap takes back, judged with a
// sentence that belongs to no shown category.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "base/Json.h"
#include "media/AudioPlayer.h"
#include "src/Common/widgets/DeselectableUISegmentedControl.h"
#include "src/media/PLEAudioManager.h"
#include "src/templates/teacher/ClassifyPracticeTemplate.h"
#include "src/templates/teacher/DragableItem.h"
#include "src/templates/teacher/DragableItemHolder.h"
#include "src/templates/teacher/SortPracticeTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/GestureInput.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace sort_classify_test {

using base::Value;

const gfx::Rect kTablet{0, 0, 1024, 768};

Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

class PagesTest : public pageviewstest::World {
  protected:
    template <class Page>
    std::shared_ptr<Page> show(const std::string& json) {
        auto page = Page::create(kTablet, parse(json));
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }

    // The bundle sound playing now ("" when none), then silence for the next check.
    static std::string soundPlayed() {
        auto audio = PLEAudioManager::sharedInstance();
        if (!audio->player()) return "";
        const std::string path = audio->player()->path();
        audio->stopPlayer();
        return path.substr(path.find_last_of('/') + 1);
    }
    // The face shown after confirming: "rightavatar.png", "wrongavatar.png" or "".
    static std::string face(const std::shared_ptr<ui::ImageView>& avatar) {
        if (!avatar || !avatar->superview() || !avatar->image()) return "";
        return avatar->image()->name();
    }
};

// --- Ordering -------------------------------------------------------------------------------

// A fixed first sentence and three to put in order.
const char* kSortPage =
    R"({"type":7,"question":"What does Tom do?","directive":"Put them in order.",
    "fixedSentence":"Tom gets up.","sentences":["He washes.","He eats.","He goes to school."]})";

class SortPracticeTest : public PagesTest {
  protected:
    void SetUp() override {
        PagesTest::SetUp();
        page_ = show<SortPracticeTemplate>(kSortPage);
    }

    std::shared_ptr<DragableItem> item(const std::string& sentence) const {
        for (const auto& i : page_->items())
            if (i->identity() == sentence) return i;
        ADD_FAILURE() << "no item " << sentence;
        return nullptr;
    }
    const std::shared_ptr<DragableItemHolder>& slot(std::size_t i) const {
        return page_->targetHolderArray().at(i);
    }
    // The sentence in each slot, top to bottom ("" for an empty one).
    std::vector<std::string> occupants() const {
        std::vector<std::string> out;
        for (const auto& holder : page_->targetHolderArray())
            out.push_back(holder->occupiedItem() ? holder->occupiedItem()->identity() : "");
        return out;
    }

    // Puts a finger on the item and starts dragging it as a hand does: a few short moves first,
    // so the drag is recognised before the page takes the stroke for a swipe.
    void grab(const std::shared_ptr<DragableItem>& dragged) {
        const gfx::Point from = ui::testing::UIDriver::windowCenterOf(*dragged);
        finger_ = from;
        ASSERT_TRUE(input_.down(1, from));
        for (const double dy : {4.0, 8.0, 14.0}) moveFingerTo({from.x, from.y + dy});
    }
    void moveFingerTo(gfx::Point p) {
        finger_ = p;
        ASSERT_TRUE(input_.move(1, p));
        driver_.runFor(0.02);
    }
    // Drags the item so that its centre ends at `to` (page coordinates) and lets go. The finger
    // goes round the slots as a teacher's does: out to the column on the right, along it to the
    // target's row, then straight in, so it passes over no other slot; `direct` goes straight.
    // `settle` lets the item glide into its slot.
    void drop(const std::shared_ptr<DragableItem>& dragged, gfx::Point to, bool settle = true,
              bool direct = false) {
        grab(dragged);
        // Where the finger must be for the item's centre to be at a point.
        const gfx::Point grip = {finger_.x - dragged->center().x, finger_.y - dragged->center().y};
        const auto fingerFor = [&](gfx::Point p) { return gfx::Point{p.x + grip.x, p.y + grip.y}; };
        const double column = page_->bounds().width() - 50 - SortPracticeTemplate::kItemWidth / 2;
        std::vector<gfx::Point> legs = {to};
        if (!direct) legs = {{column, dragged->center().y}, {column, to.y}, to};
        for (const gfx::Point& leg : legs) {
            const gfx::Point from = finger_;
            const gfx::Point target = fingerFor(leg);
            constexpr int kSteps = 6;
            for (int s = 1; s <= kSteps; ++s) {
                const double k = static_cast<double>(s) / kSteps;
                moveFingerTo({from.x + (target.x - from.x) * k, from.y + (target.y - from.y) * k});
            }
        }
        ASSERT_TRUE(input_.up(1));
        driver_.runFor(settle ? 0.6 : 0.05);
    }
    void dropOnSlot(const std::string& sentence, std::size_t index, bool settle = true,
                    bool direct = false) {
        drop(item(sentence), slot(index)->center(), settle, direct);
    }

    std::shared_ptr<SortPracticeTemplate> page_;
    ui::testing::GestureInput input_;
    gfx::Point finger_;
};

TEST_F(SortPracticeTest, SlotsAndItemsStandInRowsAndTheFixedSentenceIsMatchedAndStill) {
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("SortPracticeTemplate"));
    ASSERT_EQ(page_->targetHolderArray().size(), 4u);
    ASSERT_EQ(page_->items().size(), 3u);
    // Without a sound the question starts at 60; the fixed slot comes first, matched.
    EXPECT_EQ(page_->questionLabel()->frame().origin, gfx::Point(50, 60));
    EXPECT_EQ(occupants(), (std::vector<std::string>{"Tom gets up.", "", "", ""}));
    EXPECT_TRUE(slot(0)->matched());
    EXPECT_FALSE(page_->fixedItem()->movable());
    // Each item on the right stands in the row of a slot; the slots are 80 apart.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slot(i + 1)->center().x, 50 + 225);
        EXPECT_EQ(slot(i + 1)->center().y, slot(1)->center().y + 80.0 * static_cast<double>(i));
        EXPECT_EQ(page_->items()[i]->center(),
                  gfx::Point(1024 - 50 - 225, slot(i + 1)->center().y));
    }
    EXPECT_TRUE(page_->confirmButton()->isHidden());

    // The fixed sentence does not follow a finger.
    const gfx::Point fixedAt = page_->fixedItem()->center();
    ASSERT_TRUE(driver_.swipe(fixedAt, {fixedAt.x + 200, fixedAt.y + 150}, 0.5, 10));
    driver_.runFor(0.6);
    EXPECT_EQ(page_->fixedItem()->center(), fixedAt);
    EXPECT_TRUE(slot(0)->matched());
}

TEST_F(SortPracticeTest, DropsFillAndEmptySlotsAndTheConfirmButtonFollows) {
    struct Drop {
        const char* sentence;
        int slot;            // -1: at `at` instead
        gfx::Point at = {};  // page coordinates of the item's centre
    };
    struct Case {
        const char* what;
        std::vector<Drop> drops;
        std::vector<std::string> occupants;  // slots 1 to 3 afterwards
        bool confirmShown;
        std::optional<bool> right;  // confirming then plays this sound and face
    };
    // Half-way between slots 1 and 2 (80 apart) a 60-point item covers neither centre.
    const Case cases[] = {
        {"the right order",
         {{"He washes.", 1}, {"He eats.", 2}, {"He goes to school.", 3}},
         {"He washes.", "He eats.", "He goes to school."},
         true,
         true},
        {"two sentences swapped",
         {{"He washes.", 1}, {"He goes to school.", 2}, {"He eats.", 3}},
         {"He washes.", "He goes to school.", "He eats."},
         true,
         false},
        {"dropped between two slots, no slot takes it",
         {{"He washes.", -1}},
         {"", "", ""},
         false,
         std::nullopt},
        {"moved out of a full column: its slot empties, 确认 goes",
         {{"He washes.", 1},
          {"He eats.", 2},
          {"He goes to school.", 3},
          {"He eats.", -1, {760, 600}}},
         {"He washes.", "", "He goes to school."},
         false,
         std::nullopt},
        {"moved from one slot into another: the first empties",
         {{"He washes.", 1}, {"He eats.", 3}, {"He eats.", 2}},
         {"He washes.", "He eats.", ""},
         false,
         std::nullopt},
        {"refilled after moving out: 确认 again, judged by the new order",
         {{"He washes.", 1},
          {"He eats.", 2},
          {"He goes to school.", 3},
          {"He eats.", -1, {760, 600}},
          {"He goes to school.", 2},
          {"He eats.", 3}},
         {"He washes.", "He goes to school.", "He eats."},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page_->removeFromSuperview();
        page_ = show<SortPracticeTemplate>(kSortPage);
        const gfx::Point between = {slot(1)->center().x + 30, slot(1)->center().y + 40};
        for (const Drop& d : c.drops) {
            if (d.slot >= 0) {
                dropOnSlot(d.sentence, static_cast<std::size_t>(d.slot));
                continue;
            }
            const gfx::Point at = d.at == gfx::Point{} ? between : d.at;
            drop(item(d.sentence), at);
            EXPECT_EQ(item(d.sentence)->center(), at) << "left where it was dropped";
        }
        std::vector<std::string> expected = {"Tom gets up."};
        expected.insert(expected.end(), c.occupants.begin(), c.occupants.end());
        EXPECT_EQ(occupants(), expected);
        // Every taken slot holds its item on its centre, resting clear again.
        for (const auto& holder : page_->targetHolderArray()) {
            EXPECT_EQ(holder->backgroundColor(), gfx::Color::clear());
            if (auto in = holder->occupiedItem()) EXPECT_EQ(in->center(), holder->center());
        }
        EXPECT_EQ(!page_->confirmButton()->isHidden(), c.confirmShown);
        if (!c.right) continue;
        soundPlayed();
        ASSERT_TRUE(driver_.tap(page_->confirmButton()));
        driver_.runFor(0.3);
        EXPECT_EQ(soundPlayed(), *c.right ? "wordTestRight.mp3" : "wordTestWrong.mp3");
        EXPECT_EQ(face(page_->avatar()), *c.right ? "rightavatar.png" : "wrongavatar.png");
        EXPECT_EQ(page_->avatar()->center(), gfx::Point(1024 - 160 - 80, 768 - 160 - 80));
        // The next drag takes the face away.
        grab(item("He washes."));
        EXPECT_EQ(face(page_->avatar()), "");
        ASSERT_TRUE(input_.up(1));
        driver_.runFor(0.6);
    }
}

TEST_F(SortPracticeTest, AnItemOverATakenSlotIsPushedHalfASlotToTheRight) {
    dropOnSlot("He washes.", 1);
    const auto pushed = item("He eats.");
    const gfx::Point slotCentre = slot(1)->center();

    // On its way left the item comes to cover the taken slot's centre, 100 points right of it.
    grab(pushed);
    const gfx::Point offset = {pushed->center().x - finger_.x, pushed->center().y - finger_.y};
    moveFingerTo({slotCentre.x + 100 - offset.x, slotCentre.y - offset.y});
    EXPECT_EQ(pushed->center(), gfx::Point(slotCentre.x + 100 + 225, slotCentre.y));
    // Dragged on to cover the centre again, it is pushed again.
    moveFingerTo({finger_.x - 300, finger_.y});
    EXPECT_EQ(pushed->center(), gfx::Point(slotCentre.x + 25 + 225, slotCentre.y));
    ASSERT_TRUE(input_.up(1));
    driver_.runFor(0.6);
    EXPECT_EQ(pushed->center(), gfx::Point(slotCentre.x + 250, slotCentre.y)) << "not taken";
    EXPECT_EQ(occupants()[1], "He washes.");
    // The slot stays the other item's and never lit up.
    EXPECT_EQ(slot(1)->backgroundColor(), gfx::Color::clear());
}

TEST_F(SortPracticeTest, AHoveringItemLightsAFreeSlotUntilItMovesOn) {
    const auto dragged = item("He eats.");
    grab(dragged);
    const gfx::Point offset = {dragged->center().x - finger_.x, dragged->center().y - finger_.y};
    moveFingerTo({slot(2)->center().x + 50 - offset.x, slot(2)->center().y - offset.y});
    EXPECT_EQ(slot(2)->backgroundColor(), gfx::Color::white());
    EXPECT_FALSE(slot(2)->occupiedItem()) << "taken only when let go";
    moveFingerTo({finger_.x, finger_.y + 40});
    EXPECT_EQ(slot(2)->backgroundColor(), gfx::Color::clear());

    // A drag the system calls off ends like a drop: the slot under the item takes it and no slot
    // stays lit.
    moveFingerTo({finger_.x, finger_.y + 40});
    EXPECT_EQ(slot(3)->backgroundColor(), gfx::Color::white());
    ASSERT_TRUE(input_.cancel(1));
    driver_.runFor(0.6);
    EXPECT_EQ(occupants()[3], "He eats.");
    for (const auto& holder : page_->targetHolderArray())
        EXPECT_EQ(holder->backgroundColor(), gfx::Color::clear());
}

TEST_F(SortPracticeTest, ASecondDragRightAfterADropKeepsItsSlot) {
    dropOnSlot("He washes.", 1);
    dropOnSlot("He eats.", 2);
    // Let go a little off the centre, so the item glides into place.
    drop(item("He goes to school."), {slot(3)->center().x + 20, slot(3)->center().y + 10},
         /*settle=*/false);
    // While the last item still glides into slot 3, the teacher nudges the item of slot 2 and
    // lets it go on its slot again; slot 3's notice of its capture comes only afterwards.
    dropOnSlot("He eats.", 2, /*settle=*/false, /*direct=*/true);
    driver_.runFor(1.0);
    EXPECT_EQ(occupants(), (std::vector<std::string>{"Tom gets up.", "He washes.", "He eats.",
                                                     "He goes to school."}));
    EXPECT_FALSE(page_->confirmButton()->isHidden());
    soundPlayed();
    ASSERT_TRUE(driver_.tap(page_->confirmButton()));
    driver_.runFor(0.3);
    EXPECT_EQ(soundPlayed(), "wordTestRight.mp3");
}

TEST_F(SortPracticeTest, APageWithoutSentencesNeverOffersToConfirm) {
    auto bare = show<SortPracticeTemplate>(R"({"type":7,"fixedSentence":"Only me.",
        "sentences":"not a list"})");
    EXPECT_EQ(bare->targetHolderArray().size(), 1u);
    EXPECT_TRUE(bare->items().empty());
    EXPECT_TRUE(bare->confirmButton()->isHidden());
}

TEST_F(SortPracticeTest, WithoutQuestionOrDirectiveTheSlotsStillKeepBothGaps) {
    auto bare = show<SortPracticeTemplate>(R"({"type":7,"sentences":["A.","B."]})");
    ASSERT_EQ(bare->targetHolderArray().size(), 2u);
    // 60 without a sound, then 20 below each empty text: the first slot's top is at 100.
    EXPECT_EQ(bare->targetHolderArray()[0]->frame().y(), 100);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("sort-page-without-headings.png")));
}

// --- Classifying ----------------------------------------------------------------------------

// Two shown categories; the sun belongs to neither.
const char* kClassifyPage = R"({"type":8,"question":"Fruit or animal?","directive":"Choose.",
    "classifications":["Fruit","[empty]","Animal"],
    "sentences":{"I like apples.":"Fruit","The cat sleeps.":"Animal","It is sunny.":"[empty]"}})";

class ClassifyPracticeTest : public PagesTest {
  protected:
    // Taps the segment of `category` in the row of sentence `row`.
    void choose(const std::shared_ptr<ClassifyPracticeTemplate>& page, std::size_t row,
                const std::string& category) {
        const auto& control = page->segmentControls().at(row);
        std::size_t segment = 0;
        while (segment < control->numberOfSegments() &&
               control->titleForSegmentAtIndex(segment).value_or("") != category)
            ++segment;
        ASSERT_LT(segment, control->numberOfSegments()) << category;
        const gfx::Rect r = control->rectForSegmentAtIndex(segment);
        ASSERT_TRUE(driver_.tapAt(control->convertPoint_toView(r.center(), window_)));
        driver_.runFor(0.1);
    }
};

TEST_F(ClassifyPracticeTest, HeadingsAndSegmentsLeaveOutTheEmptyCategoryAndLineUp) {
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("ClassifyPracticeTemplate"));
    auto page = show<ClassifyPracticeTemplate>(kClassifyPage);
    EXPECT_EQ(page->classifyName(), (std::vector<std::string>{"Fruit", "Animal"}));
    ASSERT_EQ(page->headingLabels().size(), 2u);
    EXPECT_EQ(page->headingLabels()[0]->text(), "Fruit") << "leftmost";
    ASSERT_EQ(page->segmentControls().size(), 3u);
    EXPECT_EQ(page->answers(), (std::vector<std::string>{"[empty]", "[empty]", "[empty]"}));
    EXPECT_EQ(page->rightAnswers(), (std::vector<std::string>{"Fruit", "Animal", "[empty]"}));
    for (std::size_t row = 0; row < 3; ++row) {
        const auto& control = page->segmentControls()[row];
        EXPECT_EQ(control->tag(), static_cast<int>(row));
        EXPECT_EQ(control->numberOfSegments(), 2u);
        EXPECT_EQ(control->frame(), gfx::Rect(1024 - 50 - 400, control->frame().y(), 400, 40));
        EXPECT_EQ(control->center().y, page->sentenceLabels()[row]->center().y);
        EXPECT_EQ(control->selectedSegmentIndex(), -1);
        // Each segment stands under its heading.
        for (std::size_t s = 0; s < 2; ++s) {
            const gfx::Point mid =
                control->convertPoint_toView(control->rectForSegmentAtIndex(s).center(), page);
            EXPECT_NEAR(mid.x, page->headingLabels()[s]->center().x, 0.5);
            EXPECT_LT(page->headingLabels()[s]->frame().maxY(), control->frame().y());
        }
    }
    EXPECT_FALSE(page->confirmButton()->isHidden());
}

TEST_F(ClassifyPracticeTest, WithoutQuestionOrDirectiveTheHeadingsStillStandOnThePage) {
    auto page = show<ClassifyPracticeTemplate>(
        R"({"type":8,"classifications":["Fruit","Animal"],"sentences":{"I like apples.":"Fruit"}})");
    ASSERT_EQ(page->headingLabels().size(), 2u);
    EXPECT_GE(page->headingLabels()[0]->frame().y(), 0);
    // Both gaps are kept: 60, then 20 and 60 below the empty texts.
    EXPECT_EQ(page->sentenceLabels().at(0)->frame().y(), 140);
}

TEST_F(ClassifyPracticeTest, ChoicesAreTakenBackAndJudgedAllAtOnce) {
    struct Tap {
        std::size_t row;
        const char* category;
    };
    struct Case {
        const char* what;
        std::vector<Tap> taps;
        std::vector<std::string> answers;
        bool right;
    };
    const Case cases[] = {
        {"every choice right, the sentence of no category left alone",
         {{0, "Fruit"}, {1, "Animal"}},
         {"Fruit", "Animal", "[empty]"},
         true},
        {"a sentence left without a choice is wrong",
         {{0, "Fruit"}},
         {"Fruit", "[empty]", "[empty]"},
         false},
        {"tapping the chosen segment again takes the choice back",
         {{0, "Fruit"}, {1, "Animal"}, {1, "Animal"}},
         {"Fruit", "[empty]", "[empty]"},
         false},
        {"choosing a category for the sentence of none is wrong",
         {{0, "Fruit"}, {1, "Animal"}, {2, "Fruit"}},
         {"Fruit", "Animal", "Fruit"},
         false},
        {"a changed mind counts the last choice",
         {{0, "Animal"}, {0, "Fruit"}, {1, "Animal"}},
         {"Fruit", "Animal", "[empty]"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show<ClassifyPracticeTemplate>(kClassifyPage);
        for (const Tap& t : c.taps) choose(page, t.row, t.category);
        EXPECT_EQ(page->answers(), c.answers);
        soundPlayed();
        ASSERT_TRUE(driver_.tap(page->confirmButton()));
        driver_.runFor(0.3);
        EXPECT_EQ(soundPlayed(), c.right ? "wordTestRight.mp3" : "wordTestWrong.mp3");
        EXPECT_EQ(face(page->avatar()), c.right ? "rightavatar.png" : "wrongavatar.png");
        EXPECT_EQ(page->avatar()->center(), gfx::Point(1024 - 160 - 80, 768 - 160 - 40));
        // The next choice takes the face away.
        choose(page, 2, "Animal");
        EXPECT_EQ(face(page->avatar()), "");
        page->removeFromSuperview();
    }

    // Nothing to classify: confirming is right.
    auto empty =
        show<ClassifyPracticeTemplate>(R"({"type":8,"classifications":["Fruit"],"sentences":{}})");
    soundPlayed();
    ASSERT_TRUE(driver_.tap(empty->confirmButton()));
    driver_.runFor(0.3);
    EXPECT_EQ(soundPlayed(), "wordTestRight.mp3");
}

TEST_F(ClassifyPracticeTest, ASentenceWrapsBeforeTheSegmentsOfThreeCategories) {
    auto page = show<ClassifyPracticeTemplate>(R"({"type":8,
        "classifications":["Fruit","Animal","Colour"],
        "sentences":{"My grandmother keeps three fat brown hens and a very old grey donkey.":"Animal"}})");
    ASSERT_EQ(page->segmentControls().size(), 1u);
    const auto& label = page->sentenceLabels()[0];
    EXPECT_LT(label->frame().maxX(), page->segmentControls()[0]->frame().x());
    EXPECT_GT(label->frame().height(), 40) << "wrapped onto more lines";
}

}  // namespace sort_classify_test
