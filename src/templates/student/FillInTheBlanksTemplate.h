#pragma once
// FillInTheBlanksTemplate: the student test page of a picture, a sentence with a gap and up to
// four word options in two columns; the student taps the option that fills the gap. A finished
// page counts 20 points, right or wrong, and 20 coins when counted right in a course run. The
// options are the record's "right" then "wrong" texts, at most four, shuffled, placed column by
// column and titled with the letter of their place. On release the page records its behaviour
// event.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/templates/student/StudentBaseTestTemplateView.h"

namespace ui {
class TextView;
}

class FillInTheBlanksTemplate : public StudentBaseTestTemplateView {
  public:
    static constexpr std::int64_t kFillScore = 20;
    static constexpr std::size_t kMaxOptions = 4;
    static constexpr double kScrollTitleDelay = 0.5;

    struct Layout {
        double left, pictureTop, sentenceFont, sentenceWidthLess, sentenceHeightLimit, pictureGap,
            optionFont, optionsGap, rowGap, columnGap;
    };
    static Layout layout();

    static std::shared_ptr<FillInTheBlanksTemplate> create(const gfx::Rect& frame,
                                                           const base::Value& info);
    using StudentBaseTestTemplateView::StudentBaseTestTemplateView;
    ~FillInTheBlanksTemplate() override;
    std::string className() const override { return "FillInTheBlanksTemplate"; }

    void whenPageTransitionFinished() override;
    void calculateTotalRightScore() override;
    void calculateTotalWrongScore() override;
    using StudentBaseTestTemplateView::calculateTotalRightScore;
    using StudentBaseTestTemplateView::calculateTotalWrongScore;
    void performStatistic() override;
    void scrollTitle();

    const std::shared_ptr<ui::View>& questionImageView() const { return questionImageView_; }
    const std::shared_ptr<ui::TextView>& questionTextView() const { return questionTextView_; }
    const std::vector<std::shared_ptr<AnswerItemButton>>& answerButtons() const {
        return answerButtons_;
    }
    std::int64_t acquireGold() const { return acquireGold_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    // The behaviour event the page records on release (built now, without the visit count).
    base::Value behaviourEventData() const;

  protected:
    void createCustomView() override;

  private:
    void initView(const std::vector<std::string>& options);
    void createQuestionLabel(const std::string& question);
    void createAnswerButtons(const std::vector<std::string>& options);
    void recordBehaviourEvent();

    std::shared_ptr<ui::View> questionImageView_;
    std::shared_ptr<ui::TextView> questionTextView_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerButtons_;
    std::int64_t acquireGold_ = 0;
    std::int64_t exitTimes_ = 0;
    double contentLeftSpan_ = 0;
};
