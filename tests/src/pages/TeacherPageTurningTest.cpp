// Teacher page turning on the virtual clock: borders, refused turns, the three transitions and the
// page hooks, console size, going to an index or a keyword, deleting the shown page, the exam
// panel, list mode, swipes and the exit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PageEngineTestSupport.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/PageProgressView.h"
#include "src/pages/WordSlider.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"

using base::Value;
using pagetest::FakePage;
using pagetest::json;

namespace {

// Five content pages; the second and third are oral-learning pages, the last a word page.
const char* kTurnCourse = R"({"exercises":[
  {"type":0,"checksum":"a"},
  {"type":0,"subtype":106,"checksum":"o1"},
  {"type":0,"subtype":107,"checksum":"o2"},
  {"type":0,"checksum":"b"},
  {"type":0,"subtype":100,"checksum":"w","list":[{"word":"apple","image":"I"}]},
  {"type":0,"subtype":100,"checksum":"x","list":[{"word":"pear","image":"J"}]},
  {"type":0,"subtype":100,"checksum":"y","list":[{"word":"apple","image":"K"}]}]})";

// Each test opens a course, drives the engine by direct calls or notifications, and lets time pass
// with runFor before it looks at the result. With kTurnCourse and no classes the pages sit at
// these indexes: a 2, o1 3, o2 4, b 5, w 6, x 7 and y 8. The index arguments and expectations
// below rest on that table, so adding an exercise to the course shifts them.
class TeacherPageTurningTest : public pagetest::EngineWorld {
  protected:
    // No classes (no cover, no count page): title at 0, keyword page at 1, content from 2.
    void open(const char* course = kTurnCourse, std::int32_t index = 2) {
        // The course has to be cached before the engine is made, and the engine made before it is
        // started. Tests that need a callback or a setting in place before the first page appears
        // repeat these steps by hand instead of calling open.
        cacheCourse(json(course));
        makeEngine(0);
        start(index);
    }
    // Gives null when nothing is shown or the shown view is not a FakePage. Callers dereference
    // the result directly, so they must have a fake page on screen first.
    FakePage* page() { return dynamic_cast<FakePage*>(engine->currentView().get()); }
    // Direction 0 goes forward and 1 goes back. The result tells whether the completion ran, so a
    // refused turn gives false even though the call itself returned normally.
    bool turn(std::int64_t direction) {
        bool called = false;
        engine->showNextPage_completion(direction, [&called] { called = true; });
        // This outlasts the slowest transition tested here, the shared image move, which ends
        // between 1.05 and 1.35 seconds. The completion writes to a local variable by reference,
        // so the turn has to be over before this method returns.
        runFor(1.5);
        return called;
    }
    void driverShot(const std::string& name) {
        ui::testing::UIDriver driver(window_);
        driver.layout();
        EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath(name)));
    }
    // Curls are animations on the parent's layer, under the shared transition key. A slide leaves
    // nothing there, so an empty string stands for "no curl" in the tests; a missing animation and
    // one of another class look the same.
    std::string parentTransition() {
        auto t = parent_->layer()->animationForKey(gfx::Transition::Key);
        auto tr = std::dynamic_pointer_cast<const gfx::Transition>(t);
        return tr ? tr->type() : "";
    }
};

TEST_F(TeacherPageTurningTest, FirstDisplaySlidesInAndStartsManaging) {
    std::vector<std::int32_t> turned;
    cacheCourse(json(kTurnCourse));
    makeEngine(0);
    // The callback has to be set between making and starting the engine, or the first display
    // would pass before anyone recorded it. That first display counts as a transition too, so
    // index 3 is reported once.
    engine->setActionAfterTransition([&](std::int32_t index) { turned.push_back(index); });
    start(3);
    EXPECT_EQ(shown(), "o1");
    EXPECT_EQ(engine->currentView()->superview(), parent_);
    EXPECT_EQ(engine->currentView()->center(), (gfx::Point{512, 384}));
    EXPECT_EQ(count("MsgBeginToManagePageView"), 1);
    EXPECT_EQ(turned, (std::vector<std::int32_t>{3}));
    EXPECT_NE(std::find(hookLog.begin(), hookLog.end(), "help:o1"), hookLog.end());
    EXPECT_EQ(parent_->subviews().size(), 1u) << "one page at a time";
}

// Each row first reaches its own index through a permitted jump and only then sets up the reason
// for refusal. The rows share one engine, so whatever a row changes must be undone before the next
// one.
TEST_F(TeacherPageTurningTest, RefusedTurnsKeepTheIndexAndNeverComplete) {
    open();
    struct Case {
        const char* name;
        std::int32_t index;
        std::int64_t direction;
        std::optional<bool> allow;
        bool midTurn;
    };
    const Case cases[] = {
        {"back at index 0", 0, 1, std::nullopt, false},
        {"the page says no", 4, 0, false, false},
        {"a turn is running", 4, 0, std::nullopt, true},
        {"past the last page", 8, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        engine->gotoPageByPageIndex(c.index);
        runFor(1);
        ASSERT_EQ(engine->currentTestIndex(), c.index) << c.name;
        const auto before = engine->currentView();
        // The answer is set on the page that is being left, after the jump has ended. Set earlier,
        // it would sit on the previous page and could block the jump itself.
        page()->allow = c.allow;
        // Starts a permitted turn back and leaves the clock still, so the forward turn below
        // arrives while this one is running.
        if (c.midTurn) engine->showNextPage(1);
        // Read after the optional first turn, because that turn may move the index legitimately.
        // The refused call must leave this value alone, not the row's starting index.
        const std::int32_t expected = engine->currentTestIndex();
        bool called = false;
        engine->showNextPage_completion(c.direction, [&called] { called = true; });
        EXPECT_EQ(engine->currentTestIndex(), expected) << c.name;
        runFor(1.5);
        EXPECT_FALSE(called) << c.name;
        // In the mid-turn row the first turn still finishes and replaces the view, so only the
        // other rows can demand the same view.
        if (!c.midTurn) {
            EXPECT_EQ(engine->currentView(), before) << c.name;
        }
        // Row two leaves its page on screen and row three starts from the same index 4. With the
        // refusal still in place, the first turn of row three could not start.
        page()->allow = std::nullopt;
    }
}

TEST_F(TeacherPageTurningTest, PastTheLastPageShowsTheBorderOrAsksTheOwner) {
    open(kTurnCourse, 8);
    EXPECT_FALSE(turn(0));
    EXPECT_EQ(engine->currentTestIndex(), 8);
    EXPECT_EQ(count("MsgDidReachedPageBorder"), 1);
    int over = 0;
    engine->setDidOverLastPage([&] { ++over; });
    // The return value is ignored here, since only the callback and the unchanged number of border
    // posts matter.
    turn(0);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(count("MsgDidReachedPageBorder"), 1) << "the owner's callback replaces the post";
}

// Classes add a cover at the front and a count page at the end. Content then runs from 3 to 9,
// which puts w at 7 and the count page at 10. That page is a valid target for a turn; the border
// is only reported by the turn after it.
TEST_F(TeacherPageTurningTest, WithClassesTheLastIndexIsTheCountPage) {
    setHasClasses(true);
    open(kTurnCourse, 7);
    EXPECT_EQ(shown(), "w") << "title, cover and keyword page come first";
    turn(0);
    EXPECT_EQ(shown(), "x");
    turn(0);
    EXPECT_EQ(shown(), "y");
    EXPECT_TRUE(turn(0));
    EXPECT_EQ(shown(), "CourseCountTemplate");
    EXPECT_TRUE(engine->isCourseBackcoverStatisticPage());
    EXPECT_FALSE(turn(0));
    EXPECT_EQ(count("MsgDidReachedPageBorder"), 1);
    EXPECT_EQ(engine->currentTestIndex(), 10);
}

// The transition depends on both the page left and the page entered. The test walks o1 to o2, back
// to o1, then back to a, which covers a curl in each direction and a mixed pair.
TEST_F(TeacherPageTurningTest, TwoOralPagesCurlAnyOtherPairSlides) {
    open(kTurnCourse, 3);  // o1
    hookLog.clear();
    // The clock is not advanced before the next checks, so the curl and the sound must have been
    // started by the call itself.
    engine->showNextPage(0);
    EXPECT_EQ(parentTransition(), gfx::TransitionType::CurlUp);
    EXPECT_NEAR(PLEAudioManager::sharedInstance()->getPlaySourceTotalDuration(), 0.45, 0.05)
        << "the page-turn sound plays";
    EXPECT_TRUE(engine->isPageTransitioning());
    // The two waits bracket the one second curl: still running at 0.9, finished at 1.1. A changed
    // duration has to stay inside that window or both waits need new values.
    runFor(0.9);
    EXPECT_TRUE(engine->isPageTransitioning()) << "the curl takes a second";
    runFor(0.2);
    EXPECT_FALSE(engine->isPageTransitioning());
    EXPECT_EQ(shown(), "o2");
    EXPECT_EQ(hookLog, (std::vector<std::string>{"begin:o1", "finished:o2"}));

    engine->showNextPage(1);
    EXPECT_EQ(parentTransition(), gfx::TransitionType::CurlDown);
    runFor(1.1);
    // o1 to a: an oral page next to another kind slides.
    engine->showNextPage(1);
    EXPECT_EQ(parentTransition(), "");
    runFor(0.6);
    EXPECT_EQ(shown(), "a");
    EXPECT_FALSE(engine->isPageTransitioning());
}

TEST_F(TeacherPageTurningTest, SharedImagesMoveWhenBothPagesAnswer) {
    // The function has to be set before open, because it shapes the pages as they are made. Every
    // page names the same image and has media, but only b returns a placement, so the answer of
    // the entered page decides between moving images and sliding.
    configure = [](FakePage& p) {
        p.imageIds = std::vector<std::string>{"IMG"};
        if (p.label() == "b")
            p.transitionAnswer = Value::dictionary({{"IMG", Value::dictionary({{"x", 1}})}});
        p.hasMedia = true;
    };
    open(kTurnCourse, 4);  // o2; the next page "b" answers
    hookLog.clear();
    engine->showNextPage(0);
    // The next page is already there but fully transparent, while the old one remains the current
    // view until the fade-in ends.
    EXPECT_EQ(engine->nextView()->alpha(), 0);
    runFor(1.05);
    EXPECT_EQ(shown(), "o2") << "the fade-in is still running";
    runFor(0.3);
    EXPECT_EQ(shown(), "b");
    EXPECT_EQ(engine->currentView()->alpha(), 1);
    // No media entry appears although b has media, unlike the slide to w below, which logs one
    // before its finished hook.
    EXPECT_EQ(hookLog,
              (std::vector<std::string>{"begin:o2", "prepare:o2", "transition:o2", "finished:b"}));
    // "b" to "w": "w" gives no placement, so it slides and its media start.
    hookLog.clear();
    turn(0);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"begin:b", "media:w", "finished:w", "help:w"}));
}

TEST_F(TeacherPageTurningTest, ConsoleSizeZoomsEveryPageAndKeepsTheSliderInFront) {
    open();
    engine->doubleTappedAction();
    runFor(0.3);
    ASSERT_TRUE(engine->isConsoleMode());
    EXPECT_EQ(engine->currentView()->transform(), gfx::AffineTransform::makeScale(0.7, 0.7));
    EXPECT_EQ(count("DidPageShownInConsoleSize"), 1);
    ASSERT_NE(engine->pageProgressView(), nullptr);
    // The array has one entry for each of the seven content pages, in course order: the subtype,
    // or 0 where the exercise has none. The title and keyword pages are left out, so positions
    // here are not page indexes.
    EXPECT_EQ(engine->pageProgressView()->templateTypeArray(),
              Value::array({0, 106, 107, 0, 100, 100, 100}));
    turn(0);
    EXPECT_EQ(engine->currentView()->transform(), gfx::AffineTransform::makeScale(0.7, 0.7))
        << "a new page arrives zoomed out";
    // The last subview is drawn on top. A turn adds a new page to the same parent, so the slider
    // must end up behind it in the list to stay visible.
    EXPECT_EQ(parent_->subviews().back(), engine->pageProgressView());
    driverShot("teacher_pages_console.png");

    // Cleared so that the counts below cover only the return to normal size.
    posts.clear();
    engine->doubleTappedAction();
    // The mode changes as soon as the tap is handled, while the post waits for the zoom to finish.
    // Code that needs the settled page has to wait for the post rather than read the mode.
    EXPECT_FALSE(engine->isConsoleMode());
    EXPECT_EQ(count("DidPageShownInNormalSize"), 0) << "only once back at normal size";
    runFor(0.3);
    EXPECT_EQ(count("DidPageShownInNormalSize"), 1);
    EXPECT_EQ(engine->currentView()->transform(), gfx::AffineTransform());
}

TEST_F(TeacherPageTurningTest, GoingToAnIndexTurnsTowardsIt) {
    open();
    engine->gotoPageByPageIndex(5);
    runFor(1);
    EXPECT_EQ(shown(), "b");
    engine->gotoPageByPageIndex(2);
    runFor(1);
    EXPECT_EQ(shown(), "a");
    // Views are compared by identity, since a rebuilt page would carry the same label. Holding the
    // old view also keeps it alive, so a new one cannot turn up at the same address.
    const auto same = engine->currentView();
    engine->gotoPageByPageIndex(2);
    runFor(1);
    EXPECT_EQ(engine->currentView(), same) << "the same page with the check on";
    // With the check off, the page at the current index is built again and replaces the old view,
    // while the index stays at 2.
    engine->gotoPageByPageIndex_checkIsSamePage(2, false);
    runFor(1);
    EXPECT_NE(engine->currentView(), same);
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(engine->currentTestIndex(), 2);

    // A refused jump leaves the index on the shown page.
    page()->allow = false;
    // The index is read without advancing the clock, so the refusal must leave it right at once
    // and not only after a turn's worth of time.
    engine->gotoPageByPageIndex(6);
    EXPECT_EQ(engine->currentTestIndex(), 2);
}

TEST_F(TeacherPageTurningTest, KeywordGoesToTheNthOccurrenceAndAlwaysSettles) {
    struct Case {
        std::int64_t occurrence;
        std::string page;
    };
    // Occurrences count from zero. The word apple is on w and y, so 0 finds w and 1 finds y; 2
    // finds no third page and the view stays on a.
    const Case cases[] = {{0, "w"}, {1, "y"}, {2, "a"}};
    for (const auto& c : cases) {
        open();
        posts.clear();
        base::NotificationCenter::defaultCenter().post(
            "MsgGotoPage", Value(),
            Value::dictionary(
                {{"PageKeyWordKey", "apple"}, {"AppearedPageKeyWordCountKey", c.occurrence}}));
        // The full screen post comes between 0.7 and 0.9 seconds after the request, by which time
        // the target is already shown. It must come exactly once, even when there was nothing to
        // turn to.
        runFor(0.7);
        EXPECT_EQ(shown(), c.page) << c.occurrence;
        EXPECT_EQ(count("MakeFullScreen"), 0);
        runFor(0.2);
        EXPECT_EQ(count("MakeFullScreen"), 1) << c.occurrence;
        // The engine is cleared before the next pass opens another, so each occurrence is looked
        // up from a fresh start at index 2.
        engine->clear();
    }
}

TEST_F(TeacherPageTurningTest, DeletingAMiddlePageShowsTheNextInItsPlace) {
    open(kTurnCourse, 5);  // b
    base::NotificationCenter::defaultCenter().post("DidPageDeleted");
    // The wait is much shorter than the time given to ordinary turns, so the replacement has to
    // appear almost at once. The index stays at 5 because w moves down from 6 into the gap.
    runFor(0.1);
    EXPECT_EQ(shown(), "w");
    EXPECT_EQ(engine->currentTestIndex(), 5);
    EXPECT_EQ(listLabels(), (std::vector<std::string>{"a", "o1", "o2", "w", "x", "y"}));
    // Besides leaving the list, the page's checksum is stored as removed for this user, category
    // and class.
    EXPECT_EQ(
        TeacherStorageWrapper::sharedInstance()->getRemovedPageIdsWithUsername_categoryId_classId(
            "alice", "c1", -1),
        (std::vector<std::string>{"b"}));
}

// Two pages belong to the word apple, so deleting the first must also deal with the second. The
// capture flag selects how: with it the following page receives its delete hook, without it the
// engine removes both records.
TEST_F(TeacherPageTurningTest, DeletingAWordPageTakesTheFollowingPageOfTheSameWord) {
    cacheCourse(json(R"({"exercises":[{"type":0,"checksum":"a"},
      {"type":0,"subtype":100,"checksum":"w","list":[{"word":"apple","image":"I"}]},
      {"type":0,"subtype":100,"checksum":"k","word":"apple","contrastInfo":{"g":{}}},
      {"type":0,"checksum":"b"}]})"));
    SettingInfoManager::sharedInstance().setIsFoldCompare(false);
    configure = [](FakePage& p) { p.canDelete = true; };
    makeEngine(0);
    start(3);
    ASSERT_EQ(shown(), "w");
    hookLog.clear();
    base::NotificationCenter::defaultCenter().post(
        "DidPageDeleted", Value(),
        Value::dictionary({{"BigImageWordKey", "apple"}, {"CaptureScreenKey", true}}));
    runFor(0.1);
    EXPECT_EQ(hookLog.back(), "delete:k") << "the compare page saves its own picture";
    // Without a saved picture the engine deletes it itself.
    cacheCourse(json(R"({"exercises":[
      {"type":0,"subtype":100,"checksum":"w2","list":[{"word":"apple","image":"I2"}]},
      {"type":0,"subtype":100,"checksum":"k2","word":"apple","contrastInfo":{"g":{}}},
      {"type":0,"checksum":"b"}]})"));
    makeEngine(0);
    start(2);
    base::NotificationCenter::defaultCenter().post(
        "DidPageDeleted", Value(), Value::dictionary({{"BigImageWordKey", "apple"}}));
    // Both w2 and k2 have to go in this time. Only b is left, which shows that the second deletion
    // follows from the single post.
    runFor(0.5);
    EXPECT_EQ(shown(), "b");
    EXPECT_EQ(listLabels(), (std::vector<std::string>{"b"}));
}

TEST_F(TeacherPageTurningTest, DeletingTheLastContentPageBeforeTheCountPage) {
    setHasClasses(true);
    open(kTurnCourse, 9);  // y, the last content page; the count page is at 10
    ASSERT_EQ(shown(), "y");
    base::NotificationCenter::defaultCenter().post("DidPageDeleted");
    runFor(0.1);
    EXPECT_EQ(shown(), "CourseCountTemplate");
    EXPECT_EQ(listLabels(), (std::vector<std::string>{"a", "o1", "o2", "b", "w", "x"}));
    // Three pages precede the content and six content pages remain, so the count page moves from
    // 10 to 3 + 6 = 9, the index the deleted page had.
    EXPECT_EQ(engine->currentTestIndex(), 9) << "the count page follows the shorter list";
    EXPECT_EQ(engine->totalTestCountInModule(), 7);
}

// With nothing after y to move into its place, the page before it is shown instead.
TEST_F(TeacherPageTurningTest, DeletingTheLastPageWithoutCountPageTurnsBack) {
    open(kTurnCourse, 8);
    ASSERT_EQ(shown(), "y");
    base::NotificationCenter::defaultCenter().post("DidPageDeleted");
    runFor(0.1);
    EXPECT_EQ(shown(), "x");
    EXPECT_EQ(listLabels(), (std::vector<std::string>{"a", "o1", "o2", "b", "w", "x"}));
}

TEST_F(TeacherPageTurningTest, DeletingTheOnlyPageEmptiesTheListAtOnce) {
    // Without the extra pages, content starts at index 0, so deleting the single exercise really
    // leaves nothing to show. With a title page there would still be a page to fall back on.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);  // no extra pages
    open(R"({"exercises":[{"type":0,"checksum":"only"}]})", 0);
    ASSERT_EQ(shown(), "only");
    base::NotificationCenter::defaultCenter().post("DidPageDeleted");
    // No time passes between the post and these checks: the view, the parent's subviews and the
    // list must all be empty as soon as the post returns.
    EXPECT_EQ(engine->currentView(), nullptr);
    EXPECT_TRUE(parent_->subviews().empty());
    EXPECT_EQ(engine->currentTestIndex(), 0);
    EXPECT_TRUE(listLabels().empty()) << "the deleted record leaves the list at once";
    EXPECT_EQ(engine->totalTestCountInModule(), 0);
    engine->showNextPage(0);
    runFor(1);
    EXPECT_EQ(engine->currentView(), nullptr) << "nothing comes back on the next turn";
}

// The title page has no record in the exercise list, so there is nothing to delete. The full
// second gives a delayed removal or turn time to show itself before the seven labels are counted.
TEST_F(TeacherPageTurningTest, DeletionOnAnExtraPageIsIgnored) {
    open(kTurnCourse, 0);
    ASSERT_EQ(shown(), "CourseTitleView");
    base::NotificationCenter::defaultCenter().post("DidPageDeleted");
    runFor(1);
    EXPECT_EQ(shown(), "CourseTitleView");
    EXPECT_EQ(listLabels().size(), 7u);
}

TEST_F(TeacherPageTurningTest, AnEmptyExamAsksForTheExamPanel) {
    cacheCourse(json(R"({"exercises":[{"type":0,"checksum":"a"}]})"));
    // The engine is made with 10, while the course's single exercise has type 0. That leaves it
    // without a page, and it posts the request for the panel instead of showing a view.
    makeEngine(10);
    start();
    EXPECT_EQ(engine->currentView(), nullptr);
    EXPECT_EQ(count("MsgNeedShowExamPanel"), 1);
}

TEST_F(TeacherPageTurningTest, SwipesTurnOnlyTheEngineOfTheirType) {
    open();
    auto swipe = [](std::int64_t type, std::int64_t direction) {
        base::NotificationCenter::defaultCenter().post(
            "DidPageSwiped", Value(),
            Value::dictionary(
                {{"TestViewManagerTypeKey", type}, {"SwipeDirectionKey", direction}}));
    };
    swipe(1, 0);
    runFor(1);
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(count("MakePageContainerFullScreen"), 0);
    swipe(0, 0);
    // If this second swipe were queued or accepted, the engine would end on o2 rather than o1.
    swipe(0, 0);  // during the slide: refused
    runFor(1);
    EXPECT_EQ(shown(), "o1");
    swipe(0, 7);  // any direction but 0 is back
    runFor(1);
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(made.back()->managerType, 0);

    // List mode: the exam maker's engine takes swipes of type 1, without extra pages.
    engine->clear();
    // The flag is set after the first engine is cleared and before the second is made, so it
    // governs the exam maker's engine from its start.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
    auto maker = TeacherPageManager::createWithViewInfo(
        json(R"([{"type":10,"examtype":"multiple_choice","checksum":"m1"},
                 {"type":10,"examtype":"multiple_choice","checksum":"m2"}])"),
        parent_);
    // The fixture's helpers work on this member, so the new engine has to replace the old one
    // before start and shown are used.
    engine = maker;
    start();
    EXPECT_EQ(shown(), "m1");
    EXPECT_EQ(made.back()->managerType, 1);
    // The three posts match the pages the first engine showed: a, o1 and a again. A post for m1
    // would make it four.
    EXPECT_EQ(count("MsgBeginToManagePageView"), 3) << "not while exam items are picked";
    swipe(1, 0);
    runFor(1);
    EXPECT_EQ(shown(), "m2");
    base::NotificationCenter::defaultCenter().post("MsgGotoPage", Value(),
                                                   Value::dictionary({{"PageKeyWordKey", "x"}}));
    runFor(1);
    EXPECT_EQ(count("MakeFullScreen"), 0) << "list mode observes swipes and deletions only";
}

TEST_F(TeacherPageTurningTest, OpenedFromHistoryTheFirstPageGrowsOutOfTheCorner) {
    TeacherGlobal::sharedInstance().setCourseSource(1);
    configure = [](FakePage& p) { p.hasMedia = true; };
    cacheCourse(json(kTurnCourse));
    makeEngine(0);
    engine->removeCurrentView();
    // With no current view, the next call shows the page at the stored index itself and does not
    // step past it, so 3 gives o1 and not o2.
    engine->setCurrentTestIndex(3);
    bool done = false;
    engine->showNextPage_completion(0, [&] { done = true; });
    ASSERT_EQ(shown(), "o1") << "shown at once, not slid in";
    // Unlike the curls, this animation sits on the page's own layer, so parentTransition would not
    // find it.
    auto genie = std::dynamic_pointer_cast<const gfx::Transition>(
        engine->currentView()->layer()->animationForKey(gfx::Transition::Key));
    ASSERT_NE(genie, nullptr);
    EXPECT_EQ(genie->type(), gfx::TransitionType::GenieOutOf);
    EXPECT_EQ(genie->genieRect(), (gfx::Rect{990, 20, 5, 5}));
    EXPECT_EQ(genie->subtype(), gfx::TransitionSubtype::FromBottom);
    EXPECT_DOUBLE_EQ(genie->duration(), 0.6);
    EXPECT_EQ(hookLog.front(), "media:o1");
    // The waits put the completion between 0.5 and 0.7 seconds, around the 0.6 second animation,
    // although the page was already current from the first moment.
    runFor(0.5);
    EXPECT_FALSE(done);
    runFor(0.2);
    EXPECT_TRUE(done);
    EXPECT_EQ(count("MsgBeginToManagePageView"), 1);
}

TEST_F(TeacherPageTurningTest, LeavingClearsEverythingAndStopsListening) {
    open();
    // Console size brings up the page slider, so the exit has both a page and a slider to remove.
    engine->doubleTappedAction();
    bool done = false;
    engine->genieDisappearWithCompletion([&] { done = true; });
    auto genie = std::dynamic_pointer_cast<const gfx::Transition>(
        engine->currentView()->layer()->animationForKey(gfx::Transition::Key));
    ASSERT_NE(genie, nullptr);
    EXPECT_EQ(genie->type(), gfx::TransitionType::GenieInto);
    EXPECT_DOUBLE_EQ(genie->duration(), 0.8);
    // Nothing is reported at 0.7 seconds and the exit is complete by 0.9, which brackets the 0.8
    // second animation.
    runFor(0.7);
    EXPECT_FALSE(done);
    runFor(0.2);
    EXPECT_TRUE(done);
    EXPECT_TRUE(parent_->subviews().empty()) << "pages and the slider are gone";
    EXPECT_EQ(engine->pageProgressView(), nullptr);
    EXPECT_EQ(count("MsgEndManagePageView"), 1);
    base::NotificationCenter::defaultCenter().post("DidPageSwiped", Value(),
                                                   Value::dictionary({{"SwipeDirectionKey", 0}}));
    runFor(1);
    EXPECT_TRUE(parent_->subviews().empty());

    // The faded exit.
    open();
    done = false;
    engine->clear_completion(true, [&] { done = true; });
    // The alpha already has its final value when the call returns, while the page is removed and
    // the completion run later, within 0.6 seconds.
    EXPECT_EQ(engine->currentView()->alpha(), 0);
    runFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_TRUE(parent_->subviews().empty());
}

TEST_F(TeacherPageTurningTest, SlideShowHidesThePageAndReturnsToConsoleSize) {
    open();
    // The page is put in console size before it is hidden. Hiding ends that mode, and the last
    // check needs it to have been on to show that it comes back.
    engine->doubleTappedAction();
    engine->setIsSliderMode(true);
    hookLog.clear();
    engine->hideCurrentView();
    EXPECT_TRUE(engine->currentView()->isHidden());
    EXPECT_FALSE(engine->isConsoleMode());
    EXPECT_EQ(hookLog, (std::vector<std::string>{"pause:a"}));

    // In the show, going to a page moves the show instead of turning.
    engine->playSlider(json(R"({"exercises":[{"type":0,"subtype":100,"list":[
        {"english":"one"},{"english":"two"},{"english":"three"},{"english":"four"},
        {"english":"five"},{"english":"six"}]}]})"));
    ASSERT_NE(engine->wordSlider(), nullptr);
    // The same call now sets the show's position. Six words make 4 a valid index, and the course
    // keeps its own index of 2, so the teacher returns to the page left behind.
    engine->gotoPageByPageIndex(4);
    EXPECT_EQ(engine->wordSlider()->currentIndex(), 4);
    // The page is out of the view tree during the show, yet the engine still holds it and can
    // bring it back.
    EXPECT_EQ(engine->currentView()->superview(), nullptr);
    EXPECT_EQ(engine->currentTestIndex(), 2);

    engine->showCurrentView();
    EXPECT_EQ(engine->wordSlider(), nullptr);
    EXPECT_FALSE(engine->isSliderMode());
    EXPECT_FALSE(engine->currentView()->isHidden());
    EXPECT_TRUE(engine->isConsoleMode()) << "back with the page slider";
}

// The exercise has no word list, so there is nothing to play. The alert has to be answered before
// the test checks that slider mode has ended.
TEST_F(TeacherPageTurningTest, ACourseWithoutSlidesSaysSoAndEndsTheShow) {
    open();
    engine->setIsSliderMode(true);
    engine->playSlider(json(R"({"exercises":[{"type":0,"checksum":"a"}]})"));
    ui::testing::AlertDriver alerts;
    ASSERT_TRUE(alerts.waitForAlert());
    const auto alert = alerts.frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "本课无幻灯片内容");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确认"}));
    EXPECT_FALSE(engine->currentView()->isHidden()) << "the page stays while nothing plays";
    ASSERT_TRUE(alerts.pressButton("确认"));
    runFor(1);
    EXPECT_EQ(engine->wordSlider(), nullptr);
    EXPECT_FALSE(engine->isSliderMode());
}

// The engine does not change size itself in these cases but posts a request for a double tap, and
// the table counts those requests. A remark asks in either size; roll call and a full screen movie
// ask only in console size.
TEST_F(TeacherPageTurningTest, RemarksMoviesAndRollCallBringThePageBackToNormalSize) {
    struct Case {
        const char* notification;
        bool console;
        int doubleTaps;
    };
    const Case cases[] = {
        {"MsgAddRemark", false, 1},
        {"MsgAddRemark", true, 1},
        {"DidRollCall", false, 0},
        {"DidRollCall", true, 1},
        {"MoviePlayerDidEnterFullscreenNotification", false, 0},
        {"MoviePlayerDidEnterFullscreenNotification", true, 1},
    };
    open();
    for (const auto& c : cases) {
        // Brings the engine into the row's size whatever the previous row left behind. The posts
        // are cleared afterwards, so this setup tap is not counted.
        if (engine->isConsoleMode() != c.console) engine->doubleTappedAction();
        posts.clear();
        base::NotificationCenter::defaultCenter().post(c.notification);
        EXPECT_EQ(count("MsgNeedDoubleTappedPageView"), c.doubleTaps)
            << c.notification << (c.console ? " in console size" : "");
    }
}

}  // namespace
