#pragma once
// media::AudioRecorder: records the shared microphone into a file as linear PCM, mono, signed
// 16-bit little-endian, at the rate of its settings; the container follows the file's extension
// ("record.caf" is CAF, "record_for_amr.wav" is WAV). Several recorders may record at once,
// each at its own rate, and one may switch files while another keeps going.
//
// record() fails (false) when the session's category does not allow recording, there is no
// microphone or the file cannot be created. stop() completes the file and then, on the main loop,
// calls finished(successfully). Level metering follows the usual dB scale: 0 dB is full scale,
// -160 dB is silence; the average is the RMS of what arrived since the previous updateMeters().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "media/Microphone.h"

namespace media {

class PcmFileWriter;

struct RecorderSettings {
    int sampleRate = 44100;
    int numberOfChannels = 1;
    int bitDepth = 16;
    bool isBigEndian = false;
    bool isFloat = false;
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder>, private MicrophoneSink {
  public:
    using Finished = std::function<void(AudioRecorder& recorder, bool successfully)>;
    static constexpr float kSilenceDb = -160.0f;

    // nullptr for settings other than mono 16-bit little-endian integer PCM.
    static std::shared_ptr<AudioRecorder> create(const std::string& path,
                                                 RecorderSettings settings);
    ~AudioRecorder() override;

    bool prepareToRecord();
    bool record();
    void pause();
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds recorded into the current file.
    double currentTime() const;
    const std::string& path() const { return path_; }
    const RecorderSettings& settings() const { return settings_; }
    bool deleteRecording();

    bool isMeteringEnabled() const { return metering_; }
    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    void updateMeters();
    float averagePowerForChannel(int channel) const { return channel == 0 ? average_ : kSilenceDb; }
    float peakPowerForChannel(int channel) const { return channel == 0 ? peak_ : kSilenceDb; }

    void setFinished(Finished finished) { finished_ = std::move(finished); }

  private:
    AudioRecorder(std::string path, RecorderSettings settings);
    int sinkSampleRate() const override { return settings_.sampleRate; }
    void consumeSamples(const std::int16_t* samples, std::size_t count) override;

    std::string path_;
    RecorderSettings settings_;
    std::unique_ptr<PcmFileWriter> writer_;
    bool recording_ = false;
    bool writeFailed_ = false;
    bool metering_ = false;
    double sumSquares_ = 0;
    std::size_t meterCount_ = 0;
    int meterPeak_ = 0;
    float average_ = kSilenceDb;
    float peak_ = kSilenceDb;
    Finished finished_;
};

// The dB level of an RMS amplitude relative to full scale (1.0), floored at -160.
float powerInDb(double amplitude);

}  // namespace media
