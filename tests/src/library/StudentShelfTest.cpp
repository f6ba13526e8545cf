// The student's bookshelf against the local service: a list answer is cached before its version
// tag is stored, and an answer that is not a list leaves the cached shelf, its tag and the books
// on the shelf as they were; the statistics double tap exists only where the deployment allows
// it; a chosen book's lessons open in a list whose rows open the course, and on the phone the
// list's purple arrow leads back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "ShelvesOf.h"
#include "TestNavigator.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "gfx/Layer.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/NoteInfoManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/StudentBookShelfView.h"
#include "src/library/StudentBookShelfViewController.h"
#include "src/library/StudentBookView.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/library/StudentCourseGetter.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Book.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/UserCommonStorageManager.h"
#include "testing/ListDriver.h"
#include "testing/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"
#include "ui/TableViewCell.h"

namespace student_shelf_test {

using base::Value;
using devserver::RouteOverride;

std::string studentShelfShot(const std::string& name) {
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots + "/" + name;
}

class StudentShelfTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        signInAsStudent();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
        StudentStorageWrapper::sharedInstance()->initStorage();
        // The lessons these tests open are the student's already: they open without a purchase.
        for (const char* id : {"c1", "c2", "c3", "g1"})
            ASSERT_TRUE(StudentStorageWrapper::sharedInstance()->saveMyCourseRecord(id));
        StudentCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(301);
        FirstTimeGuideManager::hasEnterdPullHelp();
        navigator_ = TestNavigator::install();
        BookShelfViewMaker::install(std::make_shared<ShelvesOf<StudentBookShelfView>>());
    }
    void TearDown() override {
        shelf_.reset();
        BookShelfHelper::resetForTesting();
        navigator_.reset();
        TestInfoManager::resetForTesting();
        NoteInfoManager::resetForTesting();
        NetUIWorld::TearDown();
    }
    std::shared_ptr<TestNavigator> navigator_;
    std::shared_ptr<StudentBookShelfView> makeShelf() {
        shelf_ = StudentBookShelfView::createWithFrame(window_->bounds());
        window_->addSubview(shelf_);
        return shelf_;
    }
    std::size_t shelfRequests() const {
        std::size_t n = 0;
        for (const auto& r : server_.requests())
            if (r.path == "/book") ++n;
        return n;
    }
    // Fetches the shelf and waits for the answer to be handled.
    void fetch() {
        const std::size_t before = shelfRequests();
        shelf_->getBookshelfInfoFromServer();
        ASSERT_TRUE(driver_.settle([&] {
            return shelfRequests() > before && !shelf_->serverCommunicator()->isRunning();
        }));
        driver_.runFor(0.5);
    }
    static std::optional<std::string> shelfTag() {
        return StudentStorageWrapper::sharedInstance()->getVersionTagByInfoId(
            StorageEnvironment::getBookShelfInfoVersionId());
    }
    static std::size_t cachedBooks() {
        return StudentCourseInfoCacheManager::sharedInstance()->getCachedBookShelfInfo().count();
    }

    std::shared_ptr<StudentBookShelfView> shelf_;
    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
};

TEST_F(StudentShelfTest, ListAndTagAreCommittedTogether) {
    makeShelf();
    fetch();
    const std::size_t books = cachedBooks();
    ASSERT_GT(books, 0u);
    const auto tag = shelfTag();
    ASSERT_TRUE(tag && !tag->empty());
    EXPECT_EQ(shelf_->versionTag(), tag);
    EXPECT_EQ(StudentStorageWrapper::sharedInstance()->getVersionTagByInfoId(std::string("9")),
              std::optional<std::string>("1700000000"));
    EXPECT_EQ(shelf_->bookInfoArray().count(), books);

    // Answers that are not a list, each with a new tag: nothing moves.
    const std::vector<RouteOverride> broken = {
        RouteOverride::brokenBody(devserver::BodyFault::Truncated),
        RouteOverride::brokenBody(devserver::BodyFault::NotJson),
        RouteOverride::answeringJson(R"({"code":"success"})"),
    };
    for (std::size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(i);
        RouteOverride o = broken[i];
        o.headers.emplace_back("ETag", "\"new-" + std::to_string(i) + "\"");
        server_.setOverride("/book", o);
        fetch();
        EXPECT_EQ(shelfTag(), tag);
        EXPECT_EQ(cachedBooks(), books);
        EXPECT_EQ(shelf_->bookInfoArray().count(), books);
    }

    // A failed request shows the cached shelf.
    server_.setOverride("/book", RouteOverride::answering(500));
    shelf_->setBookInfoArray(Value::array());
    fetch();
    EXPECT_EQ(shelf_->bookInfoArray().count(), books);
    EXPECT_EQ(shelfTag(), tag);
}

TEST_F(StudentShelfTest, StatisticsDoubleTapOnlyWhereAllowed) {
    auto& global = CommonGlobal::sharedInstance();
    global.setCanShowStatisticData(false);
    makeShelf();
    EXPECT_FALSE(shelf_->hasStatisticsDoubleTap());
    shelf_->handleDoubleTap();
    EXPECT_FALSE(global.canShowStatisticData());

    configureServers(Value::dictionary({{StudentBookShelfView::kStatisticsSetting, true}}));
    makeShelf();
    ASSERT_TRUE(shelf_->hasStatisticsDoubleTap());
    shelf_->handleDoubleTap();
    EXPECT_TRUE(global.canShowStatisticData());
    EXPECT_EQ(shelf_->layerRef().borderWidth(), 2);
    shelf_->handleDoubleTap();
    EXPECT_FALSE(global.canShowStatisticData());
    EXPECT_EQ(shelf_->layerRef().borderWidth(), 0);
}

// The shelf screen: a book's lessons in a popover; a lesson opens the course, a group its own
// list.
TEST_F(StudentShelfTest, ABookOpensItsLessonsAndALessonItsCourse) {
    StudentCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);
    StudentGlobal::sharedInstance().setStudyType(0);
    std::vector<Value> opened;
    navigator_->studentCourse = [&](const Value& course,
                                    const std::shared_ptr<ui::ViewController>&) {
        opened.push_back(course);
    };
    auto screen = StudentBookShelfViewController::create();
    screen->setTitle("一年级");
    auto nav = ui::NavigationController::create(screen);
    window_->setRootViewController(nav);
    StudentGlobal::sharedInstance().setHomeNavigationController(nav);
    ASSERT_TRUE(driver_.settle([&] {
        auto shelf = screen->helper() ? screen->helper()->bookShelfView() : nullptr;
        return shelf && shelf->isBooksPut() && !shelf->bookViewArray.empty();
    }));
    driver_.runFor(1);
    ASSERT_TRUE(driver_.screenshot(studentShelfShot("student_shelf_tablet.png")));

    auto book = screen->helper()->bookShelfView()->bookViewArray[0];
    // A real tap on the book: the shelf is told, and every tap stops running downloads first.
    ASSERT_TRUE(std::dynamic_pointer_cast<StudentBookView>(book));
    int cancels = 0;
    auto cancelled = base::NotificationCenter::defaultCenter().addObserver(
        notify::kCancelRequest, [&](const base::Notification&) { ++cancels; });
    ASSERT_TRUE(driver_.tap(book));
    std::shared_ptr<StudentCategoryViewController> list;
    ASSERT_TRUE(driver_.settle([&] {
        auto popover = screen->helper()->popoverController();
        if (!popover || !popover->isPopoverVisible()) return false;
        auto content =
            std::dynamic_pointer_cast<ui::NavigationController>(popover->contentViewController());
        list = content ? std::dynamic_pointer_cast<StudentCategoryViewController>(
                             content->topViewController())
                       : nullptr;
        return list != nullptr;
    }));
    driver_.runFor(1);
    EXPECT_EQ(StudentCategoryViewController::currentBookName(),
              std::optional<std::string>("Fun English 1"));
    ASSERT_GE(list->infoArray().count(), 1u);
    EXPECT_EQ(list->title(), "Fun English 1");
    ASSERT_TRUE(driver_.screenshot(studentShelfShot("student_lessons_tablet.png")));

    EXPECT_EQ(cancels, 1);

    // A real tap on the lesson row inside the popover.
    ASSERT_TRUE(lists_.tapRow(*list->tableView(), ui::IndexPath{0, 0}));
    driver_.runFor(0.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].get("id").stringValue(), "c1");
    EXPECT_EQ(list->lastSelectIndex(), 0);
}

// A lesson opens only once it is the student's: a priced one not bought waits in the buy dialog
// and asks the service nothing; a free one is bought from the service first. An opened bookshelf
// lesson closes the lesson lists and is kept as the last studied course.
TEST_F(StudentShelfTest, ALessonOpensOnlyOnceItIsBought) {
    StudentGlobal::sharedInstance().setStudyType(0);
    std::vector<Value> opened;
    navigator_->studentCourse = [&](const Value& course,
                                    const std::shared_ptr<ui::ViewController>&) {
        opened.push_back(course);
    };
    int presents = 0;
    auto presented = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgPresentCourse, [&](const base::Notification&) { ++presents; });
    const Value lessons = base::Json::parse(R"([
        {"id":"p9","name":"Priced","price":30},
        {"id":"f1","name":"Free"}])")
                              .value;
    auto list = StudentCategoryViewController::create(lessons);
    window_->setRootViewController(ui::NavigationController::create(list));
    driver_.runFor(0.5);
    auto buys = [&] {
        std::size_t n = 0;
        for (const auto& r : server_.requests())
            if (r.method == "POST" && r.path == "/buy") ++n;
        return n;
    };

    ASSERT_TRUE(lists_.tapRow(*list->tableView(), ui::IndexPath{0, 0}));
    driver_.runFor(0.5);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(buys(), 0u);
    EXPECT_EQ(presents, 0);

    // The buy dialog covers the list: the next row is chosen as the list is told of it.
    list->tableView_didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath{0, 1});
    ASSERT_TRUE(driver_.settle([&] { return !opened.empty(); }));
    EXPECT_EQ(buys(), 1u);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].get("id").stringValue(), "f1");
    EXPECT_TRUE(StudentStorageWrapper::sharedInstance()->isCourseBought("f1"));
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(UserCommonStorageManager::sharedInstance()
                  .getStudentLastStudyRecommendCategory()
                  .get("id")
                  .stringValue(),
              "f1");
}

// A group row opens its own list on the navigation controller; its lessons open the course.
TEST_F(StudentShelfTest, AGroupRowOpensANestedList) {
    StudentGlobal::sharedInstance().setStudyType(0);
    std::vector<Value> opened;
    navigator_->studentCourse = [&](const Value& course,
                                    const std::shared_ptr<ui::ViewController>&) {
        opened.push_back(course);
    };
    const Value lessons = base::Json::parse(R"([
        {"id":"g1","name":"Unit 1","list":[{"id":"c1","name":"Lesson A"},{"id":"c2","name":"Lesson B"}]},
        {"id":"c3","name":"Revision"}])")
                              .value;
    auto list = StudentCategoryViewController::create(lessons);
    auto nav = ui::NavigationController::create(list);
    window_->setRootViewController(nav);
    driver_.runFor(0.5);
    list->tableView_didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath{0, 0});
    driver_.runFor(1);
    auto nested =
        std::dynamic_pointer_cast<StudentCategoryViewController>(nav->topViewController());
    ASSERT_TRUE(nested && nested != list);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(nested->infoArray().count(), 2u);
    nested->tableView_didSelectRowAtIndexPath(*nested->tableView(), ui::IndexPath{0, 1});
    driver_.runFor(0.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].get("id").stringValue(), "c2");
    // With another study type a group is opened as a course.
    StudentGlobal::sharedInstance().setStudyType(2);
    nav->popViewControllerAnimated(false);
    driver_.runFor(0.5);
    list->tableView_didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath{0, 0});
    driver_.runFor(0.5);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].get("id").stringValue(), "g1");
}

// On the phone the lessons are pushed on the home stack, whose delegate they are while shown:
// their back button is the purple arrow, which clears the run's status and pops one list; a
// chosen row stops the run asking for all lessons and keeps the way back.
TEST_F(StudentShelfTest, PhoneListsGoBackThroughThePurpleArrow) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    window_->setFrame(ui::DeviceProfile::current().screenBounds());
    StudentGlobal::sharedInstance().setStudyType(0);
    // The run's state tells what the lists did to it.
    auto& run = TestInfoManager::sharedInstance();
    run.setIsGetAllCategoryInfo(true);
    const auto markStatus = [&run] { run.setContentSource(TestInfoManager::WrongNote); };
    const auto cleared = [&run] { return run.contentSource() == TestInfoManager::Course; };
    markStatus();
    const Value lessons = base::Json::parse(R"([
        {"id":"g1","name":"Unit 1","list":[{"id":"c1","name":"Lesson A"}]},
        {"id":"c3","name":"Revision"}])")
                              .value;
    auto home = ui::NavigationController::create(ui::ViewController::make<ui::ViewController>());
    window_->setRootViewController(home);
    StudentGlobal::sharedInstance().setHomeNavigationController(home);
    driver_.runFor(0.5);
    auto list = StudentCategoryViewController::create(lessons);
    home->pushViewController_animated(list, true);
    driver_.runFor(1);
    EXPECT_EQ(home->delegate().get(), list.get());
    ASSERT_TRUE(driver_.findViewByText("purple-back"));
    ASSERT_TRUE(driver_.screenshot(studentShelfShot("student_lessons_phone.png")));

    ASSERT_TRUE(lists_.tapRow(*list->tableView(), ui::IndexPath{0, 0}));
    driver_.runFor(1);
    auto nested =
        std::dynamic_pointer_cast<StudentCategoryViewController>(home->topViewController());
    ASSERT_TRUE(nested && nested != list);
    EXPECT_FALSE(run.isGetAllCategoryInfo());
    // The way back keeps the book's list whole, as one step.
    ASSERT_EQ(run.nestSelectedCategoryInfo().count(), 1u);
    ASSERT_EQ(run.nestSelectedCategoryInfo().at(0).count(), 2u);
    EXPECT_EQ(run.nestSelectedCategoryInfo().at(0).at(0).get("id").stringValue(), "g1");
    EXPECT_EQ(home->delegate().get(), nested.get());

    // Back from the nested list to the book's list, then to the screen below.
    ASSERT_TRUE(driver_.tap(driver_.findViewByText("purple-back")));
    driver_.runFor(1);
    EXPECT_TRUE(cleared());
    EXPECT_EQ(home->topViewController(), list);
    EXPECT_EQ(home->delegate(), nullptr);
    markStatus();
    ASSERT_TRUE(driver_.tap(driver_.findViewByText("purple-back")));
    driver_.runFor(1);
    EXPECT_TRUE(cleared());
    EXPECT_EQ(home->viewControllers().size(), 1u);
    EXPECT_EQ(home->delegate(), nullptr);
}

// The notebook: the days with wrong answers (a practised one ticked) open as the notebook's day;
// a deleted day loses its items; an empty notebook is covered by a tip that leads back.
TEST_F(StudentShelfTest, WrongNoteDaysOpenAndDelete) {
    auto& notes = NoteInfoManager::sharedInstance();
    auto store = StudentStorageWrapper::sharedInstance();
    store->saveTestWrongedItemToNote_withIndex_section("/tmp/none/course.json", 0, "courses");
    const auto days = store->getTestWrongedNoteDate();
    ASSERT_EQ(days.size(), 1u);
    store->updateWrongDate_Status(days[0], 1);

    auto root = ui::ViewController::make<ui::ViewController>();
    auto nav = ui::NavigationController::create(root);
    window_->setRootViewController(nav);
    auto note = StudentCategoryViewController::create(Value::array());
    note->setCategoryType(StudentCategoryViewController::kWrongNoteType);
    nav->pushViewController(note, false);
    driver_.runFor(0.5);
    EXPECT_EQ(note->title(), StudentCategoryViewController::kWrongNoteTitle);
    ASSERT_EQ(note->infoArray().count(), 1u);
    EXPECT_EQ(notes.dateList(), days);
    EXPECT_EQ(note->wrongTipView(), nullptr);
    EXPECT_NE(note->navigationItem()->rightBarButtonItem(), nullptr);
    auto cell = note->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    ASSERT_TRUE(lists_.tapRow(*note->tableView(), {0, 0}));
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return notes.currentDate() == days[0]; }));

    note->tableView_commitEditingStyle_forRowAtIndexPath(
        *note->tableView(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_EQ(note->infoArray().count(), 0u);
    EXPECT_TRUE(notes.dateList().empty());
    EXPECT_TRUE(store->getTestWrongedNoteDate().empty());
    EXPECT_EQ(note->wrongTipView(), nullptr);

    // Shown again empty: the tip, no edit button, and a tap on it goes back.
    note->showWrongNote();
    ASSERT_NE(note->wrongTipView(), nullptr);
    EXPECT_EQ(note->navigationItem()->rightBarButtonItem(), nullptr);
    // The tip is one of the bundle's two pictures, whole in the dimmed screen's bottom right.
    std::shared_ptr<ui::ImageView> tip;
    for (const auto& sub : note->wrongTipView()->subviews()) {
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(sub);
            picture && picture->image())
            tip = picture;
    }
    ASSERT_TRUE(tip) << "the tip's picture is missing";
    EXPECT_EQ(tip->frame().size, gfx::Size(360, 224));
    EXPECT_LE(tip->frame().maxX(), note->wrongTipView()->bounds().width());
    EXPECT_GE(tip->frame().y(), 0);
    EXPECT_TRUE(driver_.screenshot(studentShelfShot("wrong-note-tip.png")));
    ASSERT_TRUE(driver_.tap(note->wrongTipView()));
    driver_.runFor(1);
    EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace student_shelf_test
