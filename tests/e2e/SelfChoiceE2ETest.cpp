// The teacher's road from the catalog screen to a course through the self-choice panel, end to
// end against the local learning service: after login the catalog tab shows its tiles; a tile
// opens the catalog's course choice, whose panel puts the catalog's bookshelf on screen; tapping a
// book turns it and opens its lesson list in a popover beside it; choosing a lesson downloads the
// course and opens it on the course screen. Written as self-choice.png (the shelf with the lesson
// popover open).

#include <gtest/gtest.h>

#include "CourseRoadTest.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/BadgeBarButtonItem.h"
#include "src/library/AutonomySelectView.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/BookShelfView.h"
#include "src/library/BookView.h"
#include "src/library/CatalogTileView.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/TeacherCatalogViewController.h"
#include "src/storage/Book.h"
#include "testing/ScreenshotPath.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"

namespace {

class SelfChoiceE2ETest : public e2etest::CourseRoadTest {
  protected:
    // The shelf's view of a book, once the shelf has put it.
    std::shared_ptr<BookView> bookOnShelf(const std::shared_ptr<CourseChooseViewController>& choose,
                                          const std::string& bookId) {
        std::shared_ptr<BookView> found;
        settle([&] {
            auto panel = choose->autonomySelectView();
            auto shelf = panel ? panel->bookShelfHelper()->bookShelfView() : nullptr;
            if (!shelf) return false;
            for (const auto& view : shelf->bookViewArray)
                if (view->book() && view->book()->bookId == bookId) found = view;
            return found != nullptr;
        });
        return found;
    }
};

TEST_F(SelfChoiceE2ETest, ATileLeadsThroughTheShelfAndALessonListToTheCourse) {
    auto catalog = catalogWithLayout();
    ASSERT_TRUE(catalog);

    // The first tile: the primary-school catalog and its course choice with the panel.
    ASSERT_TRUE(driver_.tap(catalog->catalogTileViewArray()[0]));
    std::shared_ptr<CourseChooseViewController> choose;
    ASSERT_TRUE(settle([&] {
        choose = std::dynamic_pointer_cast<CourseChooseViewController>(
            catalog->navigationController()->topViewController());
        return choose && choose->autonomySelectView();
    }));
    auto panel = choose->autonomySelectView();
    EXPECT_TRUE(panel->bookShelfHelper()->isBookShelfHasShown() ||
                settle([&] { return panel->bookShelfHelper()->isBookShelfHasShown(); }));
    EXPECT_EQ(choose->navigationItem()->rightBarButtonItems().back(),
              std::static_pointer_cast<ui::BarButtonItem>(
                  panel->bookShelfHelper()->refreshBarButtonItem()));

    // The book of the catalog, tapped as a teacher taps it: its lessons open beside it.
    auto book = bookOnShelf(choose, "7");
    ASSERT_TRUE(book);
    driver_.runFor(1.0);
    closeShelfHint();
    driver_.layout();
    ASSERT_TRUE(driver_.tap(book));
    ASSERT_TRUE(settle([&] {
        auto popover = panel->bookShelfHelper()->popoverController();
        return popover && popover->isPopoverVisible();
    }));
    driver_.runFor(1.0);
    driver_.layout();
    EXPECT_TRUE(driver_.hasText("Unit 1 Fruit"));
    EXPECT_FALSE(book->transform3D().isIdentity()) << "the book turned towards its list";
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentBookId(), std::optional<std::string>("7"));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("self-choice.png")));

    // A lesson opens its course; the popover is gone.
    choose_ = choose;
    chooseLesson("Unit 1 Fruit");
    EXPECT_FALSE(panel->bookShelfHelper()->popoverController());
    ASSERT_TRUE(waitForCourse("c1"));
    EXPECT_EQ(TeacherGlobal::sharedInstance().subPathOfCacheCourse(),
              std::optional<std::string>("select/7"));
}

}  // namespace
