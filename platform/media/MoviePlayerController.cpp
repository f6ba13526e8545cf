/*
 * Plays a film file into a ui::View with timed tasks on the main run loop. prepareToPlay opens the
 * Decoder and the sound; currentPlaybackTime then gives the position, from the sound's playhead or
 * else from a clock anchor that reanchor renews at each start, pause and jump. While playing, one
 * task repeats for the pictures and another waits for the clip's end, and both draw through
 * showFrame. Progress is announced by notifications. Full screen moves the same view into a
 * separate window and leaves playback alone.
 */
#include "media/MoviePlayerController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/NotificationCenter.h"
#include "gfx/Bitmap.h"
#include "gfx/Layer.h"
#include "media/detail/Ffmpeg.h"
#include "media/detail/MovieSound.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace media {

namespace {
// Limit for each side of a picture; at 4 bytes a pixel the largest one takes 64 MiB.
constexpr int kMaxDimension = 4096;

// Weak references, so being listed keeps no player alive; create() clears out the expired ones.
std::vector<std::weak_ptr<MoviePlayerController>>& livePlayers() {
    static std::vector<std::weak_ptr<MoviePlayerController>> players;
    return players;
}
}  // namespace

// Decodes the video stream of a file, forward from the last frame, seeking only to go back.
struct MoviePlayerController::Decoder {
    AVFormatContext* format = nullptr;
    detail::CodecContextPtr codec;
    detail::BgraConverter converter;
    int stream = -1;
    double timeBase = 0;
    double origin = 0;  // the file's start time: the film's time 0
    // The time of `image`; -1 until a picture is taken, and again after a backward seek.
    double lastPts = -1;
    gfx::ImagePtr image;
    gfx::ImagePtr pending;  // decoded, its time not come yet
    double pendingPts = -1;
    detail::PacketPtr packet{av_packet_alloc()};
    detail::FramePtr frame{av_frame_alloc()};
    // Set once the codec has given up its last frame; a backward seek clears it.
    bool ended = false;

    ~Decoder() {
        if (format) avformat_close_input(&format);
    }

    // A failure after the file is opened leaves the object half set up. The caller must drop it,
    // and the destructor closes the file.
    bool open(const std::string& path) {
        av_log_set_level(AV_LOG_QUIET);
        if (!packet || !frame) return false;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
            format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        stream = detail::openBestDecoder(format, AVMEDIA_TYPE_VIDEO, codec);
        if (stream < 0) return false;
        const AVCodecContext* ctx = codec.get();
        if (ctx->width <= 0 || ctx->height <= 0 || ctx->width > kMaxDimension ||
            ctx->height > kMaxDimension)
            return false;
        timeBase = av_q2d(format->streams[stream]->time_base);
        // start_time is in microseconds: 1400000 puts the film's time 0 at 1.4 s on the file's
        // timeline.
        origin =
            format->start_time == AV_NOPTS_VALUE ? 0 : double(format->start_time) / AV_TIME_BASE;
        return true;
    }
    // Prefers the container's duration to the stream's own; 0 when neither is given.
    double duration() const {
        if (format->duration > 0) return double(format->duration) / AV_TIME_BASE;
        auto* s = format->streams[stream];
        return s->duration > 0 ? double(s->duration) * timeBase : 0;
    }
    double fps() const {
        double r = av_q2d(format->streams[stream]->avg_frame_rate);
        // An unknown rate of 0/0 turns into NaN, which fails the first test; 25 is used then.
        return r > 0 && std::isfinite(r) ? r : 25;
    }
    gfx::ImagePtr convert() {
        int w = frame->width, h = frame->height;
        // Checked again for each frame, because the picture size can change in the middle of a
        // stream.
        if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension) return nullptr;
        gfx::Bitmap bitmap(w, h);
        if (!converter.convert(*frame, bitmap.data())) return nullptr;
        return gfx::Image::fromBitmap(std::move(bitmap));
    }
    // Decodes the next frame into `pending`; false at the end of the stream.
    bool decodeNext() {
        while (!ended) {
            // Asks for a frame first and feeds a packet only when none comes, so the codec has
            // room for each packet it is sent.
            int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) {
                // A frame without a timestamp is placed 0.04 s after the latest known one: 1.00 is
                // followed by 1.04.
                double pts = frame->best_effort_timestamp == AV_NOPTS_VALUE
                                 ? std::max(lastPts, pendingPts) + 0.04
                                 : double(frame->best_effort_timestamp) * timeBase - origin;
                pending = convert();
                pendingPts = pts;
                av_frame_unref(frame.get());
                if (pending) return true;
                // A picture that could not be converted is skipped and the next one tried.
                continue;
            }
            // Other errors go on to feed the next packet, so a damaged frame does not end the
            // film.
            if (rc == AVERROR_EOF) {
                ended = true;
                break;
            }
            // Needs input.
            if (av_read_frame(format, packet.get()) < 0) {
                // A null packet starts draining: the codec hands out the frames it held back, then
                // reports EOF, which ends the loop. A read error is treated the same way as the
                // end of the file.
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            // Packets of other streams are dropped; the sound is opened separately from the same
            // path.
            if (packet->stream_index == stream) avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
        }
        return false;
    }
    // The frame on screen at `time`: the last one whose time has come (the first one before
    // any has). Returns whether a new picture was decoded.
    bool seekTo(double time) {
        // Frame times are met on a grid the clock reaches with rounding.
        constexpr double kSlack = 1e-3;
        // Only a time earlier than the picture on show needs a seek; going forward just decodes
        // on.
        if (time + kSlack < lastPts) {
            // Film time back to stream ticks: 2.0 s with an origin of 1.4 s and a 1/90000 time
            // base is 306000. The seek lands on a key frame at or before it.
            auto ts = std::int64_t((time + origin) / timeBase);
            if (av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
            // Throws away frames from the old position and ends draining; otherwise the codec
            // would go on reporting EOF.
            avcodec_flush_buffers(codec.get());
            lastPts = pendingPts = -1;
            pending.reset();
            ended = false;
        }
        bool fresh = false;
        // Takes each frame whose time has come and leaves the first later one in `pending`. With
        // frames at 0, 0.04 and 0.08, time 0.05 ends on 0.04; a call at 0.08 then uses the waiting
        // frame without decoding it again. The lastPts test lets the first frame after opening or
        // a backward seek through even if it is early.
        while (pending || decodeNext()) {
            if (pendingPts > time + kSlack && image && lastPts >= 0) break;
            image = std::move(pending);
            pending.reset();
            lastPts = pendingPts;
            fresh = true;
        }
        return fresh;
    }
};

// The view is set up after construction because weak_from_this() works only once a shared_ptr owns
// the player.
std::shared_ptr<MoviePlayerController> MoviePlayerController::create(const std::string& path) {
    auto player = std::shared_ptr<MoviePlayerController>(new MoviePlayerController(path));
    player->setUpView();
    auto& live = livePlayers();
    std::erase_if(live, [](const auto& weak) { return weak.expired(); });
    live.push_back(player);
    return player;
}

std::shared_ptr<MoviePlayerController> MoviePlayerController::playerShowingIn(
    const ui::View& view) {
    for (const auto& weak : livePlayers()) {
        auto player = weak.lock();
        if (!player) continue;
        // Full screen, the picture is in a window of its own and still belongs to the view it
        // left.
        auto from = player->fullscreen_ ? player->embeddedSuperview_.lock() : player->view_;
        // Climbs from the player's view to the root, so `view` matches if it is that view or any
        // ancestor of it.
        for (auto v = from; v; v = v->superview())
            if (v.get() == &view) return player;
    }
    return nullptr;
}

MoviePlayerController::MoviePlayerController(std::string path) : path_(std::move(path)) {}

// Hides the full-screen window, which would otherwise stay up if the player goes away while in it.
MoviePlayerController::~MoviePlayerController() {
    unschedule();
    if (window_) window_->setHidden(true);
}

void MoviePlayerController::setUpView() {
    view_ = ui::View::create();
    view_->setBackgroundColor(gfx::Color::black());
    view_->layer()->setContentsGravity(gfx::ContentsGravity::ResizeAspect);
    backgroundView_ = ui::View::create();
    backgroundView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                         ui::Autoresizing::FlexibleHeight);
    view_->addSubview(backgroundView_);
    fullscreenButton_ =
        ui::Button::create(gfx::Rect{{0, 0}, {kFullScreenButtonSize, kFullScreenButtonSize}});
    fullscreenButton_->setTag(kFullScreenButtonTag);
    fullscreenButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                           ui::Autoresizing::FlexibleTopMargin);
    // A strong reference here would close a cycle: the player owns the button, and the button owns
    // this action.
    std::weak_ptr<MoviePlayerController> weak = weak_from_this();
    fullscreenButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->setFullscreen(!self->fullscreen_, true);
        },
        ui::ControlEvent::TouchUpInside);
    view_->addSubview(fullscreenButton_);
    layoutButton();
}

// Puts the button in the bottom right corner and hides it unless the style is Embedded. Must run
// after the view's bounds or the control style change.
void MoviePlayerController::layoutButton() {
    gfx::Rect b = view_->bounds();
    fullscreenButton_->setFrame(
        gfx::Rect{{b.size.width - kFullScreenButtonSize, b.size.height - kFullScreenButtonSize},
                  {kFullScreenButtonSize, kFullScreenButtonSize}});
    backgroundView_->setFrame(b);
    fullscreenButton_->setHidden(controlStyle_ != MovieControlStyle::Embedded);
}

void MoviePlayerController::setControlStyle(MovieControlStyle style) {
    controlStyle_ = style;
    layoutButton();
}

// Stops first, while the old sound still exists to be halted. Nothing is opened here; clearing
// prepared_ and failed_ lets the next prepareToPlay() try the new path.
void MoviePlayerController::setContentURL(const std::string& path) {
    stop();
    path_ = path;
    decoder_.reset();
    sound_.reset();
    prepared_ = failed_ = false;
    duration_ = 0;
    view_->layer()->setContents(nullptr);
}

// Does its work once per path. After a success further calls do nothing; after a failure they only
// post the error again, until setContentURL() resets it.
void MoviePlayerController::prepareToPlay() {
    if (prepared_ || failed_) {
        if (failed_) postFinish(MovieFinishReason::PlaybackError);
        return;
    }
    // Kept local until open() succeeds, so decoder_ is either null or ready to use.
    auto decoder = std::make_unique<Decoder>();
    if (!decoder->open(path_)) {
        failed_ = true;
        postFinish(MovieFinishReason::PlaybackError);
        return;
    }
    duration_ = decoder->duration();
    fps_ = std::min(decoder->fps(), kMaxFramesPerSecond);
    natural_ = gfx::Size{double(decoder->codec->width), double(decoder->codec->height)};
    decoder_ = std::move(decoder);
    sound_ = detail::MovieSound::open(path_);  // a film without sound keeps its own clock
    prepared_ = true;
    // Set before showFrame(), which takes its time from this anchor.
    anchorPosition_ = initial_;
    base::NotificationCenter::defaultCenter().post(kDurationAvailableNotification,
                                                   base::Value(shared_from_this()));
    showFrame();
    if (autoplay_) play();
}

void MoviePlayerController::postFinish(MovieFinishReason reason) {
    base::NotificationCenter::defaultCenter().post(
        kPlaybackDidFinishNotification, base::Value(shared_from_this()),
        base::Value::dictionary({{kFinishReasonKey, base::Value(int(reason))}}));
}

void MoviePlayerController::setState(MoviePlaybackState state) {
    if (state_ == state) return;
    // Stored before posting, so observers that ask the player see the new state.
    state_ = state;
    base::NotificationCenter::defaultCenter().post(kPlaybackStateDidChangeNotification,
                                                   base::Value(shared_from_this()));
}

// An end time of 0 or less means no limit. For a film of 10 s, an end of 4 gives 4, while 15 or -1
// gives 10.
double MoviePlayerController::clipEnd() const {
    return end_ > 0 ? std::min(end_, duration_) : duration_;
}

// Outside Playing the anchor itself is the answer. Without sound, an anchor of 3 s set at clock
// 100 gives 5.5 s at clock 102.5, capped at the clip's end.
double MoviePlayerController::currentPlaybackTime() const {
    if (state_ != MoviePlaybackState::Playing) return anchorPosition_;
    // The sound is the clock: the picture, the end and the played time follow its playhead.
    double t = sound_ ? sound_->position()
                      : anchorPosition_ + (base::RunLoop::main().now() - anchorClock_);
    return std::min(t, clipEnd());
}

// Starts or halts the sound according to state_, so a change of state has to come before this
// call. The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
void MoviePlayerController::reanchor(double position) {
    anchorClock_ = base::RunLoop::main().now();
    anchorPosition_ = std::clamp(position, 0.0, std::max(0.0, clipEnd()));
    if (!sound_) return;
    if (state_ == MoviePlaybackState::Playing)
        sound_->start(anchorPosition_, clipEnd());
    else
        sound_->halt(anchorPosition_);
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    reanchor(seconds);
    showFrame();
    // The end and the next picture are now a different time away, so both tasks are posted anew.
    if (state_ == MoviePlaybackState::Playing) schedule();
}

// Does not move the current position; it is used at the next preparation, stop, repeat or replay
// from the end.
void MoviePlayerController::setInitialPlaybackTime(double seconds) {
    if (std::isfinite(seconds)) initial_ = std::max(0.0, seconds);
}

void MoviePlayerController::setEndPlaybackTime(double seconds) {
    if (std::isfinite(seconds)) end_ = seconds;
    if (sound_) sound_->setEnd(clipEnd());
    // The end task was posted with a delay worked out from the old end.
    if (state_ == MoviePlaybackState::Playing) schedule();
}

void MoviePlayerController::play() {
    if (!prepared_) {
        bool autoplay = autoplay_;
        autoplay_ = false;  // play() goes on below; do not start twice
        prepareToPlay();
        autoplay_ = autoplay;
        // Preparation failed and has already posted the playback error.
        if (!prepared_) return;
    }
    if (state_ == MoviePlaybackState::Playing) return;
    double from = anchorPosition_;
    // Pressing play at the end starts over from the initial time.
    if (from >= clipEnd() - 1e-9) from = initial_;
    setState(MoviePlaybackState::Playing);
    reanchor(from);
    schedule();
}

void MoviePlayerController::pause() {
    if (state_ != MoviePlaybackState::Playing) return;
    // Read before the state changes: once paused, currentPlaybackTime() returns the old anchor. A
    // film started at 3 s and now at 5.5 s would jump back to 3.
    double at = currentPlaybackTime();
    unschedule();
    setState(MoviePlaybackState::Paused);
    reanchor(at);
}

void MoviePlayerController::stop() {
    if (state_ == MoviePlaybackState::Playing) unschedule();
    anchorPosition_ = initial_;
    if (sound_) sound_->halt(initial_);
    // Comes last, so observers already find the position rewound. The picture on show is left as
    // it is.
    setState(MoviePlaybackState::Stopped);
}

// Changes the state but not the position. From Playing, observers are told of two changes: Paused,
// then SeekingForward.
void MoviePlayerController::beginSeekingForward() {
    if (!prepared_) return;
    pause();
    setState(MoviePlaybackState::SeekingForward);
}

void MoviePlayerController::beginSeekingBackward() {
    if (!prepared_) return;
    pause();
    setState(MoviePlaybackState::SeekingBackward);
}

// Leaves the film paused, even if it was playing before the seek began; play() has to be called to
// go on.
void MoviePlayerController::endSeeking() {
    if (state_ == MoviePlaybackState::SeekingForward ||
        state_ == MoviePlaybackState::SeekingBackward)
        setState(MoviePlaybackState::Paused);
}

// Expects the state to be Playing and the anchor to be fresh, since the delay comes from
// currentPlaybackTime(): at 4 s of a 10 s clip the end task waits 6 s.
void MoviePlayerController::schedule() {
    unschedule();
    auto& loop = base::RunLoop::main();
    std::weak_ptr<MoviePlayerController> weak = weak_from_this();
    double remaining = std::max(0.0, clipEnd() - currentPlaybackTime());
    endTask_ = loop.postDelayed(remaining, [weak] {
        if (auto self = weak.lock()) self->onEnd();
    });
    scheduleFrame();
}

// Each picture is shown when the playhead reaches its place on the film's frame grid, so a
// frame appears at its own time whatever the clock did before (a pause, a seek).
void MoviePlayerController::scheduleFrame() {
    auto& loop = base::RunLoop::main();
    if (frameTask_) loop.cancel(frameTask_);
    double position = currentPlaybackTime();
    // At 25 fps and 0.05 s the next grid point is 0.08. The small term counts a position of
    // 0.0799999999 as already there, so 0.12 comes next instead of 0.08 again.
    double next = (std::floor(position * fps_ + 1e-6) + 1) / fps_;
    std::weak_ptr<MoviePlayerController> weak = weak_from_this();
    // The least delay, 0.1 ms, lets the clock move on even when the playhead is practically at the
    // grid point.
    frameTask_ = loop.postDelayed(std::max(next - position, 1e-4), [weak] {
        if (auto self = weak.lock()) {
            self->frameTask_ = 0;
            self->showFrame();
            self->scheduleFrame();
        }
    });
}

// An id of 0 stands for no task, so calling this twice does no harm.
void MoviePlayerController::unschedule() {
    if (endTask_) base::RunLoop::main().cancel(endTask_);
    endTask_ = 0;
    if (frameTask_) base::RunLoop::main().cancel(frameTask_);
    frameTask_ = 0;
}

void MoviePlayerController::onEnd() {
    endTask_ = 0;
    // The state is still Playing here. Without sound, showFrame() adds the time since the last
    // anchor to this position, and the cap in currentPlaybackTime() brings it back to the clip's
    // end, so the last picture is shown.
    anchorPosition_ = clipEnd();
    if (sound_) sound_->halt(anchorPosition_);
    showFrame();
    unschedule();
    // Repeating goes straight back to the initial time, with no state change and no finish
    // notification.
    if (repeatMode_ == MovieRepeatMode::One) {
        reanchor(initial_);
        schedule();
        return;
    }
    auto keep = shared_from_this();
    // The anchor stays at the end, unlike after stop(), and that is how play() knows to start
    // over.
    setState(MoviePlaybackState::Stopped);
    postFinish(MovieFinishReason::PlaybackEnded);
}

void MoviePlayerController::showFrame() {
    if (!decoder_) return;
    if (sound_) sound_->consumeUntilNow();
    if (decoder_->seekTo(currentPlaybackTime())) {
        view_->layer()->setContents(decoder_->image);
        // Counts changes of picture, not decoded frames: passing three frames in one call adds 1.
        ++framesShown_;
    }
}

gfx::ImagePtr MoviePlayerController::currentFrame() const {
    return decoder_ ? decoder_->image : nullptr;
}

// Asking for the mode already in force does nothing, not even notify. The superview, its size and
// the view's frame are saved before the view is moved, as they can't be read from it afterwards.
void MoviePlayerController::setFullscreen(bool fullscreen, bool animated) {
    (void)animated;  // the headless model shows the final state at once
    if (fullscreen == fullscreen_) return;
    auto& center = base::NotificationCenter::defaultCenter();
    auto self = base::Value(shared_from_this());
    if (fullscreen) {
        center.post(kWillEnterFullscreenNotification, self);
        embeddedSuperview_ = view_->superview();
        embeddedFrame_ = view_->frame();
        if (auto parent = view_->superview()) embeddedSuperviewSize_ = parent->bounds().size;
        window_ = ui::Window::create(ui::Screen::mainScreen().bounds());
        window_->setWindowLevel(ui::WindowLevelStatusBar);
        view_->removeFromSuperview();
        view_->setFrame(window_->bounds());
        window_->addSubview(view_);
        window_->setHidden(false);
        fullscreen_ = true;
        layoutButton();
        center.post(kDidEnterFullscreenNotification, self);
    } else {
        center.post(kWillExitFullscreenNotification, self);
        view_->removeFromSuperview();
        // The saved frame was measured against the parent's old size, so it is put back before the
        // view is resized from that size to the present one. If the parent is gone, the view is
        // left without one.
        view_->setFrame(embeddedFrame_);
        if (auto parent = embeddedSuperview_.lock()) {
            parent->addSubview(view_);
            // The embedding view may have changed size meanwhile (a turn of the device).
            view_->autoresizeForSuperviewSize(embeddedSuperviewSize_, parent->bounds().size);
        }
        if (window_) window_->setHidden(true);
        window_.reset();
        // Changed before the last notification, so an observer that asks the player finds the new
        // mode.
        fullscreen_ = false;
        layoutButton();
        center.post(kDidExitFullscreenNotification, self);
    }
}

}  // namespace media
