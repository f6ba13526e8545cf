#pragma once
// SelectImageByListenArticleTemplateHelper: the shared part of the teacher's and the student's
// select-image-by-listening pages. From the page record it shuffles the pictures of the last
// "list" entry (right ones and wrong ones together), lays them out as picture answer buttons in
// a scroll view (three a row on tablets and in the teacher edition, one a row in the student
// edition on phones), and makes the question text, the hidden article text and the audio
// player. What a chosen picture means is the template's business: every button calls its action.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"

namespace ui {
class Control;
class ScrollView;
class TextView;
}  // namespace ui
class AnswerItemButton;
class PelinorAudioPlayer;

class SelectImageByListenArticleTemplateHelper {
  public:
    using Action = std::function<void(ui::Control&)>;  // ui::Control::Action

    // imageNameArray = the right names then the wrong names, in random order.
    static std::shared_ptr<SelectImageByListenArticleTemplateHelper> initWithInfo(
        const base::Value& info);
    explicit SelectImageByListenArticleTemplateHelper(base::Value info);

    // A paused player of the record's "audio"; without one, the player made before (if any).
    std::shared_ptr<PelinorAudioPlayer> createAudioPlayerWithFrame(const gfx::Rect& frame);
    std::shared_ptr<PelinorAudioPlayer> createAudioPlayerWithFrame_withType(const gfx::Rect& frame,
                                                                            std::int32_t type);
    // The scroll view with every picture button (and, on the way, the question text view).
    // `maxCount` pictures' rows are what the grid shows without scrolling; `textViewMaxY` is the
    // lowest the one-a-row list may reach.
    std::shared_ptr<ui::ScrollView>
    createScrollViewWithFrame_imageSize_linePlace_buttonTaget_action_maxCount_textViewMaxY(
        const gfx::Rect& frame, gfx::Size imageSize, double linePlace, Action action,
        std::int64_t maxCount, double textViewMaxY);
    // nullptr when the record has no question; made once, filled again on later calls.
    std::shared_ptr<ui::TextView> createQuestionTextView();
    // Made once, hidden (alpha 0) for the template to reveal.
    std::shared_ptr<ui::TextView> createArticleTextView();
    gfx::Rect getScrollViewFrameByAnswerCount(std::int64_t answerCount) const;
    void createAnswerButtons();
    // nullptr for an index past the names or a picture the device does not have.
    std::shared_ptr<AnswerItemButton> createSingleAnswerButtonWithPoint_index(gfx::Point point,
                                                                              size_t index);
    bool hasQuestion() const;

    const base::Value& info() const { return info_; }
    const base::Value& imageNameArray() const { return imageNameArray_; }
    const std::vector<std::shared_ptr<AnswerItemButton>>& answerButtonArray() const {
        return answerButtonArray_;
    }
    const std::shared_ptr<ui::ScrollView>& displayScrollView() const { return displayScrollView_; }
    const std::shared_ptr<ui::TextView>& questionTextView() const { return questionTextView_; }
    const std::shared_ptr<ui::TextView>& articleTextView() const { return articleTextView_; }
    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }

  private:
    bool usesGrid() const;
    base::Value lastListEntry() const;

    base::Value info_;
    base::Value imageNameArray_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerButtonArray_;
    Action action_;
    std::shared_ptr<ui::ScrollView> displayScrollView_;
    std::shared_ptr<ui::TextView> questionTextView_;
    std::shared_ptr<ui::TextView> articleTextView_;
    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    gfx::Size imageSize_;
    gfx::Rect scollFrame_;
    double scrollWidth_ = 0;
    double linePlace_ = 0;
    double textMaxY_ = 0;
    std::int64_t maxCount_ = 0;
};
