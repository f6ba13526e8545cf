/*
 * Reads pictures from a camera through FFmpeg and serves them as a single picture, as a live
 * preview, or as an MP4 film with optional sound. A device has one reader, so the preview worker
 * and the film worker take turns: starting a film stops the preview worker, the film's loop offers
 * its own frames to the preview, and the preview worker starts again on the main loop when the
 * film ends. Both workers hand pictures over by posting to the main run loop. The threads live in
 * two static objects, and an old thread is joined before a new one replaces it.
 */
#include "media/VideoCamera.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/audio_fifo.h>
}

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "gfx/Bitmap.h"
#include "media/detail/Ffmpeg.h"
#include "ui/ImagePickerController.h"

namespace media {

namespace video_camera {

constexpr char kInputSetting[] = "media.cameraInput";
constexpr char kSoundInputSetting[] = "media.soundInput";
// Input::next() drops pictures wider or taller than this, which bounds the bitmaps and scalers
// made from them.
constexpr int kMaxDimension = 4096;

// An opened camera input with its decoder.
struct Input {
    AVFormatContext* format = nullptr;
    detail::CodecContextPtr codec;
    int stream = -1;
    detail::PacketPtr packet{av_packet_alloc()};
    detail::FramePtr frame{av_frame_alloc()};

    ~Input() {
        if (format) avformat_close_input(&format);
    }

    // A camera: a V4L2 device path or "lavfi:<graph>".
    bool open(const std::string& name) {
        // rfind from position 0 can match only at the start, so this is a prefix test:
        // "lavfi:testsrc" opens the graph "testsrc". Only a name without the prefix has to exist
        // as a path.
        const bool generated = name.rfind("lavfi:", 0) == 0;
        const std::string url = generated ? name.substr(6) : name;
        if (!generated && !base::FileManager::exists(url)) return false;
        return openAs(generated ? "lavfi" : "video4linux2", url, AVMEDIA_TYPE_VIDEO);
    }
    // A sound input: "<FFmpeg input device>:<device name>" ("pulse:default", "alsa:default") or
    // "lavfi:<graph>".
    bool openSound(const std::string& name) {
        // The first colon splits the name and later ones stay in the device part: "alsa:hw:0,0"
        // gives the kind "alsa" and the device "hw:0,0".
        const std::size_t colon = name.find(':');
        if (colon == std::string::npos || colon == 0) return false;
        return openAs(name.substr(0, colon), name.substr(colon + 1), AVMEDIA_TYPE_AUDIO);
    }

    // Opens the source and a decoder for its best stream of the given type. next() relies on both
    // `codec` and `stream`, so it may be called only after this has returned true.
    bool openAs(const std::string& kindName, const std::string& url, AVMediaType type) {
        // Workers on different threads can arrive here together, so the registration is guarded.
        // av_find_input_format knows the capture devices only once it has run. The log level set
        // after it holds for the whole process.
        static std::once_flag registered;
        std::call_once(registered, [] { avdevice_register_all(); });
        av_log_set_level(AV_LOG_QUIET);
        if (!packet || !frame || url.empty()) return false;
        const AVInputFormat* kind = av_find_input_format(kindName.c_str());
        if (!kind) return false;
        if (avformat_open_input(&format, url.c_str(), kind, nullptr) < 0) {
            format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        stream = detail::openBestDecoder(format, type, codec);
        return stream >= 0;
    }

    // The next picture into `frame`; false at the source's end or on an error.
    bool next() {
        // The decoder is asked first and fed only when it has no frame ready, since one packet may
        // give several frames or none. At the end of the source a null packet starts draining, so
        // frames the decoder held back still come out before AVERROR_EOF. A second null packet is
        // refused, which ends the loop too.
        while (true) {
            int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) {
                const bool sound = codec->codec_type == AVMEDIA_TYPE_AUDIO;
                if (sound ? frame->nb_samples > 0 && frame->sample_rate > 0
                          : frame->width > 0 && frame->height > 0 &&
                                frame->width <= kMaxDimension && frame->height <= kMaxDimension)
                    return true;
                av_frame_unref(frame.get());
                continue;
            }
            if (rc == AVERROR_EOF) return false;
            if (av_read_frame(format, packet.get()) < 0) {
                if (avcodec_send_packet(codec.get(), nullptr) < 0) return false;
                continue;
            }
            // Packets of other streams are passed over. The result of the send is ignored, so a
            // damaged packet costs its own frame and not the rest of the stream.
            if (packet->stream_index == stream) avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
        }
    }
};

gfx::ImagePtr toImage(const AVFrame& frame) {
    gfx::Bitmap bitmap(frame.width, frame.height);
    detail::BgraConverter converter;
    if (bitmap.empty() || !converter.convert(frame, bitmap.data())) return nullptr;
    return gfx::Image::fromBitmap(std::move(bitmap));
}

// Writes frames as H.264 in MP4, with the sound as AAC (mono, 44.1 kHz) when there is any.
class FilmWriter {
  public:
    static constexpr int kSoundRate = 44100;

    // finish() leaves the file open; it is closed here, so the film is complete on disk only once
    // the writer is gone. `pb` has to be closed before the context that holds it is freed.
    ~FilmWriter() {
        sws_freeContext(sws_);
        swr_free(&swr_);
        if (fifo_) av_audio_fifo_free(fifo_);
        if (out_) {
            if (out_->pb) avio_closep(&out_->pb);
            avformat_free_context(out_);
        }
    }

    // `sound`: the decoder of the sound input whose frames writeSound takes; nullptr for none.
    bool open(const std::string& path, int width, int height, AVRational frameRate,
              const AVCodecContext* sound) {
        // Even sizes no wider than the limit.
        double scale =
            width > VideoCamera::kMaxFilmWidth ? double(VideoCamera::kMaxFilmWidth) / width : 1;
        // YUV 4:2:0 halves the colour planes both ways, so the sizes must be even: clearing the
        // lowest bit turns an unscaled 641x481 into 640x480. The lower bound of 2 keeps a very
        // flat picture from reaching a height of 0.
        width_ = std::max(2, int(width * scale) & ~1);
        height_ = std::max(2, int(height * scale) & ~1);
        if (avformat_alloc_output_context2(&out_, nullptr, "mp4", path.c_str()) < 0 || !out_)
            return false;
        const AVCodec* c = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!c) return false;
        AVCodecContext* ctx = avcodec_alloc_context3(c);
        if (!ctx) return false;
        enc_.reset(ctx);
        // The same 25 a second that startRecording assumes for its frame limit when the rate is
        // unknown; the two must agree or the film's length would miss the limit.
        if (frameRate.num <= 0 || frameRate.den <= 0) frameRate = {25, 1};
        ctx->width = width_;
        ctx->height = height_;
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->time_base = av_inv_q(frameRate);
        ctx->framerate = frameRate;
        ctx->gop_size = 50;
        if (out_->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(ctx->priv_data, "preset", "veryfast", 0);
        if (avcodec_open2(ctx, c, nullptr) < 0) return false;
        stream_ = avformat_new_stream(out_, nullptr);
        if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, ctx) < 0) return false;
        stream_->time_base = ctx->time_base;
        // The header fixes the set of streams in the file, so the sound stream has to be added
        // before avformat_write_header.
        if (sound && !openSound(*sound)) return false;
        if (avio_open(&out_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        AVDictionary* options = nullptr;
        // Moves the index to the front of the file when the trailer is written, so playback can
        // begin before the whole file has been read.
        av_dict_set(&options, "movflags", "+faststart", 0);
        int rc = avformat_write_header(out_, &options);
        av_dict_free(&options);
        headerWritten_ = rc >= 0;
        yuv_.reset(av_frame_alloc());
        if (!yuv_) return false;
        yuv_->format = AV_PIX_FMT_YUV420P;
        yuv_->width = width_;
        yuv_->height = height_;
        return headerWritten_ && av_frame_get_buffer(yuv_.get(), 0) >= 0;
    }

    bool write(const AVFrame& frame) {
        // The scaler is kept while the incoming size and format stay the same and replaced when
        // they change, so a camera that switches format in mid-film still gives pictures of the
        // film's fixed size. The encoder may still hold a reference to the last picture's buffer,
        // hence the call that makes it writable before it is drawn over.
        sws_ = sws_getCachedContext(sws_, frame.width, frame.height, AVPixelFormat(frame.format),
                                    width_, height_, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
        if (!sws_ || av_frame_make_writable(yuv_.get()) < 0) return false;
        sws_scale(sws_, frame.data, frame.linesize, 0, frame.height, yuv_->data, yuv_->linesize);
        // The time stamp is the picture's number in units of one frame, not the camera's own time:
        // at 25 a second picture 50 is shown at 2.0 seconds, however late it was read.
        yuv_->pts = count_++;
        return encode(yuv_.get());
    }

    bool hasSound() const { return soundEnc_ != nullptr; }
    // Seconds of the picture and of the sound written so far.
    double pictureSeconds() const { return double(count_) * av_q2d(enc_->time_base); }
    double soundSeconds() const { return double(soundSamples_) / kSoundRate; }

    // Adds a frame of the sound input. False when it cannot be written; the film then goes on
    // without more sound.
    bool writeSound(const AVFrame& frame) {
        if (!soundEnc_) return false;
        // An upper bound that counts what the resampler still holds from earlier frames. The
        // conversion may return fewer samples, even none, so the count that matters afterwards is
        // `n`.
        const int room = swr_get_out_samples(swr_, frame.nb_samples);
        if (room <= 0) return true;
        std::uint8_t* converted = nullptr;
        if (av_samples_alloc(&converted, nullptr, 1, room, AV_SAMPLE_FMT_FLTP, 0) < 0) return false;
        const int n =
            swr_convert(swr_, &converted, room,
                        const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        bool ok = n >= 0 && (n == 0 || av_audio_fifo_write(
                                           fifo_, reinterpret_cast<void**>(&converted), n) == n);
        av_freep(&converted);
        if (!ok) return false;
        soundSamples_ += n;
        return drainSound(false);
    }

    bool finish() {
        if (!headerWritten_) return false;
        // A null frame makes the encoder give out the pictures it still holds. The sound is
        // flushed even if that failed, and the trailer is written in either case, but a film
        // without a single picture reports false.
        bool ok = encode(enc_.get(), stream_, nullptr) && count_ > 0;
        if (soundEnc_)
            ok = drainSound(true) && encode(soundEnc_.get(), soundStream_, nullptr) && ok;
        return av_write_trailer(out_) >= 0 && ok;
    }

  private:
    bool encode(AVFrame* frame) { return encode(enc_.get(), stream_, frame); }
    bool encode(AVCodecContext* enc, AVStream* stream, AVFrame* frame) {
        // One frame in may bring out several packets or none, so the loop takes packets until the
        // encoder has no more to give. The interleaving writer takes over each packet's data and
        // leaves the packet blank, which lets one packet serve the whole loop.
        if (avcodec_send_frame(enc, frame) < 0) return false;
        detail::PacketPtr packet(av_packet_alloc());
        if (!packet) return false;
        while (avcodec_receive_packet(enc, packet.get()) == 0) {
            // The muxer may choose another time base for a stream when the header is written, so
            // the encoder's times are converted to the one the stream has now.
            av_packet_rescale_ts(packet.get(), enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out_, packet.get()) < 0) return false;
        }
        return true;
    }

    bool openSound(const AVCodecContext& input) {
        const AVCodec* c = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!c) return false;
        soundEnc_.reset(avcodec_alloc_context3(c));
        if (!soundEnc_) return false;
        AVCodecContext* ctx = soundEnc_.get();
        ctx->sample_rate = kSoundRate;
        av_channel_layout_default(&ctx->ch_layout, 1);
        ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
        ctx->bit_rate = 64000;
        ctx->time_base = AVRational{1, kSoundRate};
        if (out_->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(ctx, c, nullptr) < 0) return false;
        soundStream_ = avformat_new_stream(out_, nullptr);
        if (!soundStream_ || avcodec_parameters_from_context(soundStream_->codecpar, ctx) < 0)
            return false;
        soundStream_->time_base = ctx->time_base;
        AVChannelLayout inLayout;
        if (input.ch_layout.nb_channels > 0)
            av_channel_layout_copy(&inLayout, &input.ch_layout);
        else
            av_channel_layout_default(&inLayout, 1);
        const int rc =
            swr_alloc_set_opts2(&swr_, &ctx->ch_layout, AV_SAMPLE_FMT_FLTP, kSoundRate, &inLayout,
                                input.sample_fmt, input.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (rc < 0 || swr_init(swr_) < 0) return false;
        fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 1,
                                    ctx->frame_size > 0 ? ctx->frame_size : 1024);
        return fifo_ != nullptr;
    }

    // Encodes whole encoder frames from the queue; at the end also the rest, when the encoder
    // takes a short last frame.
    bool drainSound(bool last) {
        // The encoder wants chunks of a fixed size while input frames come in others, so the queue
        // evens them out. With 2500 samples queued and a size of 1024, two chunks go out with
        // times 0 and 1024, and 452 samples stay. At the end those go out as a short chunk with
        // time 2048 if the encoder takes one; otherwise they remain in the queue.
        AVCodecContext* ctx = soundEnc_.get();
        const int size = ctx->frame_size > 0 ? ctx->frame_size : 1024;
        const bool shortLast = (ctx->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
        while (av_audio_fifo_size(fifo_) >= size ||
               (last && shortLast && av_audio_fifo_size(fifo_) > 0)) {
            const int n = std::min(size, av_audio_fifo_size(fifo_));
            detail::FramePtr chunk(av_frame_alloc());
            if (!chunk) return false;
            chunk->nb_samples = n;
            chunk->format = ctx->sample_fmt;
            chunk->sample_rate = ctx->sample_rate;
            av_channel_layout_copy(&chunk->ch_layout, &ctx->ch_layout);
            if (av_frame_get_buffer(chunk.get(), 0) < 0) return false;
            if (av_audio_fifo_read(fifo_, reinterpret_cast<void**>(chunk->data), n) != n)
                return false;
            // The encoder's time base is one sample, so the running sample count is the time
            // stamp.
            chunk->pts = soundPts_;
            soundPts_ += n;
            if (!encode(ctx, soundStream_, chunk.get())) return false;
        }
        return true;
    }

    AVFormatContext* out_ = nullptr;
    AVStream* stream_ = nullptr;
    detail::CodecContextPtr enc_;
    detail::FramePtr yuv_;
    SwsContext* sws_ = nullptr;
    int width_ = 0, height_ = 0;
    std::int64_t count_ = 0;
    bool headerWritten_ = false;
    detail::CodecContextPtr soundEnc_;
    AVStream* soundStream_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    std::int64_t soundSamples_ = 0;  // converted samples taken in
    std::int64_t soundPts_ = 0;      // samples handed to the encoder
};

struct Recording {
    // Destroying a thread that is still joinable ends the process, so the worker is told to stop
    // and waited for.
    ~Recording() {
        stop = true;
        if (worker.joinable()) worker.join();
    }
    std::mutex mutex;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
};

Recording& recording() {
    static Recording r;
    return r;
}

// The view finder's stream: a worker reading the camera while a screen shows it (a film's
// worker feeds it while it records, as the device serves one reader), handing the main thread at
// most one picture at a time and about kPreviewRate a second; a late picture is dropped, not
// queued.
constexpr double kPreviewRate = 15;

struct Preview {
    ~Preview() { stopWorker(); }
    std::mutex mutex;
    VideoCamera::PreviewSink sink;  // main thread only
    std::uint64_t session = 0;      // the screen's session the sink belongs to
    gfx::ImagePtr last;             // the newest picture (guarded by mutex)
    std::atomic<bool> pending{false};
    std::chrono::steady_clock::time_point lastOffered{};
    std::thread worker;
    std::atomic<bool> stop{false};

    // Returns once the worker has left its loop, which can take as long as one camera read. The
    // flag is lowered again for the next worker. Call it without holding `mutex`: the worker takes
    // that lock in offerPreview, and the join would never return.
    void stopWorker() {
        stop = true;
        if (worker.joinable()) worker.join();
        stop = false;
    }
};

Preview& preview() {
    static Preview p;
    return p;
}

// Offers a camera frame to the view finder (any worker).
void offerPreview(const AVFrame& frame) {
    auto& p = preview();
    const auto now = std::chrono::steady_clock::now();
    // Tested before the conversion, so a dropped frame costs almost nothing. The gap is 1/15 of a
    // second, about 67 ms: a camera giving a frame every 40 ms has every second one shown, 12.5 a
    // second.
    if (p.pending || now - p.lastOffered < std::chrono::duration<double>(1 / kPreviewRate)) return;
    gfx::ImagePtr image = toImage(frame);
    if (!image) return;
    p.lastOffered = now;
    std::uint64_t session = 0;
    {
        std::lock_guard lock(p.mutex);
        p.last = image;
        session = p.session;
    }
    // Raised before posting. The other way round the main loop could run the task first and lower
    // the flag, which would then stay raised and block all later pictures.
    p.pending = true;
    base::RunLoop::main().post([image, session] {
        auto& p = preview();
        p.pending = false;
        // A picture posted for an earlier view finder can arrive after a new one has started; the
        // session number keeps it from the new sink.
        if (p.sink && p.session == session) p.sink(image);
    });
}

// Reads the camera for the view finder until told to stop. A generated source is read at its own
// pace, as a device delivers its pictures.
void startPreviewWorker(const std::string& input) {
    auto& p = preview();
    p.stopWorker();
    p.worker = std::thread([&p, input] {
        Input camera;
        if (!camera.open(input)) return;
        const AVRational base = camera.format->streams[camera.stream]->time_base;
        const auto start = std::chrono::steady_clock::now();
        std::int64_t first = AV_NOPTS_VALUE;
        while (!p.stop && camera.next()) {
            const std::int64_t pts = camera.frame->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE) {
                if (first == AV_NOPTS_VALUE) first = pts;
                // Time is counted from the first stamped frame: with a time base of 1/25, a frame
                // 50 units after it is due 2.0 seconds after the start. The cap keeps a wild time
                // stamp from being turned into an endless wait. Frames without a stamp are offered
                // at once.
                const double due = std::min(double(pts - first) * av_q2d(base), 3600.0);
                const auto when =
                    start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(due));
                // Sleeping in slices of at most 20 ms lets stopWorker() be noticed soon, even when
                // the next frame is due much later.
                while (!p.stop && std::chrono::steady_clock::now() < when)
                    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                        when - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
            }
            offerPreview(*camera.frame);
            av_frame_unref(camera.frame.get());
        }
    });
}

// The sound input a film records: the setting "media.soundInput" ("none" for none), else the
// desktop's default input through PulseAudio, else through ALSA.
bool openSoundInput(Input& sound) {
    const std::string named = base::Settings::string(kSoundInputSetting);
    if (named == "none") return false;
    // A named input that does not open is not replaced by a default one; the film is then silent.
    if (!named.empty()) return sound.openSound(named);
    return sound.openSound("pulse:default") || sound.openSound("alsa:default");
}

}  // namespace video_camera

using namespace video_camera;

std::string VideoCamera::inputName() {
    std::string name = base::Settings::string(kInputSetting);
    // The setting comes first, then the environment variable, then the first V4L2 device. An empty
    // variable counts as unset. The name is worked out anew at each call, so a changed setting
    // takes effect the next time the camera is opened.
    if (name.empty()) {
        const char* env = std::getenv("PELINOR_CAMERA");
        if (env && *env) name = env;
    }
    return name.empty() ? "/dev/video0" : name;
}

bool VideoCamera::isAvailable() {
    if (isRecording() || preview().worker.joinable()) return true;  // it is in use
    // The probe really opens the camera and its decoder, and closes them when `input` goes out of
    // scope, so a path that exists but gives no video counts as unavailable.
    Input input;
    return input.open(inputName());
}

gfx::ImagePtr VideoCamera::takePicture() {
    // While the view finder runs, the picture is the one it shows: the device has one reader.
    {
        auto& p = preview();
        std::lock_guard lock(p.mutex);
        if (p.sink && p.last) return p.last;
    }
    Input input;
    if (!input.open(inputName()) || !input.next()) return nullptr;
    return toImage(*input.frame);
}

// The returned handle keeps the view finder alive: releasing it clears the sink and stops the
// worker. The new session number makes pictures already posted for an earlier sink go nowhere, and
// clearing `last` keeps takePicture from returning one of them. While a film records no worker is
// started, as the film's loop offers the frames.
std::shared_ptr<void> VideoCamera::startPreview(PreviewSink sink) {
    auto& p = preview();
    std::uint64_t session = 0;
    {
        std::lock_guard lock(p.mutex);
        p.sink = std::move(sink);
        session = ++p.session;
        p.last = nullptr;
    }
    if (!isRecording()) startPreviewWorker(inputName());
    struct Session {
        explicit Session(std::uint64_t id) : id(id) {}
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        std::uint64_t id;
        ~Session() {
            auto& p = preview();
            {
                std::lock_guard lock(p.mutex);
                // If view finder 1 is still held when number 2 starts, releasing 1 later finds
                // session 2 here and leaves the new sink and worker alone.
                if (p.session != id) return;  // a newer view finder took over
                p.sink = nullptr;
                p.last = nullptr;
            }
            // Done after the lock is released, since the worker may be waiting for it in
            // offerPreview.
            p.stopWorker();
        }
    };
    return std::make_shared<Session>(session);
}

bool VideoCamera::startRecording(const std::string& mp4Path, Recorded completion,
                                 double maxSeconds) {
    auto& r = recording();
    std::lock_guard lock(r.mutex);
    if (r.running) return false;
    // The last film's thread has finished its work but is still joinable, and assigning a new
    // thread over it would end the process.
    if (r.worker.joinable()) r.worker.join();
    // The film's worker reads the camera now; it feeds the view finder meanwhile.
    preview().stopWorker();
    r.stop = false;
    r.running = true;
    const std::string input = inputName();
    maxSeconds = std::clamp(maxSeconds, 0.0, kMaxFilmSeconds);
    r.worker = std::thread([&r, input, mp4Path, maxSeconds, completion = std::move(completion)] {
        bool ok = false;
        Input camera;
        if (camera.open(input)) {
            AVStream* in = camera.format->streams[camera.stream];
            AVRational rate = av_guess_frame_rate(camera.format, in, nullptr);
            // The length is limited in frames, not by the clock: 10 seconds at 30000/1001 a second
            // is 299.7, cut to 299 frames. A limit of 0 records nothing and ends as a failed film.
            double limitFrames = maxSeconds * (rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25);
            // Without a sound input the film is silent.
            Input sound;
            bool hearing = openSoundInput(sound);
            FilmWriter writer;
            bool opened = false;
            std::int64_t frames = 0;
            while (!r.stop && frames < std::int64_t(limitFrames) && camera.next()) {
                // The film takes its size from the first decoded picture, so the file is created
                // only once the camera has delivered one.
                if (!opened) {
                    opened = writer.open(mp4Path, camera.frame->width, camera.frame->height, rate,
                                         hearing ? sound.codec.get() : nullptr);
                    if (!opened) break;
                }
                bool written = writer.write(*camera.frame);
                offerPreview(*camera.frame);
                av_frame_unref(camera.frame.get());
                if (!written) break;
                ++frames;
                // The sound up to the picture's time; a sound input that fails leaves the rest of
                // the film silent.
                while (hearing && writer.soundSeconds() < writer.pictureSeconds()) {
                    // At 25 pictures a second each one adds 0.04 seconds, or 1764 samples. If the
                    // sound comes in chunks of 1024, the first picture takes two of them, and the
                    // sound is then slightly ahead until the next picture. Clearing `hearing` ends
                    // this loop for the rest of the film while the pictures go on.
                    if (!sound.next() || !writer.writeSound(*sound.frame)) hearing = false;
                    av_frame_unref(sound.frame.get());
                }
            }
            // The writer is destroyed at the end of this block, which closes the file before it is
            // removed or its path is handed to the completion.
            ok = opened && writer.finish();
        }
        if (!ok) base::FileManager::remove(mp4Path);
        // Lowered before the task is posted, so the task finds no film running and can restart the
        // preview, and the completion can start another film.
        r.running = false;
        base::RunLoop::main().post([completion, ok, mp4Path] {
            // The view finder reads the camera again.
            if (preview().sink && !isRecording()) startPreviewWorker(inputName());
            if (completion) completion(ok ? mp4Path : std::string());
        });
    });
    return true;
}

// Only asks the worker to stop. It finishes the frame in hand and writes the end of the file, and
// the completion follows on the main loop. With no film running this has no effect, as
// startRecording lowers the flag.
void VideoCamera::stopRecording() {
    recording().stop = true;
}

bool VideoCamera::isRecording() {
    return recording().running;
}

// Gives the image picker this camera as a set of functions, so the picker's code needs no
// knowledge of FFmpeg. Films started this way use the default length limit, as no other is passed.
void VideoCamera::install() {
    ui::ImagePickerController::CameraDevice device;
    device.available = [] { return isAvailable(); };
    device.takePicture = [] { return takePicture(); };
    device.startPreview = [](std::function<void(gfx::ImagePtr)> sink) {
        return startPreview(std::move(sink));
    };
    device.startRecording = [](const std::string& path,
                               std::function<void(const std::string&)> done) {
        return startRecording(path, std::move(done));
    };
    device.stopRecording = [] { stopRecording(); };
    ui::ImagePickerController::setCameraDevice(std::move(device));
}

}  // namespace media
