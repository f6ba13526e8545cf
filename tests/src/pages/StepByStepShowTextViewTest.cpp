// Revealing a text one sentence a tap: taps on buttons never step, the tap that shows the last
// sentence finishes and the delegate hears of the finish once, the whole text at once (a logic
// tree as its plain sentences) with its footnote buttons laid afterwards, and the page's pinch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "gfx/Font.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/StepByStepShowTextView.h"
#include "src/pages/TeacherTextMarkView.h"
#include "ui/Button.h"
#include "ui/MenuController.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace step_by_step_test {

struct Counter : StepByStepShowTextViewDelegate {
    int forwarded = 0;
    int finished = 0;
    std::vector<double> scrolled;
    void didStepForwarded() override { ++forwarded; }
    void didStepFinished() override { ++finished; }
    void didScroll(double y) override { scrolled.push_back(y); }
};

// A page that is its stepper's delegate, as the teacher pages are.
class CountingPage : public ui::View, public Counter {
  public:
    using ui::View::View;
};

class StepByStepShowTextViewTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        ui::MenuController::resetForTesting();
        page_ = ui::View::make<CountingPage>(gfx::Rect{0, 0, 1024, 768});
        window_->addSubview(page_);
        tools_ = std::make_shared<PLArticleTextViewAnnotation>();
    }
    void TearDown() override {
        ui::MenuController::resetForTesting();
        World::TearDown();
    }
    // Made the way the pages make it: delegate, tools, then an empty text mark view.
    std::shared_ptr<StepByStepShowTextView> stepper(std::vector<std::string> sentences) {
        auto s =
            StepByStepShowTextView::initWithContainer_sentenceList(page_, std::move(sentences));
        s->setDelegate(page_);
        s->setAnnotationTools(tools_);
        auto view =
            TeacherTextMarkView::create({40, 40, 800, 400}, std::string(), gfx::Color::black(),
                                        gfx::Font::fontWithName("Georgia", 30));
        s->setTextMarkView(view);
        page_->addSubview(view);
        return s;
    }
    // A blank spot of the page, below the text.
    bool tapPage() const { return driver_.tapAt({500, 700}); }
    static std::string shown(const StepByStepShowTextView& s) {
        return s.textMarkView()->textView()->text();
    }

    std::shared_ptr<CountingPage> page_;
    std::shared_ptr<PLArticleTextViewAnnotation> tools_;
};

TEST_F(StepByStepShowTextViewTest, EachTapShowsOneSentenceAndTheFinishIsToldOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> sentences;
        int callerSteps;
        int taps;
        const char* text;
        int forwarded;
        int finished;
        bool tapGone;
    };
    const Case cases[] = {
        {"three sentences, the first shown by the page",
         {"One. ", "Two. ", "Three."},
         1,
         1,
         "One. Two. ",
         2,
         0,
         false},
        {"the tap that shows the last one finishes",
         {"One. ", "Two. ", "Three."},
         1,
         2,
         "One. Two. Three.",
         2,
         1,
         true},
        {"taps after the finish do nothing",
         {"One. ", "Two. ", "Three."},
         1,
         5,
         "One. Two. Three.",
         2,
         1,
         true},
        {"one sentence shown by the page: the first tap only finishes",
         {"Only."},
         1,
         1,
         "Only.",
         0,
         1,
         true},
        {"one sentence, shown by the first tap", {"Only."}, 0, 1, "Only.", 0, 1, true},
        {"an empty list finishes at the first tap", {}, 0, 1, "", 0, 1, true},
        {"an empty list, no tap yet", {}, 0, 0, "", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page_->forwarded = page_->finished = 0;
        auto s = stepper(c.sentences);
        for (int i = 0; i < c.callerSteps; ++i) s->stepForward();
        for (int i = 0; i < c.taps; ++i) {
            ASSERT_TRUE(tapPage());
            driver_.runFor(0.5);  // past the tap interval, so every tap is a tap of its own
        }
        EXPECT_EQ(shown(*s), c.text);
        EXPECT_EQ(page_->forwarded, c.forwarded);
        EXPECT_EQ(page_->finished, c.finished);
        EXPECT_EQ(s->tap() == nullptr, c.tapGone);
        EXPECT_EQ(s->isFinished(), c.tapGone);
        EXPECT_EQ(page_->gestureRecognizers().size(), c.tapGone ? 0u : 1u)
            << "the finished stepper leaves no tap on the page";
        s->textMarkView()->removeFromSuperview();
    }
}

TEST_F(StepByStepShowTextViewTest, TapsOnButtonsOfThePageNeverStep) {
    auto s = stepper({"One. ", "Two. ", "Three."});
    s->stepForward();
    auto button = ui::Button::create({900, 20, 80, 40});
    button->setTitle_forState("Go", ui::ControlState::Normal);
    int pressed = 0;
    button->addAction([&pressed](ui::Control&) { ++pressed; }, ui::ControlEvent::TouchUpInside);
    page_->addSubview(button);

    ASSERT_TRUE(driver_.tap(button));
    driver_.runFor(0.5);
    EXPECT_EQ(pressed, 1) << "the button still works";
    EXPECT_EQ(shown(*s), "One. ");
    EXPECT_EQ(page_->forwarded, 1) << "only the page's own first step";

    // Footnote buttons over the text are buttons too.
    s->textMarkView()->appendText_needShowEndFlag("A fox[^1] ran. ", false);
    ASSERT_EQ(tools_->buttons().size(), 1u);
    ASSERT_TRUE(driver_.tap(tools_->buttons().front()));
    driver_.runFor(0.5);
    EXPECT_EQ(shown(*s), "One. A fox[^1] ran. ");
    ASSERT_TRUE(tools_->popTip()) << "the badge showed its note";
    tools_->popTipViewWasDismissedByUser();

    ASSERT_TRUE(tapPage());
    EXPECT_EQ(shown(*s), "One. A fox[^1] ran. Two. ");
    EXPECT_EQ(page_->forwarded, 2);
}

TEST_F(StepByStepShowTextViewTest, TheWholeTextAtOnceDropsTheRestAndLaysFootnotesLater) {
    auto s = stepper({"One. ", "Two. ", "Three."});
    s->stepForward();
    // A logic tree: trunk and branch marks go, one unit a line, the footnote line kept for the
    // notes but not shown.
    s->showFullTextWithSourceText_hasLogicTree(
        "*The fox[^1] jumped\n>over the fence.//^It ran away.\n[^1]: fox 狐狸", true);
    EXPECT_TRUE(s->sentenceList().empty());
    EXPECT_EQ(s->tap(), nullptr);
    EXPECT_EQ(shown(*s).find('*'), std::string::npos);
    EXPECT_EQ(shown(*s).find('>'), std::string::npos);
    EXPECT_NE(shown(*s).find("The fox[^1] jumped"), std::string::npos);
    EXPECT_NE(shown(*s).find("It ran away."), std::string::npos);
    EXPECT_EQ(shown(*s).find("狐狸"), std::string::npos);
    EXPECT_NE(tools_->originArticleText().find("[^1]: fox 狐狸"), std::string::npos);
    EXPECT_DOUBLE_EQ(s->textMarkView()->alpha(), 0) << "the page fades it in";
    EXPECT_EQ(page_->forwarded, 2) << "the first step and the whole text";
    EXPECT_EQ(page_->finished, 1);

    // The buttons the text mark view laid are renewed once the text has settled.
    tools_->removeAllButtons();
    driver_.runFor(0.1);
    EXPECT_TRUE(tools_->buttons().empty());
    driver_.runFor(0.15);
    ASSERT_EQ(tools_->buttons().size(), 1u);
    EXPECT_EQ(tools_->noteForNumber(1), "fox 狐狸");

    // Taps no longer reach it.
    ASSERT_TRUE(tapPage());
    EXPECT_EQ(page_->finished, 1);

    // A plain text is shown as it is.
    auto plain = stepper({"a", "b"});
    plain->showFullTextWithSourceText_hasLogicTree("Line one.\nLine two.", false);
    EXPECT_EQ(shown(*plain), "Line one.\nLine two.");
}

TEST_F(StepByStepShowTextViewTest, ThePinchGoesToTheTextMarkViewHeldWhenTheDelegateWasSet) {
    // The pages' order (delegate before the text mark view): the page gets no pinch of its own.
    auto s = stepper({"One."});
    EXPECT_EQ(s->pinch(), nullptr);

    // A view delegate set once the text mark view is there: its pinch zooms that view.
    auto later = StepByStepShowTextView::initWithContainer_sentenceList(page_, {"Big words."});
    auto view = TeacherTextMarkView::create({40, 40, 800, 400}, std::string(), gfx::Color::black(),
                                            gfx::Font::fontWithName("Georgia", 30));
    later->setTextMarkView(view);
    later->setDelegate(page_);
    ASSERT_NE(later->pinch(), nullptr);
    EXPECT_EQ(later->pinch()->view(), page_);
    later->stepForward();
    later->pinch()->setScale(3);
    later->pinch()->sendActions();
    EXPECT_DOUBLE_EQ(view->textView()->font().pointSize(), 33);
    EXPECT_EQ(page_->forwarded, 1) << "the zoom lets the page lay itself out";

    // A delegate that is not a view gets none.
    auto counter = std::make_shared<Counter>();
    auto plain = StepByStepShowTextView::initWithContainer_sentenceList(page_, {"x"});
    plain->setTextMarkView(view);
    plain->setDelegate(counter);
    EXPECT_EQ(plain->pinch(), nullptr);

    // Marks and scrolling reach the delegate as well.
    page_->addSubview(view);
    view->textView()->setSelectedRange({0, 3});
    ui::MenuController::sharedMenuController().setMenuVisible(true);
    ASSERT_TRUE(ui::MenuController::sharedMenuController().performItemWithTitle("主干"));
    EXPECT_EQ(counter->forwarded, 1);
    view->scrollViewDidScroll(*view->textView());
    EXPECT_EQ(counter->scrolled.size(), 1u);
}

}  // namespace step_by_step_test
