#pragma once
// RecorderWithVolumeControlHelper: makes a record button and, while a recording runs, swaps its
// picture every 0.4 s by the input level of an audio helper, so the button pulses with the
// learner's voice. Entry `defaultImageIndex` of the picture list is the resting picture;
// entries 6 to 18 show the levels (see imageIndexForLevel). A level whose entry the list lacks
// leaves the picture as it is. The timer stops when the helper goes. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
}
class PLEAudioManager;

class RecorderWithVolumeControlHelper
    : public std::enable_shared_from_this<RecorderWithVolumeControlHelper> {
  public:
    static constexpr double kUpdateInterval = 0.4;

    // With no audio helper the shared one is the level source.
    static std::shared_ptr<RecorderWithVolumeControlHelper>
    initWithVolumeImages_defaultIndex_recorder(std::vector<std::string> images,
                                               std::int64_t defaultIndex,
                                               const std::shared_ptr<PLEAudioManager>& recorder);
    ~RecorderWithVolumeControlHelper();

    // The exclusive-touch record button with the resting picture (half size on tablets); when the
    // resting index is outside the list no button is made and the kept one (if any) is returned.
    std::shared_ptr<ui::Button> createRecorderButtonWithTarget_action(ui::Control::Action action);
    void startAnimation();
    void updateRecorderButtonImage();
    void stopAnimation();
    bool isAnimating() const { return timer_ != nullptr; }

    // The picture entry of a linear input level (0 to 1).
    static std::int64_t imageIndexForLevel(double level);

    const std::shared_ptr<ui::Button>& recorderButton() const { return recorderButton_; }
    void setRecorderButton(std::shared_ptr<ui::Button> button) {
        recorderButton_ = std::move(button);
    }
    const std::vector<std::string>& animationImages() const { return animationImages_; }
    std::int64_t defaultImageIndex() const { return defaultImageIndex_; }

  private:
    RecorderWithVolumeControlHelper() = default;
    void showImageAt(std::int64_t index);

    std::vector<std::string> animationImages_;
    std::int64_t defaultImageIndex_ = 0;
    std::weak_ptr<PLEAudioManager> audioManager_;
    std::shared_ptr<base::Timer> timer_;
    std::shared_ptr<ui::Button> recorderButton_;
};
