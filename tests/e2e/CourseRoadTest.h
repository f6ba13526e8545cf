#pragma once
// The teacher's road to a course screen, shared by the end-to-end walks: the sample teacher logs
// in, opens a catalog's course choice, shows a book's lesson list as the bookshelf shows it and
// picks a lesson, which is downloaded (or taken from the cache) and opens on the course screen.
//
// The catalog screen's own part (pushing the course choice for a tile) is done here the way that
// screen does it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "TeacherAppTest.h"
#include "base/Json.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/TeacherBookShelfView.h"
#include "src/library/TeacherCategoryViewController.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/pages/TeacherPageManager.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "testing/ListDriver.h"
#include "ui/PopoverController.h"
#include "ui/Window.h"

namespace e2etest {

class CourseRoadTest : public TeacherAppTest {
  protected:
    using Choose = CourseChooseViewController;
    using Screen = TeacherPageContainerViewController;

    void TearDown() override {
        choose_.reset();
        TeacherAppTest::TearDown();
    }

    void logInAsTheSampleTeacher() {
        launch();
        logIn("teacher", "teach123");
        ASSERT_TRUE(settle([&] { return loginScreen() == nullptr && home()->tabBarController(); }));
        closeVerificationResult();
    }
    std::shared_ptr<ui::NavigationController> catalogNavigation() const {
        auto tabs = home()->tabBarController();
        return std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().front());
    }
    // The catalog screen's part for a tile: the catalog's cache folder, then the course choice.
    void openCatalog(std::int64_t catalogId, const std::string& name) {
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        cache->setCurrentCatalogId(catalogId);
        cache->createSubRootPathByCatalogId(catalogId);
        choose_ = Choose::create();
        choose_->setCatalogId(std::to_string(catalogId));
        choose_->setCatalogName(name);
        catalogNavigation()->pushViewController(choose_, false);
        driver_.runFor(0.5);
        closeShelfHint();
    }
    // The self-choice panel's bookshelf greets a new teacher with how to refresh it; the
    // teacher reads it and closes it.
    void closeShelfHint() {
        const bool shown = settle([&] {
            auto front = alerts_.frontAlert();
            return front && front->message == TeacherBookShelfView::kPullHelpMessage;
        });
        if (shown) {
            ASSERT_TRUE(alerts_.pressButton("OK"));
        }
        driver_.runFor(0.3);
    }
    // The book's lesson list as the service lists it, shown as the bookshelf shows it.
    void showLessonList(const std::string& bookId, const std::string& bookName) {
        auto book = std::make_shared<Book>();
        book->bookId = bookId;
        book->title = bookName;
        book->owner = "pelinor";
        auto& global = TeacherGlobal::sharedInstance();
        Book::setCurrentBook(book);
        global.setCurrentBookId(bookId);
        global.setCurrentBookName(bookName);
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        const auto lessons = base::Json::readFile(std::string(root ? root : ".") +
                                                  "/devserver/content/books/" + bookId + ".json");
        ASSERT_TRUE(lessons.ok());
        TeacherCategoryViewController::CategoryList list;
        for (const auto& entry : lessons.value.get("list").items())
            list.push_back(TeacherGlobal_Stores::getCategoryInfo(entry));
        // On a tablet the list sits in a popover over the course choice, inside a navigation
        // controller for its sub-lists.
        bookLessons_ = list;
        lessonList_ = TeacherCategoryViewController::create(list);
        auto nav = ui::NavigationController::create(lessonList_);
        lessonPopover_ = ui::PopoverController::create(nav);
        driver_.runFor(0.1);
        lessonPopover_->setPopoverContentSize(lessonList_->preferredContentSize());
        lessonPopover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            gfx::Rect{400, 300, 1, 1}, choose_->view(), ui::PopoverArrow::Any, false);
        driver_.runFor(0.5);
        driver_.layout();
    }
    std::shared_ptr<Screen> courseScreen() const {
        auto main = TeacherGlobal::sharedInstance().mainViewController();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            main ? main->presentedViewController() : nullptr);
        return nav ? std::dynamic_pointer_cast<Screen>(nav->viewControllers().front()) : nullptr;
    }
    // Waits for the course screen of `courseId` with its first page shown.
    std::shared_ptr<Screen> waitForCourse(const std::string& courseId) {
        std::shared_ptr<Screen> screen;
        const bool shown = settle([&] {
            screen = courseScreen();
            return screen && screen->courseId() == courseId && screen->pageManager() &&
                   screen->pageManager()->currentView() &&
                   !screen->pageManager()->isPageTransitioning();
        });
        EXPECT_TRUE(shown) << courseId;
        driver_.runFor(1.0);
        return shown ? screen : nullptr;
    }
    void leaveCourse() {
        auto screen = courseScreen();
        ASSERT_TRUE(screen);
        screen->showBookShelf();
        ASSERT_TRUE(settle([&] { return courseScreen() == nullptr; }));
    }
    // Taps the lesson's row, scrolling the list to it first as a teacher would when the book's
    // lessons run past the popover's bottom.
    void chooseLesson(const std::string& title) {
        driver_.layout();
        if (driver_.tapText(title)) return;
        ASSERT_TRUE(lessonList_ && lessonList_->tableView());
        ASSERT_TRUE(
            ui::testing::ListDriver(driver_).tapRowWithText(*lessonList_->tableView(), title))
            << title;
    }
    std::size_t requests(const std::string& path) const { return server_.requestsTo(path).size(); }

    // Opens a lesson of the primary-school catalog's book 7 on the course screen and puts the
    // lesson list's popover away.
    void openBookSevenLesson(const std::string& courseId, const std::string& title) {
        logInAsTheSampleTeacher();
        openCatalog(101, "小学英语");
        showLessonList("7", "Fun English 1");
        chooseLesson(title);
        screen_ = waitForCourse(courseId);
        ASSERT_TRUE(screen_);
        lessonPopover_->dismissPopoverAnimated(false);
    }
    TeacherPageManager& engine() const { return *screen_->pageManager(); }
    bool settled() const {
        return screen_->pageManager() && engine().currentView() && !engine().isPageTransitioning();
    }
    // The page index of the first page whose record matches; -1 (and a failure saying `missing`)
    // when none does.
    std::int32_t indexWhere(const std::function<bool(const base::Value&)>& match,
                            const std::string& missing = "no such page") const {
        const auto& records = engine().testViewInfoArray().items();
        for (std::size_t i = 0; i < records.size(); ++i)
            if (match(records[i])) return static_cast<std::int32_t>(i) + engine().pageIndexOffset();
        ADD_FAILURE() << missing;
        return -1;
    }
    std::int32_t indexOf(const std::string& checksum) const {
        return indexWhere(
            [&](const base::Value& r) { return r.get("checksum").stringValue() == checksum; },
            "no page " + checksum);
    }
    // Goes to the page at `index` as the page slider does and waits for it.
    template <class Page = ui::View>
    std::shared_ptr<Page> goToIndex(std::int32_t index) {
        if (index < 0) return nullptr;
        engine().gotoPageByPageIndex(index);
        EXPECT_TRUE(settle([&] { return settled() && engine().currentTestIndex() == index; }))
            << index;
        driver_.runFor(1.5);
        return std::dynamic_pointer_cast<Page>(engine().currentView());
    }
    template <class Page>
    std::shared_ptr<Page> goToPage(const std::string& checksum) {
        return goToIndex<Page>(indexOf(checksum));
    }
    // The teacher taps the tab of the page type, as the segments in the title bar do.
    void showTab(std::int64_t pageType) {
        auto control = screen_->titleControl();
        ASSERT_TRUE(control) << "the lesson has more than one tab";
        const std::string title = TeacherGlobal::sharedInstance().getPageTypeTitle(pageType);
        std::size_t index = 0;
        while (index < control->numberOfSegments() &&
               control->titleForSegmentAtIndex(index).value_or("") != title)
            ++index;
        ASSERT_LT(index, control->numberOfSegments()) << title;
        screen_->selectTestModule(static_cast<int>(index));
        ASSERT_TRUE(settle([&] { return settled() && engine().pageType() == pageType; }));
        driver_.runFor(1.0);
    }

    std::shared_ptr<Choose> choose_;
    std::shared_ptr<TeacherCategoryViewController> lessonList_;
    // The lessons of the book the list shows.
    TeacherCategoryViewController::CategoryList bookLessons_;
    std::shared_ptr<ui::PopoverController> lessonPopover_;
    // The course screen the lesson opened on.
    std::shared_ptr<Screen> screen_;
};

}  // namespace e2etest
