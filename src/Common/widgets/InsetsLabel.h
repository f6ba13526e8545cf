#pragma once
// InsetsLabel: a label that draws its text inside margins. Only drawing is inset; the label's
// fitting size is a plain label's.

#include <memory>

#include "ui/Label.h"

class InsetsLabel : public ui::Label {
  public:
    static std::shared_ptr<InsetsLabel> initWithFrame_andInsets(const gfx::Rect& frame,
                                                                gfx::EdgeInsets insets) {
        auto label = make<InsetsLabel>(frame);
        label->insets_ = insets;
        return label;
    }
    static std::shared_ptr<InsetsLabel> initWithInsets(gfx::EdgeInsets insets) {
        return initWithFrame_andInsets({}, insets);
    }
    explicit InsetsLabel(const gfx::Rect& frame) : ui::Label(frame) {}
    std::string className() const override { return "InsetsLabel"; }

    gfx::EdgeInsets insets() const { return insets_; }
    void setInsets(gfx::EdgeInsets insets) {
        insets_ = insets;
        setNeedsDisplay();
    }
    // The rectangle the text is drawn in for `rect`.
    gfx::Rect insetRect(const gfx::Rect& rect) const;
    void drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect) override;

  private:
    gfx::EdgeInsets insets_;
};
