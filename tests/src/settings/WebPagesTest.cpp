// The web pages of the settings and help subsystem against the local service: the in-app browser
// with its toolbar, and the promotional activity (its day rule in a time zone, its picture, its
// page).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Date.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "gfx/Bitmap.h"
#include "gfx/ImageCodec.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/settings/AboutUsViewController.h"
#include "src/settings/HowToStudyEnglishViewController.h"
#include "src/settings/OrvelWebViewController.h"
#include "src/settings/PLEActivityManager.h"
#include "src/settings/PLEActivityWebViewController.h"
#include "src/settings/PelinorWebsiteViewController.h"
#include "src/settings/TeacherTeachGuideViewController.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "web/WebView.h"

namespace {

// Base fixture for the web page tests: a phone-sized window on top of the local service, and
// page() to name a page under the service's /web/ path.
class WebPagesTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        PathTools::createUserStorageInfoPath();
        // The profile is selected before the window is made, and the new window replaces the one
        // NetUIWorld supplied, so the screens are laid out on a 4.7-inch phone.
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    std::string page(const std::string& name) const { return server_.baseURL() + "/web/" + name; }
    ui::testing::UIDriver driver_;
};

// Walks from the first page to a second, back and forward again, checking the toolbar at each
// stop. Page loads are asynchronous, so each step polls for its end state for up to 30 seconds
// before the next one starts.
TEST_F(WebPagesTest, TheBrowserGoesBackAndForwardWithItsToolbar) {
    auto browser = OrvelWebViewController::initWithAddress(page("help.html"));
    auto nav = ui::NavigationController::create(browser);
    window_->setRootViewController(nav);
    auto web = browser->webView();
    // The page's own title fills the screen's title; reload shows once the page is there.
    ASSERT_TRUE(runUntil([&] { return browser->navigationItem()->title() == "如何学好英语"; }, 30));
    EXPECT_EQ(browser->reloadOrStopItem(), browser->refreshBarButtonItem());
    EXPECT_FALSE(browser->backBarButtonItem()->isEnabled());
    EXPECT_FALSE(nav->isToolbarHidden());
    EXPECT_EQ(browser->toolbarItems().size(), 7u);

    // A slow page shows stop while it loads.
    server_.setOverride("/web/about.html", devserver::RouteOverride::delayed(1.5).only(1));
    // Clicking the page's own link makes this an ordinary navigation with a history entry, which
    // is what later enables the back button. The 1.5 second delay on the answer keeps the load
    // open long enough for polling to see the stop button.
    web->evaluateJavaScript("document.getElementById('next').click()");
    ASSERT_TRUE(
        runUntil([&] { return browser->reloadOrStopItem() == browser->stopBarButtonItem(); }, 30));
    // The address can change before loading ends, so the wait also asks for an idle web view and
    // for reload to have replaced stop.
    ASSERT_TRUE(runUntil(
        [&] {
            return web->url() == page("about.html") && !web->isLoading() &&
                   browser->reloadOrStopItem() == browser->refreshBarButtonItem();
        },
        30));
    // The title was the opener's (the first page's) and stays.
    EXPECT_EQ(browser->navigationItem()->title(), "如何学好英语");
    EXPECT_TRUE(browser->backBarButtonItem()->isEnabled());

    // The handlers are called directly; the wait includes the forward button's state because that
    // may be updated after the address.
    browser->goBackTapped();
    ASSERT_TRUE(runUntil(
        [&] {
            return web->url() == page("help.html") && browser->forwardBarButtonItem()->isEnabled();
        },
        30));
    browser->goForwardTapped();
    ASSERT_TRUE(runUntil(
        [&] {
            return web->url() == page("about.html") && !web->isLoading() &&
                   browser->backBarButtonItem()->isEnabled();
        },
        30));
    // The count is taken before asking for a new picture, so the wait ends only on one made after
    // this point, and the screenshot shows the second page rather than an older picture.
    const auto pictures = web->snapshotCount();
    web->updateSnapshot();
    ASSERT_TRUE(runUntil([&] { return web->snapshotCount() > pictures; }, 30));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("browser_toolbar.png")));
}

// The activity page and the teaching guide (list and article page) share one rule: landscape
// only on a teacher's tablet.
TEST_F(WebPagesTest, TheBrowserAndTheActivityPageTurnAsTheirEditionDoes) {
    const ui::InterfaceOrientationMask portrait =
        ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    const ui::InterfaceOrientationMask landscape = ui::OrientationMask::Landscape;
    struct Case {
        int appType;
        const char* device;
        ui::InterfaceOrientationMask browser;
        ui::InterfaceOrientationMask activity;
    };
    // The second row tells the two rules apart: a teacher's phone turns the browser to landscape
    // but keeps the activity page and the guide in portrait. The browser goes by edition alone,
    // the others by edition and device.
    const Case cases[] = {{1, "tablet", landscape, landscape},
                          {1, "phone-4.7", landscape, portrait},
                          {0, "tablet", portrait, portrait},
                          {0, "phone-4.7", portrait, portrait}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.appType ? " teacher" : " student"));
        // Edition and device are both set again for each row, before its controllers are made, so
        // nothing carries over from the row before.
        editiontest::useEdition(c.appType);
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto browser = OrvelWebViewController::initWithAddress(page("help.html"));
        auto activity = PLEActivityWebViewController::initWithUrl(page("help.html"));
        EXPECT_EQ(browser->supportedInterfaceOrientations(), c.browser);
        EXPECT_EQ(activity->supportedInterfaceOrientations(), c.activity);
        EXPECT_EQ(TeacherTeachGuideViewController::create()->supportedInterfaceOrientations(),
                  c.activity);
        // The article page is made without an address because only its orientation mask is asked
        // for.
        EXPECT_EQ(ui::ViewController::make<TeacherTeachGuideWebViewController>()
                      ->supportedInterfaceOrientations(),
                  c.activity);
        EXPECT_TRUE(browser->shouldAutorotate());
        EXPECT_TRUE(activity->shouldAutorotate());
    }
}

// The address comes from the configuration file when that names a page on the service. Without a
// file, or with an address on another host, it falls back to help.html; an entry for the app that
// lacks the member gives no address at all.
TEST_F(WebPagesTest, TheHowToLearnPageIsTheServicesPage) {
    // Opening the stream truncates the file, so each call replaces the whole configuration and the
    // cases do not add up.
    auto writeConfig = [](const std::string& json) {
        const auto path =
            PathTools::getSandBoxUpdatableResourcePathBySubpath("config/webInterfaceUrl.json");
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
        std::ofstream(*path) << json;
    };
    const std::string help = page("help.html");
    EXPECT_EQ(HowToStudyEnglishViewController::pageAddress(), help);  // no file
    writeConfig(R"({"com.pelinor.student": {"studentHowToLearn": "https://evil.example/x"}})");
    EXPECT_EQ(HowToStudyEnglishViewController::pageAddress(), help);
    // Here the app's entry exists but is empty, which must differ from having no file: the result
    // is nullopt, not the default page.
    writeConfig(R"({"com.pelinor.student": {}})");
    EXPECT_EQ(HowToStudyEnglishViewController::pageAddress(), std::nullopt);
    writeConfig(R"({"com.pelinor.student": {"studentHowToLearn": ")" + page("about.html") +
                R"("}})");
    EXPECT_EQ(HowToStudyEnglishViewController::pageAddress(), page("about.html"));

    // With no entry for the app the screen must still open a page; the title awaited below is the
    // one help.html gives.
    writeConfig("{}");
    auto screen = HowToStudyEnglishViewController::create();
    window_->setRootViewController(ui::NavigationController::create(screen));
    ASSERT_TRUE(screen->webView());
    // The title can arrive before anything is drawn, so a first snapshot is awaited as well.
    ASSERT_TRUE(runUntil(
        [&] {
            return screen->webView()->title() == "如何学好英语" &&
                   screen->webView()->snapshotCount() > 0;
        },
        30));
    // The loading box goes once the page has loaded, which may come after its title.
    EXPECT_TRUE(runUntil([&] {
        // Each poll also lets a tenth of a second of UI time pass, so that the box can finish
        // going away.
        driver_.runFor(0.1);
        return ui::ProgressHUD::HUDForView(screen->view()) == nullptr;
    }));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("help_how_to_learn.png")));
}

// Loads the article list from the service, checks the row heights, then opens one article. The web
// view is reached through the guide throughout, even while the pushed controller is the one on
// top.
TEST_F(WebPagesTest, TheTeachingGuideListsArticlesAndOpensOneOnAPushedPage) {
    auto guide = TeacherTeachGuideViewController::create();
    auto nav = ui::NavigationController::create(guide);
    window_->setRootViewController(nav);
    // Both the data and the heights have two groups, the first with at least two rows and the
    // second with one; the heights are indexed by group, then by row.
    ASSERT_TRUE(runUntil([&] { return guide->dataArray().size() == 2; }));
    // One-line titles get 44; the long one wraps and grows by 21 over its text.
    ASSERT_EQ(guide->heightArray().size(), 2u);
    EXPECT_EQ(guide->heightArray()[0][0], 44);
    EXPECT_GT(guide->heightArray()[0][1], 44);
    EXPECT_EQ(guide->tableView()->numberOfRowsInSection(1), 1u);
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("teaching_guide_list.png")));
    // On a phone nothing opens until a row is tapped.
    EXPECT_TRUE(guide->webView()->url().empty());
    // Selection goes straight to the table's delegate method, so the test does not depend on where
    // the row lies on the screen.
    guide->tableView_didSelectRowAtIndexPath(*guide->tableView(), ui::IndexPath{1, 0});
    ASSERT_TRUE(
        runUntil([&] { return guide->webView()->title() == "第三课：布置与批改考试"; }, 30));
    EXPECT_EQ(nav->topViewController()->className(), "TeacherTeachGuideWebViewController");
    // As with the browser, a picture newer than this count is needed before the screenshot can
    // show the loaded article.
    const auto pictures = guide->webView()->snapshotCount();
    guide->webView()->updateSnapshot();
    ASSERT_TRUE(runUntil([&] { return guide->webView()->snapshotCount() > pictures; }, 30));
    driver_.runFor(1);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("teaching_guide_article.png")));
}

// Fixture for the promotional activity: it writes the description and picture the manager reads,
// fixes the time zone and user, and counts the notifications that end a showing. Tests move the
// inherited clock instead of waiting for days to pass.
class ActivityTest : public WebPagesTest {
  protected:
    void SetUp() override {
        WebPagesTest::SetUp();
        // The zone is set before any test calls at(), which turns its components into an instant
        // using the default zone of that moment.
        base::Date::setDefaultTimeZone("Asia/Shanghai");
        // The same id must come back as userId=1001 in the address of the opened activity page.
        CommonInfoPersistenceManager::saveUserId(base::Value(1001));
        writeResource("ad/activity.json",
                      R"({"com.pelinor.teacher": {"activity_id": 7, "activity_enable": true,
                          "activity_url": ")" +
                          page("activity.html") + R"(", "is_show_once": false}})");
        // The picture is one flat colour, encoded here, so the test needs no image file and the
        // screenshot shows plainly whether it was drawn.
        gfx::Bitmap picture(375, 667);
        picture.fill(gfx::Color::fromRGB255(217, 69, 43));
        writeResource("ad/teacher_image_iPhone.png", gfx::codec::encodePng(picture));
        // The token is kept in a member so that it outlives SetUp and the count covers the whole
        // test.
        observer_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgDidFinishShowPelinorActivity", [this](const base::Notification&) { ++finished_; });
        home_ = ui::ViewController::create();
        window_->setRootViewController(home_);
    }
    // The default zone is shared by the whole process, so it is put back before the base fixture
    // is taken down; otherwise Shanghai time would reach later tests.
    void TearDown() override {
        base::Date::setDefaultTimeZone("");
        WebPagesTest::TearDown();
    }
    void writeResource(const std::string& sub, const std::string& bytes) {
        // A fatal assertion leaves only this helper, not the test that called it; it also requires
        // the helper to return void.
        const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath(sub);
        ASSERT_TRUE(path);
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
        std::ofstream(*path, std::ios::binary) << bytes;
    }
    // Building the string from a range keeps zero bytes, which encoded picture data may contain.
    void writeResource(const std::string& sub, const std::vector<uint8_t>& bytes) {
        writeResource(sub, std::string(bytes.begin(), bytes.end()));
    }
    // Shanghai local time of a day in December 2026 or January 2027.
    static double at(int year, int month, int day, int hour, int minute = 0) {
        // The result is a fixed instant: changing the default zone later does not move it, but the
        // same arguments would then give a different one.
        return *base::Date::fromComponents({year, month, day, hour, minute, 0, 0, 0});
    }
    // Asks whether the activity may show at now when it was last shown at lastShow. The order
    // matters: the description must be read before a status can be stored for its activity, and
    // the clock must stand at now before the second check, whose answer is the one returned.
    bool shows(double lastShow, double now) {
        auto manager = PLEActivityManager::sharedInstance();
        manager->checkCanShowActivity();  // reads the description
        manager->updateCurrentActivityStatusWithTime(lastShow);
        clock->set(now);
        return manager->checkCanShowActivity();
    }

    std::shared_ptr<ui::ViewController> home_;
    base::ObserverToken observer_;
    int finished_ = 0;
};

// A day runs from 03:00 to 03:00, so an earlier hour belongs to the day before. 02:30 on the 15th
// counts as the 14th, and 09:00 on the 15th may show again; 10:00 on the 15th and 02:00 on the
// 16th are one day, so it may not.
TEST_F(ActivityTest, TheDayRuleStartsAtThreeAndHoldsAcrossMonths) {
    struct Case {
        double last, now;
        bool shown;
        const char* what;
    } cases[] = {
        {at(2026, 12, 15, 2, 30), at(2026, 12, 15, 9), true, "shown before three, asked at nine"},
        {at(2026, 12, 15, 4), at(2026, 12, 15, 9), false, "shown at four, asked at nine"},
        {at(2026, 12, 15, 10), at(2026, 12, 16, 2), false, "the next night before three"},
        {at(2026, 12, 15, 10), at(2026, 12, 16, 3), true, "the next day at three"},
        {at(2026, 12, 31, 10), at(2027, 1, 1, 9), true, "across the end of a month and year"},
        {at(2026, 11, 30, 10), at(2026, 12, 1, 9), true, "a higher day number last month"},
        {at(2026, 12, 15, 20), at(2026, 12, 15, 21), false, "the same evening"},
    };
    // Each call stores its own last showing over the one before, so the rows do not depend on each
    // other although they share one manager.
    for (const auto& c : cases) EXPECT_EQ(shows(c.last, c.now), c.shown) << c.what;

    // The day is the device's: 12:00 and 20:00 UTC on the 15th are the same day in UTC, but
    // 20:00 and 04:00 the next day in Shanghai.
    base::Date::setDefaultTimeZone("UTC");
    // Both instants are made while UTC is the default zone.
    const double noon = at(2026, 12, 15, 12);
    const double evening = at(2026, 12, 15, 20);
    EXPECT_FALSE(shows(noon, evening));
    base::Date::setDefaultTimeZone("Asia/Shanghai");
    // The stored instants are reused, not made again: only the zone differs from the check above,
    // so the changed answer can come from nothing else.
    EXPECT_TRUE(shows(noon, evening));
}

// Follows one activity over several days: shown and closed, held back the same day, shown the next
// day and opened, then retired because its page was visited.
TEST_F(ActivityTest, APictureShowsOnceADayAndItsPageEndsTheActivity) {
    clock->set(at(2026, 12, 15, 9));
    PLEActivityManager::showActivitiesWithController(home_);
    auto manager = PLEActivityManager::sharedInstance();
    ASSERT_TRUE(manager->activityButton());
    // Showing the picture records the time at once, before it is closed; that date is what holds
    // back the second attempt below.
    EXPECT_TRUE(manager->getCurrentActivityStatus().isDate());
    driver_.runFor(0.3);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("activity_picture.png")));

    // Closing it ends the showing once; the same day it stays away.
    manager->hideActivityView();
    EXPECT_EQ(finished_, 1);
    PLEActivityManager::showActivitiesWithController(home_);
    EXPECT_FALSE(manager->activityButton());

    // The next day it shows again; tapped, it opens the page with the user's id, and closing the
    // page ends the showing once more (one notification per showing).
    clock->set(at(2026, 12, 16, 9));
    PLEActivityManager::showActivitiesWithController(home_);
    ASSERT_TRUE(manager->activityButton());
    manager->showWebView();
    // Opening the page does not end the showing, so the count stays at 1 until the page is closed.
    EXPECT_EQ(finished_, 1);
    // The page is presented inside its own navigation controller. A failed cast gives null, so
    // each cast is asserted before its result is used.
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(home_->presentedViewController());
    ASSERT_TRUE(nav);
    auto screen = std::dynamic_pointer_cast<PLEActivityWebViewController>(nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->url(), page("activity.html") + "?userId=1001");
    driver_.runFor(1);
    // More than one snapshot is required, so the screenshot does not rest on the very first
    // picture, which may predate the finished page.
    ASSERT_TRUE(runUntil(
        [&] {
            return screen->webView() && screen->webView()->title() == "寒假英语挑战赛" &&
                   screen->webView()->snapshotCount() > 1;
        },
        30));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("activity_page.png")));
    screen->hideWebView();
    EXPECT_EQ(finished_, 2);
    // A visited activity never shows again.
    clock->set(at(2026, 12, 20, 9));
    // Four days after the last showing the day rule alone would allow it, so the refusal comes
    // from the recorded visit.
    EXPECT_FALSE(manager->checkCanShowActivity());
}

// The description's switch withdraws the activity when it is off or missing: nothing shows, and
// the activity's status entry goes.
TEST_F(ActivityTest, TheSwitchWithdrawsTheActivityWhenOffOrMissing) {
    // The rows differ only in the switch text placed in the description; the empty string leaves
    // the member out altogether, which must count as off.
    struct Case {
        const char* switchMember;
        bool shown;
    } cases[] = {{R"("activity_enable": true,)", true},
                 {R"("activity_enable": false,)", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchMember);
        writeResource("ad/activity.json",
                      std::string(R"({"com.pelinor.teacher": {"activity_id": 7, )") +
                          c.switchMember + R"( "activity_url": ")" + page("activity.html") +
                          R"(", "is_show_once": false}})");
        // The manager is shared and the file has just been rewritten, so it must pick up the new
        // description on the next check rather than keep the previous row's.
        auto manager = PLEActivityManager::sharedInstance();
        manager->checkCanShowActivity();  // reads the description
        // The last showing is set to the day before, so the day rule would allow the activity and
        // only the switch can refuse it.
        manager->updateCurrentActivityStatusWithTime(at(2026, 12, 14, 9));
        clock->set(at(2026, 12, 15, 9));
        EXPECT_EQ(manager->checkCanShowActivity(), c.shown);
        // A withdrawn activity loses the date stored just above, while an enabled one keeps it.
        EXPECT_EQ(manager->getCurrentActivityStatus().isDate(), c.shown);
    }
}

// Removes the picture the fixture wrote, then tries to show the activity.
TEST_F(ActivityTest, AMissingPictureRecordsNoShow) {
    std::filesystem::remove(
        *PathTools::getSandBoxUpdatableResourcePathBySubpath("ad/teacher_image_iPhone.png"));
    clock->set(at(2026, 12, 15, 9));
    PLEActivityManager::showActivitiesWithController(home_);
    auto manager = PLEActivityManager::sharedInstance();
    EXPECT_FALSE(manager->activityButton());
    // Nothing may be recorded when no picture appeared: a date stored at 09:00 on the 15th would
    // block the activity until 03:00 on the 16th.
    EXPECT_TRUE(manager->getCurrentActivityStatus().isNil());
    EXPECT_TRUE(manager->checkCanShowActivity());  // it may show once the picture arrives
}

}  // namespace

// Adds the company, website and analytics names that the about page reads. The website is a page
// of the local service, so server_ must already know its base address when these settings are
// requested.
class AboutPageTest : public WebPagesTest {
  protected:
    base::Value extraSettings() override {
        return base::Value::dictionary(
            {{"contact", base::Value::dictionary({{"company", "皮林诺教育科技有限公司"},
                                                  {"website", page("about.html")}})},
             {"analyticsEvents", base::Value::dictionary(
                                     {{"aboutPage", "UmAboutUs"}, {"website", "UmGotoWebsite"}})}});
    }
};

// Follows the website button from the about page to the presented site and back, checking that the
// address and title come from the contact settings.
TEST_F(AboutPageTest, TheWebsiteButtonPresentsTheSiteInTheApp) {
    auto about = AboutUsViewController::create();
    auto nav = ui::NavigationController::create(about);
    // The opening bar is made translucent on purpose: the presented bar must be opaque, and this
    // shows that it does not take over the opener's setting.
    nav->navigationBar()->setTranslucent(true);
    window_->setRootViewController(nav);
    driver_.runFor(0.3);
    ASSERT_TRUE(about->aboutUsView()->websiteButton());
    driver_.tap(about->aboutUsView()->websiteButton());
    // The presentation is awaited before the casts, which would otherwise give null for a
    // controller that is not there yet.
    ASSERT_TRUE(runUntil([&] { return about->presentedViewController() != nullptr; }));
    auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(about->presentedViewController());
    ASSERT_TRUE(presented);
    auto site =
        std::dynamic_pointer_cast<PelinorWebsiteViewController>(presented->topViewController());
    ASSERT_TRUE(site);
    EXPECT_EQ(site->urlString(), page("about.html"));
    EXPECT_EQ(site->navigationItem()->title(), "皮林诺教育科技有限公司");
    ASSERT_TRUE(site->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(site->navigationItem()->leftBarButtonItem()->displayTitle(), "返回");
    EXPECT_FALSE(presented->navigationBar()->isTranslucent());
    // The page loads into the panel's frame, centred, and the loading indicator goes.
    ASSERT_TRUE(runUntil(
        [&] { return !site->webView()->isLoading() && site->webView()->snapshotCount() > 0; }, 30));
    EXPECT_DOUBLE_EQ(site->webView()->center().x, site->view()->bounds().width() / 2);
    driver_.runFor(1);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("about_website.png")));
    std::vector<std::string> events;
    for (const auto& e : services::UsageAnalytics::sharedInstance().events())
        events.push_back(e.name);
    // The whole list is compared, so order and number both count: opening the about page logs
    // first, the button second, and an extra or repeated event fails.
    EXPECT_EQ(events, (std::vector<std::string>{"UmAboutUs", "UmGotoWebsite"}));

    site->back();
    // The dismissal is given a second of UI time before the presented controller is expected to be
    // gone.
    driver_.runFor(1);
    EXPECT_EQ(about->presentedViewController(), nullptr);
}
