#pragma once
// AnswerItemLabel: a tappable text option of the text-choice tests ("b. went"). It turns blue when
// selected and back to its own colour when not; when judged it colours its text green or red and
// puts a right or wrong mark over its option letter, whose text turns clear so the mark stands
// in its place.

#include <functional>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "ui/Label.h"

namespace ui {
class ImageView;
}

class AnswerItemLabel : public ui::Label {
  public:
    static constexpr gfx::Color kSelectedColor = gfx::Color::fromRGB255(23, 126, 250);
    static constexpr gfx::Color kRightColor = gfx::Color::fromRGB255(102, 177, 50);
    static constexpr gfx::Color kWrongColor = gfx::Color::fromRGB255(255, 39, 18);

    static std::shared_ptr<AnswerItemLabel> initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<AnswerItemLabel> initWithFrame_textColor(const gfx::Rect& frame,
                                                                    const gfx::Color& color);
    AnswerItemLabel(const gfx::Rect& frame, const gfx::Color& color);
    std::string className() const override { return "AnswerItemLabel"; }

    void handleSingleTap();
    void selected();
    void unSelected();
    void markRight() { mark(true); }
    void markWrong() { mark(false); }
    // Makes the first occurrence of the option in the text clear.
    void resetAnswerText();
    // The mark picture's name on this device.
    std::string markImageName(bool right) const;

    const gfx::Color& originalTextColor() const { return originalTextColor_; }
    const std::string& option() const { return option_; }
    void setOption(std::string v) { option_ = std::move(v); }
    const std::string& answer() const { return answer_; }
    void setAnswer(std::string v) { answer_ = std::move(v); }
    void setDidSelected(std::function<void(AnswerItemLabel&)> block) {
        didSelected_ = std::move(block);
    }
    bool isSamllType() const { return isSamllType_; }
    void setIsSamllType(bool v) { isSamllType_ = v; }
    bool needSmallMark() const { return needSmallMark_; }
    void setNeedSmallMark(bool v) { needSmallMark_ = v; }
    gfx::Size constrained() const { return constrained_; }
    void setConstrained(gfx::Size v) { constrained_ = v; }
    gfx::Size markOffset() const { return markOffset_; }
    void setMarkOffset(gfx::Size v) { markOffset_ = v; }
    const std::shared_ptr<ui::ImageView>& markView() const { return markView_; }

  protected:
    void setUp() override;

  private:
    void mark(bool right);

    gfx::Color originalTextColor_;
    std::string option_;
    std::string answer_;
    std::function<void(AnswerItemLabel&)> didSelected_;
    bool isSamllType_ = false;
    bool needSmallMark_ = false;
    gfx::Size constrained_;
    gfx::Size markOffset_;
    std::shared_ptr<ui::ImageView> markView_;
};
