// The comprehensive explanation page: which key holds its questions, a page of text parts, the
// full passage button that goes for good (also across flips to the logic tree and back), the clip
// paper of questions that closes on a tap or an upward swipe but not on an answer, the page turn
// at the logic tree's paged edges, the page list mode 1 layout, and the page creator's mapping.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/ComprehensiveExplanationTemplate.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/LongSentencesShowContainer.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace comprehensive_explanation_test {

using Page = ComprehensiveExplanationTemplate;
using pageviewstest::Recorder;

base::Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

const char* kQuestion = R"({"question":"Why did the fox run away?",
    "right":["It heard the farmer's dog."],"wrong":["It was hungry.","It saw the hens."]})";

// A logic tree of two sentences (three units), a footnote, questions under both keys.
std::string treePage() {
    return std::string(R"({"type":9,"checksum":"p-tree",
        "tree":"*The fox[^1] jumped\n>over the old fence.//^It ran away\n>into the woods.\n[^1]: fox 狐狸",
        "questions":[)") +
           kQuestion + R"(],"subjects":[)" + kQuestion + "," + kQuestion + "]}";
}

class ComprehensiveExplanationTemplateTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherStorageWrapper::sharedInstance()->initStorage();
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c9"));
    }
    std::shared_ptr<Page> show(const std::string& json) {
        auto page = Page::create(gfx::Rect{0, 0, 1024, 768}, parse(json));
        window_->addSubview(page);
        driver_.runFor(0.5);
        return page;
    }
    static std::string shown(const Page& page) { return page.textMarkView()->textView()->text(); }
    static std::vector<int> rowTypes(const Page& page) {
        std::vector<int> types;
        for (const auto& b : page.courseFunctionButtonManager()->buttonList())
            types.push_back(b->type());
        return types;
    }
    static bool rowHidden(const Page& page) {
        for (const auto& b : page.courseFunctionButtonManager()->buttonList())
            if (!b->isHidden()) return false;
        return true;
    }
    void flip(const Page& page) {
        ASSERT_TRUE(driver_.tap(page.alterLogicTreeButton()));
        driver_.runFor(0.7);
    }
    void openClipPaper(const Page& page) {
        ASSERT_TRUE(page.questionButton());
        ASSERT_TRUE(driver_.tap(page.questionButton()->button()));
        driver_.runFor(0.5);
    }
    static bool clipPaperHangs(const Page& page) {
        return page.clipPaper() && page.clipPaper()->frame().y() == 0;
    }
};

TEST_F(ComprehensiveExplanationTemplateTest, QuestionKeyPrefersSubjectsAndTheGroupItemsList) {
    const std::string q = std::string("[") + kQuestion + "]";
    struct Case {
        std::string record;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {R"({"text":"A.","questions":)" + q + R"(,"subjects":)" + q + "}", "subjects"},
        {R"({"text":"A.","questions":)" + q + "}", "questions"},
        {R"({"text":"A.","type_string":"group_test_item_audio","subjects":)" + q + R"(,"list":)" +
             q + "}",
         "list"},
        {R"({"text":"A.","type_string":"group_test_item_video","list":)" + q + "}", "list"},
        // "list" counts only on the group items.
        {R"({"text":"A.","list":)" + q + "}", std::nullopt},
        {R"({"text":"A.","type_string":"group_test_item_audio","subjects":)" + q + "}", "subjects"},
        // An empty list is no list: the next key is taken, or none.
        {R"({"text":"A.","subjects":[],"questions":)" + q + "}", "questions"},
        {R"({"text":"A.","questions":[]})", std::nullopt},
        {R"({"text":"A.","questions":"Why?"})", std::nullopt},
        {R"({"text":"A."})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto page = show(c.record);
        EXPECT_EQ(page->quesitionKey(), c.key);
        EXPECT_EQ(page->questionButton() != nullptr, c.key.has_value());
        EXPECT_EQ(page->canShowNewExamDataAlertView(), c.key.has_value());
        page->removeFromSuperview();
    }
}

TEST_F(ComprehensiveExplanationTemplateTest, APageOfTextPartsShowsThemOneATap) {
    auto page = show(R"({"type":9,"texts":["Part one. ","Part two. ","Part three."]})");
    ASSERT_TRUE(page->textButton());
    EXPECT_EQ(rowTypes(*page), std::vector<int>{Page::kTextButtonType});
    EXPECT_FALSE(page->alterLogicTreeButton()) << "no logic tree, no Structure button";
    EXPECT_FALSE(page->questionButton());
    EXPECT_EQ(shown(*page), "Part one. ") << "the first part shows at once";
    EXPECT_DOUBLE_EQ(page->textMarkView()->frame().y(), 80);
    EXPECT_DOUBLE_EQ(page->textMarkView()->frame().midX(), 512);

    ASSERT_TRUE(driver_.tapAt({500, 700}));
    driver_.runFor(0.5);
    EXPECT_EQ(shown(*page), "Part one. Part two. ");
    // A tap on a function button is the button's, not a step.
    ASSERT_TRUE(driver_.tap(page->textButton()->button()));
    driver_.runFor(0.5);
    EXPECT_EQ(shown(*page), "Part one. Part two. Part three.")
        << "the whole passage, not one more part";
    EXPECT_TRUE(page->stepByStepShowTextView()->isFinished());

    // A lone passage is shown whole at once and does not jump to its end.
    auto lone = show(R"({"type":9,"text":"One passage in one piece."})");
    EXPECT_EQ(shown(*lone), "One passage in one piece.");
    EXPECT_FALSE(lone->textMarkView()->autoScrollRangeToVisible());

    // Neither tree, text nor parts: no text button, an empty text area.
    auto bare = show(R"({"type":9})");
    EXPECT_FALSE(bare->textButton());
    ASSERT_TRUE(bare->textMarkView());
    EXPECT_EQ(shown(*bare), "");
}

TEST_F(ComprehensiveExplanationTemplateTest, TheFullPassageButtonGoesForGoodAcrossFlips) {
    auto page = show(treePage());
    ASSERT_TRUE(page->alterLogicTreeButton());
    EXPECT_DOUBLE_EQ(page->alterLogicTreeButton()->frame().x(), 50);
    EXPECT_EQ(rowTypes(*page), (std::vector<int>{1, 2, 4}));
    // The tree's units one a tap, the first at once, footnote lines not shown.
    EXPECT_EQ(shown(*page), "The fox[^1] jumped ");

    // Before the full passage the flip takes the text button away on the tree face only.
    flip(*page);
    EXPECT_FALSE(page->transitionView()->displayingPrimary());
    EXPECT_EQ(rowTypes(*page), (std::vector<int>{1, 2}));
    EXPECT_FALSE(rowHidden(*page));
    flip(*page);
    EXPECT_EQ(rowTypes(*page), (std::vector<int>{1, 2, 4}));

    ASSERT_TRUE(driver_.tap(page->textButton()->button()));
    EXPECT_FALSE(page->textButton());
    EXPECT_EQ(rowTypes(*page), (std::vector<int>{1, 2}));
    driver_.runFor(0.5);
    EXPECT_DOUBLE_EQ(page->textMarkView()->alpha(), 1) << "faded in";
    // The footnote line is emptied, the line break before it kept.
    EXPECT_EQ(shown(*page),
              "The fox[^1] jumped \nover the old fence. \nIt ran away \ninto the woods. \n");
    EXPECT_TRUE(page->sentenceList().size() > 1) << "the page's copy of the units stays";
    EXPECT_TRUE(page->stepByStepShowTextView()->sentenceList().empty());

    for (int i = 0; i < 2; ++i) {
        // While the card turns the row is hidden; it comes back when the turn has ended.
        ASSERT_TRUE(driver_.tap(page->alterLogicTreeButton()));
        driver_.runFor(0.1);
        EXPECT_TRUE(rowHidden(*page));
        driver_.runFor(0.6);
        EXPECT_FALSE(rowHidden(*page));
        EXPECT_EQ(rowTypes(*page), (std::vector<int>{1, 2})) << "flip " << i;
    }
    EXPECT_TRUE(page->transitionView()->displayingPrimary());
}

TEST_F(ComprehensiveExplanationTemplateTest, TheClipPaperClosesOnATapOrASwipeUpButNotOnAnAnswer) {
    auto page = show(treePage());
    const std::string before = shown(*page);
    openClipPaper(*page);
    ASSERT_TRUE(clipPaperHangs(*page));
    EXPECT_DOUBLE_EQ(page->clipPaper()->frame().midX(), 512);
    EXPECT_DOUBLE_EQ(page->mask()->alpha(), 0.5);
    EXPECT_FALSE(page->alterLogicTreeButton()->isUserInteractionEnabled());
    ASSERT_EQ(page->questionViews().size(), 2u) << "the questions under \"subjects\"";
    ASSERT_EQ(page->scrollViewWithPage()->pageCount(), 2);
    const gfx::Rect pager = page->scrollViewWithPage()->frame();
    EXPECT_NEAR(pager.maxY(), page->clipPaper()->bounds().height() - 40, 0.01);
    EXPECT_DOUBLE_EQ(pager.midX(), page->clipPaper()->bounds().width() / 2);

    // An answer is judged and the paper stays; neither does the passage behind it step.
    const auto& answers = page->questionViews()[0]->answerButtonArray();
    ASSERT_EQ(answers.size(), 3u);
    std::shared_ptr<AnswerItemButton> right;
    for (const auto& b : answers)
        if (b->answer() == "It heard the farmer's dog.") right = b;
    ASSERT_TRUE(right);
    ASSERT_TRUE(driver_.tap(right));
    driver_.runFor(0.5);
    EXPECT_TRUE(clipPaperHangs(*page));
    EXPECT_TRUE(page->questionViews()[0]->isGetAllRightAnswer());
    ASSERT_TRUE(
        driver_.tap(std::static_pointer_cast<ui::View>(page->questionViews()[0]->questionLabel())));
    driver_.runFor(0.5);
    EXPECT_TRUE(clipPaperHangs(*page)) << "a tap on the question text is the question's";
    EXPECT_EQ(shown(*page), before);

    // A tap on the paper outside the questions closes it.
    ASSERT_TRUE(driver_.tapAt({512, 30}));
    driver_.runFor(0.5);
    EXPECT_DOUBLE_EQ(page->clipPaper()->frame().maxY(), 0) << "back above the top edge";
    EXPECT_DOUBLE_EQ(page->mask()->alpha(), 0);
    EXPECT_TRUE(page->alterLogicTreeButton()->isUserInteractionEnabled());
    EXPECT_EQ(shown(*page), before) << "closing is not a step";
    ASSERT_TRUE(driver_.tapAt({500, 700}));
    driver_.runFor(0.5);
    EXPECT_NE(shown(*page), before) << "the page steps again once the paper is up";

    // An upward swipe closes it too; showing it again and again keeps one pair of recognisers.
    for (int i = 0; i < 3; ++i) {
        openClipPaper(*page);
        ASSERT_TRUE(clipPaperHangs(*page));
        ASSERT_TRUE(driver_.swipe({512, 40}, {512, -200}, 0.15));
        driver_.runFor(0.5);
        EXPECT_DOUBLE_EQ(page->clipPaper()->frame().maxY(), 0) << "showing " << i;
    }
    EXPECT_EQ(page->clipPaper()->gestureRecognizers().size(), 2u);
    EXPECT_EQ(page->questionViews().size(), 2u) << "the questions are made once";
}

TEST_F(ComprehensiveExplanationTemplateTest, DraggingTheTreePastItsEdgesTurnsThePage) {
    auto page = show(treePage());
    flip(*page);
    Recorder swiped("DidPageSwiped");
    auto pager = page->logicTreeView()->scrollViewWithPage();
    ASSERT_EQ(pager->pageCount(), 2);
    const gfx::Point mid = ui::testing::UIDriver::windowCenterOf(*pager);

    // Backward before the first page: the previous page.
    ASSERT_TRUE(driver_.swipe(mid, {mid.x + 250, mid.y}, 0.3));
    driver_.runFor(1.5);
    ASSERT_FALSE(swiped.posts.empty());
    EXPECT_EQ(swiped.posts.back().userInfo.get("SwipeDirectionKey").intValue(), 1);
    EXPECT_EQ(swiped.posts.back().object.object().get(), page.get());

    // Forward onto the last page, then past it: the next page.
    pager->scrollView()->setContentOffset({pager->scrollView()->bounds().width(), 0});
    swiped.posts.clear();
    ASSERT_TRUE(driver_.swipe(mid, {mid.x - 250, mid.y}, 0.3));
    driver_.runFor(1.5);
    ASSERT_FALSE(swiped.posts.empty());
    EXPECT_EQ(swiped.posts.back().userInfo.get("SwipeDirectionKey").intValue(), 0);

    // A page without a tree does not take the notice.
    auto plain = show(R"({"type":9,"text":"A plain passage."})");
    swiped.posts.clear();
    base::NotificationCenter::defaultCenter().post(
        PLEUIScrollViewWithPageControl::kMsgScrollPageDidEnded, {},
        base::Value::dictionary({{"ScrollDirection", 0}}));
    for (const auto& post : swiped.posts) EXPECT_NE(post.object.object().get(), plain.get());
}

TEST_F(ComprehensiveExplanationTemplateTest, PageListModeOneLiftsTheTextAndLowersItsLimit) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto page = show(R"({"type":9,"texts":["Part one. ","Part two."]})");
        const gfx::Rect before = page->textMarkView()->frame();
        page->setTestViewManagerType(mode);
        page->setTestViewManagerType(mode);  // told twice, moved once
        const double shift = mode == 1 ? 44 : 0;
        EXPECT_DOUBLE_EQ(page->textMarkView()->frame().y(), before.y() - shift);
        EXPECT_FLOAT_EQ(page->textViewheightLimit(), 600 - shift);
        EXPECT_FLOAT_EQ(page->textMarkView()->heightLimit(), 600 - shift);
        page->removeFromSuperview();
    }
}

TEST_F(ComprehensiveExplanationTemplateTest, ThePageCreatorMakesItForAnExplanationPage) {
    const char* records[] = {
        R"({"type":9,"text":"A passage."})",
        R"({"type":113,"tree":"*A tree"})",
        R"({"type":0,"subtype":101,"texts":["a","b"]})",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        const base::Value info = parse(record);
        const std::string className = TeacherPageCreator::templateClassNameForRecord(info);
        EXPECT_EQ(className, "ComprehensiveExplanationTemplate");
        ASSERT_TRUE(templatetest::makeAs<Page>(info));
    }
}

}  // namespace comprehensive_explanation_test
