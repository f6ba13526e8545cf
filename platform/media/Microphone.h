#pragma once
// media::Microphone: the one capture source, fanned out to every sink at the sink's own rate
// (a 44.1 kHz recorder, an 8 kHz recorder and the 16 kHz recogniser hear the same voice at the
// same clock time). The source is the WAV (or any decodable sound) named by the setting
// "media.microphoneFile": tests feed a spoken answer that way, followed by silence once the file
// ends. A desktop session sets "media.captureDevice" to true instead to hear the default SDL2
// capture device; the device is opened only while a sink listens. With neither setting there is
// no microphone and recording fails cleanly (tests never open a device).
//
// Samples are delivered on the main run loop as the clock advances (a 20 ms timer, and a final
// flush when a sink leaves), so time in tests stays virtual. The source restarts from its
// beginning when the first sink arrives after all had left. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

class MicrophoneSink {
  public:
    virtual ~MicrophoneSink() = default;
    virtual int sinkSampleRate() const = 0;
    // Mono signed 16-bit samples at sinkSampleRate().
    virtual void consumeSamples(const std::int16_t* samples, std::size_t count) = 0;
};

class Microphone {
  public:
    static Microphone& shared();
    // Drops every sink and reads the setting again on next use.
    static void resetForTesting();

    bool isAvailable();
    // A desktop session's switch for the capture device, as the "media.captureDevice" setting
    // would be (a microphone file still comes first). Read again once no sink listens.
    void setCaptureDeviceEnabled(bool enabled);
    // The sink starts receiving what the microphone hears from now on. Not owned.
    bool addSink(MicrophoneSink* sink);
    // Delivers what the sink is owed up to now, then detaches it.
    void removeSink(MicrophoneSink* sink);
    std::size_t sinkCount() const { return sinks_.size(); }

    // Delivers what every sink is owed up to the clock's now (the timer calls this).
    void pump();

  private:
    struct Attached {
        MicrophoneSink* sink;
        double startClock;       // clock time of the sink's first sample
        std::uint64_t produced;  // samples delivered so far
    };
    bool loadSource();
    bool openCapture();
    void closeCapture();
    void drainCapture();
    // The clock time up to which the source has samples: now for a file, what arrived for a device.
    double heardUntil(double now) const;
    void deliver(Attached& a, double now);
    double sourceSampleAt(double sourceTime) const;

    bool loaded_ = false;
    bool capture_ = false;              // a live device, not a file
    bool captureEnabled_ = false;       // setCaptureDeviceEnabled()
    unsigned captureDevice_ = 0;        // SDL_AudioDeviceID while open
    std::uint64_t sourceDropped_ = 0;   // live samples already discarded from the front of source_
    std::vector<std::int16_t> source_;  // mono
    int sourceRate_ = 0;
    double sourceStartClock_ = 0;
    std::vector<Attached> sinks_;
    std::shared_ptr<void> timer_;
};

}  // namespace media
