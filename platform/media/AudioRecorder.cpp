/*
 * Registers with the shared microphone as a sink and writes the samples it is handed to a PCM
 * file, adding up level figures on the way when metering is on. record() opens the file if needed
 * and then attaches; pause() only detaches, so the next record() appends to the same file. stop()
 * closes the file and reports the result later from the main loop.
 */
#include "media/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/RunLoop.h"
#include "media/AudioSession.h"
#include "media/PcmFile.h"

namespace media {

float powerInDb(double amplitude) {
    // The negated test also sends NaN to silence, not just zero and negative values.
    if (!(amplitude > 0)) return AudioRecorder::kSilenceDb;
    // Half of full scale gives 20 * log10(0.5), about -6 dB.
    return float(std::max<double>(AudioRecorder::kSilenceDb, 20.0 * std::log10(amplitude)));
}

std::shared_ptr<AudioRecorder> AudioRecorder::create(const std::string& path,
                                                     RecorderSettings settings) {
    if (path.empty() || settings.numberOfChannels != 1 || settings.bitDepth != 16 ||
        settings.isBigEndian || settings.isFloat || settings.sampleRate < 8000 ||
        settings.sampleRate > 192000)
        return nullptr;
    return std::shared_ptr<AudioRecorder>(new AudioRecorder(path, settings));
}

AudioRecorder::AudioRecorder(std::string path, RecorderSettings settings)
    : path_(std::move(path)), settings_(settings) {}

AudioRecorder::~AudioRecorder() {
    if (recording_) Microphone::shared().removeSink(this);
}

bool AudioRecorder::prepareToRecord() {
    // An open writer is kept, which is what lets recording go on after a pause without truncating
    // the file.
    if (writer_) return true;
    writer_ = PcmFileWriter::open(path_, settings_.sampleRate);
    writeFailed_ = false;
    return writer_ != nullptr;
}

bool AudioRecorder::record() {
    if (recording_) return true;
    if (!AudioSession::sharedInstance().canRecord()) return false;
    if (!prepareToRecord()) return false;
    if (!Microphone::shared().addSink(this)) return false;
    recording_ = true;
    return true;
}

void AudioRecorder::pause() {
    if (!recording_) return;
    Microphone::shared().removeSink(this);
    recording_ = false;
}

void AudioRecorder::stop() {
    bool hadFile = writer_ != nullptr;
    // Detaching first means no samples reach the writer while it is being closed.
    pause();
    if (!hadFile) return;
    bool ok = !writeFailed_;
    writer_->close();
    writer_.reset();
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    // The result is captured now because the recorder may have started another file before the
    // task runs. Posting also keeps the callback from running inside stop().
    base::RunLoop::main().post([weak, ok] {
        auto self = weak.lock();
        if (self && self->finished_) self->finished_(*self, ok);
    });
}

double AudioRecorder::currentTime() const {
    return writer_ ? double(writer_->framesWritten()) / settings_.sampleRate : 0.0;
}

bool AudioRecorder::deleteRecording() {
    if (recording_) return false;
    // The writer is dropped before the file is removed, so currentTime() reads 0 afterwards.
    writer_.reset();
    return std::remove(path_.c_str()) == 0;
}

void AudioRecorder::consumeSamples(const std::int16_t* samples, std::size_t count) {
    // One failed write marks the whole file as failed until the next one is opened; stop() passes
    // that on.
    if (writer_ && !writer_->write(samples, count)) writeFailed_ = true;
    if (!metering_) return;
    for (std::size_t i = 0; i < count; ++i) {
        double s = samples[i];
        sumSquares_ += s * s;
        // Widening to int first matters for -32768, whose magnitude does not fit in 16 bits.
        meterPeak_ = std::max(meterPeak_, std::abs(int(samples[i])));
    }
    meterCount_ += count;
}

void AudioRecorder::updateMeters() {
    if (recording_) Microphone::shared().pump();
    if (meterCount_ == 0) return;  // nothing new: keep the last reading
    // Root of the mean square, scaled to full scale: a steady 16384 gives 0.5, about -6 dB. The
    // sums are then cleared so the next reading covers new samples only.
    average_ = powerInDb(std::sqrt(sumSquares_ / double(meterCount_)) / 32768.0);
    peak_ = powerInDb(meterPeak_ / 32768.0);
    sumSquares_ = 0;
    meterCount_ = 0;
    meterPeak_ = 0;
}

}  // namespace media
