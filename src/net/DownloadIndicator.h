#pragma once
// DownloadIndicator: the full-screen download screen shown while a course's missing resources
// download. It shows a progress bar of files stored out of files queued, the download speed,
// and a slide show (a picture, an English sentence and its spoken voice) taken from course
// material on this device, with ten built-in slides when there is none, over soft background
// music. The owner makes it on a host view, sets itself as delegate, hands it a course id and
// a DownloadManager, and starts it; the owner hears once how the run ended.
//
// Timing: a slide lasts for its voice plus 4 s, or 5 s without one. When the run ends, the
// slide on screen is allowed to finish (its voice or its wait), then the screen goes and the
// delegate is told; a failure or a cancel (the user's, or a logout's "CancelRequest") takes the
// screen down at once. All delayed steps run
// on the main run loop's clock and are cancelled when the screen goes or is cleared.
//
// Sound plays on the platform's own players (the voice on one, looping music on another), so
// taking the screen down never stops sounds that others play. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "media/AudioDelegates.h"
#include "src/net/DownloadManager.h"
#include "src/net/SlideData.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Slider;
class TextView;
class View;
}  // namespace ui
namespace media {
class AudioPlayer;
}

// What the owner of a download screen hears; all optional.
class DownloadIndicatorDelegate {
  public:
    virtual ~DownloadIndicatorDelegate() = default;
    // The run ended; `hasUndownloadResources` when the manager's queue still held identifiers.
    virtual void didDownloadFinishedWithHasUndownloadResources(bool hasUndownloadResources) {
        (void)hasUndownloadResources;
    }
    virtual void didDownloadFailed() {}
    virtual void didDownloadCanceled() {}
};

class DownloadIndicator : public DownloadManagerDelegate,
                          public media::AudioPlayerDelegate,
                          public std::enable_shared_from_this<DownloadIndicator> {
  public:
    // Texts and bundle files.
    static constexpr const char* kCaption = "下载进度";
    static constexpr const char* kInitialSpeedText = "0.00 K/秒";
    static constexpr const char* kSkipTitle = "跳过本课";
    static constexpr const char* kNoSpaceTitle = "警告";
    static constexpr const char* kNoSpaceMessage =
        "没有足够的空间。请清除缓存或者卸载一些无用的软件。";
    static constexpr const char* kBackgroundMusic = "download-bgm1.m4a";
    // Slide timing (seconds).
    static constexpr double kSilentSlideSeconds = 5;
    static constexpr double kPauseAfterVoiceSeconds = 4;
    static constexpr double kZoomSeconds = 2;
    static constexpr double kScrollSentenceDelay = 0.5;

    // The built-in phrases, in order; a phrase's slide shows "<phrase>.jpg" and plays
    // "<phrase>.mp3" from the bundle.
    static const std::vector<std::string>& defaultPhrases();
    // The speed text of a speed in KB per second: "%.1f M/秒" from 1024 on, else "%.1f K/秒".
    static std::string speedText(double kilobytesPerSecond);

    // Keeps the host view weakly; builds nothing yet.
    static std::shared_ptr<DownloadIndicator> initWithContainer(
        const std::shared_ptr<ui::View>& container);
    ~DownloadIndicator() override;

    // --- Properties ---
    const std::shared_ptr<DownloadManager>& downloadManager() const { return downloadManager_; }
    void setDownloadManager(std::shared_ptr<DownloadManager> manager) {
        downloadManager_ = std::move(manager);
    }
    const std::optional<std::string>& currentCategoryId() const { return currentCategoryId_; }
    void setCurrentCategoryId(std::optional<std::string> id) { currentCategoryId_ = std::move(id); }
    void setDelegate(std::weak_ptr<DownloadIndicatorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- Operations ---
    // Starts the run when `size` (bytes still to download) is 0 or below the free space of the
    // home file system; otherwise shows the free-space alert and starts nothing.
    void downloadResourcesbyResourceSize(std::int64_t size);
    // Starts the run: with an empty queue it ends at once without a screen.
    void downloadResources();
    // Each time the application becomes active again, the next slide shows at once.
    void beginMonitorDidBecomeActive();
    void stopMonitorBecomeActive();
    // Returns the object to its first state so that it can start again with a new manager.
    void clear();
    // Takes the screen down and stops its sounds.
    void clearUI();
    void cancelDownload();
    void skipCurrentCourse();
    void slideToNext();
    void slideToNextPlayDefault(bool playDefault);

    // As the manager's delegate.
    void didDownloadFinished() override;
    void didDownloadFailed() override;
    // As the voice player's delegate: the voice ended (or the output gave up on it). A voice
    // that cannot be decoded never starts: the slide show moves to a built-in slide instead.
    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                  bool successfully) override;

    // The student study line's next course after a skip: closes the screens above the student
    // home screen and asks for the next recommended course. Set by the study line at launch;
    // unset, a skip only cancels.
    static void setSkipToNextCourseHook(std::function<void()> hook);
    // Tests: the free space a size is compared with; unset, the home file system's.
    static void setFreeSpaceProbeForTesting(std::function<std::int64_t()> probe);

    // --- State, for the owner's checks and tests ---
    bool needDownload() const { return needDownload_; }
    bool isStop() const { return isStop_; }
    bool isWaitingForNext() const { return isWaitingForNext_; }
    bool didFinishLoading() const { return didFinishLoading_; }
    // The waiting slides (empty when no list exists).
    const std::vector<SlideData>& dataArray() const;
    std::int64_t defaultImageCurrentIndex() const { return defaultImageCurrentIndex_; }
    // The slide on screen (a built-in slide names bundle files); nullopt before the first.
    const std::optional<SlideData>& currentSlide() const { return currentSlide_; }
    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<ui::Slider>& downloadProgressView() const {
        return downloadProgressView_;
    }
    const std::shared_ptr<ui::Label>& speedLabel() const { return speedLabel_; }
    const std::shared_ptr<ui::Label>& downloadLabel() const { return downloadLabel_; }
    const std::shared_ptr<ui::ImageView>& learnImageView() const { return learnImageView_; }
    const std::shared_ptr<ui::View>& displayView() const { return displayView_; }
    const std::shared_ptr<ui::TextView>& explainTextView() const { return explainTextView_; }
    const std::shared_ptr<ui::Button>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<ui::Button>& skipBtn() const { return skipBtn_; }
    const std::shared_ptr<media::AudioPlayer>& voicePlayer() const { return voicePlayer_; }
    const std::shared_ptr<media::AudioPlayer>& musicPlayer() const { return musicPlayer_; }

  private:
    DownloadIndicator() = default;
    void buildUI();
    void placeProgressLabels();
    void updateDownloadInfo(const base::Value& userInfo);
    void updateSpeed(const base::Value& userInfo);
    void showSlidePicture(const SlideData& slide, bool builtIn);
    void setSentence(const std::string& text);
    void startZoom(bool startLarge);
    void playVoice(const SlideData& slide, bool builtIn);
    void scheduleNextSlide(double seconds, bool playDefault = false);
    void cancelPendingNextSlide();
    void handleFinishLoading();
    void handleRunCancelled();
    void stopObserving();
    void setScreenKeptLit(bool lit);
    bool playVoiceFile(const std::string& path);
    void stopVoice();
    void startBackgroundMusic();
    void stopBackgroundMusic();

    bool needDownload_ = false;
    bool isStop_ = false;
    bool isWaitingForNext_ = false;
    bool didFinishLoading_ = false;
    std::weak_ptr<ui::View> containerView_;
    std::shared_ptr<ui::Label> speedLabel_;
    std::shared_ptr<ui::Label> downloadLabel_;
    std::shared_ptr<ui::Slider> downloadProgressView_;
    std::shared_ptr<ui::ImageView> learnImageView_;
    std::shared_ptr<ui::View> displayView_;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::TextView> explainTextView_;
    std::shared_ptr<ui::Button> cancelBtn_;
    std::shared_ptr<ui::Button> skipBtn_;
    // The waiting slides; nullopt when no list exists (before the screen is built, after it
    // went).
    std::optional<std::vector<SlideData>> dataArray_;
    std::int64_t defaultImageCurrentIndex_ = 0;
    std::shared_ptr<DownloadManager> downloadManager_;
    std::optional<std::string> currentCategoryId_;
    std::weak_ptr<DownloadIndicatorDelegate> delegate_;

    std::optional<SlideData> currentSlide_;
    std::shared_ptr<media::AudioPlayer> voicePlayer_;
    std::shared_ptr<media::AudioPlayer> musicPlayer_;
    base::TaskId nextSlideTask_ = 0;
    // Raised by each slide: a voice failure reported for an older slide changes nothing.
    std::uint64_t slideGeneration_ = 0;
    // Built-in slides in a row that had no sound to play; when every phrase has been tried the
    // slide waits instead of moving on at once, so a bundle without the sounds cannot spin.
    std::size_t silentBuiltInSlides_ = 0;
    bool observingDownload_ = false;
    bool monitoringActive_ = false;
    bool keptScreenLit_ = false;
};
