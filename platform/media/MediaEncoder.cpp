/*
 * Runs FFmpeg through one sequence for sound and for picture: make a muxer context, find an
 * encoder, add a stream, fill in the settings, open encoder and file together, then push frames
 * with rising timestamps. Every frame goes through writePackets, which moves what the encoder has
 * ready into the file. A last call with a null frame flushes what the encoder still holds, and the
 * trailer follows it. Output owns the muxer context, so the early returns release it and its file.
 */
#include "media/MediaEncoder.h"

#include <algorithm>
#include <cstring>

#include "media/AudioFormat.h"
#include "media/detail/Ffmpeg.h"

namespace media {

namespace {

struct Output {
    AVFormatContext* fmt = nullptr;
    ~Output() {
        if (!fmt) return;
        // The file is closed while the context still exists, because pb hangs on it. Formats
        // flagged NOFILE do their own I/O and have no pb for us to close.
        if (fmt->pb && !(fmt->oformat->flags & AVFMT_NOFILE)) avio_closep(&fmt->pb);
        avformat_free_context(fmt);
    }
};

// Sends one frame, or the end-of-stream signal when `frame` is null, then drains the encoder.
// Encoders buffer, so one frame may yield no packet, one or several.
bool writePackets(AVCodecContext* enc, AVFrame* frame, AVFormatContext* fmt, AVStream* stream) {
    if (avcodec_send_frame(enc, frame) < 0) return false;
    detail::PacketPtr pkt(av_packet_alloc());
    for (;;) {
        int rc = avcodec_receive_packet(enc, pkt.get());
        // Both codes are normal ends: EAGAIN asks for another frame, EOF says the flush is
        // complete.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return false;
        // The muxer may have replaced the stream's time base when it wrote the header. With 1/25
        // in the encoder and 1/12800 in the stream, pts 3 becomes 1536.
        av_packet_rescale_ts(pkt.get(), enc->time_base, stream->time_base);
        pkt->stream_index = stream->index;
        if (av_interleaved_write_frame(fmt, pkt.get()) < 0) return false;
    }
}

// Opens the configured encoder, describes its stream and starts the file with its header.
bool openEncoderAndFile(Output& out, AVCodecContext* enc, const AVCodec* codec, AVStream* stream,
                        const std::string& path) {
    // Has to be set before the encoder is opened: such containers keep the codec's headers in
    // their own header instead of in the packets.
    if (out.fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc, codec, nullptr) < 0) return false;
    // Copied after opening, since opening fills in the extradata the container header needs.
    if (avcodec_parameters_from_context(stream->codecpar, enc) < 0) return false;
    stream->time_base = enc->time_base;
    if (avio_open(&out.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    return avformat_write_header(out.fmt, nullptr) >= 0;
}

}  // namespace

bool MediaEncoder::writeAudio(const PcmBuffer& pcm, const std::string& path) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0) return false;
    // The comparison is case sensitive; a name with any other ending gets AAC in an M4A container.
    bool mp3 = path.size() >= 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    av_log_set_level(AV_LOG_QUIET);
    Output out;
    if (avformat_alloc_output_context2(&out.fmt, nullptr, mp3 ? "mp3" : "ipod", path.c_str()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(mp3 ? AV_CODEC_ID_MP3 : AV_CODEC_ID_AAC);
    if (!codec) return false;
    AVStream* stream = avformat_new_stream(out.fmt, nullptr);
    detail::CodecContextPtr enc(avcodec_alloc_context3(codec));
    if (!stream || !enc) return false;
    enc->sample_rate = pcm.sampleRate;
    av_channel_layout_default(&enc->ch_layout, pcm.channels);
    enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    enc->bit_rate = 64000;
    // One tick per sample, so a pts is simply a count of samples.
    enc->time_base = AVRational{1, pcm.sampleRate};
    if (!openEncoderAndFile(out, enc.get(), codec, stream, path)) return false;

    SwrContext* swr = nullptr;
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, pcm.channels);
    // Both sides share rate and channel count, so only the sample format changes and frameSize
    // samples in give frameSize out.
    if (swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, pcm.sampleRate, &inLayout,
                            AV_SAMPLE_FMT_S16, pcm.sampleRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return false;
    }
    // A frame_size of 0 means the encoder takes any length; 1152 samples are then used.
    int frameSize = enc->frame_size > 0 ? enc->frame_size : 1152;
    detail::FramePtr frame(av_frame_alloc());
    bool ok = true;
    std::int64_t pts = 0;
    for (std::size_t at = 0; ok && at < pcm.frames(); at += std::size_t(frameSize)) {
        int n = int(std::min<std::size_t>(std::size_t(frameSize), pcm.frames() - at));
        // Drops the previous buffer, which the encoder may still reference, and resets the fields,
        // so they are all set again below.
        av_frame_unref(frame.get());
        frame->nb_samples = frameSize;
        frame->format = enc->sample_fmt;
        frame->sample_rate = pcm.sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            ok = false;
            break;
        }
        // Zero-filled to a whole frame, so a short last chunk is padded with silence. With 2500
        // samples and frames of 1024, the third copies 452 and leaves 572 zeros.
        std::vector<std::int16_t> chunk(std::size_t(frameSize) * pcm.channels, 0);
        std::memcpy(chunk.data(), pcm.samples.data() + at * pcm.channels,
                    std::size_t(n) * pcm.channels * sizeof(std::int16_t));
        const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(chunk.data());
        swr_convert(swr, frame->data, frameSize, &in, frameSize);
        frame->pts = pts;
        pts += frameSize;
        ok = writePackets(enc.get(), frame.get(), out.fmt, stream);
    }
    swr_free(&swr);
    ok = ok && writePackets(enc.get(), nullptr, out.fmt, stream);
    // The trailer is attempted even after a failed write, but the result is true only when
    // everything succeeded.
    return av_write_trailer(out.fmt) >= 0 && ok;
}

bool MediaEncoder::writeVideo(const std::string& path, int width, int height, int fps,
                              double seconds) {
    if (width <= 0 || height <= 0 || fps <= 0 || seconds <= 0) return false;
    av_log_set_level(AV_LOG_QUIET);
    Output out;
    if (avformat_alloc_output_context2(&out.fmt, nullptr, "mp4", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return false;
    AVStream* stream = avformat_new_stream(out.fmt, nullptr);
    detail::CodecContextPtr enc(avcodec_alloc_context3(codec));
    if (!stream || !enc) return false;
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    // A key frame at least once a second keeps the decoding after a backward seek short.
    enc->gop_size = fps;
    enc->bit_rate = 400000;
    if (!openEncoderAndFile(out, enc.get(), codec, stream, path)) return false;
    detail::FramePtr frame(av_frame_alloc());
    frame->format = enc->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
    // The fraction is cut off: 0.5 s at 25 fps gives 12 frames.
    int count = int(seconds * fps);
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) {
        // The encoder may still reference the last picture's buffers; this copies them if so,
        // before they are drawn over.
        if (av_frame_make_writable(frame.get()) < 0) return false;
        // A diagonal brightness ramp that moves 3 steps a frame and wraps at 256: x + y = 250 in
        // frame 2 gives 0. Rows may be padded, hence linesize rather than width.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = std::uint8_t(x + y + i * 3);
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = std::uint8_t(128 + y + i * 2);
                frame->data[2][y * frame->linesize[2] + x] = std::uint8_t(64 + x + i * 5);
            }
        frame->pts = i;
        ok = writePackets(enc.get(), frame.get(), out.fmt, stream);
    }
    ok = ok && writePackets(enc.get(), nullptr, out.fmt, stream);
    return av_write_trailer(out.fmt) >= 0 && ok;
}

}  // namespace media
