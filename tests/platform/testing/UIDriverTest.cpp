// The test driver finds visible views, feeds touches through the installed dispatch and takes
// screenshots; the pelinor executable starts, writes its screenshot and stops cleanly.

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TracerFault.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "gfx/Animation.h"
#include "gfx/BasicAnimation.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/TouchDispatch.h"
#include "ui/Window.h"

using namespace ui;
using ui::testing::UIDriver;

namespace {

struct Labelled : View {
    Labelled(const gfx::Rect& f, std::string t) : View(f), text(std::move(t)) {}
    std::string text;
    std::string className() const override { return "Labelled"; }
    std::string accessibilityText() const override { return text; }
};

struct UIDriverTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        window = Window::create();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
};

TEST_F(UIDriverTest, FindsOnlyVisibleViewsFrontFirst) {
    auto back = View::make<Labelled>(gfx::Rect(0, 0, 100, 40), "确定 OK");
    auto front = View::make<Labelled>(gfx::Rect(0, 0, 100, 40), "确定 OK");
    auto hidden = View::make<Labelled>(gfx::Rect(0, 50, 100, 40), "Hidden");
    hidden->setHidden(true);
    auto faded = View::make<Labelled>(gfx::Rect(0, 50, 100, 40), "Faded");
    faded->setAlpha(0);
    auto container = View::create({0, 100, 200, 200});
    auto tagged = View::create({0, 0, 10, 10});
    tagged->setTag(42);
    tagged->setAccessibilityIdentifier("marker");
    container->addSubview(tagged);
    for (auto& v : {std::shared_ptr<View>(back), std::shared_ptr<View>(front),
                    std::shared_ptr<View>(hidden), std::shared_ptr<View>(faded), container})
        window->addSubview(v);

    UIDriver driver;
    EXPECT_EQ(driver.findViewByText("确定 OK"), front);
    EXPECT_EQ(driver.findViewsByText("OK", true).size(), 2u);
    EXPECT_EQ(driver.findViewByText("Hidden"), nullptr);
    EXPECT_EQ(driver.findViewByText("Faded"), nullptr);
    EXPECT_EQ(driver.findViewByTag(42), tagged);
    EXPECT_EQ(driver.findViewByAccessibilityIdentifier("marker"), tagged);
    EXPECT_EQ(driver.findViewsByClass("Labelled").size(), 2u);
    EXPECT_EQ(driver.findViewByClass("Window"), window);
    container->setHidden(true);  // hides its subtree
    EXPECT_EQ(driver.findViewByTag(42), nullptr);
    EXPECT_FALSE(UIDriver::isVisible(*tagged));

    // A window on a higher level is searched first.
    auto overlay = Window::create({0, 0, 200, 200});
    overlay->setWindowLevel(WindowLevelAlert);
    auto alertText = View::make<Labelled>(gfx::Rect(0, 0, 100, 40), "确定 OK");
    overlay->addSubview(alertText);
    overlay->setHidden(false);
    EXPECT_EQ(driver.findViewByText("确定 OK"), alertText);
}

struct RecordingDispatch : TouchDispatch {
    std::vector<TouchInput> seen;
    void dispatch(Window&, const std::vector<TouchInput>& touches) override {
        seen.insert(seen.end(), touches.begin(), touches.end());
    }
};

TEST_F(UIDriverTest, TapsGoThroughTheInstalledDispatchAtTheViewCentre) {
    auto target = View::create({100, 100, 40, 20});
    window->addSubview(target);
    UIDriver driver;  // installs the touch router, replaced here by a recorder
    auto d = std::make_shared<RecordingDispatch>();
    TouchDispatch::install(d);
    ASSERT_TRUE(driver.tap(target, 2));
    ASSERT_EQ(d->seen.size(), 4u);
    EXPECT_EQ(d->seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(d->seen[0].location, gfx::Point(120, 110));
    EXPECT_EQ(d->seen[3].phase, TouchPhase::Ended);
    EXPECT_EQ(d->seen[3].tapCount, 2);
    target->setHidden(true);
    EXPECT_FALSE(driver.tap(target));
}

TEST_F(UIDriverTest, ScreenshotIsTheWindowAtScreenScale) {
    window->setBackgroundColor(gfx::Color::white());
    auto box = View::create({10, 10, 20, 20});
    box->setBackgroundColor(gfx::Color::red());
    window->addSubview(box);
    UIDriver driver;
    auto image = driver.screenshot();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 2048);
    EXPECT_EQ(image->pixelHeight(), 1536);
    EXPECT_EQ(image->bitmap().pixel(40, 40).rgba8(), gfx::Color::red().rgba8());
    EXPECT_EQ(image->bitmap().pixel(100, 100).rgba8(), gfx::Color::white().rgba8());
}

// A screenshot waits for what is moving towards an end (a fade), but not for what repeats forever:
// a blinking light must not let the clock run on until a scene's own timer takes it away.
TEST_F(UIDriverTest, SettlingWaitsForFadesButNotForEndlessMotion) {
    auto& loop = base::RunLoop::main();
    auto fading = View::create({0, 0, 10, 10});
    window->addSubview(fading);
    gfx::BasicAnimation fade("opacity");
    fade.setToValue(gfx::AnimationValue(0.0));
    fade.setDuration(0.8);
    fading->layer()->addAnimation(fade);
    UIDriver driver;
    double start = loop.now();
    EXPECT_TRUE(driver.settleScreen());
    EXPECT_GE(loop.now() - start, 0.79);
    EXPECT_LT(loop.now() - start, 1.5);

    auto light = View::create({0, 0, 10, 10});
    window->addSubview(light);
    gfx::BasicAnimation blink("opacity");
    blink.setToValue(gfx::AnimationValue(0.0));
    blink.setAutoreverses(true);
    blink.setRepeatCount(gfx::Animation::RepeatForever);
    light->layer()->addAnimation(blink);
    bool sceneTimerRan = false;
    loop.postDelayed(4.0, [&] { sceneTimerRan = true; });
    start = loop.now();
    EXPECT_TRUE(driver.settleScreen());
    EXPECT_LT(loop.now() - start, 0.5);
    EXPECT_FALSE(sceneTimerRan);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string pelinorPath() {
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    return dir ? std::string(dir) + "/app/pelinor" : std::string();
}

TEST(PelinorApp, HeadlessScreenshotShowsTheStartScreen) {
    std::string exe = pelinorPath();
    if (exe.empty() || !std::filesystem::exists(exe)) GTEST_SKIP() << "pelinor is not built";
    auto dir =
        std::filesystem::temp_directory_path() / ("pelinor-shot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The picture's folder does not exist yet: the app makes it.
    std::string png = (dir / "shots" / "out.png").string();
    const std::string errors = (dir / "errors.txt").string();
    std::string cmd = exe + " --headless --sandbox " + (dir / "sandbox").string() +
                      " --screenshot " + png + " > /dev/null 2> " + errors;
    int status = std::system(cmd.c_str());
    if (testing_support::diedOnlyOfTracerFault(testing_support::howItEnded(status),
                                               fileText(errors)))
        status = std::system(cmd.c_str());
    ASSERT_EQ(status, 0) << fileText(errors);
    auto image = gfx::Image::fromFile(png, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 2048);
    EXPECT_EQ(image->pixelHeight(), 1536);
    // A fresh sandbox has nobody logged in, so start-up ends on the login screen with the
    // first-start guide over it: the guide's yellow start button at the top middle, and the white
    // Chinese placeholder of the user-name field drawn as glyphs (not blank boxes) in its box.
    auto countIn = [&](int x0, int x1, int y0, int y1, const std::function<bool(gfx::Color)>& is) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (is(image->bitmap().pixel(x, y))) ++n;
        return n;
    };
    const auto yellow = [](gfx::Color c) {
        return c.r > 0.8 && c.g > 0.5 && c.g < 0.85 && c.b < 0.3;
    };
    const auto white = [](gfx::Color c) { return c.r > 0.9 && c.g > 0.9 && c.b > 0.9; };
    EXPECT_GT(countIn(960, 1090, 330, 400, yellow), 100);  // "开始"
    EXPECT_GT(countIn(700, 950, 840, 905, white), 200);    // "邮箱/用户名"
    // Outside the guide's window the screen is darkened.
    EXPECT_EQ(countIn(0, 200, 1100, 1500, white), 0);
    EXPECT_EQ(std::system((exe + " --device watch --headless > /dev/null 2>&1").c_str()) >> 8, 2);
    std::filesystem::remove_all(dir);
}

// Whether process `pid` has a handler for SIGTERM ("SigCgt" of /proc/<pid>/status).
bool catchesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return (caught >> (SIGTERM - 1)) & 1u;
    }
    return false;
}

TEST(PelinorApp, RunsUntilTerminatedAndStopsCleanly) {
    std::string exe = pelinorPath();
    if (exe.empty() || !std::filesystem::exists(exe)) GTEST_SKIP() << "pelinor is not built";
    const std::string errors = (std::filesystem::temp_directory_path() /
                                ("pelinor-term-" + std::to_string(getpid()) + ".txt"))
                                   .string();
    base::resetAllForTesting();
    auto run = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "w", stdout);
            freopen(errors.c_str(), "w", stderr);
            // Without a display the app runs windowless, as this test wants even on a desktop.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            execl(exe.c_str(), exe.c_str(), "--device", "phone-4.7", nullptr);
            _exit(127);
        }
        if (pid < 0) return std::string("not started");
        // Past start-up: the app has installed its SIGTERM handler (the kernel lists it as
        // caught).
        const bool started =
            base::RunLoop::main().runUntil([&] { return catchesSigterm(pid); }, 30);
        kill(pid, started ? SIGTERM : SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return started ? testing_support::howItEnded(status) : std::string("never started");
    };
    std::string how = run();
    if (testing_support::diedOnlyOfTracerFault(how, fileText(errors))) how = run();
    EXPECT_EQ(how, "exit status 0") << fileText(errors);
    std::filesystem::remove(errors);
}

}  // namespace
