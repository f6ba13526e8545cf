// The ordering and classifying pages of "Unit 1 Fruit" as a teacher presents them, on the tablet
// and on the 4.7-inch phone in landscape: the lesson is downloaded from the local learning service
// and opened on the course screen.
//
// The ordering page: every box, the question and the directive stand inside the screen, the
// sentences' column apart from the column of slots; a swipe that starts outside the boxes turns
// the page at once, while a finger put on a sentence box drags the box and keeps the page.
// The classifying page shows its question, its sentences and a row of groups beside each sentence,
// inside the screen. The pages are written as fruit-<device>-sort.png and
// fruit-<device>-classify.png.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CourseRoadTest.h"
#include "src/Common/widgets/DeselectableUISegmentedControl.h"
#include "src/templates/teacher/ClassifyPracticeTemplate.h"
#include "src/templates/teacher/DragableItem.h"
#include "src/templates/teacher/DragableItemHolder.h"
#include "src/templates/teacher/SortPracticeTemplate.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class FruitSortClassifyE2ETest : public e2etest::CourseRoadTest,
                                 public ::testing::WithParamInterface<const char*> {
  protected:
    std::string device() const { return GetParam(); }
    // The profile is chosen before the app makes its window; a phone presents in landscape.
    void openFruit() {
        ASSERT_TRUE(ui::DeviceProfile::select(device()));
        ASSERT_NO_FATAL_FAILURE(openBookSevenLesson("c1", "Unit 1 Fruit"));
        if (device() != "tablet") {
            ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
            ui::ViewController::attemptRotationToDeviceOrientation();
            driver_.runFor(1.0);
        }
    }
    // The view's frame on the screen.
    static gfx::Rect onScreen(const ui::View& view) {
        return view.convertRect_toView(view.bounds(), view.window());
    }
    // Every view given lies inside the screen (and the page).
    void expectInside(const ui::View& page, const ui::View& view, const std::string& what) const {
        const gfx::Rect screen = page.window()->bounds();
        const gfx::Rect frame = onScreen(view);
        EXPECT_TRUE(screen.contains(frame))
            << device() << ": " << what << " at " << frame.x() << "," << frame.y() << " "
            << frame.width() << "x" << frame.height() << " leaves the screen";
        EXPECT_TRUE(onScreen(page).contains(frame)) << device() << ": " << what;
    }
    bool underAnyBox(const SortPracticeTemplate& page, gfx::Point at) const {
        for (const auto& slot : page.targetHolderArray())
            if (onScreen(*slot).contains(at)) return true;
        for (const auto& item : page.items())
            if (onScreen(*item).contains(at)) return true;
        return false;
    }
    // A swipe to the left as a teacher makes it: a quick stroke of 0.3 of the screen's short side.
    bool swipeLeftFrom(gfx::Point from) {
        const gfx::Rect screen = screen_->view()->window()->bounds();
        const double d = 0.3 * std::min(screen.width(), screen.height());
        return driver_.swipe(from, {from.x - d, from.y}, 0.15, 6);
    }
};

TEST_P(FruitSortClassifyE2ETest, OrderingPageFitsTheScreenAndASwipeBesideTheBoxesTurnsIt) {
    ASSERT_NO_FATAL_FAILURE(openFruit());
    auto page = goToPage<SortPracticeTemplate>("c1-as-type-7");
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver_.hasText("Put the sentences in order."));
    screenshot("fruit-" + device() + "-sort.png");

    const auto& slots = page->targetHolderArray();
    ASSERT_EQ(slots.size(), 3u) << "the fixed sentence and two to put in order";
    ASSERT_EQ(page->items().size(), 2u);
    ASSERT_TRUE(page->questionLabel() && page->directiveLabel());
    expectInside(*page, *page->questionLabel(), "the question");
    expectInside(*page, *page->directiveLabel(), "the directive");
    double slotsRight = 0, itemsLeft = 1e9;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        expectInside(*page, *slots[i], "slot " + std::to_string(i + 1));
        slotsRight = std::max(slotsRight, onScreen(*slots[i]).maxX());
        EXPECT_GE(onScreen(*slots[i]).minY(), onScreen(*page->directiveLabel()).maxY())
            << "the slots stand below the directive";
    }
    for (const auto& item : page->items()) {
        expectInside(*page, *item, item->identity());
        itemsLeft = std::min(itemsLeft, onScreen(*item).minX());
    }
    ASSERT_LT(slotsRight, itemsLeft) << device() << ": the sentences stand apart from the slots";

    // A finger on a sentence box drags the box: the page stays.
    const auto box = page->items().front();
    const gfx::Point boxAt = onScreen(*box).center();
    ASSERT_TRUE(swipeLeftFrom(boxAt));
    driver_.runFor(1.5);
    EXPECT_EQ(engine().currentView(), page) << "a drag of a box does not turn the page";
    EXPECT_NE(onScreen(*box).center().x, boxAt.x) << "the box followed the finger";

    // Between the two columns, beside a row of boxes, no box is under the finger: the swipe
    // turns the page at once.
    gfx::Point beside{(slotsRight + itemsLeft) / 2, 0};
    for (double y = onScreen(*slots.front()).minY(); y < onScreen(*slots.back()).maxY(); y += 4) {
        beside.y = y;
        if (!underAnyBox(*page, beside)) break;
    }
    ASSERT_FALSE(underAnyBox(*page, beside)) << device() << ": boxes cover the middle of the rows";
    const auto index = engine().currentTestIndex();
    ASSERT_TRUE(swipeLeftFrom(beside));
    EXPECT_TRUE(settle([&] { return settled() && engine().currentTestIndex() == index + 1; }))
        << device() << ": the swipe beside the boxes did not turn the page";
}

TEST_P(FruitSortClassifyE2ETest, ClassifyingPageShowsItsSentencesAndGroups) {
    ASSERT_NO_FATAL_FAILURE(openFruit());
    const auto check = [&](const std::shared_ptr<ClassifyPracticeTemplate>& page,
                           const std::string& question, std::size_t sentences,
                           const std::string& shot) {
        ASSERT_TRUE(page);
        EXPECT_TRUE(driver_.hasText(question));
        EXPECT_EQ(page->classifyName(), (std::vector<std::string>{"Fruit", "Animal"}));
        ASSERT_EQ(page->sentenceLabels().size(), sentences);
        ASSERT_EQ(page->segmentControls().size(), sentences);
        for (std::size_t i = 0; i < sentences; ++i) {
            EXPECT_TRUE(driver_.hasText(page->sentenceLabels()[i]->text()));
            expectInside(*page, *page->sentenceLabels()[i], page->sentenceLabels()[i]->text());
            expectInside(*page, *page->segmentControls()[i],
                         "the groups of row " + std::to_string(i));
            const gfx::Rect overlap = onScreen(*page->segmentControls()[i])
                                          .intersection(onScreen(*page->confirmButton()));
            EXPECT_FALSE(overlap.width() > 0 && overlap.height() > 0)
                << device() << ": 确认 lies over the groups of row " << i;
        }
        for (const auto& heading : page->headingLabels())
            expectInside(*page, *heading, heading->text());
        expectInside(*page, *page->confirmButton(), "确认");
        screenshot(shot);
    };
    check(goToPage<ClassifyPracticeTemplate>("c1-as-type-8"), "Fruit or animal?", 4,
          "fruit-" + device() + "-classify.png");
}

INSTANTIATE_TEST_SUITE_P(Devices, FruitSortClassifyE2ETest,
                         ::testing::Values("tablet", "phone-4.7"), [](const auto& info) {
                             return std::string(info.param) == "tablet" ? "Tablet" : "Phone47";
                         });

}  // namespace
