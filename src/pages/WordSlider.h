#pragma once
// WordSlider: the course's words as a full-screen slide show over the course screen's page view:
// one picture per word, slowly zooming and drifting, the word written over it, its voice spoken,
// background music underneath, a cross-fade between pictures. A tap pauses it with an options
// alert ("继续" / "回到课程"). The teacher page engine starts and ends it in place of its pages.
//
// Timing, all on the main run loop's clock: a slide lasts 5 s, or its voice's length plus 2 s
// when it has a voice, which starts 0.1 s into the slide (a pause before then cancels it); the
// picture zooms over the slide's length; then, 1 s later, a 2 s cross-fade brings the next
// picture. Pausing removes the running animations, which completes them at their final values,
// so a pause during a cross-fade ends with the next picture shown and "继续" goes on from it.
// After the last slide the show stops with the options alert ("已经到了最后一页。"); "继续" then
// starts again from the first slide, with the last picture leading into it.
//
// The slider is held by the engine; the views it adds to the parent and the alert's blocks hold
// it weakly. Releasing it ends the show (clear()). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"

namespace ui {
class AlertView;
class Label;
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
    static constexpr const char* kEndMessage = "已经到了最后一页。";
    static constexpr const char* kNoSlidesMessage = "本课无幻灯片内容";
    static constexpr const char* kContinueTitle = "继续";
    static constexpr const char* kBackToCourseTitle = "回到课程";
    static constexpr const char* kBackgroundMusic = "download-bgm1.m4a";
    static constexpr double kSlideWithoutVoice = 5;
    static constexpr double kAfterVoice = 2;
    static constexpr double kVoiceDelay = 0.1;
    static constexpr double kFadeDelay = 1;
    static constexpr double kFadeDuration = 2;

    explicit WordSlider(const std::shared_ptr<ui::View>& parentView);
    ~WordSlider();
    WordSlider(const WordSlider&) = delete;
    WordSlider& operator=(const WordSlider&) = delete;

    // Collects the slides of a course data document; false when there are none.
    bool initSliderInfo(const base::Value& courseDocument);
    // Adds the black background and the tap recogniser to the parent.
    void initView();
    // With a sender (a tap) the pause shows the options; without, it does not.
    void playPause(bool fromTap);
    void playPauseWithIsShowOptions(bool showOptions);
    // Jumps to a 0-based slide: the next cross-fade shows it. A position outside the slides is
    // ignored (the show goes on as it was).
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

    // Tells the teacher that the course has no words to show ("提示" / "本课无幻灯片内容" /
    // "确认"); `closed` runs when the alert has gone (the engine ends the show there).
    static std::shared_ptr<ui::AlertView> showNoSlidesAlert(std::function<void()> closed);

    // The pages of `pages` (page records) that the teacher has not removed from the course for
    // the current class.
    static base::Value filtDeletedPages_withCategoryId(const base::Value& pages,
                                                       const std::string& categoryId);

    // What the show looks like now (tests and the engine's checks).
    const std::shared_ptr<ui::ImageView>& nextView() const { return nextView_; }
    const std::shared_ptr<ui::View>& bkView() const { return bkView_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<ui::AlertView>& alertView() const { return alertView_; }
    const std::vector<std::string>& musicArray() const { return musicArray_; }
    bool isZoomIn() const { return isZoomIn_; }
    int zoomDirectionType() const { return zoomDirectionType_; }
    gfx::Rect orginalBounds() const { return orginalBounds_; }
    bool stopAnimation() const { return stopAnimation_; }
    // The slide whose picture is shown; nullopt before the first picture.
    std::optional<std::int32_t> shownSlideIndex() const { return shownSlide_; }

  private:
    void playSlider();
    void play();
    void pauseSliderWithIsShowOptions(bool showOptions);
    // Stops animations, the waiting voice and the music (pausing and ending).
    void stopPlaying();
    void showFirstPicture();
    void makeNextPicture();
    void writeWord(const std::string& word);
    void zoom(double duration);
    void moveOn();
    void finish();
    void showOptions(const std::optional<std::string>& message);
    // A picture of the slide's image fitted to the parent (an empty one when the image is
    // missing, so the word still shows).
    std::shared_ptr<ui::ImageView> makePicture(const WordSliderInfo& slide) const;
    // Random zoom and direction of the picture about to be shown, and its start position.
    void placeNewPicture(const std::shared_ptr<ui::ImageView>& picture);
    gfx::Rect enlargedBounds() const;
    gfx::Point driftedCenter() const;
    gfx::Point parentCenter() const;
    void removeTextLabel();
    // Seconds of the slide's voice; 0 without one.
    static double voiceDuration(const WordSliderInfo& slide);

    std::weak_ptr<ui::View> parentView_;
    std::shared_ptr<ui::ImageView> currentView_;
    std::shared_ptr<ui::ImageView> nextView_;
    std::shared_ptr<ui::View> bkView_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<ui::AlertView> alertView_;
    std::vector<WordSliderInfo> sliderInfoArray_;
    std::vector<std::string> musicArray_;
    std::int32_t currentIndex_ = 0;
    // The slides the shown and the coming picture show.
    std::optional<std::int32_t> shownSlide_;
    std::int32_t nextSlide_ = 0;
    bool isZoomIn_ = false;
    int zoomDirectionType_ = 4;
    gfx::Rect orginalBounds_;
    bool stopAnimation_ = false;
    // The shown picture's model values are already where its zoom ends.
    bool currentZoomed_ = false;
    bool isPlay_ = false;
    // Each start of a slide gets a new number, so the end of an old zoom never moves a newer
    // slide on.
    std::uint64_t slideGeneration_ = 0;
    std::uint64_t voiceTask_ = 0;
    std::function<void()> didReturnToCourse_;
};
