#pragma once
// media::AudioPlayer: one sound, decoded whole when the player is made, played on the shared
// output. Its position is a function of the main run loop's clock, so with the headless silent
// sink a 2.5-second sound finishes exactly 2.5 clock seconds after play(), and tests move the
// clock instead of waiting. Many players play at once; the output mixes them.
//
// Contract: create...() gives nullptr when the bytes cannot be decoded. finished(successfully)
// runs on the main loop when the last loop ends; stop() and pause() do not call it. A player that
// is destroyed while playing stops silently. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/AudioOutput.h"

namespace media {

struct PcmBuffer;

class AudioPlayer : public AudioSource, public std::enable_shared_from_this<AudioPlayer> {
  public:
    using Finished = std::function<void(AudioPlayer& player, bool successfully)>;

    static std::shared_ptr<AudioPlayer> createWithContentsOfFile(const std::string& path);
    static std::shared_ptr<AudioPlayer> createWithData(const std::vector<std::uint8_t>& bytes);
    // Samples made in the process (synthesised speech); nullptr for an empty buffer.
    static std::shared_ptr<AudioPlayer> createWithPcm(PcmBuffer pcm);
    ~AudioPlayer() override;

    bool prepareToPlay();
    bool play();
    void pause();
    void stop();
    bool isPlaying() const override { return playing_; }

    double duration() const { return duration_; }
    // Position within the current loop, 0 ... duration.
    double currentTime() const;
    void setCurrentTime(double seconds);

    float volume() const { return volume_; }
    void setVolume(float volume);
    // 0 plays once, n plays n + 1 times, any negative number loops until stopped.
    int numberOfLoops() const { return loops_; }
    void setNumberOfLoops(int loops);

    int numberOfChannels() const;
    int sampleRate() const;
    const std::string& path() const { return path_; }

    void setFinished(Finished finished) { finished_ = std::move(finished); }

    // Mixes this player's samples for the clock interval [fromTime, fromTime + frames/rate) into
    // `out` (mono float accumulators) at its volume. The output renders on the main thread, the
    // only thread that changes players, and hands finished buffers to the device.
    void mixInto(std::vector<float>& out, int rate, double fromClockTime) const override;

  private:
    explicit AudioPlayer(std::shared_ptr<const PcmBuffer> pcm);
    // Seconds played since the anchor, loops included.
    double elapsedAt(double clockTime) const;
    void reanchor(double position);
    void scheduleFinish();
    void onFinish();

    std::shared_ptr<const PcmBuffer> pcm_;
    std::string path_;
    double duration_ = 0;
    bool playing_ = false;
    float volume_ = 1.0f;
    int loops_ = 0;
    // While playing, the position is anchorPosition_ + (now - anchorClock_), folded into loops;
    // loopsLeft_ counts the extra loops still to play from the anchor.
    double anchorClock_ = 0;
    double anchorPosition_ = 0;
    int loopsLeft_ = 0;
    bool resumable_ = false;  // paused: play() keeps loopsLeft_
    std::uint64_t finishTask_ = 0;
    Finished finished_;
};

}  // namespace media
