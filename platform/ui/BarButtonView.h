#pragma once
// ui::BarButtonView: the view a navigation bar (or tab-less toolbar) makes for a bar button
// item, for its back button and for its title: text (or an image) in the bar's tint, bold for
// the Done style and for titles. Tapping an item's view runs the item's action; tapping the
// back button runs the action the bar gave it. Titles do not take touches.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "ui/Control.h"

namespace ui {

class BarButtonItem;

class BarButtonView : public Control {
  public:
    enum class Kind { Item, Back, Title };
    // Space left and right of the text.
    static constexpr double kPadding = 8;

    BarButtonView(Kind kind, const gfx::Rect& frame = {});
    static std::shared_ptr<BarButtonView> createForItem(const std::shared_ptr<BarButtonItem>& item);
    static std::shared_ptr<BarButtonView> createBackButton(const std::string& title,
                                                           std::function<void()> action);
    static std::shared_ptr<BarButtonView> createTitle(const std::string& title,
                                                      const gfx::TextAttributes& attributes);

    std::string className() const override;
    std::string accessibilityText() const override { return text_; }

    Kind kind() const { return kind_; }
    std::shared_ptr<BarButtonItem> item() const { return item_.lock(); }
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void setImage(gfx::ImagePtr image);
    // Attributes over the defaults (17 pt, the tint; bold for titles and the Done style).
    void setTextAttributes(const gfx::TextAttributes& attributes);
    void setTapAction(std::function<void()> action) { tap_ = std::move(action); }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

  protected:
    void setUp() override;

  private:
    gfx::TextAttributes effectiveAttributes() const;

    Kind kind_;
    std::weak_ptr<BarButtonItem> item_;
    std::string text_;
    gfx::ImagePtr image_;
    gfx::TextAttributes attributes_;
    std::function<void()> tap_;
    bool bold_ = false;
};

}  // namespace ui
