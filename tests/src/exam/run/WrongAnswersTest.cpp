// Wrong answers: the redo list, the first-pass count, the wrong-answer notes and the redo passes.
#include <gtest/gtest.h>

#include "RunStateTestSupport.h"
#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"

using base::Value;

namespace {

// Each test starts a run over a short list, shows items by index and answers them. A wrong answer
// arrives as a notification, a right one as a direct call, and both apply to the item last shown.
// The tests then compare three separate records: the redo list, the count of items wrong in the
// first pass, and the rows of the notes table. The redo list changes with later answers, while the
// count and the notes do not shrink.
class WrongAnswersTest : public RunStateFixture {
  protected:
    void start(const Value& items, std::int64_t source = TestInfoManager::Course,
               std::int64_t section = TestInfoManager::Exercise) {
        // Source and section are set before the first answer because they decide whether and under
        // which list a wrong item is noted.
        run().setContentSource(source);
        run().setCourseSection(section);
        run().setTestItemArray(items);
        run().initTestStatus();
        show(0);
    }
    static void show(std::int32_t index) {
        run().setCurrentTestIndex(index);
        run().setCurrentTestItemInfo();
    }
    static void wrong() { base::NotificationCenter::defaultCenter().post(notify::kGetWrongAnswer); }
    // A right answer moves the run on.
    static void right() { run().confirmDoRightItemNotAppearAgain(); }
    static std::vector<std::string> notes() {
        // Sorting by rowid gives the notes in the order they were written, each as
        // "itemIndex|section".
        return rows("courseInfo.db", "SELECT itemIndex, section FROM TestWrongNote ORDER BY rowid");
    }
    static Value item(const std::string& id, std::int64_t itemIndex) {
        Value v = page(1, id);
        v.set("itemIndex", itemIndex);
        return v;
    }
};

TEST_F(WrongAnswersTest, AnItemWrongTwiceOnOneShowingIsOfferedCountedAndNotedOnce) {
    // The itemIndex values differ from the positions 0 and 1, so the note "4|exercises" proves
    // that the item's own index is stored.
    start(Value::array({item("a", 4), item("b", 7)}));
    wrong();
    wrong();
    EXPECT_EQ(idsOf(run().testStatusInfo().doWrongedItemArray), (std::vector<std::string>{"a"}));
    EXPECT_EQ(run().testStatusInfo().doWrongedItemCount, 1);
    EXPECT_EQ(notes(), (std::vector<std::string>{"4|exercises"}));
    // The right count is the total less the wrong ones, 2 - 1 = 1, even though b was not answered.
    EXPECT_EQ(run().getDoRightItemsCount(), 1);
}

TEST_F(WrongAnswersTest, AnItemAnsweredRightOnItsLatestShowingIsNotRedone) {
    start(Value::array({item("a", 0), item("b", 1)}));
    wrong();
    right();  // the same showing: it stays
    EXPECT_TRUE(run().needRedoDoWrongedItems());
    show(1);
    show(0);  // back to it, answered right this time
    right();
    EXPECT_FALSE(run().needRedoDoWrongedItems());
    // The first-pass count keeps the earlier mistake although the item has left the redo list.
    EXPECT_EQ(run().testStatusInfo().doWrongedItemCount, 1);
}

TEST_F(WrongAnswersTest, RedoPassesRunUntilAPassEndsWithoutWrongAnswers) {
    start(Value::array({item("a", 0), item("b", 1), item("c", 2)}));
    wrong();
    show(1);
    right();
    show(2);
    wrong();
    ASSERT_TRUE(run().needRedoDoWrongedItems());

    // Starting a pass makes the wrong items the new list, in their old order, shows the first of
    // them and empties the redo list for the pass to fill again.
    run().testDoWrongedItems();
    EXPECT_TRUE(run().inTestDoWrongedItemsStatus());
    EXPECT_EQ(idsOf(run().testItemArray()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(run().currentTotalTestCount(), 2);
    EXPECT_EQ(run().testItemInfo().get("id").stringValue(), "a");
    EXPECT_FALSE(run().needRedoDoWrongedItems());

    wrong();  // wrong again in the redo pass: comes back, neither counted nor noted
    show(1);
    right();
    EXPECT_EQ(run().testStatusInfo().doWrongedItemCount, 2);
    EXPECT_EQ(notes().size(), 2u);
    run().testDoWrongedItems();
    EXPECT_EQ(idsOf(run().testItemArray()), (std::vector<std::string>{"a"}));
    right();
    EXPECT_FALSE(run().needRedoDoWrongedItems());
    // The statistics keep the 3 items of the first pass, whatever the length of the redo lists.
    EXPECT_EQ(run().totalTestCountForStatistic(), 3);
}

TEST_F(WrongAnswersTest, EachSourceAndSectionNotesItsOwnListOrNone) {
    struct Case {
        const char* name;
        std::int64_t source, section;
        bool listened;
        std::vector<std::string> notes;
        bool redo;
    };
    // Item b stands at position 1 with itemIndex 9. A study page is noted by position, hence 1,
    // the others by itemIndex, hence 9. An exam note has an empty section, and the notebook writes
    // no note but still offers a redo.
    const Case cases[] = {
        {"study", TestInfoManager::Course, TestInfoManager::Study, false, {"1|courses"}, true},
        {"module",
         TestInfoManager::Course,
         TestInfoManager::Exercise,
         false,
         {"9|exercises"},
         true},
        {"listening",
         TestInfoManager::Course,
         TestInfoManager::Listening,
         false,
         {"9|listening"},
         true},
        {"listened run",
         TestInfoManager::Course,
         TestInfoManager::Exercise,
         true,
         {"9|exercises"},
         false},
        {"exam", TestInfoManager::Exam, TestInfoManager::ExamPractice, false, {"9|"}, false},
        {"notebook", TestInfoManager::WrongNote, TestInfoManager::Study, false, {}, true},
    };
    for (const auto& c : cases) {
        // The class name is needed because the fixture's own run() hides the base class function
        // that executes SQL. Emptying the table keeps the rows of one case out of the next.
        StudentStoreFixture::run("courseInfo.db", "DELETE FROM TestWrongNote");
        start(Value::array({item("a", 3), item("b", 9)}), c.source, c.section);
        show(1);
        run().setDidListen(c.listened);
        wrong();
        EXPECT_EQ(notes(), c.notes) << c.name;
        EXPECT_EQ(run().needRedoDoWrongedItems(), c.redo) << c.name;
        EXPECT_EQ(run().testStatusInfo().doWrongedItemCount, 1) << c.name;
    }
}

TEST_F(WrongAnswersTest, AStudyPageIsNotedByItsPlaceWithoutTheTitlePagesBeforeIt) {
    run().setCourseItemCount(3);
    const Value items =
        run().addTitleViewInfo(Value::array({page(501, "m"), page(500, "w1"), page(500, "w2")}));
    start(items, TestInfoManager::Course, TestInfoManager::Study);
    // The list is m, title, w1, w2, so w2 is at index 3; less the one title before it, the note
    // holds 2.
    show(3);  // w2, the third study page of the course data
    wrong();
    EXPECT_EQ(notes(), (std::vector<std::string>{"2|courses"}));
}

TEST_F(WrongAnswersTest, TheRightInARowTargetIsReachedAtTwentyAndRestartsTheCount) {
    run().setDoRightInRowCount(19);
    EXPECT_FALSE(run().isDoRightInRowMeetTheTarget());
    EXPECT_EQ(run().doRightInRowCount(), 19);
    run().setDoRightInRowCount(20);
    // Reaching the target has a side effect: the check that returns true also sets the count to 0,
    // while a miss at 19 leaves it alone.
    EXPECT_TRUE(run().isDoRightInRowMeetTheTarget());
    EXPECT_EQ(run().doRightInRowCount(), 0);
}

}  // namespace
