/*
 * Plays stored sounds through an audio strip with a play button, a slider and two time labels, and
 * checks where it stands and what it shows. A test first puts a sound into the fixture's store,
 * then builds a page record naming it and hands that to make(). Control events, direct calls or
 * notifications drive the strip, and run() lets time pass between the checks. The sound has to be
 * stored before the player is made, because the tests look at the inner audio player straight
 * after creation.
 */
#include "src/media/PelinorAudioPlayer.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "MediaWorld.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "media/AudioPlayer.h"
#include "media/AudioSession.h"
#include "src/media/AudioPlayerInfo.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/Window.h"

namespace {

constexpr const char* kPlayerSoundId = "0123456789abcdef0123456789abcdef";

class PelinorAudioPlayerTest : public mediatest::MediaWorld {
  protected:
    // Lets the main run loop work for that many seconds; the expected positions below are counted
    // in these seconds.
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // A nil start or end leaves its key out of the record, which is a different input from a
    // stored 0; the clip cases use both.
    static base::Value record(base::Value start, base::Value end) {
        auto r = base::Value::dictionary({{"audio", kPlayerSoundId}});
        if (!start.isNil()) r.set("start", start);
        if (!end.isNil()) r.set("end", end);
        return r;
    }
    // The width of 500 is the right edge that the layout test measures against. The result is null
    // when the record holds no text under "audio", so callers check it first.
    std::shared_ptr<PelinorAudioPlayer> make(const base::Value& page, int type = 0) {
        return PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate_withType(
            gfx::Rect(0, 0, 500, 50), page, "audio", true, type);
    }
};

TEST_F(PelinorAudioPlayerTest, ClipsOfThePageRecordPlayPauseAndLoopOnTheClock) {
    storeTone(kPlayerSoundId, 20);
    struct Case {
        const char* name;
        base::Value start, end;
        bool loop;
        double expectedEnd;    // the clip end the player keeps
        double runTo;          // seconds after play
        bool playingAfter;     // at runTo
        double positionAfter;  // at runTo
        int finishedBlocks;    // audioDidFinished runs by then
    };
    // Reaching a clip's end does not count as finished, while reaching the sound's own end does,
    // even when looping. The looped clip lasts 12 - 5 = 7 s and runs for 7.35 s; 5.25 with the
    // tolerance of 0.11 accepts 5.14 to 5.36, which leaves room for the end being noticed a little
    // late.
    const Case cases[] = {
        {"clip 5..12 pauses at its end and waits at its start", 5, 12, false, 12, 7.15, false, 5,
         0},
        {"clip 5..12 with loop plays on from its start", 5, 12, true, 12, 7.35, true, 5.25, 0},
        {"no end plays to the sound's end", 2, {}, false, 20, 18.05, false, 2, 1},
        {"an end of 0 means the sound's end", {}, 0, false, 20, 10, true, 10, 0},
        {"loop without clip starts again at the sound's end", {}, {}, true, 20, 20.5, true, 0.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = make(record(c.start, c.end));
        ASSERT_TRUE(player && player->audioPlayer());
        // Checked before the button is pressed, so the session must be in this category by the
        // time the player exists, not just once it sounds.
        EXPECT_EQ(media::AudioSession::sharedInstance().category(),
                  media::AudioSession::Category::Playback);
        player->setLoop(c.loop);
        int began = 0, finished = 0;
        // The blocks refer to locals declared after the player, which therefore go out of scope
        // before it does; clear() at the end of the pass runs while they still exist.
        player->setAudioDidBegan([&] { ++began; });
        player->setAudioDidFinished([&] { ++finished; });
        // A nil start reads as 0 here, matching a player that begins at the start of the sound.
        const double start = c.start.doubleValue();
        EXPECT_DOUBLE_EQ(player->initialPlaybackTime(), start);
        EXPECT_NEAR(player->endPlaybackTime(), c.expectedEnd, 0.05);
        // Before any playing the position is already the clip's start, so 5 and not 0 for the clip
        // 5..12.
        EXPECT_NEAR(player->getCurrentPlaybackTime(), start, 1e-6);

        // Goes through the button's touch event instead of calling play(), so the wiring of the
        // button is covered too.
        player->playButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        EXPECT_TRUE(player->isPlaying());
        EXPECT_EQ(began, 1);
        // Half way through the clip the slider stands at 50.
        const double half = (c.expectedEnd - start) / 2;
        // For the clip 5..12 this is 3.5 s, which puts the position at 8.5. In the case with an
        // end of 0 it is the full 10 s, and the second run below lasts 0 s.
        run(half);
        // The slider measures the clip from 0 to 100, not the whole sound. On a clip of 7 s the
        // tolerance of 1.5 is about 0.1 s of playing.
        EXPECT_NEAR(player->slider()->value(), 50, 1.5);
        run(c.runTo - half);
        EXPECT_EQ(player->isPlaying(), c.playingAfter);
        // The strip's own state and the inner player's must agree; otherwise the button could show
        // one thing while the sound does another.
        EXPECT_EQ(player->audioPlayer()->isPlaying(), c.playingAfter);
        EXPECT_NEAR(player->getCurrentPlaybackTime(), c.positionAfter, 0.11);
        EXPECT_EQ(finished, c.finishedBlocks);
        // A player that came to rest has its thumb back at 0, which stands for the clip's start,
        // and keeps no progress timer.
        if (!c.playingAfter) {
            EXPECT_EQ(player->slider()->value(), 0);
            EXPECT_FALSE(player->processTimer());
        }
        // Three of the cases are still playing here and must be ended before the next one starts.
        player->clear();
    }
}

// The clip 10..20 lies inside a sound of 30 s, so figures taken from the clip and figures taken
// from the whole sound come out different.
TEST_F(PelinorAudioPlayerTest, DraggingTheSliderMovesWithinTheClipAndTheLabelsFollow) {
    storeTone(kPlayerSoundId, 30);
    auto player = make(record(10, 20));
    ASSERT_TRUE(player);
    player->play();
    run(1);
    // Touching the slider drops the progress timer, so that no tick moves the thumb away from the
    // finger during the drag.
    player->slider()->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    EXPECT_FALSE(player->processTimer());
    player->slider()->setValue(50);
    // The value was set from code, so the event that tells the player about the drag is sent by
    // hand.
    player->slider()->sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
    // Half of the clip: 10 + 0.5 x (20 - 10) = 15.
    EXPECT_NEAR(player->getCurrentPlaybackTime(), 15, 1e-6);
    EXPECT_EQ(player->currentTimeLabel()->text(), "0:15");
    // The rest is counted to the end of the sound, 30 - 15 = 15; counted to the clip's end it
    // would be 5.
    EXPECT_EQ(player->restTimeLabel()->text(), "-0:15");
    player->slider()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // Letting go brings the timer back, and the slider follows the sound again.
    ASSERT_TRUE(player->processTimer());
    run(2);
    EXPECT_NEAR(player->getCurrentPlaybackTime(), 17, 0.01);
    // (17 - 10) / (20 - 10) x 100 = 70; the tolerance of 1.1 allows for a thumb about 0.11 s
    // behind the sound.
    EXPECT_NEAR(player->slider()->value(), 70, 1.1);

    // stop returns to the very beginning, not to the clip.
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getCurrentPlaybackTime(), 0);
    EXPECT_EQ(player->slider()->value(), 0);

    // The pairs are minutes and whole seconds with fractions cut off, not rounded: 0.9 gives 0:00,
    // and 65.7 gives 1:05.
    const std::pair<std::int32_t, std::int32_t> expect[] = {{0, 0}, {1, 5}, {10, 0}};
    const double seconds[] = {0.9, 65.7, 600};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PelinorAudioPlayer::getTimeFrom(seconds[i]), expect[i]);
}

// The chat is played by three notifications, posted in the order will send, possibly an error, did
// send. What the player noted at the first one decides whether the later ones may start it again.
TEST_F(PelinorAudioPlayerTest,
       AQuestionToATeacherPausesOnlyWhatPlaysAndTheChatErrorRestartsOnlyThat) {
    storeTone(kPlayerSoundId, 30);
    struct Case {
        const char* name;
        bool playingBefore;
        bool chatErrorWhileAsking;
        bool playingWhileAsking;
        bool playingAfter;
    };
    const Case cases[] = {
        {"a playing sound pauses and resumes", true, false, false, true},
        {"a paused sound stays paused", false, false, false, false},
        {"a chat error restarts the interrupted sound", true, true, true, true},
        // The chat's failure never starts a sound the learner had paused.
        {"a chat error leaves a paused sound paused", false, true, false, false},
    };
    auto& center = base::NotificationCenter::defaultCenter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = make(record({}, {}));
        ASSERT_TRUE(player);
        if (c.playingBefore) player->play();
        // Time passes for the paused player too, which shows that its position does not move by
        // itself.
        run(3);
        const double position = player->getCurrentPlaybackTime();
        center.post("MsgWillSendQuestionsToTeacher");
        EXPECT_FALSE(player->isPlaying());
        // This flag keeps what was going on before the question; isPlaying() is false by now in
        // every case and could no longer tell the two apart.
        EXPECT_EQ(player->isPlayingWhenAsk(), c.playingBefore);
        // Two seconds of waiting must not move the position while the sound is held.
        run(2);
        EXPECT_NEAR(player->getCurrentPlaybackTime(), position, 1e-6);
        // The error comes while the question is still open and restarts an interrupted sound at
        // once, without waiting for the message below.
        if (c.chatErrorWhileAsking) center.post("MsgChatAudioUnKnownError");
        EXPECT_EQ(player->isPlaying(), c.playingWhileAsking);
        // After an error the sound is already playing again, and this message must leave it
        // playing.
        center.post("MsgDidSendQuestionsToTeacher");
        EXPECT_EQ(player->isPlaying(), c.playingAfter);
        // Playback goes on from where the question stopped it.
        if (c.playingAfter) {
            // No time has run since the restart, so the position must match almost exactly.
            EXPECT_NEAR(player->getCurrentPlaybackTime(), position, 1e-6);
        }
        player->clear();
    }
}

// Two kinds of failure are kept apart. A record without text under the key gives no player at all,
// while text that leads to no readable sound gives a complete strip whose inner player is null.
TEST_F(PelinorAudioPlayerTest, SoundsThatCannotBeReadLeaveAQuietPlayerAndMissingKeysNoView) {
    const std::string damaged = sample("damagedSound");
    const std::string voice = sample("voice");
    ASSERT_EQ(damaged.size(), 32u);
    download({damaged, voice});
    // Stored under the "mp3" extension only, so finding it depends on the player trying that name
    // as well.
    storeTone("00112233445566778899aabbccddeeff", 3, "mp3");

    struct Case {
        const char* name;
        base::Value page;
        bool view;
        bool sound;
    };
    const Case cases[] = {
        {"the service's voice", base::Value::dictionary({{"audio", voice}}), true, true},
        {"only the \".mp3\" copy is stored",
         base::Value::dictionary({{"audio", "00112233445566778899aabbccddeeff"}}), true, true},
        {"the service's damaged sound", base::Value::dictionary({{"audio", damaged}}), true, false},
        {"never downloaded",
         base::Value::dictionary({{"audio", "ffeeddccbbaa99887766554433221100"}}), true, false},
        {"not a resource id", base::Value::dictionary({{"audio", "../../Preferences/x"}}), true,
         false},
        {"no sound in the record", base::Value::dictionary({{"text", "Listen."}}), false, false},
        {"a number under the key", base::Value::dictionary({{"audio", 7}}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = make(c.page);
        ASSERT_EQ(player != nullptr, c.view);
        // The records that give no view end here; their sound column is not looked at.
        if (!player) continue;
        EXPECT_EQ(player->audioPlayer() != nullptr, c.sound);
        int began = 0;
        player->setAudioDidBegan([&] { ++began; });
        // Without a sound this must change nothing: no playing state and no call of the began
        // block.
        player->playControl();
        run(0.5);
        EXPECT_EQ(player->isPlaying(), c.sound);
        EXPECT_EQ(began, c.sound ? 1 : 0);
        if (!c.sound) {
            EXPECT_EQ(player->currentTimeLabel()->text(), "0:00");
            EXPECT_EQ(player->restTimeLabel()->text(), "-0:00");
            EXPECT_EQ(player->getCurrentPlaybackTime(), 0);
            // The controls stay in the strip even though there is nothing to play.
            EXPECT_TRUE(player->playButton()->superview());
            EXPECT_TRUE(player->slider()->superview());
        }
        player->clear();
    }
}

TEST_F(PelinorAudioPlayerTest, StylesNameTheirPicturesAndLayTheStripOut) {
    struct Case {
        int type;
        const char* play;
        const char* pause;
        const char* thumb;
        const char* highlighted;
        const char* back;
    };
    // The student edition on a tablet (the fixture starts in the teacher edition).
    editiontest::useStudentEdition();
    // 75 s is more than a minute, so the rest label has to show minutes as well.
    storeTone(kPlayerSoundId, 75);
    // Type 9 expects the same pictures as type 0, which makes type 0 the answer for a number
    // without a style of its own.
    const Case cases[] = {
        {0, "pelinor_audio_player_pause.png", "pelinor_audio_player_play.png",
         "pelinor_audio_player_play_thumb.png", "", "progress_bar.png"},
        {1, "blue-stop.png", "blue-play.png", "starfish.png", "starfish1.png", "wave-pattern.png"},
        {2, "audio-black-pause.png", "audio-black-play.png", "audio-yellow-line.png", "",
         "progress_bar.png"},
        {9, "pelinor_audio_player_pause.png", "pelinor_audio_player_play.png",
         "pelinor_audio_player_play_thumb.png", "", "progress_bar.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto info = PelinorAudioPlayer::getAudioPlayerInfoByType(c.type);
        EXPECT_EQ(info->playButtonImageName, c.play);
        EXPECT_EQ(info->pauseButtonImageName, c.pause);
        EXPECT_EQ(info->thumbNormolImageName, c.thumb);
        EXPECT_EQ(info->thumbHighlightedImageName, c.highlighted);
        EXPECT_EQ(info->backImageName, c.back);
        EXPECT_EQ(info->minimumTrackImageName, "1pixel-transparent.png");
        EXPECT_EQ(info->maximumTrackImageName, "1pixel-transparent.png");
        // Type 9 is checked for its picture names only; the strip is built for 0, 1 and 2.
        if (c.type > 2) continue;

        auto player =
            make(base::Value::dictionary({{"audio", kPlayerSoundId}, {"start", 3}}), c.type);
        ASSERT_TRUE(player);
        // Every picture the style names is in the bundle.
        for (const auto& name : {info->playButtonImageName, info->pauseButtonImageName,
                                 info->thumbNormolImageName, info->backImageName})
            EXPECT_TRUE(gfx::Image::imageNamed(name)) << name;
        const auto& slider = *player->slider();
        const auto& elapsed = *player->currentTimeLabel();
        const auto& rest = *player->restTimeLabel();
        EXPECT_EQ(player->frame().height(), player->playButton()->frame().height());
        // From left to right: button, gap of 5, elapsed label, gap of 5, slider, gap of 5, rest
        // label ending at 500. The slider takes whatever width the others leave.
        EXPECT_NEAR(elapsed.frame().minX(), player->playButton()->frame().maxX() + 5, 1e-9);
        EXPECT_NEAR(rest.frame().maxX(), 500, 1e-9);
        EXPECT_NEAR(slider.frame().minX(), elapsed.frame().maxX() + 5, 1e-9);
        EXPECT_NEAR(slider.frame().maxX(), rest.frame().minX() - 5, 1e-9);
        // A style with a highlighted thumb must show another picture while touched; the other
        // styles answer the same picture for both states.
        EXPECT_EQ(slider.thumbImageForState(ui::ControlState::Highlighted) !=
                      slider.thumbImageForState(ui::ControlState::Normal),
                  std::string(c.highlighted).size() > 0);
        EXPECT_EQ(elapsed.text(), "0:03");
        // 75 - 3 = 72 s, shown as 1:12.
        EXPECT_EQ(rest.text(), "-1:12");

        // A moment of playing, so that the thumb and the times have moved, on a page background.
        player->play();
        // Ends at 3 + 20 = 23 s, which puts the thumb at 20 / 72, or about 28 of 100.
        run(20);
        player->pause();
        // 40 points more than the strip in both directions leave a margin of 20 on each side once
        // it is centred.
        auto page = ui::View::create(gfx::Rect(0, 0, 540, player->frame().height() + 40));
        page->setBackgroundColor(gfx::Color::white());
        player->setCenter(page->bounds().center());
        page->addSubview(player);
        const auto path = screenshot(*page, "audio-player-style-" + std::to_string(c.type));
        auto image = gfx::Image::fromFile(path, 2);
        // Shows only that the picture was written and can be read back; its content is not
        // compared.
        ASSERT_TRUE(image);
        player->clear();
    }
}

}  // namespace
