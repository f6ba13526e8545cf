#pragma once
// ui::Button: a control showing a title (a Label) and/or an image, over an optional
// background image, each chosen by the control state. A value set for a state is used in that
// state; a combined state without its own value uses the selected, then the highlighted, then
// the disabled value, and everything falls back to the normal one. System buttons draw their
// title in the tint colour and fade it while pressed; custom buttons default to white titles.

#include <map>
#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "ui/Control.h"

namespace ui {

class ImageView;
class Label;

enum class ButtonType {
    Custom = 0,
    System = 1,
    DetailDisclosure = 2,
    InfoLight = 3,
    InfoDark = 4,
    ContactAdd = 5,
    RoundedRect = System,
};

class Button : public Control {
  public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    static std::shared_ptr<Button> create(const gfx::Rect& frame = {},
                                          ButtonType type = ButtonType::Custom);
    explicit Button(const gfx::Rect& frame = {}, ButtonType type = ButtonType::Custom);
    std::string className() const override { return "Button"; }

    ButtonType buttonType() const { return type_; }

    // ---- Per-state content ----
    void setTitle_forState(std::optional<std::string> title, ControlStates state);
    std::optional<std::string> titleForState(ControlStates state) const;
    void setAttributedTitle_forState(std::optional<gfx::AttributedString> title,
                                     ControlStates state);
    std::optional<gfx::AttributedString> attributedTitleForState(ControlStates state) const;
    void setTitleColor_forState(std::optional<gfx::Color> color, ControlStates state);
    gfx::Color titleColorForState(ControlStates state) const;
    void setTitleShadowColor_forState(std::optional<gfx::Color> color, ControlStates state);
    std::optional<gfx::Color> titleShadowColorForState(ControlStates state) const;
    void setImage_forState(gfx::ImagePtr image, ControlStates state);
    gfx::ImagePtr imageForState(ControlStates state) const;
    void setBackgroundImage_forState(gfx::ImagePtr image, ControlStates state);
    gfx::ImagePtr backgroundImageForState(ControlStates state) const;

    std::string currentTitle() const { return titleForState(state()).value_or(""); }
    std::optional<gfx::AttributedString> currentAttributedTitle() const {
        return attributedTitleForState(state());
    }
    gfx::Color currentTitleColor() const { return titleColorForState(state()); }
    gfx::ImagePtr currentImage() const { return imageForState(state()); }
    gfx::ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label and image view the button lays out (style them through these).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    gfx::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(gfx::EdgeInsets insets);

    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on, refresh(); }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on) { adjustsImageWhenDisabled_ = on, refresh(); }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool on) {
        showsTouchWhenHighlighted_ = on, setNeedsDisplay();
    }

    // Layout rectangles (bounds coordinates), overridable as a button subclass would.
    virtual gfx::Rect backgroundRectForBounds(const gfx::Rect& bounds) const { return bounds; }
    virtual gfx::Rect contentRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect titleRectForContentRect(const gfx::Rect& contentRect) const;
    virtual gfx::Rect imageRectForContentRect(const gfx::Rect& contentRect) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    std::string accessibilityText() const override;
    bool preemptsGestureRecognizer(const GestureRecognizer& recognizer) const override;
    void tintColorDidChange() override { refresh(); }

  protected:
    void setUp() override;
    void stateDidChange() override;

  private:
    template <class T>
    static std::optional<T> lookup(const std::map<ControlStates, T>& table, ControlStates state);
    // Pushes the current state's content into the label and image views.
    void refresh();
    // Sizes of the current title and image, as laid out.
    gfx::Size titleSize(double maxWidth) const;
    gfx::Size imageSize() const;
    struct Placement {
        gfx::Rect image;
        gfx::Rect title;
    };
    Placement place(const gfx::Rect& contentRect) const;

    ButtonType type_;
    std::map<ControlStates, std::string> titles_;
    std::map<ControlStates, gfx::AttributedString> attributedTitles_;
    std::map<ControlStates, gfx::Color> titleColors_;
    std::map<ControlStates, gfx::Color> titleShadowColors_;
    std::map<ControlStates, gfx::ImagePtr> images_;
    std::map<ControlStates, gfx::ImagePtr> backgroundImages_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    gfx::EdgeInsets contentInsets_;
    gfx::EdgeInsets titleInsets_;
    gfx::EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

}  // namespace ui
