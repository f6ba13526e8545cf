/*
 * Keeps source samples in source_ and resamples them for the attached sinks, whether they come
 * from a decoded file or from an SDL device. A repeating timer calls pump, which empties the
 * device queue, works out how far the source reaches and delivers what each sink is owed.
 * Positions in source_ count from sourceStartClock_, set when the first sink arrives. A sink is
 * tracked by its start time and a sample count, which lets different rates run side by side. When
 * the last one leaves, the timer stops and the device closes.
 */
#include "media/Microphone.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/Timer.h"
#include "media/AudioFormat.h"

namespace media {

namespace {
constexpr double kMicrophonePumpInterval = 0.02;
constexpr char kSourceSetting[] = "media.microphoneFile";
constexpr char kCaptureSetting[] = "media.captureDevice";
constexpr int kCaptureRate = 44100;
// Live samples are kept for this long; sinks are fed every 20 ms and never look further back.
constexpr double kCaptureKeepSeconds = 10;
}  // namespace

Microphone& Microphone::shared() {
    static Microphone microphone;
    return microphone;
}

// The timer's callback holds a bare `this` and the device is known by its id alone, so both are
// shut down before a fresh object overwrites them.
void Microphone::resetForTesting() {
    auto& m = shared();
    if (m.timer_) std::static_pointer_cast<base::Timer>(m.timer_)->invalidate();
    m.closeCapture();
    m = Microphone();
}

// Chooses the source once and afterwards answers from sourceRate_, which stays 0 when there is
// none. A file that failed to decode is therefore not tried again until loaded_ is cleared.
bool Microphone::loadSource() {
    if (loaded_) return sourceRate_ > 0;
    loaded_ = true;
    std::string path = base::Settings::string(kSourceSetting);
    if (path.empty()) {
        capture_ = captureEnabled_ || base::Settings::get(kCaptureSetting).boolValue();
        if (capture_) sourceRate_ = kCaptureRate;
        return capture_;
    }
    auto pcm = decodeAudioFile(path);
    if (!pcm) return false;
    source_ = toMono(*pcm);
    sourceRate_ = pcm->sampleRate;
    return true;
}

void Microphone::setCaptureDeviceEnabled(bool enabled) {
    captureEnabled_ = enabled;
    // A listening sink keeps the source it has; the next first sink reads the choice again.
    if (sinks_.empty()) {
        loaded_ = false;
        capture_ = false;
        sourceRate_ = 0;
        source_.clear();
    }
}

bool Microphone::isAvailable() {
    return loadSource();
}

// Adding a sink twice succeeds and leaves its place in the stream unchanged.
bool Microphone::addSink(MicrophoneSink* sink) {
    if (!sink || sink->sinkSampleRate() <= 0 || !loadSource()) return false;
    if (std::any_of(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; }))
        return true;
    double now = base::RunLoop::main().now();
    if (sinks_.empty()) {
        if (capture_ && !openCapture()) return false;
        // Source time 0 is now, which is what makes a file start from its beginning again.
        sourceStartClock_ = now;
        timer_ = base::Timer::scheduledTimer(kMicrophonePumpInterval, true,
                                             [this](base::Timer&) { pump(); });
    }
    // A sink hears from the point the source has reached: with a device, from the next sample.
    sinks_.push_back({sink, heardUntil(now), 0});
    return true;
}

void Microphone::removeSink(MicrophoneSink* sink) {
    auto it =
        std::find_if(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; });
    if (it == sinks_.end()) return;
    // Fetches what the device queued since the last timer tick, so the final delivery includes it.
    drainCapture();
    deliver(*it, heardUntil(base::RunLoop::main().now()));
    // deliver() may have let the sink remove others; look it up again.
    it = std::find_if(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; });
    if (it != sinks_.end()) sinks_.erase(it);
    if (sinks_.empty() && timer_) {
        std::static_pointer_cast<base::Timer>(timer_)->invalidate();
        timer_.reset();
    }
    if (sinks_.empty()) closeCapture();
}

bool Microphone::openCapture() {
    if (captureDevice_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No format changes are allowed in the open call below, so SDL converts to these values and
    // source_ is in mono at kCaptureRate whatever the hardware uses.
    SDL_AudioSpec want{}, have{};
    want.freq = kCaptureRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // No callback: samples are queued by SDL and taken on the main loop with SDL_DequeueAudio.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (id == 0) {
        // SDL counts subsystem starts; each successful one is matched by a quit, here or in
        // closeCapture.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    captureDevice_ = id;
    source_.clear();
    sourceDropped_ = 0;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void Microphone::closeCapture() {
    if (!captureDevice_) return;
    SDL_CloseAudioDevice(captureDevice_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    captureDevice_ = 0;
    source_.clear();
    sourceDropped_ = 0;
}

void Microphone::drainCapture() {
    if (!captureDevice_) return;
    std::int16_t buffer[4096];
    for (;;) {
        // SDL counts in bytes: a full buffer is 8192 bytes, or 4096 samples.
        Uint32 got = SDL_DequeueAudio(captureDevice_, buffer, sizeof buffer);
        if (got == 0) break;
        source_.insert(source_.end(), buffer, buffer + got / sizeof(std::int16_t));
    }
    auto keep = std::size_t(kCaptureKeepSeconds * sourceRate_);
    // At 44100 Hz `keep` is 441000 samples; nothing goes until there are more than 882000, then
    // the front is cut back to 441000. Waiting for double the size makes the costly erase rare,
    // and sourceDropped_ keeps older positions valid.
    if (source_.size() > 2 * keep) {
        std::size_t drop = source_.size() - keep;
        source_.erase(source_.begin(), source_.begin() + std::ptrdiff_t(drop));
        sourceDropped_ += drop;
    }
}

double Microphone::heardUntil(double now) const {
    if (!capture_) return now;
    // A device is timed by the samples that arrived, not by the clock: 88200 of them at 44100 Hz
    // reach 2 s past the start. If it lags, sinks wait instead of being given silence.
    return sourceStartClock_ + double(sourceDropped_ + source_.size()) / sourceRate_;
}

void Microphone::pump() {
    drainCapture();
    double now = heardUntil(base::RunLoop::main().now());
    // A sink may detach itself (or another) while consuming: walk a snapshot.
    std::vector<MicrophoneSink*> snapshot;
    for (auto& a : sinks_) snapshot.push_back(a.sink);
    for (auto* sink : snapshot) {
        auto it =
            std::find_if(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; });
        if (it != sinks_.end()) deliver(*it, now);
    }
}

// Interpolates linearly between neighbouring samples. For the second sample of a 16 kHz sink on a
// 44.1 kHz source, pos is 2.75625, so about 24% of sample 2 is mixed with 76% of sample 3. Times
// before the oldest kept sample read as silence.
double Microphone::sourceSampleAt(double sourceTime) const {
    double pos = sourceTime * sourceRate_ - double(sourceDropped_);
    if (pos < 0 || source_.empty()) return 0;
    auto a = std::size_t(pos);
    if (a >= source_.size()) return 0;  // silence after the file
    std::size_t b = std::min(a + 1, source_.size() - 1);
    double t = pos - double(a);
    return source_[a] * (1 - t) + source_[b] * t;
}

void Microphone::deliver(Attached& a, double now) {
    int rate = a.sink->sinkSampleRate();
    // Counts the total owed since the sink joined, so rounding does not add up from tick to tick.
    // 20 ms at 8 kHz is 160 samples; the small term keeps a product like 159.9999999 from losing
    // one.
    auto owed = std::uint64_t(std::max(0.0, std::floor((now - a.startClock) * rate + 1e-6)));
    if (owed <= a.produced) return;
    std::vector<std::int16_t> out(std::size_t(owed - a.produced));
    double offset = a.startClock - sourceStartClock_;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = offset + double(a.produced + i) / rate;
        out[i] = std::int16_t(std::lround(sourceSampleAt(t)));
    }
    // Recorded before the sink is called: if it removes itself while consuming, the nested
    // deliver() must not send these samples again.
    a.produced = owed;
    MicrophoneSink* sink = a.sink;  // `a` may move if the sink changes the list
    sink->consumeSamples(out.data(), out.size());
}

}  // namespace media
