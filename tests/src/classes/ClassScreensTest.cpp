// The class tab against the local service: the tablet's class column (cards of the service's
// classes with their member counts, "新申请", the add row, the message badge, the reload view of
// a failed load); it keeps the answer as the cached class list. The phone's class tab (a web page)
// is tested in ClassAdministrationTest.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/classes/ManageClassViewController.h"
#include "src/classes/StudentContainerView.h"
#include "src/classes/StudentView.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"

namespace {

using devserver::RouteOverride;

class ClassScreensTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // The logged-in teacher's folders, where the class list is cached.
        PathTools::createUserStorageInfoPath();
    }
    std::shared_ptr<ManageClassViewController> showManageClass() {
        auto screen = ManageClassViewController::create();
        window_->setRootViewController(ui::NavigationController::create(screen));
        driver_.runFor(0.5);
        return screen;
    }
    // The class screen of class 301 with `students` members, once all their tiles are made.
    std::shared_ptr<ManageClassViewController> showBigClass(int students) {
        base::Value members = base::Value::array();
        for (int i = 0; i < students; ++i)
            members.append(base::Value::dictionary({{"id", 5000 + i},
                                                    {"username", "s" + std::to_string(i)},
                                                    {"nickname", ""},
                                                    {"realname", "学生" + std::to_string(i)},
                                                    {"figure_url", ""}}));
        RouteOverride big;
        big.jsonBody = base::Json::write(members);
        server_.setOverride("/group/301", big, "GET");
        auto screen = showManageClass();
        if (!runUntil([&] {
                return screen->studentArray().size() == std::size_t(students) &&
                       screen->studentContainer() && screen->studentContainer()->superview();
            }))
            return nullptr;
        driver_.runFor(0.5);
        return screen;
    }
    std::size_t classListRequests() const {
        std::size_t n = 0;
        for (const auto& r : server_.requests())
            if (r.path == "/group") ++n;
        return n;
    }

    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
};

TEST_F(ClassScreensTest, TabletColumnShowsTheClassesThenNewApplicationsThenTheAddRow) {
    auto screen = showManageClass();
    ASSERT_TRUE(runUntil([&] { return screen->classArray().size() == 3; }));
    driver_.runFor(0.5);
    const auto& classes = screen->classArray();
    EXPECT_EQ(classes[0].classId, "301");
    EXPECT_EQ(classes[0].className, "三年级一班");
    EXPECT_EQ(classes[0].studentCount, 2);
    EXPECT_TRUE(classes[2].isDefaultClass);
    EXPECT_EQ(classes[2].classId, "-1");
    EXPECT_EQ(screen->classTableView()->numberOfRowsInSection(0), 4u);
    EXPECT_EQ(screen->currentSelectedIndex(), 0);
    for (const char* text : {"班级管理", "帮助", "消息", "三年级一班", "2人", "三年级二班", "1人",
                             "新申请", "增加班级"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    // The cache holds the service's records, without the default entry.
    EXPECT_EQ(TeacherCourseInfoPersistenceManager::getCachedClassList().count(), 2u);

    // The first class is chosen, and its members fill the area beside the column.
    ASSERT_TRUE(runUntil([&] { return screen->studentArray().size() == 2; }));
    driver_.runFor(0.5);
    EXPECT_EQ(screen->currentClassId(), 301);
    EXPECT_TRUE(driver_.hasText("王小明"));
    EXPECT_TRUE(driver_.hasText("李丽"));
    EXPECT_FALSE(driver_.hasText("张涛"));
    EXPECT_EQ(TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(301).count(), 2u);

    screen->updateMsgButtonItemWithBadgeValue(std::string("3"));
    driver_.runFor(0.2);
    EXPECT_TRUE(driver_.hasText("3"));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_tablet.png")));
    screen->updateMsgButtonItemWithBadgeValue(std::nullopt);
    EXPECT_EQ(screen->msgButtonBadgeValue(), std::nullopt);
    EXPECT_FALSE(driver_.hasText("3"));

    // Another card shows its own members; "新申请" the students in no class.
    ASSERT_TRUE(lists_.tapRow(*screen->classTableView(), ui::IndexPath{0, 1}));
    ASSERT_TRUE(runUntil([&] { return driver_.hasText("张涛"); }));
    EXPECT_FALSE(driver_.hasText("王小明"));
    ASSERT_TRUE(lists_.tapRow(*screen->classTableView(), ui::IndexPath{0, 2}));
    ASSERT_TRUE(runUntil([&] { return driver_.hasText("陈杰"); }));
    EXPECT_EQ(screen->currentClassId(), -1);
    EXPECT_FALSE(driver_.hasText("张涛"));
}

// A big class: its tiles stand in the grid, five to a row; those near the visible rows are shown
// at once, the others as the teacher scrolls to them.
TEST_F(ClassScreensTest, ABigClassShowsItsTilesAsTheTeacherScrollsToThem) {
    constexpr int kStudents = 400;
    auto screen = showBigClass(kStudents);
    ASSERT_TRUE(screen);
    auto area = screen->studentContainer()->scrollArea();
    EXPECT_TRUE(driver_.hasText("学生0"));
    EXPECT_TRUE(driver_.hasText("学生14"));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_big.png")));
    // The grid holds them all; the last one is shown once the teacher scrolls down to it.
    const auto& last = screen->studentArray().back();
    EXPECT_DOUBLE_EQ(last->center().y, screen->studentArray()[kStudents - 5]->center().y);
    EXPECT_GE(area->contentSize().height, last->frame().maxY());
    area->setContentOffset(gfx::Point{0, area->contentSize().height - area->bounds().height()});
    driver_.runFor(0.2);
    EXPECT_EQ(last->superview(), area);
    EXPECT_TRUE(driver_.hasText("学生399"));
    EXPECT_TRUE(area->bounds().intersects(last->frame()));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_big_end.png")));
}

// A long press on a tile of a big class: the tiles on show get their close buttons, one the
// teacher scrolls to while the state lasts gets its own as it comes, and a tap beside the tiles
// takes them all away.
TEST_F(ClassScreensTest, ABigClassTileScrolledToDuringTheDeleteStateShowsItsCloseButton) {
    constexpr int kStudents = 600;
    auto screen = showBigClass(kStudents);
    ASSERT_TRUE(screen);
    const auto tiles = screen->studentArray();
    auto area = screen->studentContainer()->scrollArea();
    ASSERT_TRUE(driver_.longPress(tiles[0]));
    driver_.runFor(0.3);
    EXPECT_TRUE(tiles[0]->closeButton());
    EXPECT_TRUE(tiles[14]->closeButton());
    // Far below: not shown yet, so nothing made for it.
    EXPECT_FALSE(tiles.back()->hasContent());
    EXPECT_FALSE(tiles.back()->closeButton());
    area->setContentOffset(gfx::Point{0, area->contentSize().height - area->bounds().height()});
    driver_.runFor(0.3);
    ASSERT_EQ(tiles.back()->superview(), area);
    EXPECT_TRUE(tiles.back()->closeButton());
    base::NotificationCenter::defaultCenter().post(RemovableView::kHideDeleteButtonMessage);
    driver_.runFor(0.3);
    for (const auto& tile : {tiles[0], tiles[14], tiles.back()}) EXPECT_FALSE(tile->closeButton());
}

TEST_F(ClassScreensTest, MakingTheScreenFillsTheCacheBeforeItIsShown) {
    auto screen = ManageClassViewController::create();
    ASSERT_TRUE(runUntil(
        [&] { return TeacherCourseInfoPersistenceManager::getCachedClassList().count() == 2; }));
    driver_.runFor(1);
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(classListRequests(), 1u);
    // The first class's members are cached too, but no tile is made.
    ASSERT_TRUE(runUntil([&] {
        return TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(301).count() == 2;
    }));
    EXPECT_EQ(server_.requests().size(), 2u);
    EXPECT_TRUE(screen->studentArray().empty());
}

// The tab opened while the list the screen asked for when it was made is on its way (the class
// list, or the first class's members after it): that answer is shown, nothing asked twice.
TEST_F(ClassScreensTest, TheTabOpenedWhileTheFirstListIsComingShowsItWithoutAskingAgain) {
    struct Case {
        const char* what;
        bool afterTheClassList;
    };
    for (const Case c :
         {Case{"before the class list", false}, Case{"while the members come", true}}) {
        server_.clearRequests();
        RouteOverride slow = RouteOverride::delayed(0.5);
        server_.setOverride("/group/301", slow, "GET");
        auto screen = ManageClassViewController::create();
        if (c.afterTheClassList)
            ASSERT_TRUE(runUntil([&] { return !screen->classArray().empty(); })) << c.what;
        window_->setRootViewController(ui::NavigationController::create(screen));
        ASSERT_TRUE(runUntil([&] {
            return screen->studentArray().size() == 2 && screen->studentContainer() &&
                   screen->studentContainer()->superview();
        })) << c.what;
        driver_.runFor(0.5);
        EXPECT_EQ(classListRequests(), 1u) << c.what;
        EXPECT_EQ(server_.requestsTo("/group/301").size(), 1u) << c.what;
        EXPECT_EQ(screen->currentClassId(), 301) << c.what;
        EXPECT_FALSE(screen->isLoading()) << c.what;
        EXPECT_TRUE(driver_.hasText("三年级一班")) << c.what;
        window_->setRootViewController(nullptr);
        server_.resetOverrides();
        driver_.runFor(0.2);
    }
}

TEST_F(ClassScreensTest, FailedLoadLeavesTheAddRowAndAReloadViewThatLoadsAgain) {
    server_.setOverride("/group", RouteOverride::answering(500));
    auto screen = showManageClass();
    ASSERT_TRUE(runUntil([&] { return driver_.hasText("点击屏幕重试"); }));
    EXPECT_TRUE(screen->classArray().empty());
    EXPECT_EQ(screen->classTableView()->numberOfRowsInSection(0), 1u);

    server_.resetOverrides();
    ASSERT_TRUE(driver_.tap(driver_.findViewByText("点击屏幕重试", true)));
    ASSERT_TRUE(runUntil([&] { return screen->classArray().size() == 3; }));
    driver_.runFor(1);
    EXPECT_FALSE(driver_.hasText("点击屏幕重试"));
}

}  // namespace
