#pragma once
// media::AudioOutput: where playing sources (sound players, film sound tracks, the speech
// synthesiser) are mixed. Headless (tests, screenshots, CI) it is a silent sink: sources advance
// with the run loop's clock and nothing is written anywhere, unless a capture is started: then
// the mix is rendered as the clock passes and kept, so a test can hear what was played. A
// desktop session may turn device output on; then a main-loop timer renders the mix for the
// clock interval just ahead and queues it on the SDL2 audio device, so what is heard follows the
// same clock that drives completions. Tests never open the device. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

namespace media {

// Anything the output mixes. Sources are held weakly: one that goes away falls silent.
class AudioSource {
  public:
    virtual ~AudioSource() = default;
    virtual bool isPlaying() const = 0;
    // Adds this source's mono samples for the clock interval
    // [fromClockTime, fromClockTime + out.size() / rate) to `out`, at its volume.
    virtual void mixInto(std::vector<float>& out, int rate, double fromClockTime) const = 0;
};

class AudioOutput {
  public:
    static AudioOutput& shared();

    void add(const std::shared_ptr<AudioSource>& source);
    void remove(const AudioSource* source);
    std::size_t activeCount() const;

    // The mono mix of every playing player over [fromClockTime, fromClockTime + frames / rate),
    // each at its volume, clipped to -1 ... 1.
    std::vector<float> render(double fromClockTime, int frames, int rate) const;

    // Opens the default SDL2 output device; false when there is none (the silent sink stays).
    bool enableDeviceOutput();
    void disableDeviceOutput();
    bool isDeviceOutput() const { return device_ != 0; }

    // Keeps the mix at `rate` from the clock's present on, rendered as the clock passes (the
    // headless sink's record of what was heard). A new start drops what was kept.
    void startCapture(int rate);
    void stopCapture();
    const std::vector<float>& captured() const { return captured_; }
    double captureStartTime() const { return captureStart_; }
    int captureRate() const { return captureRate_; }

  private:
    void pump();
    void updatePumpTimer();

    std::vector<std::weak_ptr<AudioSource>> players_;
    unsigned device_ = 0;  // SDL_AudioDeviceID
    int deviceRate_ = 0;
    double renderedUntil_ = 0;
    std::shared_ptr<void> pumpTimer_;
    int captureRate_ = 0;
    double captureStart_ = 0;
    std::vector<float> captured_;
};

}  // namespace media
