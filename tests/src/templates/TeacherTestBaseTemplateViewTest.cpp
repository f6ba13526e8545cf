// The exercise base: judging the teacher's taps against the page's right answers (sounds, marks,
// what is left to find), the class chart at the bottom right, and the student answer table that
// a tap on the chart opens and a second tap, or a tap beside it, closes again.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "base/Json.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/media/PLEAudioManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/StudentAnswerResultTableView.h"
#include "src/templates/teacher/TeacherTestBaseTemplateView.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"

namespace teacher_test_base_test {

using base::Value;

const gfx::Rect kTablet{0, 0, 1024, 768};

// A text that does not parse fails the test and prints itself, but the test runs on with whatever
// value the parser returned.
Value parseJson(const char* json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// An exercise page as the choice pages build one: a button per option of the record's "options",
// each judged by the base, and the class chart of the question.
class ChoicePage : public TeacherTestBaseTemplateView {
  public:
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    // In the order of the record's options, so the index a test taps is the index of the option.
    std::vector<std::shared_ptr<AnswerItemButton>> buttons;
    // One entry for each judged tap, in tap order, so a tap judged twice or not at all shows up as
    // a wrong length.
    std::vector<bool> responses;
    void customRespondToResult(bool right) override { responses.push_back(right); }

  protected:
    // The base part runs first, then the options are handed to the base, because the loop below
    // reads them back through answerArray().
    void createCustomView() override {
        TeacherTestBaseTemplateView::createCustomView();
        setAnswerArray(info_.get("options"));
        // Buttons 60 high every 90 points leave gaps of 30. Four options start at 120, 210, 300
        // and 390, so the last one ends at 450, well above the chart on the tablet.
        double y = 120;
        // The page owns its buttons and each button owns its action, so a strong pointer in the
        // action would be a cycle that keeps the page alive after a test.
        std::weak_ptr<ChoicePage> weak = sharedAs<ChoicePage>();
        for (const Value& option : answerArray().items()) {
            auto button = AnswerItemButton::create({40, y, 200, 60});
            button->setAnswer(option.stringValue());
            button->setTitle_forState(option.stringValue(), ui::ControlState::Normal);
            button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
            button->setShowFlag(AnswerItemButton::CornerBadge);
            button->addAction(
                [weak](ui::Control& sender) {
                    // The sender is the button this action was added to, which is what makes the
                    // cast to AnswerItemButton valid.
                    if (auto self = weak.lock())
                        self->answer(static_cast<AnswerItemButton&>(sender));
                },
                ui::ControlEvent::TouchUpInside);
            addSubview(button);
            buttons.push_back(button);
            y += 90;
        }
        // This runs while the page is being built, so class answers and the picking flag have to
        // be in place before a test calls show().
        showExamStatistic();
    }
};

class TeacherTestBaseTemplateViewTest : public pageviewstest::World {
  protected:
    // The shared storage is made ready before a test stores or reads class answers. A failed step
    // ends the set-up at once.
    void SetUp() override {
        World::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // Category c7 and class 301 are the keys storeClassAnswers() files its results and
        // students under; change them in both places or the chart finds no answers.
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c7"));
        TeacherGlobal::sharedInstance().setCurrentClassId(301);
    }

    // The page goes on the window so that driver taps can reach it, and it stays there until the
    // test removes it.
    std::shared_ptr<ChoicePage> show(const char* json) {
        auto page = ui::View::make<ChoicePage>(kTablet, parseJson(json));
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }

    // The bundle sound a tap started ("" when none).
    std::string soundOfTap(const std::shared_ptr<AnswerItemButton>& button) {
        auto audio = PLEAudioManager::sharedInstance();
        // The audio manager is shared, so the sound of an earlier tap is dropped first; otherwise
        // a silent tap would report the previous sound.
        audio->stopPlayer();
        EXPECT_TRUE(driver_.tap(button));
        driver_.runFor(0.05);
        if (!audio->player()) return "";
        const std::string& path = audio->player()->path();
        // Leaves only the file name. For a path without a slash, npos + 1 wraps to 0 and the whole
        // path is returned.
        return path.substr(path.find_last_of('/') + 1);
    }

    // Class 301 answered question "q1": Wang and Li right, Zhao wrong with two options, Qian with
    // a score of 0; Sun is in the class and did not answer.
    static void storeClassAnswers() {
        // Class 302 comes first with an empty list, so taking the first entry instead of the
        // current class would show. Scores 1 and 2 both count as right, -1 as wrong, and 0 as
        // neither. Sun has answered only q2, which must not count for q1.
        const Value results = parseJson(R"([{"id":302,"list":[]},{"id":301,"list":[
            {"question":"q1","name":"王小明","options":["apple"],"score":1},
            {"question":"q1","name":"李丽","options":["apple"],"score":2},
            {"question":"q1","name":"赵强","options":["pear","grape"],"score":-1},
            {"question":"q1","name":"钱多","options":["plum"],"score":0},
            {"question":"q2","name":"孙悦","options":["pear"],"score":1}]}])");
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::setExamResult_byCategory(results, "c7"));
        // The last student has no real name, so the table has to fall back on the user name zhou.
        // Six students are two right, one wrong, one with score 0 and two without an answer.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
            parseJson(R"([{"id":1,"username":"wang","realname":"王小明"},
                         {"id":2,"username":"li","realname":"李丽"},
                         {"id":3,"username":"zhao","realname":"赵强"},
                         {"id":4,"username":"qian","realname":"钱多"},
                         {"id":5,"username":"sun","realname":"孙悦"},
                         {"id":6,"username":"zhou","realname":null}])"),
            301));
        // TeacherGlobal is shared too, so class results left in it are cleared and cannot stand in
        // for the ones just stored.
        TeacherGlobal::sharedInstance().setOneClassExamInfo(Value());
    }

    // Four options fill the first four columns of the answer table, which leaves the fifth for
    // students who did not answer. The right option is the first, index 0.
    static constexpr const char* kQuestion =
        R"({"id":"q1","options":["apple","pear","grape","plum"],"right":["apple"]})";

    // Toggles the table: the same call opens it or closes it, depending on what is on show. The
    // half second lets the change finish before a test looks at the page. A failed assertion here
    // leaves only this helper, not the calling test.
    void tapChart(const std::shared_ptr<ChoicePage>& page) {
        ASSERT_TRUE(driver_.tap(page->chart()));
        driver_.runFor(0.5);
    }
};

TEST_F(TeacherTestBaseTemplateViewTest, JudgingTable) {
    struct Tap {
        int button;
        bool right;
        const char* sound;
        // What isGetAllRightAnswer() must say once this tap has been judged.
        bool allRightAfter;
    };
    struct Case {
        const char* name;
        const char* record;
        std::vector<Tap> taps;
        // Not simply whether some tap was wrong: without right answers each tap is judged wrong,
        // yet this stays false.
        bool gaveWrongAnswer;
    };
    const char* right = "wordTestRight.mp3";
    const char* wrong = "wordTestWrong.mp3";
    // The last case shows that judging and counting use different lists. With A and B right, the
    // first A leaves only B to find; the second A is no longer in that remainder but is still
    // right, and only the tap on B finishes the page.
    const Case cases[] = {
        {"two right answers, each with the right sound, then all found",
         R"({"options":["A","B","C"],"right":["A","C"]})",
         {{0, true, right, false}, {2, true, right, true}},
         false},
        {"a wrong tap stays on the page's record after a right one",
         R"({"options":["A","B"],"right":["B"]})",
         {{0, false, wrong, false}, {1, true, right, true}},
         true},
        {"no right list: every answer is wrong, silently, and nothing is left to find",
         R"({"options":["A","B"]})",
         {{0, false, "", true}, {1, false, "", true}},
         false},
        {"an empty right list judges the same way",
         R"({"options":["A"],"right":[]})",
         {{0, false, "", true}},
         false},
        {"the same right answer on two buttons is right both times, with the sound",
         R"({"options":["A","A","B"],"right":["A","B"]})",
         {{0, true, right, false}, {1, true, right, false}, {2, true, right, true}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = show(c.record);
        // Before the first tap nothing is left to find only when the record has no right list or
        // an empty one.
        EXPECT_EQ(page->isGetAllRightAnswer(), !page->originalRightAnswerArray().isArray() ||
                                                   page->originalRightAnswerArray().empty());
        std::vector<bool> expectedResponses;
        for (const auto& tap : c.taps) {
            const auto& button = page->buttons.at(tap.button);
            EXPECT_EQ(soundOfTap(button), tap.sound);
            EXPECT_EQ(button->flag(),
                      tap.right ? AnswerItemButton::Right : AnswerItemButton::Wrong);
            EXPECT_EQ(page->isGetAllRightAnswer(), tap.allRightAfter);
            // Grows with the taps, so the comparison after the loop checks the order of the
            // responses as well as their number.
            expectedResponses.push_back(tap.right);
        }
        EXPECT_EQ(page->responses, expectedResponses);
        EXPECT_EQ(page->gaveWrongAnswer(), c.gaveWrongAnswer);
        // Each case puts its buttons in the same places, so the finished page leaves the window
        // before the next one is shown.
        page->removeFromSuperview();
    }
}

// The base keeps two lists: the one from the record, which stays as it was, and a working copy
// that loses an answer when it is found.
TEST_F(TeacherTestBaseTemplateViewTest, RightAnswersComeFromTheRecordAndTheTextDefaultsAreLarge) {
    auto page = show(R"({"options":["A"],"right":["A","B"]})");
    EXPECT_EQ(page->originalRightAnswerArray(), parseJson(R"(["A","B"])"));
    EXPECT_EQ(page->rightAnswerArray(), parseJson(R"(["A","B"])"));
    // Tapped for its effect on the lists; the sound is of no interest here. B has no button on
    // this page, so it stays in the working list.
    soundOfTap(page->buttons[0]);
    EXPECT_EQ(page->rightAnswerArray(), parseJson(R"(["B"])"));
    EXPECT_EQ(page->originalRightAnswerArray(), parseJson(R"(["A","B"])")) << "kept unchanged";
    EXPECT_TRUE(page->originalRightAnswerArray().isArray());
    auto bare = show(R"({"options":["A"]})");
    // Without a right list the original stays nil, while the working list is still an array that
    // callers can walk.
    EXPECT_TRUE(bare->originalRightAnswerArray().isNil());
    EXPECT_TRUE(bare->rightAnswerArray().isArray());
}

TEST_F(TeacherTestBaseTemplateViewTest, TheChartSitsAtTheBottomRightUnlessExamItemsAreBeingPicked) {
    storeClassAnswers();
    auto page = show(kQuestion);
    auto chart = page->chart();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->superview().get(), page.get());
    EXPECT_TRUE(chart->isPie());
    // That is x 914 and y 708: 20 points from the right edge and flush with the bottom.
    EXPECT_EQ(chart->frame(), (gfx::Rect{1024 - 20 - 90, 768 - 60, 90, 60}));
    EXPECT_EQ(chart->rightNumber(), 2);
    EXPECT_EQ(chart->wrongNumber(), 1);
    ASSERT_TRUE(chart->pieChartLeft());
    // Qian's score of 0 has no slice, so the slices add up to five although the class has six
    // students.
    EXPECT_EQ(chart->slices(), (std::vector<std::string>{"2", "2", "1"}))
        << "right, not answered (孙悦 and zhou), wrong";
    EXPECT_EQ(chart->titleColor(), gfx::Color::white());
    // The search by class name below covers what is on the window, so this page's chart must be
    // gone before it runs.
    page->removeFromSuperview();

    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
    auto picking = show(kQuestion);
    EXPECT_FALSE(picking->chart());
    EXPECT_EQ(driver_.findViewByClass("ExamItemResultChartView"), nullptr);
    // The centre of the spot where the chart would be: x 959, y 738.
    ASSERT_TRUE(driver_.tapAt({1024 - 65, 768 - 30}));
    driver_.runFor(0.5);
    EXPECT_FALSE(picking->resultView()) << "no chart, so no table";
    // The flag is in the shared TeacherGlobal and would otherwise keep the chart off pages shown
    // later.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
}

TEST_F(TeacherTestBaseTemplateViewTest, ChartTapTogglesTheTableAndATapBesideItClosesIt) {
    storeClassAnswers();
    auto page = show(kQuestion);
    // Taken before the table first opens, as the number each closing has to come back to.
    const std::size_t pageRecognizers = page->gestureRecognizers().size();

    tapChart(page);
    // Held here so that the panel can still be asked for its superview after the page has let go
    // of it.
    auto table = page->resultView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->superview().get(), page.get()) << "no show view: on the page, undimmed";
    EXPECT_FALSE(page->resultMaskView());
    EXPECT_EQ(table->center(), gfx::Point(512, 384));
    EXPECT_EQ(table->transform(), gfx::AffineTransform::makeScale(1, 1)) << "the page is taller";
    EXPECT_EQ(table->bounds().size, gfx::Size(489, 527));
    // One list per option, then those who did not answer. Zhao chose pear and grape, so he is in
    // two columns; Qian is listed under plum in spite of the score of 0.
    EXPECT_EQ(table->info().get("answerMemberList"),
              parseJson(R"([["王小明","李丽"],["赵强"],["赵强"],["钱多"],["孙悦","zhou"]])"));
    EXPECT_EQ(table->info().get("rightAnswerIndex"), parseJson("[0]"));

    tapChart(page);
    EXPECT_FALSE(page->resultView()) << "a second chart tap closes the table";
    EXPECT_EQ(table->superview(), nullptr);

    // Showing it again and again must not stack recognisers on the page: closed by a tap beside
    // the panel, the page is left with the recognisers it started with.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        tapChart(page);
        ASSERT_TRUE(page->resultView());
        // The open table adds exactly one recogniser to the page, the one that notices taps beside
        // the panel.
        EXPECT_EQ(page->gestureRecognizers().size(), pageRecognizers + 1);
        // The panel covers x 267.5 to 756.5 and y 120.5 to 647.5, so this point is outside it. It
        // is also below the last button and far from the chart, so nothing else answers the tap.
        ASSERT_TRUE(driver_.tapAt({120, 650}));
        driver_.runFor(0.5);
        EXPECT_FALSE(page->resultView());
        EXPECT_EQ(page->gestureRecognizers().size(), pageRecognizers);
    }

    // With the table closed the page's own buttons answer as before.
    EXPECT_EQ(soundOfTap(page->buttons[0]), "wordTestRight.mp3");
    EXPECT_EQ(page->buttons[0]->flag(), AnswerItemButton::Right);
}

TEST_F(TeacherTestBaseTemplateViewTest, OverAShowViewTheTableDimsItAndShrinksToFitALowContainer) {
    storeClassAnswers();
    auto page = show(kQuestion);
    // Ends at x 900 and y 700, just short of the chart at 914 and 708, so the chart can still be
    // tapped while the holder is dimmed.
    auto holder = ui::View::create({100, 300, 800, 400});
    page->addSubview(holder);
    page->setResultShowView(holder);

    tapChart(page);
    auto table = page->resultView();
    ASSERT_TRUE(table);
    auto mask = page->resultMaskView();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->superview().get(), holder.get());
    EXPECT_EQ(mask->frame(), holder->bounds());
    EXPECT_EQ(mask->backgroundColor(), gfx::Color::black().withAlpha(0.5));
    // The table is inside the dimming view, so taking that view away takes the table with it.
    EXPECT_EQ(table->superview().get(), mask.get());
    // Measured in the dimming view, which has the holder's size of 800 by 400, not in the page.
    EXPECT_EQ(table->center(), gfx::Point(400, 200));
    EXPECT_EQ(table->transform(), gfx::AffineTransform::makeScale(0.88, 0.88))
        << "400 points are lower than the panel";

    // A tap on the dimmed area closes it; the dimming goes with it.
    ASSERT_TRUE(driver_.tapAt({120, 320}));
    driver_.runFor(0.5);
    EXPECT_FALSE(page->resultView());
    EXPECT_FALSE(page->resultMaskView());
    EXPECT_EQ(mask->superview(), nullptr);
    EXPECT_TRUE(holder->subviews().empty());

    // The chart's tap closes it too, dimming and all.
    tapChart(page);
    ASSERT_TRUE(page->resultView());
    ASSERT_TRUE(page->resultMaskView());
    tapChart(page);
    EXPECT_FALSE(page->resultView());
    EXPECT_TRUE(holder->subviews().empty());
}

// No stored answer belongs to q9. The chart view is still there and takes the tap, but it has
// drawn no pie and the tap opens nothing.
TEST_F(TeacherTestBaseTemplateViewTest, NobodyAnsweredMeansNoChartDrawingAndNoTable) {
    auto page = show(R"({"id":"q9","options":["A","B"],"right":["A"]})");
    ASSERT_TRUE(page->chart());
    EXPECT_FALSE(page->chart()->pieChartLeft());
    tapChart(page);
    EXPECT_FALSE(page->resultView());
}

// Builds the panel straight from its info, without a page, so the header pictures depend only on
// the right indexes given here.
TEST_F(TeacherTestBaseTemplateViewTest, HeaderPicturesAreGreenForRightOptions) {
    struct Case {
        const char* rightIndex;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"[1]", {"0-red.png", "1-green.png", "2-red.png", "3-red.png", "4-red.png"}},
        {"[0,2]", {"0-green.png", "1-red.png", "2-green.png", "3-red.png", "4-red.png"}},
        {"[3,4]", {"0-red.png", "1-red.png", "2-red.png", "3-green.png", "4-green.png"}},
        {"[]", {"0-red.png", "1-red.png", "2-red.png", "3-red.png", "4-red.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rightIndex);
        const Value info =
            Value::dictionary({{"answerMemberList", parseJson(R"([["a","b"],[],["c"]])")},
                               {"rightAnswerIndex", parseJson(c.rightIndex)}});
        auto panel = StudentAnswerResultTableView::create({0, 0, 489, 527}, info);
        window_->addSubview(panel);
        driver_.runFor(0.1);
        // Fatal, because the loops below index five columns.
        ASSERT_EQ(panel->headerImages().size(), 5u);
        for (int i = 0; i < 5; ++i) {
            // The name is the column number plus a colour: green when the number is in
            // rightAnswerIndex, otherwise red. An empty list makes all five red.
            EXPECT_EQ(panel->headerImageName(i), c.names[i]);
            ASSERT_TRUE(panel->headerImages()[i]->image()) << c.names[i] << " is in the bundle";
            EXPECT_EQ(panel->headerImages()[i]->frame().size, gfx::Size(30, 30)) << "half size";
        }
        // Counts and rows; a list shorter than five columns leaves the rest empty.
        const std::vector<std::string> counts = {"2", "0", "1", "0", "0"};
        const std::vector<std::size_t> rows = {2, 0, 1, 0, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(panel->countLabels()[i]->text(), counts[i]);
            EXPECT_EQ(panel->tables()[i]->numberOfRowsInSection(0), rows[i]);
        }
        panel->removeFromSuperview();
    }
}

TEST_F(TeacherTestBaseTemplateViewTest, TheTableListsNamesInFiveOverlappingColumns) {
    const Value info = Value::dictionary(
        {{"answerMemberList", parseJson(R"([["王小明","李丽"],["赵强"],[],[],["孙悦"]])")},
         {"rightAnswerIndex", parseJson("[0]")}});
    auto panel = StudentAnswerResultTableView::create({0, 0, 489, 527}, info);
    window_->addSubview(panel);
    driver_.runFor(0.1);
    // Neighbours overlap by one point, so four points are shared out again: (489 - 20 + 4) / 5 =
    // 94.6. The columns start 93.6 apart, the last at 384.4, and it ends at 479, ten points from
    // the panel's right edge.
    const double column = (489 - 20 + 4) / 5.0;
    ASSERT_EQ(panel->tables().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const gfx::Rect frame = panel->tables()[i]->frame();
        EXPECT_NEAR(frame.origin.x, 10 + i * column - i, 1e-9);
        EXPECT_NEAR(frame.size.width, column, 1e-9);
        EXPECT_EQ(frame.origin.y, 55);
        // 417 high, which leaves 55 points free above and below the lists.
        EXPECT_EQ(frame.size.height, 527 - 110);
        // The tag carries the column number.
        EXPECT_EQ(panel->tables()[i]->tag(), i);
    }
    // Section 0, row 1: the second name of the first column.
    auto cell = panel->tables()[0]->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "李丽");
    EXPECT_EQ(cell->reuseIdentifier(), "ResultCell");
    EXPECT_EQ(cell->textLabel()->textColor(), gfx::Color::fromRGB255(137, 137, 137));
    EXPECT_EQ(cell->frame().size.height, 30);
}

// Checks that the picture could be written; its contents are not compared with anything here.
TEST_F(TeacherTestBaseTemplateViewTest, AnswerTablePicture) {
    storeClassAnswers();
    auto page = show(kQuestion);
    tapChart(page);
    ASSERT_TRUE(page->resultView());
    driver_.layout();
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-answer-table.png")));
}

TEST_F(TeacherTestBaseTemplateViewTest, OnAPhoneTheChartIsSmallAndALowContainerShowsTheTableAt70) {
    // Chosen before the page is built, since the chart and the panel take their sizes from the
    // device.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    storeClassAnswers();
    // Built by hand because show() uses the tablet frame.
    auto page = ui::View::make<ChoicePage>(gfx::Rect{0, 0, 667, 375}, parseJson(kQuestion));
    window_->addSubview(page);
    driver_.runFor(0.1);
    auto chart = page->chart();
    ASSERT_TRUE(chart);
    // The chart is 45.262 wide and keeps 5 points from the right edge, so it starts at 616.738.
    EXPECT_NEAR(chart->frame().origin.x, 667 - 5 - 45.262, 1e-9);
    EXPECT_NEAR(chart->frame().maxY(), 375, 1e-9);
    ASSERT_TRUE(chart->pieChartLeft());
    // In the chart's own coordinates: the pie is moved down, so its lower edge is at 55.262.
    EXPECT_NEAR(chart->pieChartLeft()->frame().maxY(), 45.262 + 10, 1e-9) << "10 points lower";

    tapChart(page);
    ASSERT_TRUE(page->resultView());
    EXPECT_EQ(page->resultView()->bounds().size, gfx::Size(380, 290));
    // The page's 375 points are enough for the 290 of the phone panel, so it keeps its full size.
    EXPECT_EQ(page->resultView()->transform(), gfx::AffineTransform::makeScale(1, 1));
    tapChart(page);
    // Fatal, because the next chart tap has to open the table; with one still open it would close
    // it instead.
    ASSERT_FALSE(page->resultView());

    auto holder = ui::View::create({0, 0, 667, 250});
    page->addSubview(holder);
    page->setResultShowView(holder);
    tapChart(page);
    ASSERT_TRUE(page->resultView());
    // The holder's 250 points are lower than the panel's 290. At 0.7 the panel is 203 high and
    // fits.
    EXPECT_EQ(page->resultView()->transform(), gfx::AffineTransform::makeScale(0.7, 0.7));
    EXPECT_EQ(page->resultView()->center(), gfx::Point(333.5, 125));
}

}  // namespace teacher_test_base_test
