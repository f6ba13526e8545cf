#include "media/Microphone.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/Timer.h"
#include "media/AudioFormat.h"

namespace media {

namespace {
constexpr double kPumpInterval = 0.02;
constexpr char kSourceSetting[] = "media.microphoneFile";
}  // namespace

Microphone& Microphone::shared() {
    static Microphone microphone;
    return microphone;
}

void Microphone::resetForTesting() {
    auto& m = shared();
    if (m.timer_) std::static_pointer_cast<base::Timer>(m.timer_)->invalidate();
    m = Microphone();
}

bool Microphone::loadSource() {
    if (loaded_) return sourceRate_ > 0;
    loaded_ = true;
    std::string path = base::Settings::string(kSourceSetting);
    if (path.empty()) return false;
    auto pcm = decodeAudioFile(path);
    if (!pcm) return false;
    source_ = toMono(*pcm);
    sourceRate_ = pcm->sampleRate;
    return true;
}

bool Microphone::isAvailable() {
    return loadSource();
}

bool Microphone::addSink(MicrophoneSink* sink) {
    if (!sink || sink->sinkSampleRate() <= 0 || !loadSource()) return false;
    if (std::any_of(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; }))
        return true;
    double now = base::RunLoop::main().now();
    if (sinks_.empty()) {
        sourceStartClock_ = now;
        timer_ = base::Timer::scheduledTimer(kPumpInterval, true, [this](base::Timer&) { pump(); });
    }
    sinks_.push_back({sink, now, 0});
    return true;
}

void Microphone::removeSink(MicrophoneSink* sink) {
    auto it =
        std::find_if(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; });
    if (it == sinks_.end()) return;
    deliver(*it, base::RunLoop::main().now());
    // deliver() may have let the sink remove others; look it up again.
    it = std::find_if(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; });
    if (it != sinks_.end()) sinks_.erase(it);
    if (sinks_.empty() && timer_) {
        std::static_pointer_cast<base::Timer>(timer_)->invalidate();
        timer_.reset();
    }
}

void Microphone::pump() {
    double now = base::RunLoop::main().now();
    // A sink may detach itself (or another) while consuming: walk a snapshot.
    std::vector<MicrophoneSink*> snapshot;
    for (auto& a : sinks_) snapshot.push_back(a.sink);
    for (auto* sink : snapshot) {
        auto it =
            std::find_if(sinks_.begin(), sinks_.end(), [sink](auto& a) { return a.sink == sink; });
        if (it != sinks_.end()) deliver(*it, now);
    }
}

double Microphone::sourceSampleAt(double sourceTime) const {
    double pos = sourceTime * sourceRate_;
    if (pos < 0 || source_.empty()) return 0;
    auto a = std::size_t(pos);
    if (a >= source_.size()) return 0;  // silence after the file
    std::size_t b = std::min(a + 1, source_.size() - 1);
    double t = pos - double(a);
    return source_[a] * (1 - t) + source_[b] * t;
}

void Microphone::deliver(Attached& a, double now) {
    int rate = a.sink->sinkSampleRate();
    auto owed = std::uint64_t(std::max(0.0, std::floor((now - a.startClock) * rate + 1e-6)));
    if (owed <= a.produced) return;
    std::vector<std::int16_t> out(std::size_t(owed - a.produced));
    double offset = a.startClock - sourceStartClock_;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = offset + double(a.produced + i) / rate;
        out[i] = std::int16_t(std::lround(sourceSampleAt(t)));
    }
    a.produced = owed;
    MicrophoneSink* sink = a.sink;  // `a` may move if the sink changes the list
    sink->consumeSamples(out.data(), out.size());
}

}  // namespace media
