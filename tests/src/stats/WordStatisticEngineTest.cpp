// The word statistics engine on the student's real word store: show counts, the run's first-met
// words, the lesson's word counter, the word and phrase events, the exam-text count, and counts
// that run at the same time on the background queue.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "../storage/StudentStoreTestSupport.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/stats/WordStatisticManager.h"
#include "src/stats/WordsStatisticsDisplayViewController.h"
#include "src/tracking/PLETabulonDB.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using base::Value;

namespace {

// The helpers read back the places where a count leaves its mark: the word rows in
// wordStatistic.db, the run's list of first-met words, the course's word counter and the stored
// events. One count call feeds several of them by different rules, so the tests compare them side
// by side.
class WordStatisticEngineTest : public StudentStoreFixture {
  protected:
    // The last-page check is a static hook of the manager and is not tied to one fixture, so it is
    // set for each test; here it answers false throughout.
    void SetUp() override {
        StudentStoreFixture::SetUp();
        open();
        WordStatisticManager::setIsLastPageCheck([] { return false; });
    }
    // Each row comes back as its columns joined by "|", so "tree|5|3" reads as word, template and
    // show count. Sorting by id keeps the order in which the rows were made.
    static std::vector<std::string> wordRows() {
        return rows("wordStatistic.db",
                    "SELECT word, template, showCount FROM WordStatistic ORDER BY id");
    }
    static std::vector<std::string> firstMet() {
        std::vector<std::string> out;
        for (const Value& w : TestInfoManager::sharedInstance().firstAppearWordArray().items())
            out.push_back(w.stringValue());
        return out;
    }
    // The counter is stored as optional text. "none" stands both for a missing course record and
    // for a counter that was never written, which keeps those cases apart from a real "0".
    static std::string lessonWords() {
        auto info = StudentAchievementManager::sharedInstance().getCurrentCourseAchievementInfo();
        return info && info->wordCountString ? *info->wordCountString : "none";
    }
    // key|word-or-phrase -> count of the stored events.
    static std::map<std::string, std::int32_t> events() {
        std::map<std::string, std::int32_t> out;
        for (const auto& e : PLETabulonDB::sharedInstance().getEvents()) {
            const Value& s = e.event.segmentation;
            const std::string what =
                e.event.key == "word" ? s.get("word").stringValue() : s.get("phrase").stringValue();
            // The template is the third part of the key. Adding up the counts gives the same
            // result whether two shows are stored as one event of 2 or as two events of 1.
            out[e.event.key + "|" + what + "|" + s.get("template").stringValue()] += e.event.count;
        }
        return out;
    }
};

TEST_F(WordStatisticEngineTest, ATextCountsItsWordsNotesNewOnesAndMakesOneEventPerWrittenForm) {
    // The user id has to be saved before counting, because without one no word event is made.
    CommonInfoPersistenceManager::saveUserId(Value(7));
    WordStatisticManager::countWordByText_template("Tree and tree, trees.", 5);
    // The store folds case: one row for Tree/tree/trees, shown three times.
    EXPECT_EQ(wordRows(), (std::vector<std::string>{"tree|5|3", "and|5|1"}));
    // First-met words keep the spelling of their first show, and a later "tree" or "trees" is not
    // new after "Tree". That leaves two entries, the same number the lesson counter shows.
    EXPECT_EQ(firstMet(), (std::vector<std::string>{"Tree", "and"}));
    EXPECT_EQ(lessonWords(), "2");
    // Events fold the plural but not the case: "trees" joins "tree" and makes 2, while "Tree"
    // keeps its own event with 1. Together they match the 3 shows in the store's single row.
    EXPECT_EQ(events(), (std::map<std::string, std::int32_t>{
                            {"word|Tree|5", 1}, {"word|and|5", 1}, {"word|tree|5", 2}}));

    // Known under another template: counted there, but not new.
    WordStatisticManager::countWordByText_template("tree apple", 6);
    // Whether a word is new depends on the word alone, not on word and template. "tree" was met
    // under template 5, so only "apple" is added and the counter goes from 2 to 3.
    EXPECT_EQ(firstMet(), (std::vector<std::string>{"Tree", "and", "apple"}));
    EXPECT_EQ(lessonWords(), "3");

    // Nothing to split: nothing new, the counter stays.
    WordStatisticManager::countWordByText_template("", 6);
    // Digits and Chinese characters yield no words, so this text behaves like the empty one.
    WordStatisticManager::countWordByText_template("42 中文", 6);
    EXPECT_EQ(lessonWords(), "3");
}

TEST_F(WordStatisticEngineTest, WithoutASavedUserTheStoreAndCountersGrowButNoEventIsMade) {
    WordStatisticManager::countWordByText_template("apples and pears", 2);
    WordStatisticManager::countPhrase_template("look after", 2);
    // Plurals are stored in the singular, "apples" as "apple" and "pears" as "pear", in the order
    // they stood in the text.
    EXPECT_EQ(wordRows(), (std::vector<std::string>{"apple|2|1", "and|2|1", "pear|2|1"}));
    EXPECT_EQ(rows("wordStatistic.db", "SELECT phrase, showCount FROM PhraseStatistic"),
              (std::vector<std::string>{"look after|1"}));
    // The three words of the text make up the whole count; counting the phrase "look after" adds
    // its own row but nothing to the lesson's word counter.
    EXPECT_EQ(lessonWords(), "3");
    EXPECT_TRUE(events().empty());
}

TEST_F(WordStatisticEngineTest, ScheduledPhraseAndTextCountsAllReachTheCounter) {
    CommonInfoPersistenceManager::saveUserId(Value(7));
    // This call counts the phrase once and also each of its words, so "look" and "after" give the
    // first 2 of the expected 12.
    WordStatisticManager::asyncCountPhraseAndWordByPhrase_template("look after", 4);
    const char* texts[] = {"one two three", "four five", "six", "seven eight nine ten"};
    for (const char* text : texts) WordStatisticManager::asyncCountWordByText_template(text, 4);
    // 2 + 3 + 2 + 1 + 4 new words, whatever order the counts finish in.
    ASSERT_TRUE(base::RunLoop::main().runUntil([] { return lessonWords() == "12"; }));
    EXPECT_EQ(firstMet().size(), 12u);
    const auto e = events();
    // at() throws on a missing key, so an event that was never made fails the test here and cannot
    // pass as a zero.
    EXPECT_EQ(e.at("phrase|look after|4"), 1);
    EXPECT_EQ(e.at("word|look|4"), 1);
    EXPECT_EQ(e.at("word|after|4"), 1);
}

TEST_F(WordStatisticEngineTest, AnExamTextPostsItsWordCountAndStoresNothing) {
    // Starting at -1 lets the wait tell "nothing posted yet" from a posted count of 0. The value
    // is atomic so that the waiting loop may read it while another thread writes it.
    std::atomic<std::int64_t> count{-1};
    Value sender;
    // The lambda holds references to count and sender, so both must outlive the observer; token is
    // declared after them and is therefore destroyed first.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        WordStatisticManager::kMsgCountExamText, [&](const base::Notification& n) {
            // The sender is stored before the count because the wait watches only the count: once
            // it sees a value of 0 or more, sender is already filled in.
            sender = n.object;
            count = n.userInfo.get(WordStatisticManager::kExamTextWordCount).longLongValue();
        });
    CommonInfoPersistenceManager::saveUserId(Value(7));
    WordStatisticManager::ayncCountExamText_source("Tom's dog didn't bark, 3 times.",
                                                   Value("exam"));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return count >= 0; }));
    // The counted words are Tom's, dog, didn't, bark and times. A word with an apostrophe counts
    // once, and the number 3 is not a word.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(sender.stringValue(), "exam");
    // A user id was saved above, so the missing events come from the exam path itself and not from
    // a missing user.
    EXPECT_TRUE(wordRows().empty());
    EXPECT_TRUE(events().empty());
}

// ---- The student's vocabulary screen, read from the same store -------------------------------

TEST_F(WordStatisticEngineTest, TheStudentsVocabularyBarsComeTOEFLFirstWithTheirLearnedShare) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // The store is not emptied between the two devices, so the second pass counts the same
        // five words again. The checks below therefore ask for a total other than "0" and not for
        // an exact number.
        WordStatisticManager::countWordByText_template("apple banana orange school teacher", 1);
        auto window = ui::Window::create();
        window->makeKeyAndVisible();
        auto screen = WordStatisticViewController::create();
        auto nav = ui::NavigationController::create(screen);
        window->setRootViewController(nav);
        ui::testing::UIDriver driver;
        // The run loop needs some turns to load and lay out the screen before its info view and
        // bars can be measured.
        driver.runFor(0.5);
        auto info = screen->infoView();
        ASSERT_TRUE(info);
        ASSERT_EQ(info->bars().size(), 4u);
        const char* order[] = {"托福", "高中", "初中", "小学"};
        // Starting below zero lets a first bar at y = 0 pass. Each later bar must then lie
        // strictly lower than the one before, which ties the order in the list to the order on the
        // screen.
        double lastY = -1;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& bar = info->bars()[i];
            EXPECT_GT(bar->frame().y(), lastY);
            lastY = bar->frame().y();
            EXPECT_TRUE(driver.hasText(order[i]));
            // The fill must leave at least 2 points of the outline's width free, the same margin
            // fillWidth takes off.
            EXPECT_LE(bar->fill()->frame().width(), bar->outline()->frame().width() - 2);
            // The space below the bar must still hold its count label, which matters most for the
            // last bar on the small phone.
            EXPECT_LE(bar->frame().maxY() + bar->countLabel()->frame().height(),
                      window->bounds().height());
        }
        EXPECT_NE(info->totalLabel()->text(), "0");
        // Nothing sits under the navigation bar.
        const double barBottom = nav->navigationBar()
                                     ->convertRect_toView(nav->navigationBar()->bounds(), nullptr)
                                     .maxY();
        // The label and the navigation bar have different parents, so both rectangles are
        // converted to the same outer coordinates before they are compared.
        EXPECT_GE(info->totalLabel()->convertRect_toView(info->totalLabel()->bounds(), nullptr).y(),
                  barBottom);
        // Pictures go below the build folder when the variable is set and below /tmp otherwise.
        // The device name in the file name keeps the second pass from overwriting the first.
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(driver.screenshot(shots + "/statistics_student_vocabulary_" + device + ".png"));
        // The controller is taken off the window before the next pass selects another device and
        // builds a new window.
        window->setRootViewController(nullptr);
    }
}

TEST(VocabularyBarsTest, SharesStayInsideTheirBarsAndNeverDivideByZero) {
    struct Case {
        std::int64_t learned, total;
        double white;  // of 294 in the teacher's line
        double fill;   // of an outline of 102 on the student's bar
    };
    // Both widths come from the share learned / total, held between 0 and 1 and taken as 0 when
    // the total is 0. With 5 of 10 the white part is 294 - 147 = 147 and the fill is half of 102 -
    // 2, so 50. With 12 of 10 the share stops at 1, giving 0 and 100; with -3 of 10 it stops at 0,
    // giving 294 and 0.
    const Case cases[] = {
        {0, 0, 294, 0},    // a list of no words
        {5, 0, 294, 0},    // learned without a total
        {10, 10, 0, 100},  // all learned
        {0, 10, 294, 0},   // none learned
        {5, 10, 147, 50},  // half
        {12, 10, 0, 100},  // more than the list holds
        {-3, 10, 294, 0},  // a broken count
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(WordsStatisticsDisplayViewController::unlearnedWidth(c.learned, c.total),
                         c.white)
            << c.learned << "/" << c.total;
        EXPECT_DOUBLE_EQ(LearningStatisticBar::fillWidth(102, c.learned, c.total), c.fill)
            << c.learned << "/" << c.total;
    }
}

}  // namespace
