#pragma once
// WordSlider: the course's words as a full-screen slide show over the course screen's page view:
// one picture per word, slowly zooming and drifting, the word written over it, its voice spoken,
// background music underneath, a cross-fade between pictures. A tap pauses it with an options
// alert ("继续" / "回到课程"). The teacher page engine starts and ends it in place of its pages.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

namespace ui {
class View;
class ImageView;
class TapGestureRecognizer;
}  // namespace ui

// One slide.
struct WordSliderInfo {
    std::string word;
    std::string wordVoiceId;
    std::string phonetic;
    std::string imageId;
};

class WordSlider : public std::enable_shared_from_this<WordSlider> {
  public:
    explicit WordSlider(const std::shared_ptr<ui::View>& parentView);
    ~WordSlider();

    // Collects the slides of a course data document; false when there are none.
    bool initSliderInfo(const base::Value& courseDocument);
    // Adds the black background and the tap recogniser to the parent.
    void initView();
    // With a sender (a tap) the pause shows the options; without, it does not.
    void playPause(bool fromTap);
    void playPauseWithIsShowOptions(bool showOptions);
    // Jumps to a 0-based slide: the next cross-fade shows it.
    void setCurrentIndex(std::int32_t index);
    std::int32_t currentIndex() const { return currentIndex_; }
    std::int32_t getTotalCount() const;
    const std::shared_ptr<ui::ImageView>& currentView() const { return currentView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }
    const std::vector<WordSliderInfo>& sliderInfoArray() const { return sliderInfoArray_; }
    bool isPlay() const { return isPlay_; }
    void setDidReturnToCourse(std::function<void()> cb) { didReturnToCourse_ = std::move(cb); }
    // Ends the show and removes everything it added.
    void clear();

  private:
    std::weak_ptr<ui::View> parentView_;
    std::shared_ptr<ui::ImageView> currentView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::vector<WordSliderInfo> sliderInfoArray_;
    std::int32_t currentIndex_ = 0;
    bool isPlay_ = false;
    std::function<void()> didReturnToCourse_;
};
