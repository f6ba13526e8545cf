// The lesson list of a book: the lesson model made from the server's records, the rows (badge,
// sub-lessons, check mark, heights), "推荐课程", what choosing a lesson sets and posts, nested
// lists, and the editing of a practice book (add, swipe delete, double-tap rename).

#include "src/library/TeacherCategoryViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "gfx/TextMeasurer.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/classes/ReleaseCourseViewController.h"
#include "src/library/HistoryManager.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/storage/UserCommonStorageManager.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"
#include "ui/Screen.h"

using base::Value;

namespace category_list_test {

// Malformed JSON is reported as a failed expectation that prints the text, but the function still
// returns, so the calling test carries on with whatever value the parser left.
Value parse(const std::string& json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

// Prepares what the lesson list reads from outside itself: a current book "b7", stored
// modification stamps for two lessons, and an observer that collects the posted choices. Tests
// build lessons from JSON with lessons() or sampleLessons(), host them with show(), and then act
// through the drivers. The result is read from posts_, from the callbacks a test installs, or from
// the shared state objects.
class TeacherCategoryViewControllerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        book_ = std::make_shared<Book>();
        book_->bookId = "b7";
        // The book is registered in two places that serve different checks. Tests change
        // isCustomizedBook on the Book object, while the id in TeacherGlobal is the one that ends
        // up in the posted path "select/b7".
        Book::setCurrentBook(book_);
        TeacherGlobal::sharedInstance().setCurrentBookId(std::string("b7"));
        // u1 is on the device as the server has it; u2 changed since it was fetched.
        store().saveCategoryLastModified_withCategoryId(100, "u1");
        // sampleLessons() gives u2 the stamp 200, which differs from the 100 stored here, so it
        // needs fetching; u1 has 100 on both sides and does not.
        store().saveCategoryLastModified_withCategoryId(100, "u2");
        // Every post is kept with its userInfo, so a test can count the posts as well as read
        // them. Tests that loop over cases clear posts_ themselves.
        posted_ = base::NotificationCenter::defaultCenter().addObserver(
            "CategoryIsSelected",
            [this](const base::Notification& n) { posts_.push_back(n.userInfo); });
    }
    // The controllers are released before the base fixture takes down the world they were shown
    // in.
    void TearDown() override {
        root_.reset();
        nav_.reset();
        popover_.reset();
        NetUIWorld::TearDown();
    }
    static TeacherStorageWrapper& store() { return *TeacherStorageWrapper::sharedInstance(); }

    // Uses the app's own conversion from record to lesson. That conversion compares stamps with
    // the storage, so stamps have to be stored before this is called.
    static TeacherCategoryViewController::CategoryList lessons(const std::string& json) {
        TeacherCategoryViewController::CategoryList list;
        // Held in a local for the whole loop, so the items being walked do not belong to a
        // temporary that is already gone.
        const Value records = parse(json);
        for (const Value& record : records.items())
            list.push_back(TeacherGlobal_Stores::getCategoryInfo(record));
        return list;
    }
    // Unit 1 as on the device, Unit 2 to fetch again, a group of two sub-lessons.
    static TeacherCategoryViewController::CategoryList sampleLessons() {
        return lessons(R"([
            {"id":"u1","name":"Unit 1 Hello","lastModified":100,"course_type":"lesson",
             "difficulty":2.5,"teacher":true,"student":true},
            {"id":"u2","name":"Unit 2 My family","lastModified":200,"teacher":true,"student":true},
            {"name":"Unit 3 Stories","teacher":true,"student":true,"list":[
                {"id":"s1","name":"Story A","lastModified":5,"teacher":true,"student":true},
                {"id":"s2","name":"Story B","lastModified":6}]}])");
    }

    // On tablets inside a navigation controller in a popover over a plain screen; on phones
    // pushed onto a dark navigation bar.
    std::shared_ptr<TeacherCategoryViewController> show(
        TeacherCategoryViewController::CategoryList list, bool editing = false) {
        // The title and the editing mode are set before the view is loaded. The editing flag
        // decides whether the add button, swipe delete and double-tap rename exist at all.
        auto vc = TeacherCategoryViewController::create(std::move(list));
        vc->setTitle("Book 7");
        if (editing) vc->setBarbuttonItems();
        root_ = ui::ViewController::create();
        if (DeviceTools::isPhone()) {
            // On phones the stack holds root_ and the list, so it has two controllers after
            // show(). On tablets the list is itself the root of nav_, so it has one. Expectations
            // on viewControllers().size() depend on this.
            nav_ = ui::NavigationController::create(root_);
            nav_->navigationBar()->setTranslucent(false);
            nav_->navigationBar()->setBarTintColor(gfx::Color::fromRGB255(50, 50, 50));
            window_->setRootViewController(nav_);
            nav_->pushViewController(vc, false);
        } else {
            window_->setRootViewController(root_);
            // A screen behind, so the popover shows.
            root_->view()->setBackgroundColor(gfx::Color::fromRGB255(120, 120, 120));
            nav_ = ui::NavigationController::create(vc);
            popover_ = ui::PopoverController::create(nav_);
            // As the hosts do: the popover takes the list's size.
            vc->loadViewIfNeeded();
            // Read after loading the view, so that anything loading does to the size is included,
            // and before the popover is presented with it.
            popover_->setPopoverContentSize(vc->preferredContentSize());
            popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
                gfx::Rect(40, 60, 10, 10), root_->view(), ui::PopoverArrow::Any, false);
        }
        driver_.runFor(0.5);
        return vc;
    }
    // Gives null when the row has no cell or the cell is of another type, so callers assert the
    // result. Ask again after reloadData() instead of keeping an old cell.
    std::shared_ptr<CategoryBadgeCell> cellAt(TeacherCategoryViewController& vc, std::size_t row) {
        return std::dynamic_pointer_cast<CategoryBadgeCell>(
            vc.tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Recognises the button by its title among the right bar items. Null is a meaningful answer:
    // the tests read it as "recommending is not offered". An item without a custom view fails the
    // cast and is passed over.
    std::shared_ptr<ui::Button> recommendButton(TeacherCategoryViewController& vc) {
        for (const auto& item : vc.navigationItem()->rightBarButtonItems()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
            if (button && button->titleForState(ui::ControlState::Normal) == "推荐课程")
                return button;
        }
        return nullptr;
    }

    std::shared_ptr<Book> book_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<ui::PopoverController> popover_;
    std::vector<Value> posts_;
    base::ObserverToken posted_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(TeacherCategoryViewControllerTest, LessonRecordsBecomeLessonsOrGroups) {
    // The four records cover a complete lesson, one with a numeric id and a missing student flag,
    // a group that also carries an id, and a record with nothing but a name.
    const auto list = lessons(R"([
        {"id":"u1","name":"Unit 1","lastModified":100,"cover":"c.jpg","course_type":"lesson",
         "difficulty":2.7,"teacher":true,"student":true},
        {"id":7,"name":"Seven","lastModified":1e12,"teacher":true},
        {"name":"Group","list":[{"id":"s1"}],"id":"ignored","teacher":true,"student":true},
        {"name":"Bare"}])");
    ASSERT_EQ(list.size(), 4u);
    const CategoryInfo& unit = *list[0];
    EXPECT_EQ(unit.categoryId, "u1");
    EXPECT_EQ(unit.coverPath, "c.jpg");
    EXPECT_EQ(unit.courseType, "lesson");
    EXPECT_EQ(unit.difficulty, 2.7) << "kept as the double the server sent";
    // Equal to the stamp of 100 that SetUp stored for u1, which is why no update is needed.
    EXPECT_EQ(unit.lastModified, 100);
    EXPECT_FALSE(unit.needUpdate) << "the stamp on the device is the same";
    EXPECT_TRUE(unit.canRecommend);
    const CategoryInfo& seven = *list[1];
    // The numeric id 7 is turned into text, so the rest of the code deals with string ids only.
    EXPECT_EQ(seven.categoryId, "7");
    // 1e12 does not fit in 32 bits; the stamp must come through unchanged, because it is compared
    // with the stored one. Nothing is stored for "7", so the lesson needs an update.
    EXPECT_EQ(seven.lastModified, 1e12);
    EXPECT_TRUE(seven.needUpdate);
    EXPECT_FALSE(seven.canRecommend) << "the student side may not have it";
    const CategoryInfo& group = *list[2];
    // A "list" in the record is what makes it a group, and the id beside it is dropped.
    EXPECT_TRUE(group.hasSubCategories);
    EXPECT_EQ(group.categoryId, "") << "a group has no id of its own";
    EXPECT_EQ(group.subCategoryInfo.count(), 1u);
    // Decided by the group's own two flags: its sub-lesson s1 carries neither, and the group may
    // still be recommended.
    EXPECT_TRUE(group.canRecommend);
    // A missing flag counts as false, so a record without flags cannot be recommended.
    EXPECT_FALSE(list[3]->canRecommend);
}

// Two conditions meet here: the book must not be one the teacher made, and no lesson in the list
// may be barred. An empty list bars nothing, so a service book without lessons still offers the
// button.
TEST_F(TeacherCategoryViewControllerTest, RecommendIsOfferedOnlyWhenEveryLessonMayBe) {
    struct Case {
        const char* name;
        const char* records;
        bool practiceBook;
        bool offered;
    };
    const Case cases[] = {
        {"an empty list of a service book", "[]", false, true},
        {"every lesson may be recommended", R"([{"id":"a","teacher":true,"student":true},
            {"id":"b","teacher":true,"student":true}])",
         false, true},
        {"one lesson may not", R"([{"id":"a","teacher":true,"student":true},
            {"id":"b","teacher":true,"student":false}])",
         false, false},
        {"a book the teacher made never", R"([{"id":"a","teacher":true,"student":true}])", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed on the current book before show(), since the list takes the kind of book into
        // account when it is built and shown.
        book_->isCustomizedBook = c.practiceBook;
        auto vc = show(lessons(c.records));
        EXPECT_EQ(vc->canRecommend(), c.offered);
        auto button = recommendButton(*vc);
        // The button in the bar must agree with canRecommend(), so both are compared with the same
        // expectation.
        ASSERT_EQ(button != nullptr, c.offered);
        if (!button) continue;
        // These are the tablet's looks, dark text at 17 points. The phone test expects white at 14
        // on its dark bar.
        EXPECT_EQ(button->frame().height(), 44);
        EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal),
                  gfx::Color::fromRGB255(50, 50, 50));
        EXPECT_EQ(button->titleLabel()->font().pointSize(), 17);
    }
}

TEST_F(TeacherCategoryViewControllerTest, RowsShowNewBadgesGroupsAndTheCurrentLesson) {
    // Set before the list is shown, because the row whose lesson has this id gets the check mark.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("u1"));
    auto vc = show(sampleLessons());
    // 400 is the smallest width the list asks for; the row-height test shows how a long title
    // makes it wider.
    EXPECT_EQ(vc->popContentSize(), gfx::Size(400, 512));
    EXPECT_EQ(vc->preferredContentSize(), gfx::Size(400, 512));
    EXPECT_EQ(vc->tableView()->frame(), vc->view()->bounds());
    EXPECT_EQ(vc->supportedInterfaceOrientations(), ui::OrientationMask::Landscape);
    // The group counts as one row; its two sub-lessons appear only in the list it opens.
    ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), 3u);

    struct Row {
        const char* title;
        std::optional<std::string> badge;
        ui::TableViewCellAccessoryType accessory;
    };
    // Each row shows a different state: stored and current, changed on the server, and a group.
    // The group has no badge, although no stamp is stored for either of its sub-lessons.
    const Row rows[] = {
        {"Unit 1 Hello", std::nullopt, ui::TableViewCellAccessoryType::Checkmark},
        {"Unit 2 My family", "new", ui::TableViewCellAccessoryType::None},
        {"Unit 3 Stories", std::nullopt, ui::TableViewCellAccessoryType::DisclosureIndicator},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].title);
        auto cell = cellAt(*vc, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), rows[i].title);
        EXPECT_EQ(cell->textLabel()->textColor(), gfx::Color::fromRGB255(56, 43, 44));
        EXPECT_EQ(cell->textLabel()->font().pointSize(), 14.518);
        EXPECT_EQ(cell->badgeString(), rows[i].badge);
        // The badge view exists in every row and is hidden when there is no text, so both the text
        // and the visibility are checked.
        EXPECT_EQ(cell->badge()->isHidden(), !rows[i].badge);
        EXPECT_EQ(cell->accessoryType(), rows[i].accessory);
        EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::Gray);
    }
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("lesson-list-tablet.png")));

    // Once Unit 2 has been fetched in full its stamp is stored: the badge goes at the next draw.
    store().saveCategoryLastModified_withCategoryId(200, "u2");
    vc->tableView()->reloadData();
    // The lesson objects are the same as before and only the stored stamp went from 100 to 200.
    // The rows therefore consult the storage when drawn, not only when the records are converted.
    // The cell is fetched again because of the reload.
    EXPECT_EQ(cellAt(*vc, 1)->badgeString(), std::nullopt);
    EXPECT_TRUE(cellAt(*vc, 1)->badge()->isHidden());
}

TEST_F(TeacherCategoryViewControllerTest, OnPhonesTheListIsPushedAndFillsTheScreen) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    // The fixture's window has the tablet's size, so a new one is made after the profile is
    // switched.
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    auto vc = show(sampleLessons());
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // show() makes the navigation bar opaque, so the list starts below it and is 64 points shorter
    // than the screen.
    EXPECT_EQ(vc->tableView()->frame().size, gfx::Size(screen.width(), screen.height() - 64));
    EXPECT_EQ(vc->view()->backgroundColor(), gfx::Color::white());
    EXPECT_TRUE(vc->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(cellAt(*vc, 0)->textLabel()->font().pointSize(), 17.03);
    // Upright in both directions on phones, whereas tablets are limited to landscape.
    EXPECT_EQ(vc->supportedInterfaceOrientations(),
              ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown);
    auto button = recommendButton(*vc);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), gfx::Color::white());
    EXPECT_EQ(button->titleLabel()->font().pointSize(), 14);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("lesson-list-phone.png")));
    ASSERT_TRUE(driver_.tap(driver_.findViewByText("返回", true)));
    // Lets the pop finish before the stack is counted.
    driver_.runFor(1);
    EXPECT_EQ(nav_->viewControllers().size(), 1u) << "back pops the list";
}

TEST_F(TeacherCategoryViewControllerTest, RowHeightsFollowTheWrappedTitles) {
    // Every character is half the font size wide and lines are 1.2 sizes high: a 17-point line
    // is 20.4 high, a four-letter word and its space 42.5 wide.
    gfx::ScopedTextMeasurer measurer{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};
    // words(3) gives "word word word": the space goes before each word but the first, so a title
    // has no trailing space to distort the wrapping.
    const auto words = [](int count) {
        std::string title;
        for (int i = 0; i < count; ++i) title += i ? " word" : "word";
        return title;
    };
    {
        SCOPED_TRACE("tablet");
        // The widest title sets the popover: 60 bold 18-point letters are 540 wide, plus 120.
        const std::string wide(60, 'w');
        auto vc = TeacherCategoryViewController::create(
            lessons(R"([{"id":"a","name":")" + wide + R"("},{"id":"b","name":"x"}])"));
        EXPECT_DOUBLE_EQ(vc->getMaxCellWidth(), 540);
        EXPECT_DOUBLE_EQ(vc->getViewWidthForPopoverSize(), 660);
        // 540 wide for text: 60 letters of 8.5 fit on one line.
        EXPECT_EQ(vc->titleHeightArray(), (std::vector<double>{20.4, 20.4}));
        // One bold 18-point letter is 9 wide and is raised to 100. Adding 120 gives 220, which is
        // raised again to 400, so there are two separate lower limits.
        auto narrow = TeacherCategoryViewController::create(lessons(R"([{"id":"a","name":"x"}])"));
        EXPECT_DOUBLE_EQ(narrow->getMaxCellWidth(), 100) << "never below 100";
        EXPECT_DOUBLE_EQ(narrow->getViewWidthForPopoverSize(), 400);
    }
    {
        SCOPED_TRACE("phone");
        // Selected before the next controller is created, since the phone measures its titles
        // against the screen width instead of a popover width.
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        const double width = ui::Screen::mainScreen().bounds().width();
        // How many words fit on a line of the given width: the first is 34 wide, each further
        // one 42.5 with its space.
        const auto perLine = [](double room) { return 1 + int((room - 34) / 42.5); };
        // On a 375-point screen there is room for 315 without a badge and 285 with one. (315 - 34)
        // / 42.5 is 6.6, so 7 words fit; (285 - 34) / 42.5 is 5.9, so 6 fit.
        const int plain = perLine(width - 60), badged = perLine(width - 90);
        // If both widths held the same number of words, the two long titles would wrap alike and
        // the test could not tell whether the badge's room is respected.
        ASSERT_GT(plain, badged) << "the sample needs the badge's room to matter";
        const int count = plain * 2;  // two full lines without a badge
        const std::string title = words(count);
        // u1 and u2 share the same title and differ only in their stamps. 100 matches the storage
        // and gives no badge, 200 does not match and gives one, so any difference in height comes
        // from the badge.
        const std::string json = R"([{"id":"u1","name":")" + title +
                                 R"(","lastModified":100},{"id":"u2","name":")" + title +
                                 R"(","lastModified":200},{"id":"u3","name":"Short"}])";
        auto vc = TeacherCategoryViewController::create(lessons(json));
        // Division rounded up: 14 words at 6 a line are (14 + 5) / 6 = 3 lines, against 2 lines
        // without a badge.
        const int badgedLines = (count + badged - 1) / badged;
        ASSERT_EQ(vc->titleHeightArray().size(), 3u);
        EXPECT_NEAR(vc->titleHeightArray()[0], 2 * 20.4, 1e-9);
        EXPECT_NEAR(vc->titleHeightArray()[1], badgedLines * 20.4, 1e-9)
            << "a lesson with a badge leaves it 90 points";
        // An empty table is enough as the argument, since the heights asked for are those the
        // controller measured for its own lessons.
        ui::TableView table;
        // Two lines are 40.8 high, which is raised to 44. Three lines in the next row are 61.2 and
        // stay as measured.
        EXPECT_EQ(vc->tableView_heightForRowAtIndexPath(table, {0, 0}), 44) << "at least 44";
        EXPECT_NEAR(*vc->tableView_heightForRowAtIndexPath(table, {0, 1}), badgedLines * 20.4,
                    1e-9);
        EXPECT_EQ(vc->tableView_heightForRowAtIndexPath(table, {0, 2}), 44);
    }
}

TEST_F(TeacherCategoryViewControllerTest, ChoosingALessonSetsItAndPostsByTheCallbackRules) {
    // Without a callback the choice is posted in either state. With one, the callback is called in
    // either state, and the post is added only when the lesson has to be fetched.
    struct Case {
        const char* name;
        std::size_t row;
        bool withCallback;
        bool needUpdate;
        int callbacks;
        int posts;
    };
    const Case cases[] = {
        {"from the bookshelf, lesson to fetch", 1, false, true, 0, 1},
        {"from the bookshelf, lesson on the device", 0, false, false, 0, 1},
        {"course screen popover, lesson on the device", 0, true, false, 1, 0},
        {"course screen popover, lesson to fetch", 1, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posts_.clear();
        // Starts the page index at 9 and the course source at 1, so that the zeros expected at the
        // end can only come from the choice.
        HistoryManager::sharedInstance().setSelectedHistoryPageIndex(9);
        TeacherGlobal::sharedInstance().setCourseSource(1);
        // A new list is built for each case. Choosing a lesson does not store its stamp: u2 is
        // chosen in the first case and still needs fetching in the last.
        auto vc = show(sampleLessons());
        int callbacks = 0;
        Value handed;
        if (c.withCallback)
            vc->setDidSelectCategory([&](bool needUpdate, const Value& info) {
                // Runs during the tap. It checks the flag itself and keeps the info for the
                // comparisons below.
                ++callbacks;
                EXPECT_EQ(needUpdate, c.needUpdate);
                handed = info;
            });
        ui::testing::ListDriver rows(driver_);
        ASSERT_TRUE(rows.tapRow(*vc->tableView(), {0, c.row}));
        driver_.runFor(0.3);
        EXPECT_EQ(callbacks, c.callbacks);
        // Must hold before going on, because front() is read next whenever a post is expected.
        ASSERT_EQ(posts_.size(), std::size_t(c.posts));
        // Post and callback carry info of the same form, so one set of checks serves both. When
        // both happen, the posted one is examined.
        const Value info = c.posts ? posts_.front() : handed;
        const CategoryInfo& lesson = *vc->categories()[c.row];
        // Built from the current book's id, "b7", after the fixed "select/".
        EXPECT_EQ(info.get("CategorySubPathKey").stringValue(), "select/b7");
        EXPECT_EQ(info.get("CategoryIdKey").stringValue(), lesson.categoryId);
        EXPECT_EQ(info.get("CategoryNeedUpdate"), Value(c.needUpdate));
        EXPECT_EQ(info.get("CategoryLastModifiedKey"), Value(lesson.lastModified));
        EXPECT_EQ(info.get("CourseCanRecommend"), Value(true));
        TeacherGlobal& global = TeacherGlobal::sharedInstance();
        EXPECT_EQ(global.currentCategoryName(), lesson.title);
        EXPECT_EQ(global.courseSource(), 0);
        // Compared with the lesson itself instead of literals, because u2 has neither a difficulty
        // nor a type and its defaults must be carried over too.
        EXPECT_EQ(global.currentCategoryDifficulty(), lesson.difficulty);
        EXPECT_EQ(global.currentCategoryType(), lesson.courseType);
        EXPECT_EQ(HistoryManager::sharedInstance().selectedHistoryPageIndex(), 0);
    }
}

// The stored name trails the choice by one step. The first choice has no predecessor and stores
// its own name; after that, each tap stores the lesson that was current before it. Tapping Unit 1,
// Unit 2, Unit 1 therefore stores Unit 1, Unit 1, Unit 2.
TEST_F(TeacherCategoryViewControllerTest, TheStoredLessonNameIsTheFirstChoiceThenThePreviousOne) {
    auto vc = show(sampleLessons());
    ui::testing::ListDriver rows(driver_);
    auto& stored = UserCommonStorageManager::sharedInstance();
    EXPECT_EQ(stored.getCurrentCategoryName(), std::nullopt);
    ASSERT_TRUE(rows.tapRow(*vc->tableView(), {0, 0}));
    EXPECT_EQ(stored.getCurrentCategoryName(), "Unit 1 Hello");
    ASSERT_TRUE(rows.tapRow(*vc->tableView(), {0, 1}));
    EXPECT_EQ(stored.getCurrentCategoryName(), "Unit 1 Hello") << "the lesson chosen before";
    ASSERT_TRUE(rows.tapRow(*vc->tableView(), {0, 0}));
    EXPECT_EQ(stored.getCurrentCategoryName(), "Unit 2 My family");
}

// The book id and the lesson id both become parts of a path, so either one can stop the choice.
// The last two cases use the harmless lesson id u1 to show that the book id is checked in its own
// right, including when there is none.
TEST_F(TeacherCategoryViewControllerTest, IdsThatCannotBeACachePathOpenNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> bookId;
        const char* records;
    };
    const Case cases[] = {
        {"lesson id climbing out", std::string("b7"), R"([{"id":"../x","name":"Bad"}])"},
        {"lesson id with a slash", std::string("b7"), R"([{"id":"a/b","name":"Bad"}])"},
        {"book id climbing out", std::string(".."), R"([{"id":"u1","name":"Fine"}])"},
        {"no current book", std::nullopt, R"([{"id":"u1","name":"Fine"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posts_.clear();
        // An empty optional means that no book is current.
        TeacherGlobal::sharedInstance().setCurrentBookId(c.bookId);
        auto vc = show(lessons(c.records));
        int callbacks = 0;
        vc->setDidSelectCategory([&](bool, const Value&) { ++callbacks; });
        ui::testing::ListDriver rows(driver_);
        // The tap has to reach the row; otherwise the silence checked below would prove nothing.
        ASSERT_TRUE(rows.tapRow(*vc->tableView(), {0, 0}));
        // Both ways of announcing a choice, the post and the callback, must stay unused.
        EXPECT_TRUE(posts_.empty());
        EXPECT_EQ(callbacks, 0);
    }
}

TEST_F(TeacherCategoryViewControllerTest, AGroupOpensItsSubLessonsWhichPostThemselves) {
    auto vc = show(sampleLessons());
    int callbacks = 0;
    // Installed on the outer list only, to find out whether the list opened by the group inherits
    // it.
    vc->setDidSelectCategory([&](bool, const Value&) { ++callbacks; });
    ui::testing::ListDriver rows(driver_);
    ASSERT_TRUE(rows.tapRow(*vc->tableView(), {0, 2}));
    driver_.runFor(1);
    EXPECT_TRUE(posts_.empty()) << "a group is never a course";
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(TeacherGlobal::sharedInstance().currentParentCategoryInfo());
    // On a tablet the list is the root of this stack, so one push makes two.
    ASSERT_EQ(nav_->viewControllers().size(), 2u) << "exactly one level is pushed";
    auto sub =
        std::dynamic_pointer_cast<TeacherCategoryViewController>(nav_->viewControllers().back());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->title(), "Unit 3 Stories");
    ASSERT_EQ(sub->categories().size(), 2u);
    EXPECT_EQ(sub->categories()[0]->title, "Story A");
    // The outer list goes by the group's own flags and does offer the button. The sub-list goes by
    // its lessons, and s2 has neither flag.
    EXPECT_FALSE(recommendButton(*sub)) << "Story B may not be recommended";

    // With no callback installed, the sub-list follows the rule for the bookshelf and posts the
    // choice.
    ASSERT_TRUE(rows.tapRow(*sub->tableView(), {0, 1}));
    EXPECT_EQ(callbacks, 0) << "the sub-list has no callback of its own";
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].get("CategoryIdKey").stringValue(), "s2");
    // The path still names the book; the group leaves no trace in it.
    EXPECT_EQ(posts_[0].get("CategorySubPathKey").stringValue(), "select/b7");
}

TEST_F(TeacherCategoryViewControllerTest, RecommendingPushesTheClassChoiceWithEveryLessonId) {
    // Fills the cache with names the service does not use, so that the list shown later reveals
    // its source. The entry "junk" is not a record and must do no harm.
    TeacherCourseInfoPersistenceManager::saveClassList(
        parse(R"([{"id":1,"name":"Class One"},{"id":2,"name":"Class Two"},"junk"])"));
    // The group may be recommended as a whole, so the button is there although s2 alone could not
    // be.
    auto vc = show(sampleLessons());
    auto button = recommendButton(*vc);
    ASSERT_TRUE(button);
    ASSERT_TRUE(driver_.tap(button));
    driver_.runFor(1);
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    auto release =
        std::dynamic_pointer_cast<ReleaseCourseViewController>(nav_->viewControllers().back());
    ASSERT_TRUE(release);
    EXPECT_TRUE(release->isRecommendBook());
    EXPECT_FALSE(release->isBlackStyle());
    EXPECT_EQ(release->backTitle(), "Book 7");
    EXPECT_EQ(release->title(), "将本系列课程推荐给");
    // The group stands for its sub-lessons.
    EXPECT_EQ(release->categoryIds(), (std::vector<std::string>{"u1", "u2", "s1", "s2"}));
    // The pushed screen asks for the same size as the list it covers.
    EXPECT_EQ(release->popContentSize(), vc->popContentSize());
    // The receivers come from the service, not from what was cached.
    ASSERT_TRUE(runUntil([&] { return release->recieversList().size() == 4; }));
    driver_.runFor(0.5);
    // Index 1 of the service's four receivers; "Class Two" in the cache would have been at the
    // same place.
    EXPECT_EQ(release->recieversList()[1]->name, "三年级二班");
    EXPECT_TRUE(driver_.hasText("三年级二班"));
    EXPECT_FALSE(driver_.hasText("Class Two"));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("release-course-classes.png")));
}

TEST_F(TeacherCategoryViewControllerTest, EditingAddsDeletesAndRenamesThroughTheHost) {
    // Editing belongs to a book the teacher made, so the book is marked as one before the list is
    // shown.
    book_->isCustomizedBook = true;
    auto vc = show(sampleLessons(), true);
    int created = 0;
    std::vector<std::string> deleted;
    std::vector<std::pair<std::string, std::string>> renamed;
    // The controller reports what the user wants through these three callbacks and leaves the
    // change to its host. The test only records the calls.
    vc->setCreateCategory([&] { ++created; });
    vc->setDeleteCategory([&](const std::string& id) { deleted.push_back(id); });
    vc->setRenameCategoryName([&](const std::string& id, const std::string& name) {
        renamed.push_back({id, name});
    });

    auto add = vc->addPracticeButton();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->superview(), vc->view());
    EXPECT_EQ(add->titleForState(ui::ControlState::Normal), "+增加练习");
    EXPECT_EQ(add->titleColorForState(ui::ControlState::Normal),
              gfx::Color::fromRGB255(240, 184, 0));
    // The button is 30 high and ends 18 above the bottom edge, and the table stops 5 above the
    // button. In a view 512 high the button starts at 464 and the table ends at 459.
    EXPECT_EQ(add->frame(), gfx::Rect(17, vc->view()->bounds().height() - 18 - 30, 80, 30));
    EXPECT_EQ(vc->tableView()->frame().height(), vc->view()->bounds().height() - 18 - 30 - 5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("lesson-list-editing.png")));
    ASSERT_TRUE(driver_.tap(add));
    EXPECT_EQ(created, 1);

    // Swipe to delete: asked first; the list itself stays as it is.
    ui::testing::ListDriver rows(driver_);
    // Cancel comes first, so the single id recorded after the loop shows that cancelling reported
    // nothing and confirming reported once.
    for (const char* answer : {"取消", "确认删除"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(rows.swipeRowToDelete(*vc->tableView(), {0, 1}));
        ASSERT_TRUE(rows.tapDeleteConfirmation(*vc->tableView()));
        ASSERT_TRUE(alerts_.waitForAlert());
        auto shown = alerts_.frontAlert();
        // The alert is read through this pointer below, so a missing one has to end the test here.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->message,
                  "提醒：删除教师版练习的同时也会删除学生版相关的练习。请确实是否删除此练习?");
        EXPECT_EQ(shown->buttons, (std::vector<std::string>{"取消", "确认删除"}));
        ASSERT_TRUE(alerts_.pressButton(answer));
    }
    EXPECT_EQ(deleted, std::vector<std::string>{"u2"});
    // Still three rows after the confirmed delete, because removing the lesson is the host's job.
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 3u);

    // Double tap to rename, pre-filled with the title.
    auto cell = cellAt(*vc, 0);
    ASSERT_TRUE(cell);
    // Two taps on the same cell; a single tap would choose the lesson instead.
    ASSERT_TRUE(driver_.tap(cell, 2));
    ASSERT_TRUE(alerts_.waitForAlert());
    auto shown = alerts_.frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "请输入修改后的名称");
    EXPECT_EQ(shown->textFields, std::vector<std::string>{"Unit 1 Hello"});
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"取消", "OK"}));
    // Typed text is appended to the prefilled title, which gives "Unit 1 Hello again".
    ASSERT_TRUE(alerts_.typeIntoTextField(0, " again"));
    ASSERT_TRUE(alerts_.pressButton("OK"));
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].first, "u1");
    EXPECT_EQ(renamed[0].second, "Unit 1 Hello again");
    EXPECT_TRUE(posts_.empty()) << "a double tap is not a choice";
}

TEST_F(TeacherCategoryViewControllerTest, WithoutEditingNoRowCanBeDeletedOrRenamed) {
    auto vc = show(sampleLessons());
    EXPECT_FALSE(vc->addPracticeButton());
    ui::testing::ListDriver rows(driver_);
    // The driver reports that the swipe uncovered no delete button.
    EXPECT_FALSE(rows.swipeRowToDelete(*vc->tableView(), {0, 0}));
    auto cell = cellAt(*vc, 0);
    ASSERT_TRUE(cell);
    // The double-tap recognizer is attached to the cells only in editing mode, so here there is
    // none at all.
    EXPECT_TRUE(cell->gestureRecognizers().empty());
    ASSERT_TRUE(driver_.tap(cell, 2));
    // Leaves time for an alert to come up before its absence is checked.
    driver_.runFor(0.5);
    EXPECT_FALSE(alerts_.frontAlert());
}

TEST_F(TeacherCategoryViewControllerTest, LeavingTheScreenTellsTheBookView) {
    int dismissed = 0;
    // The token is kept in a local so that the observer lasts for the whole test. It is declared
    // after the counter it writes to and so goes away first.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgCategoryDismissed", [&](const base::Notification&) { ++dismissed; });
    // The returned pointer can be dropped, since the navigation controller and popover held by the
    // fixture keep the list alive.
    show(sampleLessons());
    // Showing the list must not post the message; it belongs to leaving.
    EXPECT_EQ(dismissed, 0);
    popover_->dismissPopoverAnimated(false);
    driver_.runFor(0.5);
    // Exactly one post for one dismissal.
    EXPECT_EQ(dismissed, 1);
}

}  // namespace category_list_test
