// The exam page with statistics: the record each page hands to the run, the article's level and
// read words, and the race between the word count (on the counting thread) and the answer (on the
// main thread), forced in both orders.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "StudentPageTestSupport.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "src/stats/WordStatisticManager.h"
#include "src/templates/student/ExamTemplateWithStatisticView.h"

namespace exam_statistic_test {

using base::Value;

// Describes how one CountedPage answers the hooks of its base class. The tests fill it by
// position, as in {text, reading, statistic, readToTheEnd}, so swapping two of the bool fields
// would still compile and would quietly change what the cases mean.
struct Config {
    // Without a value the page has no text to count: no count is waited for, and the record's
    // wordCount is expected to be 0.
    std::optional<std::string> text;
    bool reading = false;
    bool statistic = true;
    bool readToTheEnd = true;
};

// A reading page of one question: right answer "b"; its record names the question when right.
class CountedPage : public ExamTemplateWithStatisticView {
  public:
    // config_ is set after the base class has been constructed, so the overrides that read it can
    // be used only from then on.
    CountedPage(const gfx::Rect& frame, Value info, Config config)
        : ExamTemplateWithStatisticView(frame, std::move(info)), config_(std::move(config)) {}
    std::optional<std::string> getText() override { return config_.text; }
    bool isReadingExam() override { return config_.reading; }
    bool canDoStatistic() override { return config_.statistic; }
    // The question is listed as right only if no wrong answer came before. Answering "a" and then
    // "b" gives total 1 with an empty "right" list, although the page itself ends with the right
    // answer.
    void fillStatisticData() override {
        singlePageExamStatisticInfo_.set("total", 1);
        singlePageExamStatisticInfo_.set(
            "right", everDoWronged() ? Value::array() : Value::array({Value("q1")}));
        singlePageExamStatisticInfo_.set("type", 1);
    }
    // Called on the counting thread while the main thread may be polling countsSeen, which is why
    // both fields it writes are atomic.
    void actionAfterGetReadingWordCount() override {
        ++countsSeen;
        countThreadWasMain = base::isMainThread();
    }
    std::atomic<int> countsSeen{0};
    // Starts as true so that a test expecting false passes only if the hook has really run away
    // from the main thread.
    std::atomic<bool> countThreadWasMain{true};

  protected:
    void createCustomView() override {
        initStatisticInfo();
        // Set while the page is being built, before an answer can be given. The same five-word
        // text is recorded as 5 words with this true and as 0 with it false.
        setReadCompleted(config_.readToTheEnd);
        StudentBaseTestTemplateView::createCustomView();
    }

  private:
    Config config_;
};

// Holds every word count on the counting thread until released: an observer added before the
// page's, and notifications are delivered in the order observers were added.
class CountGate {
  public:
    // The observer blocks whichever thread posts the count. The main thread has to stay free of
    // it, since that is the thread that later calls open().
    CountGate()
        : token_(base::NotificationCenter::defaultCenter().addObserver(
              WordStatisticManager::kMsgCountExamText, [this](const base::Notification&) {
                  std::unique_lock lock(mutex_);
                  arrived_ = true;
                  cv_.notify_all();
                  // Waiting gives up the mutex, so waitUntilArrived() and open() can take it
                  // meanwhile. The predicate guards against spurious wake-ups and lets a count
                  // that comes after open() pass straight through.
                  cv_.wait(lock, [this] { return open_; });
              })) {}
    // Opens the gate even when a failed ASSERT leaves the test early; otherwise the counting
    // thread would stay blocked on it.
    ~CountGate() { open(); }
    // Blocks without a time limit and without running the main queue. It returns at once if the
    // count has already arrived, as arrived_ is not reset.
    void waitUntilArrived() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return arrived_; });
    }
    // The flag changes under the mutex, so the wake-up can't slip between the waiter's check of
    // open_ and its going to sleep. Once open, the gate stays open.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool arrived_ = false;
    bool open_ = false;
    // Declared last so that the mutex, the condition variable and the flags exist before the
    // observer can be called, and the token is destroyed before them.
    base::ObserverToken token_;
};

class ExamTemplateWithStatisticTest : public studentpagetest::StudentPageWorld {
  protected:
    // Order matters here: the run is started first because the page takes its item from it, and
    // the statistic is set up before the page can hand over a record. The page goes straight into
    // the window, so the end of its transition is reported by hand. Passing false for
    // keepStatistic leaves the run with nowhere to put the record.
    std::shared_ptr<CountedPage> showPage(const Config& config, bool keepStatistic = true) {
        startRun(Value::array({Value::dictionary({{"id", "q1"},
                                                  {"right", Value::array({Value("b")})},
                                                  {"wrong", Value::array({Value("a")})}})}),
                 0, 2);
        if (keepStatistic) run().initExamStatisticInfo();
        auto page = ui::View::make<CountedPage>(window_->bounds(), run().testItemInfo(), config);
        window_->addSubview(page);
        page->whenPageTransitionFinished();
        return page;
    }
    // Reads the run's list afresh at each call, so a value kept from before an answer won't stand
    // in for the one after it.
    static Value questions() { return run().examStatisticInfo().get("questions"); }
    // Waits (in real time) for the page's count, running the main queue meanwhile.
    bool countArrives(const std::shared_ptr<CountedPage>& page) {
        return driver_.settle([&] { return page->countsSeen > 0; });
    }
};

TEST_F(ExamTemplateWithStatisticTest, TheRecordCarriesTheQuestionsTheLevelAndTheWordsRead) {
    struct Case {
        const char* what;
        Config config;
        std::vector<std::string> answers;
        std::int64_t right, wordCount;
        std::size_t records;
    };
    // "Tom has a red bike." counts as 5 words. In the last row no record is expected, so its right
    // and wordCount figures are not compared.
    const Case cases[] = {
        {"counted, read to the end", {"Tom has a red bike.", false, true, true}, {"b"}, 1, 5, 1},
        {"not read to the end", {"Tom has a red bike.", false, true, false}, {"b"}, 1, 0, 1},
        {"no text, no count", {std::nullopt, false, true, true}, {"b"}, 1, 0, 1},
        {"wrong first", {"Tom has a red bike.", false, true, true}, {"a", "b"}, 0, 5, 1},
        {"no statistic for this page", {"Tom has a red bike.", false, false, true}, {"b"}, 0, 0, 0},
    };
    signInStudentWithGrade(std::string("初二"));  // level 3
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = showPage(c.config);
        // The count also arrives for the page that does no statistic, so only a missing text skips
        // the wait. Waiting before the answer makes sure the words are in when the record is made.
        if (c.config.text) ASSERT_TRUE(countArrives(page));
        for (const auto& answer : c.answers) page->answerWithValue(answer);
        driver_.runFor(3);
        EXPECT_EQ(rightPosts(), 1u) << "the page is complete with or without a record";
        ASSERT_EQ(questions().items().size(), c.records);
        // With no record expected there is no first item to look at.
        if (c.records) {
            const Value q = questions().items()[0];
            EXPECT_EQ(q.get("total").longLongValue(), 1);
            EXPECT_EQ(static_cast<std::int64_t>(q.get("right").items().size()), c.right);
            EXPECT_EQ(q.get("type").longLongValue(), 1);
            EXPECT_EQ(q.get("article").get("level").longLongValue(), 3);
            EXPECT_EQ(q.get("article").get("wordCount").longLongValue(), c.wordCount);
        }
        page->removeFromSuperview();
    }
}

// The level is the one the shipped grade table gives the logged-in student's preference grade,
// as loaded from the student's saved preference.
TEST_F(ExamTemplateWithStatisticTest, TheRecordsLevelFollowsTheLoggedInStudentsGrade) {
    struct Case {
        std::optional<std::string> grade;
        std::int64_t level;
    };
    // A student without a saved grade is expected at level 2, the same as 初一, and not at 0 or
    // without a level.
    const Case cases[] = {{"一年级", 1}, {"初一", 2}, {"初三", 3},
                          {"高二", 4},   {"大一", 2}, {std::nullopt, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade.value_or("no grade"));
        signInStudentWithGrade(c.grade);
        auto page = showPage({std::nullopt, false, true, true});
        page->answerWithValue("b");
        driver_.runFor(3);
        ASSERT_EQ(questions().items().size(), 1u);
        EXPECT_EQ(questions().items()[0].get("article").get("level").longLongValue(), c.level);
        page->removeFromSuperview();
    }
}

TEST_F(ExamTemplateWithStatisticTest, AReadingPageAnsweredBeforeItsCountIsHeldUntilTheCount) {
    // Has to come before showPage(): with the page's observer first in line, the count would reach
    // the page before the gate could hold it, and the answer would no longer be the earlier of the
    // two.
    CountGate gate;
    auto page = showPage({"One two three four five six.", true, true, true});
    gate.waitUntilArrived();  // the count is on its way, held on the counting thread
    page->answerWithValue("b");
    // In the other tests three seconds are enough for an answered page to complete, so no post
    // after this time means that the page is held, not that it is slow.
    driver_.runFor(3);
    EXPECT_TRUE(page->didFinishedAnswer());
    EXPECT_EQ(rightPosts(), 0u) << "held: no completion before the count";
    EXPECT_TRUE(questions().items().empty());

    gate.open();
    // The rest of the count runs on another thread in real time, so this settles until the post
    // shows up instead of running for a fixed time.
    ASSERT_TRUE(driver_.settle([&] { return rightPosts() > 0; }));
    // Leaves time for a second completion to appear, which the exact count of 1 below would catch.
    driver_.runFor(1);
    EXPECT_EQ(rightPosts(), 1u) << "completed once, by the count";
    EXPECT_FALSE(page->countThreadWasMain) << "the hook runs on the counting thread";
    ASSERT_EQ(questions().items().size(), 1u);
    EXPECT_EQ(questions().items()[0].get("article").get("wordCount").longLongValue(), 6);
}

TEST_F(ExamTemplateWithStatisticTest, AReadingPageWhoseCountCameFirstCompletesWhenAnswered) {
    auto page = showPage({"One two three.", true, true, true});
    // Waits on the page's own flag, so the count is known to the page before the answer. The count
    // alone completes nothing; the answer does.
    ASSERT_TRUE(driver_.settle([&] { return page->didGetTextWordCount(); }));
    EXPECT_EQ(rightPosts(), 0u);
    page->answerWithValue("b");
    driver_.runFor(3);
    EXPECT_EQ(rightPosts(), 1u);
    ASSERT_EQ(questions().items().size(), 1u);
    EXPECT_EQ(questions().items()[0].get("article").get("wordCount").longLongValue(), 3);
}

TEST_F(ExamTemplateWithStatisticTest, CountsForOtherPagesAndLateCountsChangeNothingHandedOver) {
    // This page is left in the window unanswered, so it is still there when the second page's
    // counts are posted. It adds no record, which leaves one in the list.
    auto other = showPage({"Just two.", false, true, true});
    ASSERT_TRUE(countArrives(other));
    auto page = showPage({"One two three.", false, true, true});
    ASSERT_TRUE(countArrives(page));
    page->answerWithValue("b");
    driver_.runFor(3);
    ASSERT_EQ(questions().items().size(), 1u);
    EXPECT_EQ(questions().items()[0].get("article").get("wordCount").longLongValue(), 3);

    // A second count of this page, after its record was handed over.
    std::thread([&] {
        // The page's countSource() as sender is what ties the count to this page, and a thread of
        // its own stands for the counting thread. Observers run inside post(), so after the join
        // both pages have dealt with the 40.
        base::NotificationCenter::defaultCenter().post(
            WordStatisticManager::kMsgCountExamText, page->countSource(),
            Value::dictionary({{WordStatisticManager::kExamTextWordCount, 40}}));
    }).join();
    driver_.runFor(1);
    EXPECT_EQ(page->totalWordCount(), 40);
    EXPECT_EQ(other->totalWordCount(), 2) << "another page's count changes nothing here";
    EXPECT_EQ(questions().items()[0].get("article").get("wordCount").longLongValue(), 3)
        << "the record handed over keeps its value";
    EXPECT_EQ(rightPosts(), 1u);
}

TEST_F(ExamTemplateWithStatisticTest, TextsOfItemsAndARunWithoutStatisticDropTheRecord) {
    const Value item = base::Json::parse(R"({"question":"Which?","right":["big","red"]})").value;
    // Each part is followed by a space, the last one too: "Which? ", then "big " and "red ".
    EXPECT_EQ(ExamTemplateWithStatisticView::getQuestionText(item), "Which? big red ");
    EXPECT_EQ(ExamTemplateWithStatisticView::getCandidateItemTextString_itemKey(item, "wrong"), "");
    // A plain string where a list is expected gives an empty text, just as a missing key does.
    EXPECT_EQ(ExamTemplateWithStatisticView::getCandidateItemTextString_itemKey(
                  base::Json::parse(R"({"right":"big"})").value, "right"),
              "");
    // The space after the question is added even when there is no question, so an empty item gives
    // " " and not "".
    EXPECT_EQ(ExamTemplateWithStatisticView::getQuestionText(Value::dictionary()), " ");

    auto page = showPage({std::nullopt, false, true, true}, false);  // the run keeps none
    page->answerWithValue("b");
    driver_.runFor(3);
    EXPECT_EQ(rightPosts(), 1u);
}

}  // namespace exam_statistic_test
