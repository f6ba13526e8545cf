/*
 * Plays the new-message chime and keeps what tests read back. A play notes the clock time, adds a
 * call record, drops players that have finished, then starts a new one on samples synthesised
 * once. Process-wide lists hold the times and the players, so both outlast the call until the
 * reset registered at the end empties them.
 */
#include "services/ChatDeviceUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "media/AudioFormat.h"
#include "media/AudioPlayer.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::vector<double>& chatDeviceSoundTimes() {
    static std::vector<double> times;
    return times;
}

// The players still sounding: a player that goes away falls silent.
std::vector<std::shared_ptr<media::AudioPlayer>>& soundingPlayers() {
    static std::vector<std::shared_ptr<media::AudioPlayer>> players;
    return players;
}

// Two bell-like notes, a fifth apart and falling, each dying away.
media::PcmBuffer newMessageChime() {
    constexpr int kRate = 22050;
    struct Note {
        double start, length, frequency;
    };
    constexpr Note notes[] = {{0.0, 0.2, 1318.5}, {0.15, 0.3, 880.0}};
    media::PcmBuffer pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    // 0.45 s at 22050 Hz truncates to 9922 frames. The second note starts at frame 3307 and runs
    // 6615, ending exactly there; the loop's bound would cut a longer one.
    const auto frames = std::size_t(ChatDeviceUtil::kNewMessageSoundSeconds * kRate);
    std::vector<double> mix(frames, 0.0);
    for (const Note& note : notes) {
        const auto from = std::size_t(note.start * kRate);
        const auto count = std::size_t(note.length * kRate);
        for (std::size_t i = 0; i < count && from + i < frames; ++i) {
            const double t = double(i) / kRate;
            // The gain climbs from 0 to 1 over the first 5 ms, so a note does not start with a
            // click.
            const double attack = std::min(1.0, t / 0.005);
            const double decay = std::exp(-t * 9.0);
            // Added, not assigned, because the notes overlap from 0.15 to 0.2 s; at 0.35 each the
            // sum stays within 0.7.
            mix[from + i] +=
                0.35 * attack * decay * std::sin(2 * std::numbers::pi * note.frequency * t);
        }
    }
    pcm.samples.reserve(frames);
    for (double v : mix)
        pcm.samples.push_back(std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    return pcm;
}
}  // namespace

void ChatDeviceUtil::playNewMessageSound() {
    chatDeviceSoundTimes().push_back(base::RunLoop::main().now());
    CallRecord::add("ChatDeviceUtil", "playNewMessageSound");
    auto& players = soundingPlayers();
    std::erase_if(players, [](const auto& p) { return !p->isPlaying(); });
    static const media::PcmBuffer chime = newMessageChime();
    auto player = media::AudioPlayer::createWithPcm(chime);
    // Holding the pointer lets the chime sound on after this returns; a player that fails to start
    // is dropped.
    if (player && player->play()) players.push_back(std::move(player));
}

void ChatDeviceUtil::playVibration() {
    CallRecord::add("ChatDeviceUtil", "playVibration");
}

const std::vector<double>& ChatDeviceUtil::soundTimes() {
    return chatDeviceSoundTimes();
}

void ChatDeviceUtil::resetForTesting() {
    chatDeviceSoundTimes().clear();
    soundingPlayers().clear();
}

static const base::TestResetRegistration chatDeviceUtilReset("ChatDeviceUtil",
                                                             base::ResetLayer::Services, [] {
                                                                 ChatDeviceUtil::resetForTesting();
                                                             });

}  // namespace services
