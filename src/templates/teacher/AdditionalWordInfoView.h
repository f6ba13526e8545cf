#pragma once
// AdditionalWordInfoView: the notes of a page laid out as horizontally paged cards inside the notes
// window, one note per page: a title (a plain-string note is titled "备注") over a body that is a
// text, a test point or a picture. The texts are read-only; a tap on them pages or scrolls the
// notes and never opens a keyboard.

#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/TextView.h"
#include "ui/View.h"

class PLEUIScrollViewWithPageControl;

class AdditionalWordInfoView : public ui::View, public ui::TextViewDelegate {
  public:
    static constexpr const char* kRemarkTitle = "备注";

    static std::shared_ptr<AdditionalWordInfoView> create(const gfx::Rect& frame,
                                                          const base::Value& info);
    AdditionalWordInfoView(const gfx::Rect& frame, base::Value info)
        : ui::View(frame), info_(std::move(info)) {}
    std::string className() const override { return "AdditionalWordInfoView"; }

    // Page bodies, placed on the page being filled (pageOffsetX).
    void addText(const std::string& text);
    void addTestPoint(const base::Value& note);
    void addImage(const base::Value& note);

    bool textViewShouldBeginEditing(ui::TextView&) override { return false; }

    const std::shared_ptr<PLEUIScrollViewWithPageControl>& scrollViewWithPage() const {
        return scrollViewWithPage_;
    }
    const base::Value& info() const { return info_; }

  protected:
    void setUp() override;

  private:
    void addTitle(const std::string& title);
    std::shared_ptr<ui::TextView> makeBodyText(const std::string& text, gfx::Size size,
                                               double fontSize);

    base::Value info_;
    std::shared_ptr<PLEUIScrollViewWithPageControl> scrollViewWithPage_;
    float pageOffsetX_ = 0;
    float spanX_ = 0;
};
