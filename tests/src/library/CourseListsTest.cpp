// The student's course lists against the local service: the history dates and a date's courses
// in their order, a broken or failed answer, the empty history; the course table's difficulty
// row, the current mark that moves with the opened course, deletion only in handed-over lists
// with a failed removal put back, and the course after the last one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "TestNavigator.h"
#include "base/Json.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/widgets/ReloadViewManager.h"
#include "src/library/CourseHistoryCell.h"
#include "src/library/CourseHistoryDateViewController.h"
#include "src/library/CourseListViewController.h"
#include "src/library/CourseViewCreator.h"
#include "src/library/StudentCourseGetter.h"
#include "src/library/StudentCourseInfo.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace course_lists_test {

using base::Value;
using devserver::RouteOverride;

class CourseListsTest : public nettest::NetUIWorld,
                        public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select(GetParam()));
        signInAsStudent();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        // The courses these tests open are the student's already: they open without a purchase.
        StudentStorageWrapper::sharedInstance()->initStorage();
        for (const char* id : {"c1", "c2", "c3"})
            ASSERT_TRUE(StudentStorageWrapper::sharedInstance()->saveMyCourseRecord(id));
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
        navigator_ = TestNavigator::install();
        navigator_->studentCourse = [this](const Value& course,
                                           const std::shared_ptr<ui::ViewController>&) {
            opened_.push_back(course.get("id").stringValue());
        };
    }
    void TearDown() override {
        navigator_.reset();
        StudentGlobal::sharedInstance().setStudyType(0);
        nav_.reset();
        NetUIWorld::TearDown();
    }
    std::shared_ptr<CourseHistoryDateViewController> showHistory() {
        auto screen = CourseHistoryDateViewController::initWithArray();
        nav_ = ui::NavigationController::create(screen);
        window_->setRootViewController(nav_);
        return screen;
    }
    static std::shared_ptr<StudentCourseInfo> course(const std::string& id,
                                                     const std::string& difficulty,
                                                     bool current = false) {
        auto c = std::make_shared<StudentCourseInfo>();
        c->courseId = id;
        c->title = "Course " + id;
        c->type = "词汇";
        c->difficulty = difficulty;
        c->upstreamId = "u-" + id;
        c->isCurrentCourse = current;
        return c;
    }
    std::shared_ptr<CourseListViewController> showList(const std::vector<std::string>& ids) {
        RecommendCourseManager::CourseList list;
        for (const auto& id : ids) list.push_back(course(id, "2.5", id == ids.front()));
        auto screen = CourseListViewController::create();
        screen->setCourseList(list);
        nav_ = ui::NavigationController::create(screen);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        return screen;
    }

    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<TestNavigator> navigator_;
    std::vector<std::string> opened_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    ui::testing::ListDriver lists_;
};

// The dates newest first; a date's courses in display order; opening one marks it current.
TEST_P(CourseListsTest, HistoryDatesThenADaysCourses) {
    auto dates = showHistory();
    ASSERT_TRUE(driver_.settle([&] { return dates->dates().count() == 2; }));
    driver_.runFor(0.5);
    EXPECT_EQ(StudentGlobal::sharedInstance().studyType(), 3);
    EXPECT_EQ(dates->dates().at(0).get("date").stringValue(), "2026-12-02");
    EXPECT_EQ(dates->helpImageView(), nullptr);
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath(std::string("history_dates_") + GetParam() + ".png")));

    ASSERT_TRUE(lists_.tapRow(*dates->tableView(), {0, 1}));
    std::shared_ptr<CourseListViewController> list;
    ASSERT_TRUE(driver_.settle([&] {
        list = std::dynamic_pointer_cast<CourseListViewController>(nav_->topViewController());
        return list && list->creator() && list->creator()->records().size() == 1;
    }));
    driver_.runFor(1);
    EXPECT_TRUE(list->isHistory());
    EXPECT_EQ(list->historyDate(), "2026-12-01");
    const auto& record = *list->creator()->records()[0];
    EXPECT_EQ(record.courseId, "c1");
    EXPECT_EQ(record.studyType, 2);
    EXPECT_EQ(record.time, "2026-12-01");
    EXPECT_FALSE(record.title.empty());
    EXPECT_EQ(StudentGlobal::sharedInstance().couseListViewController(), list);
    // A history list never deletes rows.
    EXPECT_FALSE(list->creator()->respondsToCommitEditingStyle());
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath(std::string("history_courses_") + GetParam() + ".png")));
    ASSERT_TRUE(lists_.tapRow(*list->tableView(), {0, 0}));
    EXPECT_EQ(opened_, std::vector<std::string>{"c1"});
    EXPECT_TRUE(list->creator()->records()[0]->isCurrentCourse);
}

// No dates: the tip. A broken answer keeps the dates; a failure leaves a cover that reloads.
TEST_P(CourseListsTest, EmptyBrokenAndFailedDates) {
    server_.setOverride("/course_history/date",
                        RouteOverride::answeringJson(R"({"course_date":[]})"));
    auto dates = showHistory();
    ASSERT_TRUE(driver_.settle([&] { return dates->helpImageView() != nullptr; }));
    // The tip is its picture, at its size, at the bottom left.
    {
        const bool pad = std::string(GetParam()) == "tablet";
        const auto& tip = *dates->helpImageView();
        ASSERT_TRUE(tip.image());
        const gfx::Rect f = tip.frame();
        EXPECT_EQ(f.size, (pad ? gfx::Size{360, 224} : gfx::Size{240, 150}));
        EXPECT_DOUBLE_EQ(f.x(), pad ? 244 : 39);
        EXPECT_DOUBLE_EQ(dates->view()->bounds().height() - f.maxY(), pad ? 103 : 102);
        driver_.runFor(0.5);
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("history_empty_") + GetParam() + ".png")));
    }

    server_.resetOverrides();
    dates->getHistoryDateLine();
    ASSERT_TRUE(driver_.settle([&] { return dates->dates().count() == 2; }));
    EXPECT_EQ(dates->helpImageView(), nullptr);
    server_.setOverride("/course_history/date", RouteOverride::answeringJson("[1,2]"));
    dates->getHistoryDateLine();
    driver_.runFor(2);
    EXPECT_EQ(dates->dates().count(), 2u);

    server_.setOverride("/course_history/date", RouteOverride::answering(500));
    dates->getHistoryDateLine();
    ASSERT_TRUE(driver_.settle([&] {
        return dates->reloadViewManager() && dates->reloadViewManager()->reloadView() &&
               dates->reloadViewManager()->reloadView()->superview();
    }));
    server_.resetOverrides();
    const auto asked = server_.requestsTo("/course_history/date").size();
    dates->reloadViewManager()->reloadViewTapped();
    ASSERT_TRUE(driver_.settle(
        [&] { return server_.requestsTo("/course_history/date").size() == asked + 1; }));
}

// Difficulty as a share of five stars; none hides the row and lifts the type label.
TEST_P(CourseListsTest, DifficultyRow) {
    auto cell = CourseHistoryCell::initWithCourseStyle_reuseIdentifier(0, "c");
    // The empty and the full stars are one picture each, the same size, tablets at half size.
    const gfx::Size starsSize =
        std::string(GetParam()) == "tablet" ? gfx::Size{90, 18} : gfx::Size{70, 14};
    auto empty = std::dynamic_pointer_cast<ui::ImageView>(cell->difficultImageView());
    ASSERT_TRUE(empty && empty->image());
    EXPECT_EQ(empty->frame().size, starsSize);
    ASSERT_EQ(cell->difficultyView()->subviews().size(), 1u);
    auto full = std::dynamic_pointer_cast<ui::ImageView>(cell->difficultyView()->subviews()[0]);
    ASSERT_TRUE(full && full->image());
    EXPECT_EQ(full->frame(), (gfx::Rect{gfx::Point{0, 0}, starsSize}));
    EXPECT_NE(full->image(), empty->image());
    const double stars = cell->difficultImageView()->frame().width();
    const double typeWithRow = cell->typeLabel()->frame().y();
    const struct {
        double difficulty, share;
        bool shown;
    } cases[] = {{2.5, 0.5, true}, {5, 1, true}, {0, 0, false}, {-1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        cell->setDifficulty(c.difficulty);
        EXPECT_DOUBLE_EQ(cell->difficultyView()->frame().width(), stars * c.share);
        EXPECT_EQ(cell->difficultLabel()->isHidden(), !c.shown);
        EXPECT_EQ(cell->typeLabel()->frame().y() == typeWithRow, c.shown);
        if (!c.shown) EXPECT_LT(cell->typeLabel()->frame().y(), typeWithRow);
    }
}

// A handed-over list: one current course at a time, the next course after the current one, none
// after the last; a deleted row that the service refuses to remove comes back in its place.
TEST_P(CourseListsTest, HandedListOpensNextAndPutsBackAFailedRemoval) {
    auto list = showList({"c1", "c2", "c3"});
    auto& creator = *list->creator();
    ASSERT_TRUE(creator.respondsToCommitEditingStyle());
    creator.getCourseByIndex_showInView(1, list->view());
    auto currents = [&] {
        std::vector<std::string> ids;
        for (const auto& c : creator.records())
            if (c->isCurrentCourse) ids.push_back(c->courseId);
        return ids;
    };
    EXPECT_EQ(currents(), std::vector<std::string>{"c2"});
    list->goToNextCourseShowInView(list->view());
    EXPECT_EQ(opened_, (std::vector<std::string>{"c2", "c3"}));
    EXPECT_EQ(currents(), std::vector<std::string>{"c3"});
    list->goToNextCourseShowInView(list->view());
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, CourseListViewController::kNoMoreCourse);
    EXPECT_EQ(opened_.size(), 2u);
    ASSERT_TRUE(alerts_.pressButton("OK"));

    // The sample student has no released course "c2" from "u-c2": the removal fails.
    creator.tableView_commitEditingStyle_forRowAtIndexPath(
        *list->tableView(), ui::TableViewCellEditingStyle::Delete, {0, 1});
    EXPECT_EQ(creator.records().size(), 2u);
    ASSERT_TRUE(driver_.settle([&] { return creator.records().size() == 3; }));
    EXPECT_EQ(creator.records()[1]->courseId, "c2");
    if (alerts_.waitForAlert()) alerts_.pressButton("OK");
}

INSTANTIATE_TEST_SUITE_P(Devices, CourseListsTest, ::testing::Values("tablet", "phone-4.7"),
                         [](const auto& info) {
                             return std::string(info.param) == "tablet" ? "Tablet" : "Phone47";
                         });

}  // namespace course_lists_test
