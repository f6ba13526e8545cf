/*
 * Checks how the stored "AppType" value decides which family of screens, managers and service
 * clients the program uses. PelinorFactory makes the products of the current edition, and
 * AppSwitcher applies the edition's service keys and puts its home into the window. The tests
 * store an edition first, give the switcher a window if a screen is wanted, and then call
 * switchApp(), since the switch reads both at that moment. The last tests change the edition while
 * running, through the switcher, the student home's way back and the guide panel.
 */
#include "src/shell/AppSwitcher.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "ShellTestWorld.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/account/TeacherLoginViewController.h"
#include "src/library/TeacherBookShelfView.h"
#include "src/library/TeacherBookView.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/shell/HomeViewController.h"
#include "src/shell/PelinorFactory.h"
#include "src/shell/SelectAppTypeContainerViewController.h"
#include "src/shell/StudentHomeViewController.h"
#include "src/shell/TeacherHomeViewController.h"
#include "src/storage/MigrateManager.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentMigrateManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherNewInfoChecker.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/GestureInput.h"
#include "ui/NavigationController.h"

namespace {

class AppSwitcherTest : public ::testing::Test {
  protected:
    void SetUp() override { shelltest::resetWorld(); }
    // An empty value removes the key, which differs from storing 0: the panel test checks that the
    // key is absent.
    void setAppType(std::optional<int> type) {
        if (type)
            editiontest::useEdition(*type);
        else
            base::UserDefaults::standard().removeObjectForKey("AppType");
    }
};

// A missing edition reads as the student edition, as it does everywhere else.
TEST_F(AppSwitcherTest, FactoryByStoredEdition) {
    struct Case {
        std::optional<int> appType;
        bool factory;
    };
    // Editions 0 and 1 have a factory and so does a missing value, while 2 belongs to neither and
    // gives null. Callers have to check the result.
    for (const auto& c :
         std::vector<Case>{{1, true}, {0, true}, {std::nullopt, true}, {2, false}}) {
        setAppType(c.appType);
        // A missing value is printed as -1, which is no edition in the table.
        EXPECT_EQ(PelinorFactory::getFactory() != nullptr, c.factory) << c.appType.value_or(-1);
    }
}

TEST_F(AppSwitcherTest, TeacherFactoryMakesTheTeacherProducts) {
    setAppType(1);
    auto f = PelinorFactory::getFactory();
    ASSERT_TRUE(f);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<TeacherHomeViewController>(f->createHomeViewController()));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<TeacherLoginViewController>(f->createLoginViewController()));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<TeacherServerCommunicator>(f->createServerCommunicator()));
    EXPECT_TRUE(f->createMigrateManager());
    // The two singletons are handed out, the other products are new each time.
    EXPECT_EQ(f->createStorageWrapper(), TeacherStorageWrapper::sharedInstance());
    EXPECT_EQ(f->createCourseInfoCacheManager(), TeacherCourseInfoCacheManager::sharedInstance());
    // Both objects are alive during the comparison, so different pointers mean two separate home
    // screens.
    EXPECT_NE(f->createHomeViewController(), f->createHomeViewController());
    const auto book = base::Value::dictionary({{"id", "b1"}});
    // The second argument has to arrive as isDelayShow() and the dictionary as the view's book,
    // which the checks below confirm.
    auto delayed =
        std::dynamic_pointer_cast<TeacherBookView>(f->createBookView_isDelayShow(book, true));
    ASSERT_TRUE(delayed);
    EXPECT_TRUE(delayed->isDelayShow());
    EXPECT_EQ(delayed->bookInfo(), book);
    auto shelf = f->createBookShelfViewWithFrame(gfx::Rect(0, 0, 300, 200));
    EXPECT_TRUE(std::dynamic_pointer_cast<TeacherBookShelfView>(shelf));
    EXPECT_EQ(shelf->frame(), gfx::Rect(0, 0, 300, 200));
    EXPECT_TRUE(std::dynamic_pointer_cast<TeacherNewInfoChecker>(f->createNewInfoChecker()));
}

TEST_F(AppSwitcherTest, SwitchAppWithoutWindowAppliesClientsButShowsNothing) {
    setAppType(1);
    auto& switcher = AppSwitcher::sharedInstance();
    // No window has been set. The keys and clients are applied all the same, but no home
    // controller is made.
    switcher.switchApp();
    EXPECT_EQ(switcher.umengAppKey(), "teacher-key");
    EXPECT_TRUE(services::UsageAnalytics::sharedInstance().isStarted());
    EXPECT_TRUE(services::FeedbackClient::sharedInstance().isAudioEnabled());
    EXPECT_FALSE(switcher.homeVC());
    // Nothing is stored by this test beforehand, so the switch itself has to write the default.
    EXPECT_EQ(CommonInfoPersistenceManager::getServerId(), 1) << "the default server is saved";
    EXPECT_TRUE(services::CallRecord::callsOf("SocialKit").empty())
        << "the teacher edition sets no sharing kit";
}

TEST_F(AppSwitcherTest, AnOddEditionStartsNoAnalytics) {
    setAppType(2);
    AppSwitcher::sharedInstance().switchApp();
    // Without a key for this edition the clients are not started at all, rather than started with
    // an empty one.
    EXPECT_FALSE(AppSwitcher::sharedInstance().umengAppKey());
    EXPECT_FALSE(services::UsageAnalytics::sharedInstance().isStarted());
    EXPECT_FALSE(services::FeedbackClient::sharedInstance().hasAppKey());
}

TEST_F(AppSwitcherTest, StudentEditionSetsSpeechAndSharingFromSettings) {
    setAppType(0);
    AppSwitcher::sharedInstance().switchApp();
    EXPECT_EQ(AppSwitcher::sharedInstance().umengAppKey(), "student-key");
    EXPECT_EQ(services::SocialKit::sharedInstance().supportedInterfaceOrientations(), 30u);
    EXPECT_TRUE(services::SocialKit::sharedInstance().hasAppKey());
    auto& speech = services::SpeechRecognizerSetup::sharedInstance();
    EXPECT_EQ(speech.logLevel(), -1);
    ASSERT_TRUE(speech.isCreated());
    // The last entry is read because creating the recognizer must come after the other recorded
    // speech setup.
    EXPECT_EQ(services::CallRecord::callsOf("SpeechRecognizerSetup").back().detail.stringValue(),
              "appid=speech-id,timeout=20000");
    // No secret reaches the record.
    for (const auto& call : services::CallRecord::calls())
        EXPECT_EQ(call.detail.debugDescription().find("secret"), std::string::npos) << call.text();
}

TEST_F(AppSwitcherTest, TeacherRestoreMakesANewStackAroundTheSameHome) {
    setAppType(1);
    auto window = ui::Window::create();
    auto& switcher = AppSwitcher::sharedInstance();
    // The window has to be known before the switch, or there would be no root controller to
    // compare.
    switcher.setWindow(window);
    switcher.switchApp();
    auto first = window->rootViewController();
    // A restore builds a new navigation controller, so screens pushed onto the old stack are gone
    // while the home stays at the bottom of the new one.
    switcher.restore();
    auto second = window->rootViewController();
    // Both must exist before they are compared, as a null on one side would also count as
    // different.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(second);
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->viewControllers().front(), switcher.homeVC());
}

// Each edition's home opens in its own orientation at every start, from the tablet's landscape:
// the student edition in portrait, the teacher edition in landscape (and back again). A saved
// login shows the home at once, with no entry screen over it to turn the device.
TEST_F(AppSwitcherTest, TheHomeOpensInItsEditionsOrientation) {
    // Without a saved token a login screen would be presented over the home, and the orientation
    // seen would be that screen's.
    CommonInfoPersistenceManager::saveTokenId(std::string("saved-token"));
    auto& app = ui::Application::sharedApplication();
    // The start must be landscape, or the first check for portrait could pass without any turn.
    ASSERT_TRUE(ui::isLandscape(app.statusBarOrientation()));
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto& switcher = AppSwitcher::sharedInstance();
    switcher.setWindow(window);
    setAppType(0);
    switcher.switchApp();
    EXPECT_FALSE(ui::isLandscape(app.statusBarOrientation()));
    // The window's bounds have to turn along with the status bar, since layout is done from them.
    EXPECT_LT(window->bounds().width(), window->bounds().height());
    setAppType(1);
    switcher.switchApp();
    // Turning back starts from portrait this time, so the landscape result is again a real change.
    EXPECT_TRUE(ui::isLandscape(app.statusBarOrientation()));
    EXPECT_GT(window->bounds().width(), window->bounds().height());
}

TEST_F(AppSwitcherTest, StudentFactoryMakesTheStudentProducts) {
    setAppType(0);
    auto f = PelinorFactory::getFactory();
    ASSERT_TRUE(f);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<StudentHomeViewController>(f->createHomeViewController()));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<StudentServerCommunicator>(f->createServerCommunicator()));
    // The student edition has a migrate manager class of its own, so here the concrete type is
    // checked as well.
    EXPECT_TRUE(std::dynamic_pointer_cast<StudentMigrateManager>(f->createMigrateManager()));
    EXPECT_EQ(f->createStorageWrapper(), StudentStorageWrapper::sharedInstance());
    EXPECT_EQ(f->createCourseInfoCacheManager(), StudentCourseInfoCacheManager::sharedInstance());
}

TEST_F(AppSwitcherTest, SwitchToStudentStoresFirstAndShowsAWayBack) {
    setAppType(1);
    auto window = ui::Window::create();
    AppSwitcher::sharedInstance().setWindow(window);
    AppSwitcher::sharedInstance().switchApp();
    int reports = 0, records = 0;
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, "ReportAppEvent", [&](const base::Notification&) { ++reports; });
    // The stop of the old edition's use must be reported before the start of the new one is
    // recorded. The first handler has therefore counted one report by the time this one runs.
    center.addObserver(this, "RecordAppEvent", [&](const base::Notification&) {
        EXPECT_EQ(reports, 1);
        ++records;
    });
    AppSwitcher::sharedInstance().changeToStudentApp();
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("AppType"), 0);
    EXPECT_EQ(records, 1);
    // The chat login belongs to the edition that was left, so it must not come back by itself.
    EXPECT_FALSE(services::ChatClient::sharedInstance().isAutoLoginEnabled());
    auto home = AppSwitcher::sharedInstance().homeVC();
    ASSERT_TRUE(std::dynamic_pointer_cast<StudentHomeViewController>(home));
    // The handlers go before the way back is taken: the check inside the second one expects
    // exactly one report, and a second switch would count further.
    center.removeObserver(this);
    home->switchApp();  // its way back
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("AppType"), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<TeacherHomeViewController>(
        AppSwitcher::sharedInstance().homeVC()));
}

TEST_F(AppSwitcherTest, PanelGuideEndChoosesTheTeacherEdition) {
    setAppType(std::nullopt);
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    AppSwitcher::sharedInstance().setWindow(window);
    auto panel = SelectAppTypeContainerViewController::create(true);
    // The panel is the root at first and is replaced by the home once an edition is chosen.
    window->setRootViewController(ui::NavigationController::create(panel));
    EXPECT_EQ(panel->supportedInterfaceOrientations(), 24u);
    panel->showPanel();
    base::RunLoop::main().runFor(1.0);
    // The user pages through the five guide pages and throws the last one forwards.
    ui::testing::GestureInput input(window);
    const gfx::Rect bounds = window->bounds();
    // The drag starts at three quarters of the width and runs left by half of it. On a width of
    // 1000 that is from 750 to 250, so it stays inside the window.
    const gfx::Point from{bounds.width() * 0.75, bounds.height() / 2};
    // Four drags lead from the first page to the fifth, and the fifth drag leaves the last page.
    // The edition must still be missing before each of them, so no earlier page may store it.
    for (int page = 0; page < 5; ++page) {
        EXPECT_FALSE(base::UserDefaults::standard().has("AppType")) << "still on page " << page;
        input.pan(from, {from.x - bounds.width() / 2, from.y}, 10, 0.2);
        // The page has to come to rest before the next drag begins.
        base::RunLoop::main().runFor(1.0);
    }
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("AppType"), 1);
    // The panel lets go of its selection view once the choice is made.
    EXPECT_FALSE(panel->selectPanel());
    EXPECT_TRUE(std::dynamic_pointer_cast<TeacherHomeViewController>(
        AppSwitcher::sharedInstance().homeVC()));
}

}  // namespace
