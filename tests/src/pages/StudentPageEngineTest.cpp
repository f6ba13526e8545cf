// The student's page engine over a run of fallback pages and recording fakes: turns by answer and
// by swipe, the cover, the redo pass, the result view, and turns that arrive during a slide, all
// on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/exam/run/CourseRun.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/DefaultTemplateView.h"
#include "src/pages/PageProgressView.h"
#include "src/pages/PageTemplateRegistry.h"
#include "src/pages/StudentPageCreator.h"
#include "src/pages/StudentPageManager.h"
#include "src/pages/StudyModeSelectView.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Slider.h"
#include "ui/View.h"
#include "ui/Window.h"

using base::Value;

namespace {

// A registered page that records what the engine told it.
class FakeStudentPage : public ui::View, public StudentPageHooks {
  public:
    using ui::View::View;
    std::string className() const override { return "StudentSelectImageTemplate"; }
    void whenPageTransitionBegin() override { calls.push_back("begin"); }
    void whenPageTransitionFinished() override { calls.push_back("finished"); }
    void clear() override { calls.push_back("clear"); }
    void pauseTimer() override { calls.push_back("pause"); }
    void resumeTimer() override { calls.push_back("resume"); }
    std::vector<std::string> calls;
    std::string id;
};

class FakeHost : public StudentPageHost {
  public:
    void setPageTitle(const std::string& t) override { titles.push_back(t); }
    void setPageTitleStyle(const gfx::TextAttributes& s) override { styles.push_back(s); }
    void createFuncButtons() override { ++buttonRebuilds; }
    void chooseIfGoToNextCourse() override { ++nextCourseQuestions; }
    void setPageTitleView(const std::shared_ptr<ui::View>& view) override { titleView = view; }
    std::vector<std::string> titles;
    std::vector<gfx::TextAttributes> styles;
    std::shared_ptr<ui::View> titleView;
    int buttonRebuilds = 0;
    int nextCourseQuestions = 0;
};

class StudentPageEngineTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        PageTemplateRegistry::registerTemplate(
            "StudentSelectImageTemplate",
            [](const gfx::Rect& frame, const Value& record, std::int32_t) {
                auto page = ui::View::make<FakeStudentPage>(frame);
                page->id = record.get("id").stringValue();
                return page;
            });
        parent = ui::View::create({0, 0, 1024, 768});
        host = std::make_shared<FakeHost>();
        engine = StudentPageManager::create(parent, host);
    }
    void TearDown() override {
        engine.reset();
        PageTemplateRegistry::unregisterAllTemplatesForTesting();
        TestWorld::TearDown();
    }

    // A run over items: type 1 has a template here, the others get the fallback page.
    static void startRun(const Value& items) {
        TestInfoManager& run = TestInfoManager::sharedInstance();
        run.setCurrentCourseName(std::string("Unit 1"));
        run.setTestItemArray(items);
        run.initTestStatus();
        run.setCurrentTestIndex(0);
    }
    static Value page(std::int64_t type, const std::string& id) {
        return Value::dictionary({{"type", type}, {"id", id}});
    }
    static void settle() { base::RunLoop::main().runFor(StudentPageManager::kSlideSeconds + 0.1); }
    static void swipe(std::int64_t direction) {
        base::NotificationCenter::defaultCenter().post(
            notify::kDidPageSwiped, {}, Value::dictionary({{"SwipeDirectionKey", direction}}));
    }
    static void wrongAnswer() {
        base::NotificationCenter::defaultCenter().post(notify::kGetWrongAnswer);
    }
    static TestInfoManager& run() { return TestInfoManager::sharedInstance(); }

    std::string shownId() const {
        auto* fake = dynamic_cast<FakeStudentPage*>(engine->currentView().get());
        return fake ? fake->id : engine->currentView() ? engine->currentView()->className() : "";
    }
    // The pages in the parent (the progress line is not a page).
    std::size_t pagesInParent() const {
        std::size_t n = 0;
        for (const auto& v : parent->subviews()) {
            if (v != engine->progressIndicatorView()) ++n;
        }
        return n;
    }

    std::shared_ptr<ui::View> parent;
    std::shared_ptr<FakeHost> host;
    std::shared_ptr<StudentPageManager> engine;
};

TEST_F(StudentPageEngineTest, EveryKindWithoutATemplateGetsTheFallbackPageNeverABlankOne) {
    struct Case {
        Value item;
        std::optional<std::string> className;
    };
    const Case cases[] = {
        {page(1, "a"), "StudentSelectImageTemplate"},
        {page(5, "a"), "SelectWordsTemplate"},
        {Value::dictionary({{"type", "multiple_choice"}}), "SelectWordsTemplate"},
        {Value::dictionary({{"type", 0}, {"type_string", "content_scene"}}),
         "StudentDialogueTemplate"},
        {Value::dictionary({{"type", 0}, {"type_string", "other"}}), "DefaultTemplateView"},
        {Value::dictionary({{"type", 9}, {"type_string", "Group_test_item_audio"}}),
         "ComprehensiveTestTemplate"},
        {Value::dictionary(), "DefaultTemplateView"},
        {Value::dictionary({{"type", "essay"}}), std::nullopt},
        {page(777, "new kind"), "DefaultTemplateView"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StudentPageCreator::templateClassNameForItem(c.item), c.className)
            << c.item.debugDescription();
    }
    startRun(Value::array({page(5, "a"), page(501, "b")}));
    run().setCurrentTestItemInfo();
    StudentPageCreator creator;
    for (int i = 0; i < 2; ++i) {
        run().setCurrentTestIndex(i);
        run().setCurrentTestItemInfo();
        auto view = creator.getTestView();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->className(), "DefaultTemplateView");
        EXPECT_FALSE(creator.isCourseCover(view));
    }
    EXPECT_FALSE(creator.isCourseCover(nullptr));
    EXPECT_TRUE(creator.isCourseCover(creator.getTestViewCover()));
}

TEST_F(StudentPageEngineTest, TheCoverLeadsToTheStoredIndexAndBackFromTheFirstPageReturnsToIt) {
    startRun(Value::array({page(1, "a"), page(1, "b")}));
    // The loading overlay of the lesson's opening goes when the cover comes.
    auto loading = ProgressWrapper::sharedProgressWrapper();
    loading->addloadingAnimation(parent);
    ASSERT_TRUE(loading->progress()->superview());
    engine->showCover(StudentPageManager::Forward);
    settle();
    EXPECT_TRUE(engine->currentViewIsCoverView());
    EXPECT_EQ(host->titles.back(), "Unit 1");
    EXPECT_FALSE(loading->progress()->superview());
    EXPECT_TRUE(host->styles.empty()) << "the cover's title keeps the bar's style";

    swipe(StudentPageManager::Backward);  // from the cover either way shows the stored page
    settle();
    EXPECT_EQ(shownId(), "a");
    EXPECT_EQ(run().currentTestIndex(), 0);
    EXPECT_EQ(host->titles.back(), "Unit 1 (第1页/共2页)");
    // A page's progress title is black PingFang light 16.
    ASSERT_EQ(host->styles.size(), 1u);
    EXPECT_EQ(host->styles.back().font, PLECommonTools::pingFangLightFont(16));
    EXPECT_EQ(host->styles.back().foregroundColor, gfx::Color::black());

    swipe(StudentPageManager::Backward);
    settle();
    EXPECT_TRUE(engine->currentViewIsCoverView());
    EXPECT_EQ(run().currentTestIndex(), 0);
    EXPECT_EQ(pagesInParent(), 1u);
}

TEST_F(StudentPageEngineTest, TurnsArrivingDuringASlideAreRefusedSoNoPageIsOrphanedOrSkipped) {
    startRun(Value::array({page(1, "a"), page(1, "b"), page(1, "c")}));
    engine->showNextView();
    settle();
    ASSERT_EQ(shownId(), "a");

    engine->showNextView();               // the answer turns to "b"
    base::RunLoop::main().runFor(0.2);    // mid-slide:
    swipe(StudentPageManager::Forward);   // a page's Next
    engine->showNextView();               // a second answer
    swipe(StudentPageManager::Backward);  // a swipe back
    EXPECT_TRUE(engine->isTransitioning());
    settle();
    EXPECT_FALSE(engine->isTransitioning());
    EXPECT_EQ(shownId(), "b");
    EXPECT_EQ(run().currentTestIndex(), 1);
    EXPECT_EQ(pagesInParent(), 1u);
    auto* page = dynamic_cast<FakeStudentPage*>(engine->currentView().get());
    EXPECT_EQ(page->calls, (std::vector<std::string>{"begin", "finished"}));

    // Once the slide has ended turns go ahead again.
    swipe(StudentPageManager::Forward);
    settle();
    EXPECT_EQ(shownId(), "c");
}

TEST_F(StudentPageEngineTest, ARightAnswerTurnsTheEngineShowingThePageAndIsStillAnnounced) {
    startRun(Value::array({page(1, "a"), page(1, "b"), page(1, "c")}));
    engine->showNextView();
    settle();
    int announced = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kGetAllRightAnswer, [&](const base::Notification&) { ++announced; });

    // A sub-question view inside the page finds the engine through the page.
    auto inner = ui::View::create({0, 0, 10, 10});
    engine->currentView()->addSubview(inner);
    EXPECT_EQ(StudentPageManager::engineShowing(*inner).lock(), engine);
    StudentPageManager::announceAllRightAnswer(StudentPageManager::engineShowing(*inner));
    settle();
    EXPECT_EQ(shownId(), "b");
    EXPECT_EQ(announced, 1);

    // The notice alone turns nothing: the engine is told by its page, not by hearing it.
    base::NotificationCenter::defaultCenter().post(notify::kGetAllRightAnswer);
    settle();
    EXPECT_EQ(shownId(), "b");
    // A page outside any engine only announces.
    auto loose = ui::View::create({0, 0, 10, 10});
    EXPECT_TRUE(StudentPageManager::engineShowing(*loose).expired());
    StudentPageManager::announceAllRightAnswer(StudentPageManager::engineShowing(*loose));
    settle();
    EXPECT_EQ(shownId(), "b");
    EXPECT_EQ(announced, 3);
}

TEST_F(StudentPageEngineTest, AnEngineMovesTheRunItIsGivenAndItsPagesFindThatRun) {
    startRun(Value::array({page(1, "x")}));  // the app's current run, left alone below
    auto own = std::make_shared<CourseRun>();
    own->setTestItemArray(Value::array({page(1, "a"), page(1, "b")}));
    own->initTestStatus();
    auto ownParent = ui::View::create({0, 0, 1024, 768});
    auto ownEngine = StudentPageManager::create(ownParent, host, own);
    EXPECT_EQ(&ownEngine->run(), own.get());

    ownEngine->showNextView();
    settle();
    auto shown = ownEngine->currentView();
    ASSERT_TRUE(shown);
    EXPECT_EQ(dynamic_cast<FakeStudentPage*>(shown.get())->id, "a");
    EXPECT_EQ(&StudentPageManager::runShowing(*shown), own.get());
    // A view inside the page finds the page's run too; a page in no engine the app's.
    auto inner = ui::View::create({0, 0, 10, 10});
    shown->addSubview(inner);
    EXPECT_EQ(&StudentPageManager::runShowing(*inner), own.get());
    auto loose = ui::View::create({0, 0, 10, 10});
    EXPECT_EQ(&StudentPageManager::runShowing(*loose),
              TestInfoManager::sharedInstance().currentRun().get());

    StudentPageManager::announceAllRightAnswer(StudentPageManager::engineShowing(*inner));
    settle();
    EXPECT_EQ(own->currentTestIndex(), 1);
    EXPECT_EQ(own->testItemInfo().get("id").stringValue(), "b");
    EXPECT_EQ(run().currentTestIndex(), 0) << "the app's current run did not move";
    EXPECT_EQ(run().currentTotalTestCount(), 1);
    ownEngine->clear();
}

TEST_F(StudentPageEngineTest, ClearingDuringASlideLeavesNoPageAndNoLateHandOver) {
    startRun(Value::array({page(1, "a"), page(1, "b")}));
    engine->showNextView();
    settle();
    engine->showNextView();
    base::RunLoop::main().runFor(0.2);
    auto leaving = engine->currentView();
    engine->clear();
    settle();
    EXPECT_FALSE(engine->currentView());
    EXPECT_FALSE(engine->nextView());
    EXPECT_EQ(parent->subviews().size(), 0u);
    EXPECT_EQ(dynamic_cast<FakeStudentPage*>(leaving.get())->calls.back(), "clear");
    EXPECT_FALSE(StudentPageManager::current());
}

TEST_F(StudentPageEngineTest, AnAnswerPastTheLastPageRedoesTheWrongItemsWithoutScoringOnce) {
    startRun(Value::array({page(1, "a"), page(1, "b")}));
    engine->showNextView();
    settle();
    wrongAnswer();
    engine->showNextView();
    settle();
    run().confirmDoRightItemNotAppearAgain();
    engine->showNextView();  // past the last page: the redo of "a"
    settle();
    EXPECT_EQ(shownId(), "a");
    EXPECT_TRUE(engine->doingWrong());
    EXPECT_EQ(host->titles.back(), "Unit 1 (第1页/共1页)(重做错题中)");
    EXPECT_FALSE(ScoreCoinManager::sharedInstance().calculateScore());
    // The first redo a student sees is explained once; a tap lets the page go on.
    ASSERT_TRUE(engine->doWrongTipView());
    EXPECT_TRUE(run().isShowingDoWrongTips());
    auto* page = dynamic_cast<FakeStudentPage*>(engine->currentView().get());
    EXPECT_EQ(page->calls.front(), "pause");

    engine->showNextView();  // right this time: the result view, scoring back on
    settle();
    EXPECT_TRUE(engine->currentViewIsTestStatisticView());
    EXPECT_TRUE(ScoreCoinManager::sharedInstance().calculateScore());
    EXPECT_EQ(host->titles.back(), "Unit 1");
}

TEST_F(StudentPageEngineTest, ASwipePastTheLastPageShowsTheResultAtOnceOrAsksForTheNextLesson) {
    startRun(Value::array({page(1, "a")}));
    engine->showNextView();
    settle();
    wrongAnswer();
    swipe(StudentPageManager::Forward);
    settle();
    EXPECT_TRUE(engine->currentViewIsTestStatisticView());
    EXPECT_FALSE(engine->doingWrong());

    // A run that skips its result view asks instead and leaves the last page on show.
    engine = StudentPageManager::create(parent, host);
    startRun(Value::array({page(1, "x"), page(1, "y")}));
    run().setSkipTestScoreView(true);
    engine->showNextView();
    settle();
    swipe(StudentPageManager::Forward);
    settle();
    swipe(StudentPageManager::Forward);
    settle();
    EXPECT_EQ(host->nextCourseQuestions, 1);
    EXPECT_EQ(shownId(), "y");
    EXPECT_EQ(pagesInParent(), 1u);
    EXPECT_EQ(run().currentTestIndex(), 1);
}

// A user listed in the earlier store of the redo tip has seen it: the entry moves over to the
// guide flags and leaves that file, which goes with its last user; a user not listed sees it.
TEST_F(StudentPageEngineTest, TheRedoTipsEarlierStoreCountsAndGivesUpItsUsers) {
    auto& global = CommonGlobal::sharedInstance();
    const std::string old =
        PathTools::getDocumentDirectoryPathDataBasePath(StudentPageManager::kOldDoWrongTipFile)
            .value();
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        Value::dictionary({{"alice", 1}, {"bob", 1}}), old));
    global.setCurrentUsername(std::string("alice"));
    EXPECT_FALSE(StudentPageManager::isFirstShowDoWrongTip());
    EXPECT_FALSE(FirstTimeGuideManager::isFirstShowDoWrongTip());
    EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(old), Value::dictionary({{"bob", 1}}));

    global.setCurrentUsername(std::string("bob"));
    EXPECT_FALSE(StudentPageManager::isFirstShowDoWrongTip());
    EXPECT_FALSE(base::FileManager::exists(old));

    global.setCurrentUsername(std::string("carol"));
    EXPECT_TRUE(StudentPageManager::isFirstShowDoWrongTip());

    // The redo of a listed user comes without the tip.
    ASSERT_TRUE(
        base::KeyedArchive::archiveRootObject_toFile(Value::dictionary({{"dave", 1}}), old));
    global.setCurrentUsername(std::string("dave"));
    startRun(Value::array({page(1, "a")}));
    engine->showNextView();
    settle();
    wrongAnswer();
    engine->showNextView();
    settle();
    EXPECT_TRUE(engine->doingWrong());
    EXPECT_FALSE(engine->doWrongTipView());
}

// The listening test begins with no exam answers of the run before it.
TEST_F(StudentPageEngineTest, TheListeningTestStartsWithAnEmptyAnswerList) {
    startRun(Value::array({page(1, "a")}));
    CourseRun& course = *run().currentRun();
    course.answers.add(std::string("q1"), Value::array({"b"}), 1);
    course.archive.answersSent = true;
    std::vector<Value> shows;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgShowTestContent,
        [&](const base::Notification& n) { shows.push_back(n.userInfo); });
    base::NotificationCenter::defaultCenter().post(notify::kBeginListening);
    EXPECT_EQ(course.answers.list().count(), 0u);
    EXPECT_FALSE(course.archive.answersSent);
    EXPECT_EQ(course.courseSection(), CourseRun::Listening);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_TRUE(shows[0].get("ShowListeningKey").boolValue());
}

// The word pages' study-mode button: the first one sets the mode, the list offers the other two,
// a choice is stored and announced, and any other page kind gets the progress text back.
TEST_F(StudentPageEngineTest, TheStudyModeButtonOpensTheListAndAChoiceIsStoredAndAnnounced) {
    startRun(Value::array({page(500, "w")}));
    engine->showNextView();
    settle();
    engine->showTitleViewBtType(1);
    ASSERT_TRUE(host->titleView);
    EXPECT_EQ(StudentGlobal::sharedInstance().studyMode(), "朗读模式");
    auto button = engine->studyModeBtn();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "朗读模式");
    const auto downArrow = engine->arrowImageView()->image();

    std::vector<std::string> announced;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgDidChangeStudyMode,
        [&](const base::Notification& n) { announced.push_back(n.object.stringValue()); });
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    auto list = engine->modeSelectView();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isOpening());
    EXPECT_FALSE(list->isHidden());
    EXPECT_NE(engine->arrowImageView()->image(), downArrow);
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& m : list->modesArray()) out.push_back(m.modeName);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"背诵模式", "拼写模式"}));

    list->selectRow(1);
    EXPECT_EQ(announced, (std::vector<std::string>{"拼写模式"}));
    EXPECT_EQ(StudentGlobal::sharedInstance().studyMode(), "拼写模式");
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "拼写模式");
    EXPECT_FALSE(list->isOpening());
    EXPECT_EQ(engine->arrowImageView()->image(), downArrow);
    EXPECT_EQ(names(), (std::vector<std::string>{"朗读模式", "背诵模式"}));
    base::RunLoop::main().runFor(StudyModeSelectView::kCloseSeconds + 0.1);
    EXPECT_TRUE(list->isHidden());

    // A second tap on the button closes an open list without a choice.
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(list->isOpening());
    EXPECT_EQ(announced.size(), 1u);

    engine->showTitleViewBtType(0);
    EXPECT_EQ(host->titles.back(), "Unit 1 (第1页/共1页)");
}

// The page-jump slider: it comes up and goes down on alternate calls, colours the kinds, and a
// jump lands on its page by one slide in the right direction; a jump asked for during a slide is
// refused without moving the index (it would otherwise land one page off).
TEST_F(StudentPageEngineTest, TheSliderJumpsToItsPageInTheRightDirection) {
    Value items = Value::array();
    for (int i = 0; i < 6; ++i)
        items.append(page(i == 0 ? 500 : i == 1 ? 504 : 1, std::to_string(i)));
    startRun(items);
    // Two of the kinds have no template yet: the run's current item tells the page.
    const auto shownItem = [] { return run().testItemInfo().get("id").stringValue(); };
    engine->showCover(StudentPageManager::Forward);
    settle();
    engine->handleDoubleTap();
    auto slider = engine->pageProgressView();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->templateTypeArray(), Value::array({500, 504, 1, 1, 1, 1}));
    ASSERT_EQ(slider->pageTypeColorViewArray().size(), 6u);
    EXPECT_EQ(slider->pageTypeColorViewArray()[0]->backgroundColor(), gfx::Color::blue());
    EXPECT_EQ(slider->pageTypeColorViewArray()[1]->backgroundColor(), gfx::Color::red());
    EXPECT_EQ(slider->pageTypeColorViewArray()[2]->backgroundColor(), gfx::Color::gray());
    // Up in half a second until its lower edge meets the page's, and down again as long.
    const auto shown = [&] { return slider->layer()->presentationLayer()->frame(); };
    base::RunLoop::main().runFor(0.45);
    EXPECT_GT(shown().maxY(), parent->bounds().height() + 1) << "still on its way";
    base::RunLoop::main().runFor(0.1);
    EXPECT_DOUBLE_EQ(shown().maxY(), parent->bounds().height());
    engine->handleDoubleTap();
    base::RunLoop::main().runFor(0.45);
    EXPECT_LT(shown().y(), parent->bounds().height() - 1) << "still on its way";
    base::RunLoop::main().runFor(0.1);
    EXPECT_DOUBLE_EQ(shown().y(), parent->bounds().height());

    // From the cover a jump lands on its page.
    engine->gotoPage(2);
    settle();
    EXPECT_EQ(shownItem(), "2");

    struct Case {
        std::int32_t from, to;
        bool slides;
        double leavingToX;  // where the page on show went
    };
    const double width = parent->bounds().width();
    const Case cases[] = {{2, 3, true, -width / 2}, {5, 1, true, width * 1.5}, {4, 4, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        run().setCurrentTestIndex(c.from);
        const auto before = engine->currentView();
        engine->gotoPage(c.to);
        EXPECT_EQ(engine->isTransitioning(), c.slides);
        if (c.slides) {
            EXPECT_DOUBLE_EQ(before->center().x, c.leavingToX);
        }
        settle();
        EXPECT_EQ(run().currentTestIndex(), c.to);
        if (c.slides) {
            EXPECT_EQ(shownItem(), std::to_string(c.to));
        } else {
            EXPECT_EQ(engine->currentView(), before);
        }
    }

    run().setCurrentTestIndex(1);
    swipe(StudentPageManager::Forward);  // to 2, still sliding:
    base::RunLoop::main().runFor(0.2);
    engine->gotoPage(5);
    settle();
    EXPECT_EQ(run().currentTestIndex(), 2);
    EXPECT_EQ(shownItem(), "2");
}

TEST_F(StudentPageEngineTest, TheProgressLineGrowsWithThePage) {
    Value twelve = Value::array();
    for (int i = 0; i < 12; ++i) twelve.append(page(1, std::to_string(i)));
    startRun(twelve);
    run().setCurrentTestIndex(2);
    engine->showNextViewBySwipeDirection(StudentPageManager::Forward);  // nothing shown: stays
    settle();
    ASSERT_EQ(shownId(), "2");
    EXPECT_DOUBLE_EQ(engine->progressIndicatorView()->frame().width(),
                     engine->currentView()->bounds().width() / 4);
    base::NotificationCenter::defaultCenter().post(notify::kHideProgressLine);
    EXPECT_TRUE(engine->progressIndicatorView()->isHidden());
}

}  // namespace

namespace {

// The page a kind without a template gets, as the student sees it on a tablet and a phone (the
// student's course screen stands upright): every part of it inside the page.
TEST_F(StudentPageEngineTest, TheFallbackPageOfARunIsDrawnWholeOnTabletAndPhone) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        const gfx::Rect page = PLECommonTools::getTestFrameRect();
        // An upright window of the page's size, so that its display pass draws the page whole.
        auto window = ui::Window::create();
        window->setFrame(page);
        window->makeKeyAndVisible();
        auto screenView = ui::View::create(page);
        screenView->setBackgroundColor(gfx::Color::white());
        window->addSubview(screenView);
        engine = StudentPageManager::create(screenView, host);
        startRun(Value::array(
            {StudentPageEngineTest::page(777, "new kind"), StudentPageEngineTest::page(1, "b")}));
        engine->showNextView();
        settle();
        ASSERT_EQ(engine->currentView()->className(), "DefaultTemplateView") << device;
        auto* fallback = dynamic_cast<DefaultTemplateView*>(engine->currentView().get());
        EXPECT_EQ(fallback->titleLabel()->text(), "建议您升级");
        for (const auto& part : {fallback->titleLabel()->frame(), fallback->textLabel()->frame(),
                                 fallback->nextButton()->frame()}) {
            EXPECT_GE(part.x(), 0) << device;
            EXPECT_LE(part.x() + part.width(), page.width()) << device;
            EXPECT_LE(part.y() + part.height(), page.height()) << device;
        }
        const std::string png =
            ui::testing::screenshotPath(std::string("student-run-fallback-") + device + ".png");
        base::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(gfx::Renderer::renderToPng(*window->layer(), png, 2)) << png;
        // Its Next turns the run on like a swipe.
        fallback->nextBtnTouched();
        settle();
        EXPECT_EQ(shownId(), "b") << device;
        engine.reset();
    }
}

}  // namespace
