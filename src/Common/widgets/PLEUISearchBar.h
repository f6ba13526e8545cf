#pragma once
// PLEUISearchBar: the contact screens' search bar: no background, a search field with 3-point
// corners, a light grey border of a chosen width and, when asked, its own height (only when
// smaller than the bar) and a left mark of its own. The cancel button can be retitled in the
// app's orange.

#include <memory>
#include <string>

#include "ui/SearchBar.h"

class PLEUISearchBar : public ui::SearchBar {
  public:
    static std::shared_ptr<PLEUISearchBar> create(const gfx::Rect& frame = {}) {
        return make<PLEUISearchBar>(frame);
    }
    explicit PLEUISearchBar(const gfx::Rect& frame = {}) : ui::SearchBar(frame) {}
    std::string className() const override { return "PLEUISearchBar"; }

    int textFieldBoderWidth() const { return textFieldBoderWidth_; }
    void setTextFieldBoderWidth(int w) { textFieldBoderWidth_ = w, setNeedsLayout(); }
    int textFieldHeight() const { return textFieldHeight_; }
    void setTextFieldHeight(int h) { textFieldHeight_ = h, setNeedsLayout(); }
    long leftViewStyle() const { return leftViewStyle_; }
    void setLeftViewStyle(long style) { leftViewStyle_ = style, setNeedsLayout(); }

    void setCancelButtonTitleWithString(const std::string& title);
    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    int textFieldBoderWidth_ = 0;
    int textFieldHeight_ = 0;
    long leftViewStyle_ = 0;
};
