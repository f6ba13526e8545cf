#pragma once
// StudentSelectImageTemplate: the picture-choice test of the student's course run. Type 1 shows
// the record's "word" above up to four pictures, type 2 a play button whose "voice" plays by
// itself when the page has slid in; the student taps the right picture(s). A type-2 page counts
// 20 points (and 20 coins in a course run), a type-1 page the base's 10. The pictures are the
// record's "right" then "wrong" picture ids, at most four, shuffled, in a two-by-two grid filled
// column by column. On release the page records its behaviour event.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/AudioDelegates.h"
#include "src/templates/student/StudentBaseTestTemplateView.h"

namespace ui {
class ImageView;
class TextView;
}  // namespace ui
class PLEAudioManager;

class StudentSelectImageTemplate : public StudentBaseTestTemplateView,
                                   public media::AudioPlayerDelegate {
  public:
    static constexpr std::size_t kMaxPictures = 4;
    static constexpr double kScrollTitleDelay = 0.5;

    struct Layout {
        double questionTop, tallQuestionTop, gridGap, leftMargin, cellWidth, cellHeight, cellGap,
            fitWidth, fitHeight;
    };
    static Layout layout();

    static std::shared_ptr<StudentSelectImageTemplate> create(const gfx::Rect& frame,
                                                              const base::Value& info);
    using StudentBaseTestTemplateView::StudentBaseTestTemplateView;
    ~StudentSelectImageTemplate() override;
    std::string className() const override { return "StudentSelectImageTemplate"; }

    std::int64_t getPageType() const;
    double getTextHeightLimit() const;
    void placeQuestionControl(const std::shared_ptr<ui::View>& control, bool tall);
    double getImageCandidateLeftSpanX() const { return layout().leftMargin; }
    void playSound();
    void scrollTitle();

    void whenPageTransitionFinished() override;
    std::int64_t getAnswerContentType() const override { return 0; }
    void calculateTotalRightScore() override;
    void calculateTotalWrongScore() override;
    using StudentBaseTestTemplateView::calculateTotalRightScore;
    using StudentBaseTestTemplateView::calculateTotalWrongScore;
    void performStatistic() override;
    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                  bool successfully) override;

    const std::vector<std::shared_ptr<AnswerItemButton>>& answerButtons() const {
        return answerButtons_;
    }
    const std::shared_ptr<ui::TextView>& titleTextView() const { return titleTextView_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    double imageOffsetY() const { return imageOffsetY_; }
    std::int64_t audioPlayTimes() const { return audioPlayTimes_; }
    std::int64_t acquireGold() const { return acquireGold_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    // The behaviour event the page records on release (built now).
    base::Value behaviourEventData() const;

  protected:
    void createCustomView() override;

  private:
    void recordBehaviourEvent();

    std::string questionTitle_;
    std::optional<std::string> questionSound_;
    double imageOffsetY_ = 0;
    std::int64_t audioPlayTimes_ = 0;
    std::int64_t acquireGold_ = 0;
    std::int64_t exitTimes_ = 0;
    std::int64_t pageType_ = 0;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::shared_ptr<ui::TextView> titleTextView_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::ImageView> playBackdrop_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerButtons_;
};
