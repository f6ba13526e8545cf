/*
 * Uses FFmpeg to read media held in memory, opens a decoder for the best stream of a kind, and
 * converts decoded frames to 16-bit PCM or to opaque BGRA pixels. For sound, the demuxer yields
 * packets, the decoder turns them into frames and the resampler turns those into interleaved
 * samples. The demuxer borrows its bytes and FFmpeg calls back into it, so both must outlive any
 * reading from its format context.
 */
#include "media/detail/Ffmpeg.h"

#include <algorithm>
#include <cstring>

#include "media/detail/Decoders.h"

namespace media::detail {

MemoryDemuxer::MemoryDemuxer(const std::uint8_t* bytes, std::size_t size)
    : bytes_(bytes), size_(std::int64_t(size)) {
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    if (!buffer) return;
    // `this` is handed to the callbacks, so the object must stay at the same address while the
    // context exists.
    io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &MemoryDemuxer::read, nullptr,
                             &MemoryDemuxer::seek);
    if (!io_) {
        // The buffer belongs to the I/O context only once that exists; until then it has to be
        // freed here.
        av_free(buffer);
        return;
    }
    AVFormatContext* fmt = avformat_alloc_context();
    if (!fmt) return;
    fmt->pb = io_;
    // Tells FFmpeg that the I/O context is the caller's, so closing the format leaves io_ for the
    // destructor to free. The early returns below rely on that too.
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    // avformat_open_input frees the context on failure.
    if (avformat_open_input(&fmt, nullptr, nullptr, nullptr) < 0) return;
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return;
    }
    format_ = fmt;
}

MemoryDemuxer::~MemoryDemuxer() {
    // The format goes first because it still points at io_. The buffer is freed through
    // io_->buffer, as FFmpeg may have replaced the one first allocated.
    if (format_) avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int MemoryDemuxer::read(void* opaque, std::uint8_t* buf, int size) {
    auto* self = static_cast<MemoryDemuxer*>(opaque);
    std::int64_t n = std::min<std::int64_t>(size, self->size_ - self->pos_);
    // FFmpeg expects an explicit end-of-file code here, not a count of 0.
    if (n <= 0) return AVERROR_EOF;
    std::memcpy(buf, self->bytes_ + self->pos_, std::size_t(n));
    self->pos_ += n;
    return int(n);
}

std::int64_t MemoryDemuxer::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MemoryDemuxer*>(opaque);
    // This asks for the total size and must not move the position.
    if (whence & AVSEEK_SIZE) return self->size_;
    // The force flag is a hint mixed into whence; left in, it would defeat the comparisons below.
    whence &= ~AVSEEK_FORCE;
    std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->pos_ : self->size_;
    std::int64_t to = base + offset;
    if (to < 0 || to > self->size_) return -1;
    self->pos_ = to;
    return to;
}

int openBestDecoder(AVFormatContext* format, AVMediaType type, CodecContextPtr& decoder) {
    // Emptied first and filled only after the codec has opened, so each failure leaves the caller
    // with a null decoder and -1.
    decoder.reset();
    if (!format) return -1;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (index < 0 || !codec) return -1;
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), format->streams[index]->codecpar) < 0 ||
        avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return -1;
    decoder = std::move(ctx);
    return index;
}

// Hands over ownership: the caller must free the context stored in *out, which is null when the
// result is -1.
int MemoryDemuxer::openDecoder(AVMediaType type, AVCodecContext** out) const {
    CodecContextPtr decoder;
    const int index = openBestDecoder(format_, type, decoder);
    *out = decoder.release();
    return index;
}

BgraConverter::~BgraConverter() {
    sws_freeContext(sws_);
}

bool BgraConverter::convert(const AVFrame& frame, std::uint32_t* pixels) {
    const int w = frame.width, h = frame.height;
    if (w <= 0 || h <= 0) return false;
    // Reuses the scaler while size and pixel format stay the same, and otherwise replaces it.
    // Source and target sizes are equal, so only the pixel format changes.
    sws_ = sws_getCachedContext(sws_, w, h, AVPixelFormat(frame.format), w, h, AV_PIX_FMT_BGRA,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return false;
    if (!bgra_ || bgra_->width != w || bgra_->height != h) {
        bgra_.reset(av_frame_alloc());
        if (!bgra_) return false;
        bgra_->format = AV_PIX_FMT_BGRA;
        bgra_->width = w;
        bgra_->height = h;
        if (av_frame_get_buffer(bgra_.get(), 0) < 0) {
            // Dropped so that the next call does not take a frame with matching size but no pixels
            // for a usable one.
            bgra_.reset();
            return false;
        }
    }
    if (sws_scale(sws_, frame.data, frame.linesize, 0, h, bgra_->data, bgra_->linesize) != h)
        return false;
    // Video is opaque, so premultiplied and straight colour are the same.
    for (int y = 0; y < h; ++y) {
        // FFmpeg may pad its rows while `pixels` is packed: a row 100 pixels wide fills 400 bytes,
        // but the next one starts linesize bytes on. The rows are therefore copied one at a time.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            bgra_->data[0] + std::ptrdiff_t(y) * bgra_->linesize[0]);
        std::uint32_t* out = pixels + std::ptrdiff_t(y) * w;
        // On a little-endian machine alpha is the top byte of a BGRA pixel; setting it makes each
        // pixel opaque.
        for (int x = 0; x < w; ++x) out[x] = row[x] | 0xFF000000u;
    }
    return true;
}

std::optional<PcmBuffer> decodeWithFfmpeg(const std::uint8_t* bytes, std::size_t size) {
    // This log level applies to the whole process, not just to this decode.
    av_log_set_level(AV_LOG_QUIET);
    MemoryDemuxer demuxer(bytes, size);
    if (!demuxer.ok()) return std::nullopt;
    AVCodecContext* raw = nullptr;
    int stream = demuxer.openDecoder(AVMEDIA_TYPE_AUDIO, &raw);
    if (stream < 0) return std::nullopt;
    CodecContextPtr decoder(raw);
    int rate = decoder->sample_rate;
    int channels = decoder->ch_layout.nb_channels;
    if (rate <= 0 || rate > 384000 || channels <= 0) return std::nullopt;
    // Mono stays mono, and anything above two channels is mixed down to stereo by the resampler.
    int outChannels = std::min(channels, 2);

    SwrContext* swr = nullptr;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels);
    // Input and output rates are equal, so only the sample format and the channel layout are
    // converted.
    if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &decoder->ch_layout,
                            decoder->sample_fmt, rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return std::nullopt;
    }
    PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = outChannels;
    std::size_t maxFrames = maxFramesFor(rate);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    bool failed = !packet || !frame;
    auto drain = [&]() {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            int maxOut = swr_get_out_samples(swr, frame->nb_samples);
            if (maxOut <= 0) continue;
            std::size_t at = pcm.samples.size();
            // Grows by the upper bound and then cuts back to what was written. In stereo, a bound
            // of 1152 adds 2304 values, and 1024 converted frames keep 2048 of them. A conversion
            // error keeps none.
            pcm.samples.resize(at + std::size_t(maxOut) * outChannels);
            std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(pcm.samples.data() + at);
            int got = swr_convert(swr, &dst, maxOut,
                                  const_cast<const std::uint8_t**>(frame->extended_data),
                                  frame->nb_samples);
            pcm.samples.resize(at + std::size_t(std::max(got, 0)) * outChannels);
            av_frame_unref(frame.get());
        }
    };
    // The bound is tested between packets, so the result may exceed it by what one packet yields.
    while (!failed && pcm.frames() < maxFrames &&
           av_read_frame(demuxer.format(), packet.get()) >= 0) {
        // Packets of other streams are skipped, and so is one the decoder refuses; decoding goes
        // on with the next.
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    if (!failed) {
        // A null packet makes the decoder give up the frames it still holds; without it the end of
        // the sound could be lost.
        avcodec_send_packet(decoder.get(), nullptr);
        drain();
    }
    swr_free(&swr);
    if (failed || pcm.samples.empty()) return std::nullopt;
    return pcm;
}

}  // namespace media::detail
