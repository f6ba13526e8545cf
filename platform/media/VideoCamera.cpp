#include "media/VideoCamera.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <atomic>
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

    bool open(const std::string& name) {
        static std::once_flag registered;
        std::call_once(registered, [] { avdevice_register_all(); });
        av_log_set_level(AV_LOG_QUIET);
        if (!packet || !frame || name.empty()) return false;
        const bool generated = name.rfind("lavfi:", 0) == 0;
        const std::string url = generated ? name.substr(6) : name;
        if (!generated && !base::FileManager::exists(url)) return false;
        const AVInputFormat* kind = av_find_input_format(generated ? "lavfi" : "video4linux2");
        if (!kind) return false;
        if (avformat_open_input(&format, url.c_str(), kind, nullptr) < 0) {
            format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        stream = detail::openBestDecoder(format, AVMEDIA_TYPE_VIDEO, codec);
        return stream >= 0;
    }

    // The next picture into `frame`; false at the source's end or on an error.
    bool next() {
        while (true) {
            int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) {
                if (frame->width > 0 && frame->height > 0 && frame->width <= kMaxDimension &&
                    frame->height <= kMaxDimension)
                    return true;
                av_frame_unref(frame.get());
                continue;
            }
            if (rc == AVERROR_EOF) return false;
            if (av_read_frame(format, packet.get()) < 0) {
                if (avcodec_send_packet(codec.get(), nullptr) < 0) return false;
                continue;
            }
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

// Writes frames as H.264 in MP4.
class FilmWriter {
  public:
    ~FilmWriter() {
        sws_freeContext(sws_);
        if (out_) {
            if (out_->pb) avio_closep(&out_->pb);
            avformat_free_context(out_);
        }
    }

    bool open(const std::string& path, int width, int height, AVRational frameRate) {
        // Even sizes no wider than the limit.
        double scale =
            width > VideoCamera::kMaxFilmWidth ? double(VideoCamera::kMaxFilmWidth) / width : 1;
        width_ = std::max(2, int(width * scale) & ~1);
        height_ = std::max(2, int(height * scale) & ~1);
        if (avformat_alloc_output_context2(&out_, nullptr, "mp4", path.c_str()) < 0 || !out_)
            return false;
        const AVCodec* c = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!c) return false;
        AVCodecContext* ctx = avcodec_alloc_context3(c);
        if (!ctx) return false;
        enc_.reset(ctx);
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
        if (avio_open(&out_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        AVDictionary* options = nullptr;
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
        sws_ = sws_getCachedContext(sws_, frame.width, frame.height, AVPixelFormat(frame.format),
                                    width_, height_, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
        if (!sws_ || av_frame_make_writable(yuv_.get()) < 0) return false;
        sws_scale(sws_, frame.data, frame.linesize, 0, frame.height, yuv_->data, yuv_->linesize);
        yuv_->pts = count_++;
        return encode(yuv_.get());
    }

    bool finish() {
        if (!headerWritten_) return false;
        bool ok = encode(nullptr) && count_ > 0;
        return av_write_trailer(out_) >= 0 && ok;
    }

  private:
    bool encode(AVFrame* frame) {
        if (avcodec_send_frame(enc_.get(), frame) < 0) return false;
        detail::PacketPtr packet(av_packet_alloc());
        if (!packet) return false;
        while (avcodec_receive_packet(enc_.get(), packet.get()) == 0) {
            av_packet_rescale_ts(packet.get(), enc_->time_base, stream_->time_base);
            packet->stream_index = stream_->index;
            if (av_interleaved_write_frame(out_, packet.get()) < 0) return false;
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
};

struct Recording {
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

}  // namespace video_camera

using namespace video_camera;

std::string VideoCamera::inputName() {
    std::string name = base::Settings::string(kInputSetting);
    if (name.empty()) {
        const char* env = std::getenv("PELINOR_CAMERA");
        if (env && *env) name = env;
    }
    return name.empty() ? "/dev/video0" : name;
}

bool VideoCamera::isAvailable() {
    Input input;
    return input.open(inputName());
}

gfx::ImagePtr VideoCamera::takePicture() {
    Input input;
    if (!input.open(inputName()) || !input.next()) return nullptr;
    return toImage(*input.frame);
}

bool VideoCamera::startRecording(const std::string& mp4Path, Recorded completion,
                                 double maxSeconds) {
    auto& r = recording();
    std::lock_guard lock(r.mutex);
    if (r.running) return false;
    if (r.worker.joinable()) r.worker.join();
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
            double limitFrames = maxSeconds * (rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25);
            FilmWriter writer;
            bool opened = false;
            std::int64_t frames = 0;
            while (!r.stop && frames < std::int64_t(limitFrames) && camera.next()) {
                if (!opened) {
                    opened = writer.open(mp4Path, camera.frame->width, camera.frame->height, rate);
                    if (!opened) break;
                }
                bool written = writer.write(*camera.frame);
                av_frame_unref(camera.frame.get());
                if (!written) break;
                ++frames;
            }
            ok = opened && writer.finish();
        }
        if (!ok) base::FileManager::remove(mp4Path);
        r.running = false;
        base::RunLoop::main().post([completion, ok, mp4Path] {
            if (completion) completion(ok ? mp4Path : std::string());
        });
    });
    return true;
}

void VideoCamera::stopRecording() {
    recording().stop = true;
}

bool VideoCamera::isRecording() {
    return recording().running;
}

void VideoCamera::install() {
    ui::ImagePickerController::CameraDevice device;
    device.available = [] { return isAvailable(); };
    device.takePicture = [] { return takePicture(); };
    device.startRecording = [](const std::string& path,
                               std::function<void(const std::string&)> done) {
        return startRecording(path, std::move(done));
    };
    device.stopRecording = [] { stopRecording(); };
    ui::ImagePickerController::setCameraDevice(std::move(device));
}

}  // namespace media
