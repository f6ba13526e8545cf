/*
 * Builds an audio control (button, slider and, when decorated, two time labels) around one sound
 * held in memory. The creation calls funnel into one that makes the view; setUp then lays out the
 * controls, loads the sound and leaves it paused. Playing starts a repeating timer whose ticks
 * move the slider, refresh the labels and enforce the end of the clip, the stretch between
 * initialPlaybackTime_ and endPlaybackTime_. Dragging the slider suspends that timer and seeks
 * within the same stretch. Notifications about questions to the teacher pause and resume the
 * sound, with isPlayingWhenAsk_ remembering whether it was interrupted.
 */
#include "src/media/PelinorAudioPlayer.h"

#include <cmath>
#include <cstdio>

#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "media/AudioPlayer.h"
#include "media/AudioSession.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/AudioPlayerInfo.h"
#include "src/net/ResourceTools.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"

namespace {
namespace pelinor_audio_player {

// Seconds between progress ticks. The end of a clip is noticed only on a tick, so playback can run
// about this long past endPlaybackTime_.
constexpr double kProgressInterval = 0.1;
constexpr double kLabelWidth = 40;
constexpr double kLabelHeight = 20;

std::string progressBarName() {
    return PLECommonTools::isTeacherVersion() ? "teacher-progress_bar.png" : "progress_bar.png";
}

// The format must take exactly two ints, minutes then seconds. The longest text, a minus sign, two
// 11-character numbers, a colon and the terminator, needs 25 bytes and so fits. With "%d:%.2d",
// 125.9 seconds gives "2:05".
std::string clockText(const char* format, double seconds) {
    const auto [minutes, rest] = PelinorAudioPlayer::getTimeFrom(seconds);
    char text[32];
    std::snprintf(text, sizeof text, format, minutes, rest);
    return text;
}

}  // namespace pelinor_audio_player
}  // namespace

namespace pap = pelinor_audio_player;

// ---- Creation ----

std::shared_ptr<PelinorAudioPlayer> PelinorAudioPlayer::createWithFrame_audioInfo_audioKey(
    const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey) {
    return createWithFrame_audioInfo_audioKey_decorate(frame, audioInfo, audioKey, true);
}

std::shared_ptr<PelinorAudioPlayer> PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate(
    const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey,
    bool decorate) {
    return createWithFrame_audioInfo_audioKey_decorate_withType(frame, audioInfo, audioKey,
                                                                decorate, 0);
}

std::shared_ptr<PelinorAudioPlayer>
PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate_withType(
    const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey,
    bool decorate, std::int64_t type) {
    // No decoration is expressed as a null info, which setUp reads as the plain look without
    // labels; the type is then ignored.
    return createWithFrame_audioInfo_audioKey_decorateInfo(
        frame, audioInfo, audioKey, decorate ? getAudioPlayerInfoByType(type) : nullptr);
}

std::shared_ptr<PelinorAudioPlayer>
PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorateInfo(
    const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey,
    const std::shared_ptr<AudioPlayerInfo>& decorateInfo) {
    // Answers null when the key holds no string or an empty one, so callers must check the result.
    // The creation calls that take a source directly make no such check: there an id without a
    // sound still gives a view, just one that cannot play.
    const base::Value id = audioInfo.get(audioKey);
    if (!id.isString() || id.stringValue().empty()) return nullptr;
    auto player = createWithFrame_audioSource_decorateInfo(frame, id.stringValue(), decorateInfo);
    // The clip limits have to be set after setUp, which resets the start to 0 and the end to the
    // full length and would overwrite them.
    player->setInitialPlaybackTime(audioInfo.get("start").doubleValue());
    const double end = audioInfo.get("end").doubleValue();
    // An end of zero or less means no limit of its own: the end stays at the sound's full
    // duration, as stored by setUp.
    if (end > 0) player->setEndPlaybackTime(end);
    return player;
}

std::shared_ptr<PelinorAudioPlayer> PelinorAudioPlayer::createWithFrame_audioSource(
    const gfx::Rect& frame, const std::string& audioSource) {
    return createWithFrame_audioSource_decorate(frame, audioSource, true);
}

std::shared_ptr<PelinorAudioPlayer> PelinorAudioPlayer::createWithFrame_audioSource_decorate(
    const gfx::Rect& frame, const std::string& audioSource, bool decorate) {
    return createWithFrame_audioSource_decorate_withType(frame, audioSource, decorate, 0);
}

std::shared_ptr<PelinorAudioPlayer>
PelinorAudioPlayer::createWithFrame_audioSource_decorate_withType(const gfx::Rect& frame,
                                                                  const std::string& audioSource,
                                                                  bool decorate,
                                                                  std::int64_t type) {
    return createWithFrame_audioSource_decorateInfo(
        frame, audioSource, decorate ? getAudioPlayerInfoByType(type) : nullptr);
}

std::shared_ptr<PelinorAudioPlayer> PelinorAudioPlayer::createWithFrame_audioSource_decorateInfo(
    const gfx::Rect& frame, const std::string& audioSource,
    const std::shared_ptr<AudioPlayerInfo>& decorateInfo) {
    return make<PelinorAudioPlayer>(frame, audioSource, decorateInfo);
}

// The play picture is the one shown while the sound plays, so it gets the "pause" or "stop"
// artwork; the pause picture, shown while it waits, gets the "play" artwork. Keep this crossing
// when adding a type. Only type 1 names a picture for the held thumb.
std::shared_ptr<AudioPlayerInfo> PelinorAudioPlayer::getAudioPlayerInfoByType(std::int64_t type) {
    auto info = std::make_shared<AudioPlayerInfo>();
    info->minimumTrackImageName = "1pixel-transparent.png";
    info->maximumTrackImageName = "1pixel-transparent.png";
    info->thumbNormolImageName = "pelinor_audio_player_play_thumb.png";
    info->backImageName = pap::progressBarName();
    switch (type) {
        case 0:
            // These base names carry no ".png", unlike the other types; the helper picks the
            // picture for the device.
            info->playButtonImageName =
                PLECommonTools::getImageNameByDeviceBasedOnPad("pelinor_audio_player_pause");
            info->pauseButtonImageName =
                PLECommonTools::getImageNameByDeviceBasedOnPad("pelinor_audio_player_play");
            break;
        case 1:
            info->playButtonImageName = "blue-stop.png";
            info->pauseButtonImageName = "blue-play.png";
            info->thumbNormolImageName = "starfish.png";
            info->thumbHighlightedImageName = "starfish1.png";
            info->backImageName = "wave-pattern.png";
            break;
        case 2: {
            const bool pad = DeviceTools::isPad();
            info->playButtonImageName =
                pad ? "audio-black-pause.png" : "audio-black-pause_iPhone.png";
            info->pauseButtonImageName =
                pad ? "audio-black-play.png" : "audio-black-play_iPhone.png";
            info->thumbNormolImageName = "audio-yellow-line.png";
            break;
        }
        // Unknown types land here and still get a complete set of button pictures, so a new number
        // from a caller does not leave the button blank.
        default:
            info->playButtonImageName = "pelinor_audio_player_pause.png";
            info->pauseButtonImageName = "pelinor_audio_player_play.png";
            break;
    }
    return info;
}

// Drops fractions and splits into minutes and seconds: 78.5 gives {1, 18}. Infinity and NaN become
// 0:00, because converting them to an integer is undefined.
std::pair<std::int32_t, std::int32_t> PelinorAudioPlayer::getTimeFrom(double seconds) {
    if (!std::isfinite(seconds)) return {0, 0};
    const auto whole = static_cast<std::int64_t>(seconds);
    return {static_cast<std::int32_t>(whole / 60), static_cast<std::int32_t>(whole % 60)};
}

PelinorAudioPlayer::PelinorAudioPlayer(const gfx::Rect& frame, std::string audioId,
                                       std::shared_ptr<AudioPlayerInfo> decorateInfo)
    : ui::View(frame), audioId_(std::move(audioId)), decorateInfo_(std::move(decorateInfo)) {}

PelinorAudioPlayer::~PelinorAudioPlayer() {
    clear();
}

// Cannot be part of the constructor: it needs a shared pointer to the view itself, which exists
// only once construction has ended.
void PelinorAudioPlayer::setUp() {
    auto self = sharedAs<PelinorAudioPlayer>();
    const bool decorated = decorateInfo_ != nullptr;
    loop_ = false;
    playButtonImageName_ =
        decorated ? decorateInfo_->playButtonImageName : "black-pause-button.png";
    pauseButtonImageName_ =
        decorated ? decorateInfo_->pauseButtonImageName : "black-play-button.png";

    // The button, the sound's finish handler and the timer are all held by this view, so their
    // closures keep only a weak pointer. A strong one would form a cycle and the destructor, which
    // does the cleaning up, would not run.
    std::weak_ptr<PelinorAudioPlayer> weak = self;
    playButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        playButtonImageName_, "",
        [weak](ui::Control&) {
            if (auto player = weak.lock()) player->playControl();
        },
        true);
    const double width = frame().width();
    const double height = decorated ? playButton_->frame().height() : 40;
    // Only the width of the requested frame survives. The origin becomes 0,0 and the height
    // follows the button, or is 40 in the plain look, so an owner has to position the view after
    // creating it.
    setFrame(gfx::Rect(0, 0, width, height));
    addSubview(playButton_);
    const double buttonWidth = playButton_->frame().width();
    playButton_->setCenter({buttonWidth / 2 + 10, height / 2});

    // Plain layout: with a width of 300 and a button 40 wide, the button covers 10 to 50 and the
    // slider, 240 wide and centred on 180, covers 60 to 300. The decorated branch below moves
    // both.
    const double sliderWidth = width - buttonWidth - 20;
    slider_ = ui::Slider::create(gfx::Rect(0, 0, sliderWidth, 40));
    slider_->setCenter({width - sliderWidth / 2, height / 2});
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(100);
    slider_->setValue(0);
    // The slider reports its value only on release, so a drag causes one seek rather than a seek
    // for each movement.
    slider_->setContinuous(false);
    addSubview(slider_);

    if (decorated) {
        const auto& info = *decorateInfo_;
        auto thumb = [](const std::string& name) -> gfx::ImagePtr {
            if (name.empty()) return nullptr;
            auto image = gfx::Image::imageNamed(name);
            return image ? image->withScale(2.5) : nullptr;
        };
        slider_->setThumbImage_forState(thumb(info.thumbNormolImageName), ui::ControlState::Normal);
        // Without a picture of its own, the held thumb keeps the normal one.
        if (auto held = thumb(info.thumbHighlightedImageName))
            slider_->setThumbImage_forState(held, ui::ControlState::Highlighted);
        // The decorated button sits flush with the left edge, without the plain look's margin of
        // 10; the current-time label is placed from its right edge, so this must come first.
        playButton_->setCenter({buttonWidth / 2, height / 2});

        const gfx::Color grey = gfx::Color::fromRGB255(124, 124, 124);
        const gfx::Font font = gfx::Font::systemFont(12);
        // Phones of the student edition have so little room that the time overlaps the button's
        // transparent margin.
        const double gap = PLECommonTools::isTeacherVersion() || DeviceTools::isPad() ? 5 : -5;
        currentTimeLabel_ = ui::Label::create(gfx::Rect(playButton_->frame().maxX() + gap,
                                                        (height - pap::kLabelHeight) / 2,
                                                        pap::kLabelWidth, pap::kLabelHeight));
        restTimeLabel_ =
            ui::Label::create(gfx::Rect(width - pap::kLabelWidth, (height - pap::kLabelHeight) / 2,
                                        pap::kLabelWidth, pap::kLabelHeight));
        for (const auto& label : {currentTimeLabel_, restTimeLabel_}) {
            label->setTextColor(grey);
            label->setFont(font);
            label->setBackgroundColor(gfx::Color::clear());
            addSubview(label);
        }
        currentTimeLabel_->setTextAlignment(gfx::TextAlignment::Right);
        restTimeLabel_->setTextAlignment(gfx::TextAlignment::Left);

        backImageView_ = PLEUICreator::createImageViewFromImagename_use2X(info.backImageName, true);
        if (backImageView_) addSubview(backImageView_);
        const double left = currentTimeLabel_->frame().maxX();
        // Leaves 5 points on each side of the bar. With a width of 300, a button 40 wide and a gap
        // of 5, the labels cover 45 to 85 and 260 to 300, so the bar is 165 wide and runs from 90
        // to 255. In a very narrow frame the width stops at 0 instead of going negative.
        const double barWidth = std::max(0.0, restTimeLabel_->frame().minX() - left - 10);
        slider_->setFrame(gfx::Rect(left + 5, (height - 40) / 2, barWidth, 40));
        if (backImageView_) {
            auto back = backImageView_->frame();
            back.size.width = barWidth;
            backImageView_->setFrame(back);
            backImageView_->setCenter(slider_->center());
            // The picture has the slider's width and centre, so it must lie behind it, or it would
            // cover the thumb.
            sendSubviewToBack(backImageView_);
        }
        for (auto state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
            slider_->setMinimumTrackImage_forState(
                gfx::Image::imageNamed(info.minimumTrackImageName), state);
            slider_->setMaximumTrackImage_forState(
                gfx::Image::imageNamed(info.maximumTrackImageName), state);
        }
    } else {
        slider_->setMinimumTrackTintColor(gfx::Color::black());
    }

    slider_->addTarget_action_forControlEvents(self, &PelinorAudioPlayer::processSet,
                                               ui::ControlEvent::ValueChanged);
    // While a finger holds the thumb the timer is off; otherwise the next tick would pull the
    // thumb back to the playing position. handleSliderTouchUp starts it again.
    slider_->addTarget_action_forControlEvents(self, &PelinorAudioPlayer::processTimerStop,
                                               ui::ControlEvent::TouchDown);
    slider_->addTarget_action_forControlEvents(
        self, &PelinorAudioPlayer::handleSliderTouchUp,
        ui::ControlEvent::TouchUpInside | ui::ControlEvent::TouchUpOutside);

    // The sound stored without a suffix, else its ".mp3" copy.
    auto bytes = ResourceTools::getResourceData(audioId_);
    if (!bytes) bytes = ResourceTools::getResourceData_withSuffix(audioId_, "mp3");
    if (bytes) {
        // The shared session is switched only once bytes were found, so creating a view for a
        // missing sound leaves the session as it was.
        media::AudioSession::sharedInstance().setCategory(media::AudioSession::Category::Playback);
        audioPlayer_ = media::AudioPlayer::createWithData(*bytes);
    }
    if (audioPlayer_) {
        audioPlayer_->setFinished([weak](media::AudioPlayer&, bool successfully) {
            if (auto player = weak.lock()) player->audioPlayerDidFinishPlaying(successfully);
        });
        audioPlayer_->setVolume(0.5f);
        audioPlayer_->prepareToPlay();
        setInitialPlaybackTime(0);
        // By default the clip is the whole sound; the creation call that reads "start" and "end"
        // narrows it afterwards.
        endPlaybackTime_ = audioPlayer_->duration();
    }
    // The button was created with the picture for the playing state; this swaps it for the waiting
    // one, also when no sound was loaded.
    pause();
    updateTimeLabel();
    observeNotifications();
}

void PelinorAudioPlayer::observeNotifications() {
    auto& center = base::NotificationCenter::defaultCenter();
    auto self = sharedAs<PelinorAudioPlayer>();
    center.addObserver(self, notify::kMsgWillSendQuestionsToTeacher,
                       &PelinorAudioPlayer::willSendQuestions);
    center.addObserver(self, notify::kMsgDidSendQuestionsToTeacher,
                       &PelinorAudioPlayer::didSendQuestions);
    center.addObserver(self, notify::kMsgChatAudioUnKnownError,
                       &PelinorAudioPlayer::chatAudioFailed);
    observing_ = true;
}

// Remembers whether the sound was running before pausing it, since pause() clears isPlaying_ and
// the two later handlers could not tell an interrupted sound from one the learner paused.
void PelinorAudioPlayer::willSendQuestions(const base::Notification&) {
    isPlayingWhenAsk_ = isPlaying_;
    if (isPlaying_) pause();
}

void PelinorAudioPlayer::didSendQuestions(const base::Notification&) {
    // A sound the learner has already restarted is left alone, so it does not get a second play().
    if (!isPlaying_ && isPlayingWhenAsk_) play();
    isPlayingWhenAsk_ = false;
}

// The chat's audio failing may have taken the sound away from the players the question
// interrupted; those start again. A sound the learner paused stays paused.
void PelinorAudioPlayer::chatAudioFailed(const base::Notification&) {
    if (!isPlayingWhenAsk_ || !audioPlayer_) return;
    audioPlayer_->stop();
    audioPlayer_->prepareToPlay();
    play();
    // With the flag cleared, a did-send notification that still follows does not start the sound
    // again.
    isPlayingWhenAsk_ = false;
}

// Also called by the destructor, so it must not ask for a shared pointer to the view. The null
// checks and observing_ make a second call harmless. Afterwards the view stays without a sound.
void PelinorAudioPlayer::clear() {
    if (processTimer_) processTimer_->invalidate();
    processTimer_.reset();
    if (audioPlayer_) {
        // The handler goes before the stop, so stopping cannot report a finish to a view that is
        // being cleared.
        audioPlayer_->setFinished({});
        audioPlayer_->stop();
    }
    audioPlayer_.reset();
    audioDidBegan_ = nullptr;
    audioDidFinished_ = nullptr;
    if (observing_) base::NotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
    isPlaying_ = false;
}

// ---- Playing ----

void PelinorAudioPlayer::setButtonImage(const std::string& name) {
    auto image = gfx::Image::imageNamed(name);
    playButton_->setBackgroundImage_forState(image ? image->withScale(2) : nullptr,
                                             ui::ControlState::Normal);
}

void PelinorAudioPlayer::play() {
    setButtonImage(playButtonImageName_);
    if (!audioPlayer_) return;
    audioPlayer_->play();
    isPlaying_ = true;
    startTimer();
    // Runs at each start, not just the first: resuming after a pause and the restart of a looping
    // sound at its natural end come through here too.
    if (audioDidBegan_) audioDidBegan_();
}

// Keeps the position, so the next play() goes on from there. It works without a sound as well,
// which setUp relies on.
void PelinorAudioPlayer::pause() {
    setButtonImage(pauseButtonImageName_);
    if (audioPlayer_) audioPlayer_->pause();
    isPlaying_ = false;
    processTimerStop();
}

void PelinorAudioPlayer::stop() {
    setButtonImage(pauseButtonImageName_);
    isPlaying_ = false;
    processTimerStop();
    slider_->setValue(0);
    if (!audioPlayer_) return;
    audioPlayer_->stop();
    audioPlayer_->setCurrentTime(0);
}

void PelinorAudioPlayer::playControl() {
    if (isPlaying_)
        pause();
    else
        play();
}

// Sets the start of the clip and also moves the sound there at once, even in the middle of
// playing. The end is left untouched.
void PelinorAudioPlayer::setInitialPlaybackTime(double seconds) {
    initialPlaybackTime_ = seconds;
    if (audioPlayer_) audioPlayer_->setCurrentTime(seconds);
    // The times shown follow the move at once, not only from the first play.
    updateTimeLabel();
}

// The position within the whole sound, not counted from the start of the clip; 0 without a sound.
double PelinorAudioPlayer::getCurrentPlaybackTime() const {
    return audioPlayer_ ? audioPlayer_->currentTime() : 0;
}

void PelinorAudioPlayer::startTimer() {
    // Ends the previous timer first, so that repeated starts do not leave two of them ticking.
    processTimerStop();
    std::weak_ptr<PelinorAudioPlayer> weak = sharedAs<PelinorAudioPlayer>();
    processTimer_ = base::Timer::scheduledTimer(pap::kProgressInterval, true, [weak](base::Timer&) {
        if (auto player = weak.lock()) player->updateProcess();
    });
}

void PelinorAudioPlayer::processTimerStop() {
    if (processTimer_) processTimer_->invalidate();
    processTimer_.reset();
}

void PelinorAudioPlayer::updateProcess() {
    if (!audioPlayer_) return;
    const double current = audioPlayer_->currentTime();
    const double span = endPlaybackTime_ - initialPlaybackTime_;
    // The slider shows the share of the clip in percent: for a clip from 10 to 30 seconds,
    // position 15 gives 5 * 100 / 20 = 25. An empty or reversed clip would divide by zero or go
    // negative, so it shows 0.
    slider_->setValue(span > 0 ? (current - initialPlaybackTime_) * 100 / span : 0);
    // A position at or before the start is treated like one past the end. A looping sound is
    // merely moved back, as it is still running; otherwise pause() also ends the timer, making
    // this the last tick, and the sound waits at the clip's start.
    if (current > endPlaybackTime_ || current <= initialPlaybackTime_) {
        if (loop_) {
            audioPlayer_->setCurrentTime(initialPlaybackTime_);
        } else {
            pause();
            slider_->setValue(0);
            audioPlayer_->setCurrentTime(initialPlaybackTime_);
        }
    }
    updateTimeLabel();
}

void PelinorAudioPlayer::updateTimeLabel() {
    // The plain look has no labels, so there is nothing to refresh.
    if (!currentTimeLabel_ || !restTimeLabel_) return;
    const double current = getCurrentPlaybackTime();
    const double duration = audioPlayer_ ? audioPlayer_->duration() : 0;
    currentTimeLabel_->setText(pap::clockText("%d:%.2d", current));
    // The position is floored so both labels change together and add up. At 12.7 of 90.5 seconds
    // they read "0:12" and "-1:18", together 90; without the floor the rest would be 77.8 and read
    // "-1:17".
    restTimeLabel_->setText(
        pap::clockText("-%d:%.2d", std::max(0.0, duration - std::floor(current))));
}

void PelinorAudioPlayer::processSet() {
    if (audioPlayer_) {
        // The inverse of the calculation in updateProcess: for a clip from 10 to 30 seconds,
        // slider value 25 seeks to 10 + 0.25 * 20 = 15.
        audioPlayer_->setCurrentTime(initialPlaybackTime_ +
                                     slider_->value() / 100 *
                                         (endPlaybackTime_ - initialPlaybackTime_));
    }
    updateTimeLabel();
}

void PelinorAudioPlayer::handleSliderTouchUp() {
    // A paused sound needs no ticks; its timer starts with the next play().
    if (isPlaying_) startTimer();
}

// Reached when the sound itself runs out, whereas an earlier clip end is handled by updateProcess.
void PelinorAudioPlayer::audioPlayerDidFinishPlaying(bool) {
    slider_->setValue(0);
    // The next start is the clip's start, whether the sound loops or waits for the button.
    if (audioPlayer_) audioPlayer_->setCurrentTime(initialPlaybackTime_);
    if (loop_)
        play();
    else
        pause();
    updateTimeLabel();
    // Told last, when position, button and labels are settled. For a looping sound it runs after
    // every such pass, and play() has then already called audioDidBegan_ for the next one.
    if (audioDidFinished_) audioDidFinished_();
}
