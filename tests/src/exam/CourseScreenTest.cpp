// The student's course screen against the local service: a lesson selected opens on its cover,
// the navigation bar follows the page on show (pending results, asking a teacher, the notebook's
// single back button), Back leaves, asks or returns to the cover, and the results are submitted
// or the student is told there is no network.
#include <gtest/gtest.h>

#include <cmath>

#include "../library/TestNavigator.h"
#include "NetTestWorld.h"
#include "base/FileManager.h"
#include "media/AudioFormat.h"
#include "media/PcmFile.h"
#include "services/ChatClient.h"
#include "services/LoopbackChatTransport.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/CourseViewController.h"
#include "src/exam/iPadCourseViewController.h"
#include "src/exam/results/ResultInfos.h"
#include "src/exam/results/TestResultManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/StudentPageManager.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"
#include "ui/View.h"

using base::Value;

namespace {

// Drives a whole course screen the way the app does: lessons, page turns and settings arrive as
// notifications, and the tests then read the page manager, the navigation items and the shared
// run. A test calls present first, usually selects a lesson, and waits for coverShown before it
// turns pages.
class CourseScreenTest : public nettest::NetUIWorld {
  protected:
    // Makes no screen, because the device and the kind of run differ between tests. It is also
    // called by hand in the middle of the notebook test, so it must be able to run again after
    // TearDown.
    void SetUp() override {
        NetUIWorld::SetUp();
        signInAsStudent();
        StudentStorageWrapper::sharedInstance()->initStorage();
        StudentGlobal::sharedInstance().setStudyType(3);
        TestInfoManager::sharedInstance().setCurrentBookId(std::string("b1"));
    }
    void TearDown() override {
        // A test may end before present has made a home screen, hence the check. The dismissal is
        // given an idle loop to finish before the screens are released, and both are gone before
        // the base world is taken down.
        if (home_) home_->dismissViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
        screen_.reset();
        home_.reset();
        NetUIWorld::TearDown();
    }

    // The screen of the device, presented by a home screen as the study line presents it.
    void present(const char* device, std::int64_t runKind = CourseRun::Course) {
        // Must come before createForDevice, which picks the class by the profile: "tablet" gives
        // iPadCourseViewController and "phone-4.7" gives iPhoneCourseViewController.
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // The kind of run is set before the screen exists, so a notebook screen never starts out
        // as a course.
        TestInfoManager::sharedInstance().setContentSource(runKind);
        home_ = ui::ViewController::make<ui::ViewController>();
        window_->setRootViewController(home_);
        screen_ = CourseViewController::createForDevice();
        // What is presented is the wrapper, while screen_ keeps the course screen inside it. Tests
        // reach the wrapper through screen_->navigationController().
        home_->presentViewController(CourseViewController::wrap(screen_), false);
        base::RunLoop::main().runUntilIdle();
    }
    void selectLesson(const std::string& id = "c4") {
        // Posted as a notification and not called on the screen, so the screen has to be presented
        // already or nothing would react.
        base::NotificationCenter::defaultCenter().post(
            notify::kCategoryIsSelected, {},
            Value::dictionary({{"id", id}, {"name", "Lesson " + id}, {"lastModified", 5}}));
    }
    std::shared_ptr<StudentPageManager> engine() const { return screen_->pageManager(); }
    bool settleUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 400; ++i) {
            if (condition()) return true;
            runUntil(condition, 0.05);
            base::RunLoop::main().runFor(0.25);
        }
        return condition();
    }
    // The order matters: there is no page manager until a lesson or notebook is opened, and no
    // current view until it has a page. Each part guards the next, so this can be polled from the
    // very start.
    bool atRest() const {
        return engine() && engine()->currentView() && !engine()->isTransitioning();
    }
    bool coverShown() {
        return settleUntil([&] { return atRest() && engine()->currentViewIsCoverView(); });
    }
    // Turns forward until the result view is on show.
    bool turnToTheEnd() {
        // At most 40 turns, so a lesson that never reaches its results fails instead of looping
        // for ever. It stops as soon as the result view is current, because one more turn would go
        // on past it. The page manager must already exist.
        for (int i = 0; i < 40 && !engine()->currentViewIsTestStatisticView(); ++i) turn();
        return settleUntil([&] { return atRest() && engine()->currentViewIsTestStatisticView(); });
    }
    void turn(std::int64_t direction = StudentPageManager::Forward) {
        base::NotificationCenter::defaultCenter().post(
            notify::kDidPageSwiped, {}, Value::dictionary({{"SwipeDirectionKey", direction}}));
        // Runs the clock a little longer than one slide, so the page is at rest when this returns
        // and the next turn does not fall into a moving one.
        base::RunLoop::main().runFor(StudentPageManager::kSlideSeconds + 0.1);
    }
    // Puts the bar into words so that one comparison covers content and order. A space shows its
    // width cut to a whole number, as in "space 30"; a custom view shows its accessibility label;
    // any other item shows its title.
    std::vector<std::string> rightItems() const {
        std::vector<std::string> out;
        for (const auto& item : screen_->navigationItem()->rightBarButtonItems()) {
            if (item->isSpace()) {
                out.push_back("space " + std::to_string(int(item->width())));
            } else if (auto view = item->customView()) {
                out.push_back(view->accessibilityLabel());
            } else {
                out.push_back(item->displayTitle());
            }
        }
        return out;
    }
    std::vector<std::string> leftItems() const {
        std::vector<std::string> out;
        for (const auto& item : screen_->navigationItem()->leftBarButtonItems()) {
            auto view = item->customView();
            // Widths are left out on this side. An item that is neither a space nor a custom view
            // becomes "?", so an unexpected one shows up in the failed comparison.
            out.push_back(item->isSpace() ? "space" : view ? view->accessibilityLabel() : "?");
        }
        return out;
    }
    bool isPresented() const { return home_->presentedViewController() != nullptr; }
    // Practice results archived and waiting to be submitted.
    static void addPendingResults(int count) {
        // Each record gets its own category and time stamp (r0 at 1700000000, r1 one later), which
        // keeps them apart as separate results: three calls are later shown as 3 waiting.
        for (int i = 0; i < count; ++i) {
            TestResultInfo info;
            info.categoryId = "r" + std::to_string(i);
            info.type = "m1";
            info.score = 80;
            info.timeStamp = 1700000000 + i;
            ASSERT_TRUE(TestResultManager::sharedInstance().saveTestResult(info));
        }
    }

    std::shared_ptr<ui::ViewController> home_;
    std::shared_ptr<CourseViewController> screen_;
};

TEST_F(CourseScreenTest, ALessonOpensOnItsCoverAndTheBarFollowsThePageOnShow) {
    present("tablet");
    EXPECT_EQ(screen_->className(), "iPadCourseViewController");
    // Read before any lesson is selected, so these are the buttons the tablet screen starts with.
    EXPECT_EQ(leftItems(), (std::vector<std::string>{"b-bookshelf", "space", "b-category"}));
    selectLesson();
    ASSERT_TRUE(coverShown());
    EXPECT_TRUE(screen_->behaviorId().has_value());

    // Added while the cover is still on show. The bar after the next turn must count them, so the
    // number cannot have been fixed when the lesson opened.
    addPendingResults(3);
    turn();
    ASSERT_TRUE(atRest());
    EXPECT_FALSE(engine()->currentViewIsCoverView());
    EXPECT_EQ(screen_->title(), TestInfoManager::sharedInstance().getProgressInfo());
    EXPECT_EQ(rightItems(), (std::vector<std::string>{"提交成绩(待提交3个)", "space 30",
                                                      "black_questionAnswer-button"}));
    // Index 2 because the submit button and the space come before it. The same item object is
    // expected, not merely one with the same label.
    EXPECT_EQ(screen_->questionItem(), screen_->navigationItem()->rightBarButtonItems()[2]);

    // Submission off: only asking a teacher; on the result view not even that.
    StudentGlobal::sharedInstance().setCanShowSumbitTestResultButton(false);
    // The setting is changed without any notification, so the bar is read only after a turn has
    // brought the next page.
    turn();
    // The space goes after the first item, even when that is the only one.
    EXPECT_EQ(rightItems(), (std::vector<std::string>{"black_questionAnswer-button", "space 30"}));
    ASSERT_TRUE(turnToTheEnd());
    EXPECT_TRUE(rightItems().empty());
    // The setting lives in a shared object and not in the screen, so it is put back for whatever
    // runs next.
    StudentGlobal::sharedInstance().setCanShowSumbitTestResultButton(true);
}

TEST_F(CourseScreenTest, TheScreensRunIsTheOneItsPagesMoveAndTheAppsCurrentOne) {
    present("phone-4.7");
    // The address is kept so that the checks compare identity. Two runs with equal contents would
    // not do: the pages would move one while the rest of the app read the other.
    CourseRun* own = &screen_->courseRun();
    EXPECT_EQ(TestInfoManager::sharedInstance().currentRun().get(), own);
    selectLesson();
    ASSERT_TRUE(coverShown());
    EXPECT_EQ(&engine()->run(), own);
    // Three ways to the run, through the page manager, through the view on show and through
    // TestInfoManager, must all end at the same object.
    EXPECT_EQ(&StudentPageManager::runShowing(*engine()->currentView()), own);
    turn();
    ASSERT_TRUE(atRest());
    // The cover is not counted as an item, so one turn from it lands on index 0.
    EXPECT_EQ(own->currentTestIndex(), 0);
    EXPECT_EQ(own->testItemInfo(), TestInfoManager::sharedInstance().testItemInfo());

    // Back on the cover and into the lesson again: the same run, still the app's current one.
    screen_->gotoCover();
    ASSERT_TRUE(coverShown());
    // Returning to the cover must not make a fresh run, so the address taken at the start is
    // compared again on all three paths.
    EXPECT_EQ(&screen_->courseRun(), own);
    EXPECT_EQ(&engine()->run(), own);
    EXPECT_EQ(TestInfoManager::sharedInstance().currentRun().get(), own);
}

TEST_F(CourseScreenTest, BackLeavesFromTheCoverAsksOnAPageAndReturnsToTheCoverFromTheResult) {
    present("phone-4.7");
    EXPECT_EQ(screen_->className(), "iPhoneCourseViewController");
    selectLesson();
    ASSERT_TRUE(coverShown());
    turn();
    ASSERT_TRUE(atRest());
    // Kept to show that "取消" leaves the very same view in place; a page built anew would be
    // another object.
    const auto page = engine()->currentView();

    // On a page Back asks; "取消" stays, "确定" restarts the lesson on its cover (the lesson is in
    // no stored list here: the screen's own selection stands in).
    ui::testing::AlertDriver alerts;
    screen_->goBackAcitonsForRecommedCourses();
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_EQ(alerts.frontAlert()->title, CourseViewController::kBackTitle);
    EXPECT_EQ(alerts.frontAlert()->message, CourseViewController::kBackMessage);
    EXPECT_TRUE(alerts.pressButton("取消"));
    EXPECT_EQ(engine()->currentView(), page);
    screen_->goBackAcitonsForRecommedCourses();
    EXPECT_TRUE(alerts.pressButton("确定"));
    ASSERT_TRUE(coverShown());
    // The restart must end on the lesson that was open. As no stored list has it, this would fail
    // if the screen did not fall back on its own selection.
    EXPECT_EQ(TestInfoManager::sharedInstance().currentCategoryId(), "c4");

    // From the result view Back goes to the cover without asking.
    ASSERT_TRUE(turnToTheEnd());
    screen_->goBackAcitonsForRecommedCourses();
    EXPECT_FALSE(alerts.frontAlert());
    ASSERT_TRUE(coverShown());

    // From the cover it leaves at once.
    screen_->goBackAcitonsForRecommedCourses();
    // Lets the dismissal finish before isPresented is asked.
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(alerts.frontAlert());
    EXPECT_FALSE(isPresented());
    // The screen itself is still alive here, held by the fixture, so leaving must have dropped the
    // controller by its own action and not through the screen's destruction.
    EXPECT_FALSE(screen_->testController());
}

// A course's sounds end when its screen goes, but not when an older screen goes after a newer
// one has taken over.
TEST_F(CourseScreenTest, TheCoursesSoundsEndWithItsScreenUnlessANewerOneTookOver) {
    const std::string wav = PathTools::getDocumentDirectoryPath() + "/course-tone.wav";
    // Thirty seconds at 8000 samples a second, 240000 samples in all, and it is played looping.
    // The sound cannot run out by itself and be mistaken for having been stopped.
    std::vector<std::int16_t> tone(8000 * 30);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 8000));
    ASSERT_TRUE(media::writePcmFile(wav, tone, 8000));
    const auto audio = PLEAudioManager::sharedInstance();

    for (const bool newerTookOver : {false, true}) {
        SCOPED_TRACE(newerTookOver ? "a newer screen is current" : "the screen is the current one");
        present("phone-4.7");
        selectLesson();
        ASSERT_TRUE(coverShown());
        ASSERT_TRUE(audio->playAudio_volumn_loop(wav, 1, true));
        ASSERT_TRUE(audio->isPlayingBackgroundMusic());
        // The newer screen is never presented. Being made the current one is all it takes for the
        // old screen to count as replaced.
        auto newer = newerTookOver ? CourseViewController::createForDevice() : nullptr;
        if (newer) CourseViewController::setCurrentForTesting(newer);

        // A weak reference watches the old screen without keeping it alive, so the test can tell
        // when it has really gone.
        std::weak_ptr<CourseViewController> gone = screen_;
        screen_->goBackAcitonsForRecommedCourses();
        base::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(isPresented());
        screen_.reset();
        base::RunLoop::main().runUntilIdle();
        // Everything below depends on this. If something still held the screen, the music check
        // would say nothing about what happens when a screen goes.
        ASSERT_TRUE(gone.expired());
        // The expected answer is the loop flag itself: with no newer screen the music has stopped,
        // with one it still plays.
        EXPECT_EQ(audio->isPlayingBackgroundMusic(), newerTookOver);
        // In the second round the music is still on at this point, so it is ended by hand.
        audio->clear();
    }
}

TEST_F(CourseScreenTest, ANotebookRunKeepsOneBackButtonOnTabletsAndIsTitledOnPhones) {
    struct Case {
        const char* device;
        std::vector<std::string> left;
        std::vector<std::string> right;  // after a turn
        std::string title;               // before it
    };
    // After a turn the tablet shows nothing on the right, while the phone offers asking a teacher,
    // with the space after that single item. An empty title means that the title is not checked
    // for that device.
    const Case cases[] = {
        {"tablet", {"black-back"}, {}, ""},
        {"phone-4.7", {"black-back"}, {"black_questionAnswer-button", "space 30"}, "错题本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        present(c.device, CourseRun::WrongNote);
        base::NotificationCenter::defaultCenter().post(
            notify::kTestWrongNoteIsSelected, {},
            Value::dictionary({{"TestWrongItemsKey",
                                Value::array({Value::dictionary({{"type", 1}, {"id", "n1"}}),
                                              Value::dictionary({{"type", 3}, {"id", "n2"}})})}}));
        // Waits for any page at rest and not for coverShown, because a notebook run opens on its
        // first item and has no cover to wait for.
        ASSERT_TRUE(settleUntil([&] { return atRest(); }));
        if (!c.title.empty()) {
            EXPECT_EQ(screen_->title(), c.title);
        }
        // Moves from n1 to n2, so the bar is read after it has been set for a page change and not
        // just as it was first built.
        turn();
        EXPECT_EQ(leftItems(), c.left);
        EXPECT_EQ(rightItems(), c.right);
        EXPECT_FALSE(screen_->canShareWithFriends());
        // Back leaves a notebook run at once.
        screen_->goBackAcitonsForRecommedCourses();
        base::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(isPresented());
        // Rebuilds the whole world so the second device finds nothing left from the first. After
        // the last round this leaves a fresh world, which the framework's own TearDown then takes
        // down.
        TearDown();
        SetUp();
    }
}

TEST_F(CourseScreenTest, SubmittingSaysWhetherItStartedOrThereIsNoNetwork) {
    present("tablet");
    addPendingResults(2);
    struct Case {
        bool online;
        const char* message;
        std::size_t queued;
    };
    // Offline comes first on purpose: nothing is sent, so both results are still waiting when the
    // online case expects 2. The other way round the first case would already have taken them.
    const Case cases[] = {{false, CourseViewController::kOffline, 0},
                          {true, CourseViewController::kSubmitStarted, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The flag is copied into the probe, because the probe stays installed after this step of
        // the loop is over.
        NetworkTools::setLinkProbeForTesting([online = c.online] { return online; });
        screen_->submitTestResult();
        ui::testing::UIDriver driver(window_);
        EXPECT_TRUE(driver.findViewByText(c.message)) << c.message;
        // The pass sends the first record at once: it is in flight, the others queued.
        const auto& results = TestResultManager::sharedInstance();
        // One record in flight and one in the queue make 2 online. Offline both parts are empty,
        // which shows that the pass did not start.
        EXPECT_EQ(results.testResultQueue().size() + (results.resultInFlight() ? 1 : 0), c.queued);
        base::RunLoop::main().runFor(3);
    }
}

// "取消" stays on the last page; "确定" goes on through the result view's step to the next
// lesson of the book (not the same lesson's pages again).
TEST_F(CourseScreenTest, ARunThatSkipsItsResultAsksBeforeTheNextLessonCancelStaysConfirmGoesOn) {
    // Replaces the 3 set by the fixture, and does so before the screen is made.
    StudentGlobal::sharedInstance().setStudyType(0);
    present("tablet");
    selectLesson();
    ASSERT_TRUE(coverShown());
    TestInfoManager& run = TestInfoManager::sharedInstance();
    // Gives the run a lesson list in which c5 follows c4. Without a following lesson there would
    // be nothing to go on to.
    run.initCurrentCategoryInfoListByInfo(Value::dictionary(
        {{"list", Value::array({Value::dictionary({{"id", "c4"}, {"name", "Lesson c4"}}),
                                Value::dictionary({{"id", "c5"}, {"name", "Lesson c5"}})})}}));
    StudentStorageWrapper::sharedInstance()->saveMyCourseRecord("c5");  // the student has it
    run.setSkipTestScoreView(true);
    // The first turn leaves the cover for item 0. The loop after it stops at the last index, total
    // minus 1, so the next turn is the one that would leave the lesson.
    turn();
    while (run.currentTestIndex() < run.currentTotalTestCount() - 1) turn();
    ASSERT_TRUE(atRest());
    const auto last = engine()->currentView();
    // With the score view skipped, this turn must bring up the question instead of a result page.
    turn();
    ui::testing::AlertDriver alerts;
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_EQ(alerts.frontAlert()->message, CourseViewController::kNextLessonMessage);
    EXPECT_TRUE(alerts.pressButton("取消"));
    EXPECT_EQ(engine()->currentView(), last);
    // Cancelling has to keep the index as well as the view. Had the run moved on while the page
    // stayed, the two would no longer match.
    EXPECT_EQ(run.currentTestIndex(), run.currentTotalTestCount() - 1);

    // The observers are added only now, after the lesson was selected and the first question
    // cancelled, so they record just what the confirmation causes.
    std::vector<std::string> selected;
    int restarts = 0;
    auto& center = base::NotificationCenter::defaultCenter();
    auto onSelected = center.addObserver(notify::kCategoryIsSelected, [&](const auto& n) {
        selected.push_back(n.userInfo.get("id").stringValue());
    });
    auto onRestart =
        center.addObserver(notify::kMsgShowTestContent, [&](const auto&) { ++restarts; });
    turn();
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_TRUE(alerts.pressButton("确定"));
    // Exactly one selection, and of the following lesson. A second entry, or c4 again, would fail
    // here.
    EXPECT_EQ(selected, std::vector<std::string>{"c5"});
    EXPECT_EQ(restarts, 0) << "the same lesson's pages again";
    EXPECT_FALSE(screen_->navigationController()->navigationBar()->isTranslucent());
}

TEST_F(CourseScreenTest, TheLessonListOpensInAPopoverAndSettingsAndSharingGoThroughTheShell) {
    // The book's cached lessons fill the list.
    ASSERT_TRUE(StudentCourseInfoCacheManager::sharedInstance()->cacheBookCategoryInfo_byBookId(
        Value::dictionary(
            {{"list", Value::array({Value::dictionary({{"id", "c4"}, {"name", "Lesson c4"}})})}}),
        "b1"));
    int settingsMade = 0;
    std::vector<std::shared_ptr<ui::ViewController>> sharedFrom;
    // Stands in for the app's shell. The handlers set below count or record what the screen asks
    // for and return plain screens where one is needed.
    const auto navigator = TestNavigator::install();
    navigator->settings = [&] {
        ++settingsMade;
        return ui::ViewController::make<ui::ViewController>();
    };
    navigator->shareResource = [&](const std::shared_ptr<ui::ViewController>& c) {
        sharedFrom.push_back(c);
    };
    present("tablet");
    // The static cast holds because the tablet profile makes createForDevice return an
    // iPadCourseViewController.
    auto tablet = std::static_pointer_cast<iPadCourseViewController>(screen_);
    selectLesson();
    ASSERT_TRUE(coverShown());

    // The lesson-list button opens the list and closes it again; "MsgPresentCourse" closes it.
    tablet->popover(tablet->categoryButton());
    // The same call opens and closes the list, so an existing popover controller is the sign that
    // it is open and a null one that it is closed.
    ASSERT_TRUE(tablet->popoverController());
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        tablet->popoverController()->contentViewController());
    ASSERT_TRUE(nav);
    auto list = std::dynamic_pointer_cast<StudentCategoryViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    // The lesson comes from the cache written above for "b1", the same book the fixture made
    // current. Another book id there would leave this lesson out of the list.
    EXPECT_EQ(list->infoArray().at(0).get("id").stringValue(), "c4");
    tablet->popover(tablet->categoryButton());
    EXPECT_FALSE(tablet->popoverController());
    tablet->popover(tablet->categoryButton());
    base::NotificationCenter::defaultCenter().post(notify::kMsgPresentCourse);
    EXPECT_FALSE(tablet->popoverController());

    // "ShowSetting" presents the shell's settings screen in its own navigation controller.
    base::NotificationCenter::defaultCenter().post(notify::kShowSetting);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(settingsMade, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(
        screen_->navigationController()->presentedViewController()));
    // The settings screen is taken away again before the lesson goes on, so the page turn below
    // happens with the course back on show.
    screen_->navigationController()->dismissViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();

    // Nothing to share on the cover; a page with a video shares it through the shell.
    EXPECT_FALSE(screen_->canShareWithFriends());
    turn();
    ASSERT_TRUE(atRest());
    EXPECT_FALSE(screen_->canShareWithFriends());
    // The change made through this variable has to reach the run: the value returned refers to the
    // run's own dictionary, so setting "video" here is what turns canShareWithFriends to true.
    Value item = TestInfoManager::sharedInstance().testItemInfo();  // the page's own record
    item.set("video", "v1.mp4");
    EXPECT_TRUE(screen_->canShareWithFriends());
    screen_->shareWithFriends();
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(sharedFrom.size(), 1u);
    EXPECT_EQ(sharedFrom[0], screen_);
}

TEST_F(CourseScreenTest, AskingATeacherGoesThroughTheFriendsListToOneReusedQuestionScreen) {
    std::vector<std::string> listTitles;
    std::function<void(const CourseViewController::AskedFriend&)> choose;
    int screensMade = 0;
    std::vector<std::string> asked;
    std::function<void(bool)> questionSent;
    const auto navigator = TestNavigator::install();
    navigator->friendsList = [&](const std::string& title, bool forGuidance, auto chosen) {
        listTitles.push_back(title);
        EXPECT_FALSE(forGuidance);
        choose = std::move(chosen);
        return ui::ViewController::make<ui::ViewController>();
    };
    // Counted because the screen is meant to be made once and reused. Its callback is kept too, so
    // the end of the test can report send results without sending anything.
    navigator->questionScreen = [&](std::shared_ptr<const gfx::Image> image, auto sent) {
        ++screensMade;
        EXPECT_TRUE(image);
        questionSent = std::move(sent);
        return ui::ViewController::make<ui::ViewController>();
    };
    navigator->question = [&](ui::ViewController&, std::shared_ptr<const gfx::Image> image,
                              const CourseViewController::AskedFriend& f) {
        EXPECT_TRUE(image) << "the page's screenshot goes with the question";
        // Joins chat name, user id and name into one string, such as "u1001/1001/李老师", so a single
        // comparison checks every field and the order of the questions.
        asked.push_back(f.chatName + "/" + std::to_string(f.userId) + "/" + f.name);
    };
    int willSend = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgWillSendQuestionsToTeacher, [&](const base::Notification&) { ++willSend; });
    present("tablet");
    auto tablet = std::static_pointer_cast<iPadCourseViewController>(screen_);
    selectLesson();
    ASSERT_TRUE(coverShown());
    turn();
    ASSERT_TRUE(atRest());
    ASSERT_TRUE(screen_->questionItem());

    // The friends list opens in a popover; a friend without a chat account is not asked, and the
    // pages paused for the question go on.
    int resumed = 0;
    auto resumedToken = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgDidSendQuestionsToTeacher, [&](const base::Notification&) { ++resumed; });
    screen_->sendQuestionToTeacher();
    EXPECT_EQ(listTitles, std::vector<std::string>{"把疑问发送给"});
    EXPECT_EQ(willSend, 1);
    ASSERT_TRUE(tablet->popoverController());
    // An empty chat name marks a friend without a chat account. The popover still has to close and
    // the pages still have to be told to go on, though no question screen is made.
    choose({"", 7, "No Chat"});
    EXPECT_EQ(screensMade, 0);
    EXPECT_FALSE(tablet->popoverController());
    EXPECT_EQ(resumed, 1);

    // A tap outside the friends list closes it and tells the pages to go on.
    screen_->sendQuestionToTeacher();
    ASSERT_TRUE(tablet->popoverController());
    // Gives the popover time to finish opening before the tap, and the same time is allowed for
    // closing after it.
    base::RunLoop::main().runFor(0.5);
    const gfx::Rect windowBounds = window_->bounds();
    // The point lies 20 in from the left and bottom edges, a corner the popover does not cover.
    ASSERT_TRUE(ui::testing::UIDriver().tapAt({windowBounds.x() + 20, windowBounds.maxY() - 20}));
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(tablet->popoverController());
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(screensMade, 0);

    // Two questions share one screen, each with its friend; it is presented in its own bar.
    for (const char* chatter : {"u1001", "u1002"}) {
        // Both rounds use the same user id and name and differ only in the chat name, so the
        // recorded questions show whether the second one went to its own friend or again to the
        // first.
        screen_->sendQuestionToTeacher();
        choose({chatter, 1001, "李老师"});
        base::RunLoop::main().runFor(1);
        EXPECT_FALSE(tablet->popoverController());
        EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(
            screen_->presentedViewController()));
        // The question screen is dismissed before the next round, as the same screen has to be
        // presented again.
        screen_->dismissViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(screensMade, 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"u1001/1001/李老师", "u1002/1001/李老师"}));

    // The send result shows over the window for a second; a second result reuses the picture.
    ui::testing::UIDriver driver;
    // Counts every picture view, including those the page itself may have, which is why the checks
    // compare with a count taken beforehand.
    auto tips = [&] { return driver.findViewsByClass("ImageView").size(); };
    const auto before = tips();
    questionSent(false);
    // Follows the first result with no time in between, so the first picture is still up and must
    // be reused: one more view, not two.
    questionSent(true);
    base::RunLoop::main().runFor(0.6);
    EXPECT_EQ(tips(), before + 1);
    // By now 2.1 seconds have passed since both results, well beyond the second for which the
    // picture stays.
    base::RunLoop::main().runFor(1.5);
    EXPECT_EQ(tips(), before);
}

// A recording sent to a teacher over the chat service: the text first, then the recording as an
// AMR voice carrying its length in whole seconds; each message's result shows the tip picture at
// half its pixel size, the second reusing the first. A recording that cannot be read sends the
// text alone.
TEST_F(CourseScreenTest, ARecordingGoesAsTextThenAnAmrVoiceCarryingItsLength) {
    auto transport = services::LoopbackChatTransport::create(true);
    auto& chat = services::ChatClient::sharedInstance();
    // The transport is in place before the login, so the login and all messages after it go
    // through the loopback and can be read back from it.
    chat.setTransport(transport);
    chat.asyncLoginWithUsername_password_completion("s2001", "pw", nullptr);
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(chat.isLoggedIn());
    present("tablet");
    selectLesson();
    ASSERT_TRUE(coverShown());
    // This mode chooses the wording: the text checked below says "我刚背了", where the text without a
    // mode says "我刚读了".
    StudentGlobal::sharedInstance().setStudyMode(std::string("背诵模式"));
    const std::string documents = PathTools::getDocumentDirectoryPath();
    ASSERT_TRUE(base::FileManager::createDirectory(documents));
    const std::string wav = documents + "/" + CourseViewController::kRecordingFile;
    const std::string amr = documents + "/" + CourseViewController::kRecordingAmrFile;
    ui::testing::UIDriver driver;
    // The send-result tips: picture views laid straight on the window.
    auto tips = [&] {
        return driver.findViews([&](const ui::View& v) {
            return v.className() == "ImageView" && v.superview().get() == window_.get();
        });
    };

    struct Case {
        const char* what;
        double seconds;  // of the recording left by the page; 0: a damaged file
        std::vector<std::string> kinds;
        int duration;
    };
    // Lengths are cut to whole seconds but never below one: 2.6 becomes 2, 7.2 becomes 7 and 0.4
    // becomes 1. The damaged file sends one message, so its duration is not looked at.
    const Case cases[] = {
        {"2.6 s", 2.6, {"text", "voice"}, 2},
        {"0.4 s", 0.4, {"text", "voice"}, 1},
        {"7.2 s", 7.2, {"text", "voice"}, 7},
        {"damaged", 0, {"text"}, 0},
    };
    // The transport and the chat history keep the messages of earlier cases, so this is where the
    // current case begins: 0, 2, 4 and then 6.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the AMR file of the case before. Otherwise the damaged case would find the one
        // from the 7.2 second recording, and its check that none exists could not hold.
        base::FileManager::remove(amr);
        if (c.seconds > 0) {
            // At 8000 samples a second the 2.6 second case comes to about 20800 samples.
            std::vector<std::int16_t> speech(std::size_t(8000 * c.seconds));
            for (std::size_t i = 0; i < speech.size(); ++i)
                speech[i] = std::int16_t(3000 * std::sin(double(i) * 0.2));
            ASSERT_TRUE(media::writePcmFile(wav, speech, 8000));
        } else {
            // Only the first four bytes of a WAV header: the file exists, but there is no sound in
            // it to convert. It also replaces the good recording from the case before.
            ASSERT_TRUE(
                base::FileManager::writeFileAtomically(wav, base::Bytes{'R', 'I', 'F', 'F'}));
        }
        screen_->handleDidSelectSendFriend_guidanceType_targetString("t1001", 0, "apple");
        ASSERT_TRUE(
            settleUntil([&] { return transport->sentMessages().size() == sent + c.kinds.size(); }));
        const auto history = chat.loadMessages("t1001", 0, 10);
        // All four cases together send 7 messages, so the limit of 10 given to loadMessages never
        // cuts the history short. More cases would need a higher limit.
        ASSERT_EQ(history.size(), sent + c.kinds.size());
        const auto& text = history[sent].messageBodies.at(0);
        EXPECT_EQ(text.messageBodyType, services::ChatBodyType::Text);
        EXPECT_EQ(text.text, "我刚背了apple 听听我读得怎么样？下面是录音");
        if (c.kinds.size() == 2) {
            const auto& voice = history[sent + 1].messageBodies.at(0);
            EXPECT_EQ(voice.messageBodyType, services::ChatBodyType::Voice);
            EXPECT_EQ(voice.displayName, "record");
            EXPECT_EQ(voice.duration, c.duration);
            // The voice is the recording as AMR-NB.
            const auto bytes = media::readFileBytes(amr);
            ASSERT_TRUE(bytes);
            EXPECT_EQ(media::sniffFormat(*bytes), media::ContainerFormat::Amr);
            const auto pcm = media::decodeAudio(*bytes);
            ASSERT_TRUE(pcm);
            // AMR stores sound in frames of 20 milliseconds, so the decoded length may differ
            // slightly from the recording; 0.05 seconds allows a little over two frames.
            EXPECT_NEAR(pcm->duration(), c.seconds, 0.05);
        } else {
            // A recording that cannot be read must not leave a half-made AMR file behind.
            EXPECT_FALSE(base::FileManager::exists(amr));
        }
        for (const auto& m : history) EXPECT_EQ(m.to, "t1001");
        sent += c.kinds.size();
        // One tip for the results of both messages, at half the picture's 240 pixels.
        base::RunLoop::main().runFor(0.2);
        ASSERT_EQ(tips().size(), 1u);
        EXPECT_EQ(tips()[0]->frame().size, gfx::Size(120, 120));
        EXPECT_EQ(tips()[0]->center(), window_->bounds().center());
        if (std::string(c.what) == "2.6 s")
            EXPECT_TRUE(driver.screenshot(
                ui::testing::screenshotPath("course-screen-send-tip-tablet.png")));
        // Long enough for the picture to go before the next case, which again expects to find
        // exactly one.
        base::RunLoop::main().runFor(2);
        EXPECT_TRUE(tips().empty());
    }
}

// A plain test without the fixture: the message text is made by a static function from its
// arguments alone, so no screen, service or sign-in is needed.
TEST(CourseScreenText, ARecordingIsIntroducedByItsGuidanceKindAndStudyMode) {
    struct Case {
        std::int64_t kind;
        std::optional<std::string> mode;
        std::string text;
    };
    // For kind 0 the study mode decides between "背" and "读", and the lesson title does not appear.
    // Kind 1 says "读" even when the reciting mode is passed. Kinds 1 and 2 name the lesson, and
    // kind 3 gives an empty text.
    const Case cases[] = {
        {0, std::string("背诵模式"), "我刚背了apple 听听我读得怎么样？下面是录音"},
        {0, std::nullopt, "我刚读了apple 听听我读得怎么样？下面是录音"},
        {1, std::string("背诵模式"), "我刚读了《Unit 1》里的 apple 来来点个赞^_^ 下面是朗读"},
        {2, std::nullopt,
         "我刚回答了《Unit 1》里的问题：apple 求点评啊点评啊评啊啊～ 下面是我的回答"},
        {3, std::nullopt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CourseViewController::recordingMessageText(c.kind, c.mode, "Unit 1", "apple"),
                  c.text)
            << c.kind;
}

}  // namespace
