// The cloze pages, end to end: the sample teacher opens the lesson "Unit 9 Cloze" (downloaded
// from the local learning service), whose cloze page has eleven blanks numbered 21 to 31 in the
// exam it came from and shown as 1 to 11. The teacher turns to the second question, taps a wrong
// and then the right option, and the answer stands in the passage's second blank. After choosing
// the class 三年级一班, whose answers the service reports for the lesson, a tap on the first
// question's chart opens the table of who chose which option over the dimmed page, and a tap
// beside it closes it. In the exam tab the lesson's "jumbled_sentence" item shows as a cloze page
// with its source line. Each state is written as cloze-<what it shows>.png.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/templates/teacher/ClozeTestItemTemplate.h"
#include "src/templates/teacher/StudentAnswerResultTableView.h"
#include "src/templates/teacher/TeacherClozeTestTemplate.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"

namespace cloze_e2e_test {

constexpr const char* kClassName = "三年级一班";

class ClozeE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openClozeLesson() { openBookSevenLesson("c12", "Unit 9 Cloze"); }
    // Turns to the page of the first record that has `value` under `key`.
    std::shared_ptr<TeacherClozeTestTemplate> goToPage(const std::string& key,
                                                       const std::string& value) {
        return goToIndex<TeacherClozeTestTemplate>(
            indexWhere([&](const base::Value& r) { return r.get(key).stringValue() == value; },
                       "no page with " + key + " " + value));
    }
    std::shared_ptr<TeacherClozeTestTemplate> currentCloze() const {
        return std::dynamic_pointer_cast<TeacherClozeTestTemplate>(engine().currentView());
    }
    // The teacher swipes the question pages one page on (or back).
    void swipeQuestions(TeacherClozeTestTemplate& page, bool forward) {
        const gfx::Rect pages =
            page.scrollView()->convertRect_toView(page.scrollView()->bounds(), nullptr);
        const double y = pages.y() + 30;
        const gfx::Point right{pages.maxX() - 60, y}, left{pages.x() + 60, y};
        ASSERT_TRUE(forward ? driver_.swipe(right, left, 0.3) : driver_.swipe(left, right, 0.3));
        driver_.runFor(1.0);
    }
    static std::shared_ptr<AnswerItemButton> optionOf(const ClozeTestItemTemplate& item,
                                                      bool right) {
        for (const auto& b : item.answerButtonArray()) {
            bool isRight = false;
            for (const auto& r : item.originalRightAnswerArray().items())
                isRight = isRight || r.stringValue() == b->answer();
            if (isRight == right) return b;
        }
        return nullptr;
    }
};

TEST_F(ClozeE2ETest, AnAnswerStandsInItsBlankAndTheClassTableOpensOverThePage) {
    openClozeLesson();
    // The class's results of the lesson arrive once the class is chosen.
    screen_->showClasslistInPage();
    driver_.runFor(1.0);
    driver_.layout();
    ASSERT_TRUE(driver_.tapText(kClassName));
    ASSERT_TRUE(settle([&] {
        return TeacherGlobal::sharedInstance().oneClassExamInfo().count() > 0;
    })) << "the class's results of c12";
    screen_->dismissTestPopoverNoAnimation();
    driver_.runFor(1.0);

    auto page = goToPage("checksum", "c12-cloze");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->items().size(), 11u);
    EXPECT_TRUE(driver_.hasText("Last Sunday Lily"));
    EXPECT_NE(page->readingText()->text().find("___(11)"), std::string::npos);
    EXPECT_EQ(page->readingText()->text().find("___(21)"), std::string::npos);

    swipeQuestions(*page, true);
    ASSERT_EQ(engine().currentView(), page) << "the swipe turned the question, not the page";
    EXPECT_EQ(page->scrollView()->pageControl()->currentPage(), 1);
    auto second = page->items()[1];
    auto wrong = optionOf(*second, false);
    auto right = optionOf(*second, true);
    ASSERT_TRUE(wrong && right);
    ASSERT_TRUE(driver_.tap(wrong));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tap(right));
    driver_.runFor(1.0);
    EXPECT_EQ(right->flag(), AnswerItemButton::Right);
    EXPECT_EQ(wrong->flag(), AnswerItemButton::Wrong);
    EXPECT_NE(page->readingText()->text().find("She brushed(2) her teeth"), std::string::npos)
        << page->readingText()->text();
    screenshot("cloze-after-answer.png");

    // Back on the first question, its chart holds the class's two answers.
    swipeQuestions(*page, false);
    EXPECT_EQ(page->scrollView()->pageControl()->currentPage(), 0);
    auto first = page->items()[0];
    ASSERT_TRUE(first->chart());
    EXPECT_EQ(first->chart()->rightNumber() + first->chart()->wrongNumber(), 2);
    ASSERT_TRUE(driver_.tap(first->chart()));
    driver_.runFor(1.0);
    ASSERT_TRUE(first->resultView()) << "the answer table is open";
    EXPECT_TRUE(driver_.hasText("王小明"));
    EXPECT_TRUE(driver_.hasText("李丽"));
    screenshot("cloze-answer-table.png");
    ASSERT_TRUE(driver_.tapAt({80, 80}));
    driver_.runFor(1.0);
    EXPECT_FALSE(first->resultView());
}

TEST_F(ClozeE2ETest, TheExamItemShowsAsAClozePage) {
    openClozeLesson();
    showTab(10);
    auto page = goToPage("examtype", "jumbled_sentence");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->sourceInfoLabel());
    EXPECT_EQ(page->sourceInfoLabel()->text(), "2016 上海 五年级, 41-45");
    ASSERT_EQ(page->items().size(), 5u);
    EXPECT_NE(page->readingText()->text().find("he ___(1) to the zoo"), std::string::npos);
    ASSERT_TRUE(driver_.tap(optionOf(*page->items()[0], true)));
    driver_.runFor(1.0);
    EXPECT_NE(page->readingText()->text().find("he goes(1) to the zoo"), std::string::npos);
    screenshot("cloze-exam-item.png");
}

}  // namespace cloze_e2e_test
