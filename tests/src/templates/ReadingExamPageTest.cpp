// The reading comprehension exam page: the question panel that slides in from the right (at
// least as high as the passage may grow) and gives the passage its exact place (and zoom room)
// back when it closes, even when it is opened again while closing; the layout of page list mode 1;
// the panel's and its list's shares of the page on phones; the source line that only an item with
// tags has.

#include <gtest/gtest.h>

#include <string>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/ReadingComprehensiveExamTemplate.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace reading_exam_test {

using base::Value;
using Page = ReadingComprehensiveExamTemplate;

Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// An exam item as the merge makes it: type 10, the kind as "examtype".
const char* kItem = R"({"type":10,"examtype":"reading_comprehension","id":"r1",
    "text":"Lily lives near the sea. Every Saturday she walks to the market with her grandfather.",
    "tags":[{"name":"时间：2017"},{"name":"地区：杭州"},{"name":"题号：21"}],
    "questions":[
      {"id":"r1-1","question":"When does Lily go to the market?","right":["On Saturday."],
       "wrong":["On Sunday.","After lunch."]},
      {"id":"r1-2","question":"Who goes with her?","right":["Her grandfather."],
       "wrong":["Her mother."]}]})";

class ReadingExamPageTest : public templatetest::PageWorld {
  protected:
    void SetUp() override { PageWorld::SetUp(); }
    // Made the way the page creator makes it for the record in an engine of `mode`, and shown.
    std::shared_ptr<Page> show(const Value& record, int mode = 0) {
        auto page = showAs<Page>(record, mode);
        if (!page) return nullptr;
        driver_.runFor(0.5);
        return page;
    }
    void toggle(Page& page) {
        page.showQuestions();
        driver_.runFor(0.5);
    }
};

TEST_F(ReadingExamPageTest, OpeningThePanelSqueezesThePassageAndClosingRestoresItExactly) {
    auto page = show(parse(kItem));
    ASSERT_TRUE(page && page->textMarkView());
    auto text = page->textMarkView();
    const gfx::Rect before = text->frame();
    const float limitBefore = text->heightLimit();

    // The short passage's area is lower than its limit: panel and squeezed passage take the
    // limit, so the questions are not left a sliver.
    ASSERT_LT(before.height(), limitBefore);
    toggle(*page);
    ASSERT_TRUE(page->showQuestion());
    ASSERT_TRUE(page->questionView());
    EXPECT_EQ(page->questionView()->frame(), gfx::Rect(1024 - 512, before.y(), 512, limitBefore));
    EXPECT_EQ(text->frame(), gfx::Rect(before.x(), before.y(), 512 - before.x(), limitBefore));
    ASSERT_EQ(page->questionViews().size(), 2u);
    // The list grows by its 10-point gap about its centre.
    EXPECT_EQ(page->scrollViewWithPage()->frame(), gfx::Rect(0, -5, 1024 * 0.4, limitBefore + 10));
    EXPECT_EQ(page->questionViews()[1]->frame().width(), 1024 * 0.4);
    EXPECT_GT(page->questionViews()[1]->frame().y(), page->questionViews()[0]->frame().maxY() - 1)
        << "stacked";

    toggle(*page);
    EXPECT_FALSE(page->showQuestion());
    EXPECT_EQ(page->questionView()->frame(), gfx::Rect(1024, before.y(), 0, limitBefore));
    EXPECT_EQ(text->frame(), before);
    EXPECT_EQ(text->heightLimit(), limitBefore) << "a later zoom may grow the passage again";

    // Reopened while it is still closing, then closed: the passage still gets its own place.
    auto panel = page->questionView();
    page->showQuestions();
    driver_.runFor(0.5);
    page->showQuestions();
    driver_.runFor(0.05);
    page->showQuestions();
    driver_.runFor(0.5);
    EXPECT_TRUE(page->showQuestion());
    EXPECT_EQ(page->questionView(), panel) << "made once";
    EXPECT_EQ(text->frame().width(), 512 - before.x());
    toggle(*page);
    EXPECT_EQ(text->frame(), before);
    EXPECT_EQ(text->heightLimit(), limitBefore);
}

TEST_F(ReadingExamPageTest, AQuestionInTheOpenPanelTakesItsAnswer) {
    auto page = show(parse(kItem));
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(0.5);
    ASSERT_TRUE(page->showQuestion());
    auto item = page->questionViews()[0];
    std::shared_ptr<AnswerItemButton> right;
    for (const auto& b : item->answerButtonArray())
        if (b->answer() == "On Saturday.") right = b;
    ASSERT_TRUE(right);
    ASSERT_TRUE(driver_.tap(right));
    driver_.runFor(0.5);
    EXPECT_EQ(right->currentTitleColor(), gfx::Color::fromRGB255(102, 177, 50));
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(0.5);
    EXPECT_FALSE(page->showQuestion());
}

TEST_F(ReadingExamPageTest,
       ModeOneKeepsTheTopHidesThePassageButtonInItsSlotAndMovesTheQuestionButton) {
    struct Case {
        const char* profile;
        double rightGap;
    };
    for (const Case& c : {Case{"tablet", 88}, Case{"phone-4.7", 44 * 1.173}}) {
        SCOPED_TRACE(c.profile);
        useLandscapeProfile(c.profile);
        // A passage longer than the text area's limit, so that the limit sets its height.
        Value record = parse(kItem);
        std::string passage;
        for (int i = 0; i < 30; ++i) passage += record.get("text").stringValue() + " ";
        record.set("text", passage);
        auto normal = show(record.copy(), 0);
        auto listed = show(record.copy(), 1);
        ASSERT_TRUE(normal && listed);
        ASSERT_TRUE(listed->questionButton() && listed->textButton());
        const auto& row = listed->courseFunctionButtonManager()->buttonList();
        EXPECT_NE(std::find(row.begin(), row.end(), listed->textButton()), row.end())
            << "mode 1 keeps the passage button's slot";
        EXPECT_TRUE(listed->textButton()->isHidden());
        const auto& normalRow = normal->courseFunctionButtonManager()->buttonList();
        EXPECT_EQ(std::find(normalRow.begin(), normalRow.end(), normal->textButton()),
                  normalRow.end())
            << "other modes take it out of the row";
        EXPECT_TRUE(normal->textButton()->isHidden());

        const double width = listed->bounds().width();
        EXPECT_NEAR(listed->questionButton()->frame().maxX(), width - c.rightGap, 1e-6);
        const gfx::Rect a = normal->textMarkView()->frame();
        const gfx::Rect b = listed->textMarkView()->frame();
        EXPECT_NEAR(b.y(), a.y(), 1e-6) << "same top";
        EXPECT_NEAR(b.height(), a.height() - 44, 1e-6);
        EXPECT_NEAR(listed->textMarkView()->heightLimit(),
                    normal->textMarkView()->heightLimit() - 44, 1e-3);
        normal->removeFromSuperview();
        listed->removeFromSuperview();
    }
}

TEST_F(ReadingExamPageTest, OnPhonesThePanelAndItsListTakeTheirShareOfTheWidth) {
    struct Case {
        const char* profile;
        double panel, list, listX;
    };
    const Case cases[] = {{"tablet", 0.5, 0.4, 0},
                          {"phone-4", 0.53, 0.448, 18.788},
                          {"phone-4.7", 0.53, 0.448, 18.788 * 1.173},
                          {"phone-5.5", 0.53, 0.448, 18.788 * 1.294}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        useLandscapeProfile(c.profile);
        auto page = show(parse(kItem));
        ASSERT_TRUE(page);
        toggle(*page);
        ASSERT_TRUE(page->questionView() && page->scrollViewWithPage());
        const double width = page->bounds().width();
        EXPECT_NEAR(page->questionView()->frame().width(), width * c.panel, 1e-6);
        EXPECT_NEAR(page->questionView()->frame().maxX(), width, 1e-6);
        EXPECT_NEAR(page->scrollViewWithPage()->frame().width(), width * c.list, 1e-6);
        EXPECT_NEAR(page->scrollViewWithPage()->frame().x(), c.listX, 1e-6);
        EXPECT_NEAR(page->textMarkView()->frame().maxX(), width * (1 - c.panel), 1e-6);
        page->removeFromSuperview();
    }
}

TEST_F(ReadingExamPageTest, OnlyAnItemWithTagsHasASourceLine) {
    struct Case {
        const char* what;
        const char* tags;  // nullptr: no key
        const char* line;  // nullptr: no label
    };
    const Case cases[] = {
        {"time, region, number",
         R"([{"name":"时间：2017"},{"name":"地区：杭州"},{"name":"题号：21"}])", "2017 杭州 , 21"},
        {"no tags", nullptr, nullptr},
        {"null tags", "null", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value record = parse(kItem);
        record.remove("tags");
        if (c.tags) record.set("tags", parse(c.tags));
        auto page = show(record);
        ASSERT_TRUE(page);
        if (!c.line) {
            EXPECT_FALSE(page->sourceInfoLabel());
        } else {
            ASSERT_TRUE(page->sourceInfoLabel());
            EXPECT_EQ(page->sourceInfoLabel()->text(), c.line);
            const gfx::Rect text = page->textMarkView()->frame();
            const gfx::Rect line = page->sourceInfoLabel()->frame();
            EXPECT_NEAR(line.x(), text.x(), 1e-6) << "left edges aligned";
            EXPECT_NEAR(line.maxY(), text.y() - 10, 1e-6);
            EXPECT_DOUBLE_EQ(page->sourceInfoLabel()->font().pointSize(), 14);
        }
        page->removeFromSuperview();
    }
}

}  // namespace reading_exam_test
