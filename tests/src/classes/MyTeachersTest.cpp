// The student's teachers and application history against the local service: the sample
// student's accepted teacher and the history row, an empty or broken teacher answer, the states
// of the applications, a rejection's reason and the way to apply again (also from an
// application without its teacher), and the notices the history consumes once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/classes/ApplyHistoryTableViewController.h"
#include "src/classes/ApplyViewProvider.h"
#include "src/classes/MyTeacherTableViewController.h"
#include "src/classes/TeacherCell.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace my_teachers_test {

using devserver::RouteOverride;

class MyTeachersTest : public nettest::NetUIWorld,
                       public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select(GetParam()));
        signInAsStudent();
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
        services::CallRecord::clear();
    }
    void TearDown() override {
        nav_.reset();
        NetUIWorld::TearDown();
    }
    // Shows the teacher list as the Me tab does, with pending notices.
    std::shared_ptr<MyTeacherTableViewController> showTeachers(std::vector<std::string> ids = {}) {
        auto screen = MyTeacherTableViewController::initWithStyle(ui::TableViewStyle::Plain);
        screen->setNotificationIds(std::move(ids));
        nav_ = ui::NavigationController::create(screen);
        window_->setRootViewController(nav_);
        StudentGlobal::sharedInstance().setHomeNavigationController(nav_);
        return screen;
    }
    std::string cellText(ui::TableView& table, const ui::IndexPath& p, bool detail) {
        auto cell = table.cellForRowAtIndexPath(p);
        if (!cell) return "<none>";
        if (detail) return cell->detailTextLabel()->text();
        auto teacher = std::dynamic_pointer_cast<TeacherCell>(cell);
        return teacher ? teacher->nameLabel()->text() : cell->textLabel()->text();
    }
    std::shared_ptr<ApplyHistoryTableViewController> history() {
        return std::dynamic_pointer_cast<ApplyHistoryTableViewController>(
            nav_->topViewController());
    }

    std::shared_ptr<ui::NavigationController> nav_;
    // The notices handed to the read manager, one list a call.
    static std::vector<std::vector<std::string>> consumed() {
        std::vector<std::vector<std::string>> lists;
        for (const auto& call : services::CallRecord::callsOf("NotificationReadManager")) {
            if (call.call != "consumeNotificationsWithArray") continue;
            std::vector<std::string> ids;
            for (const auto& id : call.detail.items()) ids.push_back(id.stringValue());
            lists.push_back(ids);
        }
        return lists;
    }
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    ui::testing::ListDriver lists_;
};

TEST_P(MyTeachersTest, TeachersThenTheHistoryWithItsStates) {
    auto screen = showTeachers({"n1", "n2"});
    ASSERT_TRUE(driver_.settle([&] { return screen->myTeacherArray().count() == 1; }));
    driver_.runFor(0.5);
    auto& table = *screen->tableView();
    EXPECT_EQ(cellText(table, {0, 0}, false), "教师ID: teacher");
    EXPECT_EQ(cellText(table, {1, 0}, false), MyTeacherTableViewController::kHistoryRow);
    EXPECT_EQ(cellText(table, {1, 0}, true), "new");
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath(std::string("my_teachers_") + GetParam() + ".png")));

    // A teacher's row does nothing; the history row opens the history with the notices.
    ASSERT_TRUE(lists_.tapRow(table, {0, 0}));
    EXPECT_EQ(nav_->topViewController(), screen);
    CommonGlobal::sharedInstance().setHasNewRelationShipMessage(true);
    ASSERT_TRUE(lists_.tapRow(table, {1, 0}));
    ASSERT_TRUE(
        driver_.settle([&] { return history() && history()->applyHistoryArray().count() == 2; }));
    driver_.runFor(1);
    auto& rows = *history()->tableView();
    EXPECT_EQ(cellText(rows, {0, 0}, true), "已接受");
    EXPECT_EQ(cellText(rows, {0, 1}, false), "教师ID: kicked");
    EXPECT_EQ(cellText(rows, {0, 1}, true), "被拒绝");
    EXPECT_EQ(rows.cellForRowAtIndexPath({0, 1})->accessoryType(),
              ui::TableViewCellAccessoryType::DisclosureIndicator);
    ASSERT_EQ(consumed().size(), 1u);
    EXPECT_EQ(consumed()[0], (std::vector<std::string>{"n1", "n2"}));
    EXPECT_FALSE(CommonGlobal::sharedInstance().hasNewRelationShipMessage());
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath(std::string("apply_history_") + GetParam() + ".png")));

    // An accepted one does nothing; the rejected one gives its reason and applies again.
    ASSERT_TRUE(lists_.tapRow(rows, {0, 0}));
    EXPECT_FALSE(alerts_.frontAlert().has_value());
    ASSERT_TRUE(lists_.tapRow(rows, {0, 1}));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->title, ApplyHistoryTableViewController::kRejectTitle);
    EXPECT_EQ(alerts_.frontAlert()->message, "这个班已经满了");
    ASSERT_TRUE(alerts_.pressButton(ApplyHistoryTableViewController::kApplyAgain));
    EXPECT_TRUE(history()->applyViewProvider() != nullptr);

    // A reload after an application consumes nothing more.
    base::NotificationCenter::defaultCenter().post(notify::kMsgUpdateApplyStatusList);
    driver_.runFor(1);
    EXPECT_EQ(consumed().size(), 1u);
}

// An empty answer says so and keeps the history row; a failure says so; an answer that is not a
// list keeps what is shown.
TEST_P(MyTeachersTest, EmptyBrokenAndFailedTeacherAnswers) {
    server_.setOverride("/user/relationship", RouteOverride::answeringJson("[]"));
    auto screen = showTeachers();
    EXPECT_TRUE(
        driver_.settle([&] { return driver_.hasText(MyTeacherTableViewController::kNoTeacher); }));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 1u);
    EXPECT_EQ(cellText(*screen->tableView(), {1, 0}, true), "");

    server_.setOverride("/user/relationship",
                        RouteOverride::brokenBody(devserver::BodyFault::NotJson));
    screen = showTeachers();
    driver_.runFor(2);
    EXPECT_EQ(screen->myTeacherArray().count(), 0u);
    EXPECT_FALSE(driver_.hasText(MyTeacherTableViewController::kNoTeacher));

    server_.setOverride("/user/relationship", RouteOverride::answering(500));
    screen = showTeachers();
    EXPECT_TRUE(
        driver_.settle([&] { return driver_.hasText(MyTeacherTableViewController::kFailed); }));
}

// A rejection without a reason or a teacher: "无理由", and applying again finds no id.
TEST_P(MyTeachersTest, RejectionWithoutReasonOrTeacher) {
    server_.setOverride(
        "/user/relationship/invite",
        RouteOverride::answeringJson(
            R"([{"status":"reject","message":""},{"status":"invite"},{"status":"odd"}])"));
    auto screen = ApplyHistoryTableViewController::initWithStyle(ui::TableViewStyle::Plain);
    nav_ = ui::NavigationController::create(screen);
    window_->setRootViewController(nav_);
    ASSERT_TRUE(driver_.settle([&] { return screen->applyHistoryArray().count() == 3; }));
    driver_.runFor(0.5);
    auto& rows = *screen->tableView();
    EXPECT_EQ(cellText(rows, {0, 0}, false), "");
    EXPECT_EQ(cellText(rows, {0, 1}, true), "等待通过");
    EXPECT_EQ(cellText(rows, {0, 2}, true), "");
    ASSERT_TRUE(lists_.tapRow(rows, {0, 0}));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, ApplyHistoryTableViewController::kNoReason);
    ASSERT_TRUE(alerts_.pressButton(ApplyHistoryTableViewController::kApplyAgain));
    EXPECT_TRUE(driver_.hasText(ApplyHistoryTableViewController::kNoTeacherId));
    EXPECT_EQ(screen->applyViewProvider(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Devices, MyTeachersTest, ::testing::Values("tablet", "phone-4.7"),
                         [](const auto& info) {
                             return std::string(info.param) == "tablet" ? "Tablet" : "Phone47";
                         });

}  // namespace my_teachers_test
