#pragma once
// PLTextViewWithDictionaryView: a read-only text view in which a double-tapped word is looked up.
// This system has no dictionary of its own to open, so the look-up is a small popover that shows
// the word itself, pointing at it; a later look-up replaces it, a tap outside dismisses it.
//
// A page may put a picture in the text's top-left corner (layout type 1, the picture's size as
// the layout offset); the popover for a word on a line that starts above the picture's bottom is
// then anchored the picture's width further right, beside the picture rather than on it.

#include <memory>
#include <optional>
#include <string>

#include "base/Range.h"
#include "gfx/Color.h"
#include "ui/TextView.h"

namespace ui {
class PopoverController;
}

class PLTextViewWithDictionaryView : public ui::TextView {
  public:
    static constexpr double kPopoverPadding = 12;

    static std::shared_ptr<PLTextViewWithDictionaryView> create(const gfx::Rect& frame,
                                                                std::string_view text) {
        return make<PLTextViewWithDictionaryView>(frame, std::string(text));
    }
    PLTextViewWithDictionaryView(const gfx::Rect& frame, std::string text)
        : ui::TextView(frame), initialText_(std::move(text)) {}
    std::string className() const override { return "PLTextViewWithDictionaryView"; }

    int layoutType() const { return layoutType_; }
    void setLayoutType(int type) { layoutType_ = type; }
    gfx::Size layoutOffsetSize() const { return layoutOffsetSize_; }
    void setLayoutOffsetSize(gfx::Size size) { layoutOffsetSize_ = size; }
    void setDefaultTextColor(const gfx::Color& color) { setTextColor(color); }

    // The word at a point of the view (content coordinates); none between words or past the
    // text.
    std::optional<base::Range> wordRangeAtPoint(gfx::Point point) const;
    // Where the popover for the word points, in the view's coordinates (layout rule applied).
    gfx::Rect anchorRectForWordRange(base::Range range) const;
    // Looks up the word at the point: shows the popover and answers the word.
    std::optional<std::string> lookUpWordAtPoint(gfx::Point point);

    // The popover of the last look-up (null before one).
    const std::shared_ptr<ui::PopoverController>& dictionaryPopover() const { return popover_; }
    const std::string& lookedUpWord() const { return lookedUpWord_; }

  protected:
    void setUp() override;

  private:
    std::string initialText_;
    int layoutType_ = 0;
    gfx::Size layoutOffsetSize_;
    std::shared_ptr<ui::PopoverController> popover_;
    std::string lookedUpWord_;
};
