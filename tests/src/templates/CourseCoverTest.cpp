// The lesson's cover page: choosing the class (one class taken at once, the chooser for several,
// nothing turns or closes before a choice), the report of the chosen class from the local service
// over loopback, its refresh every 10 s only while the cover is on screen, the slide tip and the
// student card.

#include <gtest/gtest.h>

#include <filesystem>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "devserver/Server.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/SelectClassViewController.h"
#include "src/classes/ShowStudentDetailManager.h"
#include "src/classes/Student.h"
#include "src/net/NetworkTools.h"
#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/stats/ClassStatisticsGetter.h"
#include "src/stats/ClassStatisticsGetterDelegate.h"
#include "src/stats/CourseCoverScoreCell.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/templates/teacher/CourseCover.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/GestureInput.h"
#include "testing/ListDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/PopoverController.h"
#include "ui/ViewController.h"

namespace course_cover_test {

using base::Value;
using pageviewstest::Recorder;
using Strings = std::vector<std::string>;

// A parse error fails the running test without stopping it, so the caller goes on with whatever
// value the failed result holds.
Value parseJson(const std::string& json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

// n classes 301, 302, ... named "班级 1", ...; the first two are the service's sample classes.
Value classes(int n) {
    Value list = Value::array();
    // Ids count from 301 while the names count from 1, so "班级 2" is class 302. The tests that pick
    // a row by its name and then check the current class id rely on this offset.
    for (int i = 0; i < n; ++i)
        list.append(Value::dictionary(
            {{"id", 301 + i}, {"name", "班级 " + std::to_string(i + 1)}, {"count", 2}}));
    return list;
}

// Tied to class 301 and to category c1, which SetUp makes current. A test that counts reports
// therefore has to end up with class 301 chosen, or its requests go uncounted.
const std::string kReportPath = "/report/group/301/lesson/c1";
const std::string kLearningPath = "/event/statistic/lesson";

// The tests move two kinds of time. driver_.runFor steps the clock that the delays and the refresh
// go by, while waitFor runs the main loop until the loopback service has answered. A step that
// needs both, such as a refresh, first moves the clock and then waits for the request.
class CourseCoverTest : public templatetest::PageWorld {
  protected:
    void SetUp() override {
        PageWorld::SetUp();
        // The probe reports a working link whatever the machine's network is like. TearDown has to
        // take it out again, or it would stay in place for the tests that follow.
        NetworkTools::setLinkProbeForTesting([] { return true; });
        ASSERT_TRUE(server_.start(0));
        storagetest::useLocalService(server_);
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
        TeacherGlobal::sharedInstance().setCanSwipe(true);
        screen_ = ui::ViewController::create();
        window_->setRootViewController(screen_);
        // The same controller is the window's root and the page container, so a cover added to its
        // view is on screen and inside the container that the templates look up.
        TeacherGlobal::sharedInstance().setPageContainerViewController(screen_);
        // The tip is looked at in a test of its own.
        FirstTimeGuideManager::hasEnterd(CourseCover::kSlideHelpKey);
    }
    void TearDown() override {
        screen_.reset();
        World::TearDown();
        NetworkTools::setLinkProbeForTesting(nullptr);
        // The service stops last, after the world that sends requests to it has been taken down.
        server_.stop();
    }
    // The cover as the page creator makes it (`type`: the record's flag, false for the tests
    // after class), placed on the screen.
    std::shared_ptr<CourseCover> show(bool type = true, bool place = true) {
        // With `place` false the cover is made but gets no superview, which is how a cover that is
        // not on screen is tested. The result may be null, so callers assert it before use.
        auto cover = templatetest::makeExtraAs<CourseCover>("CourseCover",
                                                            Value::dictionary({{"type", type}}));
        if (cover && place) screen_->view()->addSubview(cover);
        // Kept well below the half second after which the chooser opens, so a caller can still
        // look at the cover before that happens.
        driver_.runFor(0.1);
        return cover;
    }
    // Returns false when the condition has not come true within the limit of 10, so the callers
    // assert the result instead of hanging.
    bool waitFor(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(condition, 10);
    }
    // The count runs over the whole test and is not reset between rounds. Compare it with a value
    // taken earlier, not with a fixed number.
    std::size_t reports() const { return server_.requestsTo(kReportPath).size(); }
    // The report with its taught items has arrived and the cover refreshes.
    void waitForReport(const std::shared_ptr<CourseCover>& cover) {
        // This also needs the cover to be refreshing, so it cannot succeed for a cover off screen
        // or under the slide tip. A failed assertion here leaves only this helper; the calling
        // test carries on.
        ASSERT_TRUE(waitFor([&] {
            return cover->displayView() && !cover->displayView()->typeArray().empty() &&
                   cover->isRefreshing();
        }));
    }
    // No request reaches the service within 30 s of the clock (and a moment of real time for
    // one already on its way).
    void expectNoReportFor30Seconds() {
        const std::size_t before = reports();
        driver_.runFor(30);
        // The wait is expected to run out. It ends early only when a request does arrive, and then
        // the comparison below fails, so its result is not looked at here.
        base::RunLoop::main().runUntil([&] { return reports() != before; }, 0.3);
        EXPECT_EQ(reports(), before) << "a report request from a cover off screen";
    }

    devserver::Server server_;
    std::shared_ptr<ui::ViewController> screen_;
};

// Runs once for each record flag: true must be reported as exam type 1, false as 0. The rest of
// the path, from the automatic choice through the report to a choice by hand, must be the same for
// both.
TEST_F(CourseCoverTest, TheOnlyClassIsTakenAtOnceAndItsReportShown) {
    struct Case {
        bool recordType;
        std::int64_t examType;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.examType);
        // Of the three entries one has no id and one is not a dictionary, so a single usable class
        // is left. That is what makes the cover choose without asking.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(parseJson(R"([
            {"name":"no id"}, "not a class", {"id":301,"name":"三年级一班","count":2}])")));
        // Three members, of whom 2009 has no score in the service's report. That one shows how a
        // member without a row is filled in: score 0, marked "unfinish", at the end of the list.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(parseJson(R"([
            {"id":2001,"username":"student","realname":"王小明","figure_url":""},
            {"id":2002,"username":"lily","realname":"李丽"},
            {"id":2009,"username":"kim","realname":"金智"}])"),
                                                                                 301));
        // Must listen before the cover is made, because the automatic choice is posted while
        // show() is still running.
        Recorder selected("MsgDidSelectedClass");
        auto cover = show(c.recordType);
        ASSERT_TRUE(cover);
        ASSERT_EQ(selected.posts.size(), 1u) << "entries without an id are not offered";
        const Value info = selected.posts[0].userInfo;
        EXPECT_EQ(info.get("ClassName").stringValue(), "三年级一班");
        EXPECT_EQ(info.get("examType").asInt(), c.examType);
        EXPECT_EQ(info.get("AutoSelectClassFromCover").asBool(), true);
        EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), 301);
        EXPECT_EQ(cover->classButton()->titleForState(ui::ControlState::Normal), "三年级一班");
        // Goes past the half second at which a chooser would have opened, so its absence means
        // something.
        driver_.runFor(1);
        EXPECT_FALSE(cover->classPopover()) << "no chooser for the only class";

        waitForReport(cover);
        auto view = cover->displayView();
        EXPECT_EQ(view->typeArray(),
                  (Strings{"课堂跟读", "单词闯关", "听力练习", "课后测试", "本课词句"}))
            << "the speech statistic first, the taught words last";
        EXPECT_EQ(view->currentType(), "课堂跟读");
        view->didSelectedType(1);
        Strings names;
        // Name, score and finish type are joined by blanks. A member with a score has an empty
        // finish type, which leaves the blank at the end of "王小明 92 ".
        for (const Value& row : view->studentArray().items())
            names.push_back(row.get("user_name").stringValue() + " " +
                            row.get("score").stringValue() + " " +
                            row.get("finish_type").stringValue());
        EXPECT_EQ(names, (Strings{"王小明 92 ", "李丽 78 ", "金智 0 unfinish"}))
            << "highest first, then the members without a row";
        EXPECT_EQ(driver_.screenshot(pageviewstest::shotPath("cover-report.png")), true);

        // Picking the only class from the class button is the teacher's own choice: no mark.
        cover->selectClass();
        driver_.runFor(0.5);
        auto chooser = cover->selectClassVC();
        ASSERT_TRUE(chooser && chooser->tableView());
        ASSERT_TRUE(
            ui::testing::ListDriver(driver_).tapRowWithText(*chooser->tableView(), "三年级一班"));
        driver_.runFor(0.5);
        // The recorder keeps the automatic choice as its first post, so the choice by hand is the
        // second.
        ASSERT_EQ(selected.posts.size(), 2u);
        EXPECT_EQ(selected.posts[1].userInfo.get("ClassName").stringValue(), "三年级一班");
        // The key has to be absent altogether; a value of false would not do.
        EXPECT_FALSE(selected.posts[1].userInfo.has("AutoSelectClassFromCover"));
        // Clears the screen for the next round, which places a cover of its own.
        cover->removeFromSuperview();
    }
}

TEST_F(CourseCoverTest, SeveralClassesWaitForAChoiceInTheChooser) {
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(classes(3)));
    Recorder selected("MsgDidSelectedClass");
    Recorder swiped("DidPageSwiped");
    auto cover = show();
    ASSERT_TRUE(cover);
    // With the 0.1 s spent in show() this makes 0.4 s, just short of the half second. The next 0.3
    // s brings it to 0.7 s, when the chooser must be up.
    driver_.runFor(0.3);
    EXPECT_FALSE(cover->classPopover()) << "the chooser opens after half a second";
    driver_.runFor(0.3);
    auto popover = cover->classPopover();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), (gfx::Size{243, 260})) << "3 x 44 + 10, at least 260";
    EXPECT_TRUE(selected.posts.empty());
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("cover-chooser.png")));

    // Before a choice: no page turn, and a tap outside leaves the chooser up.
    // Swipes across the page's free bottom edge, away from the report's tables.
    auto swipeLeft = [&] { EXPECT_TRUE(driver_.swipe({900, 745}, {500, 745})); };
    swipeLeft();
    driver_.runFor(0.5);
    EXPECT_TRUE(swiped.posts.empty());
    (void)driver_.tapAt({900, 700});
    driver_.runFor(0.5);
    EXPECT_TRUE(popover->isPopoverVisible());

    auto chooser = cover->selectClassVC();
    ASSERT_TRUE(chooser && chooser->tableView());
    EXPECT_EQ(chooser->title(), "请选择班级");
    // SIZE_MAX stands for no row, since 0 would already mean the first class.
    EXPECT_EQ(chooser->currentIndexPath(), SIZE_MAX) << "no class marked before a choice";
    ASSERT_TRUE(ui::testing::ListDriver(driver_).tapRowWithText(*chooser->tableView(), "班级 2"));
    driver_.runFor(0.5);
    ASSERT_EQ(selected.posts.size(), 1u);
    EXPECT_EQ(selected.posts[0].userInfo.get("ClassName").stringValue(), "班级 2");
    EXPECT_EQ(selected.posts[0].userInfo.get("examType").asInt(), 1);
    EXPECT_FALSE(selected.posts[0].userInfo.has("AutoSelectClassFromCover"));
    EXPECT_FALSE(cover->classPopover()) << "the choice closes the chooser";
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), 302);

    // Choosing again marks the current class and keeps one swipe one page turn.
    ASSERT_TRUE(driver_.tap(cover->classButton()));
    driver_.runFor(0.5);
    ASSERT_TRUE(cover->selectClassVC());
    // Rows count from 0, so class 302, the second in the list, is row 1.
    EXPECT_EQ(cover->selectClassVC()->currentIndexPath(), 1u);
    ASSERT_TRUE(ui::testing::ListDriver(driver_).tapRowWithText(
        *cover->selectClassVC()->tableView(), "班级 1"));
    driver_.runFor(0.5);
    EXPECT_EQ(selected.posts.size(), 2u);
    swipeLeft();
    driver_.runFor(0.5);
    // The swipe made before the choice posted nothing, so this one accounts for the whole count. A
    // count of 2 would mean that choosing a second time had made the page respond twice to one
    // swipe.
    EXPECT_EQ(swiped.posts.size(), 1u);
}

TEST_F(CourseCoverTest, ASwipeOverTheReportTurnsThePage) {
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
        parseJson(R"([{"id":301,"name":"三年级一班","count":2}])")));
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
        parseJson(R"([{"id":2001,"username":"student","realname":"王小明"},
                      {"id":2002,"username":"lily","realname":"李丽"}])"),
        301));
    Recorder swiped("DidPageSwiped");
    auto cover = show();
    ASSERT_TRUE(cover);
    waitForReport(cover);
    driver_.runFor(1);
    // Across the middle of the score chart, where the report's table lies, and across the
    // statistic buttons above it: each swipe turns one page.
    auto table = cover->displayView()->scoreTableView();
    ASSERT_TRUE(table && !table->isHidden());
    // Converting to a null view gives window coordinates, which the driver's swipe takes. The
    // table's own bounds would put the gesture in the wrong place.
    const gfx::Rect chart = table->convertRect_toView(table->bounds(), nullptr);
    std::size_t turns = 0;
    for (double y : {chart.midY(), chart.minY() + 20}) {
        // Runs from right to left and stays 20 points inside both edges, so that the whole gesture
        // lies over the report.
        EXPECT_TRUE(driver_.swipe({chart.maxX() - 20, y}, {chart.minX() + 20, y}));
        driver_.runFor(0.5);
        // The expected count goes up by one for each swipe, 1 and then 2, so a swipe that is
        // swallowed fails the test and so does one that turns two pages.
        EXPECT_EQ(swiped.posts.size(), ++turns) << "a swipe at y " << y;
    }
}

TEST_F(CourseCoverTest, TheChooserGrowsWithTheClassesUpToItsLimit) {
    struct Case {
        int classes;
        double height;
    };
    // The height is 44 per class plus 10, held between 260 and 600. Three classes give 142, raised
    // to 260; eight give 362, used as it is; twenty give 890, cut to 600.
    for (const Case& c : {Case{3, 260}, Case{8, 362}, Case{20, 600}}) {
        SCOPED_TRACE(c.classes);
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(classes(c.classes)));
        auto cover = show();
        driver_.runFor(0.6);
        ASSERT_TRUE(cover->classPopover());
        EXPECT_EQ(cover->classPopover()->popoverContentSize().height, c.height);
        cover->removeFromSuperview();
        cover.reset();
        // Gives the removed cover and its chooser time to go before the next round opens another
        // one.
        driver_.runFor(0.5);
    }
}

TEST_F(CourseCoverTest, TheRefreshRunsOnlyWhileTheCoverIsOnScreen) {
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(classes(1)));
    struct Case {
        const char* name;
        std::function<void(CourseCover&)> stop;
        // True for the cases that take the cover off the screen. Only these go on to check that a
        // late answer leaves the refresh stopped; the two notification cases leave the cover where
        // it is.
        bool offScreen;
    };
    const Case cases[] = {
        {"page turned away", [](CourseCover& c) { c.whenPageTransitionBegin(); }, true},
        {"bookshelf",
         [](CourseCover&) {
             base::NotificationCenter::defaultCenter().post("MsgshowBookShelfByReturnbutton");
         },
         false},
        {"another lesson",
         [](CourseCover&) { base::NotificationCenter::defaultCenter().post("CategoryIsSelected"); },
         false},
        {"taken off the screen", [](CourseCover& c) { c.removeFromSuperview(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cover = show();
        waitForReport(cover);
        // Two rounds show that the refresh repeats. A timer that fired once would pass the first
        // and fail the second.
        for (int tick = 0; tick < 2; ++tick) {
            const std::size_t before = reports();
            driver_.runFor(10);
            ASSERT_TRUE(waitFor([&] { return reports() > before; })) << "a refresh every 10 s";
        }
        // The last refresh's answer is in before the cover stops.
        base::RunLoop::main().runUntil([] { return false; }, 0.3);
        c.stop(*cover);
        // Checked before the clock moves, so stopping has to take effect within the call itself
        // and not at the next tick.
        EXPECT_FALSE(cover->isRefreshing());
        expectNoReportFor30Seconds();
        if (c.offScreen) {
            // An answer of the taught items coming in late does not start it again.
            cover->didGetNewLearningData();
            EXPECT_FALSE(cover->isRefreshing());
            expectNoReportFor30Seconds();
        }
        // After the two notification cases the cover is still on the screen and has to go before
        // the next round.
        cover->removeFromSuperview();
    }

    // A cover made but never shown asks for the report of its class once, and nothing more.
    const std::size_t start = reports();
    // The count is read before this call because show() already runs the clock, and the request
    // may go out in that time.
    auto hidden = show(true, false);
    ASSERT_TRUE(waitFor([&] { return reports() > start; }));
    // The condition is never true, so this simply lets the loop run for a while. The answers can
    // then come in, and the check below shows that they did not start the refresh.
    base::RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(hidden->isRefreshing());
    expectNoReportFor30Seconds();
}

TEST_F(CourseCoverTest, TheSlideTipShowsOncePerUserAndHoldsTheRefresh) {
    const auto guide = FirstTimeGuideManager::getFirstTimePath();
    ASSERT_TRUE(guide);
    // SetUp has marked the tip as seen. Removing the file undoes that, which the next line
    // confirms before the cover is made.
    std::filesystem::remove(*guide);
    ASSERT_TRUE(FirstTimeGuideManager::isFirstTimeByKey(CourseCover::kSlideHelpKey));
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(classes(1)));
    auto cover = show();
    // waitForReport would not do here: it also waits for the refresh, which the open tip holds
    // back.
    ASSERT_TRUE(waitFor(
        [&] { return cover->displayView() && !cover->displayView()->typeArray().empty(); }));
    driver_.runFor(1);
    ASSERT_TRUE(cover->isShowingNewVersionHelp() && cover->slideHelpBackView());
    EXPECT_FALSE(cover->isRefreshing()) << "no refresh under the tip";
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("cover-slide-tip.png")));
    ASSERT_TRUE(driver_.tap(cover->slideHelpBackView()));
    driver_.runFor(0.5);
    EXPECT_FALSE(cover->slideHelpBackView());
    EXPECT_TRUE(cover->isRefreshing()) << "closing the tip starts the refresh";
    cover->removeFromSuperview();

    auto again = show();
    // Succeeds only once the refresh runs, so a tip shown a second time would already fail here.
    waitForReport(again);
    EXPECT_FALSE(again->slideHelpBackView()) << "once per user";
}

TEST_F(CourseCoverTest, AStudentTapOpensTheCardOnTabletsOnly) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        // The device is chosen before the cover is made, so each round builds its cover for that
        // device.
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(classes(1)));
        auto cover = show();
        waitForReport(cover);
        auto& card = ShowStudentDetailManager::sharedInstance();
        const auto name = std::dynamic_pointer_cast<ui::Label>(driver_.findViewByText("王小明"));
        ASSERT_TRUE(name);
        ASSERT_TRUE(driver_.tap(name));
        driver_.runFor(0.5);
        // The phone round ends here: the tap must leave the refresh running and open nothing, so
        // the card checks below are for the tablet alone.
        if (std::string(device) != "tablet") {
            EXPECT_FALSE(card.coverView()) << "phones ignore student taps";
            EXPECT_TRUE(cover->isRefreshing());
            cover->removeFromSuperview();
            continue;
        }
        ASSERT_TRUE(card.coverView() && card.studentInfo());
        EXPECT_EQ(card.studentInfo()->studentId(), 2001);
        EXPECT_EQ(card.studentInfo()->realName(), "王小明");
        EXPECT_EQ(card.studentInfo()->classId(), 301);
        EXPECT_TRUE(card.fromCover());
        // Only the path is compared, because the address in front of it depends on the local
        // service.
        EXPECT_NE(card.studentInfo()->avatar().find("/assets/res/figure/2001.png"),
                  std::string::npos);
        EXPECT_FALSE(cover->isRefreshing()) << "no refresh behind the card";
        EXPECT_TRUE(driver_.hasText("查看成绩"));
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("cover-student-card.png")));
        (void)driver_.tapAt({40, 40});
        driver_.runFor(0.5);
        EXPECT_FALSE(card.coverView());
        EXPECT_TRUE(cover->isRefreshing()) << "closing the card restarts the refresh";
        cover->removeFromSuperview();
    }
}

// The fetcher's own contract with its owner: the cached report first, one request of the taught
// items per start, and no redraw while the report's entity tag stays the same.
class RecordingStatistics : public ClassStatisticsGetterDelegate {
  public:
    void updateReportDataWithDictionary_learningData(const Value& report,
                                                     const Value& learning) override {
        // The number is the count of taught items handed over, so "show 3" is a report shown with
        // three of them. "show none" means there was no report to show.
        events.push_back(report.isNil() ? "show none" : "show " + std::to_string(learning.count()));
    }
    void didGetNewReportData() override { events.push_back("new report"); }
    void beginToGetNewLearningData() override { events.push_back("learning begins"); }
    void didGetNewLearningData() override { events.push_back("learning ends"); }
    void didGetNewStatisticData() override { events.push_back("answer"); }
    void didFinishAllRequest() override { events.push_back("all done"); }
    Strings events;
};

// Goes through three states of one lesson: a first start with nothing cached, a refresh with an
// unchanged report, and a second fetcher that finds the cache filled by the first.
TEST_F(CourseCoverTest, TheFetcherShowsTheCacheFirstAndRedrawsOnlyOnChange) {
    auto delegate = std::make_shared<RecordingStatistics>();
    auto start = [&] {
        auto getter =
            ClassStatisticsGetter::initWithNeedGetAllClasses_classArray_needGetLearningReport(
                true, classes(1), true);
        getter->setDelegate(delegate);
        // The same recorder serves both fetchers, so the events of the earlier one are dropped
        // before the next start.
        delegate->events.clear();
        getter->beginToGetReportWithClassId_categoryId("301", "c1");
        EXPECT_TRUE(waitFor(
            [&] { return !delegate->events.empty() && delegate->events.back() == "all done"; }));
        return getter;
    };
    auto getter = start();
    // With no cache the first call has nothing to show. The first "answer" belongs to the report
    // and the second to the taught items, and the report is drawn only after both, with its three
    // items.
    EXPECT_EQ(delegate->events, (Strings{"show none", "answer", "new report", "learning begins",
                                         "answer", "learning ends", "show 3", "all done"}));
    // The refresh waits for the all-class batch to be answered.
    ASSERT_TRUE(waitFor([&] { return getter->canRefreshStudentStatistics(); }));
    // Taken only now, so that requests made by the first start do not count towards the refresh.
    const std::size_t before = reports();
    delegate->events.clear();
    getter->refreshStudentStatistics();
    ASSERT_TRUE(waitFor([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(reports(), before + 1);
    // An answer without "new report" or "show" after it means that the unchanged report went no
    // further than the fetcher.
    EXPECT_EQ(delegate->events, (Strings{"answer"})) << "the same report is not shown again";

    // A new fetcher for the lesson shows the cached report, with the taught items the last
    // learning answer left in the lesson's file, before the service answers.
    getter.reset();
    getter = start();
    ASSERT_FALSE(delegate->events.empty());
    // Only the first event matters here: "show 3" in place of the "show none" of the first start
    // proves that the cache was read.
    EXPECT_EQ(delegate->events.front(), "show 3");
}

}  // namespace course_cover_test
