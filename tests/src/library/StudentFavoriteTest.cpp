// The student's favourites: the star of a book's lesson list adds the book and takes it out again,
// each time with its picture, and a change the store refuses leaves the star as it was; the
// favourites screen shows the favourite books on a shelf and the favourite lessons in a list,
// each with the fish picture when there are none.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "ShelvesOf.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/MyFavoriteViewController.h"
#include "src/library/StudentBookShelfView.h"
#include "src/library/StudentBookShelfViewController.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Book.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"

namespace student_favorite_test {

using base::Value;

class StudentFavoriteTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        signInAsStudent();
        useDevice("tablet");
        StudentStorageWrapper::sharedInstance()->initStorage();
        StudentCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);
        FirstTimeGuideManager::hasEnterdPullHelp();
        BookShelfViewMaker::install(std::make_shared<ShelvesOf<StudentBookShelfView>>());
        book_ = Book::fromRecord(Value::dictionary(
            {{"id", 7}, {"name", "Fun English 1"}, {"cover_v2", "cover/book_7.png"}}));
    }
    void TearDown() override {
        CommonGlobal::sharedInstance().setIsForFavoriteShow(false);
        BookShelfHelper::resetForTesting();
        NetUIWorld::TearDown();
    }
    void useDevice(const char* device) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
    }
    static std::shared_ptr<StudentStorageWrapper> store() {
        return StudentStorageWrapper::sharedInstance();
    }
    // The book's lesson list on a navigation controller in the window, as a phone shows it.
    std::shared_ptr<StudentCategoryViewController> showLessons() {
        Book::setCurrentBook(book_);
        auto list = StudentCategoryViewController::create(
            Value::array({Value::dictionary({{"id", "c1"}, {"name", "Unit 1 Fruit"}})}));
        window_->setRootViewController(ui::NavigationController::create(list));
        driver_.runFor(0.5);
        return list;
    }
    // The name of the notice picture over the list, "" for none.
    static std::string noticeOver(StudentCategoryViewController& list) {
        auto over = list.view()->superview();
        if (!over) return "";
        for (const auto& sub : over->subviews())
            if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(sub);
                picture && picture->image())
                return picture->image()->name();
        return "";
    }
    // The favourites screen's shelf, once it is on screen.
    static std::shared_ptr<StudentBookShelfView> shelfOf(const MyFavoriteViewController& screen) {
        const auto& shelfScreen = screen.bookShelfViewController();
        if (!shelfScreen || !shelfScreen->helper()) return nullptr;
        return std::dynamic_pointer_cast<StudentBookShelfView>(
            shelfScreen->helper()->bookShelfView());
    }
    static std::string starPicture(StudentCategoryViewController& list) {
        auto picture = list.favoriteButton()->backgroundImageForState(ui::ControlState::Normal);
        return picture ? picture->name() : "";
    }

    std::shared_ptr<Book> book_;
    ui::testing::UIDriver driver_;
};

TEST_F(StudentFavoriteTest, TheStarAddsAndRemovesTheBook) {
    int updates = 0;
    auto updated = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgUpdateFavorite, [&](const base::Notification&) { ++updates; });
    auto list = showLessons();
    ASSERT_TRUE(list->favoriteButton());
    EXPECT_FALSE(list->isFavorite());
    EXPECT_EQ(starPicture(*list), "black-favorite-hollow.png");

    // A real tap on the star in the bar.
    ASSERT_TRUE(driver_.tap(list->favoriteButton()));
    EXPECT_TRUE(list->isFavorite());
    EXPECT_TRUE(store()->isFavoriteBook("7"));
    EXPECT_EQ(noticeOver(*list), "addToFavorite.png");
    EXPECT_EQ(starPicture(*list), "black-favorite-solid.png");
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("favorite_added_tablet.png")));
    const auto books = store()->getFavoriteBooks();
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0]->title, "Fun English 1");
    EXPECT_EQ(books[0]->bookCoverImageName, "cover/book_7.png");
    driver_.runFor(3);  // the notice fades away
    EXPECT_EQ(noticeOver(*list), "");

    // Taken out again; only while the favourites are shown does the change go round.
    for (bool favouritesShown : {false, true}) {
        SCOPED_TRACE(favouritesShown);
        CommonGlobal::sharedInstance().setIsForFavoriteShow(favouritesShown);
        if (!list->isFavorite()) list->toggleFavorite();
        driver_.runFor(3);
        const int before = updates;
        list->toggleFavorite();
        EXPECT_FALSE(list->isFavorite());
        EXPECT_FALSE(store()->isFavoriteBook("7"));
        EXPECT_EQ(noticeOver(*list), "removeFromFavorite.png");
        EXPECT_EQ(starPicture(*list), "black-favorite-hollow.png");
        EXPECT_EQ(updates - before, favouritesShown ? 1 : 0);
        driver_.runFor(3);
    }
}

// A list opened on a favourite book starts with the solid star; when the store refuses the
// change either way, the star stays as it was and no picture shows.
TEST_F(StudentFavoriteTest, ARefusedChangeKeepsTheStar) {
    ASSERT_TRUE(store()->addFavoriteBook(book_));
    auto favourite = showLessons();
    EXPECT_TRUE(favourite->isFavorite());
    EXPECT_EQ(starPicture(*favourite), "black-favorite-solid.png");

    ASSERT_TRUE(store()->updateTable("DROP TABLE FavoriteBook"));
    favourite->toggleFavorite();
    EXPECT_TRUE(favourite->isFavorite());
    EXPECT_EQ(starPicture(*favourite), "black-favorite-solid.png");
    EXPECT_EQ(noticeOver(*favourite), "");

    Book::setCurrentBook(book_);
    auto other = StudentCategoryViewController::create(Value::array());
    window_->setRootViewController(ui::NavigationController::create(other));
    driver_.runFor(0.5);
    EXPECT_FALSE(other->isFavorite());
    other->toggleFavorite();
    EXPECT_FALSE(other->isFavorite());
    EXPECT_EQ(starPicture(*other), "black-favorite-hollow.png");
    EXPECT_EQ(noticeOver(*other), "");
}

// The favourites screen on a tablet and a 4.7-inch phone: a favourite book on the shelf and a
// favourite lesson in the list, then both segments empty with the fish.
TEST_F(StudentFavoriteTest, TheSegmentsShowBooksAndLessons) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        const std::string suffix = std::string("_") + device + ".png";
        ASSERT_TRUE(store()->addFavoriteBook(book_));
        ASSERT_TRUE(store()->addFavoriteCategory(Value::dictionary(
            {{"id", "c2"}, {"name", "Unit 2 Animals"}, {"bookId", "7"}, {"sectionInfo", 0}})));

        auto screen = MyFavoriteViewController::create();
        window_->setRootViewController(ui::NavigationController::create(screen));
        auto shelfPut = [&] {
            auto shelf = shelfOf(*screen);
            return shelf && shelf->isBooksPut() ? shelf : nullptr;
        };
        ASSERT_TRUE(driver_.settle([&] { return shelfPut() != nullptr; }));
        driver_.runFor(1);
        auto& global = CommonGlobal::sharedInstance();
        EXPECT_TRUE(global.isForFavoriteShow());
        EXPECT_TRUE(global.isForFavoriteShowBook());
        EXPECT_FALSE(global.isForFavoriteShowCategory());
        ASSERT_EQ(shelfPut()->bookViewArray.size(), 1u);
        EXPECT_EQ(shelfPut()->bookViewArray[0]->book()->title, "Fun English 1");
        EXPECT_EQ(screen->getTitleView()->selectedSegmentIndex(), 0);
        ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("favorite_books" + suffix)));

        // A real tap on the lessons segment.
        ASSERT_TRUE(driver_.tapText(MyFavoriteViewController::kLessonsSegment));
        driver_.runFor(0.5);
        EXPECT_EQ(screen->bookShelfViewController(), nullptr);
        auto lessons = screen->categoryViewController();
        ASSERT_TRUE(lessons);
        EXPECT_TRUE(lessons->isShowForFavorite());
        EXPECT_TRUE(global.isForFavoriteShowCategory());
        EXPECT_FALSE(global.isForFavoriteShowBook());
        ASSERT_EQ(lessons->infoArray().count(), 1u);
        EXPECT_EQ(lessons->infoArray().at(0).get("name").stringValue(), "Unit 2 Animals");
        EXPECT_EQ(lessons->fishView(), nullptr);
        EXPECT_EQ(lessons->favoriteButton(), nullptr);
        ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("favorite_lessons" + suffix)));

        // Nothing kept: each segment shows the fish and no rows or books.
        ASSERT_TRUE(store()->deleteFavoriteBook("7"));
        ASSERT_TRUE(store()->deleteFavoriteCategory("c2"));
        screen->showFavorite();
        driver_.runFor(0.5);
        ASSERT_TRUE(screen->categoryViewController());
        EXPECT_EQ(screen->categoryViewController()->infoArray().count(), 0u);
        EXPECT_NE(screen->categoryViewController()->fishView(), nullptr);
        ASSERT_TRUE(
            driver_.screenshot(ui::testing::screenshotPath("favorite_lessons_empty" + suffix)));
        ASSERT_TRUE(driver_.tapText(MyFavoriteViewController::kBooksSegment));
        ASSERT_TRUE(driver_.settle([&] {
            auto shelf = shelfOf(*screen);
            return shelf && shelf->favoriteFish() &&
                   !(shelf->serverCommunicator() && shelf->serverCommunicator()->isRunning());
        }));
        driver_.runFor(1);
        auto shelf = shelfOf(*screen);
        EXPECT_TRUE(shelf->bookViewArray.empty());
        EXPECT_NE(shelf->favoriteFish(), nullptr);
        ASSERT_TRUE(
            driver_.screenshot(ui::testing::screenshotPath("favorite_books_empty" + suffix)));
        window_->setRootViewController(nullptr);
        driver_.runFor(0.5);
    }
}

}  // namespace student_favorite_test
