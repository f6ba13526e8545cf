// Layer animations on the manual clock: completion order and flags, removal, repeat and
// autoreverse timing, presentation values mid-way, key paths (incl. emitter cells), groups.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "gfx/AnimationGroup.h"
#include "gfx/BasicAnimation.h"
#include "gfx/EmitterLayer.h"
#include "gfx/KeyframeAnimation.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "testing/TestWorld.h"

using namespace gfx;

namespace {

// Fixture for layer animations whose time moves only when a test runs the loop, so intermediate
// values can be checked at exact instants.
struct AnimationTest : TestWorld {
    base::RunLoop& loop() { return base::RunLoop::main(); }

    // Builds a from/to animation. When a log is given, the completion appends the tag plus ":1"
    // for finished or ":0" for cut short, so one vector records both order and outcome. The log is
    // captured as a pointer and must outlive the animation, while the tag is copied.
    BasicAnimation basic(const std::string& keyPath, AnimationValue from, AnimationValue to,
                         double duration, std::vector<std::string>* log = nullptr,
                         const std::string& tag = {}) {
        BasicAnimation a(keyPath);
        a.setFromValue(from);
        a.setToValue(to);
        a.setDuration(duration);
        if (log) a.setCompletion([log, tag](bool f) { log->push_back(tag + (f ? ":1" : ":0")); });
        return a;
    }
};

// The end times are 0.3 for "fast", 0.5 + 0.1 = 0.6 for "delayed" and 0.9 for "slow". They are
// added in a different order, so the log shows that end time decides.
TEST_F(AnimationTest, CompletionsRunInOrderOfEndTimeWithFinishedTrue) {
    auto layer = Layer::create();
    std::vector<std::string> log;
    layer->addAnimation(basic("opacity", 0.0, 1.0, 0.9, &log, "slow"), "a");
    layer->addAnimation(basic("position.x", 0.0, 10.0, 0.3, &log, "fast"), "b");
    auto delayed = basic("cornerRadius", 0.0, 5.0, 0.1, &log, "delayed");
    // A begin time on a layer's own animation is absolute media time, hence the current time plus
    // the delay. Inside a group it counts from the group's start instead.
    delayed.setBeginTime(mediaTime() + 0.5);
    layer->addAnimation(delayed, "c");

    loop().runFor(0.29);
    EXPECT_TRUE(log.empty());
    // One run passes all three ends, so the order must hold even when several fall due within a
    // single call.
    loop().runFor(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"fast:1", "delayed:1", "slow:1"}));
    EXPECT_TRUE(layer->animationKeys().empty());  // removed on completion
}

TEST_F(AnimationTest, RemovalCompletesAtOnceWithFinishedFalse) {
    auto layer = Layer::create();
    std::vector<std::string> log;
    layer->addAnimation(basic("opacity", 0.0, 1.0, 1, &log, "a"), "a");
    layer->addAnimation(basic("opacity", 0.0, 1.0, 1, &log, "b"), "b");
    layer->addAnimation(basic("opacity", 0.0, 1.0, 1, &log, "c"), "c");
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"a", "b", "c"}));

    layer->removeAnimationForKey("b");
    EXPECT_EQ(log, (std::vector<std::string>{"b:0"}));
    // Same key replaces: the old one stops unfinished.
    layer->addAnimation(basic("opacity", 0.0, 1.0, 1, &log, "a2"), "a");
    // The replaced animation completes inside addAnimation itself; the loop has not run in
    // between.
    EXPECT_EQ(log.back(), "a:0");
    layer->removeAllAnimations();
    // The replacement does not inherit the old place of its key: "a2" was added after "c", so it
    // also completes after it.
    EXPECT_EQ(log, (std::vector<std::string>{"b:0", "a:0", "c:0", "a2:0"}));
    loop().runFor(2);  // nothing fires twice
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(AnimationTest, RepeatAndAutoreverseTiming) {
    struct Case {
        double repeat;
        bool autoreverses;
        double expectedEnd;  // seconds; negative = never
    } cases[] = {
        {0, false, 0.5},    {3, false, 1.5},       {2, true, 2.0},
        {2.5, false, 1.25}, {HUGE_VAL, false, -1}, {FLT_MAX, true, -1},
    };
    for (const auto& c : cases) {
        base::resetAllForTesting();
        auto layer = Layer::create();
        bool done = false;
        auto a = basic("opacity", 0.0, 1.0, 0.5);
        a.setRepeatCount(c.repeat);
        a.setAutoreverses(c.autoreverses);
        a.setCompletion([&](bool) { done = true; });
        layer->addAnimation(a, "k");
        // Endless repeats are still running after 1000 s, which is 2000 plays. Removal then has to
        // fire the completion, which shows the animation was alive and not silently dropped. It
        // also runs the lambda while the local flag it refers to still exists.
        if (c.expectedEnd < 0) {
            loop().runFor(1000);
            EXPECT_FALSE(done) << c.repeat;
            layer->removeAnimationForKey("k");
            EXPECT_TRUE(done);
            continue;
        }
        // Brackets the end by 0.01 s on each side: for 1.25 the completion must be absent at 1.24
        // and present at 1.26.
        loop().runFor(c.expectedEnd - 0.01);
        EXPECT_FALSE(done) << c.repeat << " " << c.autoreverses;
        loop().runFor(0.02);
        EXPECT_TRUE(done) << c.repeat << " " << c.autoreverses;
    }
}

TEST_F(AnimationTest, PresentationValuesMidAnimation) {
    auto layer = Layer::create();
    layer->setBounds({0, 0, 100, 50});
    layer->setOpacity(1);  // model value is final at once
    auto fade = basic("opacity", 0.0, 1.0, 1.0);
    layer->addAnimation(fade, "fade");
    auto move = basic("position", Point(0, 0), Point(100, 40), 2.0);
    layer->addAnimation(move, "move");
    auto spin = basic("transform.rotation.z", 0.0, M_PI, 1.0);
    layer->addAnimation(spin, "spin");

    EXPECT_DOUBLE_EQ(layer->opacity(), 1);
    loop().runFor(0.25);
    EXPECT_NEAR(layer->presentationValue("opacity").number(), 0.25, 1e-5);
    // The point animation lasts 2 s, so 0.25 s is one eighth of the way and x is 100 / 8 = 12.5.
    // It was added for "position" as a whole but can be read by component.
    EXPECT_NEAR(layer->presentationValue("position.x").number(), 12.5, 1e-5);
    EXPECT_NEAR(layer->presentationValue("transform.rotation.z").number(), M_PI / 4, 1e-5);
    loop().runFor(0.5);
    EXPECT_NEAR(layer->presentationValue("opacity").number(), 0.75, 1e-5);
    // At 0.75 s of 2 s the fraction is 0.375, which gives (37.5, 15).
    EXPECT_EQ(layer->presentationValue("position").point(), Point(37.5, 15));
    loop().runFor(2);
    EXPECT_EQ(layer->presentationValue("opacity").number(), 1);  // back to the model
}

TEST_F(AnimationTest, AutoreverseAndFillModes) {
    auto layer = Layer::create();
    layer->setOpacity(0.5);
    auto a = basic("opacity", 0.0, 1.0, 1.0);
    a.setAutoreverses(true);
    layer->addAnimation(a, "a");
    // The forward leg takes the first second, so 1.5 s is half way back from 1 to 0.
    loop().runFor(1.5);
    EXPECT_NEAR(layer->presentationValue("opacity").number(), 0.5, 1e-5);  // on the way back

    // Kept after the end with fill forwards and not removed; delayed start shows "from" with
    // fill backwards.
    auto layer2 = Layer::create();
    auto held = basic("opacity", 0.0, 0.2, 1.0);
    held.setRemovedOnCompletion(false);
    held.setFillMode(FillMode::Both);
    held.setBeginTime(mediaTime() + 1);
    bool finished = false;
    held.setCompletion([&](bool f) { finished = f; });
    layer2->addAnimation(held, "held");
    // Read before the begin time: the backwards half of the fill mode already shows the from
    // value.
    EXPECT_NEAR(layer2->presentationValue("opacity").number(), 0.0, 1e-5);
    // The animation runs from 1 s to 2 s, so the last second only holds its end value. Completion
    // still reports finished although the animation stays under its key.
    loop().runFor(3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(layer2->animationKeys(), std::vector<std::string>{"held"});
    EXPECT_NEAR(layer2->presentationValue("opacity").number(), 0.2, 1e-5);
}

// The model value 10 stands in for a missing end. Half way values: from and to 2→4 is 3; from and
// by 2→6 is 4; by and to 2→4 is 3; from alone 2→10 is 6; to alone 10→20 is 15; by alone 10→14 is
// 12.
TEST_F(AnimationTest, FromToByCombinations) {
    struct Case {
        AnimationValue from, to, by;
        double expectedHalf;  // model is 10
    } cases[] = {
        {2.0, 4.0, {}, 3}, {2.0, {}, 4.0, 4},  {{}, 4.0, 2.0, 3},
        {2.0, {}, {}, 6},  {{}, 20.0, {}, 15}, {{}, {}, 4.0, 12},
    };
    for (const auto& c : cases) {
        base::resetAllForTesting();
        auto layer = Layer::create();
        layer->setCornerRadius(10);
        BasicAnimation a("cornerRadius");
        // All three setters are called in every case, so an empty value has to count the same as
        // one never set.
        a.setFromValue(c.from);
        a.setToValue(c.to);
        a.setByValue(c.by);
        a.setDuration(1);
        layer->addAnimation(a, "r");
        loop().runFor(0.5);
        EXPECT_NEAR(layer->presentationValue("cornerRadius").number(), c.expectedHalf, 1e-5);
    }
}

// Ease-in lags behind linear early on and ease-out runs ahead. The symmetric curve crosses the
// middle at one half, within a small tolerance, but its two ends must be exact.
TEST_F(AnimationTest, TimingCurvesShapeProgress) {
    TimingFunction linear(TimingFunction::Name::Linear), in(TimingFunction::Name::EaseIn),
        out(TimingFunction::Name::EaseOut), inOut(TimingFunction::Name::EaseInEaseOut);
    EXPECT_DOUBLE_EQ(linear.apply(0.3), 0.3);
    EXPECT_LT(in.apply(0.3), 0.3);
    EXPECT_GT(out.apply(0.3), 0.3);
    EXPECT_NEAR(inOut.apply(0.5), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(inOut.apply(0), 0);
    EXPECT_DOUBLE_EQ(inOut.apply(1), 1);
}

TEST_F(AnimationTest, KeyframesGroupsAndTransitions) {
    auto layer = Layer::create();
    KeyframeAnimation k("opacity");
    k.setValues({0.0, 1.0, 0.0});
    k.setKeyTimes({0, 0.2, 1});
    k.setDuration(1);
    layer->addAnimation(k, "k");
    // Half way through the first segment, which spans 0 to 0.2, so the value is half way from 0 to
    // 1.
    loop().runFor(0.1);
    EXPECT_NEAR(layer->presentationValue("opacity").number(), 0.5, 1e-5);
    loop().runFor(0.5);  // t = 0.6: half way down the second segment
    EXPECT_NEAR(layer->presentationValue("opacity").number(), 0.5, 1e-5);

    auto layer2 = Layer::create();
    AnimationGroup g;
    auto grow = std::make_shared<BasicAnimation>(basic("transform.scale", 1.0, 2.0, 1.0));
    auto late = std::make_shared<BasicAnimation>(basic("cornerRadius", 0.0, 10.0, 0.5));
    // Relative to the group: this child plays from 0.5 to 1.0 of the group's second. At 0.25 it
    // still reads 0, and at 0.75 it is half way, at 5.
    late->setBeginTime(0.5);
    g.setAnimations({grow, late});
    g.setDuration(1);
    bool groupDone = false;
    g.setCompletion([&](bool f) { groupDone = f; });
    layer2->addAnimation(g, "g");
    loop().runFor(0.25);
    EXPECT_NEAR(layer2->presentationValue("transform.scale").number(), 1.25, 1e-5);
    EXPECT_NEAR(layer2->presentationValue("cornerRadius").number(), 0, 1e-5);
    loop().runFor(0.5);
    EXPECT_NEAR(layer2->presentationValue("cornerRadius").number(), 5, 1e-5);
    loop().runFor(0.3);
    EXPECT_TRUE(groupDone);

    Transition t(TransitionType::CurlUp);
    t.setDuration(1);
    bool curled = false;
    t.setCompletion([&](bool f) { curled = f; });
    layer->addAnimation(t, Transition::Key);
    // Must hold before the next line dereferences the result. The cast there is valid because a
    // Transition was just stored under this key.
    ASSERT_TRUE(layer->animationForKey("transition"));
    EXPECT_EQ(static_cast<const Transition&>(*layer->animationForKey("transition")).type(),
              "curlUp");
    loop().runFor(1.01);
    EXPECT_TRUE(curled);
}

// A key path names the cell list, then a cell by its name, and can repeat that for nested cells.
// Writing reaches the shared cell object itself, so the change shows through `spark`. An unknown
// cell makes the write return false, and an unknown property reads as nil.
TEST_F(AnimationTest, EmitterCellKeyPathsAndBirthRateAnimation) {
    auto emitter = EmitterLayer::create();
    auto ring = EmitterCell::create("ring");
    ring->birthRate = 125;
    auto spark = EmitterCell::create("spark");
    spark->scale = 0.5;
    ring->emitterCells = {spark};
    emitter->setEmitterCells({ring});

    EXPECT_EQ(emitter->valueForKeyPath("emitterCells.ring.birthRate").number(), 125);
    EXPECT_EQ(emitter->valueForKeyPath("emitterCells.ring.emitterCells.spark.scale").number(), 0.5);
    EXPECT_TRUE(emitter->setValueForKeyPath("emitterCells.ring.emitterCells.spark.scale", 2.0));
    EXPECT_EQ(spark->scale, 2.0);
    EXPECT_FALSE(emitter->setValueForKeyPath("emitterCells.nope.birthRate", 1.0));
    EXPECT_TRUE(emitter->valueForKeyPath("emitterCells.ring.nope").isNil());

    auto a = basic("emitterCells.ring.birthRate", 125.0, 0.0, 0.5);
    emitter->addAnimation(a, "burst");
    ring->birthRate = 0;  // the model holds the end value
    // Half of the 0.5 s duration, so the rate is half way from 125 to 0, at 62.5, whatever the
    // model now holds.
    loop().runFor(0.25);
    EXPECT_NEAR(emitter->presentationValue("emitterCells.ring.birthRate").number(), 62.5, 1e-5);
    EXPECT_EQ(ring->birthRate, 0);  // the presentation copy did not touch the model's cells
}

}  // namespace
