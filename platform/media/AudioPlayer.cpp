/*
 * Plays a decoded sound by arithmetic on the main run loop's clock; no thread or counter moves the
 * position. play() fixes an anchor (a clock time and a position), registers with the shared output
 * and posts a delayed task for the end. currentTime(), pause() and mixInto() all work from that
 * same anchor, so what is heard, what is reported and when the sound finishes agree. Code that
 * moves the anchor or the loop count during play must therefore post the finish task again.
 */
#include "media/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "media/AudioFormat.h"
#include "media/AudioOutput.h"

namespace media {

std::shared_ptr<AudioPlayer> AudioPlayer::createWithContentsOfFile(const std::string& path) {
    auto pcm = decodeAudioFile(path);
    if (!pcm) return nullptr;
    auto player = std::shared_ptr<AudioPlayer>(
        new AudioPlayer(std::make_shared<const PcmBuffer>(std::move(*pcm))));
    player->path_ = path;
    return player;
}

std::shared_ptr<AudioPlayer> AudioPlayer::createWithData(const std::vector<std::uint8_t>& bytes) {
    auto pcm = decodeAudio(bytes);
    if (!pcm) return nullptr;
    return std::shared_ptr<AudioPlayer>(
        new AudioPlayer(std::make_shared<const PcmBuffer>(std::move(*pcm))));
}

std::shared_ptr<AudioPlayer> AudioPlayer::createWithPcm(PcmBuffer pcm) {
    if (pcm.sampleRate <= 0 || pcm.channels <= 0 || pcm.frames() == 0) return nullptr;
    return std::shared_ptr<AudioPlayer>(
        new AudioPlayer(std::make_shared<const PcmBuffer>(std::move(pcm))));
}

AudioPlayer::AudioPlayer(std::shared_ptr<const PcmBuffer> pcm)
    : pcm_(std::move(pcm)), duration_(pcm_->duration()) {}

AudioPlayer::~AudioPlayer() {
    if (finishTask_) base::RunLoop::main().cancel(finishTask_);
    AudioOutput::shared().remove(this);
}

int AudioPlayer::numberOfChannels() const {
    return pcm_->channels;
}
int AudioPlayer::sampleRate() const {
    return pcm_->sampleRate;
}

void AudioPlayer::setNumberOfLoops(int loops) {
    loops_ = loops;
    // An idle player only stores the number; play() copies it into loopsLeft_ on a fresh start.
    if (!playing_ && !resumable_) return;
    // Takes effect at once, counting from the loop now playing.
    bool wasPlaying = playing_;
    // Pausing folds the loops already done into the anchor, so the new count starts from the
    // current loop. With a 2-second sound 5 seconds in, the anchor becomes 1, and setting one loop
    // leaves 2 * 2 - 1 = 3 seconds to play.
    pause();
    loopsLeft_ = loops < 0 ? -1 : loops;
    if (wasPlaying) play();
}

bool AudioPlayer::prepareToPlay() {
    return duration_ > 0;
}

double AudioPlayer::elapsedAt(double clockTime) const {
    // A clock time before the anchor reads as the anchor position, not as an earlier one.
    return anchorPosition_ + std::max(0.0, clockTime - anchorClock_);
}

double AudioPlayer::currentTime() const {
    if (!playing_) return anchorPosition_;
    double elapsed = elapsedAt(base::RunLoop::main().now());
    if (duration_ <= 0) return 0;
    // For a 2.5-second sound with one extra loop, 4 seconds elapsed reads as 1.5. At 5 seconds
    // fmod gives 0, which is why the end is tested separately.
    double position = std::fmod(elapsed, duration_);
    // Between the last sample and the finish callback the position reads as the end.
    if (loopsLeft_ >= 0 && elapsed >= duration_ * (loopsLeft_ + 1)) return duration_;
    return position;
}

void AudioPlayer::reanchor(double position) {
    anchorClock_ = base::RunLoop::main().now();
    anchorPosition_ = std::clamp(position, 0.0, duration_);
}

bool AudioPlayer::play() {
    if (duration_ <= 0) return false;
    if (playing_) return true;
    // A player left at its very end starts over instead of finishing at once.
    if (anchorPosition_ >= duration_) anchorPosition_ = 0;
    // Only a fresh start reloads the loop count; after pause() the loops that were left still
    // hold.
    if (!resumable_) loopsLeft_ = loops_ < 0 ? -1 : loops_;
    resumable_ = false;
    reanchor(anchorPosition_);
    playing_ = true;
    AudioOutput::shared().add(shared_from_this());
    scheduleFinish();
    return true;
}

void AudioPlayer::pause() {
    if (!playing_) return;
    // Splits the elapsed time into whole loops and a rest. A 2.5-second sound with two extra
    // loops, paused after 6 seconds, has done 2, so loopsLeft_ becomes 0 and the anchor 1.0. This
    // must happen while anchorClock_ still describes the running stretch.
    double elapsed = elapsedAt(base::RunLoop::main().now());
    int done = duration_ > 0 ? int(elapsed / duration_) : 0;
    if (loopsLeft_ >= 0) loopsLeft_ = std::max(0, loopsLeft_ - done);
    anchorPosition_ = std::min(elapsed - done * duration_, duration_);
    playing_ = false;
    if (finishTask_) base::RunLoop::main().cancel(finishTask_);
    finishTask_ = 0;
    AudioOutput::shared().remove(this);
    // play() resumes with the loops that were left.
    resumable_ = true;
}

// Keeps the position and the remaining loops just as pause() does, so a later play() goes on from
// there.
void AudioPlayer::stop() {
    if (!playing_) return;
    pause();
}

void AudioPlayer::setCurrentTime(double seconds) {
    // NaN would pass through the clamp in reanchor() and spoil each later position.
    if (!std::isfinite(seconds)) return;
    reanchor(seconds);
    if (playing_) scheduleFinish();
}

void AudioPlayer::setVolume(float volume) {
    if (std::isfinite(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioPlayer::scheduleFinish() {
    auto& loop = base::RunLoop::main();
    if (finishTask_) loop.cancel(finishTask_);
    finishTask_ = 0;
    if (loopsLeft_ < 0) return;  // loops until stopped
    // The anchor lies inside the first of the loops still to play: 2.5 seconds, one extra loop and
    // an anchor of 1.0 leave 2.5 * 2 - 1.0 = 4 seconds.
    double remaining = duration_ * (loopsLeft_ + 1) - anchorPosition_;
    // The waiting task holds no ownership, so it does not keep a dropped player alive.
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    finishTask_ = loop.postDelayed(std::max(0.0, remaining), [weak] {
        if (auto self = weak.lock()) self->onFinish();
    });
}

void AudioPlayer::onFinish() {
    // The state is reset before the callback runs, so the callback may call play() again and get a
    // fresh start. Clearing the id first keeps later code from cancelling a task that has already
    // run.
    finishTask_ = 0;
    playing_ = false;
    anchorPosition_ = 0;
    resumable_ = false;
    auto keep = shared_from_this();  // the callback may drop the owner's reference
    AudioOutput::shared().remove(this);
    if (finished_) finished_(*this, true);
}

void AudioPlayer::mixInto(std::vector<float>& out, int rate, double fromClockTime) const {
    if (!playing_ || rate <= 0 || duration_ <= 0) return;
    const PcmBuffer& pcm = *pcm_;
    std::size_t frames = pcm.frames();
    double total = loopsLeft_ < 0 ? -1 : duration_ * (loopsLeft_ + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double elapsed = elapsedAt(fromClockTime + double(i) / rate);
        if (total >= 0 && elapsed >= total) break;
        // Takes the frame at or before each output instant, without interpolation: a 24000 Hz
        // sound rendered at 48000 Hz uses each frame twice.
        std::size_t frame = std::size_t(std::fmod(elapsed, duration_) * pcm.sampleRate);
        if (frame >= frames) continue;
        int sum = 0;
        for (int c = 0; c < pcm.channels; ++c) sum += pcm.samples[frame * pcm.channels + c];
        // Averages the channels and scales to -1 ... 1. Stereo samples 16384 and 0 give 16384 /
        // 65536 = 0.25 before volume. Adding rather than assigning keeps what other sources put in
        // `out`.
        out[i] += volume_ * float(sum) / float(pcm.channels * 32768);
    }
}

}  // namespace media
