#pragma once
// PelinorAudioPlayer: the audio strip of course pages. A play/pause button, a progress slider
// over the clip and, when decorated, the elapsed and remaining time around a background picture.
// It plays the downloaded course sound of one resource id, optionally clipped to the page
// record's "start" and "end" seconds, can loop, pauses while the learner sends a question to a
// teacher and resumes afterwards, and tells its owner through two blocks when playback begins and
// when the sound reaches its end.
//
// Ownership: the page owns the view; the view owns its media::AudioPlayer and its 0.1 s progress
// timer (whose callback holds the view weakly). A sound that cannot be read leaves the view
// without a player: everything shows, and the playing operations do nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/Value.h"
#include "ui/View.h"

class AudioPlayerInfo;
namespace base {
class Timer;
struct Notification;
}  // namespace base
namespace media {
class AudioPlayer;
}
namespace ui {
class Button;
class Label;
class Slider;
}  // namespace ui

class PelinorAudioPlayer : public ui::View {
  public:
    using Block = std::function<void()>;

    // From a page record: the sound id under `audioKey` (no view without one), then the clip of
    // the record's "start" (absent: 0) and "end" (used when above 0).
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioInfo_audioKey(
        const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey);
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioInfo_audioKey_decorate(
        const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey,
        bool decorate);
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioInfo_audioKey_decorate_withType(
        const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey,
        bool decorate, std::int64_t type);
    // A null style is the undecorated player.
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioInfo_audioKey_decorateInfo(
        const gfx::Rect& frame, const base::Value& audioInfo, const std::string& audioKey,
        const std::shared_ptr<AudioPlayerInfo>& decorateInfo);

    // From a resource id.
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioSource(
        const gfx::Rect& frame, const std::string& audioSource);
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioSource_decorate(
        const gfx::Rect& frame, const std::string& audioSource, bool decorate);
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioSource_decorate_withType(
        const gfx::Rect& frame, const std::string& audioSource, bool decorate, std::int64_t type);
    static std::shared_ptr<PelinorAudioPlayer> createWithFrame_audioSource_decorateInfo(
        const gfx::Rect& frame, const std::string& audioSource,
        const std::shared_ptr<AudioPlayerInfo>& decorateInfo);

    // The styles: 0 the default strip, 1 the blue one with a starfish thumb over waves, 2 the
    // black one with a yellow line thumb; any other number the plain default pictures.
    static std::shared_ptr<AudioPlayerInfo> getAudioPlayerInfoByType(std::int64_t type);
    // Whole minutes and the seconds left over.
    static std::pair<std::int32_t, std::int32_t> getTimeFrom(double seconds);

    PelinorAudioPlayer(const gfx::Rect& frame, std::string audioId,
                       std::shared_ptr<AudioPlayerInfo> decorateInfo);
    ~PelinorAudioPlayer() override;
    std::string className() const override { return "PelinorAudioPlayer"; }

    void play();
    void pause();
    void stop();
    void playControl();  // the button: pause when playing, else play

    double initialPlaybackTime() const { return initialPlaybackTime_; }
    // Keeps the clip start and moves the sound there.
    void setInitialPlaybackTime(double seconds);
    double endPlaybackTime() const { return endPlaybackTime_; }
    void setEndPlaybackTime(double seconds) { endPlaybackTime_ = seconds; }
    double getCurrentPlaybackTime() const;

    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    const Block& audioDidBegan() const { return audioDidBegan_; }
    void setAudioDidBegan(Block block) { audioDidBegan_ = std::move(block); }
    const Block& audioDidFinished() const { return audioDidFinished_; }
    void setAudioDidFinished(Block block) { audioDidFinished_ = std::move(block); }

    // Stops and drops the timer and the sound, the blocks and the observers.
    void clear();

    // The pieces, for the pages that place them and for tests.
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    const std::shared_ptr<ui::Label>& currentTimeLabel() const { return currentTimeLabel_; }
    const std::shared_ptr<ui::Label>& restTimeLabel() const { return restTimeLabel_; }
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<base::Timer>& processTimer() const { return processTimer_; }
    const std::string& audioId() const { return audioId_; }
    const std::string& playButtonImageName() const { return playButtonImageName_; }
    const std::string& pauseButtonImageName() const { return pauseButtonImageName_; }
    bool isPlaying() const { return isPlaying_; }
    bool isPlayingWhenAsk() const { return isPlayingWhenAsk_; }

  protected:
    void setUp() override;

  private:
    void setButtonImage(const std::string& name);
    void startTimer();
    void processTimerStop();
    void updateProcess();
    void updateTimeLabel();
    void processSet();
    void handleSliderTouchUp();
    void audioPlayerDidFinishPlaying(bool successfully);
    void observeNotifications();
    void willSendQuestions(const base::Notification&);
    void didSendQuestions(const base::Notification&);
    void chatAudioFailed(const base::Notification&);

    std::string audioId_;
    std::shared_ptr<AudioPlayerInfo> decorateInfo_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::Label> currentTimeLabel_;
    std::shared_ptr<ui::Label> restTimeLabel_;
    std::shared_ptr<ui::View> backImageView_;
    std::shared_ptr<media::AudioPlayer> audioPlayer_;
    std::shared_ptr<base::Timer> processTimer_;
    std::string playButtonImageName_;
    std::string pauseButtonImageName_;
    bool isPlaying_ = false;
    bool isPlayingWhenAsk_ = false;
    bool loop_ = false;
    double initialPlaybackTime_ = 0;
    double endPlaybackTime_ = 0;
    Block audioDidBegan_;
    Block audioDidFinished_;
    bool observing_ = false;
};
