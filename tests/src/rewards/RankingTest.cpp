// Class rankings and the leader board against the local service: rows read by their six keys only,
// the own row and its defeated count, the leader board's places, own row and learning figures,
// and today's ranking with its champion header and emitter burst.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../account/SampleStudentTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "gfx/EmitterLayer.h"
#include "src/Common/state/PathTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/rewards/ClassRanking.h"
#include "src/rewards/LeaderBoardViewController.h"
#include "src/rewards/LeaderListCell.h"
#include "src/rewards/RankingViewController.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"
#include "ui/Window.h"

namespace ranking_test {

using devserver::RouteOverride;

// Keeps just the value of the parse result, so a slip in one of the JSON literals below is not
// reported at this point.
base::Value json(const std::string& text) {
    return base::Json::parse(text).value;
}

TEST(ClassRankingTest, ReadsOnlyItsSixKeys) {
    // The userId comes as a string here and as a bare number in the lists further down; both have
    // to end as the same integer. The number 3 and the rank 7 differ on purpose of the check:
    // taking the place from the wrong key would give 7 and fail.
    const ClassRanking row = ClassRanking::fromDictionary(
        json(R"({"userId": "2001", "nickname": "小明", "realName": "王小明", "figureUrl": "f.png",
                 "number": 3, "score": 1250, "defeatedNumbers": 99, "rank": 7})"));
    EXPECT_EQ(row.userId, 2001);
    EXPECT_EQ(row.nickname, "小明");
    EXPECT_EQ(row.realName, "王小明");
    EXPECT_EQ(row.figureUrl, "f.png");
    EXPECT_EQ(row.number, 3);
    EXPECT_EQ(row.score, 1250);
    // The answer cannot set the count the student's own share reports.
    EXPECT_EQ(row.defeatedNumbers, 0);
    // Values of the wrong type fall back to the field's empty value instead of failing the whole
    // row. The conversion is one-sided: the text "2001" above becomes a number, but the number 5
    // does not become the nickname "5".
    const ClassRanking odd =
        ClassRanking::fromDictionary(json(R"({"userId": [1], "nickname": 5, "score": "many"})"));
    EXPECT_EQ(odd.userId, 0);
    EXPECT_EQ(odd.nickname, "");
    EXPECT_EQ(odd.score, 0);
}

// Each list is read as student 7. The position is a zero-based index into the list, and the
// defeated count is the number of rows whose score is strictly below the own score.
TEST(ClassRankingTest, OwnRowAndDefeatedCount) {
    struct Case {
        const char* name;
        const char* list;
        std::int64_t ownScore, defeated;
        std::optional<std::size_t> position;
    };
    // In the first case student 7 stands at indexes 0 and 2, and the last one counts: position 2,
    // score 30. Of the scores 10, 50 and 30 just the 10 is below 30, so one is defeated, even
    // though that row is the student's own earlier one. With no own row the score is taken as 0:
    // -1 is below it and 0 is not, which gives 1.
    const Case cases[] = {
        {"later own row wins", R"([{"userId":7,"score":10},{"userId":1,"score":50},
                                   {"userId":7,"score":30}])",
         30, 1, 2},
        {"equal scores are not beaten", R"([{"userId":7,"score":20},{"userId":2,"score":20},
                                            {"userId":3,"score":19}])",
         20, 1, 0},
        {"everyone else lower", R"([{"userId":7,"score":9},{"userId":2,"score":1},
                                    {"userId":3,"score":0}])",
         9, 2, 0},
        {"no own row counts against 0", R"([{"userId":2,"score":-1},{"userId":3,"score":0}])", 0, 1,
         std::nullopt},
        {"empty list", "[]", 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases hold the bare array; listFromReply expects the whole reply, with the rows
        // under "list".
        const auto rows =
            ClassRanking::listFromReply(json(std::string(R"({"list": )") + c.list + "}"));
        // Both sides are optionals, so the two cases without an own row also check that no
        // position comes back, which is different from position 0.
        EXPECT_EQ(ClassRanking::ownPosition(rows, 7), c.position);
        const ClassRanking self = ClassRanking::selfRankIn(rows, 7);
        EXPECT_EQ(self.score, c.ownScore);
        EXPECT_EQ(self.defeatedNumbers, c.defeated);
    }
}

// Fixture for the screens that show rankings. SetUp signs the sample student in and gives the
// current user an achievement with known figures, showIn puts a screen into a fresh window on a
// chosen device, and the tests then ask the screen for its data and wait for the local service's
// answer. The student's id is 2001, which is how the screens tell the own row from the others.
class RankingScreenTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        // The base class has to be set up first, because signing in needs its server.
        NetUIWorld::SetUp();
        samplestudent::signIn(server_);
        auto user = std::make_shared<StudentUser>();
        auto achievement = std::make_shared<Achievement>();
        // The full leader board reads these back: 100 gold and 4 stars are expected as rows 8 and
        // 9 of its statistics.
        achievement->setGold(100);
        achievement->setTotalStar(4);
        achievement->setFinishedCourseCount(2);
        user->setAchievement(achievement);
        CurrentStudent::setCurrentUser(user);
    }
    // The device profile is selected before the window is made, so that the window and the screen
    // are both built under it. A failed assertion here ends this helper but not the calling test.
    void showIn(const char* device, const std::shared_ptr<ui::ViewController>& screen) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        window_->setRootViewController(ui::NavigationController::create(screen));
        driver_.runFor(0.3);
    }
    // Asks the data source for the cell directly, so a row need not be visible to be checked. The
    // result is null when the row's cell is of another class, which callers must test before using
    // it.
    std::shared_ptr<LeaderListCell> listCell(ui::TableView& table, std::size_t row) {
        return std::dynamic_pointer_cast<LeaderListCell>(
            table.dataSource()->tableView_cellForRowAtIndexPath(table, {0, row}));
    }
    // Looked up through the current user at each call, so the tests read the same object that the
    // screen is expected to update.
    static std::shared_ptr<Achievement> achievement() {
        return CurrentStudent::currentUser()->achievement();
    }
    ui::testing::UIDriver driver_;
};

TEST_F(RankingScreenTest, PlainLeaderBoardShowsPlacesAndTheOwnRowAsMe) {
    // The second row has no number, and its expected place, 2, agrees with where it stands. The
    // third has number 7 although it stands third, and 7 is what must be shown: a number in the
    // answer wins over the position.
    server_.setOverride("/event/statistic/score/list", RouteOverride::answeringJson(R"({"list": [
            {"userId": 2003, "nickname": "小红", "score": 900, "number": 1},
            {"userId": 2001, "nickname": "小明", "score": 800},
            {"userId": 2002, "nickname": "小新", "score": 0, "number": 7}]})"));
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        // The argument true chooses the plain form, which has no segmented control and makes no
        // request for learning figures; false gives the full form used in the next tests.
        auto board = LeaderBoardViewController::init(true);
        showIn(device, board);
        board->getLeaderBoardInfo();
        // The table does not exist until a list has arrived, so its presence marks the answer as
        // handled. Dereferencing it before this wait would be a null access.
        ASSERT_TRUE(runUntil([&] { return board->leaderListTableView() != nullptr; }));
        driver_.runFor(0.5);
        auto& table = *board->leaderListTableView();
        ASSERT_EQ(table.numberOfRowsInSection(0), 3u);
        struct Row {
            std::string name, score, place;
            bool mark;
        };
        // The own row shows "我" in place of the nickname 小明 from the answer, and it is the one row
        // with the mark. A score of 0 is printed as "0" and not left blank.
        const Row want[] = {
            {"小红", "900", "1", false}, {"我", "800", "2", true}, {"小新", "0", "7", false}};
        for (std::size_t i = 0; i < 3; ++i) {
            auto cell = listCell(table, i);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->nameLabel()->text(), want[i].name);
            EXPECT_EQ(cell->scoreLabel()->text(), want[i].score);
            EXPECT_EQ(cell->indexLabel()->text(), want[i].place);
            EXPECT_EQ(!cell->markView()->isHidden(), want[i].mark);
            // White on the mark, black elsewhere in the plain list.
            EXPECT_EQ(cell->nameLabel()->textColor(),
                      want[i].mark ? gfx::Color::white() : gfx::Color::black());
        }
        EXPECT_EQ(board->myRank(), 2);
        EXPECT_FALSE(board->segControl());
        // The plain list asks for no learning figures.
        EXPECT_TRUE(server_.requestsTo("/event/statistic/learning").empty());
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("leader_board_") + device + ".png")));
    }
}

TEST_F(RankingScreenTest, FullLeaderBoardFetchesAndSavesTheLearningFigures) {
    auto board = LeaderBoardViewController::init(false);
    showIn("phone-4.7", board);
    board->getLeaderBoardInfo();
    // Two waits are needed: the server records the request before the screen has handled the
    // answer. The second wait ends when the use time has been stored in the achievement, and the
    // rows are read after that.
    ASSERT_TRUE(runUntil([&] { return !server_.requestsTo("/event/statistic/learning").empty(); }));
    ASSERT_TRUE(runUntil([&] { return achievement()->useTime() == "7200"; }));
    const auto& values = board->learningStatisticArray();
    ASSERT_EQ(values.size(), LeaderBoardViewController::kStatisticRows);
    // Rows are addressed by fixed index: 3 is the word count read, 4 the listening time, 6 the use
    // time, 7 the finished courses, 8 the gold and 9 the stars. Moving a row in the screen means
    // changing these indexes too.
    EXPECT_EQ(values[3], "120");
    EXPECT_EQ(values[6], "7200");
    EXPECT_EQ(values[8], "100");
    EXPECT_EQ(values[9], "4");
    EXPECT_EQ(achievement()->readWordCount(), "120");
    // The test calls the handler itself after setting the index. The second of running time lets
    // any fade finish, since the alphas below are compared with exact 1 and 0.
    board->segControl()->setSelectedSegmentIndex(1);
    board->segDidSelected();
    driver_.runFor(1);
    EXPECT_EQ(board->learningStatisticTableView()->alpha(), 1);
    EXPECT_EQ(board->leaderListTableView()->alpha(), 0);
    EXPECT_TRUE(driver_.hasText("阅读量"));
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("leader_board_statistics_phone-4.7.png")));

    // A later answer without "completed" leaves the course count and its row as they were; the
    // figures are kept and shown as the service gives them, words and decimals included.
    const std::int64_t courses = achievement()->finishedCourseCount();
    const std::string courseRow = board->learningStatisticArray()[7];
    // This answer has just two figures. The word count is absent as well, so "120" must survive
    // from the first answer, while the number 2.5 must be stored as the text "2.5".
    server_.setOverride(
        "/event/statistic/learning",
        RouteOverride::answeringJson(R"({"useTime": "12小时27分钟", "listeningTime": 2.5})"));
    board->getLeaderBoardInfo();
    // Waits for the new text and not for a request, because the first answer's request is already
    // in the log and "7200" stays in place until the second answer is handled.
    ASSERT_TRUE(runUntil([&] { return achievement()->useTime() == "12小时27分钟"; }));
    EXPECT_EQ(achievement()->listeningTime(), "2.5");
    EXPECT_EQ(board->learningStatisticArray()[6], "12小时27分钟");
    EXPECT_EQ(board->learningStatisticArray()[4], "2.5");
    EXPECT_EQ(achievement()->readWordCount(), "120");
    EXPECT_EQ(achievement()->finishedCourseCount(), courses);
    EXPECT_EQ(board->learningStatisticArray()[7], courseRow);
    // Changes the coins on the achievement without asking the service again; row 8 must follow
    // from 100 to 150 by itself.
    achievement()->updateLocalCoin(150);
    driver_.runFor(0.1);
    EXPECT_EQ(board->learningStatisticArray()[8], "150");
}

TEST_F(RankingScreenTest, FailedListSaysSoAndKeepsNoRows) {
    // The full form is used because it normally goes on to fetch the learning figures. The plain
    // form asks for none in any case, so the last check would prove nothing there.
    server_.setOverride("/event/statistic/score/list", RouteOverride::answering(500));
    auto board = LeaderBoardViewController::init(false);
    showIn("tablet", board);
    board->getLeaderBoardInfo();
    ASSERT_TRUE(runUntil([&] { return driver_.hasText(LeaderBoardViewController::kFailText); }));
    EXPECT_FALSE(board->leaderListTableView());
    EXPECT_TRUE(server_.requestsTo("/event/statistic/learning").empty());
}

TEST_F(RankingScreenTest, TodayRankingCrownsTheFirstRowWithABurst) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        auto ranking = RankingViewController::create();
        // The form is chosen before the view is shown and before createTableWithFrame, which
        // starts the loading that the next wait depends on.
        ranking->setIsTodayRanking(true);
        showIn(device, ranking);
        ranking->view()->setBackgroundColor(gfx::Color::fromRGB255(38, 52, 74));
        ranking->createTableWithFrame(ranking->view()->bounds());
        ASSERT_TRUE(runUntil([&] { return ranking->headerView() != nullptr; }));
        // The service's today list: every student by today's score, numbered from 1.
        ASSERT_EQ(ranking->classRankingArray().size(), 3u);
        // The champion is the first row of the list, so the header must carry that row's nickname.
        EXPECT_EQ(ranking->headerView()->userNameLabel()->text(),
                  ranking->classRankingArray().front().nickname);
        // The table starts below the space kept for the header. The tolerance allows for rounding
        // in the layout.
        EXPECT_NEAR(ranking->tableView()->frame().y(), ranking->spaceAboveTable(), 1e-3);
        auto emitter = ranking->headerView()->emitterLayer();
        ASSERT_TRUE(emitter);
        EXPECT_EQ(emitter->emitterShape(), gfx::EmitterShape::Circle);
        // The key path goes through two levels of named cells: the layer's "ring" cell, and the
        // "circle" cell that the ring itself emits.
        EXPECT_EQ(
            emitter->valueForKeyPath("emitterCells.ring.emitterCells.circle.birthRate").number(),
            10);
        // The burst runs the ring's birth rate from 125 down to 0 in half a second.
        EXPECT_TRUE(emitter->animationForKey(TodayRankingHeaderView::kBurstKey));
        // At 0.2 seconds the half-second burst is still running, so the picture shows particles.
        // After three more seconds the animation must have removed itself from the layer.
        driver_.runFor(0.2);
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("today_ranking_") + device + ".png")));
        driver_.runFor(3);
        EXPECT_FALSE(emitter->animationForKey(TodayRankingHeaderView::kBurstKey));
        const ClassRanking self = ranking->getSelfRankInfo();
        EXPECT_EQ(self.userId, 2001);
        EXPECT_EQ(self.nickname, "小明");
    }
}

// The result page lays a ranking into its dark panel: the other students' names and places, white
// on clear rows, stand on that panel's ground, in both forms.
TEST_F(RankingScreenTest, OtherRowsShowTheirWhiteTextsOnTheHostsDarkPanel) {
    // As fractions of 1 the panel's parts add up to (24 + 30 + 42) / 255, about 0.38, while white
    // adds up to 3. The limit of 1.2 further down lies between the two, with room for smoothing at
    // the edges of the text.
    const gfx::Color panel = gfx::Color::fromRGB255(24, 30, 42);
    for (const char* device : {"tablet", "phone-4.7"}) {
        for (const bool today : {true, false}) {
            SCOPED_TRACE(std::string(device) + (today ? " today" : " total"));
            auto host = ui::ViewController::make<ui::ViewController>();
            showIn(device, host);
            host->view()->setBackgroundColor(panel);
            auto ranking = RankingViewController::create();
            // The form is set before the view is first asked for. The ranking is not pushed or
            // presented: its view is placed inside the host's, and the local pointer keeps the
            // controller alive for the whole pass.
            ranking->setIsTodayRanking(today);
            ranking->view()->setFrame(host->view()->bounds());
            host->view()->addSubview(ranking->view());
            ranking->createTableWithFrame(ranking->view()->bounds());
            ASSERT_TRUE(runUntil([&] { return ranking->classRankingArray().size() == 3; }));
            driver_.runFor(0.5);
            auto& table = *ranking->tableView();
            // Taken from the table and not through listCell, because the label's place on screen
            // is needed, and a cell fresh from the data source would not be laid out in the
            // window.
            auto other =
                std::dynamic_pointer_cast<LeaderListCell>(table.cellForRowAtIndexPath({0, 1}));
            ASSERT_TRUE(other);
            // Guards the choice of row: if the own student stood second, its row would be marked
            // and the colour checks would be about the wrong kind of row.
            ASSERT_TRUE(other->markView()->isHidden());
            EXPECT_EQ(other->nameLabel()->textColor(), gfx::Color::white());
            EXPECT_EQ(other->indexLabel()->textColor(), gfx::Color::white());
            EXPECT_FALSE(other->nameLabel()->text().empty());
            EXPECT_EQ(other->indexLabel()->text(), "2");
            // The ground beside the name: dark, as the panel is.
            const auto shot = driver_.screenshot(1);
            ASSERT_TRUE(shot);
            // Converting to a null view gives window coordinates, as in UIKit, which match the
            // screenshot. The sample is taken 4 points right of the label at mid height, so no
            // glyph is hit.
            const gfx::Rect name =
                other->nameLabel()->convertRect_toView(other->nameLabel()->bounds(), nullptr);
            const gfx::Color ground = shot->colorAt({name.maxX() + 4, name.midY()});
            EXPECT_LT(ground.r + ground.g + ground.b, 1.2)
                << "the white names stand on a light ground";
            // The file name carries the device but not the form, so saving both forms would
            // overwrite one with the other.
            if (!today)
                ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath(
                    std::string("ranking_in_panel_") + device + ".png")));
        }
    }
}

}  // namespace ranking_test
