#pragma once
// TransparentToolbar: a toolbar that draws nothing of its own, so the buttons on it sit straight
// on what lies beneath.

#include <memory>

#include "ui/View.h"

class TransparentToolbar : public ui::View {
  public:
    static std::shared_ptr<TransparentToolbar> create(const gfx::Rect& frame = {}) {
        return make<TransparentToolbar>(frame);
    }
    explicit TransparentToolbar(const gfx::Rect& frame = {}) : ui::View(frame) {}
    std::string className() const override { return "TransparentToolbar"; }

    bool isTranslucent() const { return translucent_; }
    void draw(gfx::Canvas&, const gfx::Rect&) override {}

  protected:
    void setUp() override;

  private:
    bool translucent_ = false;
};
