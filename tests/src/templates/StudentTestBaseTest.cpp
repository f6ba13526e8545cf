// The student test page base over a run: answer sequences per run kind (right, wrong, two right
// answers, explanation, time-out, the redo pass, a record without right answers) with their
// reports, notifications, points and coins; the countdown around the explanation; the
// right-in-a-row medal; the score board's award; and the page base's source text and swipe gate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tracking/AppEventsTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/RunLoop.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/templates/student/AnswerItemLabel.h"
#include "src/templates/student/ExplanationView.h"
#include "src/templates/student/MedalManager.h"
#include "src/templates/student/ScoreBoard.h"
#include "src/templates/student/StudentBaseTestTemplateView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TextView.h"

namespace student_test_base_test {

using base::Value;
using Page = StudentBaseTestTemplateView;

Value record(const std::string& json) {
    // A text that does not parse is reported with its JSON and the test goes on with whatever
    // value came back. An ASSERT could not stand here, because it needs a function that returns
    // void.
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// The answer codes of the "exerciseRecord" events, in order.
std::vector<std::int64_t> reportedCodes() {
    // In the cases below a right answer is reported as 0 and a wrong one as 1. showPage clears the
    // recorded events, so the list covers the current page only.
    std::vector<std::int64_t> codes;
    for (const auto& e : trackingtest::appEvents()) {
        if (e.key == "exerciseRecord")
            codes.push_back(e.detail.get("answerResult").longLongValue());
    }
    return codes;
}

class StudentTestBaseTest : public studentpagetest::StudentPageWorld {
  protected:
    // A plain test page of `json` as the run's only item.
    std::shared_ptr<Page> showPage(const std::string& json, std::int64_t source = 0) {
        // The order matters: the page is created from the run's current item, so the run has to
        // start first, and the events are cleared after that start so that only the page's own
        // remain. The page is put into the window directly, so the end of its transition is
        // announced by hand.
        startRun(Value::array({record(json)}), 0, source);
        trackingtest::clearRecorded();
        auto page = Page::create(window_->bounds(), run().testItemInfo());
        window_->addSubview(page);
        page->whenPageTransitionFinished();
        return page;
    }
    static ScoreCoinManager& tally() { return ScoreCoinManager::sharedInstance(); }
};

TEST_F(StudentTestBaseTest, AnswerSequencesCountReportAndMoveTheRunOn) {
    // The answers are given in order. The post counts are the wrong and right notifications, the
    // scores and coins are the run's totals, and `codes` lists the reported answers.
    struct Case {
        const char* what;
        std::string record;
        std::int64_t source;
        std::vector<std::string> answers;
        std::size_t wrongPosts, rightPosts;
        float rightScore, wrongScore;
        std::int64_t coins;
        std::vector<std::int64_t> codes;
    };
    const std::string single = R"({"checksum":"p1","right":["b"],"wrong":["a","c"]})";
    const std::string explained =
        R"({"checksum":"p1","right":["b"],"wrong":["a"],"explanation":"B is the past form."})";
    // With two right answers, "a", "b", "c" reports 0 for "a" and 1 for "b", and nothing for "c".
    // One wrong answer is enough to turn the page's 10 points into wrong ones and to cost the
    // coins, although the right notification still comes once at the end.
    const Case cases[] = {
        {"right at once, course run", single, 0, {"b"}, 0, 1, 10, 0, 10, {0}},
        {"wrong then right, course run", single, 0, {"a", "b"}, 1, 1, 0, 10, 0, {1}},
        // One wrong answer is one "GetWrongAnswer", also when its explanation opens.
        {"wrong with an explanation", explained, 0, {"a", "b"}, 1, 1, 0, 10, 0, {1}},
        {"right in a notebook run: no coins", single, 1, {"b"}, 0, 1, 10, 0, 0, {0}},
        {"right in an exam run: coins", single, 2, {"b"}, 0, 1, 10, 0, 10, {0}},
        {"two right answers",
         R"({"right":["a","c"],"wrong":["b"]})",
         0,
         {"a", "c"},
         0,
         1,
         10,
         0,
         10,
         {0, 0}},
        {"right after a wrong is not reported",
         R"({"right":["a","c"],"wrong":["b"]})",
         0,
         {"a", "b", "c"},
         1,
         1,
         0,
         10,
         0,
         {0, 1}},
        // Nothing to judge against: the run moves on, with no score, coins or report.
        {"no right answers", R"({"wrong":["a","b"]})", 0, {"a"}, 0, 1, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = showPage(c.record, c.source);
        for (const std::string& a : c.answers) {
            page->answerWithValue(a);
            // An open explanation would hold up the sequence, so it is closed before the next
            // answer.
            if (page->explanationView()) page->explanationView()->dismiss();
            driver_.runFor(0.6);
        }
        // Gives the last answer's award time to finish, because the right post and the coins are
        // checked after it.
        driver_.runFor(2);
        EXPECT_EQ(wrongPosts(), c.wrongPosts);
        EXPECT_EQ(rightPosts(), c.rightPosts);
        EXPECT_FLOAT_EQ(tally().rightTotalScore(), c.rightScore);
        EXPECT_FLOAT_EQ(tally().wrongTotalScore(), c.wrongScore);
        EXPECT_EQ(tally().totalCoin(), c.coins);
        EXPECT_EQ(reportedCodes(), c.codes);
        page->removeFromSuperview();
    }
}

TEST_F(StudentTestBaseTest, TwoRightAnswersAreAnnouncedAndTheSelectionIsCapped) {
    auto page = showPage(R"({"right":["a","c"],"wrong":["b","d"]})");
    driver_.runFor(0.1);
    EXPECT_TRUE(driver_.hasText(Page::kMultipleChoiceMessage));
    // Two right answers allow a selection of two. "b" and "d" fill it, so "a" no longer enters the
    // selection, yet it is remembered as chosen and is taken off the right answers still to be
    // found, leaving "c".
    page->answerWithValue("b");
    page->answerWithValue("d");
    page->answerWithValue("a");
    EXPECT_EQ(page->selectedAnswerArray(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(page->answerHaveBeenSelectedArray(), (std::vector<std::string>{"b", "d", "a"}));
    EXPECT_EQ(page->rightAnswerArray(), std::vector<std::string>{"c"});
}

TEST_F(StudentTestBaseTest, TheCountdownPausesForTheExplanationAndResumesWhenItCloses) {
    auto page = showPage(R"({"right":["b"],"wrong":["a"],"explanation":"Because."})");
    ASSERT_TRUE(page->countTimer());
    ASSERT_TRUE(page->explanationButton());
    // Uses up a good part of the countdown first. If the wrong answer did not restart it, the
    // time-out would come during the 19 seconds further down.
    driver_.runFor(15);
    page->answerWithValue("a");  // restarts the countdown and opens the explanation
    ASSERT_TRUE(page->explanationView());
    EXPECT_TRUE(page->countTimer()->isPause());
    driver_.runFor(ExplanationView::kSlideSeconds);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("student-test-explanation-tablet.png")));
    // Longer than a whole countdown, so a timer that kept running behind the explanation would
    // have fired.
    driver_.runFor(30);
    EXPECT_EQ(rightPosts(), 0u) << "no time-out while the explanation is open";
    ASSERT_TRUE(driver_.tap(page->explanationView()->backgroundView()));
    driver_.runFor(ExplanationView::kSlideSeconds + 0.1);
    EXPECT_FALSE(page->explanationView());
    EXPECT_FALSE(page->countTimer()->isPause());
    // The slide has already taken a little of the resumed countdown. 19 seconds more must not end
    // it, and the 2 after them must, which brackets its length at about 20 seconds.
    driver_.runFor(19);
    EXPECT_EQ(rightPosts(), 0u);
    driver_.runFor(2);
    EXPECT_TRUE(page->isTimeOut());
    EXPECT_EQ(wrongPosts(), 2u) << "the wrong answer and the time-out";
    EXPECT_EQ(rightPosts(), 1u);
    // Two wrong notifications but a single loss: the time-out after a wrong answer does not add
    // another 10 points.
    EXPECT_FLOAT_EQ(tally().wrongTotalScore(), 10);
    EXPECT_EQ(reportedCodes(), std::vector<std::int64_t>{1}) << "a time-out is not reported";
}

TEST_F(StudentTestBaseTest, TheExplanationButtonCountsThePageWrong) {
    auto page = showPage(R"({"right":["b"],"wrong":["a"],"explanation":"Because."})");
    // Opening the explanation before any answer already posts the wrong notification. The right
    // answer given later can then no longer earn points or coins.
    ASSERT_TRUE(driver_.tap(page->explanationButton()));
    EXPECT_TRUE(page->hintBeforeAnswer());
    EXPECT_EQ(wrongPosts(), 1u);
    page->explanationView()->dismiss();
    driver_.runFor(1);
    page->answerWithValue("b");
    driver_.runFor(2);
    EXPECT_FLOAT_EQ(tally().wrongTotalScore(), 10);
    EXPECT_EQ(tally().totalCoin(), 0);
    EXPECT_EQ(reportedCodes(), std::vector<std::int64_t>{}) << "after the explanation, no report";
    // Notebook and exam runs have no countdown; exam pages no explanation.
    EXPECT_FALSE(showPage(R"({"right":["b"],"explanation":"x"})", 1)->countTimer());
    EXPECT_FALSE(showPage(R"({"right":["b"],"explanation":"x"})", 2)->explanationButton());
}

TEST_F(StudentTestBaseTest, TheRedoPassMovesOnWithoutAScore) {
    auto page = showPage(R"({"right":["b"],"wrong":["a"]})");
    // Set after showPage, because that call starts the run the status belongs to.
    run().setInTestDoWrongedItemsStatus(true);
    page->answerWithValue("b");
    driver_.runFor(2);
    // The right notification is what moves the run on, so it has to come even though nothing is
    // scored.
    EXPECT_EQ(rightPosts(), 1u);
    EXPECT_FLOAT_EQ(tally().rightTotalScore(), 0);
    EXPECT_EQ(tally().totalCoin(), 0);
}

TEST_F(StudentTestBaseTest, TheTwentiethRightAnswerInARowShowsTheMedalInCourseRunsOnly) {
    // `coins` is the total at the very end: 10 for the answer, plus 100 for the medal where one is
    // shown.
    struct Case {
        std::int64_t source;
        bool medal;
        std::int64_t coins;
    };
    for (const Case c : {Case{0, true, 10 + 100}, Case{2, false, 10}}) {
        SCOPED_TRACE(c.source);
        auto page = showPage(R"({"right":["b"],"wrong":["a"]})", c.source);
        // One below the target, so that the single answer that follows reaches it. It has to come
        // after showPage, which starts the run.
        run().setDoRightInRowCount(MedalManager::sharedInstance().getDoRightInRowTarget() - 1);
        page->answerWithValue("b");
        // At this moment the two kinds of run can be told apart: the 10 coins are in for both, the
        // exam run has already posted, and the course run is still showing its medal.
        driver_.runFor(0.85);  // the score board's award
        const std::int64_t beforeMedal = tally().totalCoin();
        EXPECT_EQ(beforeMedal, 10);
        EXPECT_EQ(rightPosts(), c.medal ? 0u : 1u) << "the run waits for the medal";
        EXPECT_EQ(driver_.hasText("连中20元"), c.medal);
        if (c.medal) {
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("student-medal-tablet.png")));
        }
        // Long enough for the medal to go away by itself, after which the course run posts too and
        // its 100 coins are in the total.
        driver_.runFor(10);
        EXPECT_EQ(rightPosts(), 1u) << "exactly once";
        EXPECT_EQ(tally().totalCoin(), c.coins);
        // The count goes back to 0 in the exam run as well, although no medal was shown there.
        EXPECT_EQ(run().doRightInRowCount(), 0) << "counting starts again";
        page->removeFromSuperview();
    }
}

TEST_F(StudentTestBaseTest, TheMedalTitleSitsOnTheMedalsBandOnEveryDevice) {
    // The picture's band, which no ring crosses, spans 0.50 to 0.76 of its height.
    for (const char* device : {"tablet", "phone-4.7", "phone-5.5", "phone-4"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // No completion is passed, since only the placing of the medal is looked at here.
        MedalManager::sharedInstance().showDoRightInRowMedalWithCompletion(nullptr);
        auto title = driver_.findViewByText("连中20元");
        ASSERT_TRUE(title);
        // The title is a direct child of the picture, so its frame is in the picture's own
        // coordinates and can be held against the picture's height. In a picture 200 high the
        // title has to lie between 100 and 152.
        auto picture = title->superview();
        ASSERT_TRUE(picture);
        const gfx::Rect t = title->frame();
        const double h = picture->bounds().height();
        EXPECT_GE(t.y(), 0.50 * h);
        EXPECT_LE(t.maxY(), 0.76 * h);
        EXPECT_GE(t.x(), 0);
        EXPECT_LE(t.maxX(), picture->bounds().width());
        if (std::string(device) == "phone-4.7") {
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("student-medal-phone.png")));
        }
        // Lets this medal disappear before the next device shows its own, so that the search by
        // text cannot find the old one.
        driver_.runFor(10);
    }
}

TEST_F(StudentTestBaseTest, TheScoreBoardPlacesTheFlyingCoinsByTens) {
    // The positions are worked out from the size of the board's parent, not from the board's own
    // 30 by 30 frame, so the board must be added to it before they are asked for.
    auto parent = ui::View::create({0, 0, 1000, 800});
    auto board = ScoreBoard::initWithFrame({0, 0, 30, 30});
    parent->addSubview(board);
    const gfx::Rect coin{0, 0, 200, 200};
    // Half page 500 x 400, half coin 100, gap 20 on the tablet.
    struct Case {
        std::int64_t count, index;
        gfx::Point at;
    };
    // Coins stand half a coin plus the gap, 120 points, away from the middle: 500 - 120 = 380 and
    // 500 + 120 = 620 across, 400 - 120 = 280 and 400 + 120 = 520 down. Twenty gives a pair side
    // by side, thirty a lower pair with one above, forty the four corners with the lower pair
    // first. The last case shows a count outside these falling back to the middle.
    const Case cases[] = {
        {10, 0, {500, 400}}, {20, 0, {380, 400}}, {20, 1, {620, 400}}, {30, 0, {380, 520}},
        {30, 1, {620, 520}}, {30, 2, {500, 280}}, {40, 0, {380, 520}}, {40, 1, {620, 520}},
        {40, 2, {380, 280}}, {40, 3, {620, 280}}, {50, 7, {500, 400}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            board->getCoinAppearPositionWithCoinCount_coinIndex_coinFrame(c.count, c.index, coin),
            c.at)
            << c.count << "/" << c.index;
    }
}

// Counts the calls instead of keeping a flag, so that a second call for the same award would show
// as 2.
class AwardWatcher : public ScoreBoardDelegate {
  public:
    void didFinishAddScoreAnimation() override { ++finished; }
    int finished = 0;
};

TEST_F(StudentTestBaseTest, AnAwardCountsFliesAndTellsItsDelegateOnce) {
    struct Case {
        // `flying` is the number of coin views expected in the parent while the award runs. An
        // award of nothing sends none, but still has to tell its delegate.
        std::int64_t coins;
        bool wholeInfo;
        std::size_t flying;
    };
    for (const Case c : {Case{10, false, 10}, Case{0, true, 0}}) {
        SCOPED_TRACE(c.coins);
        // A new run for each case, so that the coin total checked below is this award's alone.
        startRun(Value::array({Value::dictionary({{"type", 1}})}));
        auto parent = ui::View::create({0, 0, 1024, 768});
        window_->addSubview(parent);
        auto board = ScoreBoard::initWithFrame_showWholeInfo({900, 30, 30, 30}, c.wholeInfo);
        parent->addSubview(board);
        // The treasure chest belongs to the short form of the board; the form with the whole
        // information goes without it.
        EXPECT_EQ(static_cast<bool>(board->treasureChest()), !c.wholeInfo);
        auto watcher = std::make_shared<AwardWatcher>();
        board->setDelegate(watcher);
        board->addScore(c.coins);
        // The coins are added to the board's parent, beside the board itself: 1 + 10 = 11 views in
        // the first case and just the board in the second.
        EXPECT_EQ(parent->subviews().size(), 1 + c.flying);
        ASSERT_TRUE(board->addScoreLabel());
        EXPECT_EQ(board->addScoreLabel()->text(), "+ " + std::to_string(c.coins));
        // The total already holds the coins when the animation starts. The delegate's call marks
        // the end of the animation, not the moment of payment.
        EXPECT_EQ(ScoreCoinManager::sharedInstance().totalCoin(), c.coins);
        EXPECT_EQ(watcher->finished, 0) << "not before the animation";
        driver_.runFor(0.9);
        EXPECT_EQ(watcher->finished, 1);
        EXPECT_EQ(parent->subviews().size(), 1u) << "the coins have landed";
        // The board clears its own views a little later than it tells its delegate, hence the
        // extra second.
        driver_.runFor(1);
        EXPECT_TRUE(board->subviews().empty()) << "the board is empty after its award";
        parent->removeFromSuperview();
    }
}

TEST_F(StudentTestBaseTest, TheSourceTextFollowsTheKeyPriority) {
    // `source` is what getSourceText gives and `pure` what getSourcePureText gives.
    struct Case {
        const char* json;
        const char* source;
        const char* pure;
    };
    // An edited "new_text" wins over "text", but an empty one is passed over. The pure text takes
    // no notice of "new_text" or "example_text", so a record with nothing else gives an empty
    // string. "tree" comes before "new_example_text", and a value that is not a string counts as
    // no text.
    const Case cases[] = {
        {R"({"new_text":"edited","text":"plain"})", "edited", "plain"},
        {R"({"new_text":"","text":"plain"})", "plain", "plain"},
        {R"({"example_text":"example"})", "example", ""},
        {R"({"new_text":"edited only"})", "edited only", ""},
        {R"({"tree":"tree text","new_example_text":"x"})", "tree text", "tree text"},
        {R"({"text":7})", "", ""},
    };
    for (const Case& c : cases) {
        auto page = StudentBaseTemplateView::create({0, 0, 100, 100}, record(c.json));
        EXPECT_EQ(page->getSourceText(), c.source) << c.json;
        EXPECT_EQ(page->getSourcePureText(), c.pure) << c.json;
    }
    // Only "b" is in the record: the missing "a" is skipped and a space follows the word found.
    // When none of the keys is there the result is nullopt, not an empty string.
    const Value words = record(R"({"b":"second"})");
    EXPECT_EQ(StudentBaseTemplateView::getTextForWordStatistic_info({"a", "b"}, words), "second ");
    EXPECT_EQ(StudentBaseTemplateView::getTextForWordStatistic_info({"a"}, words), std::nullopt);
}

TEST_F(StudentTestBaseTest, SwipesReachOnlyAsFarAsTheFurthestPageAndTheHelpShowsOnce) {
    // Picks the swipes out of the page's recognizers and keeps their order, so the expected lists
    // below also fix the order in which they were added.
    auto swipes = [](const ui::View& page) {
        std::vector<unsigned> dirs;
        for (const auto& r : page.gestureRecognizers()) {
            if (auto* s = dynamic_cast<ui::SwipeGestureRecognizer*>(r.get()))
                dirs.push_back(s->direction());
        }
        return dirs;
    };
    constexpr unsigned L = ui::SwipeDirection::Left, R = ui::SwipeDirection::Right;
    struct Case {
        const char* what;
        std::int32_t index, furthest;
        std::vector<unsigned> dirs;
    };
    // A page at or below the furthest index may go forward, and a page after the first may go
    // back. Index 2 with furthest 1 may only go back; its left swipe is there to offer the help.
    // The first page gets no such offer while it is unlearned.
    const Case cases[] = {
        {"learned first page", 0, 0, {L}},
        {"learned later page", 2, 3, {L, R}},
        {"unlearned first page", 0, -1, {}},
        {"unlearned later page: back, and the help offer", 2, 1, {R, L}},
    };
    const Value items =
        Value::array({Value::dictionary(), Value::dictionary(), Value::dictionary()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startRun(items, c.index);
        // Must lie between startRun and addSwipeGesture, which decides from this index which
        // swipes to add.
        run().setStudyFurthestIndex(c.furthest);
        auto page = StudentBaseTemplateView::create(window_->bounds());
        page->addSwipeGesture();
        EXPECT_EQ(swipes(*page), c.dirs);
    }
    // The help: shown on the first forbidden forward swipe, then never offered again.
    startRun(items, 2);
    // The same state as the last case above. That case only offered the help and never showed it,
    // so the offer is still open here.
    run().setStudyFurthestIndex(1);
    auto page = StudentBaseTemplateView::create(window_->bounds());
    window_->addSubview(page);
    page->addSwipeGesture();
    ASSERT_TRUE(page->tipSwipeLeft());
    // Called directly in place of a real forward swipe. Showing the help uses up its first-time
    // key and takes the left tip swipe off the page.
    page->showSwipeHelp();
    ASSERT_TRUE(page->helpBackgroundView());
    EXPECT_FALSE(page->tipSwipeLeft());
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey(StudentBaseTemplateView::kSwipeHelpKey));
    ASSERT_TRUE(driver_.tap(page->helpBackgroundView()));
    EXPECT_FALSE(page->helpBackgroundView());
    // A second page in the same run state: since the key is used up, only the way back is added.
    auto next = StudentBaseTemplateView::create(window_->bounds());
    next->addSwipeGesture();
    EXPECT_EQ(swipes(*next), std::vector<unsigned>{R});
    // Finishing the page opens the forward swipe once.
    next->makeSelfCanSwipeToLeft();
    // The repeated call must not add a second left swipe; the list below would then hold three
    // entries.
    next->makeSelfCanSwipeToLeft();
    EXPECT_EQ(swipes(*next), (std::vector<unsigned>{R, L}));
    EXPECT_TRUE(run().isCurrentPageLearned());
}

}  // namespace student_test_base_test

namespace student_test_base_test {

TEST_F(StudentTestBaseTest, TheExplanationPanelScrollsAndGoesOnlyOnATapOnTheBackground) {
    // Sixty sentences of 29 characters, 1740 in all, are far more than the panel's 200 points of
    // height can show.
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "The past form of go is went. ";
    auto panel = ExplanationView::initWithFrame_explanation(window_->bounds(), longText);
    window_->addSubview(panel);
    // The panel reaches its final place only at the end of the slide, so its frame is checked
    // after that.
    driver_.runFor(ExplanationView::kSlideSeconds);
    EXPECT_DOUBLE_EQ(panel->panel()->frame().size.height, 200);
    EXPECT_DOUBLE_EQ(panel->panel()->frame().origin.y + 200, window_->bounds().height());
    EXPECT_GT(panel->textView()->contentSize().height, panel->textView()->bounds().height())
        << "a long explanation scrolls inside the panel";
    int dismissed = 0;
    panel->setDidDismiss([&] { ++dismissed; });
    // A drag on the text scrolls it; neither the drag nor a tap on the panel closes it.
    const gfx::Point middle = driver_.windowCenterOf(*panel->textView());
    ASSERT_TRUE(driver_.swipe(middle, {middle.x, middle.y - 80}, 0.5));
    // Lets the scrolling come to rest before the offset is read and the next touch begins.
    driver_.runFor(1);
    EXPECT_GT(panel->textView()->contentOffset().y, 0) << "the drag scrolled the explanation";
    ASSERT_TRUE(driver_.tapAt(middle));
    // A closing panel would be gone after this wait, so finding it still in the window proves that
    // the tap did not close it.
    driver_.runFor(ExplanationView::kSlideSeconds + 0.1);
    EXPECT_EQ(panel->superview(), window_);
    EXPECT_EQ(dismissed, 0);
    // The one touch that closes the panel. The callback count is checked together with the
    // removal, so closing must report itself exactly once.
    ASSERT_TRUE(driver_.tap(panel->backgroundView()));
    driver_.runFor(ExplanationView::kSlideSeconds + 0.1);
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(StudentTestBaseTest, AnAnswerLabelIsSelectedAndMarkedOverItsLetter) {
    auto label = AnswerItemLabel::initWithFrame_textColor({0, 0, 300, 40}, gfx::Color::black());
    // The option is the beginning of the text, so the mark can be laid over those first two
    // characters.
    label->setText("b. went");
    label->setOption("b.");
    window_->addSubview(label);
    int taps = 0;
    label->setDidSelected([&](AnswerItemLabel&) { ++taps; });
    ASSERT_TRUE(driver_.tap(label));
    EXPECT_EQ(taps, 1);
    label->selected();
    EXPECT_EQ(label->textColor(), AnswerItemLabel::kSelectedColor);
    label->unSelected();
    EXPECT_EQ(label->textColor(), gfx::Color::black());
    label->markWrong();
    EXPECT_EQ(label->textColor(), AnswerItemLabel::kWrongColor);
    ASSERT_TRUE(label->markView());
    // Character 0 is the "b" of the option, made clear because the mark stands in its place.
    // Character 3 is the "w" of "went", which has to stay readable.
    EXPECT_EQ(label->attributedText().attributesAt(0).foregroundColor, gfx::Color::clear());
    EXPECT_NE(label->attributedText().attributesAt(3).foregroundColor, gfx::Color::clear());

    // The device is switched before the second label is made, because the mark's picture name
    // depends on it.
    useDevice("phone-4.7");
    auto word = AnswerItemLabel::initWithFrame({0, 0, 200, 30});
    word->setText("a. dog");
    word->setOption("a.");
    // Both settings go in before markRight, which builds the mark view; the 0.6 scale checked at
    // the end is the small mark's.
    word->setIsSamllType(true);
    word->setNeedSmallMark(true);
    EXPECT_EQ(word->markImageName(true), "select_word_right_answer_iPhone.png");
    word->markRight();
    ASSERT_TRUE(word->markView());
    EXPECT_DOUBLE_EQ(word->markView()->transform().a, 0.6);
}

}  // namespace student_test_base_test
