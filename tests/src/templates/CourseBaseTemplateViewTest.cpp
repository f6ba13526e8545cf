// The base of course-content pages: which records have a logic tree, the "Structure" / "Passage"
// button that turns the page over to it and what it announces, the footnote buttons of the
// tree's units, and the bare page the creator makes for a content page without a subtype.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/templates/teacher/CourseBaseTemplateView.h"
#include "src/templates/teacher/LongSentencesShowContainer.h"
#include "src/templates/teacher/SentenceUnitManager.h"
#include "src/templates/teacher/SentenceUnitView.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace course_base_template_test {

using pageviewstest::Recorder;

// A content page that puts its text on the front face, as the word, grammar and explanation
// pages do.
class PassagePage : public CourseBaseTemplateView {
  public:
    using CourseBaseTemplateView::CourseBaseTemplateView;
    // Counts how often the hook after a turn has run, in either direction.
    int turns = 0;

  protected:
    void createCustomView() override {
        // The base builds its own part first. createTransitionView() is the step the bare page
        // leaves out; for a record without a tree it leaves transitionView() null.
        CourseBaseTemplateView::createCustomView();
        createTransitionView();
    }
    void actionAfterShowLogicTree() override { ++turns; }
};

base::Value parse(const char* json) {
    auto parsed = base::Json::parse(json);
    // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
    // value; after bad JSON the test goes on with whatever value the parser left.
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

class CourseBaseTemplateViewTest : public pageviewstest::World {
  protected:
    std::shared_ptr<PassagePage> show(const char* record) {
        // The tests count on this size: the expected place of the button is worked out from 1024
        // by 768.
        auto page = ui::View::make<PassagePage>(gfx::Rect{0, 0, 1024, 768}, parse(record));
        window_->addSubview(page);
        driver_.runFor(1);
        return page;
    }
    void tapButton(const std::shared_ptr<PassagePage>& page) {
        ASSERT_TRUE(driver_.tap(page->alterLogicTreeButton()));
        // Lets the turn finish, as the button stays hidden while it runs and could not be tapped
        // again.
        driver_.runFor(0.6);
    }
    static std::string title(const ui::Button& b) { return b.titleLabel()->text(); }
};

TEST_F(CourseBaseTemplateViewTest, OnlyANonBlankTreeMakesTheTurningFace) {
    struct Case {
        const char* record;
        const char* tree;  // nullptr: no logic tree
    };
    const Case cases[] = {
        {R"({"tree":[],"new_tree":""})", nullptr},
        {R"({"tree":"  \n ","text":"A passage"})", nullptr},
        {R"({"text":"A passage"})", nullptr},
        {R"({"tree":"*The tree"})", "*The tree"},
        {R"({"tree":"*Old","new_tree":"*New"})", "*New"},
        {R"({"tree":"*Old","new_tree":""})", "*Old"},
        {R"({"tree":["*One","","*Two"]})", "*One//*Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto page = show(c.record);
        EXPECT_EQ(page->htmlFontColor(), "#FFF");
        EXPECT_EQ(page->hasLogicTree(), c.tree != nullptr);
        // The null that marks a missing tree in the table corresponds to an empty text here.
        EXPECT_EQ(CourseBaseTemplateView::logicTreeText(page->info()), c.tree ? c.tree : "");
        EXPECT_EQ(page->transitionView() != nullptr, c.tree != nullptr);
        EXPECT_EQ(page->alterLogicTreeButton() != nullptr, c.tree != nullptr);
        page->removeFromSuperview();
    }
}

TEST_F(CourseBaseTemplateViewTest, TheButtonTurnsToThePassageAndBackAndSaysWhichFaceShows) {
    auto page = show(R"({"new_tree":"*The old man\n>who lived by the sea\n*caught a fish."})");
    auto button = page->alterLogicTreeButton();
    ASSERT_TRUE(button);
    const gfx::Color orange = gfx::Color::fromRGB255(240, 184, 0);
    // The title names the face a tap would bring up, not the one in view: "Structure" while the
    // passage shows, "Passage" while the tree does.
    EXPECT_EQ(title(*button), "Structure");
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), orange);
    EXPECT_EQ(button->frame().size, gfx::Size(180, 30));
    // The button keeps 40 points from the right and bottom edges, and half its size of 180 by 30
    // is taken off as well, which puts the centre at 894, 713.
    EXPECT_EQ(button->center(), gfx::Point(1024 - 40 - 90, 768 - 40 - 15)) << "no info button";
    EXPECT_EQ(page->logicTreeView()->superview(), page->transitionView()->secondaryView());

    Recorder state("annotationButtonState");
    // Taps directly instead of through tapButton(), whose wait would run past the moment when the
    // button is hidden.
    ASSERT_TRUE(driver_.tap(button));
    EXPECT_TRUE(button->isHidden()) << "no second turn while this one runs";
    driver_.runFor(0.6);
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(page->transitionView()->displayingPrimary());
    EXPECT_EQ(title(*button), "Passage");
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), gfx::Color::white());
    EXPECT_EQ(page->subviews().back(), button) << "in front of the turned face";

    tapButton(page);
    EXPECT_TRUE(page->transitionView()->displayingPrimary());
    EXPECT_EQ(title(*button), "Structure");
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), orange);
    EXPECT_EQ(page->turns, 2);
    ASSERT_EQ(state.posts.size(), 2u);
    // The posted value says whether the passage is in front: false after the turn to the tree,
    // true after the turn back.
    EXPECT_EQ(state.posts[0].object.asBool(), false);
    EXPECT_EQ(state.posts[1].object.asBool(), true);
}

TEST_F(CourseBaseTemplateViewTest, UnitsOfTheTreeCarryFootnoteButtons) {
    // Lines starting with "*" or ">" become units, three in this tree; the "[^n]:" lines at the
    // end hold the footnote texts and make no unit.
    auto page = show(R"({"tree":"*The fox[^1] jumped\n>over the fence[^2]\n*and ran.\n)"
                     R"([^1]: 狐狸\n[^2]: 篱笆<br>a wall"})");
    auto face = page->logicTreeView();
    ASSERT_TRUE(face);
    auto tool = face->annotationTools();
    ASSERT_TRUE(tool);
    EXPECT_EQ(PLArticleTextViewAnnotation::currentAnnotationTools(), tool) << "the face's tool";
    tapButton(page);

    // The first unit shows enlarged with its button; a tap on the page reveals the branch.
    ASSERT_EQ(tool->buttons().size(), 1u);
    EXPECT_EQ(tool->badges()[0]->text(), "1");
    EXPECT_EQ(tool->badges()[0]->backgroundColor(), gfx::Color::white().withAlpha(0.8));
    ASSERT_TRUE(driver_.tap(tool->buttons()[0]));
    EXPECT_TRUE(driver_.hasText("狐狸"));
    ASSERT_TRUE(driver_.tap(tool->buttons()[0]));

    // A tap away from the buttons moves the tree on to its next unit; the wait lets that step
    // finish before the units are read.
    ASSERT_TRUE(driver_.tapAt({30, 400}));
    driver_.runFor(1.2);
    auto manager = face->sentenceViews().at(0)->sentenceUnityManager();
    const auto& units = manager->sentenceUnitViewArray();
    ASSERT_EQ(units.size(), 3u);
    std::shared_ptr<ui::Button> second;
    // The buttons, badges and containers run in parallel, so one index stands for one footnote.
    // The badge number alone isn't enough: the container must also sit on the enlarged view of the
    // second unit.
    for (std::size_t i = 0; i < tool->buttons().size(); ++i) {
        if (tool->badges()[i]->text() == "2" &&
            tool->buttonArray()[i]->superview() == units[1]->bigView())
            second = tool->buttons()[i];
    }
    ASSERT_TRUE(second) << "the newest unit's enlarged text has its button";
    ASSERT_TRUE(driver_.tap(second));
    EXPECT_TRUE(driver_.hasText("a wall"));
    bool firstBackOnUnit = false;
    for (const auto& container : tool->buttonArray())
        firstBackOnUnit = firstBackOnUnit || container->superview() == units[0];
    EXPECT_TRUE(firstBackOnUnit) << "the shrunk unit carries its button at its own size";
    ASSERT_TRUE(driver_.tapAt({30, 400}));
    driver_.runFor(1.2);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-logic-tree-two-taps.png")));

    // A weak reference, so the check doesn't keep the tool alive. The test's own pointers to the
    // tool, the face and the page must all be dropped before it can prove that the tool is gone.
    std::weak_ptr<PLArticleTextViewAnnotation> weakTool = tool;
    tool.reset();
    face.reset();
    page->removeFromSuperview();
    page.reset();
    EXPECT_FALSE(PLArticleTextViewAnnotation::currentAnnotationTools()) << "the face took it along";
    EXPECT_FALSE(weakTool.lock());
}

TEST_F(CourseBaseTemplateViewTest, ANewerFaceKeepsItsToolWhenAnOlderOneGoes) {
    auto older = LongSentencesShowContainer::create({0, 0, 1024, 768}, "*A[^1]\n[^1]: a");
    // This tree has no footnotes, yet its face still brings a tool and becomes the current one,
    // since the latest face wins.
    auto newer = LongSentencesShowContainer::create({0, 0, 1024, 768}, "*B");
    EXPECT_EQ(PLArticleTextViewAnnotation::currentAnnotationTools(), newer->annotationTools());
    // When a face goes, it may clear the current tool only if that tool is its own; otherwise the
    // newer face would lose its tool here.
    older.reset();
    EXPECT_EQ(PLArticleTextViewAnnotation::currentAnnotationTools(), newer->annotationTools());
    newer.reset();
    EXPECT_FALSE(PLArticleTextViewAnnotation::currentAnnotationTools());
}

TEST_F(CourseBaseTemplateViewTest, TheCreatorMakesTheBarePageForContentWithoutSubtype) {
    // The creator finds page classes by their registered name, so registration has to come before
    // the lookup and before the page is made.
    TeacherTemplateRegistry::registerTemplates();
    EXPECT_TRUE(TeacherPageCreator::isTemplateRegistered("CourseBaseTemplateView"));
    auto page = templatetest::makeAs<CourseBaseTemplateView>(
        parse(R"({"type":0,"checksum":"b1","tree":"*Never shown"})"));
    ASSERT_TRUE(page);
    window_->addSubview(page);
    driver_.runFor(0.5);
    // The page takes its id from the checksum of the record.
    EXPECT_EQ(page->getPageId(), "b1");
    EXPECT_TRUE(page->hasLogicTree());
    // The record has a tree, and hasLogicTree() says so, but only a subclass that calls
    // createTransitionView() gets a face and a button to turn it.
    EXPECT_FALSE(page->transitionView()) << "the bare page builds no face of its own";
    EXPECT_FALSE(driver_.hasText("Structure"));
}

}  // namespace course_base_template_test
