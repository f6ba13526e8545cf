// The exam pages, end to end: the sample teacher opens the lesson "Unit 8 Exam Practice", whose
// exam items the local learning service lists and the course screen merges into its exam tab,
// and chooses the class 三年级一班, whose answers the service reports for the lesson.
// - The cover of the multiple-choice run counts its four items and offers the order; choosing
//   "按照错误率排序" shows the loading indicator, announces the order a tenth of a second later
//   and the run is then ordered by the class's error rate. Coming back to the cover starts the
//   run in normal order again, with the checkmark on "正常排序".
// - The reading run is led by the cover the item list brings (its count given as text).
// - A reading page shows its source line above the passage; its question button slides the
//   question panel in from the right and squeezes the passage; answering a question there colours
//   the option and shows the class chart.
// Written as exam-group-cover.png and reading-exam-panel-open.png.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CourseRoadTest.h"
#include "base/NotificationCenter.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/ReadingComprehensiveExamTemplate.h"
#include "src/templates/teacher/TeacherExamQuestionGroupCoverTemplate.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace exam_practice_e2e {

constexpr const char* kClassName = "三年级一班";
using Cover = TeacherExamQuestionGroupCoverTemplate;
using Check = ui::TableViewCellAccessoryType;

class ExamPracticeE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openExamPracticeLesson() { openBookSevenLesson("c11", "Unit 8 Exam Practice"); }
    std::int32_t indexOfItem(const std::string& id) const {
        return indexWhere([&](const base::Value& r) { return r.get("id").stringValue() == id; });
    }
    std::int32_t indexOfCover(const std::string& kind) const {
        return indexWhere([&](const base::Value& r) {
            return r.get("examtype").stringValue() == "exam_group_cover" &&
                   r.get("forexamtype").stringValue() == kind;
        });
    }
    // The teacher chooses the class; its results of the lesson arrive from the service.
    void chooseClass() {
        screen_->showClasslistInPage();
        driver_.runFor(1.0);
        driver_.layout();
        ASSERT_TRUE(driver_.tapText(kClassName));
        ASSERT_TRUE(settle([&] {
            return TeacherGlobal::sharedInstance().oneClassExamInfo().count() > 0;
        })) << "the class's results of c11";
        screen_->dismissTestPopoverNoAnimation();
        driver_.runFor(1.0);
    }
    // The ids of the multiple-choice pages in the engine's order.
    std::vector<std::string> choiceOrder() const {
        std::vector<std::string> ids;
        for (const auto& r : engine().testViewInfoArray().items())
            if (r.get("examtype").stringValue() == "multiple_choice")
                ids.push_back(r.get("id").stringValue());
        return ids;
    }
    static std::vector<Check> checkmarks(ui::TableView& table) {
        std::vector<Check> marks;
        for (std::size_t row = 0; row < 2; ++row) {
            auto cell = table.cellForRowAtIndexPath({0, row});
            marks.push_back(cell ? cell->accessoryType() : Check::None);
        }
        return marks;
    }
};

const std::vector<std::string> kNormalOrder = {"c11-q1", "c11-q2", "c11-q3", "c11-q4"};

TEST_F(ExamPracticeE2ETest, TheChoiceCoverOrdersItsRunByTheClassErrorRate) {
    openExamPracticeLesson();
    showTab(10);
    chooseClass();
    EXPECT_EQ(choiceOrder(), kNormalOrder);

    auto cover = goToIndex<Cover>(indexOfCover("multiple_choice"));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->titleLabel()->text(), "选择题");
    EXPECT_EQ(cover->countLabel()->text(), "共4道题") << "the merge's count, a number";
    auto table = cover->sortMethodTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(checkmarks(*table), (std::vector{Check::Checkmark, Check::None}));
    screenshot("exam-group-cover.png");

    // Choosing the error-rate order: the indicator at once, the announcement after 0.1 s, and
    // the engine's rebuild orders the run (c11-q2 both wrong, c11-q3 one of two, c11-q1 none
    // wrong, c11-q4 unanswered, the last two in their own order) and hides the indicator.
    std::vector<std::int64_t> announced;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgSortMethod", [&](const base::Notification& n) {
            announced.push_back(n.userInfo.get("SortMethodKey").intValue());
        });
    driver_.layout();
    ASSERT_TRUE(driver_.tapText(Cover::kErrorRateOrderTitle));
    EXPECT_EQ(checkmarks(*table), (std::vector{Check::None, Check::Checkmark}));
    auto hud = ui::ProgressHUD::HUDForView(table);
    EXPECT_TRUE(hud && hud->isShowRequested()) << "loading while the list is rebuilt";
    driver_.runFor(0.05);
    EXPECT_TRUE(announced.empty()) << "not before 0.1 s";
    EXPECT_EQ(choiceOrder(), kNormalOrder);
    driver_.runFor(0.1);
    EXPECT_EQ(announced, (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(TeacherGlobal::sharedInstance().needSortByErrorRate());
    EXPECT_EQ(choiceOrder(), (std::vector<std::string>{"c11-q2", "c11-q3", "c11-q1", "c11-q4"}));
    EXPECT_FALSE(hud && hud->isShowRequested()) << "the rebuild hides the indicator";
    driver_.runFor(1.0);

    // The first page after the cover is now the most often missed question.
    auto first = goToIndex<TeacherSimpleSelectTextAnswerTemplate>(engine().currentTestIndex() + 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->info().get("id").stringValue(), "c11-q2");

    // Back on the cover the run starts in normal order again, and the checkmark says so.
    announced.clear();
    cover = goToIndex<Cover>(indexOfCover("multiple_choice"));
    ASSERT_TRUE(cover && cover->sortMethodTable());
    EXPECT_EQ(announced, (std::vector<std::int64_t>{0}));
    EXPECT_FALSE(TeacherGlobal::sharedInstance().needSortByErrorRate());
    EXPECT_EQ(choiceOrder(), kNormalOrder);
    EXPECT_EQ(checkmarks(*cover->sortMethodTable()), (std::vector{Check::Checkmark, Check::None}));
}

TEST_F(ExamPracticeE2ETest, TheReadingPageOpensItsQuestionPanelFromTheRight) {
    openExamPracticeLesson();
    showTab(10);
    chooseClass();

    auto page = goToIndex<ReadingComprehensiveExamTemplate>(indexOfItem("c11-r1"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->sourceInfoLabel());
    EXPECT_EQ(page->sourceInfoLabel()->text(), "2017 杭州 , 21");
    ASSERT_TRUE(page->textMarkView());
    EXPECT_TRUE(driver_.hasText("Lily lives in a small town near the sea."));
    const gfx::Rect closed = page->textMarkView()->frame();
    EXPECT_NEAR(page->sourceInfoLabel()->frame().maxY(), closed.y() - 10, 0.5);

    ASSERT_TRUE(page->questionButton());
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(1.0);
    ASSERT_TRUE(page->showQuestion());
    ASSERT_TRUE(page->questionView());
    const double width = page->bounds().width();
    EXPECT_NEAR(page->questionView()->frame().width(), width * 0.5, 0.5);
    EXPECT_NEAR(page->questionView()->frame().maxX(), width, 0.5);
    EXPECT_NEAR(page->textMarkView()->frame().maxX(), width * 0.5, 0.5);
    EXPECT_TRUE(driver_.hasText("When does Lily go to the market?"));
    EXPECT_TRUE(driver_.hasText("Who tells Lily stories about the boats?"));

    // The teacher answers the first question right: its title turns green; the class chart of
    // the question shows.
    auto questions = page->questionViews();
    ASSERT_EQ(questions.size(), 3u);
    std::shared_ptr<AnswerItemButton> right;
    for (const auto& b : questions[0]->answerButtonArray())
        if (b->answer() == "On Saturday morning.") right = b;
    ASSERT_TRUE(right);
    ASSERT_TRUE(driver_.tap(right));
    driver_.runFor(1.0);
    EXPECT_EQ(right->currentTitleColor(), gfx::Color::fromRGB255(102, 177, 50));
    screenshot("reading-exam-panel-open.png");

    // Closing it gives the passage its place back once the panel has gone.
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    EXPECT_TRUE(settle([&] { return page->textMarkView()->frame() == closed; }));
    EXPECT_FALSE(page->showQuestion());
    EXPECT_EQ(page->questionView()->frame().width(), 0);

    // The reading run is led by the item list's own cover, its count given as text.
    auto cover = goToIndex<Cover>(indexOfCover("reading_comprehension"));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->countLabel()->text(), "共2道题");
    EXPECT_FALSE(cover->sortMethodTable());
    EXPECT_EQ(cover->info().get("itemCount").stringValue(), "2");
    EXPECT_TRUE(cover->info().get("itemCount").isString());
}

}  // namespace exam_practice_e2e
