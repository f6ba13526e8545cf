#pragma once
// The sound track of a film, decoded as it is heard. It owns the film's playhead: while it plays,
// its position runs with the main run loop's clock (as every source of the shared output does,
// so what the device plays and what the picture shows are one time), and the player asks it for
// the time whenever it picks a picture, schedules the end or answers the played time.
//
// Samples are decoded just ahead of the interval asked for and dropped once it has passed, so a
// long film costs a few seconds of memory. A jump back or far ahead seeks the file. Headless, the
// player consumes the track as its clock moves (consumeUntil), so decoding costs what it would on
// a device. Main thread only. Only .cpp files of this module include it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/AudioOutput.h"

namespace media::detail {

class MovieSound : public AudioSource, public std::enable_shared_from_this<MovieSound> {
  public:
    static constexpr int kRate = 44100;

    // nullptr when the file has no sound track that can be decoded.
    static std::shared_ptr<MovieSound> open(const std::string& path);
    ~MovieSound() override;

    // Playhead control; `end` is where the sound stops (the clip's end).
    void start(double position, double end);
    void halt(double position);
    double position() const;
    void setEnd(double end) { end_ = end; }

    // Decodes up to the playhead and lets go of what has been heard.
    void consumeUntilNow();

    bool isPlaying() const override { return playing_; }
    void mixInto(std::vector<float>& out, int rate, double fromClockTime) const override;

    struct Stream;

  private:
    MovieSound() = default;

    std::unique_ptr<Stream> stream_;
    bool playing_ = false;
    double anchorClock_ = 0;
    double anchorPosition_ = 0;
    double end_ = 0;
};

}  // namespace media::detail
