// The wrong-answer notebook after a run with redo passes: the day holds each item answered wrong
// on its first showing once, the redo passes add nothing, and opening the day hands exactly those
// items (with their course's name) to the course screen; the next-day step stops at the end.
#include <gtest/gtest.h>

#include "RunStateTestSupport.h"
#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/NoteInfoManager.h"

using base::Value;

namespace {

class NotebookTest : public RunStateFixture {
  protected:
    static Value item(const std::string& id, std::int64_t itemIndex) {
        Value v = page(1, id);
        v.set("itemIndex", itemIndex);
        return v;
    }
    static void show(std::int32_t index) {
        run().setCurrentTestIndex(index);
        run().setCurrentTestItemInfo();
    }
    static void wrong() { base::NotificationCenter::defaultCenter().post(notify::kGetWrongAnswer); }
    static void right() { run().confirmDoRightItemNotAppearAgain(); }
};

TEST_F(NotebookTest, ADayAfterRedoPassesOpensWithEachWrongItemOnce) {
    const Value exercises = Value::array({item("a", 0), item("b", 1), item("c", 2)});
    storeCourse(Value::dictionary({{"name", "Lesson 1"}, {"exercises", exercises}}));
    run().setContentSource(TestInfoManager::Course);
    run().setCourseSection(TestInfoManager::Exercise);
    run().setTestItemArray(exercises.copy());
    run().initTestStatus();
    show(0);
    wrong();
    show(1);
    right();
    show(2);
    wrong();
    // Two redo passes, wrong again in the first.
    run().testDoWrongedItems();
    wrong();
    show(1);
    right();
    run().testDoWrongedItems();
    right();
    ASSERT_FALSE(run().needRedoDoWrongedItems());

    const auto dates = store->getTestWrongedNoteDate();
    ASSERT_EQ(dates.size(), 1u);
    Value handedOver;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kTestWrongNoteIsSelected, [&](const base::Notification& n) {
            handedOver = n.userInfo.get(NoteInfoManager::kTestWrongItemsKey);
        });
    auto& notebook = NoteInfoManager::sharedInstance();
    notebook.askForShowWrongItems_hudContainer(dates[0], nullptr);
    ASSERT_EQ(idsOf(handedOver), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(handedOver.at(0).get("CategoryNameKey").stringValue(), "Lesson 1");
    EXPECT_EQ(run().contentSource(), TestInfoManager::WrongNote);
    EXPECT_EQ(notebook.currentDate(), dates[0]);

    // The next (older) day: nothing after the last date, nothing for a date not in the list.
    handedOver = Value();
    notebook.setDateList({"2026-12-01", dates[0]});
    notebook.getNextOneDayWrongItems();
    notebook.setCurrentDate("1999-01-01");
    notebook.getNextOneDayWrongItems();
    EXPECT_TRUE(handedOver.isNil());
}

}  // namespace
