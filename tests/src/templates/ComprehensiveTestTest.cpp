// The comprehensive tests as the student page creator makes them: the sub-question pages' picks
// and reveal, the frame's submit button, scoring, coins and exam records, and the reading page's
// passage, reading time and behaviour event; pictures before and after answering on the tablet
// and the 4.7-inch phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "gfx/AttributedString.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/StringTools.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/templates/student/AnswerItemLabel.h"
#include "src/templates/student/ComprehensiveTestTemplate.h"
#include "src/templates/student/ReadingComprehensiveTestTemplate.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentClozeTestTemplate.h"
#include "src/templates/student/StudentSimpleSelectTextAnswerTemplate.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/SegmentedControl.h"

namespace comprehensive_test_test {

using base::Value;
using Sub = StudentSimpleSelectTextAnswerTemplate;
using Reading = ReadingComprehensiveTestTemplate;

// Tests take the word count from StringTools instead of a fixed number, so the wording may change.
// It must stay long enough that 0.3 seconds per word minus 1.5 is above zero, as the reading-time
// test runs the clock for that long.
const char* kPassage =
    "Tom lives in a small town by the sea. Every morning he walks his dog along the beach and "
    "then takes the bus to school. On Saturdays he helps his uncle on a fishing boat.";

// Sub-question n: right answer "right-n", wrong answers "wrong-n-a" and "wrong-n-b".
Value question(int n) {
    // The id, the question text and every answer carry n, so a test can work out any of them from
    // the index alone; question(0) has the id "q0" and the right answer "right-0".
    const std::string k = std::to_string(n);
    return Value::dictionary({{"id", "q" + k},
                              {"question", "Question " + k + "?"},
                              {"right", Value::array({"right-" + k})},
                              {"wrong", Value::array({"wrong-" + k + "-a", "wrong-" + k + "-b"})}});
}

Value readingItem(int questions) {
    Value list = Value::array();
    // Sub-questions count from 0, so their index in the page's templateArray() matches the number
    // in their ids and answers.
    for (int i = 0; i < questions; ++i) list.append(question(i));
    return Value::dictionary({{"type", "reading_comprehension"},
                              {"id", "r1"},
                              {"checksum", "reading-1"},
                              {"text", kPassage},
                              {"questions", list}});
}

// Finds an option by its answer text, so tests need not know where it stands among the options.
// Returns null when no option has that text; several callers use the result unchecked, so pass
// only texts that question() or clozeItem() gave to this sub-question.
std::shared_ptr<AnswerItemLabel> option(const Sub& sub, const std::string& text) {
    for (const auto& label : sub.answerButtonArray()) {
        if (label->answer() == text) return label;
    }
    return nullptr;
}

class ComprehensiveTestTest : public studentpagetest::StudentPageWorld {
  protected:
    std::shared_ptr<Reading> show(const Value& item, std::int64_t source = 0) {
        // Each call starts a run that holds just this item. The source decides what an answer
        // earns: the scoring cases expect coins and exam records with 0, but neither with 1, the
        // notebook run.
        startRun(Value::array({item}), 0, source);
        return showCurrent<Reading>();
    }
    // Picks `text` on sub-question `index` as its tap does.
    static void pick(const Reading& page, std::size_t index, const std::string& text) {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
        // the test still run and may fail in turn.
        ASSERT_LT(index, page.templateArray().size());
        auto label = option(*page.templateArray()[index], text);
        ASSERT_TRUE(label) << text;
        // Calls the label's handler directly, so the sub-question need not be in view in the
        // pager, as it must be for a tap by the driver.
        label->handleSingleTap();
    }
};

class HostSpy : public SimpleSelectTextAnswerTemplateDelegate {
  public:
    void didQuestionAnswered_everDoWronged(std::int32_t index, bool wronged) override {
        calls.emplace_back(index, wronged);
    }
    // One entry per reported answer, in order: the index given with setViewIndex and the wronged
    // flag.
    std::vector<std::pair<std::int32_t, bool>> calls;
};

TEST_F(ComprehensiveTestTest, ASubQuestionReportsEveryPickAndRevealsOnTheHostsWord) {
    startRun(Value::array({readingItem(1)}));
    auto host = std::make_shared<HostSpy>();
    struct Case {
        const char* what;
        std::vector<std::string> picks;
        bool canAnswer;
        // In answerResult 0 means right and 1 means wrong, and the score that goes with them is 3
        // or -3.
        std::vector<std::int64_t> results;  // of the reported picks
        // The id is reported only when no wrong pick was ever made, while markedWrong depends on
        // the last pick alone. "Wrong, then right" therefore gives neither, and "right, then
        // wrong" gives a wrong mark and no id.
        bool rightIdReported;
        bool markedWrong;
    };
    const Case cases[] = {
        {"wrong, then right", {"wrong-0-a", "right-0"}, true, {1, 0}, false, false},
        {"right only", {"right-0"}, true, {0}, true, false},
        {"right, then wrong", {"right-0", "wrong-0-b"}, true, {0, 1}, false, true},
        {"no pick", {}, true, {}, false, false},
        {"closed by the host", {"right-0"}, false, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The spy is shared by all cases, so its calls must be emptied or the count below would
        // include those of earlier cases.
        host->calls.clear();
        auto sub = Sub::create({0, 0, 600, 300}, question(0));
        window_->addSubview(sub);
        ASSERT_EQ(sub->answerButtonArray().size(), 3u);
        sub->setDelegate(host);
        // Any number that differs from the default would do; it must come back unchanged as the
        // first member of each call to the host.
        sub->setViewIndex(4);
        sub->setCanAnswer(c.canAnswer);
        // The callbacks hold references to this vector and to rightIds, both of which live for one
        // case only.
        std::vector<ExamAnswerInfo> reported;
        sub->setDidSelectedAnswer([&](const ExamAnswerInfo& info, const std::string&, bool) {
            reported.push_back(info);
        });
        std::vector<std::string> rightIds;
        sub->setDidGetARightAnswer([&](const std::string& id) { rightIds.push_back(id); });
        for (const auto& text : c.picks) option(*sub, text)->handleSingleTap();

        // A case closed by the host has a pick but no expected result, so this also proves that
        // setCanAnswer(false) stops the report itself and not just the colour.
        ASSERT_EQ(reported.size(), c.results.size());
        for (std::size_t i = 0; i < reported.size(); ++i) {
            EXPECT_EQ(reported[i].answerResult, c.results[i]);
            EXPECT_FLOAT_EQ(reported[i].score, c.results[i] == 0 ? 3.f : -3.f);
            EXPECT_EQ(reported[i].itemId, std::optional<std::string>("q0"));
            EXPECT_EQ(reported[i].answerArray.at(0).stringValue(), c.picks[i]);
        }
        EXPECT_EQ(host->calls.size(), c.results.size());
        // Both conditions guard the back() calls: without a pick, or with answering closed, one of
        // the lists is empty. Only the latest pick is checked for the selected colour, since an
        // earlier one has been replaced.
        if (!c.picks.empty() && c.canAnswer) {
            EXPECT_EQ(option(*sub, c.picks.back())->textColor(), AnswerItemLabel::kSelectedColor);
            EXPECT_EQ(host->calls.back().first, 4);
        }

        // The post names no receiver, so every sub-question that listens reveals its answer and
        // closes. The right option is coloured even in the cases where nobody picked it.
        base::NotificationCenter::defaultCenter().post(Sub::kMsgShowRightAnswer);
        EXPECT_FALSE(sub->canAnswer());
        EXPECT_EQ(option(*sub, "right-0")->textColor(), AnswerItemLabel::kRightColor);
        // Either wrong option may have been the last pick, so both are looked at. After
        // "wrong-0-a" and then "right-0" neither may be marked, because the replaced pick no
        // longer counts.
        const bool wrongMarked =
            option(*sub, "wrong-0-a")->textColor() == AnswerItemLabel::kWrongColor ||
            option(*sub, "wrong-0-b")->textColor() == AnswerItemLabel::kWrongColor;
        EXPECT_EQ(wrongMarked, c.markedWrong);
        EXPECT_EQ(rightIds.size(), c.rightIdReported ? 1u : 0u);
        // Picks after the reveal change nothing.
        option(*sub, "wrong-0-a")->handleSingleTap();
        EXPECT_EQ(reported.size(), c.results.size());
        // The window would otherwise keep the sub-question alive, and the reveal posted in the
        // next case would reach it while its callbacks still refer to this case's vectors.
        sub->removeFromSuperview();
    }
}

TEST_F(ComprehensiveTestTest, OptionsAreLetteredAndAClozeBlankShowsItsNumber) {
    auto sub = Sub::create({0, 0, 600, 400}, question(1));
    std::vector<std::string> letters;
    // Letters go by position in the array, whichever answer stands there; the test makes no claim
    // about the order of the answers.
    for (const auto& label : sub->answerButtonArray()) letters.push_back(label->option());
    EXPECT_EQ(letters, (std::vector<std::string>{"a)", "b)", "c)"}));
    EXPECT_EQ(sub->answerButtonArray()[0]->text().substr(0, 3), "a) ");
    EXPECT_EQ(sub->questionLabel()->text(), "Question 1?");

    Value blank = question(2);
    // The sequence is what makes a sub-question a cloze blank: these two differ from the plain one
    // above only in their number and this key.
    blank.set("sequence", "7");
    Value wide = question(3);
    wide.set("sequence", "12");
    auto one = Sub::create({0, 0, 600, 400}, blank);
    auto two = Sub::create({0, 0, 600, 400}, wide);
    ASSERT_TRUE(one->isForClozeTest() && one->sequenceLabel() && two->sequenceLabel());
    EXPECT_EQ(one->sequenceLabel()->text(), "7");
    // The blank is the numbered blank's own picture, not the plain line of other pages.
    auto blankPicture = std::dynamic_pointer_cast<ui::ImageView>(one->questionView());
    ASSERT_TRUE(blankPicture && blankPicture->image());
    EXPECT_NE(blankPicture->image()->name().find("clozeTestLine1"), std::string::npos)
        << blankPicture->image()->name();
    // A two-digit number needs more room, so the label of "12" has to begin further left than that
    // of "7".
    EXPECT_LT(two->sequenceLabel()->frame().x(), one->sequenceLabel()->frame().x());
    // Two columns: the second option sits right of the first, on its row.
    const auto& options = one->answerButtonArray();
    EXPECT_DOUBLE_EQ(options[1]->frame().y(), options[0]->frame().y());
    EXPECT_GT(options[1]->frame().x(), options[0]->frame().maxX());
    // With three options in two columns, indexes 0 and 1 fill the first row and index 2 starts the
    // second.
    EXPECT_GT(options[2]->frame().y(), options[0]->frame().y());
}

TEST_F(ComprehensiveTestTest, SubmittingScoresEverySubQuestionWithItsLatestPick) {
    struct Case {
        const char* what;
        int questions;
        std::vector<bool> right;  // the latest pick of each
        std::int64_t source;
        bool alreadyRecorded;
        // The expected values fit a whole-number share of 100 per question, times the right ones:
        // 100 / 3 gives 33 and three right make 99, 100 / 7 gives 14 and seven right make 98. A
        // full set of right answers need not reach 100.
        double finalScore;
        // Each sub-question adds 30 to one of the two totals, so one right and one wrong give 30
        // and 30. Coins follow the right total, except in the notebook run, where they stay 0.
        float rightTotal, wrongTotal;
        std::int64_t coins;
        std::size_t wrongPosts, examRecords;
    };
    const Case cases[] = {
        {"three right", 3, {true, true, true}, 0, false, 99, 90, 0, 90, 0, 3},
        {"seven right",
         7,
         {true, true, true, true, true, true, true},
         0,
         false,
         98,
         210,
         0,
         210,
         0,
         7},
        {"one right, one wrong", 2, {true, false}, 0, false, 50, 30, 30, 30, 1, 2},
        {"notebook run", 2, {true, false}, 1, false, 50, 30, 30, 0, 1, 0},
        {"exam answers already held", 2, {true, false}, 0, true, 50, 0, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The manager is shared by the whole process. The reset comes before the instance is
        // fetched, so the record count expected below is that of one case and not a sum.
        StudentExamManager::resetForTesting();
        auto exams = StudentExamManager::sharedInstance();
        exams->initExamResultArray();
        // The records are stored under the ids the page will use, with an answer no option has.
        // Submitting must then add no score, coins or wrong posts, and the count must stay at 2
        // instead of growing to 4.
        if (c.alreadyRecorded) {
            for (int i = 0; i < c.questions; ++i)
                exams->saveExamResultByItemId_answer_score("q" + std::to_string(i),
                                                           Value::array({"x"}), 3);
        }
        auto page = show(readingItem(c.questions), c.source);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->templateArray().size(), std::size_t(c.questions));
        for (int i = 0; i < c.questions; ++i) {
            const std::string k = std::to_string(i);
            // Checked at the start of each round, when i sub-questions have a pick and at least
            // one has none. The button may appear only when none is left open.
            EXPECT_FALSE(page->confirmAnswerButton()) << "before the last pick";
            // Change of mind: a wrong pick first, then the latest one.
            pick(*page, i, "wrong-" + k + "-a");
            pick(*page, i, c.right[i] ? "right-" + k : "wrong-" + k + "-b");
        }
        ASSERT_TRUE(page->confirmAnswerButton());
        EXPECT_EQ(page->confirmAnswerButton()->currentTitle(), "提交答案");
        // A real tap, so the button must be visible and reachable, unlike the tests that call
        // confirmAnswer() directly.
        ASSERT_TRUE(driver_.tap(page->confirmAnswerButton()));
        driver_.runFor(3);  // the coins reach the board

        EXPECT_TRUE(page->hasFinishAnswer());
        // The final score is set even when the answers were already on record: that case expects
        // 50 here although both totals below are 0.
        EXPECT_DOUBLE_EQ(page->finalScore(), c.finalScore);
        const auto& tally = ScoreCoinManager::sharedInstance();
        EXPECT_FLOAT_EQ(tally.rightTotalScore(), c.rightTotal);
        EXPECT_FLOAT_EQ(tally.wrongTotalScore(), c.wrongTotal);
        EXPECT_EQ(tally.totalCoin(), c.coins);
        EXPECT_EQ(wrongPosts(), c.wrongPosts);
        EXPECT_EQ(exams->examResult().count(), c.examRecords);
        // Every sub-question once held a wrong pick: no id reaches the right list.
        EXPECT_TRUE(page->doRightItemArray().empty());
        // One entry per sub-question, right or wrong, and in the notebook run as well, where no
        // exam record is made.
        EXPECT_EQ(page->quizCorrectnessArray().count(), std::size_t(c.questions));
        // The page waits for the student: the submit button is gone (or hidden when no coins
        // came), the run has not moved.
        EXPECT_TRUE(!page->confirmAnswerButton() || page->confirmAnswerButton()->isHidden());
        EXPECT_EQ(rightPosts(), 0u);
        // A reading page is complete only with its passage's count.
        ASSERT_TRUE(driver_.settle([&] { return page->didGetTextWordCount(); }));
        page->gotoNextPage();
        // The second call must do nothing, as the post would otherwise turn two pages for one
        // answer; the count below has to stay at 1.
        page->gotoNextPage();
        EXPECT_EQ(rightPosts(), 1u);
        page->removeFromSuperview();
    }
}

TEST_F(ComprehensiveTestTest,
       ARightFirstPickReachesTheRightListAndTheProgressTitleCountsSubQuestions) {
    auto page = show(readingItem(2));
    ASSERT_TRUE(page);
    EXPECT_TRUE(run().showSubTestIndex());
    // The first sub-question is in view and takes a real tap; the next one goes through pick(),
    // which needs no scrolling.
    ASSERT_TRUE(driver_.tap(option(*page->templateArray()[0], "right-0")));
    pick(*page, 1, "wrong-1-a");
    ASSERT_TRUE(driver_.tap(page->confirmAnswerButton()));
    // Only q0 was right at the first pick. The list and the score agree here, at one of two and
    // 50, because no pick was changed.
    EXPECT_EQ(page->doRightItemArray(), (std::vector<std::string>{"q0"}));
    EXPECT_DOUBLE_EQ(page->finalScore(), 50);
    page->removeFromSuperview();
    // The test's own reference must go as well as the window's, since the flag is expected to fall
    // only once the page is gone.
    page.reset();
    EXPECT_FALSE(run().showSubTestIndex());

    auto single = show(readingItem(1));
    // A page with a single sub-question has no progress to show, so the flag stays off even while
    // the page is up.
    EXPECT_FALSE(run().showSubTestIndex());
}

// Each settled sub-question page titles the screen that hosts the page with the progress, in
// black light PingFang of 16 points on its navigation bar.
TEST_F(ComprehensiveTestTest, ASettledSubQuestionTitlesTheHostingScreenInLightPingFang) {
    auto host = ui::ViewController::make<ui::ViewController>();
    auto navigation = ui::NavigationController::create(host);
    window_->setRootViewController(navigation);
    driver_.runFor(0.5);
    startRun(Value::array({readingItem(3)}));
    // The page comes straight from the creator, so the test can put it into the host's view; the
    // title is set on the screen found there, not on the window.
    StudentPageCreator creator;
    auto page = std::dynamic_pointer_cast<Reading>(creator.getTestView());
    ASSERT_TRUE(page);
    host->view()->addSubview(page);
    page->whenPageTransitionFinished();
    // Stands for the pager coming to rest on index 1. Indexes count from 0, so the title names
    // sub-question 2, and the run holds one item, hence one page in all.
    page->actionWhenScrollEndDecelerating(1);
    EXPECT_NE(host->title().find("第2小题/共1页"), std::string::npos) << host->title();
    const gfx::TextAttributes& title = navigation->navigationBar()->titleTextAttributes();
    ASSERT_TRUE(title.font);
    EXPECT_EQ(title.font->fontName(),
              PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"));
    EXPECT_DOUBLE_EQ(title.font->pointSize(), 16);
    EXPECT_EQ(title.foregroundColor, gfx::Color::black());
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("comprehensive-progress-title.png")));
    page->removeFromSuperview();
}

TEST_F(ComprehensiveTestTest, InTheStudyPartADragOverTheSubQuestionsPagesThemAndTurnsNoPage) {
    startRun(Value::array({readingItem(3)}));
    // The run counts as the study part only while the current item lies within the course items;
    // with a count of 1 the only item does, which the next line makes sure of.
    run().setCourseItemCount(1);
    ASSERT_TRUE(run().isInStudyCoursePart());
    auto page = showCurrent<Reading>();
    ASSERT_TRUE(page);
    // The recorder must exist before the drag, as it sees only what is posted during its life.
    pageviewstest::Recorder swiped(notify::kDidPageSwiped);
    const auto pager = page->scrollViewWithPage();
    const gfx::Point middle = ui::testing::UIDriver::windowCenterOf(*pager);
    // A leftward drag of 500 points that starts and ends over the pager. The pager has to take it
    // for itself: its page goes from 0 to 1 and no page swipe is announced.
    ASSERT_TRUE(driver_.swipe({middle.x + 250, middle.y + 100}, {middle.x - 250, middle.y + 100}));
    driver_.runFor(2);
    EXPECT_EQ(pager->pageControl()->currentPage(), 1);
    EXPECT_TRUE(swiped.posts.empty());
    // Outside the sub-questions the page's own swipe still turns the page.
    ASSERT_TRUE(driver_.swipe({middle.x + 250, 200}, {middle.x - 250, 200}));
    driver_.runFor(1);
    EXPECT_EQ(swiped.posts.size(), 1u);
}

TEST_F(ComprehensiveTestTest, ThePassageCountsAsReadAfterItsReadingTime) {
    const std::size_t words = StringTools::splitTextToWords(kPassage).size();
    auto page = show(readingItem(2));
    ASSERT_TRUE(page && page->readTextView());
    EXPECT_EQ(page->readTextView()->text(), kPassage);
    EXPECT_FALSE(page->readTextView()->isEditable());
    // The pager sits under the passage and the divider, above the page's bottom.
    EXPECT_GT(page->scrollViewWithPage()->frame().y(), page->divider()->frame().y());
    // The pager ends 40 points above the bottom edge of the page.
    EXPECT_DOUBLE_EQ(page->scrollViewWithPage()->frame().maxY(), page->bounds().height() - 40);
    // The reading time starts once the passage's count has come from the counting queue.
    ASSERT_TRUE(driver_.settle([&] { return page->didGetTextWordCount(); }));
    EXPECT_EQ(page->totalWordCount(), static_cast<std::int64_t>(words));
    // The two waits close in on the limit of 0.3 seconds per word. For 35 words that is 10.5
    // seconds: at 9 the passage must not count as read, at 11.5 it must.
    driver_.runFor(0.3 * double(words) - 1.5);
    EXPECT_FALSE(page->readCompleted());
    driver_.runFor(2.5);
    EXPECT_TRUE(page->readCompleted());
}

// The reading page's record for the lesson's exam statistic: its questions, the ids answered
// right at the first pick, type 1, and the passage's words only when it was read. The ask bar's
// next button leaves the page as the arrow does, once.
TEST_F(ComprehensiveTestTest, TheReadingPageHandsOverItsStatisticRecord) {
    const auto words = static_cast<std::int64_t>(StringTools::splitTextToWords(kPassage).size());
    struct Case {
        const char* what;
        bool readToTheEnd;
        std::int64_t wordCount;
    };
    const Case cases[] = {{"left before the reading time", false, 0},
                          {"read to the end", true, words}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(readingItem(2), 2);
        ASSERT_TRUE(page);
        // Each case starts its own statistic, so exactly one record is expected in the second case
        // too.
        run().initExamStatisticInfo();
        ASSERT_TRUE(driver_.settle([&] { return page->didGetTextWordCount(); }));
        // One second past the reading time; without this wait the page is left early and the
        // record must give 0 words.
        if (c.readToTheEnd) driver_.runFor(0.3 * double(words) + 1);
        EXPECT_EQ(page->readCompleted(), c.readToTheEnd);
        pick(*page, 0, "right-0");
        pick(*page, 1, "wrong-1-a");
        page->confirmAnswer();
        // The ask bar has to be created before studentAskForHelpView() is used in the next lines.
        page->createTransparentAskForHelpView();
        page->studentAskForHelpView()->nextPageButtonClicked();
        // The second press must neither post again nor add a second record.
        page->studentAskForHelpView()->nextPageButtonClicked();
        driver_.runFor(0.5);
        EXPECT_EQ(rightPosts(), 1u);
        const Value records = run().examStatisticInfo().get("questions");
        ASSERT_EQ(records.count(), 1u);
        const Value record = records.at(0);
        EXPECT_EQ(record.get("total").integerValue(), 2);
        // The list holds ids, not a count: q1 got a wrong pick and is missing, while the total
        // still says 2.
        EXPECT_EQ(record.get("right"), Value::array({"q0"}));
        EXPECT_EQ(record.get("type").integerValue(), 1);
        EXPECT_EQ(record.get("article").get("wordCount").integerValue(), c.wordCount);
        page->removeFromSuperview();
    }
}

TEST_F(ComprehensiveTestTest, LeavingRecordsTheQuizEventOnceWithItsExitCount) {
    CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    {
        auto page = show(readingItem(2));
        ASSERT_TRUE(page);
        // Each move to the background counts as one exit, so two posts give an exit_times of 2.
        base::NotificationCenter::defaultCenter().post(notify::kAppDidEnterBackground);
        base::NotificationCenter::defaultCenter().post(notify::kAppDidEnterBackground);
        pick(*page, 0, "right-0");
        pick(*page, 1, "right-1");
        page->confirmAnswer();
        // The duration is in milliseconds and compared exactly: 1.5 seconds on the driver's clock
        // must give 1500. Any further wait in this block changes the expected value.
        driver_.runFor(1.5);
        const Value event = page->behaviourEventData();
        EXPECT_EQ(event.get("exit_times").integerValue(), 2);
        EXPECT_EQ(event.get("quiz_id").stringValue(), "r1");
        EXPECT_EQ(event.get("quiz_correctness").count(), 2u);
        EXPECT_EQ(event.get("quiz_answers").at(1).stringValue(), "right-1");
        // Two right answers at 30 coins each.
        EXPECT_EQ(event.get("gold").integerValue(), 60);
        EXPECT_DOUBLE_EQ(event.get("duration").doubleValue(), 1500);
        page->removeFromSuperview();
    }
    // An abandoned collection records nothing and is reset when the page goes.
    collector.setIsAbandonTemplateDataCollection(true);
    {
        // The pointer lives in this inner block, so the test gives up its reference at the closing
        // brace and the page can go.
        auto page = show(readingItem(1));
        // Leaving waits for the passage's word count, which is worked out off the main thread.
        ASSERT_TRUE(driver_.settle([&] { return page->didGetTextWordCount(); }));
        page->removeFromSuperview();
    }
    // The page goes once the main loop has run what was queued for it.
    driver_.runFor(0.1);
    EXPECT_FALSE(collector.isAbandonTemplateDataCollection());
}

// Two blanks numbered `first` and `first` + 1 in the course data.
Value clozeItem(const std::string& passage, int first) {
    // The number goes into both the id and the sequence, so a first of 21 gives b21 and b22. Each
    // blank has one right and one wrong answer.
    auto blank = [](int n, const char* right, const char* wrong) {
        return Value::dictionary({{"id", "b" + std::to_string(n)},
                                  {"sequence", std::to_string(n)},
                                  {"right", Value::array({right})},
                                  {"wrong", Value::array({wrong})}});
    };
    return Value::dictionary({{"type", "jumbled_sentence"},
                              {"id", "k1"},
                              {"checksum", "cloze-1"},
                              {"text", passage},
                              {"questions", Value::array({blank(first, "have", "has"),
                                                          blank(first + 1, "likes", "like")})}});
}

TEST_F(ComprehensiveTestTest, AClozePickIsWrittenIntoItsBlankAndTheSwitchShowsTheRightText) {
    using Cloze = StudentClozeTestTemplate;
    const struct {
        const char* what;
        const char* passage;
        // The number of the first blank in the item; it must match the passage, or the questions
        // and the blanks would not belong together.
        int first;
    } forms[] = {
        // The course's exam numbers become 1 and 2 in the passage and the questions alike.
        {"blanks with the number in parentheses", "I ___(21) a cat. She ___(22) fish.", 21},
        {"blanks with the number between underscores", "I __1__ a cat. She __2__ fish.", 1},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        startRun(Value::array({clozeItem(form.passage, form.first)}));
        auto page = showCurrent<Cloze>();
        ASSERT_TRUE(page && page->coordinator());
        ASSERT_EQ(page->templateArray().size(), 2u);
        // The fixture's pick() takes a reading page, so the cloze page needs its own. Here too a
        // failed ASSERT ends only the lambda.
        auto pickOn = [&](std::size_t i, const std::string& text) {
            auto label = option(*page->templateArray()[i], text);
            ASSERT_TRUE(label) << text;
            label->handleSingleTap();
        };
        // One right and one wrong pick, so that the right text and the student's text differ at
        // blank 2 and the score is 50.
        pickOn(0, "have");
        pickOn(1, "like");
        const std::string filled = page->readTextView()->text();
        // The blank shows the answer followed by its new number, so the blank numbered 21 in the
        // course must read "have(1)".
        EXPECT_NE(filled.find("have(1)"), std::string::npos) << filled;
        EXPECT_NE(filled.find("like(2)"), std::string::npos) << filled;
        page->confirmAnswer();
        ASSERT_TRUE(page->resultSwitch());
        // After answering, the switch stands on segment 1, the student's own text; segment 0 is
        // the right one.
        EXPECT_EQ(page->resultSwitch()->selectedSegmentIndex(), 1);
        page->toggleFullRightText(0);
        EXPECT_NE(page->readTextView()->text().find("likes(2)"), std::string::npos);
        page->toggleFullRightText(1);
        // A search for "like(2)" cannot match "likes(2)", so this proves that the student's word
        // is back.
        EXPECT_NE(page->readTextView()->text().find("like(2)"), std::string::npos);
        EXPECT_DOUBLE_EQ(page->finalScore(), 50);
        page->removeFromSuperview();
    }
}

TEST_F(ComprehensiveTestTest, PicturesBeforeAndAfterAnswering) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // The driver works on one window, so it is made anew from the window that is in place once
        // the device has changed.
        driver_ = ui::testing::UIDriver(window_);
        auto page = show(readingItem(3));
        ASSERT_TRUE(page);
        driver_.runFor(0.5);
        const std::string name = std::string("reading-comprehension-") + device;
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
        // One wrong and two right picks, so the submitted page has both kinds of result.
        pick(*page, 0, "wrong-0-a");
        pick(*page, 1, "right-1");
        pick(*page, 2, "right-2");
        ASSERT_TRUE(page->confirmAnswerButton());
        page->confirmAnswer();
        // Gives the coins the same 3 seconds as the scoring test, so the picture shows the page at
        // rest.
        driver_.runFor(3);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-after.png")));
        page->removeFromSuperview();
    }
}

}  // namespace comprehensive_test_test
