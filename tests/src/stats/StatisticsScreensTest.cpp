// The teacher's statistics screen against the local service: a class's report days paged
// through "Link" (never to another host), the lessons of a day, a lesson's class report, the
// ranking with its podium, a student's card and the student's own statistics screen in front of
// the class's, each closing back to the screen below.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "../library/TestNavigator.h"
#include "../net/NetTestWorld.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/classes/ShowStudentDetailManager.h"
#include "src/classes/Student.h"
#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/stats/PersonalStatisticsView.h"
#include "src/stats/StatisticsCourseViewController.h"
#include "src/stats/StatisticsDateViewController.h"
#include "src/stats/StatisticsDetailViewController.h"
#include "src/stats/StatisticsEmptyDetailViewController.h"
#include "src/stats/StatisticsPersonalViewController.h"
#include "src/stats/StatisticsRankView.h"
#include "src/stats/StudyGoalProgressView.h"
#include "src/stats/StudyStatisticsViewController.h"
#include "src/stats/WordsStatisticsDisplayViewController.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PopoverController.h"
#include "ui/SegmentedControl.h"
#include "ui/Window.h"

namespace {

using base::Value;
using devserver::RouteOverride;

// The application's main window, as the app delegate keeps it.
class MainWindowDelegate : public ui::ApplicationDelegate {
  public:
    explicit MainWindowDelegate(std::shared_ptr<ui::Window> w) : window_(std::move(w)) {}
    std::shared_ptr<ui::Window> window() const override { return window_; }

  private:
    std::shared_ptr<ui::Window> window_;
};

class StatisticsScreensTest : public nettest::NetUIWorld {
  protected:
    // Student 2001's scores in lesson c1, opened from class 301's statistics window.
    std::pair<std::shared_ptr<StudyStatisticsViewController>,
              std::shared_ptr<StatisticsPersonalViewController>>
    openStudentScores(const std::string& courseName) {
        auto who = std::make_shared<Student>();
        who->setStudentId(2001);
        who->setClassId(301);
        who->setRealName("王小明");
        auto svc = StudyStatisticsViewController::open(1, "301", who, true);
        driver_.runFor(0.3);
        auto scores = StatisticsPersonalViewController::create();
        scores->setCourseId("c1");
        scores->setCourseName(courseName);
        scores->setStudentInfo(who);
        svc->showDetailViewController(scores);
        return {svc, scores};
    }
    void SetUp() override {
        NetUIWorld::SetUp();
        PathTools::createUserStorageInfoPath();
        ui::Application::sharedApplication().setDelegate(
            std::make_shared<MainWindowDelegate>(window_));
        TeacherGlobal::sharedInstance().setCurrentWindow(window_);
        navigator_ = TestNavigator::install();
        navigator_->statistics = [](const ScreenNavigator::StatisticsRequest& r) {
            StudyStatisticsViewController::open(r.type, r.classId, r.student, r.fromManageClass);
        };
        // The class's members, as class management cached them.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
            Value::array(
                {Value::dictionary({{"id", 2001}, {"username", "student"}, {"realname", "王小明"}}),
                 Value::dictionary({{"id", 2002}, {"username", "lily"}, {"realname", "李丽"}})}),
            301));
    }
    void TearDown() override {
        navigator_.reset();
        ui::Application::sharedApplication().setDelegate(nullptr);
        NetUIWorld::TearDown();
    }

    std::shared_ptr<TestNavigator> navigator_;

    std::shared_ptr<StudyStatisticsViewController> openClass(const std::string& classId) {
        ShowStudentDetailManager::sharedInstance().showClassScore(classId);
        driver_.runFor(0.5);
        return StudyStatisticsViewController::current();
    }
    template <typename T>
    std::shared_ptr<T> masterTop(const std::shared_ptr<StudyStatisticsViewController>& svc) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(svc->masterViewController());
        if (!nav || nav->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<T>(nav->viewControllers().back());
    }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server_.requests())
            if (r.path == path) ++n;
        return n;
    }
    static void scrollToBottom(ui::TableView& table) {
        table.setContentOffset(
            {0, std::max(0.0, table.contentSize().height - table.frame().height())});
    }
    // The loading row as the list makes it now.
    static bool spinning(StatisticsDateViewController& list) {
        auto& table = *list.tableView();
        auto cell = std::dynamic_pointer_cast<StatisticsLoadingCell>(
            list.tableView_cellForRowAtIndexPath(table, {0, table.numberOfRowsInSection(0) - 1}));
        return cell && cell->spinner()->isAnimating();
    }

    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
};

// A lesson report lists each student once, best score first (here equal scores keep the report's
// order; the next test has those that do not):
// those who took the lesson without a row follow as still learning, then the class's members who
// have neither, and a member's avatar replaces the report's.
TEST_F(StatisticsScreensTest, TheLessonReportListsEachStudentOnceBestScoreFirst) {
    auto row = [](int id, int score) {
        return Value::dictionary(
            {{"user_id", id}, {"user_name", "s" + std::to_string(id)}, {"score", score}});
    };
    const Value report = Value::dictionary(
        {{"type", Value::array({"课后测试"})},
         {"课后测试", Value::array({row(9, 40), row(2002, 70), row(7, 70), row(8, 95)})}});
    const Value learned =
        Value::array({Value::dictionary({{"id", 8}, {"real_name", "八"}}),
                      Value::dictionary({{"id", 2001}, {"real_name", "王小明"}})});
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
        Value::array(
            {Value::dictionary({{"id", 2002}, {"username", "lily"}, {"figure_url", "f.png"}}),
             Value::dictionary({{"id", 2003}, {"username", "tom"}})}),
        301));
    auto view = ClassStatisticsDisplayView::
        initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
            {0, 0, 1024, 768}, Value::array(), std::nullopt, report, "301", std::string("课后测试"),
            0, learned);
    std::vector<std::int64_t> ids;
    for (const Value& listed : view->studentArray().items())
        ids.push_back(listed.get("user_id").longLongValue());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{8, 2002, 7, 9, 2001, 2003}));
    const Value& students = view->studentArray();
    EXPECT_EQ(students.at(1).get("figure_url").stringValue(), "f.png");
    EXPECT_EQ(students.at(4).get("user_name").stringValue(), "王小明");
    EXPECT_EQ(students.at(5).get("user_name").stringValue(), "tom");
    EXPECT_EQ(students.at(5).get("finish_type").stringValue(), "unfinish");
}

// Equal scores stand as a selection by first maximum leaves them, which need not be the report's
// order: for each place from the first, the first of the highest scores from there on is swapped
// into it. The same for every statistic, and again when the teacher comes back to one.
TEST_F(StatisticsScreensTest, EqualScoresStandAsTheSelectionByFirstMaximumLeavesThem) {
    // The selection itself, step by step: the ids of the rows in the order it leaves them.
    auto selection = [](std::vector<int> scores) {
        std::vector<std::int64_t> ids(scores.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int64_t>(i);
        for (std::size_t i = 0; i < scores.size(); ++i) {
            std::size_t best = i;
            for (std::size_t j = i + 1; j < scores.size(); ++j)
                if (scores[j] > scores[best]) best = j;
            std::swap(scores[i], scores[best]);
            std::swap(ids[i], ids[best]);
        }
        return ids;
    };
    std::vector<int> many;
    for (int i = 0; i < 300; ++i) many.push_back((i * 7919 + i * i) % 6);
    struct Case {
        std::string name;
        std::vector<int> scores;
        std::vector<std::int64_t> order;  // ids, which are the rows' places in the report
    };
    const std::vector<Case> cases = {
        {"7 7 9", {7, 7, 9}, {2, 1, 0}},
        {"5 9 5 9 5", {5, 9, 5, 9, 5}, {1, 3, 2, 0, 4}},
        {"all equal", {4, 4, 4}, {0, 1, 2}},
        {"300 rows of six scores", many, selection(many)},
        {"scores far apart", {-5, 1000000, -5, 3, 1000000}, {1, 4, 3, 2, 0}},
    };
    Value types = Value::array();
    Value report = Value::dictionary();
    for (const Case& c : cases) {
        Value rows = Value::array();
        for (std::size_t i = 0; i < c.scores.size(); ++i)
            rows.append(Value::dictionary({{"user_id", static_cast<std::int64_t>(i)},
                                           {"user_name", "s" + std::to_string(i)},
                                           {"score", c.scores[i]}}));
        types.append(c.name);
        report.set(c.name, rows);
    }
    report.set("type", types);
    auto view = ClassStatisticsDisplayView::
        initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
            {0, 0, 1024, 768}, Value::array(), std::nullopt, report, "301", std::nullopt, 0,
            Value::array());
    auto shownIds = [&] {
        std::vector<std::int64_t> ids;
        for (const Value& row : view->studentArray().items())
            ids.push_back(row.get("user_id").longLongValue());
        return ids;
    };
    for (std::size_t k = 0; k <= cases.size(); ++k) {
        const Case& c = cases[k % cases.size()];
        view->didSelectedType(k % cases.size());
        std::vector<std::int64_t> expected = c.order;
        expected.insert(expected.end(), {2001, 2002});  // the class's members without a row
        EXPECT_EQ(shownIds(), expected) << c.name << (k == cases.size() ? " (shown again)" : "");
    }
}

// Each report view lists the class as its cached list stands then: a list saved again between two
// reports shows in the next, even with the same size (a name of the same length changed).
TEST_F(StatisticsScreensTest, TheNextLessonReportShowsTheClassListAsSavedSince) {
    const Value report = Value::dictionary(
        {{"type", Value::array({"课后测试"})},
         {"课后测试", Value::array({Value::dictionary(
                          {{"user_id", 2001}, {"user_name", "王小明"}, {"score", 80}})})}});
    auto lastName = [&] {
        auto view = ClassStatisticsDisplayView::
            initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
                {0, 0, 1024, 768}, Value::array(), std::nullopt, report, "301", std::nullopt, 0,
                Value::array());
        const Value& rows = view->studentArray();
        return rows.empty() ? std::string()
                            : rows.at(rows.count() - 1).get("user_name").stringValue();
    };
    EXPECT_EQ(lastName(), "李丽");
    for (const char* name : {"李力", "李丽", "张三"}) {
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
            Value::array(
                {Value::dictionary({{"id", 2001}, {"username", "student"}}),
                 Value::dictionary({{"id", 2002}, {"username", "lily"}, {"realname", name}})}),
            301));
        EXPECT_EQ(lastName(), name);
    }
}

TEST_F(StatisticsScreensTest, ClassDaysComeTwentyAtATimeThroughTheLinkHeader) {
    auto svc = openClass("301");
    ASSERT_TRUE(svc);
    ASSERT_TRUE(driver_.tapText("时间"));
    auto dates = masterTop<StatisticsDateViewController>(svc);
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->type(), 0);
    ASSERT_TRUE(runUntil([&] { return dates->canLoadNext(); }));
    driver_.runFor(0.2);
    ASSERT_EQ(dates->displayArray().size(), 20u);
    EXPECT_EQ(dates->displayArray()[0].date, "3月29日 / 2024");
    ASSERT_TRUE(dates->nextUrl());
    EXPECT_FALSE(dates->isFinished());
    EXPECT_TRUE(spinning(*dates));
    EXPECT_TRUE(driver_.hasText("3月29日 / 2024"));
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("statistics_class_dates_tablet.png")));

    // The bottom asks for the next page once, however often it is scrolled to meanwhile.
    server_.clearRequests();
    scrollToBottom(*dates->tableView());
    scrollToBottom(*dates->tableView());
    EXPECT_TRUE(dates->isLoading());
    ASSERT_TRUE(runUntil([&] { return !dates->isLoading(); }));
    EXPECT_EQ(requestsTo("/report/group/301/lesson/date"), 1u);
    EXPECT_EQ(dates->displayArray().size(), 30u);
    EXPECT_TRUE(dates->isFinished());
    EXPECT_FALSE(dates->nextUrl());
    driver_.runFor(0.2);
    scrollToBottom(*dates->tableView());
    EXPECT_FALSE(spinning(*dates));
    EXPECT_FALSE(dates->isLoading()) << "no page after the last";
    svc->backToManageClass();
}

TEST_F(StatisticsScreensTest, ALinkToAnotherPlaceEndsTheList) {
    const std::string path = "/report/group/301/lesson/date";
    const std::string hostile[] = {
        "<http://evil.example/steal?page=2>; rel=\"next\"",
        "<http://" + server_.hostAndPort() + "@evil.example/x?page=2>; rel=\"next\"",
        "<https://" + server_.hostAndPort() + "/report/group/301/lesson/date?page=2>",
        "<>; rel=\"next\"",
        "garbage",
    };
    for (const auto& link : hostile) {
        server_.resetOverrides();
        server_.setOverride(path, RouteOverride::withHeader("Link", link));
        auto svc = openClass("301");
        ASSERT_TRUE(driver_.tapText("时间")) << link;
        auto dates = masterTop<StatisticsDateViewController>(svc);
        ASSERT_TRUE(dates) << link;
        ASSERT_TRUE(runUntil([&] { return dates->canLoadNext(); })) << link;
        driver_.runFor(0.2);
        EXPECT_EQ(dates->displayArray().size(), 20u) << link;
        EXPECT_FALSE(dates->nextUrl()) << link;
        EXPECT_TRUE(dates->isFinished()) << link;
        server_.clearRequests();
        scrollToBottom(*dates->tableView());
        driver_.runFor(0.5);
        EXPECT_TRUE(server_.requests().empty()) << link;
        svc->backToManageClass();
    }
}

TEST_F(StatisticsScreensTest, AFailedFirstPageStopsLoadingAndKeepsTheLoadingRow) {
    struct Case {
        const char* name;
        RouteOverride answer;
    };
    const Case cases[] = {
        {"500", RouteOverride::answering(500)},
        {"a reply that is no dictionary", RouteOverride::answeringJson("[1,2]")},
        {"a broken body", RouteOverride::brokenBody(devserver::BodyFault::Truncated)},
    };
    for (const auto& c : cases) {
        server_.resetOverrides();
        server_.setOverride("/report/group/301/lesson/date", c.answer);
        auto svc = openClass("301");
        ASSERT_TRUE(driver_.tapText("时间")) << c.name;
        auto dates = masterTop<StatisticsDateViewController>(svc);
        ASSERT_TRUE(runUntil([&] { return dates->canLoadNext(); })) << c.name;
        EXPECT_FALSE(dates->isLoading()) << c.name;
        EXPECT_TRUE(dates->displayArray().empty()) << c.name;
        EXPECT_EQ(dates->tableView()->numberOfRowsInSection(0), 1u) << c.name;
        svc->backToManageClass();
    }
}

TEST_F(StatisticsScreensTest, TeacherGoesFromADayToTheRankingToAStudentAndBack) {
    auto svc = openClass("301");
    ASSERT_TRUE(svc);
    EXPECT_TRUE(svc->window()->isKeyWindow());
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentWindow(), svc->window());
    EXPECT_EQ(svc->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_TRUE(driver_.hasText("班级管理"));
    // Before a report is chosen the right pane says where to choose one.
    EXPECT_TRUE(driver_.hasText(StatisticsEmptyDetailViewController::kClassHint));
    // "推荐": the days courses were sent to the class, all on one page.
    auto sent = masterTop<StatisticsDateViewController>(svc);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->type(), 2);
    ASSERT_TRUE(runUntil([&] { return sent->canLoadNext(); }));
    EXPECT_EQ(sent->displayArray().size(), 12u);
    EXPECT_TRUE(sent->isFinished());

    // "时间": a day, its lessons, a lesson's report in the right pane.
    ASSERT_TRUE(driver_.tapText("时间"));
    auto dates = masterTop<StatisticsDateViewController>(svc);
    ASSERT_TRUE(runUntil([&] { return dates->displayArray().size() == 20; }));
    driver_.runFor(0.2);
    ASSERT_TRUE(lists_.tapRow(*dates->tableView(), {0, 2}));
    driver_.runFor(0.6);
    auto courses = masterTop<StatisticsCourseViewController>(svc);
    ASSERT_TRUE(courses);
    EXPECT_EQ(courses->date(), "2024.03.27");
    ASSERT_TRUE(runUntil([&] { return !courses->courseArray().empty(); }));
    driver_.runFor(0.2);
    EXPECT_EQ(courses->courseArray().size(), 3u);
    ASSERT_TRUE(lists_.tapRow(*courses->tableView(), {0, 0}));
    auto detail =
        std::dynamic_pointer_cast<StatisticsDetailViewController>(svc->detailViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->classId(), "301");
    ASSERT_TRUE(runUntil([&] { return detail->displayView() != nullptr && !svc->isLoading(); }));
    driver_.runFor(0.5);
    EXPECT_FALSE(detail->displayView()->typeArray().empty());
    EXPECT_TRUE(driver_.hasText("王小明"));
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath("statistics_class_lesson_report_tablet.png")));

    // "课程": the class's books; the right pane keeps the lesson report.
    ASSERT_TRUE(driver_.tapText("课程"));
    auto books = masterTop<StatisticsBookListViewController>(svc);
    ASSERT_TRUE(books);
    ASSERT_TRUE(runUntil([&] { return books->books().count() == 2; }));
    EXPECT_EQ(svc->detailViewController(), detail);
    ASSERT_TRUE(lists_.tapRow(*books->tableView(), {0, 1}));
    driver_.runFor(0.6);
    auto bookLessons = masterTop<StatisticsCourseViewController>(svc);
    ASSERT_TRUE(bookLessons);
    ASSERT_TRUE(runUntil([&] { return bookLessons->courseArray().size() == 4; }));
    driver_.runFor(0.3);
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath("statistics_class_book_lessons_tablet.png")));

    // "排行": the ranking with its podium over both panes.
    ASSERT_TRUE(driver_.tapText("排行"));
    ASSERT_TRUE(runUntil([&] { return svc->rankView() != nullptr; }));
    driver_.runFor(0.5);
    EXPECT_EQ(svc->rankView()->podium().size(), 3u);
    EXPECT_EQ(svc->rankView()->tableView()->numberOfRowsInSection(0), 8u);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("statistics_class_ranking_tablet.png")));
    // Another report takes the ranking away.
    ASSERT_TRUE(driver_.tapText("时间"));
    EXPECT_FALSE(svc->rankCoverView());
    ASSERT_TRUE(driver_.tapText("排行"));
    ASSERT_TRUE(runUntil([&] { return svc->rankView() != nullptr; }));
    driver_.runFor(0.3);

    // A row opens the student's card; "查看成绩" the student's statistics in front.
    const Value first = svc->rankView()->getStudentByRankIndex(0);
    ASSERT_TRUE(lists_.tapRow(*svc->rankView()->tableView(), {0, 0}));
    driver_.runFor(0.5);
    ASSERT_TRUE(ShowStudentDetailManager::sharedInstance().coverView());
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("statistics_student_card_tablet.png")));
    ASSERT_TRUE(driver_.tapText(ShowStudentDetailManager::kScoreTitle));
    driver_.runFor(0.5);
    auto student = StudyStatisticsViewController::current();
    ASSERT_TRUE(student);
    ASSERT_NE(student, svc);
    EXPECT_EQ(student->type(), 1);
    EXPECT_EQ(student->studentInfo()->studentId(), first.get("userId").integerValue());
    EXPECT_EQ(student->screenBelow(), svc);
    EXPECT_TRUE(student->window()->isKeyWindow());
    EXPECT_EQ(svc->rankView() != nullptr, true) << "the class screen stays as it was";
    auto days = masterTop<StatisticsDateViewController>(student);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->type(), 1);
    ASSERT_TRUE(runUntil([&] { return days->canLoadNext(); }));
    EXPECT_TRUE(days->isFinished()) << "a student's days come whole";
    ASSERT_FALSE(days->displayArray().empty());
    driver_.runFor(0.3);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("statistics_student_dates_tablet.png")));
    ASSERT_TRUE(lists_.tapRow(*days->tableView(), {0, 0}));
    driver_.runFor(0.6);
    auto lessons = masterTop<StatisticsCourseViewController>(student);
    ASSERT_TRUE(lessons) << days->displayArray().size() << " "
                         << std::dynamic_pointer_cast<ui::NavigationController>(
                                student->masterViewController())
                                ->viewControllers()
                                .size();
    ASSERT_TRUE(runUntil([&] { return !lessons->courseArray().empty(); }));
    ASSERT_TRUE(lists_.tapRow(*lessons->tableView(), {0, 0}));
    auto scores = std::dynamic_pointer_cast<StatisticsPersonalViewController>(
        student->detailViewController());
    ASSERT_TRUE(scores);
    ASSERT_TRUE(runUntil([&] { return !scores->itemNames().empty(); }));
    driver_.runFor(0.5);
    EXPECT_TRUE(scores->averageLabel());
    EXPECT_FALSE(scores->scoreViews().empty());
    EXPECT_LE(scores->scoreViews().size(), 8u);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("statistics_student_scores_tablet.png")));

    // "积分": the class ranking with the student's own row.
    ASSERT_TRUE(driver_.tapText("积分"));
    ASSERT_TRUE(runUntil([&] { return student->rankView() != nullptr; }));
    driver_.runFor(0.5);
    EXPECT_TRUE(student->rankView()->podium().empty());
    EXPECT_EQ(student->rankView()->getCurrentStudentRank(), 0);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("statistics_student_ranking_tablet.png")));

    // Closing the student's screen gives the class's screen back, closing that the main window.
    student->backToManageClass();
    driver_.runFor(0.3);
    EXPECT_EQ(StudyStatisticsViewController::current(), svc);
    EXPECT_TRUE(svc->window()->isKeyWindow());
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentWindow(), svc->window());
    EXPECT_FALSE(student->window());
    svc->backToManageClass();
    driver_.runFor(0.3);
    EXPECT_FALSE(StudyStatisticsViewController::current());
    EXPECT_TRUE(window_->isKeyWindow());
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentWindow(), window_);
}

// The loading box stands with its left edge at the middle of the right pane while a list loads
// there, and at the middle of the screen while the ranking, over both panes, loads.
TEST_F(StatisticsScreensTest, TheLoadingBoxStandsBesideTheMiddleOfWhatLoads) {
    auto svc = openClass("301");
    ASSERT_TRUE(svc);
    const gfx::Rect bounds = svc->view()->bounds();
    struct Case {
        const char* what;
        std::function<void()> start;
        double left;
    };
    const Case cases[] = {
        {"a list", [&] { svc->startLoadingView(); },
         (bounds.width() + StudyStatisticsViewController::kMasterWidth) / 2},
        {"the ranking", [&] { ASSERT_TRUE(driver_.tapText("排行")); }, bounds.width() / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        const gfx::Rect box = svc->loadingView()->frame();
        EXPECT_DOUBLE_EQ(box.minX(), c.left);
        EXPECT_DOUBLE_EQ(box.midY(), bounds.height() / 2);
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("statistics_loading_") +
                                        (c.left > bounds.width() / 2 ? "list" : "rank") + ".png")));
        svc->stopLoadingView();
    }
    driver_.runFor(0.5);
    svc->backToManageClass();
}

TEST_F(StatisticsScreensTest, StudentScoresWithoutItemsShowAPicture) {
    // A student opened from class management, with only an average or nothing at all.
    struct Case {
        const char* reply;
        bool average;
        bool picture;
    };
    const Case cases[] = {
        {R"({"type":["平均分"],"score":{"平均分":80}})", true, false},
        {R"({"type":[],"score":{}})", false, true},
        {R"({"score":{}})", false, true},
        {R"({"type":["a","b","c","d","e","f","g","h","i","j"],"score":{"a":1}})", false, false},
    };
    for (const auto& c : cases) {
        server_.resetOverrides();
        server_.setOverride("/report/user/2001/lesson/c1/score",
                            RouteOverride::answeringJson(c.reply));
        const auto opened = openStudentScores("Unit 1 Fruit");
        const auto& svc = opened.first;
        const auto& scores = opened.second;
        ASSERT_TRUE(runUntil([&] { return !svc->isLoading(); })) << c.reply;
        driver_.runFor(0.3);
        EXPECT_EQ(scores->averageLabel() != nullptr, c.average) << c.reply;
        EXPECT_EQ(scores->helpImageView() != nullptr, c.picture) << c.reply;
        if (!c.picture && !c.average) {
            EXPECT_EQ(scores->scoreViews().size(), 8u) << c.reply;
            EXPECT_EQ(scores->scoreViews()[7]->frame().origin,
                      StatisticsPersonalViewController::gridOrigin(7));
        }
        svc->backToManageClass();
    }
}

// A failed request, or a reply that is not a dictionary, stops the indicator and adds nothing:
// the title, the avatar and the name stay, with no score and no picture.
TEST_F(StatisticsScreensTest, StudentScoresFailureLeavesTheHeadAlone) {
    const char* longName = "Unit 12 Fruit and Vegetables at the Market on a Sunny Saturday";
    const std::optional<RouteOverride> answers[] = {RouteOverride::answering(500),
                                                    RouteOverride::answeringJson("[1,2]")};
    for (const auto& answer : answers) {
        server_.resetOverrides();
        server_.setOverride("/report/user/2001/lesson/c1/score", *answer);
        const auto opened = openStudentScores(longName);
        const auto& svc = opened.first;
        const auto& scores = opened.second;
        ASSERT_TRUE(runUntil([&] {
            return requestsTo("/report/user/2001/lesson/c1/score") > 0 && !svc->isLoading();
        }));
        driver_.runFor(0.5);
        EXPECT_FALSE(scores->averageLabel());
        EXPECT_TRUE(scores->scoreViews().empty());
        EXPECT_FALSE(scores->helpImageView());
        EXPECT_TRUE(scores->itemNames().empty());
        ASSERT_TRUE(scores->nameLabel());
        EXPECT_EQ(scores->nameLabel()->text(), "王小明");
        // The title keeps its light PingFang 48 however long the name: it is cut, not shrunk.
        const auto& title = *scores->titleLabel();
        EXPECT_EQ(title.text(), longName);
        EXPECT_EQ(title.font().pointSize(), 48);
        EXPECT_EQ(title.font().fontName(),
                  PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"));
        EXPECT_FALSE(title.adjustsFontSizeToFitWidth());
        EXPECT_EQ(title.frame(), gfx::Rect(32, 124, 475, 52));
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath("statistics_student_scores_failed_tablet.png")));
        svc->backToManageClass();
        driver_.runFor(0.3);
    }
}

}  // namespace

namespace {

class StudentStatisticsPageTest : public StatisticsScreensTest {
  protected:
    std::shared_ptr<StudyStatisticsViewController> openStudent(std::int64_t id,
                                                               const std::string& realName) {
        auto who = std::make_shared<Student>();
        who->setStudentId(id);
        who->setClassId(301);
        who->setRealName(realName);
        auto svc = StudyStatisticsViewController::open(1, "301", who, true);
        driver_.runFor(0.3);
        return svc;
    }
    std::shared_ptr<PersonalStatisticsView> showStatistics(
        const std::shared_ptr<StudyStatisticsViewController>& svc) {
        EXPECT_TRUE(driver_.tapText("统计"));
        auto page = std::dynamic_pointer_cast<PersonalStatisticsView>(svc->statisticsView());
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        EXPECT_TRUE(runUntil([&] { return !svc->isLoading(); }));
        driver_.runFor(1.6);  // the goal bar has grown
        return page;
    }
};

TEST_F(StudentStatisticsPageTest, FiguresWithAGoalAndTheVocabularyPopover) {
    // 周婷 (2007) has a study goal: 127 of 600 steps.
    auto svc = openStudent(2007, "周婷");
    EXPECT_TRUE(driver_.hasText(StatisticsEmptyDetailViewController::kStudentHint));
    auto page = showStatistics(svc);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->leftTable()->numberOfRowsInSection(0), 6u);
    EXPECT_EQ(page->leftTable()->frame().height(), 336);
    EXPECT_EQ(page->panel()->frame().height(), 336);
    EXPECT_LE(page->leftTable()->frame().maxY(), page->bounds().height());
    EXPECT_FALSE(page->scoreLabel());
    ASSERT_TRUE(page->goalView());
    EXPECT_EQ(page->goalView()->percentLabel()->text(), "21.17%");
    EXPECT_EQ(page->rightValues().front(), "127步");
    EXPECT_EQ(page->leftNames().front(), "总积分：");
    EXPECT_GT(page->goalView()->frame().y(), page->nameLabel()->frame().maxY());
    EXPECT_TRUE(driver_.hasText("Lv.4 达人"));
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath("statistics_student_figures_goal_tablet.png")));

    // The vocabulary row (second on the right with a goal) opens one popover, however often.
    // The button is tapped where a finger would touch it (the scenario taps the same point).
    ASSERT_EQ(page->rightNames()[1], PersonalStatisticsView::kVocabularyName);
    auto row = page->rightTable()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(row && row->currentAccessoryView());
    const auto button = row->currentAccessoryView();
    const gfx::Rect inWindow = button->convertRect_toView(button->bounds(), nullptr);
    EXPECT_EQ(inWindow.center(), (gfx::Point{922, 465}));
    ASSERT_TRUE(driver_.tapAt({inWindow.midX(), inWindow.midY()}));
    driver_.runFor(0.5);
    auto first = page->popover();
    ASSERT_TRUE(first);
    page->tableView_accessoryButtonTappedForRowWithIndexPath(*page->rightTable(), {0, 1});
    auto popover = page->popover();
    ASSERT_TRUE(popover);
    EXPECT_NE(popover, first);
    EXPECT_FALSE(first->isPopoverVisible());
    auto words = std::dynamic_pointer_cast<WordsStatisticsDisplayViewController>(
        popover->contentViewController());
    ASSERT_TRUE(words);
    EXPECT_EQ(words->studentId(), "2007");
    ASSERT_TRUE(runUntil([&] { return !words->isLoading(); }));
    driver_.runFor(0.5);
    EXPECT_TRUE(popover->isPopoverVisible());
    ASSERT_EQ(words->lines().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(words->lines()[i]->frame().origin, (gfx::Point{34, 85 + 54.0 * i}));
    EXPECT_EQ(words->countLabel()->text(), "1323");
    EXPECT_TRUE(driver_.hasText("820/820"));
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath("statistics_student_vocabulary_popover_tablet.png")));
    page->clearPopoverController();

    // "积分" takes the page away; "统计" makes a fresh one.
    ASSERT_TRUE(driver_.tapText("积分"));
    EXPECT_FALSE(svc->statisticsView());
    EXPECT_FALSE(page->superview());
    svc->backToManageClass();
    driver_.runFor(0.3);

    // A student with an account of the local service: 2 of the goal's 5 steps.
    auto account = openStudent(2001, "王小明");
    auto own = showStatistics(account);
    ASSERT_TRUE(own && own->goalView());
    EXPECT_EQ(own->goalView()->percentLabel()->text(), "40.00%");
    account->backToManageClass();
}

TEST_F(StudentStatisticsPageTest, FiguresWithoutAGoalShowTheTotalScore) {
    // 陈静 (2004) has no study goal.
    auto svc = openStudent(2004, "陈静");
    auto page = showStatistics(svc);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->leftTable()->numberOfRowsInSection(0), 5u);
    EXPECT_EQ(page->rightTable()->frame().height(), 280);
    EXPECT_FALSE(page->goalView());
    ASSERT_TRUE(page->scoreLabel());
    EXPECT_FALSE(page->scoreLabel()->text().empty());
    // The large score is not cut by its frame.
    EXPECT_GE(page->scoreLabel()->frame().height(),
              page->scoreLabel()->sizeThatFits({500, 1000}).height);
    EXPECT_TRUE(driver_.hasText("总积分"));
    EXPECT_EQ(page->nameLabel()->text(), "陈静");
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("statistics_student_figures_tablet.png")));
    svc->backToManageClass();
}

TEST_F(StudentStatisticsPageTest, OddAndMissingFiguresNeitherDivideByZeroNorLeaveTheSpinner) {
    struct Case {
        const char* reply;
        std::size_t rows;
        const char* percent;  // nullptr: no goal bar
        const char* steps;    // the right first value with a goal
    };
    const Case cases[] = {
        {R"({"score":5,"goal":{"current_step":30,"goal_step":120,"id":"g1"}})", 6, "25.00%",
         "30步"},
        {R"({"score":5,"goal":{"current_step":30,"goal_step":0}})", 6, "0.00%", "30步"},
        {R"({"goal":{"goal_step":"many"}})", 6, "0.00%", ""},
        {R"({"goal":{"current_step":700,"goal_step":600}})", 6, "116.67%", "700步"},
        {R"({"score":null,"level_name":null})", 5, nullptr, nullptr},
        {R"([1,2,3])", 5, nullptr, nullptr},
        {R"(not json)", 5, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server_.resetOverrides();
        server_.setOverride("/event/statistic/achievement", RouteOverride::answeringJson(c.reply));
        auto svc = openStudent(2001, "王小明");
        auto page = showStatistics(svc);
        ASSERT_TRUE(page);
        EXPECT_FALSE(svc->isLoading());
        EXPECT_EQ(page->leftTable()->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(page->goalView() != nullptr, c.percent != nullptr);
        if (c.percent) {
            EXPECT_EQ(page->goalView()->percentLabel()->text(), c.percent);
            EXPECT_EQ(page->rightValues().front(), c.steps);
            // Past the goal the coloured part is cut at the back bar's end.
            EXPECT_TRUE(page->goalView()->backBar()->clipsToBounds());
        }
        for (const auto& v : page->leftValues()) EXPECT_NE(v, "null");
        svc->backToManageClass();
        driver_.runFor(0.3);
    }
    // A failed request hides the spinner and leaves names without values.
    server_.resetOverrides();
    server_.setOverride("/event/statistic/achievement", RouteOverride::answering(500));
    auto svc = openStudent(2001, "王小明");
    auto page = showStatistics(svc);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->leftValues().empty());
    EXPECT_EQ(page->leftTable()->numberOfRowsInSection(0), 5u);
    svc->backToManageClass();
}

TEST_F(StudentStatisticsPageTest, VocabularyLinesKeepTheServersOrderAndSurviveEmptyLists) {
    server_.setOverride(
        "/event/statistic/word/master",
        RouteOverride::answeringJson(
            R"({"total":7,"catalogs":[{"catalog":"初中","total":10,"learned":4},)"
            R"({"catalog":"小学","total":0,"learned":0},{"catalog":"火星","total":5,"learned":9},)"
            R"({"catalog":"托福"}]})"));
    auto words = WordsStatisticsDisplayViewController::create();
    words->setStudentId("2001");
    auto host = ui::ViewController::create();
    window_->setRootViewController(host);
    auto popover = ui::PopoverController::create(words);
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        {600, 300, 10, 10}, host->view(), ui::PopoverArrow::Right, false);
    ASSERT_TRUE(runUntil([&] { return !words->isLoading(); }));
    driver_.runFor(0.3);
    ASSERT_EQ(words->infos().size(), 4u);
    EXPECT_EQ(words->infos()[0].title, "初中");
    EXPECT_EQ(words->infos()[3].total, 0);
    EXPECT_EQ(words->lines().size(), 4u);
    EXPECT_EQ(words->lines()[3]->frame().y(), 85 + 54 * 3);
    EXPECT_FALSE(WordsStatisticsDisplayViewController::getColorByTitle("火星"));
    EXPECT_EQ(words->countLabel()->text(), "7");
    popover->dismissPopoverAnimated(false);

    // No catalogs, or a failure: the title alone.
    for (auto answer :
         {RouteOverride::answeringJson(R"({"catalogs":{}})"), RouteOverride::answering(503)}) {
        server_.resetOverrides();
        server_.setOverride("/event/statistic/word/master", answer);
        auto empty = WordsStatisticsDisplayViewController::create();
        empty->setStudentId("2001");
        auto shown = ui::PopoverController::create(empty);
        shown->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            {600, 300, 10, 10}, host->view(), ui::PopoverArrow::Right, false);
        ASSERT_TRUE(runUntil([&] { return !empty->isLoading(); }));
        EXPECT_TRUE(empty->lines().empty());
        EXPECT_EQ(empty->countLabel()->text(), "");
        shown->dismissPopoverAnimated(false);
    }
}

}  // namespace
