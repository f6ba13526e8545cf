// The course screen's "操作" menu: which rows each menu shows and what each row does.

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/pages/CourseOptionListViewController.h"
#include "testing/TestWorld.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace courseoptiontest {

// Runs the course menu controller through a table of exam and remark settings, asking it for rows
// and selecting them by calling its table methods directly. Menu callbacks and notification
// observers write into one shared list, so a single comparison shows which effect a row had and
// that no other recorded effect came with it. The remark switch and course source live in the
// shared TeacherGlobal, so they are set before each menu is built.
class CourseOptionMenuTest : public TestWorld {};

TEST_F(CourseOptionMenuTest, EveryRowShowsItsTextAndDoesItsOneThing) {
    struct Case {
        const char* name;
        bool isExam;
        bool remarks;
        std::size_t row;
        const char* text;
        const char* effect;  // the callback run or the notification posted
        bool closes;         // optionSelected runs
    };
    const Case cases[] = {
        {"slide show", false, true, 0, "观看幻灯片", "playSlide", true},
        {"deleted pages", false, true, 1, "恢复被删除的页面", "recoverPage", true},
        {"remark", false, true, 2, "备注", "MsgAddRemark", true},
        {"delete page", false, true, 3, "删除本页", "MsgDeletePage", true},
        {"no remarks: slide show", false, false, 0, "观看幻灯片", "playSlide", true},
        {"no remarks: deleted pages", false, false, 1, "恢复被删除的页面", "recoverPage", true},
        {"exam", true, true, 0, "更新考试题目信息", "MsgUpdateExam", false},
        {"exam without remarks", true, false, 0, "更新考试题目信息", "MsgUpdateExam", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        TeacherGlobal::sharedInstance().setCanAddRemark(c.remarks);
        // The shared course source outlives a case, and an exam row is expected to leave it at 2.
        // Starting from 0 makes the later check show what this row did.
        TeacherGlobal::sharedInstance().setCourseSource(0);
        std::vector<std::string> effects;
        int closes = 0;
        // Declared after effects, so the tokens are destroyed first; the observers write to that
        // list by reference.
        std::vector<base::ObserverToken> tokens;
        for (const char* name : {"MsgAddRemark", "MsgDeletePage", "MsgUpdateExam"}) {
            tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [&](const base::Notification& n) { effects.push_back(n.name); }));
        }
        auto menu = CourseOptionListViewController::initWithStyle_isExam(ui::TableViewStyle::Plain,
                                                                         c.isExam);
        menu->setPlaySlide([&] { effects.emplace_back("playSlide"); });
        menu->setRecoverPage([&] { effects.emplace_back("recoverPage"); });
        menu->setOptionSelected([&] { ++closes; });
        menu->loadViewIfNeeded();
        auto& table = *menu->tableView();
        // The exam flag is tested first, so an exam with remarks allowed still expects 1 row, not
        // 4.
        const std::size_t rows = c.isExam ? 1 : c.remarks ? 4 : 2;
        EXPECT_EQ(menu->tableView_numberOfRowsInSection(table, 0), rows) << c.name;
        EXPECT_EQ(menu->preferredContentSize(), (gfx::Size{200, 260})) << c.name;
        auto cell = menu->tableView_cellForRowAtIndexPath(table, ui::IndexPath(0, c.row));
        EXPECT_EQ(cell->textLabel()->text(), c.text) << c.name;
        EXPECT_DOUBLE_EQ(cell->textLabel()->font().pointSize(), 18) << c.name;

        menu->tableView_didSelectRowAtIndexPath(table, ui::IndexPath(0, c.row));
        // Comparing whole lists also fails if the effect ran twice or a second one followed.
        EXPECT_EQ(effects, std::vector<std::string>{c.effect}) << c.name;
        EXPECT_EQ(closes, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(TeacherGlobal::sharedInstance().courseSource(), c.isExam ? 2 : 0) << c.name;
    }
}

}  // namespace courseoptiontest
