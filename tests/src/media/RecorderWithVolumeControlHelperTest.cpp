/*
 * Checks a microphone button whose picture follows the loudness of a recording. The helper turns
 * the recorder's level into an index, looks that up in its list of picture names and sets the
 * result as the button's background at each timer tick. The tests let the clock run to just before
 * or just after a tick and read the name of the picture shown.
 */
#include "src/media/RecorderWithVolumeControlHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MediaTestWorld.h"
#include "gfx/Image.h"
#include "src/media/PLEAudioManager.h"
#include "ui/Button.h"

namespace {

class RecorderWithVolumeControlHelperTest : public mediatest::MediaTestWorld {
  protected:
    // The number in a name equals its place in the list, so an expected picture name also tells
    // the expected entry. A small count leaves the upper entries missing.
    static std::vector<std::string> micPictures(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("black-solid-mic-" + std::to_string(i));
        return names;
    }
    static std::string shownPicture(const ui::Button& button) {
        auto image = button.backgroundImageForState(ui::ControlState::Normal);
        return image ? image->name() : std::string("(none)");
    }
};

// A limit belongs to the step below it: 0.15 gives 7 and 0.1501 gives 8. Zero, negative levels and
// NaN share entry 6, and anything above 0.8 stays at 18, however large.
TEST_F(RecorderWithVolumeControlHelperTest, LevelLadder) {
    struct Case {
        double level;
        std::int64_t entry;
    };
    const std::vector<Case> cases = {
        {-1, 6},    {0, 6},       {std::nan(""), 6}, {0.0001, 7}, {0.15, 7},  {0.1501, 8},
        {0.2, 8},   {0.2001, 9},  {0.25, 9},         {0.3, 10},   {0.35, 11}, {0.4, 12},
        {0.45, 13}, {0.5, 14},    {0.55, 15},        {0.6, 15},   {0.65, 16}, {0.7, 16},
        {0.8, 17},  {0.8001, 18}, {0.9, 18},         {1.0, 18},   {5.0, 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecorderWithVolumeControlHelper::imageIndexForLevel(c.level), c.entry)
            << "level " << c.level;
}

TEST_F(RecorderWithVolumeControlHelperTest, ButtonPulsesWithTheVoiceEveryFourTenthsAndRestsAfter) {
    microphoneHears(10, 0.9);  // RMS about 0.64: entry 16
    auto manager = PLEAudioManager::create();
    auto helper = RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(
        micPictures(19), 0, manager);
    int taps = 0;
    auto button = helper->createRecorderButtonWithTarget_action([&](ui::Control&) { ++taps; });
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isExclusiveTouch());
    EXPECT_EQ(helper->recorderButton(), button);
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-0");

    helper->startAnimation();
    // Just past the first tick at 0.4 s.
    run(0.41);
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-6") << "nothing recorded yet: level 0";
    manager->recordWithDelegate({});
    // The clock stands at 0.71 s, still before the tick at 0.8 s; the next 0.1 s crosses it.
    run(0.3);
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-6") << "no update before the next tick";
    run(0.1);
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-16");
    helper->stopAnimation();
    EXPECT_FALSE(helper->isAnimating());
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-0");
    run(1);
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-0") << "the timer is gone";
}

TEST_F(RecorderWithVolumeControlHelperTest, MissingEntriesLeaveThePictureAndABadRestMakesNoButton) {
    microphoneHears(10, 0.9);
    auto manager = PLEAudioManager::create();
    auto helper = RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(
        micPictures(8), 2, manager);
    auto button = helper->createRecorderButtonWithTarget_action({});
    ASSERT_TRUE(button);
    // The level now asks for entry 16, but the list ends at 7, so the tick must leave the rest
    // picture, entry 2, in place.
    manager->recordWithDelegate({});
    helper->startAnimation();
    helper->startAnimation();  // a second start keeps the one timer
    run(0.41);
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-2") << "entry 16 is missing";

    auto noRest = RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(
        micPictures(3), 5, manager);
    // Rest entry 5 lies outside a list of three, so there is no picture to make a button with.
    EXPECT_FALSE(noRest->createRecorderButtonWithTarget_action({}));
    // A button set from outside is handed back as it is, before the bad rest entry matters.
    noRest->setRecorderButton(button);
    EXPECT_EQ(noRest->createRecorderButtonWithTarget_action({}), button)
        << "the kept button is answered";
}

TEST_F(RecorderWithVolumeControlHelperTest, DroppingTheHelperStopsItsTimer) {
    auto manager = PLEAudioManager::create();
    auto helper = RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(
        micPictures(19), 0, nullptr);
    auto button = helper->createRecorderButtonWithTarget_action({});
    helper->startAnimation();
    std::weak_ptr<RecorderWithVolumeControlHelper> weak = helper;
    helper.reset();
    // The running timer must not own the helper; if it did, the helper would live on after its
    // last user let go.
    EXPECT_TRUE(weak.expired());
    run(1);  // no tick reaches a dead helper
    EXPECT_EQ(shownPicture(*button), "black-solid-mic-0");
}

}  // namespace
