#pragma once
// media::AudioOutput: where playing players are mixed. Headless (tests, screenshots, CI) it is a
// silent sink: players advance with the run loop's clock and nothing is written anywhere. A
// desktop session may turn device output on; then a main-loop timer renders the mix for the
// clock interval just ahead and queues it on the SDL2 audio device, so what is heard follows the
// same clock that drives completions. Tests never open the device. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

namespace media {

class AudioPlayer;

class AudioOutput {
  public:
    static AudioOutput& shared();

    void add(const std::shared_ptr<AudioPlayer>& player);
    void remove(const AudioPlayer* player);
    std::size_t activeCount() const;

    // The mono mix of every playing player over [fromClockTime, fromClockTime + frames / rate),
    // each at its volume, clipped to -1 ... 1.
    std::vector<float> render(double fromClockTime, int frames, int rate) const;

    // Opens the default SDL2 output device; false when there is none (the silent sink stays).
    bool enableDeviceOutput();
    void disableDeviceOutput();
    bool isDeviceOutput() const { return device_ != 0; }

  private:
    void pump();

    std::vector<std::weak_ptr<AudioPlayer>> players_;
    unsigned device_ = 0;  // SDL_AudioDeviceID
    int deviceRate_ = 0;
    double renderedUntil_ = 0;
    std::shared_ptr<void> pumpTimer_;
};

}  // namespace media
