/*
 * Mixes the registered sources for a stretch of clock time and sends the result to an SDL device,
 * a capture buffer or both. A repeating timer calls pump, which works out how many frames each of
 * the two still needs and renders them. The timer runs only while one of them is active, so each
 * change to the device or the capture rate is followed by updatePumpTimer. Sources are held
 * weakly, and expired ones are skipped until the next add or remove erases them.
 */
#include "media/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/RunLoop.h"
#include "base/Timer.h"
#include "media/AudioPlayer.h"

namespace media {

namespace {
constexpr double kPumpInterval = 0.02;
// Five pump intervals, so a few late timer calls do not leave the device without sound.
constexpr double kLeadSeconds = 0.1;  // how far ahead of the clock the device is kept fed
}  // namespace

AudioOutput& AudioOutput::shared() {
    static AudioOutput output;
    return output;
}

void AudioOutput::add(const std::shared_ptr<AudioSource>& source) {
    // Keeps a source from being listed, and so mixed, twice.
    remove(source.get());
    players_.push_back(source);
}

void AudioOutput::remove(const AudioSource* player) {
    std::erase_if(players_, [player](const std::weak_ptr<AudioSource>& weak) {
        auto p = weak.lock();
        return !p || p.get() == player;
    });
}

std::size_t AudioOutput::activeCount() const {
    return std::size_t(std::count_if(players_.begin(), players_.end(), [](const auto& weak) {
        auto p = weak.lock();
        return p && p->isPlaying();
    }));
}

std::vector<float> AudioOutput::render(double fromClockTime, int frames, int rate) const {
    std::vector<float> mix(std::size_t(std::max(frames, 0)), 0.0f);
    // A source may add or remove sources while it renders (a speech that ends); mix a copy.
    const auto players = players_;
    for (const auto& weak : players)
        if (auto p = weak.lock()) p->mixInto(mix, rate, fromClockTime);
    // pump scales these values to 16-bit integers, and a value such as 1.5 would give 49150, which
    // does not fit.
    for (float& s : mix) s = std::clamp(s, -1.0f, 1.0f);
    return mix;
}

bool AudioOutput::enableDeviceOutput() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // With no callback in want, the device takes its sound from SDL_QueueAudio. The final 0 allows
    // no format changes, so SDL converts if the hardware differs.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_ = id;
    deviceRate_ = have.freq;
    renderedUntil_ = base::RunLoop::main().now();
    // SDL opens devices paused; 0 starts playback.
    SDL_PauseAudioDevice(id, 0);
    updatePumpTimer();
    return true;
}

void AudioOutput::disableDeviceOutput() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Must be cleared before updatePumpTimer, which reads it to decide whether the timer is still
    // wanted.
    device_ = 0;
    updatePumpTimer();
}

void AudioOutput::startCapture(int rate) {
    captured_.clear();
    captureRate_ = std::max(rate, 0);
    captureStart_ = base::RunLoop::main().now();
    updatePumpTimer();
}

void AudioOutput::stopCapture() {
    // Runs while the rate is still set, so the time since the last timer call is captured too.
    pump();
    captureRate_ = 0;
    updatePumpTimer();
}

void AudioOutput::updatePumpTimer() {
    bool wanted = device_ != 0 || captureRate_ > 0;
    if (wanted == (pumpTimer_ != nullptr)) return;
    if (pumpTimer_) std::static_pointer_cast<base::Timer>(pumpTimer_)->invalidate();
    pumpTimer_.reset();
    if (wanted)
        pumpTimer_ =
            base::Timer::scheduledTimer(kPumpInterval, true, [this](base::Timer&) { pump(); });
}

void AudioOutput::pump() {
    double now = base::RunLoop::main().now();
    if (captureRate_ > 0) {
        // Exactly the clock interval that has passed since the last pump.
        auto until = std::int64_t(std::floor((now - captureStart_) * captureRate_));
        // Counting from the start of the capture keeps rounding from adding up: at 8000 Hz, 0.0201
        // s is 160.8 samples, so 160 are taken now and the fraction counts toward the next call.
        auto done = std::int64_t(captured_.size());
        if (until > done) {
            auto mix = render(captureStart_ + double(done) / captureRate_, int(until - done),
                              captureRate_);
            captured_.insert(captured_.end(), mix.begin(), mix.end());
        }
    }
    if (!device_) return;
    // After a stall, start again from now rather than play a burst of the past.
    if (renderedUntil_ < now) renderedUntil_ = now;
    // Only the gap up to the lead is filled: with 0.08 s already queued, about 0.02 s or 882
    // frames at 44100 Hz are added.
    double target = now + kLeadSeconds;
    int frames = int((target - renderedUntil_) * deviceRate_);
    if (frames <= 0) return;
    auto mix = render(renderedUntil_, frames, deviceRate_);
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) pcm[i] = std::int16_t(mix[i] * 32767.0f);
    SDL_QueueAudio(device_, pcm.data(), Uint32(pcm.size() * sizeof(std::int16_t)));
    // Advances by the whole frames rendered, not to target, so the fraction cut off above is made
    // up next time.
    renderedUntil_ += double(frames) / deviceRate_;
}

}  // namespace media
