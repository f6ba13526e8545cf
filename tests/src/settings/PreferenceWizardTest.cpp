// The preference wizards against the local service: how far the pager reaches as pages are
// answered, the textbook page that follows the grade (and moves the later pages and the confirm
// button), the page the check before sending shows, and the round trips: the teacher's and the
// student's answers sent, stored, answered by the next GET and restored when the wizard opens
// again; refused and disagreeing replies and a reached goal store nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../account/SampleStudentTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/settings/MineViewController.h"
#include "src/settings/PreferenceSettingInfoView.h"
#include "src/settings/StudentPreferenceSettingController.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace preference_wizard_test {

using devserver::RouteOverride;
using Page = std::shared_ptr<PreferenceSettingInfoView>;

// Counts the posts of one notification while alive.
struct Counter {
    // The observer counts through this, so a Counter has to stay where it was built. The tests
    // make it a local, ahead of the action whose posts it counts.
    explicit Counter(const char* name)
        : token(base::NotificationCenter::defaultCenter().addObserver(
              name, [this](const base::Notification&) { ++count; })) {}
    int count = 0;
    // Declared after count: count is zero before the observer is registered, and the token is
    // destroyed before count.
    base::ObserverToken token;
};

// The steps shared by the teacher's and the student's tests: open a wizard, choose rows page by
// page, confirm, then look at what reached the local service. The wizard under test is passed in
// by reference, so one test can open several in turn.
class PreferenceWizardTest : public nettest::NetUIWorld {
  protected:
    void TearDown() override {
        // Fixture members outlive TearDown, so the hold on the navigation stack is dropped by hand
        // before the base world is taken down.
        nav_.reset();
        NetUIWorld::TearDown();
    }
    // The device is selected before the window is made, so whatever is built afterwards belongs to
    // that device. Returns nothing because the ASSERT macros need a void function.
    void showDevice(const char* device) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
    }
    // The teacher's first-time set-up, pushed full screen over the catalog.
    std::shared_ptr<TeacherPreferenceSettingController> openTeacher(const char* device) {
        showDevice(device);
        // A bare controller is the root and the wizard is pushed over it, so a successful save has
        // something to go back to. The tests tell a closed wizard by nav_'s top controller.
        nav_ = ui::NavigationController::create(ui::ViewController::create());
        window_->setRootViewController(nav_);
        auto wizard = TeacherPreferenceSettingController::create();
        wizard->setFullScreenFlag(true);
        wizard->setIsFirstSetPreference(true);
        nav_->pushViewController(wizard, false);
        driver_.runFor(0.5);
        return wizard;
    }
    // Shows the page and taps its row.
    void choose(PreferenceSettingController& wizard, const Page& page, std::size_t row) {
        // Takes the page's own left edge instead of its number times the width, because the
        // textbook page, shown or hidden, moves the pages after it.
        wizard.scrollView()->setContentOffset({page->frame().minX(), 0});
        driver_.layout();
        ASSERT_TRUE(lists_.tapRow(*page->tableView(), ui::IndexPath(0, row)));
        // Long enough for the pager to finish the move an answer starts; the tests read its offset
        // straight after this.
        driver_.runFor(0.6);
    }
    void confirm(PreferenceSettingController& wizard) {
        // The event goes to the button itself, not to a point on the screen, so confirming works
        // from whichever page the pager is on.
        wizard.completBtn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        // Just a short run: the callers wait for the request, the notification or the scroll they
        // expect.
        driver_.runFor(0.1);
    }
    // The wizard limits paging through the content width, so the width in pages is how far a swipe
    // can go: 2112 wide with pages of 704 gives 3.
    static double reachablePages(const PreferenceSettingController& wizard) {
        return wizard.scrollView()->contentSize().width / wizard.pageWidth();
    }
    // Screenshots of every page, named <prefix>_<page number>.png.
    void shootPages(PreferenceSettingController& wizard, const std::string& prefix) {
        // Counts the shown pages, so a hidden textbook page leaves no gap in the file names.
        int n = 0;
        for (const auto& page : wizard.preferenceViewArray()) {
            if (page->isHidden()) continue;
            // As after a swipe: the background follows the page.
            wizard.scrollView()->setContentOffset({page->frame().minX(), 0});
            wizard.scrollViewDidEndDecelerating(*wizard.scrollView());
            driver_.runFor(1.2);
            EXPECT_TRUE(driver_.screenshot(
                ui::testing::screenshotPath(prefix + "_" + std::to_string(++n) + ".png")));
        }
    }
    // Gives copies in the order of the server's record. A test that looks at front() for one case
    // clears the record first, or it would get an earlier case's post.
    std::vector<devserver::RecordedRequest> posts(const std::string& path) {
        std::vector<devserver::RecordedRequest> found;
        for (const auto& r : server_.requests())
            if (r.path == path && r.method == "POST") found.push_back(r);
        return found;
    }
    // The body of a GET made with the app's own client.
    template <class Communicator>
    std::string getBody(const std::function<void(Communicator&)>& send) {
        // Held here until the wait is over, then read for the body. A wait that runs out is
        // reported by the EXPECT, and whatever body the delegate has is still returned, since
        // ASSERT cannot be used in a function with a result.
        auto delegate = std::make_shared<nettest::RecordingDelegate>();
        auto communicator = std::make_shared<Communicator>();
        communicator->prepare_loadingInView(delegate, nullptr);
        send(*communicator);
        EXPECT_TRUE(runUntil([&] { return delegate->done; }));
        return delegate->lastBody;
    }

    std::shared_ptr<ui::NavigationController> nav_;
    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
    ui::testing::AlertDriver alerts_;
};

// --- The teacher ---------------------------------------------------------------------------------

class TeacherWizardTest : public PreferenceWizardTest {
  protected:
    // The cache is a shared instance and a wizard fills itself from it, so a preference left by an
    // earlier test would open the wizard with answers already given.
    void SetUp() override {
        PreferenceWizardTest::SetUp();
        TeacherCourseInfoCacheManager::sharedInstance()->clearCachedPreferenceInfo();
    }
};

TEST_F(TeacherWizardTest, ThePagerReachesTheFirstUnansweredPageAndTheTextbookPageFollowsTheGrade) {
    auto wizard = openTeacher("tablet");
    const double width = wizard->pageWidth();
    ASSERT_GT(width, 0);
    EXPECT_TRUE(driver_.hasText("请选择您所教的年级"));
    EXPECT_EQ(wizard->completBtn()->titleLabel()->text(), "开 始");
    // Nothing answered: one page, and no grade yet gives the textbook page no rows.
    EXPECT_EQ(reachablePages(*wizard), 1);
    EXPECT_TRUE(wizard->bookView()->isHidden());

    // One answer and the state expected right after it. Both positions are counted in pages and
    // multiplied by the page width when compared.
    struct Step {
        const char* what;
        Page page;
        std::size_t row;
        bool textbookShown;
        double levelPage;  // where the level page (and the confirm button) stands
        double reachable;
    };
    // The steps run on one wizard, each from the state the last one left, so their order matters.
    // Grade row 2 puts the textbook page at 1 and the levels at 2, but the reach stays 2 until the
    // textbook is answered; then it is 3. Grade row 1 takes the textbook page out again, so the
    // levels return to 1 and the reach to 2.
    const Step steps[] = {
        {"a grade without textbooks", wizard->gradeView(), 0, false, 1, 2},
        {"a grade with textbooks", wizard->gradeView(), 2, true, 2, 2},
        {"its textbook", wizard->bookView(), 1, true, 2, 3},
        {"back to a grade without textbooks", wizard->gradeView(), 1, false, 1, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        choose(*wizard, s.page, s.row);
        EXPECT_EQ(wizard->bookView()->isHidden(), !s.textbookShown);
        EXPECT_DOUBLE_EQ(wizard->levelView()->frame().minX(), s.levelPage * width);
        // The button keeps its place within the level page: buttonX() from that page's left edge,
        // wherever the page stands.
        EXPECT_DOUBLE_EQ(wizard->completBtn()->frame().minX(),
                         wizard->buttonX() + s.levelPage * width);
        EXPECT_DOUBLE_EQ(reachablePages(*wizard), s.reachable);
        // An answer moves the pager one page on.
        EXPECT_DOUBLE_EQ(wizard->scrollView()->contentOffset().x, s.page->frame().minX() + width);
    }
    // The textbook answer went with its grade.
    EXPECT_FALSE(wizard->bookView()->hasSelection());
    // The grade is kept as an id in text, not as the row: the last step tapped row 1, which is
    // grade "2".
    EXPECT_EQ(wizard->gradeView()->selectedItemString(), "2");
}

TEST_F(TeacherWizardTest, AnEmbeddedWizardPagesByTheWidthItIsGiven) {
    showDevice("tablet");
    auto host = ui::ViewController::create();
    window_->setRootViewController(host);
    auto wizard = TeacherPreferenceSettingController::create();
    wizard->setCanBack(true);
    host->addChildViewController(wizard);
    // Built at the screen's width, then given a narrower pane.
    wizard->view()->setFrame(gfx::Rect{320, 64, 704, 640});
    host->view()->addSubview(wizard->view());
    driver_.runFor(0.5);
    ASSERT_DOUBLE_EQ(wizard->pageWidth(), 704);
    choose(*wizard, wizard->gradeView(), 2);
    choose(*wizard, wizard->bookView(), 1);
    // Two answers, each moving the pager by one page of the given width: 2 * 704 = 1408. A page
    // width kept from the time of building would miss this.
    EXPECT_DOUBLE_EQ(wizard->scrollView()->contentOffset().x, 2 * 704);
    EXPECT_DOUBLE_EQ(wizard->levelView()->frame().minX(), 2 * 704);
    // What lies inside a page has to follow the new width too, not just the page's frame.
    EXPECT_DOUBLE_EQ(wizard->gradeView()->titleLabel()->frame().width(), 704);
}

TEST_F(TeacherWizardTest, TheCheckBeforeSendingShowsTheFirstUnansweredPage) {
    struct Case {
        const char* what;
        // A value of -1 leaves the page unanswered; the same holds for book. Otherwise it is the
        // row to tap.
        int grade;  // row, or -1
        int book;
        std::vector<std::size_t> levels;
        double target;
    };
    // The target is the page's place among the shown ones. Grade row 2 brings the textbook page,
    // so unanswered levels are at 2; grade row 0 has none, so they are at 1. In the last case the
    // second tap on level row 1 undoes the first, which leaves the levels unanswered again.
    const Case cases[] = {
        {"nothing answered", -1, -1, {}, 0},
        {"the textbook unanswered", 2, -1, {}, 1},
        {"the levels unanswered", 2, 0, {}, 2},
        {"the textbook page hidden: one page less", 0, -1, {}, 1},
        {"a level chosen and taken back", 2, 0, {1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends by expecting no post at all, so the record has to start empty.
        server_.clearRequests();
        // A new wizard for each case. Since none of the cases saves anything, it opens without
        // answers.
        auto wizard = openTeacher("tablet");
        if (c.grade >= 0) choose(*wizard, wizard->gradeView(), std::size_t(c.grade));
        if (c.book >= 0) choose(*wizard, wizard->bookView(), std::size_t(c.book));
        for (std::size_t level : c.levels) choose(*wizard, wizard->levelView(), level);
        confirm(*wizard);
        // Time for the pager to come to rest, and for a request sent by mistake to show up in the
        // record.
        driver_.runFor(1);
        EXPECT_DOUBLE_EQ(wizard->scrollView()->contentOffset().x, c.target * wizard->pageWidth());
        EXPECT_TRUE(posts("/teacher/preference").empty());
    }
}

TEST_F(TeacherWizardTest, OnlyAnEchoedSaveIsArchivedAndRestoredWhenTheWizardOpensAgain) {
    // One round trip. Without an answer the local service replies by itself; without an alert text
    // the alert check is skipped.
    struct Case {
        const char* what;
        const char* device;
        std::optional<RouteOverride> answer;
        bool saved;
        const char* alert;
    };
    // The disagreeing reply repeats the textbook and the levels as sent and differs in the grade
    // alone, "9" for "3": one field that does not match is enough to keep the save from being
    // archived.
    const Case cases[] = {
        {"accepted", "tablet", std::nullopt, true, nullptr},
        {"accepted on a phone", "phone-4.7", std::nullopt, true, nullptr},
        {"refused", "tablet", RouteOverride::answering(500), false, "设置失败"},
        {"a reply that disagrees", "tablet",
         RouteOverride::answeringJson(
             R"({"fit_grade":"9","relation_material":"fltrp3","difficulties":["1","3"]})"),
         false, nullptr},
    };
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the cache and the server. Without these resets an accepted case would
        // fill the next wizard, where tapping a level already chosen would take it back, and a
        // refusal would last into later cases.
        cache->clearCachedPreferenceInfo();
        server_.resetOverrides();
        if (c.answer) server_.setOverride("/teacher/preference", *c.answer);
        server_.clearRequests();
        // Made before the wizard opens and anew for each case, so the count expected below is
        // exactly one or none.
        Counter told("MsgPrefereceSetComplete");

        auto wizard = openTeacher(c.device);
        choose(*wizard, wizard->gradeView(), 2);  // 三年级
        choose(*wizard, wizard->bookView(), 1);   // 外研版（三年级起点）
        choose(*wizard, wizard->levelView(), 0);
        choose(*wizard, wizard->levelView(), 2);
        // One flag for each level row, in row order. Rows 0 and 2 were tapped, and they are sent
        // below as "1" and "3", one more than the row.
        EXPECT_EQ(wizard->selectedFlagArr(), (std::vector<int>{1, 0, 1, 0, 0}));
        // The shots are taken before confirming, because a successful save closes the wizard. The
        // device keeps the two accepted cases from writing over each other's files.
        if (c.saved && std::string(c.device) == "tablet")
            shootPages(*wizard, "preference_teacher_tablet");
        if (c.saved && std::string(c.device) != "tablet")
            shootPages(*wizard, "preference_teacher_phone");
        confirm(*wizard);
        // The request is sent in the background, so front() may be called only after the post has
        // been recorded.
        ASSERT_TRUE(runUntil([&] { return !posts("/teacher/preference").empty(); }));
        const auto sent = posts("/teacher/preference").front();
        EXPECT_EQ(sent.formValue("fit_grade"), "3");
        EXPECT_EQ(sent.formValue("relation_material"), "fltrp3");
        EXPECT_EQ(sent.formValues("difficulties"), (std::vector<std::string>{"1", "3"}));
        // Until the reply has been handled: the loading indicator goes with it.
        ASSERT_TRUE(runUntil(
            [&] { return told.count > 0 || alerts_.frontAlert() || alerts_.huds().empty(); }));
        // Lets the closing of the wizard, or the alert, settle before the stack and the counts are
        // checked.
        driver_.runFor(1);
        if (c.alert) {
            ASSERT_TRUE(alerts_.waitForAlert());
            EXPECT_EQ(alerts_.frontAlert()->title, c.alert);
            EXPECT_EQ(alerts_.frontAlert()->message, "连接服务器失败");
            alerts_.pressButton("确定");
        }
        EXPECT_EQ(told.count, c.saved ? 1 : 0);
        // Both sides are truth values: a save takes the wizard off the stack, anything else leaves
        // it on top with its answers.
        EXPECT_EQ(nav_->topViewController() == wizard, !c.saved);
        const base::Value archived = cache->getPreferenceInfo();
        // Checked in both directions: a refused or disagreeing reply must leave the cache as empty
        // as it was made at the top of the loop.
        ASSERT_EQ(!archived.isNil(), c.saved);
        if (!c.saved) continue;
        // The full-screen wizard hides the bar, so closing it has to bring the bar back for the
        // screen beneath.
        EXPECT_FALSE(nav_->isNavigationBarHidden());
        EXPECT_EQ(archived.get("selectedGradeStr").stringValue(), "3");
        EXPECT_EQ(archived.get("selectedMaterialStr").stringValue(), "fltrp3");
        EXPECT_EQ(archived.get("selectedLevels"),
                  base::Value::array({base::Value("1"), base::Value("3")}));

        // The service answers the stored preference, and the wizard opens with it.
        const std::string body = getBody<TeacherServerCommunicator>(
            [](TeacherServerCommunicator& t) { t.getPreferenceData(); });
        // This reply comes from the service, so it shows that the values were stored there and not
        // just in the app's cache.
        const base::Value answered = base::Json::parse(body).value;
        EXPECT_EQ(answered.get("fit_grade").stringValue(), "3");
        EXPECT_EQ(answered.get("relation_material").stringValue(), "fltrp3");
        // Nothing is tapped in this second wizard, so each selection checked below was restored.
        auto again = openTeacher(c.device);
        EXPECT_EQ(again->gradeView()->selectedItemString(), "3");
        EXPECT_EQ(again->bookView()->selectedDisplayItemString(), "外研版（三年级起点）");
        EXPECT_FALSE(again->bookView()->isHidden());
        EXPECT_EQ(again->selectedFlagArr(), (std::vector<int>{1, 0, 1, 0, 0}));
        EXPECT_TRUE(again->levelView()->isCellSelectedAtIndex(2));
        // With every answer restored the pager is open to the end at once: grade, textbook and
        // levels.
        EXPECT_EQ(reachablePages(*again), 3);
    }
}

TEST_F(TeacherWizardTest, NoTextbookIsShownAsSuchAndSentAsTheEmptyValue) {
    // The archive is written by hand before the wizard opens, as the wizard takes its answers from
    // it then. An empty textbook is an answer of its own, different from none: the wizard below is
    // confirmed without a tap and sends.
    TeacherCourseInfoCacheManager::sharedInstance()->cachedPreferenceInfo(
        base::Value::dictionary({{"selectedGradeStr", "7"},
                                 {"selectedMaterialStr", ""},
                                 {"selectedLevels", base::Value::array({base::Value("2")})}}));
    Counter told("MsgPrefereceSetComplete");
    auto wizard = openTeacher("tablet");
    const auto& book = wizard->bookView();
    EXPECT_EQ(book->selectedDisplayItemString(),
              TeacherPreferenceSettingController::kNoMaterialText);
    EXPECT_EQ(book->selectedItemString(), "");
    const int shown = book->getSelectedItemIndex();
    // The index is signed and can say that no row is selected. Checked before the cast, since a
    // negative value would turn into a huge row number.
    ASSERT_GE(shown, 0);
    EXPECT_EQ(book->rowTextAt(std::size_t(shown)), "不选教材");

    confirm(*wizard);
    ASSERT_TRUE(runUntil([&] { return told.count > 0; }));
    const auto sent = posts("/teacher/preference").front();
    EXPECT_EQ(sent.formValue("fit_grade"), "7");
    // The field goes empty rather than missing: a service that keeps a textbook on a missing
    // field would otherwise never let the teacher clear it.
    EXPECT_EQ(sent.formValues("relation_material"), std::vector<std::string>{""});
    EXPECT_EQ(sent.formValues("difficulties"), std::vector<std::string>{"2"});
    EXPECT_EQ(TeacherCourseInfoCacheManager::sharedInstance()
                  ->getPreferenceInfo()
                  .get("selectedMaterialStr")
                  .stringValue(),
              "");
}

// --- The student ---------------------------------------------------------------------------------

class StudentWizardTest : public PreferenceWizardTest {
  protected:
    // The sample student is signed in on the server and a current user is set in the app. The user
    // starts with an empty preference rather than none, so a test can fill it through
    // preference().
    void SetUp() override {
        PreferenceWizardTest::SetUp();
        samplestudent::signIn(server_);
        auto user = std::make_shared<StudentUser>();
        user->setPreference(std::make_shared<UserPreference>());
        CurrentStudent::setCurrentUser(user);
    }
    // The Me tab's "我的学习设置".
    std::shared_ptr<StudentPreferenceSettingController> openStudent(const char* device) {
        showDevice(device);
        auto mine = MineViewController::initWithStyle(ui::TableViewStyle::Grouped);
        nav_ = ui::NavigationController::create(mine);
        // Set before the row is tapped: the same stack is the app's home stack and the one
        // searched for the opened wizard.
        StudentGlobal::sharedInstance().setHomeNavigationController(nav_);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        EXPECT_TRUE(lists_.tapRowWithText(*mine->tableView(), "我的学习设置"));
        driver_.runFor(0.6);
        // Null when the row opened some other controller or none, so callers assert the result
        // before using it.
        return std::dynamic_pointer_cast<StudentPreferenceSettingController>(
            nav_->topViewController());
    }
};

TEST_F(StudentWizardTest, AStoredPreferenceIsSavedAnsweredAndRestoredAndAReachedGoalStoresNothing) {
    struct Case {
        const char* what;
        const char* device;
        // The row on the goal page. It also picks the expected text from goals further down: rows
        // 0, 1 and 2 stand for "1", "3" and "5".
        std::size_t goalRow;
        std::optional<RouteOverride> answer;
        bool stored;
    };
    const Case cases[] = {
        {"stored", "phone-4.7", 1, std::nullopt, true},
        {"stored on a tablet", "tablet", 2, std::nullopt, true},
        // The sample student has made 2 steps today: a goal of 1 is already reached.
        {"goal already reached", "phone-4.7", 0, std::nullopt, false},
        {"refused", "phone-4.7", 1, RouteOverride::answering(500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both places a wizard could be filled from are emptied: the user's preference and the
        // saved file. A file left by an accepted case would also make a later case look stored.
        CurrentStudent::currentUser()->setPreference(std::make_shared<UserPreference>());
        // There may be no path, which skips the removal. A path without a file is fine too: remove
        // then returns false instead of throwing.
        if (auto file = UserPreference::preferenceFilePath()) std::filesystem::remove(*file);
        server_.resetOverrides();
        if (c.answer) server_.setOverride("/preference/setting", *c.answer);
        server_.clearRequests();
        // Three notices tell the outcomes apart. A stored preference gives the first two, a
        // reached goal the last two, and a refusal none of them.
        Counter stored(StudentPreferenceSettingController::kMsgDidPostCoursePreferenceSuccessed);
        Counter complete("MsgPrefereceSetComplete");
        Counter reached(StudentPreferenceSettingController::kMsgGoalHasFinished);

        auto wizard = openStudent(c.device);
        ASSERT_TRUE(wizard);
        EXPECT_EQ(wizard->completBtn()->titleLabel()->text(), "确 定");
        ASSERT_TRUE(wizard->backButton());
        choose(*wizard, wizard->gradeView(), 6);       // 初一
        choose(*wizard, wizard->bookView(), 0);        // 人教版（新目标）
        choose(*wizard, wizard->difficultyView(), 1);  // "2"
        choose(*wizard, wizard->goalView(), c.goalRow);
        // Grade, textbook, difficulty and goal. The chosen grade has textbooks, so that page is
        // shown and counted.
        EXPECT_EQ(reachablePages(*wizard), 4);
        // The goal row stands in for the device here: the stored cases use row 1 on the phone and
        // row 2 on the tablet.
        if (c.stored && c.goalRow == 1) shootPages(*wizard, "preference_student_phone");
        if (c.stored && c.goalRow == 2) shootPages(*wizard, "preference_student_tablet");
        confirm(*wizard);
        ASSERT_TRUE(runUntil([&] { return !posts("/preference/setting").empty(); }));
        const auto sent = posts("/preference/setting").front();
        EXPECT_EQ(sent.formValue("grade"), "初一");
        EXPECT_EQ(sent.formValue("publication"), "人教版（新目标）");
        EXPECT_EQ(sent.formValue("publication_value"), "gozt");
        EXPECT_EQ(sent.formValue("difficulty"), "2");
        const char* goals[] = {"1", "3", "5"};
        EXPECT_EQ(sent.formValue("goal"), goals[c.goalRow]);
        // Waits for whichever end comes first: stored, goal reached, or the alert after a refusal.
        // Waiting for the stored notice alone would run out in the other two cases.
        ASSERT_TRUE(runUntil([&] {
            return stored.count > 0 || reached.count > 0 || alerts_.frontAlert().has_value();
        }));
        driver_.runFor(1);

        EXPECT_EQ(stored.count, c.stored ? 1 : 0);
        // Every answer of the service clears the cached course lists, so the catalog is told
        // even when a reached goal stores nothing.
        EXPECT_EQ(complete.count, c.answer ? 0 : 1);
        EXPECT_EQ(reached.count, c.goalRow == 0 ? 1 : 0);
        // The file on the device has to agree with the outcome: neither a refusal nor a reached
        // goal may leave one behind.
        EXPECT_EQ(UserPreference::hasLocalPreferenceFile(), c.stored);
        // The wizard closes on a stored preference and stays open otherwise, so the student can
        // choose another goal or send again.
        EXPECT_EQ(nav_->topViewController() == wizard, !c.stored);
        if (c.goalRow == 0) {
            ASSERT_TRUE(wizard->goalFinishLabel());
            EXPECT_EQ(wizard->goalFinishLabel()->text(), "今天的目标已经完成啦");
            EXPECT_FALSE(wizard->goalFinishLabel()->isHidden());
            EXPECT_TRUE(nav_->isNavigationBarHidden()) << "the wizard stays whole";
            EXPECT_TRUE(driver_.screenshot(
                ui::testing::screenshotPath("preference_student_goal_reached_phone.png")));
        }
        if (c.answer) {
            ASSERT_TRUE(alerts_.waitForAlert());
            // The student's alert shows the wizard's own text, unlike the teacher's, which names
            // the failed connection.
            EXPECT_EQ(alerts_.frontAlert()->message,
                      StudentPreferenceSettingController::kFailureText);
            alerts_.pressButton("OK");
        }
        if (!c.stored) continue;
        const auto saved = UserPreference::getPreferenceFromLocal();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->grade(), "初一");
        EXPECT_EQ(saved->publication(), "人教版（新目标）");
        EXPECT_EQ(saved->difficulty(), "2");
        EXPECT_EQ(saved->target(), goals[c.goalRow]);
        // Not an answer from the wizard: it is the number of steps the sample student has made
        // today, saved next to the goal.
        EXPECT_EQ(saved->currentStep(), "2");
        EXPECT_EQ(saved->targetStep(), goals[c.goalRow]);

        // Asks the service itself, so the check does not rest on the local file. The goal comes
        // back nested, as goal_step inside goal.
        const std::string body = getBody<StudentServerCommunicator>(
            [](StudentServerCommunicator& s) { s.getAccountInfo(); });
        const base::Value me = base::Json::parse(body).value;
        EXPECT_EQ(me.get("grade").stringValue(), "初一");
        EXPECT_EQ(me.get("publication").stringValue(), "人教版（新目标）");
        EXPECT_EQ(me.get("goal").get("goal_step").stringValue(), goals[c.goalRow]);

        // Opened again (from the saved file, as after a new start), the wizard shows the answers.
        CurrentStudent::currentUser()->setPreference(UserPreference::getPreferenceFromLocal());
        auto again = openStudent(c.device);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->gradeView()->getSelectedItemIndex(), 6);
        EXPECT_EQ(again->bookView()->getSelectedItemIndex(), 0);
        EXPECT_EQ(again->difficultyView()->getSelectedItemIndex(), 1);
        // The index is signed, so the row is cast to match it.
        EXPECT_EQ(again->goalView()->getSelectedItemIndex(), int(c.goalRow));
        EXPECT_EQ(reachablePages(*again), 4);
    }
}

TEST_F(StudentWizardTest, AStoredTextbookTheListDoesNotKnowSendsNoValue) {
    // The answers are put straight into the current student's preference before the wizard opens,
    // so nothing has to be tapped.
    auto preference = CurrentStudent::currentUser()->preference();
    preference->setGrade(std::string("初二"));
    preference->setPublication(std::string("旧版教材"));
    preference->setDifficulty(std::string("1"));
    preference->setTarget(std::string("5"));
    Counter stored(StudentPreferenceSettingController::kMsgDidPostCoursePreferenceSuccessed);
    auto wizard = openStudent("phone-4.7");
    ASSERT_TRUE(wizard);
    // Confirmed at once and still sent: a textbook name that matches no row counts as an answer
    // and does not hold the wizard at the textbook page.
    confirm(*wizard);
    ASSERT_TRUE(runUntil([&] { return stored.count > 0; }));
    const auto sent = posts("/preference/setting").front();
    EXPECT_EQ(sent.formValue("publication"), "旧版教材");
    // An empty list means that the field is not in the request at all. The teacher's wizard
    // differs: for no textbook it sends its field once with an empty text.
    EXPECT_TRUE(sent.formValues("publication_value").empty());
    EXPECT_EQ(sent.formValue("goal"), "5");
}

}  // namespace preference_wizard_test
