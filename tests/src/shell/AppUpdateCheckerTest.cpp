/*
 * Checks when the update prompt appears, what it says and which address its button opens, and then
 * how a navigation controller announces rotation queries. The checker reads an announcement from a
 * version file under the updatable resources, or is handed one directly, and compares its version
 * with the bundle's 1.0.0. Two moments can lead to a prompt, the entry to the foreground and the
 * home screen, and a flag in the file picks between them. The foreground check has to run first,
 * because it stores the flag that the home check goes by. The rotation tests use a fixture of
 * their own.
 */
#include "src/shell/AppUpdateChecker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ShellTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/shell/UINavigationController_Rotation_IOS6.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// The page that opens whenever an announcement brings no usable address of its own.
constexpr const char* kStore = "https://store.pelinor.test/app";

class AppUpdateCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shelltest::resetWorld();
        // The store page is added to the full set of service keys, because the reload replaces the
        // settings as a whole.
        base::Value settings = shelltest::serviceKeySettings();
        settings.set(AppUpdateChecker::kStoreUrlSetting, kStore);
        base::Settings::reloadForTesting(settings);
        // All versions in the tests are chosen around this one: 1.0.1 counts as newer, 1.0.0 and
        // 0.9.9 do not.
        ASSERT_EQ(base::Bundle::main().shortVersion(), "1.0.0");
        // A screen for the prompt to stand over.
        window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::fromRGB255(244, 241, 232));
        auto title = ui::Label::create(gfx::Rect(0, 80, window->bounds().width(), 60));
        title->setText("我的课程");
        title->setTextAlignment(gfx::TextAlignment::Center);
        title->setFont(gfx::Font::boldSystemFont(32));
        window->addSubview(title);
        window->makeKeyAndVisible();
    }
    // Clears the settings and singletons that this fixture changed, so that later tests do not see
    // its store page.
    void TearDown() override { base::resetAllForTesting(); }

    static std::string versionFile() {
        return PathTools::getUpdatableResourcePath() + "/config/version.json";
    }
    // A failed ASSERT leaves just this helper. The test goes on, but is marked as failed.
    static void writeVersionFile(const std::string& text) {
        ASSERT_TRUE(base::FileManager::writeFileAtomically(versionFile(), text));
    }
    static void writeAnnouncement(const base::Value& announcement, bool checkEnterForeground) {
        writeVersionFile(base::Json::write(base::Value::dictionary(
            {{"check_enter_foreground", checkEnterForeground}, {"ios_teacher", announcement}})));
    }
    // Without a redirect the key is left out altogether, so the missing case can be told from an
    // empty text.
    static base::Value announcement(const char* version, bool force = false,
                                    base::Value redirect = {}) {
        base::Value a = base::Value::dictionary({{"version", version}, {"force_update", force}});
        if (redirect) a.set("redirect_url", redirect);
        return a;
    }
    // Waits briefly, as a prompt may need a turn of the main loop to appear, and gives an empty
    // optional if none came. The empty result is what the tests for silence rely on.
    std::optional<ui::testing::ShownAlert> prompt() const {
        alerts.waitForAlert(1);
        return alerts.frontAlert();
    }
    // The list grows over a whole test, so tests that press several buttons compare its size
    // before and after.
    static const std::vector<std::string>& opened() {
        return ui::Application::sharedApplication().openedURLs();
    }

    ui::testing::AlertDriver alerts;
    std::shared_ptr<ui::Window> window;
};

TEST_F(AppUpdateCheckerTest, VersionFilesThatAnnounceNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
    };
    // The cases go from no data, through text that is not valid JSON or has the wrong shape, to
    // valid announcements that are not newer than 1.0.0 or name no version. None of them may raise
    // a prompt or an error.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"empty file", std::string()},
        {"damaged file", std::string("{\"ios_teacher\": {\"version\": \"9.0")},
        {"not an object", std::string("[{\"version\": \"9.0\"}]")},
        {"equal version", std::string("{\"ios_teacher\": {\"version\": \"1.0.0\"}}")},
        {"older version", std::string("{\"ios_teacher\": {\"version\": \"0.9.9\"}}")},
        {"no version", std::string("{\"ios_teacher\": {\"title\": \"新版本\"}}")},
        {"announcement not an object", std::string("{\"ios_teacher\": \"9.0\"}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the case before. Removing a file that does not exist is no error,
        // so the first round works too.
        std::filesystem::remove(versionFile());
        if (c.file) writeVersionFile(*c.file);
        auto& checker = AppUpdateChecker::sharedInstance();
        // Both moments are tried in a row. The foreground check leaves its flag off for these
        // files, so the home check really looks at the file and still finds nothing.
        checker.checkUpdateWhenEnterForeground();
        checker.checkUpdate();
        EXPECT_FALSE(prompt());
        EXPECT_FALSE(checker.needCheckWhenEnterForeground());
        EXPECT_FALSE(checker.alertView());
    }
}

TEST_F(AppUpdateCheckerTest, TheFileDecidesWhichOfTheTwoMomentsChecks) {
    struct Case {
        bool checkEnterForeground;
        bool promptAtForeground;
        bool promptAtHome;
    };
    // With the flag true the two foreground entries prompt and the home check stays silent; with
    // false it is the other way round. No file may lead to a prompt at both moments.
    for (const Case& c : {Case{true, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(c.checkEnterForeground);
        // A new checker for each case keeps the flag of the first case out of the second.
        AppUpdateChecker::resetForTesting();
        writeAnnouncement(announcement("1.2"), c.checkEnterForeground);
        auto& checker = AppUpdateChecker::sharedInstance();
        // Launch, then a return to the foreground: the prompt each time, or never.
        for (int entry = 0; entry < 2; ++entry) {
            checker.checkUpdateWhenEnterForeground();
            EXPECT_EQ(checker.needCheckWhenEnterForeground(), c.checkEnterForeground);
            EXPECT_EQ(prompt().has_value(), c.promptAtForeground) << entry;
            // The prompt is closed here so that the next entry has to raise a new one, and a
            // leftover cannot be mistaken for it.
            if (prompt()) {
                ASSERT_TRUE(alerts.pressButton("取消"));
            }
        }
        checker.checkUpdate();
        EXPECT_EQ(prompt().has_value(), c.promptAtHome);
        if (prompt()) {
            ASSERT_TRUE(alerts.pressButton("取消"));
        }
        EXPECT_TRUE(opened().empty());
    }

    // No file at launch: the flag stays off, so the home screen reads the file downloaded since.
    AppUpdateChecker::resetForTesting();
    std::filesystem::remove(versionFile());
    // Finding no file is treated like a file whose flag is off, and that leaves the decision to
    // the home check.
    AppUpdateChecker::sharedInstance().checkUpdateWhenEnterForeground();
    writeAnnouncement(announcement("1.2"), false);
    AppUpdateChecker::sharedInstance().checkUpdate();
    EXPECT_TRUE(prompt());
}

TEST_F(AppUpdateCheckerTest, PromptTextsAndButtons) {
    auto& checker = AppUpdateChecker::sharedInstance();
    // The smallest step above 1.0.0: a difference in the last part alone is enough.
    base::Value texts = announcement("1.0.1");
    texts.set("title", "发现新版本");
    texts.set("message", "修复了若干问题");
    checker.checkUpdateWithInfo(base::Value::dictionary({{"ios_teacher", texts}}));
    auto shown = prompt();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "发现新版本");
    EXPECT_EQ(shown->message, "修复了若干问题");
    // The order matters, as the update button is also pressed by its index elsewhere.
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"取消", "更新"}));
    EXPECT_TRUE(alerts.screenshot(ui::testing::screenshotPath("update-prompt.png")));
    ASSERT_TRUE(alerts.pressButton("取消"));
    EXPECT_TRUE(opened().empty()) << "cancel does nothing";

    // Absent or empty texts fall back to the default; a forced prompt cannot be skipped.
    base::Value bare = announcement("2.0", true);
    // The title is present but empty and the message is absent, so both ways into the default text
    // are covered at once.
    bare.set("title", "");
    checker.checkUpdateWithInfo(base::Value::dictionary({{"ios_teacher", bare}}));
    shown = prompt();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "有可用的新版本2.0");
    EXPECT_EQ(shown->message, "有可用的新版本2.0");
    // A forced prompt has a single button, and that button leads to the update.
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"确定"});
    EXPECT_TRUE(checker.isForceUpdate());
    ASSERT_TRUE(alerts.pressButton("确定"));
    // The announcement has no redirect, so the store page is opened.
    EXPECT_EQ(opened(), std::vector<std::string>{kStore});

    // An announcement that is not an object changes nothing: the last one stays.
    checker.checkUpdateWithInfo(base::Value::dictionary({{"ios_teacher", base::Value::array()}}));
    // The version from the forced announcement is still there, so the rejected one was dropped
    // before anything was stored.
    EXPECT_EQ(checker.updateVersionInfo().get("version"), base::Value("2.0"));
    EXPECT_FALSE(prompt());
}

TEST_F(AppUpdateCheckerTest, OnlyHttpsOrTheStorePageIsOpened) {
    struct Case {
        const char* name;
        base::Value redirect;
        bool force;
        std::string opens;
    };
    // An address is taken when it is a text with the https scheme, a host and no white space, or
    // when it equals the store page. The scheme may be in capitals, and the address is then opened
    // exactly as written. The remaining rows fall back to the store page, whether the prompt is
    // forced or not.
    const Case cases[] = {
        {"https", "https://www.pelinoredu.com/update", false, "https://www.pelinoredu.com/update"},
        {"https forced", "HTTPS://cdn.pelinoredu.com/a?b=1", true,
         "HTTPS://cdn.pelinoredu.com/a?b=1"},
        {"missing", {}, true, kStore},
        {"empty", "", false, kStore},
        {"the store page", kStore, false, kStore},
        {"plain http", "http://www.pelinoredu.com/update", false, kStore},
        {"another scheme", "itms-services://?action=download-manifest", false, kStore},
        {"script", "javascript:alert(1)", false, kStore},
        {"file", "file:///etc/passwd", true, kStore},
        {"no host", "https:///path", false, kStore},
        {"white space", "https://evil.test/ x", false, kStore},
        {"not a text", 42, false, kStore},
    };
    auto& checker = AppUpdateChecker::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the prompt is raised, so the check for one more entry also shows that
        // showing a prompt opens nothing.
        const std::size_t before = opened().size();
        checker.checkUpdateWithInfo(
            base::Value::dictionary({{"ios_teacher", announcement("3.0", c.force, c.redirect)}}));
        ASSERT_TRUE(prompt());
        // A forced prompt has its one button at index 0; otherwise the update button follows the
        // cancel button.
        ASSERT_TRUE(alerts.pressButtonAtIndex(c.force ? 0 : AppUpdateChecker::kUpdateButtonIndex));
        ASSERT_EQ(opened().size(), before + 1);
        EXPECT_EQ(opened().back(), c.opens);
    }

    // Without a store page in the settings an unsafe address opens nothing.
    base::Value noStore = shelltest::serviceKeySettings();
    noStore.set(AppUpdateChecker::kStoreUrlSetting, "");
    base::Settings::reloadForTesting(noStore);
    // With no fallback left the answer is an empty text, and pressing the button below must then
    // open nothing.
    EXPECT_EQ(AppUpdateChecker::updateAddressFor(announcement("3.0", true, "ftp://x")), "");
    checker.checkUpdateWithInfo(
        base::Value::dictionary({{"ios_teacher", announcement("3.0", true, "ftp://x")}}));
    // The count is taken with the prompt already up, so any change would come from the button.
    const std::size_t before = opened().size();
    ASSERT_TRUE(alerts.pressButton("确定"));
    EXPECT_EQ(opened().size(), before);

    // A store page of its own scheme is opened as it is; another address of that scheme is not.
    constexpr const char* kStoreScheme = "itms-apps://itunes.apple.com/app/id1";
    base::Value settings = shelltest::serviceKeySettings();
    settings.set(AppUpdateChecker::kStoreUrlSetting, kStoreScheme);
    base::Settings::reloadForTesting(settings);
    // The store page is accepted by comparing the whole address, not its scheme: id1 passes, and
    // id2 of the same scheme is replaced by id1.
    EXPECT_EQ(AppUpdateChecker::updateAddressFor(announcement("3.0", true, kStoreScheme)),
              kStoreScheme);
    EXPECT_EQ(AppUpdateChecker::updateAddressFor(
                  announcement("3.0", true, "itms-apps://itunes.apple.com/app/id2")),
              kStoreScheme);
}

TEST_F(AppUpdateCheckerTest, ANewerPromptReplacesOneStillOnScreenAndKeepsItsOwnAddress) {
    auto& checker = AppUpdateChecker::sharedInstance();
    // The flag is on so that the foreground check raises the prompt, and each version has its own
    // address so that the opened one tells which prompt was answered.
    writeAnnouncement(announcement("1.5", false, "https://a.pelinor.test/1.5"), true);
    checker.checkUpdateWhenEnterForeground();
    ASSERT_TRUE(prompt());
    // Back from the background with the prompt still up, after an update of the file.
    writeAnnouncement(announcement("1.6", false, "https://a.pelinor.test/1.6"), true);
    // The first prompt has not been answered. The second check has to take it down and put its own
    // in its place.
    checker.checkUpdateWhenEnterForeground();
    auto shown = prompt();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "有可用的新版本1.6");
    // Shown and queued alerts are added up, because a leftover prompt could be in either place.
    EXPECT_EQ(alerts.alerts().size() + alerts.queuedAlertCount(), 1u) << "no pile of prompts";
    // A later check that finds nothing newer leaves the prompt's own address alone.
    checker.checkUpdateWithInfo(
        base::Value::dictionary({{"ios_teacher", announcement("1.0.0", false, "https://x.test")}}));
    // The announcement of 1.0.0 is not newer, so its address must not slip in under the prompt for
    // 1.6 that is still up.
    ASSERT_TRUE(alerts.pressButton("更新"));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://a.pelinor.test/1.6"});
    EXPECT_FALSE(prompt());
}

class RotationRuleTest : public ::testing::Test {
  protected:
    void SetUp() override { shelltest::resetWorld(); }
    void TearDown() override { base::resetAllForTesting(); }
};

// A screen that refuses to turn.
class UprightScreen : public ui::ViewController {
  public:
    // Refusing here and allowing just portrait below lets the test see that both answers reach the
    // navigation controller.
    bool shouldAutorotate() const override { return false; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::OrientationMask::Portrait;
    }
};

TEST_F(RotationRuleTest, EveryRotationQueryIsAnnouncedEvenWhenTheTopScreenRefuses) {
    std::vector<base::Value> heard;
    // The notification carries no object; the device orientation is a number in its user info.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgDeviceOrientation", [&](const base::Notification& n) {
            EXPECT_TRUE(n.object.isNil());
            heard.push_back(n.userInfo.get("DeviceOrientationKey"));
        });
    // A plain root screen allows rotation, which makes the later refusal the work of the pushed
    // screen alone.
    auto navigation = ui::NavigationController::create(ui::ViewController::create());
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::Portrait);
    EXPECT_TRUE(navigation->shouldAutorotate());
    EXPECT_EQ(heard, std::vector<base::Value>{base::Value(1)}) << "portrait";
    // Pushed without animation, so it is the top screen when the next query is made.
    navigation->pushViewController(ui::ViewController::make<UprightScreen>(), false);
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeRight);
    // Leaves room for just the announcement of the next query, so the list can be compared as a
    // whole.
    heard.clear();
    EXPECT_FALSE(navigation->shouldAutorotate()) << "the top screen decides";
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), ui::OrientationMask::Portrait);
    // The query was refused, yet LandscapeRight was announced as 4, so the notification does not
    // depend on the answer.
    EXPECT_EQ(heard, std::vector<base::Value>{base::Value(4)});

    // The system's own question on a turn of the device goes through the same rule.
    auto window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Showing the window may have asked the question already, and those announcements do not count
    // here.
    heard.clear();
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    ui::ViewController::attemptRotationToDeviceOrientation();
    // How often the system asks during one turn is not fixed. At least one announcement is needed,
    // and the last must be 3, for LandscapeLeft.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), base::Value(3));
}

}  // namespace
