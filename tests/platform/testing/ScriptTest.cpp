// The scenario language: good lines become the steps they say; damaged or hostile lines are
// refused with their line number and a reason, never guessed at. The runner plays steps on a
// small screen through the same drivers the tests use and stops at the first failing step with
// what was on screen.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "StartButtonScreen.h"
#include "base/OutsideWork.h"
#include "base/RunLoop.h"
#include "gfx/BasicAnimation.h"
#include "gfx/Image.h"
#include "gfx/RunningAnimations.h"
#include "testing/Script.h"
#include "testing/ScriptRunner.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"

using namespace ui;
using ui::testing::parseScript;
using ui::testing::ScriptRunner;
using Kind = ui::testing::ScriptStep::Kind;

TEST(ScriptParse, GoodLinesBecomeTheirSteps) {
    auto s = parseScript(
        "# start\n"
        "\n"
        "  tap \"Log in\"\n"
        "tap 10 20.5\r\n"
        "long-press \"Row \\\"1\\\"\"\n"
        "long-press 5 6\n"
        "swipe left\n"
        "drag 1 2 -3 4\n"
        "type \"a b\\\\c\"\n"
        "key return\n"
        "wait 2s\n"
        "wait 250ms\n"
        "wait 1.5\n"
        "expect \"Welcome\"\n"
        "expect-no \"Error\"\n"
        "screenshot login-form_2.png\n"
        "rotate\n"
        "background\n"
        "foreground\n"
        "two-finger-tap 300 200\n"
        "offline\n"
        "online\n"
        "screenshot medal.png after 850ms\n"
        "expect-order \"一\" \"two words\"\n"
        "double-tap 512 384\n"
        "double-tap \"Unit 1\"");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty error list. Both checks are ASSERTs because the indexing below needs all 24 steps.
    ASSERT_TRUE(s.ok()) << s.errors.front().message;
    ASSERT_EQ(s.steps.size(), 24u);
    const auto& st = s.steps;
    EXPECT_EQ(st[0].kind, Kind::Tap);
    EXPECT_EQ(st[0].text, "Log in");
    EXPECT_EQ(st[0].line, 3);
    EXPECT_TRUE(st[1].hasPoint);
    EXPECT_EQ(st[1].y, 20.5);
    // Escapes are resolved while parsing: \" becomes a plain quote, and the doubled backslash in
    // the type line becomes a single one.
    EXPECT_EQ(st[2].text, "Row \"1\"");
    EXPECT_EQ(st[3].kind, Kind::LongPress);
    EXPECT_EQ(st[4].text, "left");
    EXPECT_EQ(st[5].x2, -3);
    EXPECT_EQ(st[6].text, "a b\\c");
    EXPECT_EQ(st[7].text, "return");
    // The three waits show the units: s is seconds, ms is divided by 1000 (250 gives 0.25), and a
    // bare number is taken as seconds.
    EXPECT_EQ(st[8].seconds, 2);
    EXPECT_DOUBLE_EQ(st[9].seconds, 0.25);
    EXPECT_EQ(st[10].seconds, 1.5);
    EXPECT_EQ(st[12].kind, Kind::ExpectNo);
    EXPECT_EQ(st[13].text, "login-form_2.png");
    EXPECT_EQ(st[16].kind, Kind::Foreground);
    EXPECT_EQ(st[16].line, 19);
    EXPECT_EQ(st[17].kind, Kind::TwoFingerTap);
    EXPECT_EQ(st[17].x, 300);
    EXPECT_EQ(st[18].kind, Kind::Offline);
    EXPECT_EQ(st[19].kind, Kind::Online);
    // A plain screenshot settles first. One with `after` does not, and carries its delay in
    // seconds, so 850ms gives 0.85 at step 20.
    EXPECT_TRUE(st[13].settles);
    EXPECT_EQ(st[20].kind, Kind::Screenshot);
    EXPECT_EQ(st[20].text, "medal.png");
    EXPECT_EQ(st[22].kind, Kind::DoubleTap);
    EXPECT_TRUE(st[22].hasPoint);
    EXPECT_EQ(st[22].y, 384);
    EXPECT_EQ(st[23].kind, Kind::DoubleTap);
    EXPECT_EQ(st[23].text, "Unit 1");
    EXPECT_DOUBLE_EQ(st[20].seconds, 0.85);
    EXPECT_FALSE(st[20].settles);
    EXPECT_EQ(st[21].kind, Kind::ExpectOrder);
    EXPECT_EQ(st[21].texts, (std::vector<std::string>{"一", "two words"}));
}

// Each damaged line is placed between good ones. This checks that the parser reports the right
// line and also goes on afterwards without blaming the good line that follows.
TEST(ScriptParse, DamagedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        std::string line;
        // Matched as a substring, so the full wording may change as long as this part stays.
        std::string reason;  // part of the message
    };
    // The rows separate failures that look alike. 1e400 does not fit a double and is "not a
    // number", while 99999999999 parses but is "out of range". In tap "a\" the backslash escapes
    // the last quote, so the string never closes. The NUL row passes its length, 9, because the
    // string would otherwise end at the zero byte.
    const Case cases[] = {
        {"jump 3", "unknown step \"jump\""},
        {"\"tap\" 1 2", "unknown step"},
        {"tap \"Log in", "unbalanced quote"},
        {"tap \"a\\\"", "unbalanced quote"},
        {"tap Log\"in\"", "quote in the middle"},
        {"expect \"a\"b", "closing \""},
        {"type \"\\n\"", "unknown escape"},
        {"tap 1", "usage: tap"},
        {"tap 1 2 3", "usage: tap"},
        {"tap \"\"", "empty"},
        {"tap 1e400 2", "not a number"},
        {"tap nan 2", "not a number"},
        {"tap 0x10 2", "not a number"},
        {"drag 1 2 3 99999999999", "out of range"},
        {"drag 1 2 3", "usage: drag"},
        {"wait 99999999999999999999s", "out of range"},
        {"wait -1s", "out of range"},
        {"wait soon", "not a duration"},
        {"wait", "usage: wait"},
        {"swipe sideways", "usage: swipe"},
        {"key escape", "usage: key"},
        {"expect Welcome", "usage: expect"},
        {"expect \"\"", "empty"},
        {"expect-order", "usage: expect-order"},
        {"expect-order \"a\" b", "usage: expect-order"},
        {"expect-order \"a\" \"\"", "empty"},
        {"screenshot ../../etc/x.png", "screenshot name"},
        {"screenshot /tmp/x.png", "screenshot name"},
        {"screenshot .hidden.png", "screenshot name"},
        {"screenshot shot.jpg", "screenshot name"},
        {"screenshot shot.png after", "usage: screenshot"},
        {"screenshot shot.png before 1s", "usage: screenshot"},
        {"screenshot shot.png after soon", "not a duration"},
        {"screenshot shot.png after \"1s\"", "not a duration"},
        {"screenshot shot.png after -1s", "out of range"},
        {"rotate now", "no arguments"},
        {"offline 5s", "no arguments"},
        {std::string("tap \"a\0b\"", 9), "NUL byte"},
        {"tap \"" + std::string(1 << 20, 'x') + "\"", "line too long"},
    };
    for (const auto& c : cases) {
        auto s = parseScript("# first\nexpect \"ok\"\n" + c.line + "\nexpect \"ok\"\n");
        // Exactly one error is wanted: a bad line must not give a second, follow-on message. The
        // text is cut to 60 characters because one case is over a million characters long.
        ASSERT_EQ(s.errors.size(), 1u) << c.line.substr(0, 60);
        EXPECT_EQ(s.errors[0].line, 3) << c.line.substr(0, 60);
        EXPECT_NE(s.errors[0].message.find(c.reason), std::string::npos)
            << c.line.substr(0, 60) << " -> " << s.errors[0].message;
        // Messages have to stay short even when the offending line is huge, so a parser message
        // may not quote its input in full.
        EXPECT_LT(s.errors[0].message.size(), 200u) << c.line.substr(0, 60);
    }
}

TEST(ScriptParse, EmptyOrHugeFilesEndWithABoundedReport) {
    for (std::string source : {std::string(), std::string("\n\n# only comments\n   \n")}) {
        auto s = parseScript(source);
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 0);
    }
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk += "bogus\n";
    auto s = parseScript(junk);
    // Every junk line is an error, so error n comes from line n. With the list cut at the maximum,
    // the last entry's line equals that maximum, which also shows that no extra closing entry is
    // added.
    EXPECT_EQ(s.errors.size(), ui::testing::kScriptMaxErrors);
    EXPECT_EQ(s.errors.back().line, int(ui::testing::kScriptMaxErrors));
}

namespace {

// Joins the test world and the small screen with a runner. Tests that need other options assign a
// new runner over this one, since options are handed over at construction; run() then uses the
// replacement.
struct ScriptRunnerTest : TestWorld, StartButtonScreen {
    // The world must be up before the screen is built in it, and the screen is brought to rest so
    // that no test starts with leftover work on the run loop.
    void SetUp() override {
        TestWorld::SetUp();
        build();
        ui::testing::UIDriver().runUntilIdle();
    }
    // A parse error marks the test as failed but does not stop it; the return value is the
    // runner's alone. The parsed script is gone once this returns, while callers still read
    // runner.failure() and runner.screenshots() afterwards.
    bool run(const std::string& source) {
        auto s = parseScript(source);
        EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.errors.front().message);
        return runner.run(s);
    }
    // Nothing here comes from another thread: a missing text need not wait for real time.
    static ScriptRunner::Options quick() {
        ScriptRunner::Options o;
        o.expectRealSeconds = 0;
        return o;
    }
    ScriptRunner runner{quick()};
};

}  // namespace

// The tap at 170 120 gives the text field focus, without which `type` would fail. Backspace then
// takes the last letter, turning "hello" into "hell".
TEST_F(ScriptRunnerTest, TapsTypesWaitsAndExpectsThroughTheDrivers) {
    double start = clock->now();
    EXPECT_TRUE(
        run("tap \"Start\"\n"
            "tap 170 120\n"
            "type \"hello\"\n"
            "key backspace\n"
            "wait 3s\n"
            "expect \"Start\"\n"
            "expect-no \"Stop\"\n"))
        << runner.failure().message;
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(field->text(), "hell");
    // The wait moves the test clock by its full 3 seconds, and all the other steps together may
    // add less than one more.
    EXPECT_GE(clock->now() - start, 3.0);
    EXPECT_LT(clock->now() - start, 4.0);
}

TEST_F(ScriptRunnerTest, FirstFailingStepStopsTheRunWithItsLineAndTheScreen) {
    struct Case {
        std::string script;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {"expect \"Start\"\n# two\nexpect \"Finish\"\ntap \"Start\"\n", 3,
         "\"Finish\" is not on screen"},
        {"expect-no \"Start\"\n", 1, "\"Start\" is on screen"},
        {"tap \"Nowhere\"\n", 1, "not on screen"},
        {"type \"x\"\n", 1, "no text input has focus"},
    };
    // One runner plays all the cases, so each run has to replace the failure left by the one
    // before.
    for (const auto& c : cases) {
        EXPECT_FALSE(run(c.script)) << c.script;
        const auto& f = runner.failure();
        EXPECT_EQ(f.line, c.line) << c.script;
        EXPECT_NE(f.message.find(c.reason), std::string::npos) << f.message;
        // The failure carries the texts visible when the step failed. "Start" is among them in
        // every case because the button stays on screen throughout.
        EXPECT_NE(std::find(f.onScreen.begin(), f.onScreen.end(), "Start"), f.onScreen.end())
            << c.script;
        std::string report = ScriptRunner::describe("s.scenario", f);
        // rfind with position 0 tests for a prefix: the report opens with file, line and a colon,
        // such as "s.scenario:3: ".
        EXPECT_EQ(report.rfind("s.scenario:" + std::to_string(c.line) + ": ", 0), 0u) << report;
        EXPECT_NE(report.find("\"Start\""), std::string::npos) << report;
    }
    EXPECT_EQ(presses, 0);  // nothing after a failing step ran
}

TEST_F(ScriptRunnerTest, ExpectWaitsForTextThatArrivesLater) {
    // The title changes one second ahead on the test clock, so the expect passes only if it moves
    // the clock forward while it looks.
    base::RunLoop::main().postDelayed(
        1.0, [this] { button->setTitle_forState("Ready", ControlState::Normal); });
    EXPECT_TRUE(run("expect \"Ready\"\n")) << runner.failure().message;
    // ...but only so long: text that never comes fails after the clock allowance.
    double start = clock->now();
    EXPECT_FALSE(run("expect \"Never\"\n"));
    // Real waiting is switched off by quick(), so what runs out here is the clock allowance of at
    // least 5 seconds.
    EXPECT_GE(clock->now() - start, 5.0);
}

TEST_F(ScriptRunnerTest, EachStepWaitsForTheAppToSettle) {
    // A tap during an animation is dropped (the animating button takes no touches): the runner
    // lets the animation finish first, on the clock.
    const double start = clock->now();
    View::animate(0.5, [this] { button->setFrame({20, 30, 200, 44}); });
    ASSERT_TRUE(run("tap \"Start\"\n")) << runner.failure().message;
    EXPECT_EQ(presses, 1);
    // The press alone does not show when the tap came; the elapsed clock shows that the whole
    // half-second animation was played out.
    EXPECT_GE(clock->now() - start, 0.5);

    // Work on another thread for the app (a request to the service) is waited for in real time,
    // with no clock moved and no wait in the script. It begins as the step comes up.
    std::mutex mutex;
    std::condition_variable stepCame;
    bool go = false;
    auto& loop = base::RunLoop::main();
    // The token is begun in the capture, on this thread, so the work is already counted before the
    // worker runs and before the script starts. The lambda is mutable so that it can give the
    // token up.
    std::thread worker([&, pending = base::OutsideWork::begin()]() mutable {
        std::unique_lock lock(mutex);
        // The predicate covers both orders: if the step came before the worker got here, go is
        // already true and it does not sleep.
        stepCame.wait(lock, [&] { return go; });
        // The title change must be queued before the token is released. The other way round, the
        // runner could find no outside work and an empty loop, and look for "Ready" too early.
        loop.post([this] { button->setTitle_forState("Ready", ControlState::Normal); });
        pending.reset();
    });
    ScriptRunner::Options options = quick();
    // Called as a step comes up, before the runner has finished waiting for it. This is what lets
    // the worker go, so without the call the worker would sleep for good and the join below would
    // hang.
    options.onStep = [&](const ui::testing::ScriptStep&) {
        std::lock_guard lock(mutex);
        go = true;
        stepCame.notify_all();
    };
    runner = ScriptRunner(options);
    const double before = clock->now();
    // The result is kept and checked only after the join. An ASSERT that returned here would
    // destroy a joinable thread, which ends the process, and the worker uses locals of this test
    // by reference.
    const bool ran = run("tap \"Ready\"\n");
    worker.join();
    EXPECT_TRUE(ran) << runner.failure().message;
    // The count includes the press from the first half of the test.
    EXPECT_EQ(presses, 2);
    EXPECT_LT(clock->now() - before, 0.1) << "the tap's own touch time only";
}

TEST_F(ScriptRunnerTest, ARequestTheServiceHoldsBackIsWaitedForOnlyWhileItIsYoung) {
    // A request whose answer does not come while the script runs.
    auto held = base::OutsideWork::begin();
    EXPECT_EQ(base::OutsideWork::countBegunWithin(60), 1u);
    // The last argument is the age up to which outside work still holds the app back. With 60 the
    // fresh request blocks settling; with 0, below, the same request no longer counts.
    EXPECT_FALSE(ScriptRunner::settle(0.05, 0, 60)) << "a young request is an answer to come";
    // Once it has been out longer than the runner allows, the app counts as at rest.
    EXPECT_TRUE(ScriptRunner::settle(60, 0, 0));
    ScriptRunner::Options options = quick();
    // The same age limit as given to settle() above, now through the options: both taps must go
    // through although the request is still open.
    options.requestRealSeconds = 0;
    runner = ScriptRunner(options);
    EXPECT_TRUE(run("tap \"Start\"\ntap \"Start\"\n")) << runner.failure().message;
    EXPECT_EQ(presses, 2);
    held.reset();
    EXPECT_EQ(base::OutsideWork::count(), 0u);
}

TEST_F(ScriptRunnerTest, LifeCycleAndScreenshotSteps) {
    auto& app = Application::sharedApplication();
    auto dir =
        std::filesystem::temp_directory_path() / ("pelinor-script-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ScriptRunner::Options options = quick();
    options.screenshotDir = dir.string();
    runner = ScriptRunner(options);
    // Background and foreground are played in separate runs so that the state between them can be
    // checked. It has to survive the end of a run.
    ASSERT_TRUE(run("background\n")) << runner.failure().message;
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    ASSERT_TRUE(run("foreground\nscreenshot one.png\nrotate\n")) << runner.failure().message;
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    ASSERT_EQ(runner.screenshots().size(), 1u);
    auto image = gfx::Image::fromFile(runner.screenshots()[0], 1);
    ASSERT_TRUE(image);
    EXPECT_GT(image->pixelWidth(), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRunnerTest, ScreenshotShowsEveryWindowOnceTheScreenHasSettled) {
    auto dir = std::filesystem::temp_directory_path() /
               ("pelinor-script-stack-" + std::to_string(getpid()));
    ScriptRunner::Options options = quick();
    // Neither this folder nor its parent is created here, so the runner has to make the missing
    // directories itself.
    options.screenshotDir = (dir / "shots").string();
    runner = ScriptRunner(options);
    window->setBackgroundColor(gfx::Color::white());
    // A clear alert-level window over the app, its box still fading in.
    auto front = Window::create(window->bounds());
    front->setWindowLevel(WindowLevelAlert);
    // A clear background lets the app's white window show through, so the picture proves that both
    // windows were drawn and in the right order.
    front->setBackgroundColor(gfx::Color::clear());
    auto box = View::create({200, 200, 100, 100});
    box->setBackgroundColor(gfx::Color::fromRGB255(255, 0, 0));
    front->addSubview(box);
    front->makeKeyAndVisible();
    gfx::BasicAnimation fade("opacity");
    fade.setFromValue(0.0);
    fade.setToValue(1.0);
    fade.setDuration(1.0);
    box->layer()->addAnimation(fade, "fade");
    // A loading box's spinner turns until its answer comes, which turns the box blue.
    auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    front->addSubview(spinner);
    spinner->startAnimating();
    // The answer comes at 2 seconds, after the fade has ended at 1. A runner that waited for the
    // fade alone would photograph a red box, while a blue one shows that it waited for the spinner
    // too.
    base::RunLoop::main().postDelayed(2.0, [spinner, box] {
        spinner->stopAnimating();
        box->setBackgroundColor(gfx::Color::fromRGB255(0, 0, 255));
    });

    ASSERT_TRUE(run("screenshot stack.png\n")) << runner.failure().message;
    auto image = gfx::Image::fromFile(runner.screenshots().at(0), 2);  // in points
    ASSERT_TRUE(image);
    // Channels run from 0 to 1, and each may be off by less than 0.05; alpha is not compared.
    auto near = [](gfx::Color a, gfx::Color b) {
        return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 &&
               std::abs(a.b - b.b) < 0.05;
    };
    // The centre of the box, which spans 200 to 300 both ways. The next point lies well outside
    // it.
    EXPECT_TRUE(near(image->colorAt({250, 250}), gfx::Color::fromRGB255(0, 0, 255)));
    EXPECT_TRUE(near(image->colorAt({20, 400}), gfx::Color::white()));  // the app behind
    front->setHidden(true);
    std::filesystem::remove_all(dir);
}

// A screenshot `after` a time does not wait for the app to come to rest: the clock moves that long
// from the previous step and a fade still running is caught half-way, where a plain screenshot
// waits for its end.
TEST_F(ScriptRunnerTest, AScreenshotAfterATimeCatchesAnAnimationMidWay) {
    auto dir = std::filesystem::temp_directory_path() /
               ("pelinor-script-after-" + std::to_string(getpid()));
    ScriptRunner::Options options = quick();
    options.screenshotDir = dir.string();
    runner = ScriptRunner(options);
    window->setBackgroundColor(gfx::Color::white());
    auto box = View::create({200, 200, 100, 100});
    box->setBackgroundColor(gfx::Color::fromRGB255(255, 0, 0));
    window->addSubview(box);
    auto fadeIn = [&] {
        gfx::BasicAnimation fade("opacity");
        fade.setFromValue(0.0);
        fade.setToValue(1.0);
        fade.setDuration(2.0);
        box->layer()->addAnimation(fade, "fade");
    };
    // Pure red has no green and the window behind is white, so green reads as one minus the box's
    // opacity: 1 unseen, 0.5 half-way, 0 fully shown. A missing image gives -1, which no
    // expectation accepts. Shots are numbered across runs, as the runner keeps adding to its list.
    auto greenAt = [&](std::size_t shot) {
        auto image = gfx::Image::fromFile(runner.screenshots().at(shot), 2);  // in points
        EXPECT_TRUE(image);
        return image ? image->colorAt({250, 250}).g : -1.0;
    };

    fadeIn();
    double start = clock->now();
    ASSERT_TRUE(run("screenshot mid.png after 1s\n")) << runner.failure().message;
    EXPECT_NEAR(clock->now() - start, 1.0, 0.01) << "no settling before or after";
    // The fade lasts 2 seconds and only one has passed, so it must still be running after the run
    // returns.
    EXPECT_GT(gfx::runningAnimationsWithEnd(), 0u);
    EXPECT_NEAR(greenAt(0), 0.5, 0.15) << "half-way from white to red";

    ASSERT_TRUE(run("screenshot at-rest.png\n")) << runner.failure().message;
    EXPECT_NEAR(greenAt(1), 0.0, 0.05) << "the plain screenshot waits for the fade to end";

    // The box has been fully shown since the first fade ended, so this one starts it again from
    // opacity 0. With `after 0s` the clock does not move and the picture is all white at that
    // point.
    fadeIn();
    ASSERT_TRUE(run("screenshot start.png after 0s\n")) << runner.failure().message;
    EXPECT_NEAR(greenAt(2), 1.0, 0.05) << "at once: the box not yet shown";
    box->removeFromSuperview();
    std::filesystem::remove_all(dir);
}

// `offline` makes the service switch file and `online` removes it (the local service is away
// while it exists); a run without a switch refuses both steps at their line.
TEST_F(ScriptRunnerTest, OfflineAndOnlineTurnTheServiceSwitch) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("script-switch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "away").string();
    for (const char* source : {"offline\n", "online\n"}) {
        ScriptRunner bare{quick()};
        ASSERT_FALSE(bare.run(parseScript(std::string("expect \"Start\"\n") + source)));
        EXPECT_EQ(bare.failure().line, 2);
        EXPECT_NE(bare.failure().message.find("no service switch"), std::string::npos);
    }
    ScriptRunner::Options options = quick();
    options.serviceSwitch = path;
    ScriptRunner switching{options};
    // Each step is given twice because repeating it must be harmless: the file may already exist
    // for offline and may already be gone for online. The file also outlives the run, which is
    // what the check after it relies on.
    ASSERT_TRUE(switching.run(parseScript("offline\noffline\n"))) << switching.failure().message;
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(switching.run(parseScript("online\nonline\n"))) << switching.failure().message;
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}

// The README's scenario paragraph is where a writer of scenarios learns the language: every step
// the parser accepts is named there in backquotes.
TEST(ScriptParse, TheReadmeNamesEveryStep) {
    const char* root = std::getenv("PELINOR_SOURCE_DIR");
    // Must come before the path is built, since a filesystem path cannot be made from a null
    // pointer.
    ASSERT_NE(root, nullptr);
    std::ifstream in(std::filesystem::path(root) / "README.md");
    ASSERT_TRUE(in);
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Walks the enum by value, so Tap has to stay the first kind, Online the last, and the values
    // between them without gaps. A kind placed outside that range is not looked up.
    for (int k = static_cast<int>(Kind::Tap); k <= static_cast<int>(Kind::Online); ++k) {
        const std::string name = ui::testing::scriptStepName(static_cast<Kind>(k));
        // A step without arguments stands alone between backquotes; one with arguments is followed
        // by a space. Requiring one of these keeps `tap` from being satisfied by `tap-something`
        // or by the end of `double-tap`.
        EXPECT_TRUE(readme.find("`" + name + "`") != std::string::npos ||
                    readme.find("`" + name + " ") != std::string::npos)
            << "the README does not name the step " << name;
    }
}
