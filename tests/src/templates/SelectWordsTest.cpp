// The student's select-words test as the student page creator makes it: answer sequences in
// course, notebook and exam runs with their judging, reports, points, coins, exam answers and
// statistic records; the page score by what the record holds; a record without right answers;
// the page that waits for the student to move on; and its behaviour event.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../tracking/AppEventsTestSupport.h"
#include "StudentPageTestSupport.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/pages/StudentPageCreator.h"
#include "src/templates/student/AnswerItemLabel.h"
#include "src/templates/student/SelectWordsTemplate.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TextView.h"

namespace select_words_test {

using base::Value;
using Page = SelectWordsTemplate;

// Taps options on a select-words page inside a one-item run and compares the page's state with
// what the run keeps: app events, posts, score and coin totals, exam results and statistics.
// show() starts the run, empties the exam results and recorded events, and only then makes the
// page, because that state is shared and would otherwise carry over from the case before. Most
// behaviour sits in one table of tap sequences; the other tests cover the exam maker, several
// right answers, moving on, layout and the behaviour event. In the reported codes 0 stands for a
// right answer and 1 for a wrong one, and events with other keys are skipped.
std::vector<std::int64_t> reportedCodes() {
    std::vector<std::int64_t> codes;
    for (const auto& e : trackingtest::appEvents()) {
        if (e.key == "exerciseRecord")
            codes.push_back(e.detail.get("answerResult").longLongValue());
    }
    return codes;
}

// An empty list gives an empty array, which is not the same as a missing member; record() leaves
// "right" out in that case.
Value strings(const std::vector<std::string>& list) {
    Value out = Value::array();
    for (const auto& s : list) out.append(s);
    return out;
}

// A course page (type 5) asking which words are animals, or an exam item when `type` is a text.
Value record(std::vector<std::string> right = {"cat"}, Value type = Value(5),
             const char* extraKey = nullptr, Value extra = {}) {
    // The id and checksum come back in the statistics and behaviour event checks, and the
    // question's tags in the layout test, so a change here needs the same change there.
    Value r = Value::dictionary({{"type", type},
                                 {"id", "sw1"},
                                 {"checksum", "sw-animals"},
                                 {"question", "Which is an <b>animal</b>?"},
                                 {"wrong", strings({"apple", "blue", "pencil"})}});
    // With no right answers the member is absent altogether, which is the record the "no right
    // answers" case needs.
    if (!right.empty()) r.set("right", strings(right));
    // Adds one more member, such as the "text" or "video" that raises the page's score from 10 to
    // 30 or 40.
    if (extraKey) r.set(extraKey, extra);
    return r;
}

class SelectWordsTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        // The exam manager is a shared instance, so results of an earlier test would still be in
        // it.
        StudentExamManager::sharedInstance()->initExamResultArray();
    }
    // Source 0 is used for course runs, 1 for the notebook and 2 for exams.
    std::shared_ptr<Page> show(const Value& item, std::int64_t source = 0) {
        startRun(Value::array({item}), 0, source);
        run().initExamStatisticInfo();
        // Done again here although SetUp does it, because tests with a table call show() several
        // times within one test.
        StudentExamManager::sharedInstance()->initExamResultArray();
        // Must come before the page is made: events of the previous case go, while those of the
        // new page are kept.
        trackingtest::clearRecorded();
        return showCurrent<Page>();
    }
    // Gives null when no option has the text; tapOption() asserts on that before it taps.
    static std::shared_ptr<AnswerItemLabel> option(const Page& page, const std::string& text) {
        for (const auto& label : page.answerButtonArray())
            if (label->answer() == text) return label;
        return nullptr;
    }
    void tapOption(const Page& page, const std::string& text) {
        auto label = option(page, text);
        ASSERT_TRUE(label) << text;
        ASSERT_TRUE(driver_.tap(label)) << text;
        driver_.runFor(0.2);
    }
    static ScoreCoinManager& tally() { return ScoreCoinManager::sharedInstance(); }
};

// The first wrong tap settles the score: after "apple" and then "cat" both answers are reported,
// as 1 and 0, but the page's 10 points go to the wrong total, gold stays 0 and the exam score is
// -1. Only rows without a wrong tap and with a right answer leave a statistic record.
TEST_F(SelectWordsTest, AnswerSequencesJudgeReportAndCountThePage) {
    struct Case {
        const char* what;
        Value record;
        std::int64_t source;
        std::vector<std::string> taps;
        std::vector<std::int64_t> codes;
        std::size_t wrongPosts;
        // The page's worth goes to one of the two totals: 10 for a plain question, 30 with a
        // passage, 40 with a video. Type 504 leaves both at 0.
        float rightTotal, wrongTotal;
        // Coins are the shared tally's total, gold is the page's own figure, and they can differ:
        // the notebook run gives gold 10 without coins, type 504 gives 10 coins without gold.
        std::int64_t coins, gold;
        // A right page scores a tenth of its worth, so 30 points give 3, except that type 504
        // gives 1 with no points at all. A wrong page scores -1, a real value, which is why the
        // marker for "none" is NAN.
        float examScore;  // NAN: no exam answer recorded
        std::size_t statistics;
    };
    const Value passage = Value("Tom has a cat and a dog. They play in the garden.");
    // The rows fill Case by position, so a new or moved field shifts the meaning of the numbers in
    // every row: codes, wrong posts, right total, wrong total, coins, gold, exam score,
    // statistics.
    const Case cases[] = {
        {"right at once", record(), 0, {"cat"}, {0}, 0, 10, 0, 10, 10, 1, 1},
        {"wrong, then right: every answer reported",
         record(),
         0,
         {"apple", "cat"},
         {1, 0},
         1,
         0,
         10,
         0,
         0,
         -1,
         0},
        {"two right answers, both needed",
         record({"cat", "dog"}),
         0,
         {"cat", "dog"},
         {0, 0},
         0,
         10,
         0,
         10,
         10,
         1,
         1},
        {"a passage scores 30",
         record({"cat"}, Value(5), "text", passage),
         0,
         {"cat"},
         {0},
         0,
         30,
         0,
         30,
         30,
         3,
         1},
        {"a video scores 40",
         record({"cat"}, Value(5), "video", Value("0123")),
         0,
         {"cat"},
         {0},
         0,
         40,
         0,
         40,
         40,
         4,
         1},
        {"notebook run: no coins", record(), 1, {"cat"}, {0}, 0, 10, 0, 0, 10, 1, 1},
        {"exam item: a wrong first tap decides",
         record({"cat"}, Value("multiple_choice")),
         2,
         {"blue"},
         {1},
         1,
         0,
         10,
         0,
         0,
         -1,
         0},
        {"exam item with a passage, right",
         record({"cat"}, Value("multiple_choice"), "text", passage),
         2,
         {"cat"},
         {0},
         0,
         30,
         0,
         30,
         30,
         3,
         1},
        {"type 504, right: coins only",
         record({"cat"}, Value(504)),
         0,
         {"cat"},
         {0},
         0,
         0,
         0,
         10,
         0,
         1,
         1},
        {"type 504, wrong: no score",
         record({"cat"}, Value(504)),
         0,
         {"pencil", "cat"},
         {1, 0},
         1,
         0,
         0,
         0,
         0,
         -1,
         0},
        // Nothing can be right: the first tap closes the question and counts nothing.
        {"no right answers", record({}), 0, {"apple"}, {}, 0, 0, 0, 0, 0, NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(c.record, c.source);
        ASSERT_TRUE(page);
        // A text as the record's type means exam mode, a number a course page.
        EXPECT_EQ(page->isExamMode(), c.record.get("type").isString());
        for (std::size_t i = 0; i < c.taps.size(); ++i) {
            // The question has to be open before each tap and closed after the last, so the length
            // of a row's tap list also states when the page is decided.
            EXPECT_TRUE(page->canAnswer()) << "before tap " << i;
            tapOption(*page, c.taps[i]);
        }
        EXPECT_FALSE(page->canAnswer());
        driver_.runFor(3);  // the coins reach the board
        EXPECT_EQ(reportedCodes(), c.codes);
        EXPECT_EQ(wrongPosts(), c.wrongPosts);
        EXPECT_FLOAT_EQ(tally().rightTotalScore(), c.rightTotal);
        EXPECT_FLOAT_EQ(tally().wrongTotalScore(), c.wrongTotal);
        EXPECT_EQ(tally().totalCoin(), c.coins);
        EXPECT_EQ(page->gold(), c.gold);
        const Value exams = StudentExamManager::sharedInstance()->examResult();
        // NAN equals nothing, not even itself, so the marker has to be found with isnan.
        if (std::isnan(c.examScore)) {
            EXPECT_EQ(exams.count(), 0u);
        } else {
            // Fatal, because the next line reads the first entry.
            ASSERT_EQ(exams.count(), 1u);
            EXPECT_FLOAT_EQ(float(exams.at(0).get("score").doubleValue()), c.examScore);
        }
        const Value statistics = run().examStatisticInfo().get("questions");
        ASSERT_EQ(statistics.count(), c.statistics);
        if (c.statistics) {
            EXPECT_EQ(statistics.at(0).get("right"), Value::array({"sw1"}));
            EXPECT_EQ(statistics.at(0).get("type"), Value(1));
        }
        // Every right option shows right; the last tap keeps its own mark.
        for (const auto& label : page->answerButtonArray()) {
            // Includes right options nobody tapped: in the exam case decided by "blue", "cat" must
            // still show in the right colour.
            if (page->isRightAnswer(label->answer())) {
                EXPECT_EQ(label->textColor(), AnswerItemLabel::kRightColor) << label->answer();
            }
        }
        if (!c.taps.empty()) {
            // In the row without right answers "apple" counts as not right, so it shows the wrong
            // colour although nothing is reported.
            const bool lastRight = page->isRightAnswer(c.taps.back());
            EXPECT_EQ(option(*page, c.taps.back())->textColor(),
                      lastRight ? AnswerItemLabel::kRightColor : AnswerItemLabel::kWrongColor);
        }
        // A decided page takes no more answers and never moves on by itself.
        tapOption(*page, "pencil");
        // The extra tap on "pencil" must add no report.
        EXPECT_EQ(reportedCodes().size(), c.codes.size());
        EXPECT_EQ(rightPosts(), 0u);
        page->removeFromSuperview();
    }
}

// The exam maker shows the run's current item in exam mode, whatever page was made before it.
TEST_F(SelectWordsTest, TheExamMakerShowsTheCurrentItemInExamMode) {
    // Both records have type 5 and the same id and differ only in the right answer. So "right"
    // tells which item was taken, and exam mode must come from the maker, not from the record's
    // type.
    startRun(Value::array({record({"dog"}), record({"cat"})}));
    StudentPageCreator creator;
    // The same creator makes both pages, so item data left over from the first one would show as
    // "dog" in the check below.
    ASSERT_TRUE(creator.getTestView());  // a course page first
    run().setCurrentTestIndex(1);
    run().setCurrentTestItemInfo();
    auto page = std::dynamic_pointer_cast<Page>(creator.createExamTemplate("multiple_choice"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isExamMode());
    EXPECT_EQ(creator.info().get("right"), Value::array({"cat"}));
    // An unknown exam type gives no page.
    EXPECT_FALSE(creator.createExamTemplate("essay"));
}

TEST_F(SelectWordsTest, TheQuestionStaysOpenUntilEveryRightOptionIsFound) {
    auto page = show(record({"cat", "dog"}));
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver_.hasText(StudentBaseTestTemplateView::kMultipleChoiceMessage));
    tapOption(*page, "apple");
    tapOption(*page, "cat");
    EXPECT_TRUE(page->canAnswer());
    EXPECT_FALSE(page->nextButton());
    // Only the latest tap is kept: "apple" has been replaced by "cat".
    EXPECT_EQ(page->answerArray(), Value::array({"cat"}));
    // Here 1 means right, the opposite of the reported codes at the end of this test, where a
    // right answer is 0.
    EXPECT_EQ(page->answerCorrectness(), Value::array({Value(1)}));
    tapOption(*page, "dog");
    EXPECT_FALSE(page->canAnswer());
    EXPECT_TRUE(page->nextButton());
    EXPECT_EQ(reportedCodes(), (std::vector<std::int64_t>{1, 0, 0}));
}

// After a right answer and three seconds the run must still be waiting; then each way of moving on
// is tried on a page of its own.
TEST_F(SelectWordsTest, OnlyTheStudentMovesTheRunOnOnceDecided) {
    struct Case {
        const char* what;
        int way;  // 0 the next arrow, 1 a left swipe, 2 the help bar's next button
    };
    for (const Case& c : {Case{"next arrow", 0}, Case{"left swipe", 1}, Case{"help bar", 2}}) {
        SCOPED_TRACE(c.what);
        auto page = show(record());
        ASSERT_TRUE(page);
        // Made in all three cases, though only the help bar case uses it, so that the pages do not
        // differ.
        page->createTransparentAskForHelpView();
        tapOption(*page, "cat");
        driver_.runFor(3);
        EXPECT_EQ(rightPosts(), 0u) << "not after the score";
        ASSERT_TRUE(page->nextButton());
        const gfx::Rect area = page->frame();
        if (c.way == 0) {
            ASSERT_TRUE(driver_.tap(page->nextButton()));
        } else if (c.way == 1) {
            // Runs at half height from 40 inside the right edge to 40 inside the left, so both
            // ends lie on the page.
            ASSERT_TRUE(
                driver_.swipe({area.maxX() - 40, area.midY()}, {area.minX() + 40, area.midY()}));
        } else {
            // Calls the button's handler directly and does not tap the bar.
            page->studentAskForHelpView()->nextPageButtonClicked();
        }
        driver_.runFor(0.5);
        EXPECT_GE(rightPosts(), 1u);
        page->removeFromSuperview();
    }
}

TEST_F(SelectWordsTest, TheQuestionShowsAsHtmlInCourseRunsAndAsALabelInExams) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        // The device has to be set before the page is made and before the layout values are read.
        useDevice(device);
        // Halves the left margin on phones: 60 on the tablet, 30 on the phone.
        const double s = DeviceTools::isPad() ? 1 : 0.5;
        auto page = show(record({"cat"}, Value(5), "text", Value("Tom has a <i>cat</i>.")));
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->questionText());
        EXPECT_FALSE(page->questionLabel());
        EXPECT_EQ(page->questionText()->text(), "Which is an animal?") << "markup is styling";
        EXPECT_EQ(page->passageText()->text(), "Tom has a cat.");
        EXPECT_GT(page->questionText()->frame().minY(), page->passageText()->frame().maxY());
        const auto l = Page::layout();
        // Follows the expected top edge down the list: the first option starts firstGap below the
        // question, each later one gap below the option before it.
        double top = page->questionText()->frame().maxY() + l.firstGap;
        for (const auto& label : page->answerButtonArray()) {
            EXPECT_NEAR(label->frame().minX(), 60 * s, 0.01);
            EXPECT_NEAR(label->frame().minY(), top, 0.01);
            EXPECT_LE(label->frame().maxX(), page->bounds().width());
            top = label->frame().maxY() + l.gap;
        }
        EXPECT_LE(page->passageText()->frame().maxX(), page->bounds().width());
        page->removeFromSuperview();

        auto exam = show(record({"cat"}, Value("multiple_choice")), 2);
        ASSERT_TRUE(exam);
        ASSERT_TRUE(exam->questionLabel());
        EXPECT_FALSE(exam->questionText());
        // The plain label does not interpret markup, so the tags stay visible as characters.
        EXPECT_EQ(exam->questionLabel()->text(), "Which is an <b>animal</b>?");
        exam->removeFromSuperview();
    }
}

TEST_F(SelectWordsTest, TheBehaviourEventCarriesTheLastAnswerAndTheExitTimes) {
    auto page = show(record());
    ASSERT_TRUE(page);
    auto& center = base::NotificationCenter::defaultCenter();
    // Posted once the page exists, and twice, so that exit_times shows a count and not just a
    // flag.
    center.post(notify::kAppDidEnterBackground);
    center.post(notify::kAppDidEnterBackground);
    tapOption(*page, "blue");
    tapOption(*page, "cat");
    // The extra half millisecond matters: the taps before it run for 0.2 seconds each, whole
    // milliseconds, so with exactly 3 seconds the duration could come out without a fraction and
    // the check below would fail.
    driver_.runFor(3.0005);
    const Value event = page->behaviourEventData();
    EXPECT_EQ(event.get("exit_times"), Value(2));
    EXPECT_EQ(event.get("quiz_id"), Value("sw1"));
    EXPECT_NE(std::fmod(event.get("duration").doubleValue(), 1.0), 0.0)
        << "the time on the page goes in milliseconds with their fractions";
    EXPECT_EQ(event.get("quiz_answer"), Value::array({"cat"}));
    EXPECT_EQ(event.get("quiz_correctness"), Value::array({Value(1)}));
    EXPECT_EQ(event.get("gold"), Value(0)) << "answered wrong once";
    EXPECT_EQ(event.get("problem_checksum"), Value("sw-animals"));
}

}  // namespace select_words_test
