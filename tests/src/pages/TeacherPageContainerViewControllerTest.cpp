// The teacher course screen: the page-type tabs and bar buttons it builds from the cached course,
// the one popover it holds, re-entry from history, the class choice, leaving (finish or abort),
// the shake, a course missing from the cache; and pictures of what the teacher sees. The page
// engine is watched through the screen's engine seam (which type and index it is made with).

#include "src/pages/TeacherPageContainerViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../storage/StorageTestSupport.h"
#include "../tracking/AppEventsTestSupport.h"
#include "PageViewsTestSupport.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/Common/widgets/TransparentPresentationController.h"
#include "src/classes/ClassListViewController.h"
#include "src/classes/RollCaller.h"
#include "src/library/HistoryManager.h"
#include "src/net/NetworkTools.h"
#include "src/pages/CourseOptionListViewController.h"
#include "src/pages/TeacherPageManager.h"
#include "src/pages/WordSlider.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/storage/WordsRecordFile.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/AlertDriver.h"
#include "testing/GestureInput.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"

using base::Value;

namespace coursescreentest {

// An engine whose word slide show can be started by the test.
class SlideShowEngine : public TeacherPageManager {
  public:
    // The members are set directly here, which is why this class derives from the engine: the
    // fixture gets an object that knows its course, type and parent view, and startSlides can
    // reach the slider.
    SlideShowEngine(const std::string& courseId, std::int64_t type,
                    const std::shared_ptr<ui::View>& parent) {
        categoryId_ = courseId;
        pageType_ = type;
        parentView_ = parent;
    }
    // Only fills in the slider, and the screen is not told. A test that wants to see the effect on
    // the bar has to call createRightNavigationItems itself afterwards.
    void startSlides() { wordSlider_ = std::make_shared<WordSlider>(parentView()); }
};

// SetUp puts fake calls behind the screen's engine seam, and open presents a screen whose engines
// then come from those calls. The tests read what was asked for from made_, documents_ and
// lastEngine_, and steer the answers with pageCount_, onClosingPage_ and networkUp_. The helpers
// that write courses, classes and words records have to run before open, because the screen builds
// itself from what is stored by then.
class TeacherPageContainerViewControllerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a
        // half-made storage folder.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        ASSERT_TRUE(cache->createRootCacheFolder());
        cache->createCatalogCacheFolders();
        // The same sub path as cacheCourse writes under and as the lesson dictionary in the
        // other-lesson test names. Change one and the others must follow, or the screen looks for
        // its course in another place.
        TeacherGlobal::sharedInstance().setSubPathOfCacheCourse(std::string("select/12"));
        // The probe reads networkUp_ each time it is asked, so a test can switch the network
        // between two openings. It captures the fixture, so TearDown has to take it out again.
        NetworkTools::setLinkProbeForTesting([this] { return networkUp_; });

        TeacherPageContainerViewController::PageEngineCalls calls;
        // Stands in for the making of a page engine. It notes the type and document it was given,
        // in step with each other, before returning the engine.
        calls.create = [this](const std::string& courseId, const Value& courseDocument,
                              std::int64_t type, const std::shared_ptr<ui::View>& parent) {
            made_.push_back(type);
            documents_.push_back(courseDocument);
            auto engine = std::make_shared<SlideShowEngine>(courseId, type, parent);
            // Read at the moment the engine is made, so pageCount_ has to be set before open. The
            // default of 20 leaves room for the page indexes 3 and 5 used below; a count of 2
            // makes the history test's index 3 too large on purpose.
            engine->setTotalTestCountInModule(pageCount_);
            // Kept under its own type as well, because the screen gets the engine as a
            // TeacherPageManager, which does not offer startSlides.
            lastEngine_ = engine;
            return std::static_pointer_cast<TeacherPageManager>(engine);
        };
        // Reports the first page as shown at once and on the same call stack, so whatever the
        // screen does after that step runs without a page being drawn.
        calls.showFirstPage = [](TeacherPageManager&, std::function<void()> shown) { shown(); };
        // Asked anew each time, so a test decides with onClosingPage_ whether leaving counts as
        // finishing the course.
        calls.isCourseBackcoverStatisticPage = [this](const TeacherPageManager&) {
            return onClosingPage_;
        };
        TeacherPageContainerViewController::setPageEngineCallsForTesting(calls);
        // Counting the notification, not a method call, lets the shake test and the two-finger
        // test share one counter however the roll call was begun.
        observeTokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
            "DidRollCall", [this](const base::Notification&) { ++rollCalls_; }));
    }
    void TearDown() override {
        // Goes first because the probe holds a bare pointer to this fixture, which is about to be
        // destroyed. The fixture's references to the screen, presenter and window then go before
        // the base class tears down its world.
        NetworkTools::setLinkProbeForTesting(nullptr);
        screen_.reset();
        presenter_.reset();
        window_.reset();
        TestWorld::TearDown();
    }

    // The types come as a Value and not as a list of numbers, so a test can cache text entries or
    // no array at all. The single exercise has the checksum "p0", the page id that the restore
    // test marks as removed. Caching the same id again in a loop gives the next opening its new
    // types.
    void cacheCourse(const std::string& id, Value types) {
        Value doc = Value::dictionary(
            {{"id", id},
             {"types", types},
             {"exercises", Value::array({Value::dictionary({{"type", 0}, {"checksum", "p0"}})})}});
        // ASSERT leaves only this helper, not the calling test: the test is marked as failed but
        // goes on to its next line.
        ASSERT_TRUE(
            TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
                doc, "select/12", id));
    }
    // Ids count up from 301, so two classes are 301 and 302, and a count of 0 saves an empty list.
    // The second name is used for every class after the first, so a tap on that name is
    // unambiguous with two classes at most.
    void cacheClasses(int count) {
        Value list = Value::array();
        for (int i = 0; i < count; ++i)
            list.append(Value::dictionary(
                {{"id", 301 + i}, {"name", i == 0 ? "三年级一班" : "三年级二班"}}));
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(list));
    }

    // Presented as the course choice does: inside a navigation controller over a presenter.
    std::shared_ptr<TeacherPageContainerViewController> open(const std::string& courseId,
                                                             bool owner = false,
                                                             const char* device = "tablet") {
        // The device is chosen before the window and the screen are made, since the screen takes
        // different paths on tablet and phone. This is EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        presenter_ = ui::ViewController::create();
        window_->setRootViewController(presenter_);
        screen_ = TeacherPageContainerViewController::create(courseId);
        screen_->setIsCurrentBookOwner(owner);
        auto nav = ui::NavigationController::create(screen_);
        // The bar starts hidden, so a test that taps a bar button calls showNavigationBar first.
        nav->setNavigationBarHidden(true);
        presenter_->presentViewController(nav, false);
        // Each opening has a new window, and a driver made for the previous one would go on
        // looking there.
        driver_ = ui::testing::UIDriver(window_);
        driver_.runFor(0.5);
        // The explicit step that builds the tabs and the engine from the cached course, made once
        // the presentation has had time to settle. A test that needs only the presentation can
        // leave it out.
        screen_->initTestViewByCachedData();
        driver_.runFor(0.5);
        return screen_;
    }
    // An empty result means there is no tab control, which is how the tests tell a course with one
    // page type or none. A segment without a title shows up as "?" and so fails the comparison
    // instead of being dropped.
    std::vector<std::string> tabTitles() const {
        std::vector<std::string> titles;
        auto control = screen_->titleControl();
        if (!control) return titles;
        for (std::size_t i = 0; i < control->numberOfSegments(); ++i)
            titles.push_back(control->titleForSegmentAtIndex(i).value_or("?"));
        return titles;
    }
    // Keeps the order of the item array. A custom view that is neither a button nor a holder with
    // a text field as its first subview is listed as "?", so an unexpected item makes the
    // comparison fail.
    std::vector<std::string> rightButtonTitles() const {
        std::vector<std::string> titles;
        for (const auto& item : screen_->navigationItem()->rightBarButtonItems()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
            // The keyword field is listed by its placeholder.
            auto field = item->customView() && !item->customView()->subviews().empty()
                             ? std::dynamic_pointer_cast<ui::TextField>(
                                   item->customView()->subviews().front())
                             : nullptr;
            titles.push_back(button  ? button->titleForState(ui::ControlState::Normal).value_or("")
                             : field ? field->placeholder()
                                     : "?");
        }
        return titles;
    }
    // Looks through a navigation controller to its first screen, so tests can cast the result to
    // the controller they expect. With no popover it gives null, and such a cast then gives null
    // too.
    std::shared_ptr<ui::ViewController> popoverContent() const {
        auto popover = screen_->myPopoverController();
        if (!popover) return nullptr;
        auto content = popover->contentViewController();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(content))
            return nav->viewControllers().front();
        return content;
    }
    void showNavigationBar() {
        screen_->navigationController()->setNavigationBarHidden(false);
        driver_.runFor(0.5);
    }

    std::shared_ptr<ui::Window> window_;
    // The teacher's words record file with a closed record and the current one being filled.
    static void writeWordsRecords() {
        const auto path = WordsRecordFile::getPathByKey(WordsRecordFile::kRecordFileKey);
        ASSERT_TRUE(path);
        const Value learning = Value::array({Value::dictionary({{"word", "apple"}})});
        // The closed record comes first and the current one second. Forgetting the current record
        // therefore takes the count from 2 to 1, while an untouched file still holds 2.
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
            Value::array({Value::dictionary({{"status", "history"}, {"learning", learning}}),
                          Value::dictionary({{"status", "current"}, {"learning", learning}})}),
            *path));
    }
    static bool hasCurrentWordsRecord() { return WordsRecordFile::currentRecord().isDictionary(); }
    // How many records the file keeps (the closed one always stays).
    static std::size_t wordsRecordCount() {
        return WordsRecordFile::readRecords(
                   *WordsRecordFile::getPathByKey(WordsRecordFile::kRecordFileKey))
            .count();
    }

    std::shared_ptr<ui::ViewController> presenter_;
    std::shared_ptr<TeacherPageContainerViewController> screen_;
    ui::testing::UIDriver driver_;
    // The page type of each engine, in the order the screen asked for them. An empty list means
    // that no engine was made. Tests that check it case by case clear it before each opening.
    std::vector<std::int64_t> made_;
    std::vector<Value> documents_;
    std::shared_ptr<SlideShowEngine> lastEngine_;
    std::vector<base::ObserverToken> observeTokens_;
    std::int32_t pageCount_ = 20;
    bool onClosingPage_ = false;
    bool networkUp_ = true;
    int rollCalls_ = 0;
};

TEST_F(TeacherPageContainerViewControllerTest, TabsAreTheCoursesPageTypesOfTheScreen) {
    // The expected titles are asked from the same source as the screen's, so the test checks which
    // tabs appear and in what order, not their wording.
    const std::string course = TeacherGlobal::sharedInstance().getPageTypeTitle(0);
    const std::string listening = TeacherGlobal::sharedInstance().getPageTypeTitle(9);
    const std::string exam = TeacherGlobal::sharedInstance().getPageTypeTitle(10);
    struct Case {
        const char* name;
        Value types;
        std::vector<std::string> tabs;
        std::int64_t firstType;
    };
    // Types 0, 9 and 10 get a tab and the rest are dropped: {1, 0, 5, 10} leaves 0 and 10. The
    // first one left decides the engine, so {9, 1, 10, 0} opens with type 9. A firstType of -1
    // stands for no engine at all.
    const Case cases[] = {
        {"other types are left out", Value::array({1, 0, 5, 10}), {course, exam}, 0},
        {"course order is kept", Value::array({9, 1, 10, 0}), {listening, exam, course}, 9},
        {"a single type gets no tab control", Value::array({0}), {}, 0},
        {"types as text are not page types", Value::array({"0", "9"}), {}, -1},
        {"damaged types", Value("0,9"), {}, -1},
    };
    for (const auto& c : cases) {
        made_.clear();
        cacheCourse("c1", c.types);
        open("c1");
        EXPECT_EQ(tabTitles(), c.tabs) << c.name;
        // The title view has to be missing together with the tabs, so a single page type leaves no
        // empty control in the bar.
        EXPECT_EQ(screen_->navigationItem()->titleView() != nullptr, !c.tabs.empty()) << c.name;
        if (c.firstType < 0) {
            // Another teacher's course without pages: a message, then back to the bookshelf.
            EXPECT_TRUE(made_.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(made_.size(), 1u) << c.name;
        EXPECT_EQ(made_[0], c.firstType) << c.name;
        if (!c.tabs.empty()) {
            EXPECT_EQ(screen_->titleControl()->selectedSegmentIndex(), 0);
        }
    }
}

TEST_F(TeacherPageContainerViewControllerTest, ChoosingATabMakesANewEngineForItsType) {
    cacheCourse("c1", Value::array({0, 9, 10}));
    open("c1");
    // The argument is the position of the tab, not the page type: in {0, 9, 10} position 2 is type
    // 10 and position 1 is type 9. Together with the engine made on opening this gives 0, 10, 9.
    screen_->selectTestModule(2);
    screen_->selectTestModule(1);
    EXPECT_EQ(made_, (std::vector<std::int64_t>{0, 10, 9}));
    EXPECT_EQ(screen_->currentPageType(), 9);
    EXPECT_EQ(screen_->titleControl()->selectedSegmentIndex(), 1);
}

TEST_F(TeacherPageContainerViewControllerTest, RightButtonsFollowThePageTypeAndTheBook) {
    struct Case {
        const char* name;
        std::int64_t type;
        bool owner;
        bool slideShow;
        std::vector<std::string> buttons;
    };
    // Ownership matters for type 10, where the owner gets the exam button and others get nothing.
    // The slide show case uses a type that otherwise has two items, so its empty list can only
    // come from the slides.
    const Case cases[] = {
        {"course pages", 0, false, false, {"操作", "请输入单词"}},
        {"listening test", 9, true, false, {"操作", "请输入单词"}},
        {"after-class test of the teacher's own book", 10, true, false, {"出题"}},
        {"after-class test of another teacher's book", 10, false, false, {}},
        {"during the word slide show", 0, true, true, {}},
    };
    for (const auto& c : cases) {
        // With one type in the course the screen opens on that type, and no tab has to be chosen
        // first.
        cacheCourse("c1", Value::array({c.type}));
        open("c1", c.owner);
        if (c.slideShow) {
            lastEngine_->startSlides();
            // The items were built before the slides started, so they have to be built again for
            // the slide show to count.
            screen_->createRightNavigationItems();
        }
        EXPECT_EQ(rightButtonTitles(), c.buttons) << c.name;
    }
}

TEST_F(TeacherPageContainerViewControllerTest, MakingAnExamLeavesTheScreenThenAsksForTheExamPanel) {
    cacheCourse("c1", Value::array({0, 10}));
    open("c1", true);
    screen_->selectTestModule(1);
    showNavigationBar();
    // Starts as true so that a notification that never comes fails the check below as well,
    // instead of passing by default.
    bool presentedWhenAsked = true;
    int asks = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgNeedShowExamPanel", [&](const base::Notification&) {
            ++asks;
            // Looked up inside the observer because the order is the point: by the end of the run
            // the screen is gone in either case, and a request sent too early would go unnoticed.
            presentedWhenAsked = presenter_->presentedViewController() != nullptr;
        });
    ASSERT_TRUE(driver_.tapText("出题"));
    driver_.runFor(1);
    EXPECT_EQ(asks, 1);
    EXPECT_FALSE(presentedWhenAsked) << "the panel is asked for once the screen has gone";
}

TEST_F(TeacherPageContainerViewControllerTest, OnePopoverAtATime) {
    cacheCourse("c1", Value::array({0, 10}));
    cacheClasses(2);
    open("c1");
    showNavigationBar();
    ASSERT_TRUE(driver_.tapText("操作"));
    driver_.runFor(0.5);
    auto menu = std::dynamic_pointer_cast<CourseOptionListViewController>(popoverContent());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isExam());
    EXPECT_EQ(menu->rowTitles(),
              (std::vector<std::string>{"观看幻灯片", "恢复被删除的页面", "备注", "删除本页"}));
    driver_.screenshot(ui::testing::screenshotPath("course_screen_operate_menu.png"));

    // A second press closes the menu instead of opening another.
    ASSERT_TRUE(driver_.tapText("操作"));
    driver_.runFor(0.5);
    EXPECT_EQ(screen_->myPopoverController(), nullptr);
    EXPECT_FALSE(driver_.hasText("观看幻灯片"));

    // Another popover replaces the menu.
    ASSERT_TRUE(driver_.tapText("操作"));
    driver_.runFor(0.5);
    // Holding the popover keeps it alive after the screen has let go of it, so it can still be
    // asked whether it is visible.
    auto first = screen_->myPopoverController();
    screen_->showClasslistInPage();
    driver_.runFor(0.5);
    EXPECT_FALSE(first->isPopoverVisible());
    EXPECT_NE(std::dynamic_pointer_cast<ClassListViewController>(popoverContent()), nullptr);
    EXPECT_FALSE(driver_.hasText("观看幻灯片"));

    // The menu's slide entry starts the slide show and closes the menu.
    screen_->dismissTestPopoverNoAnimation();
    ASSERT_TRUE(driver_.tapText("操作"));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tapText("观看幻灯片"));
    driver_.runFor(0.5);
    EXPECT_EQ(screen_->myPopoverController(), nullptr);
    EXPECT_TRUE(lastEngine_->isSliderMode());
}

TEST_F(TeacherPageContainerViewControllerTest, ReEntryFromHistoryOpensTheEntrysTypeAndPage) {
    struct Case {
        const char* name;
        std::int64_t historyType, historyIndex;
        std::int32_t pageCount;
        int classes;
        std::int32_t startIndex;
        bool pickerOpens;
    };
    // Indexes count from 0. Index 3 of 20 pages is kept, while index 3 of 2 pages becomes 1, the
    // last one. The picker needs both an index above 0 and at least one stored class: the second
    // case lacks the first, the third case lacks the other.
    const Case cases[] = {
        {"listening test at page 3", 9, 3, 20, 2, 3, true},
        {"the first page: the cover asks for the class", 9, 0, 20, 2, 0, false},
        {"no archived classes: no picker", 10, 3, 20, 0, 3, false},
        {"a course that shrank starts at its last page", 9, 3, 2, 1, 1, true},
    };
    for (const auto& c : cases) {
        made_.clear();
        pageCount_ = c.pageCount;
        cacheClasses(c.classes);
        cacheCourse("c1", Value::array({0, 9, 10}));
        auto entry = std::make_shared<HistoryInfo>();
        entry->categoryId = "c1";
        entry->pageType = c.historyType;
        entry->pageIndex = c.historyIndex;
        // The entry, the page index and the course source together make the next opening a
        // re-entry. Opening puts the index and the source back to 0, so each case has to set them
        // again.
        HistoryManager::sharedInstance().setCurrentSelectedHistoryInfo(entry);
        HistoryManager::sharedInstance().setSelectedHistoryPageIndex(c.historyIndex);
        TeacherGlobal::sharedInstance().setCourseSource(1);
        open("c1");
        // One engine only: the screen goes straight to the entry's type and does not first make
        // one for type 0.
        ASSERT_EQ(made_.size(), 1u) << c.name;
        EXPECT_EQ(made_[0], c.historyType) << c.name;
        EXPECT_EQ(screen_->currentPageType(), c.historyType) << c.name;
        EXPECT_EQ(screen_->pageManager()->currentTestIndex(), c.startIndex) << c.name;
        // The tabs and bar buttons are those of the type the screen opened (the first one).
        EXPECT_EQ(screen_->titleControl()->selectedSegmentIndex(), 0) << c.name;
        EXPECT_EQ(rightButtonTitles(), std::vector<std::string>({"操作", "请输入单词"})) << c.name;
        const bool picker =
            std::dynamic_pointer_cast<ClassListViewController>(popoverContent()) != nullptr;
        EXPECT_EQ(picker, c.pickerOpens) << c.name;
        // Back to an ordinary opening afterwards.
        EXPECT_EQ(HistoryManager::sharedInstance().selectedHistoryPageIndex(), 0) << c.name;
        EXPECT_EQ(TeacherGlobal::sharedInstance().courseSource(), 0) << c.name;
    }
}

TEST_F(TeacherPageContainerViewControllerTest, ClassPickerIsModalInItsPopoverAndChoosingClosesIt) {
    cacheCourse("c1", Value::array({0, 10}));
    cacheClasses(2);
    open("c1");
    screen_->showClasslistInPage();
    driver_.runFor(0.5);
    auto picker = std::dynamic_pointer_cast<ClassListViewController>(popoverContent());
    ASSERT_NE(picker, nullptr);
    // No class counts as chosen while the picker is up, and swiping is held back until a choice is
    // made. The checks after the tap show both undone.
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), -1);
    EXPECT_FALSE(TeacherGlobal::sharedInstance().canSwipe());
    driver_.screenshot(ui::testing::screenshotPath("course_screen_class_picker.png"));
    // A tap outside leaves it up: the teacher has to say which class is there.
    EXPECT_FALSE(screen_->popoverControllerShouldDismissPopover(*screen_->myPopoverController()));

    Value posted;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgDidSelectedClass", [&](const base::Notification& n) { posted = n.userInfo; });
    ASSERT_TRUE(driver_.tapText("三年级二班"));
    driver_.runFor(1);
    EXPECT_EQ(posted.get("ClassName"), Value("三年级二班"));
    EXPECT_EQ(posted.get("examType"), Value(1));
    // The second row is the second stored class, 301 + 1.
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), 302);
    EXPECT_EQ(screen_->myPopoverController(), nullptr);
    EXPECT_FALSE(driver_.hasText("请选择班级"));
    EXPECT_TRUE(TeacherGlobal::sharedInstance().canSwipe());
}

TEST_F(TeacherPageContainerViewControllerTest, OnAPhoneTheMenuIsPushedAndThePickerPresented) {
    cacheCourse("c1", Value::array({0}));
    cacheClasses(2);
    open("c1", false, "phone-4.7");
    showNavigationBar();
    ASSERT_TRUE(driver_.tapText("操作"));
    driver_.runFor(1);
    auto nav = screen_->navigationController();
    ASSERT_NE(
        std::dynamic_pointer_cast<CourseOptionListViewController>(nav->viewControllers().back()),
        nullptr);
    EXPECT_EQ(screen_->myPopoverController(), nullptr);
    // Every row stands below the bar, the first one too.
    const auto firstRow = driver_.findViewByText("观看幻灯片");
    ASSERT_TRUE(firstRow);
    const gfx::Rect bar =
        nav->navigationBar()->convertRect_toView(nav->navigationBar()->bounds(), nullptr);
    // Both rectangles are converted to window coordinates before they are compared, as the row and
    // the bar lie in different views. The small tolerance absorbs rounding in the conversion.
    EXPECT_GE(firstRow->convertRect_toView(firstRow->bounds(), nullptr).y(), bar.maxY() - 1e-6);
    ASSERT_TRUE(driver_.tapText("备注"));
    driver_.runFor(1);
    EXPECT_EQ(nav->viewControllers().back(), screen_) << "a chosen row closes the menu";

    // The picker comes up over the screen; a choice by the cover leaves it up, the teacher's own
    // choice closes it.
    screen_->showClasslistInPage();
    driver_.runFor(1);
    // A lambda, not a stored value, because the same question is asked three times: after opening,
    // after the cover's choice and after the teacher's tap.
    auto presentedPicker = [&] {
        auto presented =
            std::dynamic_pointer_cast<ui::NavigationController>(screen_->presentedViewController());
        return presented && std::dynamic_pointer_cast<ClassListViewController>(
                                presented->viewControllers().front()) != nullptr;
    };
    ASSERT_TRUE(presentedPicker());
    // Posted by hand in place of the cover. The AutoSelectClassFromCover flag is what sets it
    // apart from the teacher's own choice, so the picker must still be there afterwards.
    base::NotificationCenter::defaultCenter().post(
        "MsgDidSelectedClass", {},
        Value::dictionary({{"examType", 1}, {"AutoSelectClassFromCover", true}}));
    driver_.runFor(1);
    EXPECT_TRUE(presentedPicker());
    ASSERT_TRUE(driver_.tapText("三年级二班"));
    driver_.runFor(1);
    EXPECT_FALSE(presentedPicker());
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), 302);
}

TEST_F(TeacherPageContainerViewControllerTest, AnotherLessonAndRestoredPagesReopenFromTheCache) {
    cacheCourse("c1", Value::array({0, 9}));
    cacheCourse("c2", Value::array({9}));
    open("c1");
    Value parameter;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "UpdateCourseParameter", [&](const base::Notification& n) { parameter = n.userInfo; });
    const Value lesson =
        Value::dictionary({{"CategoryIdKey", "c2"}, {"CategorySubPathKey", "select/12"}});
    // Moves the open screen from c1 to c2 without presenting it again. The engine list grows from
    // 0 to 0, 9 because 9 is the only type of c2.
    screen_->updateCachedCourseData(lesson);
    EXPECT_EQ(parameter, lesson);
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentCategoryId(),
              std::optional<std::string>("c2"));
    EXPECT_EQ(made_, (std::vector<std::int64_t>{0, 9}));
    EXPECT_EQ(screen_->titleControl(), nullptr) << "the new lesson has one page type";

    // Bringing back deleted pages rebuilds the pages of the lesson shown.
    auto store = TeacherStorageWrapper::sharedInstance();
    store->initStorage();
    // Filed under the lesson now shown, the page id from cacheCourse and the current class, so
    // that the restore screen has a cell to mark.
    ASSERT_TRUE(store->addRemovedPageWithUsername_categoryId_pageId_classId(
        "teacher", "c2", "p0", TeacherGlobal::sharedInstance().currentClassId()));
    showNavigationBar();
    ASSERT_TRUE(driver_.tapText("操作"));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tapText("恢复被删除的页面"));
    driver_.runFor(1);
    EXPECT_TRUE(driver_.hasText("删除页设置"));
    // The removed page is marked first: a restore with nothing marked changes nothing.
    ASSERT_TRUE(driver_.tap(driver_.findViewByClass("PageGridCell")));
    ASSERT_TRUE(driver_.tapText("恢复"));
    driver_.runFor(1);
    // The third engine has the same type as the second: restoring rebuilds the pages even though
    // neither lesson nor tab has changed.
    EXPECT_EQ(made_, (std::vector<std::int64_t>{0, 9, 9}));
    EXPECT_FALSE(driver_.hasText("删除页设置"));
    // Each engine works on the document the screen read for its lesson.
    std::vector<std::string> ids;
    for (const Value& document : documents_) ids.push_back(document.get("id").stringValue());
    EXPECT_EQ(ids, (std::vector<std::string>{"c1", "c2", "c2"}));
}

TEST_F(TeacherPageContainerViewControllerTest, ChoosingAClassForgetsTheWordsRecordOnlyOfSeveral) {
    struct Case {
        int classes;
        bool forgets;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        // Written again for each case, since the case with two classes removes the current record.
        writeWordsRecords();
        cacheClasses(c.classes);
        cacheCourse("c1", Value::array({0}));
        open("c1");
        // The choice is posted directly, with no picker on screen, so the number of stored classes
        // is the one thing that differs between the two cases.
        base::NotificationCenter::defaultCenter().post(
            "MsgDidSelectedClass", {},
            Value::dictionary({{"ClassName", "三年级一班"}, {"examType", 1}}));
        EXPECT_EQ(hasCurrentWordsRecord(), !c.forgets) << c.classes << " classes";
        EXPECT_EQ(wordsRecordCount(), c.forgets ? 1u : 2u) << "the closed record stays";
    }
}

TEST_F(TeacherPageContainerViewControllerTest,
       LeavingSendsFinishOnTheClosingPageAndAbortElsewhere) {
    for (bool closingPage : {true, false}) {
        onClosingPage_ = closingPage;
        writeWordsRecords();
        // Without this the entry from the first round would still be there, and the check for
        // exactly one entry in the second round would not speak for that round alone.
        HistoryManager::sharedInstance().clear();
        auto& state = PLEDataCollectorGlobal::sharedInstance();
        // These flags are set to the opposite of what finishing leaves behind, so a flag that was
        // never touched cannot pass for one that was cleared.
        state.setIsSavedCourse(true);
        state.setSavedWordsArray({"apple"});
        state.setIsJustDownloaded(true);
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
        TeacherGlobal::sharedInstance().setCurrentCategoryName(std::string("Unit 1"));
        TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);
        cacheCourse("c1", Value::array({0}));
        open("c1");
        // Cleared after opening, so that only events sent from here on are looked at.
        trackingtest::clearRecorded();
        // Any index other than 0 would do within the 20 pages; it must differ from the starting
        // page so that the history entry proves it took the current one.
        screen_->pageManager()->setCurrentTestIndex(5);
        screen_->showBookShelf();
        driver_.runFor(1);
        std::vector<std::string> courseEvents;
        // Leaving may send other events too, so only the keys with "_course" are compared. The
        // exact list then also rules out finish and abort being sent together.
        for (const auto& e : trackingtest::behaviourEvents())
            if (e.key.find("_course") != std::string::npos) courseEvents.push_back(e.key);
        EXPECT_EQ(courseEvents,
                  std::vector<std::string>{closingPage ? "finish_course" : "abort_course"});
        EXPECT_EQ(presenter_->presentedViewController(), nullptr) << closingPage;
        // The saved-course flags belong to a finished course only.
        EXPECT_EQ(state.isSavedCourse(), !closingPage);
        EXPECT_EQ(state.savedWordsArray().empty(), closingPage);
        // Unlike the saved-course flags, this one and the current words record are dropped
        // whichever way the teacher leaves.
        EXPECT_FALSE(state.isJustDownloaded());
        EXPECT_FALSE(hasCurrentWordsRecord());
        const auto& list = HistoryManager::sharedInstance().historyList();
        ASSERT_TRUE(list && list->size() == 1) << closingPage;
        EXPECT_EQ(list->front()->categoryId, "c1");
        EXPECT_EQ(list->front()->pageIndex, 5);
        // Leaving twice (a fling during the home tap) writes nothing more, nor forgets the
        // record begun since.
        writeWordsRecords();
        screen_->prepareForExit();
        EXPECT_TRUE(hasCurrentWordsRecord());
    }
}

TEST_F(TeacherPageContainerViewControllerTest, ShakeRollsACallOnPhonesOnly) {
    cacheClasses(1);
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
        Value::array({Value::dictionary({{"id", 1}, {"realname", "王小明"}})}), 301));
    // The current class has to be the one the student list was saved for, 301, as the name to call
    // comes from that list.
    TeacherGlobal::sharedInstance().setCurrentClassId(301);
    cacheCourse("c1", Value::array({0}));
    for (const char* device : {"tablet", "phone-4.7"}) {
        // The counter runs through the whole test, so it is put back for each device.
        rollCalls_ = 0;
        open("c1", false, device);
        ASSERT_TRUE(driver_.shake());
        const bool phone = std::string(device) != "tablet";
        EXPECT_EQ(rollCalls_, phone ? 1 : 0) << device;
        EXPECT_EQ(screen_->rollCaller() != nullptr, phone) << device;
        if (phone) {
            EXPECT_TRUE(driver_.hasText("王小明"));
        }
    }
}

TEST_F(TeacherPageContainerViewControllerTest, TwoFingerTapCallsAStudentIntoThePromptBand) {
    cacheClasses(1);
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
        Value::array({Value::dictionary({{"id", 1}, {"realname", "王小明"}})}), 301));
    TeacherGlobal::sharedInstance().setCurrentClassId(301);
    cacheCourse("c1", Value::array({0}));
    open("c1");
    base::NotificationCenter::defaultCenter().post("MsgBeginToManagePageView");
    // One tap with two fingers, on the page area and away from the bar.
    ui::testing::GestureInput(window_).tap(gfx::Point{500, 400}, 1, 2);
    driver_.runFor(1);
    EXPECT_EQ(rollCalls_, 1);
    ASSERT_NE(screen_->rollCaller(), nullptr);
    EXPECT_EQ(screen_->rollCaller()->spokenName(), "王小明");
    EXPECT_TRUE(driver_.hasText("王小明"));
    driver_.screenshot(ui::testing::screenshotPath("course_screen_roll_call.png"));
}

TEST_F(TeacherPageContainerViewControllerTest, ACourseMissingFromTheCache) {
    struct Case {
        const char* name;
        bool network, owner;
        bool opensExamTab;
    };
    const Case cases[] = {
        {"own book with a network: the after-class test", true, true, true},
        {"own book offline", false, true, false},
        {"another teacher's book", true, false, false},
    };
    for (const auto& c : cases) {
        made_.clear();
        networkUp_ = c.network;
        auto store = TeacherStorageWrapper::sharedInstance();
        // A time other than 0 is stored first, so that reading 0 later shows it was reset and not
        // simply never written.
        store->saveCategoryLastModified_withCategoryId(1700000000, "gone");
        open("gone", c.owner);
        ui::testing::AlertDriver alerts;
        // A missing course still opens when the book is the teacher's own and there is a network.
        // An engine of type 10 is made without a cached document, and no message appears.
        if (c.opensExamTab) {
            EXPECT_EQ(made_, std::vector<std::int64_t>{10}) << c.name;
            EXPECT_FALSE(alerts.frontAlert()) << c.name;
            continue;
        }
        EXPECT_TRUE(made_.empty()) << c.name;
        // The next opening fetches the course again.
        EXPECT_EQ(store->getLastModified("gone"), 0) << c.name;
        ASSERT_TRUE(alerts.waitForAlert()) << c.name;
        EXPECT_EQ(alerts.frontAlert()->title, "提示");
        ASSERT_TRUE(alerts.pressButton("OK"));
        driver_.runFor(1);
        EXPECT_EQ(presenter_->presentedViewController(), nullptr) << c.name;
        // A course that could not be shown must not turn up in the history. The list may be
        // missing or empty; both count as no entry.
        EXPECT_FALSE(HistoryManager::sharedInstance().historyList() &&
                     !HistoryManager::sharedInstance().historyList()->empty());
    }
}

TEST_F(TeacherPageContainerViewControllerTest, CourseScreenWithItsNavigationBar) {
    TeacherCategoryViewController::CategoryList lessons = {std::make_shared<CategoryInfo>()};
    cacheCourse("c1", Value::array({0, 9, 10}));
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    open("c1");
    screen_->setBookCategoryArray(lessons);
    showNavigationBar();
    // The lesson list is handed over only after opening, so the left items are checked once the
    // lessons are known to the screen.
    EXPECT_EQ(screen_->navigationItem()->leftBarButtonItems().size(), 2u);
    EXPECT_NE(screen_->categoryBarButtonItem(), nullptr);
    EXPECT_TRUE(driver_.hasText("操作"));
    // The bar over the page, the first tab selected (filled with the tint).
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("course_screen_navigation_bar.png")));
    // The sampled spot and the size belong to the tablet profile with three tabs. If the tab
    // widths or the number of tabs change, the spot may no longer lie on the selected tab and has
    // to be moved.
    pageviewstest::expectPicture(ui::testing::screenshotPath("course_screen_navigation_bar.png"),
                                 {2048, 1536}, {{{610, 64}, gfx::Color::fromRGB255(0, 122, 255)}});
    // The lesson list it opens is titled with the book.
    TeacherGlobal::sharedInstance().setCurrentBookName(std::string("Fun English 1"));
    ASSERT_TRUE(driver_.tap(screen_->categoryBarButtonItem()->customView()));
    driver_.runFor(1);
    EXPECT_TRUE(driver_.hasText("Fun English 1"));
    driver_.screenshot(ui::testing::screenshotPath("course_screen_lesson_list.png"));
    // The lesson list is closed first, so the double tap acts on the plain screen. The bar has
    // been visible since showNavigationBar, which is why one toggle must hide it.
    screen_->dismissTestPopoverNoAnimation();
    driver_.runFor(0.5);
    // A double tap toggles the bar.
    screen_->handleDoubleTapped();
    driver_.runFor(1);
    EXPECT_TRUE(screen_->navigationController()->isNavigationBarHidden());
}

// The same screen as a phone shows it, and the restore-pages screen it presents from "操作".
TEST_F(TeacherPageContainerViewControllerTest, CourseScreenOnAPhoneAndItsRestoreScreen) {
    cacheCourse("c1", Value::array({0, 9, 10}));
    open("c1", false, "phone-4.7");
    // The course screen turns to landscape as the teacher holds the phone.
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    ui::ViewController::attemptRotationToDeviceOrientation();
    driver_.runFor(1);
    showNavigationBar();
    EXPECT_TRUE(driver_.hasText("操作"));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("course_screen_phone.png")));
    // Landscape on the phone, the first of three tabs selected.
    pageviewstest::expectPicture(ui::testing::screenshotPath("course_screen_phone.png"),
                                 {1334, 750}, {{{325, 60}, gfx::Color::fromRGB255(0, 122, 255)}});

    // Opens anew with the default device, the tablet, in a window of its own. That is why the
    // second picture is 2048 by 1536.
    open("c1");
    screen_->showCourseSetting();
    driver_.runFor(1);
    ASSERT_NE(screen_->presentedViewController(), nullptr);
    EXPECT_TRUE(driver_.hasText("删除页设置"));
    EXPECT_TRUE(driver_.hasText("恢复"));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("course_screen_restore_pages.png")));
    pageviewstest::expectPicture(ui::testing::screenshotPath("course_screen_restore_pages.png"),
                                 {2048, 1536});
}

TEST_F(TeacherPageContainerViewControllerTest,
       AsTheCourseChoicePresentsItThePresenterStaysVisible) {
    cacheCourse("c1", Value::array({0, 9}));
    // Built by hand instead of through open, because the presentation style and the delegate must
    // be set on the navigation controller before it is presented. The pages are not built, as only
    // the presentation matters here.
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    presenter_ = ui::ViewController::create();
    window_->setRootViewController(presenter_);
    screen_ = TeacherPageContainerViewController::create("c1");
    auto nav = ui::NavigationController::create(screen_);
    // Both lines are needed: the delegate is asked for a presentation controller only when the
    // style is Custom.
    nav->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    nav->setTransitioningDelegate(screen_);
    presenter_->presentViewController(nav, false);
    driver_ = ui::testing::UIDriver(window_);
    driver_.runFor(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<TransparentPresentationController>(
        nav->presentationController()));
    EXPECT_EQ(presenter_->view()->window(), window_) << "the presenter's view stays in the window";
    // Any other controller gets the system default.
    auto other = ui::ViewController::create();
    // The delegate method is called directly with a controller that the course screen is not
    // inside. A null answer is what leaves the choice to the system.
    EXPECT_FALSE(
        screen_
            ->presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
                *other, *presenter_, *presenter_));
}

TEST_F(TeacherPageContainerViewControllerTest, EachOpenedPageTypeStartsAUsageEvent) {
    cacheCourse("c1", Value::array({0, 9}));
    open("c1");
    // The first event is kept so that the one after the tab change can be compared with it: a new
    // page type must bring a different event, not carry on the old one.
    const auto first = screen_->studyEvent();
    ASSERT_TRUE(first);
    screen_->selectTestModule(1);
    driver_.runFor(0.5);
    ASSERT_TRUE(screen_->studyEvent());
    EXPECT_NE(screen_->studyEvent(), first);
    // The settings screen over the course leaves the event running.
    screen_->showCourseSetting();
    driver_.runFor(1);
    ASSERT_TRUE(screen_->presentedViewController());
    EXPECT_TRUE(screen_->studyEvent());
}

TEST_F(TeacherPageContainerViewControllerTest, SlidePlayAndLeavingReportTheSamePeriodTwice) {
    cacheCourse("c1", Value::array({0}));
    open("c1");
    // From here on exactly two reports are expected, the first from starting the slides and the
    // second from leaving.
    trackingtest::clearRecorded();
    screen_->startSlidePlay();
    driver_.runFor(3);
    // Called directly, without closing the screen, since this is the step that sends the second
    // report.
    screen_->prepareForExit();
    std::vector<Value> periods;
    for (const auto& e : trackingtest::appEvents())
        if (e.key == "courseLearn") periods.push_back(e.detail);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_FALSE(periods[0].get("recordId").stringValue().empty());
    // The same record id and start time mark the second report as a longer version of the first,
    // not as a second period. With the 3 seconds run in between, its end must lie at least 3
    // later.
    EXPECT_EQ(periods[1].get("recordId"), periods[0].get("recordId"));
    EXPECT_EQ(periods[1].get("startTime"), periods[0].get("startTime"));
    // The second report covers the slide show as well.
    EXPECT_GE(periods[1].get("endTime").doubleValue(), periods[0].get("endTime").doubleValue() + 3);
}

}  // namespace coursescreentest
