// The history list screen: what it shows on a tablet and a phone, what choosing a row sets up
// before the course is re-entered, and clearing after the confirmation.

#include "src/library/HistoryViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/library/HistoryManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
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
#include "ui/TableViewCell.h"

namespace {

// Seeds three history records through the shared HistoryManager and drives the real screen in the
// window that NetUIWorld provides. The ids, names, pages and catalogs in SetUp are the values the
// tests expect back, so a changed seed row needs matching changes in the expectations.
class HistoryViewControllerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // Left in this order, so the list shows them the other way round.
        const struct {
            const char* id;
            const char* name;
            // Zero-based. The row text adds one, so page 11 is listed as "Unit 2 My family-12",
            // while the selected page index stays 11.
            std::int64_t page;
            // c1 and c2 share a catalog and c3 has another, so the newest record and the record
            // chosen in the selection test lead to different catalog ids.
            std::int64_t catalog;
        } left[] = {{"c1", "Unit 1 Hello", 0, 101},
                    {"c2", "Unit 2 My family", 11, 101},
                    {"c3", "Lesson 5 At the zoo", 4, 102}};
        for (const auto& l : left) {
            auto info = std::make_shared<HistoryInfo>();
            info->bookId = "b1";
            info->catalogId = l.catalog;
            info->categoryId = l.id;
            info->categoryName = l.name;
            info->subPathForCache = "select/b1";
            info->pageIndex = l.page;
            info->totalPageCount = 30;
            info->canRecommend = true;
            HistoryManager::sharedInstance().addToList(info);
        }
        // The screen reads the file, not what is in memory.
        HistoryManager::sharedInstance().setHistoryList(std::nullopt);
    }

    // On tablets the list is the root of its popover's navigation; on phones it is pushed onto
    // the catalog screen's dark navigation bar.
    std::shared_ptr<HistoryViewController> show(bool pushed = false) {
        auto list = HistoryViewController::create();
        if (pushed) {
            // The plain controller underneath gives the back button somewhere to go: with the list
            // on top the stack holds two controllers, and one after the pop.
            nav_ = ui::NavigationController::create(ui::ViewController::create());
            nav_->navigationBar()->setTranslucent(false);
            nav_->navigationBar()->setBarTintColor(gfx::Color::fromRGB255(50, 50, 50));
            window_->setRootViewController(nav_);
            nav_->pushViewController(list, false);
        } else {
            window_->setRootViewController(ui::NavigationController::create(list));
        }
        // Gives the screen time to load the records and lay out its rows before a test reads cells
        // or bar buttons.
        driver_.runFor(0.5);
        return list;
    }
    // Reads the rows as the table presents them, top to bottom. A row without a cell becomes "?",
    // so the comparison fails at that row instead of a null pointer being followed.
    std::vector<std::string> rowTexts(HistoryViewController& list) {
        std::vector<std::string> texts;
        for (std::size_t row = 0; row < list.tableView()->numberOfRowsInSection(0); ++row) {
            auto cell = list.tableView()->cellForRowAtIndexPath({0, row});
            texts.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return texts;
    }

    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    // Set by show(true) alone; show() puts its navigation controller straight into the window and
    // leaves this untouched, so it may be read in the phone case only.
    std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(HistoryViewControllerTest, ListsTheCoursesNewestFirstWithTheirPageNumbers) {
    struct Case {
        const char* device;
        double fontSize;
        gfx::Size clearButton;
        const char* shot;
    };
    const Case cases[] = {{"tablet", 14.518, {60, 40}, "history-tablet.png"},
                          {"phone-4.7", 17.029614, {44, 44}, "history-phone.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The profile is chosen before the window is made, so that window and screen are both
        // built under it. The window from SetUp came before this choice and is replaced on each
        // pass.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        const bool phone = std::string(c.device) != "tablet";
        auto list = show(phone);
        EXPECT_EQ(list->title(), "历史记录");
        // The seeds went in as c1, c2, c3 and come out reversed; their pages 4, 11 and 0 give the
        // endings 5, 12 and 1.
        EXPECT_EQ(rowTexts(*list),
                  (std::vector<std::string>{"Lesson 5 At the zoo-5", "Unit 2 My family-12",
                                            "Unit 1 Hello-1"}));
        auto cell = list->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::Gray);
        EXPECT_DOUBLE_EQ(cell->textLabel()->font().pointSize(), c.fontSize);
        auto clear = list->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(clear && clear->customView());
        EXPECT_EQ(clear->customView()->frame().size, c.clearButton);
        EXPECT_TRUE(driver_.hasText("清空"));
        // A left button is expected just where the list was pushed; as the root of its navigation
        // it has nothing to go back to.
        EXPECT_EQ(list->navigationItem()->leftBarButtonItem() != nullptr, phone);
        if (!phone) {
            EXPECT_EQ(list->preferredContentSize(), (gfx::Size{300, 440}));
        }
        EXPECT_EQ(list->supportedInterfaceOrientations(), ui::OrientationMask::Landscape);
        driver_.screenshot(ui::testing::screenshotPath(c.shot));
        if (phone) {
            ASSERT_TRUE(driver_.tap(driver_.findViewByText("返回", true)));
            // Leaves time for the pop to finish before the stack is counted.
            driver_.runFor(1);
            EXPECT_EQ(nav_->viewControllers().size(), 1u) << "back pops the list";
        }
    }
}

TEST_F(HistoryViewControllerTest, ChoosingARowSetsTheCourseUpAndReEntersIt) {
    auto list = show();
    // The callback and the notification write to the same vector, so one comparison checks that
    // both came, how often, and in which order.
    std::vector<std::string> events;
    list->setDidSelectOneHistory([&] {
        // The owner runs first, before anything was changed for the course.
        events.push_back(HistoryManager::sharedInstance().currentSelectedHistoryInfo()
                             ? "selected: course already set"
                             : "selected");
    });
    base::Value userInfo;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "CategoryIsSelected", [&](const base::Notification& n) {
            events.push_back("CategoryIsSelected");
            userInfo = n.userInfo;
        });
    ui::testing::ListDriver rows(driver_);
    // Row 1 is the second newest record, which is c2 with page 11 and catalog 101; the
    // expectations below all follow from that seed.
    ASSERT_TRUE(rows.tapRow(*list->tableView(), {0, 1}));
    driver_.runFor(0.5);

    EXPECT_EQ(events, (std::vector<std::string>{"selected", "CategoryIsSelected"}));
    const auto& chosen = HistoryManager::sharedInstance().currentSelectedHistoryInfo();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->categoryId, "c2");
    EXPECT_EQ(HistoryManager::sharedInstance().selectedHistoryPageIndex(), 11);
    EXPECT_EQ(TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId(), 101);
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentCategoryId(), "c2");
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentBookId(), "b1");
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentCategoryName(), "Unit 2 My family");
    // Re-entering from the history is expected to give source 1, whereas opening a recommendation
    // card gives 0.
    EXPECT_EQ(TeacherGlobal::sharedInstance().courseSource(), 1);
    // The notification has to carry the record's own id and its subPathForCache, under these two
    // keys.
    EXPECT_EQ(userInfo.get("CategoryIdKey").stringValue(), "c2");
    EXPECT_EQ(userInfo.get("CategorySubPathKey").stringValue(), "select/b1");
}

// The callback takes the list out of the window while the tap on its row is still being handled.
// The controller must nevertheless finish setting up the course and post the notification, so it
// cannot rely on an outside owner after calling back.
TEST_F(HistoryViewControllerTest, AnOwnerThatLetsGoOfTheListOnSelectionStillGetsTheCourse) {
    std::weak_ptr<HistoryViewController> weakList;
    int posted = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "CategoryIsSelected", [&](const base::Notification&) { ++posted; });
    {
        auto list = show();
        // A weak pointer lets the test see whether the controller is gone without keeping it alive
        // itself.
        weakList = list;
        // As the catalog screen closes its popover: nothing holds the list afterwards.
        list->setDidSelectOneHistory([this] { window_->setRootViewController(nullptr); });
        // Held separately because the tap needs the table after the list pointer has been dropped.
        // The inner scope ends this hold before expiry is checked.
        auto table = list->tableView();
        list.reset();
        ui::testing::ListDriver rows(driver_);
        ASSERT_TRUE(rows.tapRow(*table, {0, 0}));
    }
    driver_.runFor(0.5);
    EXPECT_EQ(posted, 1);
    // Row 0 is the newest record, c3.
    EXPECT_EQ(HistoryManager::sharedInstance().currentSelectedHistoryInfo()->categoryId, "c3");
    // Also fails if something still holds the controller in a cycle after the selection is done.
    EXPECT_TRUE(weakList.expired());
}

TEST_F(HistoryViewControllerTest, ClearingAsksFirstThenEmptiesTheListAndTheFile) {
    auto list = show();
    int cleared = 0;
    list->setDidClear([&] { ++cleared; });
    // Taken once at the start, so the checks after cancelling and after confirming look at the
    // same path.
    const std::string file = *HistoryManager::getHistoryListFilePath();

    ASSERT_TRUE(driver_.tapText("清空"));
    driver_.runFor(0.5);
    auto shown = alerts_.frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "提示");
    EXPECT_EQ(shown->message, "你确定要清除吗？");
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(alerts_.pressButton("取消"));
    // Cancelling has to leave all three alone: the rows, the file and the owner's callback.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3u);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(cleared, 0);

    ASSERT_TRUE(driver_.tapText("清空"));
    driver_.runFor(0.5);
    ASSERT_TRUE(alerts_.pressButton("确定"));
    driver_.runFor(0.5);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The button goes together with the last row, on the screen that is already open and not just
    // on a newly made one.
    EXPECT_FALSE(list->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(driver_.hasText("清空"));
    // Two prompts were shown but one was confirmed, so the owner hears of one clearing.
    EXPECT_EQ(cleared, 1);

    // A new screen over the empty history offers no clear button.
    auto again = show();
    // The file is gone by now, so this also checks that a missing history file reads as an empty
    // list.
    EXPECT_EQ(again->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_FALSE(again->navigationItem()->rightBarButtonItem());
}

}  // namespace
