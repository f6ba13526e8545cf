// The student's Me tab and what it opens: its rows, the achievement screen's rows (goal row, step
// text, word synchronisation, the star explanation) and its ways to the leader board and the
// vocabulary statistics, and sharing: the sheet's targets, the ranking texts, a share the platform
// finishes (reported, coins shown) and the hand-off that is not available here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../account/SampleStudentTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Settings.h"
#include "media/MoviePlayerController.h"
#include "services/SocialKit.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/classes/MyTeacherTableViewController.h"
#include "src/net/WebInterfaceUrl.h"
#include "src/rewards/LeaderBoardViewController.h"
#include "src/settings/AchievementViewController.h"
#include "src/settings/MineViewController.h"
#include "src/settings/MySettingViewController.h"
#include "src/settings/ShareManager.h"
#include "src/settings/VideoHelpViewController.h"
#include "src/stats/WordsStatisticsDisplayViewController.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace student_me_test {

using devserver::RouteOverride;

// Runs the student's screens against a local test server and a student object built by hand. SetUp
// signs in, makes that student current and saves the same achievement record, so screens and
// storage start from equal data. Tests then go from showMine to a row or through openAchievements,
// and read the page that opened from nav_. Server answers are awaited with runUntil, and an
// override has to be set before the screen that sends the request is opened. ShareTest adds the
// share state, which lives in process-wide objects and is reset after each test.
class StudentMeTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // Needs server_, which belongs to the base world, so it comes after the base SetUp.
        samplestudent::signIn(server_);
        auto user = std::make_shared<StudentUser>();
        auto achievement = std::make_shared<Achievement>();
        // The share test waits for the gold to differ from this 100, which is how it knows that
        // the earned coins have arrived.
        achievement->setGold(100);
        user->setAchievement(achievement);
        user->setPreference(std::make_shared<UserPreference>());
        // The screens read the student from here, so the achievement and the preference are both
        // attached before any of them is opened.
        CurrentStudent::setCurrentUser(user);
        ASSERT_TRUE(StudentCourseInfoPersistenceManager::saveAchievement(achievement));
    }
    void TearDown() override {
        // The flag is global and one test switches it off. It is restored here because a failed
        // ASSERT would leave that test before its own line that sets it back.
        StudentGlobal::sharedInstance().setSynchronizeWordFinished(true);
        NetUIWorld::TearDown();
    }
    // The student home's navigation with the Me tab pushed on it.
    std::shared_ptr<MineViewController> showMine(const char* device) {
        EXPECT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        auto mine = MineViewController::initWithStyle(ui::TableViewStyle::Grouped);
        nav_ = ui::NavigationController::create(mine);
        // The home navigation is also reachable through a global, so it is set to nav_ here; pages
        // pushed through either way then end up where top() looks.
        StudentGlobal::sharedInstance().setHomeNavigationController(nav_);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        return mine;
    }
    // Gives null when the top page is of another class, so a test can check the class and get the
    // typed pointer in one step.
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav_->topViewController());
    }
    // Starts from a new Me tab on each call and gets in through the row, as a student would.
    // Opening the screen also sends the achievement request, so the student's preference and any
    // override must be in place before.
    std::shared_ptr<AchievementViewController> openAchievements(const char* device) {
        auto mine = showMine(device);
        EXPECT_TRUE(lists_.tapRowWithText(*mine->tableView(), "我的成就"));
        driver_.runFor(0.6);
        auto screen = top<AchievementViewController>();
        EXPECT_TRUE(screen);
        return screen;
    }
    static std::shared_ptr<StudentUser> student() { return CurrentStudent::currentUser(); }

    std::shared_ptr<ui::NavigationController> nav_;
    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(StudentMeTest, MeTabRowsOpenTheirScreens) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        auto mine = showMine(device);
        auto& table = *mine->tableView();
        EXPECT_EQ(table.numberOfSections(), 6u);
        // One number for each section, in order. The last is 0, so an empty section still counts
        // towards the six above.
        const std::size_t rows[] = {1, 5, 2, 1, 4, 0};  // no partner-app parameter: no row
        for (std::size_t s = 0; s < 6; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), rows[s]);
        EXPECT_TRUE(driver_.hasText("我的成就"));
        EXPECT_TRUE(driver_.hasText("我的学习设置"));
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("me_tab_") + device + ".png")));
        // Pairs a row's text with the class name of the page it must push, so one loop can cover
        // pages of unrelated types.
        struct Entry {
            const char* row;
            std::string screen;
        };
        const Entry entries[] = {{"我的成就", "AchievementViewController"},
                                 {"我的学习设置", "StudentPreferenceSettingController"},
                                 {"这样学英语才有效", "HowToStudyEnglishViewController"},
                                 {"设置", "MySettingViewController"}};
        for (const auto& e : entries) {
            SCOPED_TRACE(e.row);
            ASSERT_TRUE(lists_.tapRowWithText(table, e.row));
            driver_.runFor(0.6);
            // The name is compared as text, which lets the table hold the expected page as plain
            // data and spares this file the headers of pages it does not otherwise use.
            EXPECT_EQ(nav_->topViewController()->className(), e.screen);
            EXPECT_FALSE(nav_->presentedViewController()) << "the row opens its page at once";
            // Returns to the Me tab without animation, since the next entry taps the same table.
            nav_->popToRootViewControllerAnimated(false);
            driver_.runFor(0.2);
        }
    }
}

// The score page: under the web site the settings name, else on the service's own host; a setting
// that is no web address gives none (the screen then says so instead of opening a broken page).
TEST_F(StudentMeTest, TheScorePageIsOnTheSetWebSiteElseOnTheServicesHost) {
    struct Case {
        const char* site;
        std::optional<std::string> address;
    };
    // The student number "2001/1" must reach the query as "2001%2F1", because a bare slash is not
    // part of the value's safe characters. The last two sites give no address: one has no scheme
    // and the other has a scheme that is not a web one.
    const Case cases[] = {
        {"", WebInterfaceUrl::servicePage("/wechat/lookup") + "?id=2001%2F1"},
        {"https://web.example.com", "https://web.example.com/wechat/lookup?id=2001%2F1"},
        {"web.example.com", std::nullopt},
        {"ftp://web.example.com", std::nullopt},
    };
    for (const Case& c : cases) {
        // Replaces the settings with one entry for this case. The check below is an EXPECT, so a
        // failing case does not leave the function before the settings are loaded again after the
        // loop.
        base::Settings::reloadForTesting(
            base::Value::dictionary({{"wechatWebSiteUrl", std::string(c.site)}}));
        EXPECT_EQ(MineViewController::scorePageAddress("2001/1"), c.address) << c.site;
    }
    base::Settings::reloadForTesting();
}

TEST_F(StudentMeTest, ScoresNeedASavedUserAndTeacherNewsSkipsStudents) {
    auto mine = showMine("phone-4.7");
    // Signing in during SetUp leaves a user id behind, so it is removed here and the next check
    // makes sure that the reader now reports none.
    base::UserDefaults::standard().removeObjectForKey(
        CommonInfoPersistenceManager::getUserDefaultsKey("UserIdKey"));
    ASSERT_TRUE(CommonInfoPersistenceManager::getSavedUserId().isNilOrNull());
    ASSERT_TRUE(lists_.tapRowWithText(*mine->tableView(), "我的学习成绩"));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, MineViewController::kScoreLoginAlert);
    ASSERT_TRUE(alerts_.pressButton("OK"));

    auto& center = base::NotificationCenter::defaultCenter();
    // One list entry whose source type is STUDENT. It is well formed, so an empty result shows
    // that it was filtered by type and not refused as unreadable.
    const base::Value fromStudent = base::Value::array({base::Value::dictionary(
        {{"id", "n1"}, {"source", base::Value::dictionary({{"type", "STUDENT"}})}})});
    center.post("MsgFindNewRelationShip", fromStudent);
    EXPECT_TRUE(mine->notifications().empty());
    const base::Value fromTeacher = base::Value::array({base::Value::dictionary(
        {{"id", "n2"}, {"source", base::Value::dictionary({{"type", "TEACHER"}})}})});
    // The second teacher message has another name, ending in "Done". Both names must reach the
    // tab, so the test posts news under each of them.
    center.post("MsgFindNewRelationShipDone", fromTeacher);
    EXPECT_EQ(mine->notifications(), std::vector<std::string>{"n2"});
    // A short run lets the table draw the row again before its "new" mark is looked for.
    driver_.runFor(0.1);
    EXPECT_TRUE(driver_.hasText("new"));
    // A payload that is not a list must not crash the handler, and it counts as no news: "n2" from
    // the message before is dropped.
    center.post("MsgFindNewRelationShip", base::Value("not a list"));
    EXPECT_TRUE(mine->notifications().empty());
}

// The teacher list is made once, grouped, and follows the teacher news while it is kept.
TEST_F(StudentMeTest, TheTeacherListIsKeptAndFollowsTheTeacherNews) {
    auto mine = showMine("phone-4.7");
    auto& center = base::NotificationCenter::defaultCenter();
    // Builds a list with a single teacher notice, so the two posts below differ in their id and
    // nothing else.
    auto news = [](const char* id) {
        return base::Value::array({base::Value::dictionary(
            {{"id", id}, {"source", base::Value::dictionary({{"type", "TEACHER"}})}})});
    };
    // Posted before the list has been opened, so the id has to be kept by the Me tab and handed
    // over when the list is made.
    center.post("MsgFindNewRelationShip", news("n1"));
    ASSERT_TRUE(lists_.tapRowWithText(*mine->tableView(), "我的老师"));
    driver_.runFor(0.6);
    auto teachers = mine->myTeacherVC();
    ASSERT_TRUE(teachers);
    EXPECT_EQ(nav_->topViewController(), teachers);
    ASSERT_TRUE(teachers->tableView());
    EXPECT_EQ(teachers->tableView()->style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(teachers->notificationIds(), std::vector<std::string>{"n1"});
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("me_tab_teachers_phone-4.7.png")));
    nav_->popToRootViewControllerAnimated(false);
    driver_.runFor(0.2);
    // Arrives while the list is off screen. It replaces the earlier id and is not added to it, so
    // the list holds "n2" alone afterwards.
    center.post("MsgFindNewRelationShipDone", news("n2"));
    EXPECT_EQ(teachers->notificationIds(), std::vector<std::string>{"n2"});
    ASSERT_TRUE(lists_.tapRowWithText(*mine->tableView(), "我的老师"));
    driver_.runFor(0.6);
    EXPECT_EQ(nav_->topViewController(), teachers) << "the same list opens again";
}

TEST_F(StudentMeTest, AchievementRowsFollowGoalSyncAndStars) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        // The target is kept as text, and "0" means that no goal is set. The goal row is then left
        // out and the first section has three rows; with "3" further down it has four.
        student()->preference()->setTarget(std::string("0"));
        auto screen = openAchievements(device);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3u);
        // The service's record arrives and is saved: level, score, coins and stars.
        ASSERT_TRUE(runUntil([&] {
            // Both halves are needed: the request is on record before its answer has been worked
            // into the rows, so seeing the request alone would let the checks below run too early.
            return !server_.requestsTo("/event/statistic/achievement").empty() &&
                   screen->rowInfo({0, 1}).value == std::optional<std::string>("英语小达人");
        }));
        // Index paths are section first, then row. The figures come from the test server's
        // standard answer, as this test sets no override.
        EXPECT_EQ(screen->rowInfo({0, 0}).value, std::optional<std::string>("1250"));
        EXPECT_EQ(screen->rowInfo({2, 1}).value, std::optional<std::string>("12"));
        // The record has 12 stars, and the explanation belongs to a count of zero.
        EXPECT_FALSE(driver_.hasText(AchievementViewController::kStarExplanation));
        // On the tablet title and value share one line; the leader-board row has no value.
        auto cellText = [&](ui::IndexPath path) {
            // A table may have no cell for a row that is not visible. The helper then returns a
            // plain text, so the comparison fails with a readable message and no null pointer is
            // followed.
            auto cell = screen->tableView()->cellForRowAtIndexPath(path);
            return cell ? cell->textLabel()->text() + "|" + cell->detailTextLabel()->text()
                        : std::string("no cell");
        };
        const bool pad = std::string(device) == "tablet";
        // The helper joins title and value with a bar. On the tablet the value is already part of
        // the title, so nothing follows the bar; on the phone the same row reads "总积分|1250".
        EXPECT_EQ(cellText({0, 0}), pad ? "总积分：1250|" : "总积分|1250");
        EXPECT_EQ(cellText({0, 2}), "积分排行|");
        driver_.runFor(0.5);
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("achievements_") + device + ".png")));
        nav_->popToRootViewControllerAnimated(false);
    }

    // With a goal: four rows; a long step count on a phone drops its unit.
    student()->preference()->setTarget(std::string("3"));
    struct StepCase {
        const char* device;
        const char* step;
        const char* shown;
    };
    // The same seven digits lose the unit "步" on the phone and keep it on the tablet, so neither
    // the length nor the device decides alone. With "12" the phone keeps it too.
    const StepCase steps[] = {{"phone-4.7", "12", "12步"},
                              {"phone-4.7", "1234567", "1234567"},
                              {"tablet", "1234567", "1234567步"}};
    for (const auto& c : steps) {
        SCOPED_TRACE(std::string(c.device) + " " + c.step);
        // Set before the screen is opened, so that the goal row is built from this case's step
        // count.
        student()->preference()->setCurrentStep(std::string(c.step));
        auto screen = openAchievements(c.device);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4u);
        // The goal row is the fourth one, index 3, which does not exist when the target is "0".
        EXPECT_EQ(screen->rowInfo({0, 3}).value, std::optional<std::string>(c.shown));
        nav_->popToRootViewControllerAnimated(false);
    }
}

TEST_F(StudentMeTest, ZeroStarsExplainThemselves) {
    // Must be in place before the screen opens, because opening it is what sends the request.
    server_.setOverride("/event/statistic/achievement",
                        RouteOverride::answeringJson(R"({"gem": 0})"));
    auto screen = openAchievements("phone-4.7");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(
        runUntil([&] { return !server_.requestsTo("/event/statistic/achievement").empty(); }));
    // The star row lies low on a phone, and the table hands out cells for visible rows. It is
    // scrolled in without animation so that the cell can be read right after.
    screen->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(
        {2, 1}, ui::TableViewScrollPosition::Bottom, false);
    driver_.runFor(0.3);
    auto cell = screen->tableView()->cellForRowAtIndexPath({2, 1});
    ASSERT_TRUE(cell);
    // With no stars the explanation is joined to the title in the same label, so the whole text is
    // compared at once.
    EXPECT_EQ(cell->textLabel()->text(),
              std::string("星星") + AchievementViewController::kStarExplanation);
}

// The two figures differ in kind: use_time is ready-made text and is shown unchanged, while
// record_time is a number and must appear as "2.5" without rounding.
TEST_F(StudentMeTest, StudyFiguresShowAsTheServiceGivesThem) {
    server_.setOverride(
        "/event/statistic/achievement",
        RouteOverride::answeringJson(R"({"use_time": "12小时27分钟", "record_time": 2.5})"));
    auto screen = openAchievements("phone-4.7");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] {
        return screen->rowInfo({1, 5}).value == std::optional<std::string>("12小时27分钟");
    }));
    // Can be read without waiting again, because it came in the same answer as the use time
    // awaited above.
    EXPECT_EQ(screen->rowInfo({1, 4}).value, std::optional<std::string>("2.5"));
    // A figure the service has not given yet shows as being fetched.
    EXPECT_EQ(screen->rowInfo({1, 2}).value, std::nullopt);
    // The answer is also written to the current student's record, so other screens reading that
    // object see the same text.
    EXPECT_EQ(student()->achievement()->useTime(), "12小时27分钟");
}

TEST_F(StudentMeTest, AchievementOpensTheLeaderBoardAndVocabulary) {
    // The answer reloads the table; a tap is made once it is in, so no reload lands mid-tap.
    StudentCourseInfoPersistenceManager::setLastTotalScore(0);
    // The stored score was just set to 0, so reading 77 from storage can only mean that this
    // answer has been received and saved.
    server_.setOverride("/event/statistic/achievement",
                        RouteOverride::answeringJson(R"({"score": 77})"));
    auto screen = openAchievements("phone-4.7");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(
        runUntil([] { return StudentCourseInfoPersistenceManager::getLastTotalScore() == 77; }));
    // Leaves time for the table reload that follows the save, before a row is tapped.
    driver_.runFor(0.1);
    ASSERT_TRUE(lists_.tapRowWithText(*screen->tableView(), "积分排行"));
    driver_.runFor(0.6);
    auto board = top<LeaderBoardViewController>();
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->onlyShowRankList());
    // The ranking table is made some time after the page is pushed, so the test waits for it
    // before looking for the student's own entry.
    ASSERT_TRUE(runUntil([&] { return board->leaderListTableView() != nullptr; }));
    EXPECT_TRUE(driver_.hasText("我"));
    nav_->popViewControllerAnimated(false);
    driver_.runFor(0.3);

    // While words still synchronise, the counts say so and the vocabulary stays closed.
    StudentGlobal::sharedInstance().setSynchronizeWordFinished(false);
    // The flag is switched while the screen is already open, so the table is told to build its
    // rows again under the new state.
    screen->tableView()->reloadData();
    EXPECT_EQ(screen->rowInfo({1, 0}).value,
              std::optional<std::string>(AchievementViewController::kSyncingText));
    EXPECT_EQ(screen->rowInfo({1, 1}).value,
              std::optional<std::string>(AchievementViewController::kSyncingText));
    ASSERT_TRUE(lists_.tapRowWithText(*screen->tableView(), "词汇量"));
    driver_.runFor(0.6);
    // The page on top must still be this screen: the tap leads to the message and pushes nothing.
    EXPECT_EQ(nav_->topViewController(), screen);
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, StudentGlobal::kWordSynchronizeNotFinishedMessage);
    // Pressed by position, as the wording of the button does not matter here; the alert just has
    // to be closed before the row is tapped again.
    ASSERT_TRUE(alerts_.pressButtonAtIndex(0));

    StudentGlobal::sharedInstance().setSynchronizeWordFinished(true);
    screen->tableView()->reloadData();
    ASSERT_TRUE(lists_.tapRowWithText(*screen->tableView(), "词汇量"));
    driver_.runFor(0.6);
    EXPECT_TRUE(top<WordStatisticViewController>());
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("word_statistics_from_me_phone-4.7.png")));
}

TEST(ShareTextTest, TargetsInOrderForTheInstalledApps) {
    struct Case {
        bool wechat, qq;
        std::vector<std::string> targets;
    };
    // The WeChat targets come before the QQ ones, and within each pair the public place comes
    // before the private chat. With neither app installed the list is empty.
    const Case cases[] = {{false, false, {}},
                          {false, true, {"qzone", "qq"}},
                          {true, false, {"wxtimeline", "wxsession"}},
                          {true, true, {"wxtimeline", "wxsession", "qzone", "qq"}}};
    for (const auto& c : cases) {
        // The kit is shared by the process, so it is reset for each case and again after the loop,
        // and no app stays installed for the tests that follow.
        services::SocialKit::resetForTesting();
        services::SocialKit::sharedInstance().setWXAppInstalled(c.wechat);
        services::SocialKit::sharedInstance().setQQInstalled(c.qq);
        EXPECT_EQ(ShareManager::shareTargets(), c.targets);
    }
    services::SocialKit::resetForTesting();
    // The targets on the sheet and the names sent to the server are two sets: the WeChat ones are
    // translated, and the QQ ones are equal in both.
    for (const auto& [target, name] :
         std::vector<std::pair<std::string, std::string>>{{"wxtimeline", "wechat_timeline"},
                                                          {"qzone", "qzone"},
                                                          {"wxsession", "wechat_session"},
                                                          {"qq", "qq"}})
        EXPECT_EQ(ShareManager::serverPlatformName(target), name);
    // A target outside the four gives no name at all, not its own text back.
    EXPECT_FALSE(ShareManager::serverPlatformName("sina"));
}

// The help film: full screen, no controls, playing by itself; at its end "提示" offers "再看一遍"
// (from the start again) and "继续" (the film goes, then the caller's step runs). A film that
// cannot be played ends at once, so the student can still go on.
TEST_F(StudentMeTest, TheHelpFilmPlaysThenOffersToWatchAgainOrGoOn) {
    // Called for the window and nav_ it sets up; the Me tab itself is not used, so the result is
    // dropped.
    showMine("phone-4.7");
    auto film =
        VideoHelpViewController::initWithVideoName(VideoHelpViewController::kStudyHelpVideo);
    nav_->presentViewController(film, true);
    // The player does not exist right after the film's page is presented, so the test waits for it
    // before reading its settings.
    ASSERT_TRUE(driver_.settle([&] { return film->player() != nullptr; }));
    auto player = film->player();
    EXPECT_EQ(player->controlStyle(), media::MovieControlStyle::None);
    EXPECT_EQ(player->repeatMode(), media::MovieRepeatMode::None);
    EXPECT_EQ(player->view()->frame(), film->view()->bounds());
    ASSERT_TRUE(driver_.settle(
        [&] { return player->playbackState() == media::MoviePlaybackState::Playing; }));
    EXPECT_GT(player->duration(), 10) << "the project's help film";
    driver_.runFor(3);
    EXPECT_GT(player->framesShown(), 0);
    EXPECT_FALSE(alerts_.frontAlert());
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("help_film_playing.png")));

    // On to the last second (decoding the whole film under the sanitizers takes long).
    player->setCurrentPlaybackTime(player->duration() - 1);
    // One second of film is left. Half a second later it must still be running without an alert,
    // and the next full second takes it past the end.
    driver_.runFor(0.5);
    EXPECT_FALSE(alerts_.frontAlert());
    driver_.runFor(1);
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->title, "提示");
    EXPECT_EQ(alerts_.frontAlert()->buttons, (std::vector<std::string>{"再看一遍", "继续"}));
    // Index 0 is "再看一遍", so the cancel position of this alert belongs to watching again and not to
    // going on.
    EXPECT_EQ(alerts_.frontAlert()->cancelButtonIndex, 0);
    ASSERT_TRUE(alerts_.screenshot(ui::testing::screenshotPath("help_film_end_alert.png")));
    ASSERT_TRUE(alerts_.pressButton("再看一遍"));
    // Checked at once, without running the clock: pressing the button has to restart the film by
    // itself, and a position below one second shows that it began from the start.
    EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
    EXPECT_LT(player->currentPlaybackTime(), 1);
    driver_.runFor(1);
    player->setCurrentPlaybackTime(player->duration() - 1);
    // One and a half seconds is more than the one second left, so the second showing ends within
    // this wait.
    driver_.runFor(1.5);
    ASSERT_TRUE(alerts_.waitForAlert()) << "the end of the second showing asks again";

    // Going on: the film goes first, then the caller's step runs.
    int wentOn = 0;
    // The check inside the callback runs at the moment the caller's step is called, which is the
    // only place where the order can be seen; afterwards the film would be gone either way.
    film->setDidGoOn([&] {
        ++wentOn;
        EXPECT_FALSE(nav_->presentedViewController());
    });
    ASSERT_TRUE(alerts_.pressButton("继续"));
    ASSERT_TRUE(driver_.settle([&] { return wentOn == 1; }));
    EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Stopped);

    // No step is set on this film, so going on must also work with nothing to call. The alert
    // comes without any playing time being given for it.
    auto missing = VideoHelpViewController::initWithVideoName("no_such_film.mp4");
    nav_->presentViewController(missing, false);
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->title, "提示");
    ASSERT_TRUE(alerts_.pressButton("继续"));
    ASSERT_TRUE(driver_.settle([&] { return !nav_->presentedViewController(); }));
}

// Adds installed share apps to the signed-in student and cleans up the share objects afterwards.
// With both apps present the sheet offers four targets, which the tests choose by their text.
class ShareTest : public StudentMeTest {
  protected:
    void SetUp() override {
        StudentMeTest::SetUp();
        services::SocialKit::sharedInstance().setWXAppInstalled(true);
        services::SocialKit::sharedInstance().setQQInstalled(true);
    }
    void TearDown() override {
        // The share state goes first, while the world that the manager's views and requests belong
        // to still stands; the base is taken down last.
        ShareManager::resetForTesting();
        services::SocialKit::resetForTesting();
        StudentMeTest::TearDown();
    }
    ShareManager& manager() { return ShareManager::sharedInstance(); }
    // Starts one ranking share and returns when its sheet is ready. It can be called repeatedly in
    // a test, since it looks for a request beyond those already counted.
    void shareRank(bool daily, std::int64_t number, std::int64_t score, std::int64_t defeated) {
        ClassRanking row;
        row.number = number;
        row.score = score;
        row.defeatedNumbers = defeated;
        const std::size_t before = server_.requestsTo("/share/rank").size();
        manager().shareRankWithFriendsIsDaily_viewController_rankingInfo(daily, nav_, row);
        ASSERT_TRUE(runUntil([&] {
            // The tag and the sheet may still be those of the share before, as with two total
            // rankings in a row, where the tag is 4 both times. The grown request count is what
            // ties the wait to this call.
            return server_.requestsTo("/share/rank").size() > before &&
                   manager().shareSuccessedTag() == (daily ? 3 : 4) && manager().sheetView();
        }));
        driver_.runFor(0.2);
    }
};

TEST_F(ShareTest, RankingTextsByPlaceAndForm) {
    showMine("phone-4.7");
    struct Case {
        bool daily;
        std::int64_t number, score, defeated;
        const char* text;
    };
    // First place says that everyone was beaten and leaves out the number, although the row has 2.
    // Second place names the 1 beaten. The last row, third place with nobody beaten, gets the
    // wailing text. The daily form adds "今天".
    const Case cases[] = {
        {true, 1, 30, 2, "＃我在PELiNOR学英语＃今天赚了30积分，打败了所有小伙伴！不服来战！"},
        {false, 2, 800, 1, "＃我在PELiNOR学英语＃赚了800积分，打败了1个小伙伴！Fighting！"},
        {false, 3, 0, 0, "＃我在PELiNOR学英语＃赚了0积分，打败了0个小伙伴！被虐得嗷嗷哭-_-#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        shareRank(c.daily, c.number, c.score, c.defeated);
        EXPECT_EQ(manager().shareSuccessedTag(), c.daily ? 3 : 4);
        // The method asks whether the text is for the total ranking, the opposite of the daily
        // flag, hence the negation.
        EXPECT_EQ(manager().getDescriptionIsForTotalRank(!c.daily), c.text);
        // The moments and the zone get the ranking text; the chats a short title.
        manager().didSelectPlatform("wxtimeline");
        EXPECT_EQ(manager().pickedTitle(), std::optional<std::string>(c.text));
        // Choosing a second platform for the same share must replace both the title and the
        // platform picked before.
        manager().didSelectPlatform("qq");
        EXPECT_EQ(
            manager().pickedTitle(),
            std::optional<std::string>(c.daily ? "PELiNOR今日积分排名" : "PELiNOR总积分排名"));
        EXPECT_EQ(manager().sharePlatform(), std::optional<std::string>("qq"));
    }
    // The last recorded form belongs to the last case, the total ranking with place 3 and nobody
    // beaten, and its values arrive as text.
    const auto form = server_.requestsTo("/share/rank").back();
    EXPECT_EQ(form.formValue("type"), "total");
    EXPECT_EQ(form.formValue("rank"), "3");
    EXPECT_EQ(form.formValue("exceed"), "0");
}

TEST_F(ShareTest, AFinishedShareIsReportedAndItsCoinsShown) {
    auto screen = openAchievements("tablet");
    ASSERT_TRUE(screen);
    // Decides beforehand how the platform will answer the hand-off. It has to be set before a
    // target is tapped, because the tap is what hands the share over.
    services::SocialKit::sharedInstance().setShareScript(200);
    screen->shareAchievements();
    ASSERT_TRUE(runUntil([&] { return manager().sheetView() != nullptr; }));
    driver_.runFor(0.3);
    EXPECT_TRUE(driver_.hasText("朋友圈"));
    EXPECT_TRUE(driver_.hasText("QQ好友"));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("share_sheet_tablet.png")));
    ASSERT_TRUE(driver_.tapText("朋友圈"));
    // Waits for two effects, the report to the server and the changed gold. The coins come with
    // the server's answer to that report, so the request alone would be too early for the checks
    // on them.
    ASSERT_TRUE(runUntil([&] {
        return !server_.requestsTo("/share/achievement/current/success").empty() &&
               student()->achievement()->gold() != 100;
    }));
    const auto& handOffs = services::SocialKit::sharedInstance().shareHandOffs();
    ASSERT_EQ(handOffs.size(), 1u);
    // The platform is recorded under the server's name for it, while the sheet's own name for
    // "朋友圈" is "wxtimeline".
    EXPECT_EQ(handOffs[0].platform, "wechat_timeline");
    EXPECT_EQ(handOffs[0].title, ShareManager::kAchievementTitle);
    EXPECT_NE(handOffs[0].url.find("/share/page/achievement-current"), std::string::npos);
    EXPECT_EQ(server_.requestsTo("/share/achievement/current/success").back().formValue("platform"),
              "wechat_timeline");
    EXPECT_EQ(manager().shareType(), std::optional<std::string>("achievements"));
    // The address belongs to one share and is cleared when that share is over, so a later one
    // cannot go out with it.
    EXPECT_FALSE(manager().shareUrl());
    driver_.runFor(0.2);
    // The band shows the coins earned, then rises away.
    ASSERT_TRUE(manager().coinView());
    // The band has several subviews, so they are searched for a label reading exactly "5"; finding
    // it in any of them is enough.
    bool shown = false;
    for (const auto& v : manager().coinView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) shown |= label->text() == "5";
    EXPECT_TRUE(shown);
}

// A registration answer without an address shares the service's web site; the sheet goes out
// under the student edition's analytics key (both from the deployment's service keys).
TEST_F(ShareTest, WithoutAServerAddressTheWebSiteIsSharedUnderTheStudentKey) {
    showMine("phone-4.7");
    services::SocialKit::sharedInstance().setShareScript(200);
    // Empties the answer for one request only. The registration succeeds but names no address,
    // which is a different case from the failing server in the last test.
    server_.setOverride("/share/achievement/current", RouteOverride::answeringJson("{}").only(1));
    manager().shareAchievementsFromController(nav_);
    ASSERT_TRUE(runUntil([&] { return manager().sheetView() != nullptr; }));
    // Read while the sheet is up, because the key is set on the kit as part of showing it.
    EXPECT_EQ(services::SocialKit::sharedInstance().appKey(),
              ServiceKeys::analyticsStudentAppKey());
    EXPECT_EQ(services::SocialKit::sharedInstance().appKey(), "a767b1058293399c798d0ca3");
    driver_.runFor(0.3);
    ASSERT_TRUE(driver_.tapText("微信好友"));
    // The hand-off follows the tap with a delay, so the test waits for the record before it takes
    // the last one.
    ASSERT_TRUE(
        runUntil([&] { return !services::SocialKit::sharedInstance().shareHandOffs().empty(); }));
    const auto& handOff = services::SocialKit::sharedInstance().shareHandOffs().back();
    EXPECT_EQ(handOff.platform, "wechat_session");
    EXPECT_EQ(handOff.url, "https://www.pelinoredu.com");
    EXPECT_FALSE(handOff.url.empty());
}

// Two ways for a share to come to nothing: the platform takes the hand-off but does not finish it,
// and the server refuses to register the share.
TEST_F(ShareTest, NotAvailableHandOffReportsNothingAndFailedRegistrationSaysSo) {
    showMine("phone-4.7");
    manager().shareAchievementsFromController(nav_);
    ASSERT_TRUE(runUntil([&] { return manager().sheetView() != nullptr; }));
    driver_.runFor(0.3);
    // No share script is set here, so the hand-off is recorded but no success comes back. Nothing
    // may be reported to the server then, and the address must still be cleared.
    ASSERT_TRUE(driver_.tapText("QQ空间"));
    driver_.runFor(0.5);
    EXPECT_EQ(services::SocialKit::sharedInstance().shareHandOffs().size(), 1u);
    EXPECT_TRUE(server_.requestsTo("/share/achievement/current/success").empty());
    EXPECT_FALSE(manager().shareUrl());

    int failures = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        ShareManager::kMsgDidShareFailed, [&](const auto&) { ++failures; });
    // Set after the first share is over, so it affects just the second registration. That one must
    // post the failure message once and show the alert.
    server_.setOverride("/share/achievement/current", RouteOverride::answering(500));
    manager().shareAchievementsFromController(nav_);
    ASSERT_TRUE(runUntil([&] { return failures == 1; }));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->title, "分享失败");
    EXPECT_EQ(alerts_.frontAlert()->message, "未能获取分享信息");
}

}  // namespace student_me_test
