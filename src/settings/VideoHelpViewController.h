#pragma once
// VideoHelpViewController: a help film from the app's bundle, shown full screen without controls.
// It plays by itself once, as soon as the screen has loaded; at its end an alert "提示" offers
// "再看一遍" (play it again) and "继续" (the screen goes, then didGoOn runs). A film that cannot be
// played ends at once, so the student can still go on. Going away stops the film. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"

namespace media {
class MoviePlayerController;
}

class VideoHelpViewController : public ui::ViewController, public ui::AlertViewDelegate {
  public:
    static constexpr const char* kAlertTitle = "提示";
    static constexpr const char* kReplayTitle = "再看一遍";
    static constexpr const char* kGoOnTitle = "继续";
    // The help film on how a lesson goes, made by assets/tools/generate_help_video.sh.
    static constexpr const char* kStudyHelpVideo = "study_help.mp4";

    // `videoName`: a film of the bundle ("videos/" is looked in too).
    static std::shared_ptr<VideoHelpViewController> initWithVideoName(const std::string& videoName);
    explicit VideoHelpViewController(std::string videoName) : videoName_(std::move(videoName)) {}
    ~VideoHelpViewController() override;
    std::string className() const override { return "VideoHelpViewController"; }
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void setDidGoOn(std::function<void()> didGoOn) { didGoOn_ = std::move(didGoOn); }
    const std::function<void()>& didGoOn() const { return didGoOn_; }
    // Dismisses the screen, animated, then runs didGoOn.
    void dismissSelf();

    const std::shared_ptr<media::MoviePlayerController>& player() const { return player_; }
    const std::shared_ptr<ui::AlertView>& endAlert() const { return endAlert_; }

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  private:
    void movieDidFinish();
    void stopPlayer();

    std::string videoName_;
    std::function<void()> didGoOn_;
    std::shared_ptr<media::MoviePlayerController> player_;
    std::shared_ptr<ui::AlertView> endAlert_;
    base::ObserverToken finishObserver_;
};
