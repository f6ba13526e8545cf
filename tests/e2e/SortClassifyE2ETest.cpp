// The ordering and classifying pages, end to end: the sample teacher opens the lesson "Unit 12
// Sort and Classify" (downloaded from the local learning service). On the ordering page the story
// plays, the teacher drags the four sentences with a finger into the slots under the fixed first
// sentence, in the story's order, and confirms; on the classifying page the teacher picks a group
// for each sentence, leaving the one that belongs to neither, and confirms. Each state is written
// as sort-after-confirm.png and classify-after-confirm.png.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/Common/widgets/DeselectableUISegmentedControl.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/templates/teacher/ClassifyPracticeTemplate.h"
#include "src/templates/teacher/DragableItem.h"
#include "src/templates/teacher/DragableItemHolder.h"
#include "src/templates/teacher/SortPracticeTemplate.h"
#include "testing/GestureInput.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

class SortClassifyE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openLesson() { openBookSevenLesson("c15", "Unit 12 Sort and Classify"); }
    // A finger drags the item onto the slot: pressed, a few short moves, then on in even steps
    // along its column to the slot's row and across into the slot, passing over no other slot.
    void dragOnto(const std::shared_ptr<DragableItem>& item,
                  const std::shared_ptr<DragableItemHolder>& slot) {
        ui::testing::GestureInput finger;
        const gfx::Point from = ui::testing::UIDriver::windowCenterOf(*item);
        const gfx::Point to = ui::testing::UIDriver::windowCenterOf(*slot);
        gfx::Point at = from;
        ASSERT_TRUE(finger.down(1, at));
        const auto moveTo = [&](gfx::Point target, int steps) {
            const gfx::Point start = at;
            for (int s = 1; s <= steps; ++s) {
                const double k = static_cast<double>(s) / steps;
                at = {start.x + (target.x - start.x) * k, start.y + (target.y - start.y) * k};
                ASSERT_TRUE(finger.move(1, at));
                driver_.runFor(0.03);
            }
        };
        for (const double dy : {4.0, 8.0, 14.0}) moveTo({from.x, from.y + dy}, 1);
        // The item follows the finger from where the drag was recognised.
        const gfx::Point grip = {at.x - ui::testing::UIDriver::windowCenterOf(*item).x,
                                 at.y - ui::testing::UIDriver::windowCenterOf(*item).y};
        moveTo({from.x + grip.x, to.y + grip.y}, 8);
        moveTo({to.x + grip.x, to.y + grip.y}, 12);
        ASSERT_TRUE(finger.up(1));
        driver_.runFor(0.8);
    }
};

TEST_F(SortClassifyE2ETest, SentencesDraggedIntoOrderAndConfirmed) {
    ASSERT_NO_FATAL_FAILURE(openLesson());
    auto page = goToPage<SortPracticeTemplate>("c15-sort");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->playerView()) << "the story's sound";
    EXPECT_TRUE(page->playerView()->isPlaying());
    EXPECT_TRUE(driver_.hasText("What does Tom do in the morning?"));
    EXPECT_TRUE(driver_.hasText("Tom gets up at seven o'clock."));
    const auto& slots = page->targetHolderArray();
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_TRUE(slots[0]->matched()) << "the fixed first sentence";

    // Each sentence to the slot that holds its place in the story.
    for (std::size_t i = 1; i < slots.size(); ++i) {
        std::shared_ptr<DragableItem> item;
        for (const auto& candidate : page->items())
            if (candidate->identity() == slots[i]->identity()) item = candidate;
        ASSERT_TRUE(item) << slots[i]->identity();
        EXPECT_TRUE(page->confirmButton()->isHidden()) << "a slot is still empty";
        dragOnto(item, slots[i]);
        EXPECT_EQ(slots[i]->occupiedItem(), item) << slots[i]->identity();
        EXPECT_EQ(engine().currentView(), page) << "the drag did not turn the page";
    }
    ASSERT_FALSE(page->confirmButton()->isHidden());
    ASSERT_TRUE(driver_.tap(page->confirmButton()));
    driver_.runFor(1.0);
    ASSERT_TRUE(page->avatar());
    EXPECT_EQ(page->avatar()->image()->name(), "rightavatar.png");
    screenshot("sort-after-confirm.png");
}

TEST_F(SortClassifyE2ETest, SentencesClassifiedAndConfirmed) {
    ASSERT_NO_FATAL_FAILURE(openLesson());
    auto page = goToPage<ClassifyPracticeTemplate>("c15-classify");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->classifyName(), (std::vector<std::string>{"Fruit", "Animal"}))
        << "the [empty] classification is not shown";
    ASSERT_EQ(page->segmentControls().size(), page->rightAnswers().size());

    // The teacher first puts the cat with the fruit, then corrects it; the sentence of neither
    // group is left alone.
    const auto choose = [&](std::size_t row, const std::string& category) {
        const auto& control = page->segmentControls()[row];
        for (std::size_t s = 0; s < control->numberOfSegments(); ++s) {
            if (control->titleForSegmentAtIndex(s).value_or("") != category) continue;
            const gfx::Point at = control->convertPoint_toView(
                control->rectForSegmentAtIndex(s).center(), control->window());
            ASSERT_TRUE(driver_.tapAt(at));
            // A teacher's taps are apart: two quick ones would be the page's double tap.
            driver_.runFor(0.8);
            return;
        }
        ADD_FAILURE() << category;
    };
    for (std::size_t row = 0; row < page->rightAnswers().size(); ++row) {
        const std::string& right = page->rightAnswers()[row];
        if (right == ClassifyPracticeTemplate::kEmpty) continue;
        if (right == "Animal") choose(row, "Fruit");
        choose(row, right);
    }
    EXPECT_EQ(page->answers(), page->rightAnswers());
    ASSERT_TRUE(driver_.tap(page->confirmButton()));
    driver_.runFor(1.0);
    ASSERT_TRUE(page->avatar());
    EXPECT_EQ(page->avatar()->image()->name(), "rightavatar.png");
    screenshot("classify-after-confirm.png");
}

}  // namespace
