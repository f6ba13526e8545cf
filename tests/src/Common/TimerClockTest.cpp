// The countdown widgets on the virtual clock: the hidden countdown whose stopwatch face comes up
// in the last ten seconds and clicks down to the end, the text timer with its near-end warnings
// and the time of day, the face's geometry on the tablet and a phone, and screenshots of both.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "CommonTestWorld.h"
#include "base/Date.h"
#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/Clock.h"
#include "src/Common/widgets/CountTimer.h"
#include "src/Common/widgets/PromptTimer.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

// The second mark the hand points at (0 at the top, clockwise), from its transform.
double timerHandMark(const Clock& clock) {
    const auto t = clock.secondhand()->transform();
    // A rotation by an angle has its cosine in a and its sine in b, so atan2 gives the angle back.
    // One mark is pi/30 radians (6 degrees): a hand turned 120 degrees gives mark 20.
    double mark = std::atan2(t.b, t.a) / (std::numbers::pi / 30);
    // atan2 answers in -pi to pi, so the left half of the dial comes out negative: mark 45 is read
    // as -15 and becomes 45 here. The bound is -0.5 rather than 0 so that a hand at the top with a
    // tiny rounding error stays near 0 instead of jumping to 60.
    if (mark < -0.5) mark += 60;
    return mark;
}

// Records what a delegate hears, in order; may let go of the timer it listens to.
struct TimerListener : CountTimerDelegate, PromptTimerDelegate {
    // Has to be set before a timer reports anything, since the callbacks use it unchecked; the
    // fixture does so in SetUp.
    std::vector<std::string>* events = nullptr;
    // Points at the test's own shared_ptr, so that resetting it lets go of the timer from within
    // the timer's call. Null in the tests that keep their timer.
    std::shared_ptr<CountTimer>* dropOnEnd = nullptr;
    void didtimerEnded() override {
        // The two end callbacks differ in the case of one letter and are separate virtual
        // functions. Both log the same word, so one listener serves both kinds of timer.
        events->push_back("ended");
        // The event is logged first; after this reset the calling timer may have lost its last
        // owner while its call is still on the stack.
        if (dropOnEnd) dropOnEnd->reset();
    }
    void didTimerNearEnded() override { events->push_back("near"); }
    void didTimerEnded() override { events->push_back("ended"); }
};

// Notes the effects played (the clock's tick and end) in the test's events.
struct EffectsHeard : BundleSounds {
    // Keeps a reference, not a copy, so the vector has to outlive the sounds played through this
    // object.
    explicit EffectsHeard(std::vector<std::string>& events) : events(events) {}
    // Bundle sounds are dropped, so the log holds effects and delegate calls alone.
    void playBundleSound(const std::string&, bool) override {}
    void playEffect(const std::string& name) override { events.push_back(name); }
    std::vector<std::string>& events;
};

// Runs the widgets on a manual clock, so that seconds pass at once and ticks fall at exact times.
// Sounds and delegate calls go into one shared log, which lets a test check their order against
// each other.
class TimerClockTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Has to come before the clock is looked up: a pointer taken earlier would refer to the
        // clock that this reset replaces.
        commontest::resetWorld(1);
        // The world's reset put in a new manual clock.
        clock = dynamic_cast<base::ManualClock*>(&base::RunLoop::main().clock());
        // A fatal failure in SetUp keeps the test body from running, so no test gets to use a null
        // clock.
        ASSERT_TRUE(clock);
        listener = std::make_shared<TimerListener>();
        listener->events = &events;
        BundleSounds::install(std::make_shared<EffectsHeard>(events));
    }
    void TearDown() override {
        // The time of day test changes the default zone, which outlasts the test object. Setting
        // it here covers that test however it ends.
        base::Date::setDefaultTimeZone("");
        TestWorld::TearDown();
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // Hands out what was heard since the last call and leaves the log empty. The vector object
    // itself stays in place, so the listener's pointer and the sound recorder's reference remain
    // good.
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    std::shared_ptr<TimerListener> listener;
};

TEST_F(TimerClockTest, CountdownFromFifteenShowsTheClockForTheLastTenSecondsAndRingsOnce) {
    auto timer = CountTimer::createAsDefaultCountDownTimerWithInitialTime(15);
    // The origin of 100, 100 should not matter to the face: its expected centre of 150, 100 is
    // half of 300 by 200, in the timer's own coordinates.
    timer->setFrame(gfx::Rect(100, 100, 300, 200));
    timer->setDelegate(listener);
    EXPECT_TRUE(timer->subviews().empty()) << "nothing to see before the end is near";
    timer->start();
    // Stopping 0.01 short of the first tick also sets the phase for the loop below. Its one-second
    // steps end at 1.99, 2.99 and so on, so each contains exactly one tick and none ends on a
    // tick.
    run(0.99);
    EXPECT_EQ(timer->totalInterval(), 15) << "the first tick comes a whole second after start";

    struct Tick {
        double value;
        double mark;  // -1: no clock yet
        std::vector<std::string> heard;
    };
    // From 10 down the hand stands on 30 minus the value, so it reaches the bottom of the dial at
    // 0. The last row fixes the order at the end: the click, the end sound, then the delegate.
    const std::vector<Tick> ticks = {
        {14, -1, {}},
        {13, -1, {}},
        {12, -1, {}},
        {11, -1, {}},
        {10, 20, {}},  // the face comes up silently with the hand on 20
        {9, 21, {"clocktick.wav"}},
        {8, 22, {"clocktick.wav"}},
        {7, 23, {"clocktick.wav"}},
        {6, 24, {"clocktick.wav"}},
        {5, 25, {"clocktick.wav"}},
        {4, 26, {"clocktick.wav"}},
        {3, 27, {"clocktick.wav"}},
        {2, 28, {"clocktick.wav"}},
        {1, 29, {"clocktick.wav"}},
        {0, 30, {"clocktick.wav", "timeout.wav", "ended"}},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.value);
        run(1.0);
        EXPECT_EQ(timer->totalInterval(), tick.value);
        // Comparing the whole list checks order and number together, and taking it clears the log
        // for the next tick.
        EXPECT_EQ(takeEvents(), tick.heard);
        if (tick.mark < 0) {
            EXPECT_FALSE(timer->clock());
            continue;
        }
        // Fatal, because the lines below dereference the clock.
        ASSERT_TRUE(timer->clock());
        EXPECT_EQ(timer->subviews().size(), 1u) << "one face, made once";
        // The hand gets here by adding up turns, so the mark is compared with a tolerance for
        // rounding.
        EXPECT_NEAR(timerHandMark(*timer->clock()), tick.mark, 1e-9);
        EXPECT_EQ(timer->clock()->center(), gfx::Point(150, 100)) << "centred in the timer";
    }
    EXPECT_FALSE(timer->isRunning());
    // Five more tick times pass, enough to show a timer that was still scheduled or that counted
    // below zero.
    run(5);
    EXPECT_TRUE(events.empty()) << "an ended countdown stays quiet";
    EXPECT_EQ(timer->totalInterval(), 0);
}

TEST_F(TimerClockTest, CountdownEdgesPauseRestartAndACountUp) {
    // Ten seconds: the face is there on the first tick, already at 9.
    auto ten = CountTimer::createAsDefaultCountDownTimerWithInitialTime(10);
    ten->start();
    run(1);
    ASSERT_TRUE(ten->clock());
    // The hand starts on 20 whenever the face comes up, whatever the value. Here the value is
    // already 9, so the hand runs one mark behind that of the fifteen second countdown: at 7 it
    // stands on 22, not 23.
    EXPECT_NEAR(timerHandMark(*ten->clock()), 20, 1e-9);
    EXPECT_TRUE(takeEvents().empty());

    // Paused ticks keep the value and the hand; resuming goes on from the same value.
    run(2);
    EXPECT_EQ(ten->totalInterval(), 7);
    // Throws away the two clicks for 8 and 7, so that the check after the pause sees just what the
    // pause let through.
    takeEvents();
    ten->pause();
    run(3);
    EXPECT_EQ(ten->totalInterval(), 7);
    EXPECT_NEAR(timerHandMark(*ten->clock()), 22, 1e-9);
    EXPECT_TRUE(takeEvents().empty());
    ten->resume();
    run(1);
    EXPECT_EQ(ten->totalInterval(), 6);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"clocktick.wav"});

    // restart takes the face away; it comes back only at 10 again.
    auto twelve = CountTimer::createAsDefaultCountDownTimerWithInitialTime(12);
    twelve->start();
    // Four ticks bring twelve to 8, with the face up since 10. The ten second timer is still
    // running beside it and goes on clicking into the same log, which is why the log is not
    // checked in this part.
    run(4);
    ASSERT_TRUE(twelve->clock());
    twelve->restart();
    EXPECT_FALSE(twelve->clock());
    EXPECT_TRUE(twelve->subviews().empty());
    EXPECT_EQ(twelve->totalInterval(), 12);
    // No start() follows the restart: the timer is running again by itself, at 11 after this
    // second and at 10 after the next.
    run(1);
    EXPECT_FALSE(twelve->clock());
    run(1);
    ASSERT_TRUE(twelve->clock());
    // The hand is back on 20 and does not go on from the 22 it had reached at 8 before the
    // restart.
    EXPECT_NEAR(timerHandMark(*twelve->clock()), 20, 1e-9);

    // A count-up has no end to warn of: no face, no clicks, no end, however long it runs.
    auto up = CountTimer::createWithTimerType_initialTime_font_color(
        0, 0, gfx::Font::systemFont(26), gfx::Color::white());
    up->setDelegate(listener);
    // Both countdowns share the log with the count-up, so they are stopped and their clicks
    // discarded before its silence is tested.
    ten->stop();
    twelve->stop();
    takeEvents();
    up->start();
    run(30);
    EXPECT_EQ(up->totalInterval(), 30);
    EXPECT_FALSE(up->clock());
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(up->isRunning());
}

TEST_F(TimerClockTest, CountTimerLifetime) {
    // Starting twice keeps one rhythm.
    auto timer = CountTimer::createAsDefaultCountDownTimerWithInitialTime(30);
    timer->start();
    run(0.5);
    // A second schedule beside the first would add its own ticks at 1.5, 2.5 and 3.5 seconds to
    // those at 1, 2 and 3, and the value would be 24 instead of 27.
    timer->start();
    run(3);
    EXPECT_EQ(timer->totalInterval(), 27);

    // Going away stops the ticks (the run loop must not keep it or call into it).
    std::weak_ptr<CountTimer> weak = timer;
    timer.reset();
    // Expiring at once shows that the reset dropped the last strong reference and that the run
    // loop holds none.
    EXPECT_TRUE(weak.expired());
    // Longer than the 27 seconds that were left, so a callback still scheduled would have come
    // due, down to the end of the count.
    run(40);

    // A delegate may drop its timer when told of the end.
    auto last = CountTimer::createAsDefaultCountDownTimerWithInitialTime(2);
    listener->dropOnEnd = &last;
    last->setDelegate(listener);
    last->start();
    // The end comes on the second tick; the third second lets the loop run on after the timer was
    // dropped inside its own callback.
    run(3);
    EXPECT_FALSE(last);
    EXPECT_EQ(events.back(), "ended");
}

TEST_F(TimerClockTest, ClockFaceGeometryAndSounds) {
    struct Case {
        const char* device;
        gfx::Size face;
        gfx::Point pivot;  // the hand's centre in the face
    };
    // The phone's face is half the tablet's size, but its pivot is not an exact half: 74 would
    // give 37, while 37.5 is expected. Scaling the tablet's numbers would therefore fail here.
    const Case cases[] = {
        {"tablet", {120, 140}, {60, 74}},
        {"phone-4.7", {60, 70}, {30, 37.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The profile has to be chosen before the clock is made, as the size expected of the new
        // clock depends on it.
        ui::DeviceProfile::select(c.device);
        // This local hides the fixture's manual clock of the same name for the rest of the loop
        // body.
        auto clock = Clock::create();
        EXPECT_EQ(clock->frame().size, c.face);
        ASSERT_TRUE(clock->clock() && clock->secondhand());
        EXPECT_TRUE(clock->clock()->image() && clock->secondhand()->image()) << "bundle pictures";
        EXPECT_EQ(clock->clock()->frame(), gfx::Rect(gfx::Point(0, 0), c.face));
        // The hand lies inside the face picture, so its centre is measured in the face's
        // coordinates and can be compared with the pivot directly.
        EXPECT_EQ(clock->secondhand()->superview().get(), clock->clock().get());
        EXPECT_EQ(clock->secondhand()->center(), c.pivot);

        clock->stepForward();
        clock->stepForward();
        EXPECT_NEAR(timerHandMark(*clock), 2, 1e-9) << "steps add up from where the hand stands";
        // Added to the two steps already made, this would give 47. It is silent too: the sounds
        // expected below hold two clicks, both from stepForward.
        clock->setSecond(45);
        EXPECT_NEAR(timerHandMark(*clock), 45, 1e-9) << "setSecond starts from the top";
        EXPECT_EQ(clock->secondhand()->center(), c.pivot) << "turning keeps the pivot";
        clock->playEndSound();
        EXPECT_EQ(takeEvents(),
                  (std::vector<std::string>{"clocktick.wav", "clocktick.wav", "timeout.wav"}));
    }
    auto plain = Clock::createWithFrame(gfx::Rect(0, 0, 50, 50));
    EXPECT_FALSE(plain->clock());
    plain->stepForward();  // no hand to turn: only the click
    // Without a hand this changes nothing and makes no sound, so the one click below comes from
    // the step before.
    plain->setSecond(10);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"clocktick.wav"});

    // Sounds without an effect player of their own play an effect as a bundle sound, not muted.
    struct BundleOnly : BundleSounds {
        std::vector<std::pair<std::string, bool>> played;
        void playBundleSound(const std::string& name, bool muted) override {
            played.push_back({name, muted});
        }
    };
    auto bundle = std::make_shared<BundleOnly>();
    BundleSounds::install(bundle);
    plain->playEndSound();
    EXPECT_EQ(bundle->played, (std::vector<std::pair<std::string, bool>>{{"timeout.wav", false}}));
    BundleSounds::install(nullptr);
}

TEST_F(TimerClockTest, PromptCountdownFromSevenWarnsOnEveryLastTickThenEnds) {
    auto timer = PromptTimer::createAsDefaultCountDownTimerWithInitialTime(7);
    timer->setDelegate(listener);
    // The same label is read through the whole test, so the timer has to update it in place and
    // not swap in a new one.
    const auto label = timer->timeLabel();
    EXPECT_EQ(label->text(), "00:07");
    EXPECT_EQ(label->textColor(), gfx::Color::darkGray());
    EXPECT_EQ(label->font().pointSize(), 26);
    EXPECT_EQ(timer->bounds().size, label->bounds().size) << "the view fits its text";
    EXPECT_EQ(label->center(),
              gfx::Point(timer->bounds().width() / 2, timer->bounds().height() / 2));
    run(3);
    EXPECT_EQ(label->text(), "00:07") << "waits for start";
    timer->start();

    struct Tick {
        const char* text;
        bool red;
        std::vector<std::string> heard;
    };
    // The warning covers the values 5 to 0, both included, and is given again on each of those
    // ticks. At 0 it still comes before the end.
    const std::vector<Tick> ticks = {
        {"00:06", false, {}},
        {"00:05", true, {"near"}},
        {"00:04", true, {"near"}},
        {"00:03", true, {"near"}},
        {"00:02", true, {"near"}},
        {"00:01", true, {"near"}},
        {"00:00", true, {"near", "ended"}},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.text);
        run(1);
        EXPECT_EQ(label->text(), tick.text);
        EXPECT_EQ(label->textColor() == gfx::Color::red(), tick.red);
        EXPECT_EQ(takeEvents(), tick.heard);
    }
    EXPECT_FALSE(timer->isRunning());
    run(3);
    EXPECT_EQ(label->text(), "00:00");
    EXPECT_TRUE(events.empty());
}

TEST_F(TimerClockTest, PromptCountUpAndTimeOfDay) {
    auto up = PromptTimer::createWithTimerType_initialTime_font_color(
        0, 0, gfx::Font::systemFont(20), gfx::Color::black());
    up->setDelegate(listener);
    EXPECT_EQ(up->timeLabel()->text(), "00:00");
    up->start();
    run(59);
    EXPECT_EQ(up->timeLabel()->text(), "00:59");
    run(1);
    EXPECT_EQ(up->timeLabel()->text(), "01:00");
    // 60 and 65 seconds make 125, which is two minutes and five seconds.
    run(65);
    EXPECT_EQ(up->timeLabel()->text(), "02:05");
    // The count passed through 1 to 5, values at which a countdown warns, so the kind of timer
    // matters and not just the number.
    EXPECT_TRUE(events.empty()) << "a count-up has no near end";
    up->stop();

    // Set before the timers are made, so that the expected hours do not depend on the zone of the
    // machine running the test.
    base::Date::setDefaultTimeZone("UTC");
    // Three seconds from here the seconds go from 18 to 21 while the minute stays the same. Type 2
    // therefore has to change its text and type 3, which shows no seconds, must not.
    clock->set(1'700'000'000.0 - 2);  // 2023-11-14 22:13:18 UTC
    struct Case {
        std::int32_t type;
        const char* first;
        const char* later;  // three seconds on
    };
    const Case cases[] = {{2, "22:13:18", "22:13:21"}, {3, "22:13", "22:13"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto timer = PromptTimer::createWithTimerType_initialTime_font_color(
            c.type, 0, gfx::Font::systemFont(20), gfx::Color::black());
        EXPECT_TRUE(timer->isClockType());
        EXPECT_TRUE(timer->isRunning()) << "clock types run from the start";
        // The text is right before any tick has run, so it is filled in when the timer is made.
        EXPECT_EQ(timer->timeLabel()->text(), c.first);
        run(3);
        EXPECT_EQ(timer->timeLabel()->text(), c.later);
        // Takes back the three seconds just run, so that the next case starts from 22:13:18 as
        // well.
        clock->advance(-3);
    }
}

TEST_F(TimerClockTest, ScreenshotsOfTheClockFaceNearTheEnd) {
    struct Case {
        const char* device;
        const char* shot;
    };
    const Case cases[] = {{"tablet", "timer-clock-tablet.png"},
                          {"phone-4.7", "timer-clock-phone.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        ui::DeviceProfile::select(c.device);
        const bool pad = DeviceTools::isPad();
        auto window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
        window->makeKeyAndVisible();
        const double w = window->bounds().width();
        auto title = ui::Label::create(gfx::Rect(20, 40, w - 40, 60));
        title->setText("Quiz · Answer within 15 seconds");
        title->setFont(gfx::Font::boldSystemFont(pad ? 30 : 18));
        title->setTextColor(gfx::Color::fromRGB255(60, 60, 60));
        window->addSubview(title);

        // A question card: the countdown's face sits at its top right, the text timer below it.
        const double unit = pad ? 1.0 : 0.5;
        const gfx::Rect cardFrame(20, pad ? 120 : 110, w - 40, pad ? 400 : 420);
        auto card = ui::View::create(cardFrame);
        card->setBackgroundColor(gfx::Color::white());
        card->layer()->setCornerRadius(16 * unit);
        window->addSubview(card);
        const char* lines[] = {"Which animal can fly?", "A.  a fish", "B.  a bird", "C.  a dog"};
        // The tablet's lines start at 30, beside the face. The phone's start at 165 (15 + 150),
        // below the face and the text timer, which take up the top of the card.
        double y = 30 * unit + (pad ? 0 : 150);
        for (const char* line : lines) {
            auto label =
                ui::Label::create(gfx::Rect(30 * unit + (pad ? 0 : 10), y, 600 * unit, 60));
            label->setText(line);
            // The bounds on y pick out the question, which gets the larger font. On the tablet y
            // runs 30, 120, 210, 300 and only 30 is below 40; on the phone it runs 165, 225, 285,
            // 345 and only 165 is below 190.
            label->setFont(gfx::Font::systemFont(pad ? (y < 40 ? 34 : 28) : (y < 190 ? 20 : 17)));
            label->setTextColor(gfx::Color::fromRGB255(50, 50, 50));
            card->addSubview(label);
            y += pad ? 90 : 60;
        }
        // The centre of the face in the card. On the phone the card is w - 40 wide, so taking off
        // w / 2 - 20 leaves w / 2 - 20, exactly the middle of the card; on the tablet it is 130
        // from the right edge.
        const gfx::Point corner(cardFrame.width() - (pad ? 130 : w / 2 - 20), pad ? 120 : 70);
        auto countdown = CountTimer::createAsDefaultCountDownTimerWithInitialTime(15);
        // The face is centred in its timer, so a 200 by 200 frame around the corner point puts it
        // there. The frame is larger than the face on both devices.
        countdown->setFrame(gfx::Rect(corner.x - 100, corner.y - 100, 200, 200));
        card->addSubview(countdown);
        auto prompt = PromptTimer::createWithTimerType_initialTime_font_color(
            1, 15, gfx::Font::boldSystemFont(pad ? 40 : 24), gfx::Color::darkGray());
        // Placed by its centre because the view takes its size from its text. On the tablet the
        // face ends 70 below the corner point and this centre is 120 below it; on the phone it is
        // 35 against 65.
        prompt->setCenter(gfx::Point(corner.x, corner.y + (pad ? 120 : 65)));
        card->addSubview(prompt);
        countdown->start();
        prompt->start();
        run(11);  // 4 seconds left: the face is up and the text is red
        ASSERT_TRUE(countdown->clock());
        EXPECT_EQ(prompt->timeLabel()->text(), "00:04");
        ui::testing::UIDriver driver(window);
        EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath(c.shot)));
        // Stopped so that neither timer can tick on during the next device's eleven seconds.
        countdown->stop();
        prompt->stop();
    }
}

}  // namespace
