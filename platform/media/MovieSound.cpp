/*
 * Decodes a film's sound track to mono float samples at kRate and adds them to output buffers in
 * step with the main run loop's clock. start() ties a film position to the current clock time and
 * joins the shared AudioOutput. From then on mixInto() turns each output sample's clock time into
 * a film position and reads it from Stream, while consumeUntilNow() moves the same Stream on
 * without producing output. Both use one sliding window of decoded sound, so either call may
 * decode, seek or discard old samples.
 */
#include "media/detail/MovieSound.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "media/detail/Ffmpeg.h"

namespace media::detail {

namespace {
constexpr std::int64_t kRate = MovieSound::kRate;
// Decoded sound kept behind the playhead (a render that starts a little late still finds it),
// and how far ahead a jump may go before it is cheaper to seek than to decode through.
constexpr std::int64_t kKeepBehind = kRate / 2;
constexpr std::int64_t kSeekAhead = kRate * 3;
// A hole in the timestamps wider than this is filled with silence; narrower ones are the
// codec's rounding and are played through.
constexpr std::int64_t kGapTolerance = kRate / 50;
}  // namespace

// The decoder and the window of mono float samples [start, start + samples.size()) on the
// film's time line (sample 0 is the film's time 0).
struct MovieSound::Stream {
    AVFormatContext* format = nullptr;
    CodecContextPtr codec;
    SwrContext* swr = nullptr;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    int index = -1;
    double timeBase = 0;
    double origin = 0;  // the file's start time: the film's time 0
    std::vector<float> samples;
    std::int64_t start = 0;
    bool placed = false;  // start is known (false after a seek until the first frame)
    bool ended = false;

    ~Stream() {
        swr_free(&swr);
        if (format) avformat_close_input(&format);
    }

    bool open(const std::string& path) {
        av_log_set_level(AV_LOG_QUIET);
        if (!packet || !frame) return false;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
            format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        index = openBestDecoder(format, AVMEDIA_TYPE_AUDIO, codec);
        if (index < 0) return false;
        const AVCodecContext* ctx = codec.get();
        if (ctx->sample_rate <= 0 || ctx->sample_rate > 384000 || ctx->ch_layout.nb_channels <= 0)
            return false;
        timeBase = av_q2d(format->streams[index]->time_base);
        // The container's start time is in AV_TIME_BASE units, not the stream's. Subtracting it
        // later puts a file whose timestamps begin at 1.4 s at film time 0.
        origin =
            format->start_time == AV_NOPTS_VALUE ? 0 : double(format->start_time) / AV_TIME_BASE;
        return resetResampler();
    }

    // Also run after each seek, so that samples still buffered from the old place do not leak into
    // the new one. A failure leaves swr null, which decodeOne() treats as the end of the track.
    bool resetResampler() {
        swr_free(&swr);
        AVChannelLayout mono;
        av_channel_layout_default(&mono, 1);
        if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, int(kRate), &codec->ch_layout,
                                codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        return true;
    }

    std::int64_t end() const { return start + std::int64_t(samples.size()); }

    void seek(std::int64_t sample) {
        double seconds = double(sample) / kRate + origin;
        auto ts = std::int64_t(seconds / timeBase);
        // Lands at or before the target, so the first frame may begin earlier than asked; placed
        // stays false until that frame fixes start.
        av_seek_frame(format, index, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec.get());
        resetResampler();
        samples.clear();
        start = sample;
        placed = false;
        ended = false;
    }

    // Appends one decoded frame; false at the end of the track.
    bool decodeOne() {
        while (true) {
            int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) break;
            if (rc == AVERROR_EOF || !swr) {
                ended = true;
                return false;
            }
            if (av_read_frame(format, packet.get()) < 0) {
                // A null packet starts draining: the next receive calls hand out the frames the
                // decoder still holds, then AVERROR_EOF ends the track.
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            if (packet->stream_index == index) avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
        }
        // Without a timestamp the frame is taken to follow the last one directly or, just after a
        // seek, to begin at the sample asked for.
        std::int64_t at = end();
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            double t = double(frame->best_effort_timestamp) * timeBase - origin;
            at = std::int64_t(std::llround(t * kRate));
        }
        if (!placed) {
            start = at;
            placed = true;
        } else if (at > end() + kGapTolerance) {
            // Keeps later sound in time: a frame 0.1 s past the end gets 0.1 s of zeros before it,
            // while one 0.01 s past is simply appended.
            samples.resize(samples.size() + std::size_t(at - end()), 0.0f);
        }
        // An upper bound that includes samples buffered in the resampler; the vector grows to it,
        // then shrinks to what swr_convert really gave.
        int maxOut = swr_get_out_samples(swr, frame->nb_samples);
        if (maxOut > 0) {
            std::size_t from = samples.size();
            samples.resize(from + std::size_t(maxOut));
            auto* dst = reinterpret_cast<std::uint8_t*>(samples.data() + from);
            int got = swr_convert(swr, &dst, maxOut,
                                  const_cast<const std::uint8_t**>(frame->extended_data),
                                  frame->nb_samples);
            samples.resize(from + std::size_t(std::max(got, 0)));
        }
        av_frame_unref(frame.get());
        return true;
    }

    // Makes samples [from, to) available where the track has them.
    void ensure(std::int64_t from, std::int64_t to) {
        // The window cannot grow backwards, so an earlier position needs a seek. Once the track
        // has ended, a jump ahead does not: nothing is left to decode.
        bool behind = placed && from < start;
        bool farAhead = !ended && from > end() + kSeekAhead;
        if (behind || farAhead) seek(std::max<std::int64_t>(from, 0));
        while ((!placed || end() < to) && !ended && decodeOne()) {
        }
        // Keeps half a second behind from: with start at 8 s and from at 10 s, 1.5 s is erased and
        // start becomes 9.5 s. Capping at end() keeps the erase inside the vector when from lies
        // past the decoded sound.
        std::int64_t drop = std::min(from - kKeepBehind, end()) - start;
        if (placed && drop > 0) {
            samples.erase(samples.begin(), samples.begin() + drop);
            start += drop;
        }
    }

    float at(std::int64_t sample) const {
        if (!placed || sample < start || sample >= end()) return 0.0f;
        return samples[std::size_t(sample - start)];
    }
};

std::shared_ptr<MovieSound> MovieSound::open(const std::string& path) {
    auto stream = std::make_unique<Stream>();
    if (!stream->open(path)) return nullptr;
    auto sound = std::shared_ptr<MovieSound>(new MovieSound());
    sound->stream_ = std::move(stream);
    return sound;
}

MovieSound::~MovieSound() {
    AudioOutput::shared().remove(this);
}

void MovieSound::start(double position, double end) {
    anchorClock_ = base::RunLoop::main().now();
    anchorPosition_ = std::max(0.0, position);
    end_ = end;
    // When already playing, only the anchor and the end change; the output is not joined twice.
    if (!playing_) {
        playing_ = true;
        AudioOutput::shared().add(shared_from_this());
    }
}

void MovieSound::halt(double position) {
    anchorPosition_ = std::max(0.0, position);
    if (!playing_) return;
    playing_ = false;
    AudioOutput::shared().remove(this);
}

double MovieSound::position() const {
    if (!playing_) return anchorPosition_;
    return anchorPosition_ + std::max(0.0, base::RunLoop::main().now() - anchorClock_);
}

void MovieSound::consumeUntilNow() {
    if (!playing_) return;
    auto now = std::int64_t(std::min(position(), end_) * kRate);
    stream_->ensure(now, now);
}

void MovieSound::mixInto(std::vector<float>& out, int rate, double fromClockTime) const {
    if (!playing_ || rate <= 0 || out.empty()) return;
    // With anchorPosition_ 10, anchorClock_ 100, fromClockTime 100.5 and rate 1000, sample 250
    // falls at 10 + 0.5 + 0.25 = 10.75 s of the film.
    auto positionAt = [&](std::size_t i) {
        return anchorPosition_ + (fromClockTime + double(i) / rate - anchorClock_);
    };
    double first = std::max(0.0, positionAt(0));
    double last = std::min(end_, positionAt(out.size()));
    if (last <= first) return;
    stream_->ensure(std::int64_t(first * kRate), std::int64_t(std::ceil(last * kRate)) + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double p = positionAt(i);
        if (p < 0) continue;
        if (p >= end_) break;
        // Adds rather than assigns, so sound already in the buffer is kept; at() gives silence
        // where the window has no sample.
        out[i] += stream_->at(std::int64_t(p * kRate));
    }
}

}  // namespace media::detail
