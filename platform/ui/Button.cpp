/*
 * Keeps a button's content in one table per property, keyed by control state, and shows the
 * entries that fit the current state. Content setters change a table and call refresh, which
 * resolves the values again and pushes them into the label and the two image views; state and tint
 * changes take the same route. Geometry is separate: place computes the image and title rectangles
 * for layoutSubviews, and sizeThatFits adds up the natural sizes. The subviews exist only after
 * setUp, which measuring and layout depend on.
 */
#include "ui/Button.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr double kTitleFontSize = 15;
// Multiplies the alpha of the title colour instead of replacing it: 1 becomes 0.2, and a
// half-transparent 0.5 becomes 0.1.
constexpr double kSystemHighlightAlpha = 0.2;
}  // namespace

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    return make<Button>(gfx::Rect{}, type);
}

std::shared_ptr<Button> Button::create(const gfx::Rect& frame, ButtonType type) {
    return make<Button>(frame, type);
}

Button::Button(const gfx::Rect& frame, ButtonType type) : Control(frame), type_(type) {
    setOpaque(false);
}

void Button::setUp() {
    Control::setUp();
    backgroundView_ = ImageView::create(gfx::Rect{});
    imageView_ = ImageView::create(gfx::Rect{});
    imageView_->setContentMode(ContentMode::Center);
    titleLabel_ = Label::create();
    titleLabel_->setFont(gfx::Font::systemFont(kTitleFontSize));
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // The order of adding is the stacking order: background at the back, then the image, then the
    // title.
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

// Tries the exact combination first, then single states in a fixed order, then normal. With values
// for normal and selected only, a selected button being pressed gets the selected one. An entry
// for a combination is used for exactly that combination, not for a larger one that contains it.
template <class T>
std::optional<T> Button::lookup(const std::map<ControlStates, T>& table, ControlStates state) {
    if (auto it = table.find(state); it != table.end()) return it->second;
    for (ControlStates bit :
         {ControlState::Selected, ControlState::Highlighted, ControlState::Disabled}) {
        if (!(state & bit)) continue;
        if (auto it = table.find(bit); it != table.end()) return it->second;
    }
    if (auto it = table.find(ControlState::Normal); it != table.end()) return it->second;
    return std::nullopt;
}

// No value removes the entry, so the state falls back to another one. An empty string is
// different: it is stored, stops the fallback and leaves the button without a visible title in
// that state.
void Button::setTitle_forState(std::optional<std::string> title, ControlStates state) {
    if (title)
        titles_[state] = *title;
    else
        titles_.erase(state);
    refresh();
}

std::optional<std::string> Button::titleForState(ControlStates state) const {
    return lookup(titles_, state);
}

void Button::setAttributedTitle_forState(std::optional<gfx::AttributedString> title,
                                         ControlStates state) {
    if (title)
        attributedTitles_[state] = *title;
    else
        attributedTitles_.erase(state);
    refresh();
}

std::optional<gfx::AttributedString> Button::attributedTitleForState(ControlStates state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor_forState(std::optional<gfx::Color> color, ControlStates state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

// An entry for the exact state wins for every button type; the rest decides what happens without
// one. For a system button with only a normal colour, red say, the pressed title is red at a fifth
// of its alpha, and the disabled title is grey rather than red.
gfx::Color Button::titleColorForState(ControlStates state) const {
    if (auto it = titleColors_.find(state); it != titleColors_.end()) return it->second;
    if (type_ != ButtonType::Custom) {
        // System buttons: tinted, faded while pressed, grey when disabled, unless the app set
        // a colour for the exact state.
        if (state & ControlState::Disabled) return gfx::Color::fromWhite(0.56);
        // The fade starts from the normal colour if there is one, else from the tint, so a colour
        // set for the selected state plays no part while the button is pressed.
        gfx::Color base = lookup(titleColors_, ControlState::Normal).value_or(tintColor());
        if (state & ControlState::Highlighted)
            return base.withAlpha(base.a * kSystemHighlightAlpha);
        return lookup(titleColors_, state).value_or(base);
    }
    return lookup(titleColors_, state).value_or(gfx::Color::white());
}

void Button::setTitleShadowColor_forState(std::optional<gfx::Color> color, ControlStates state) {
    if (color)
        titleShadowColors_[state] = *color;
    else
        titleShadowColors_.erase(state);
    refresh();
}

std::optional<gfx::Color> Button::titleShadowColorForState(ControlStates state) const {
    return lookup(titleShadowColors_, state);
}

// A null image erases the entry, so null is never stored in the table and a null result from
// imageForState means that no entry applied.
void Button::setImage_forState(gfx::ImagePtr image, ControlStates state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}

gfx::ImagePtr Button::imageForState(ControlStates state) const {
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage_forState(gfx::ImagePtr image, ControlStates state) {
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    refresh();
}

gfx::ImagePtr Button::backgroundImageForState(ControlStates state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

// Insets change where things go but not what is shown, so a layout pass is enough and refresh is
// not needed.
void Button::setContentEdgeInsets(gfx::EdgeInsets insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(gfx::EdgeInsets insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(gfx::EdgeInsets insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange() {
    Control::stateDidChange();
    refresh();
}

// Must run after any change to the tables, the state or the tint, because the subviews hold copies
// of the resolved values and do not look them up themselves.
void Button::refresh() {
    if (!titleLabel_) return;  // not set up yet
    ControlStates s = state();
    // Any attributed title that lookup finds beats the plain ones, even a normal attributed title
    // against a plain title set for the exact state.
    if (auto attributed = currentAttributedTitle()) {
        titleLabel_->setAttributedText(*attributed);
    } else {
        titleLabel_->setText(currentTitle());
    }
    titleLabel_->setTextColor(titleColorForState(s));
    titleLabel_->setShadowColor(titleShadowColorForState(s));
    titleLabel_->setHidden(titleLabel_->text().empty());
    auto image = currentImage();
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    // Only an image set for the exact state counts here. A button with just a normal image is
    // dimmed while pressed; one with its own highlighted image shows that image undimmed, as it
    // already carries the pressed look.
    bool ownHighlightImage = images_.count(s) && s != ControlState::Normal;
    imageView_->setDimmed((isHighlighted() && adjustsImageWhenHighlighted_ && !ownHighlightImage) ||
                          (!isEnabled() && adjustsImageWhenDisabled_ && !images_.count(s)));
    auto background = currentBackgroundImage();
    backgroundView_->setImage(background);
    backgroundView_->setHidden(!background);
    setNeedsLayout();
    setNeedsDisplay();
}

// A negative maxWidth asks for the natural size: the label is offered width 0 and the result is
// not cut. With maxWidth 0 the label is offered the same, but the width is then cut to 0.
gfx::Size Button::titleSize(double maxWidth) const {
    if (titleLabel_->text().empty()) return {0, 0};
    // A title of several lines wraps within the width it is given, as its label would.
    gfx::Size s = titleLabel_->sizeThatFits({maxWidth > 0 ? maxWidth : 0, 0});
    if (maxWidth >= 0) s.width = std::min(s.width, maxWidth);
    return s;
}

gfx::Size Button::imageSize() const {
    auto image = currentImage();
    return image ? image->size() : gfx::Size{0, 0};
}

gfx::Rect Button::contentRectForBounds(const gfx::Rect& bounds) const {
    return gfx::insetRect(bounds, contentInsets_);
}

// Image and title sit side by side (image first) as one block aligned by the content
// alignment; each one's edge insets move it within the content rect.
Button::Placement Button::place(const gfx::Rect& content) const {
    // Worked example: content 100 by 40 at the origin, image 20 by 20, title 50 by 18, both
    // alignments centred. The block is 70 wide and starts at (100 - 70) / 2 = 15, so the image
    // lands at (15, 10) and the title at (35, 11). Aligned right, the block starts at 30.
    gfx::Rect imageArea = gfx::insetRect(content, imageInsets_);
    gfx::Rect titleArea = gfx::insetRect(content, titleInsets_);
    gfx::Size is = imageSize();
    // The image takes its width first and the title gets what is left, never less than zero, so a
    // long title shrinks before the image does.
    gfx::Size ts = titleSize(std::max(0.0, titleArea.size.width - is.width));
    double blockWidth = is.width + ts.width;

    // Both parts use the same block width but each its own area, with the offset putting the title
    // after the image. A left title inset of 10 in the example makes the title area 90 wide from
    // 10, so the title moves to 10 + 10 + 20 = 40: half the inset when centred.
    auto x = [&](const gfx::Rect& area, double offset, double width) {
        switch (contentHorizontalAlignment()) {
            case ContentHorizontalAlignment::Left:
                return area.origin.x + offset;
            case ContentHorizontalAlignment::Right:
                return area.origin.x + area.size.width - blockWidth + offset;
            case ContentHorizontalAlignment::Fill:
            case ContentHorizontalAlignment::Center:
                break;
        }
        (void)width;
        return area.origin.x + (area.size.width - blockWidth) / 2 + offset;
    };
    // Fill can share the top edge with Top, because the height is then that of the whole area.
    auto y = [&](const gfx::Rect& area, double height) {
        switch (contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top:
            case ContentVerticalAlignment::Fill:
                return area.origin.y;
            case ContentVerticalAlignment::Bottom:
                return area.origin.y + area.size.height - height;
            case ContentVerticalAlignment::Center:
                break;
        }
        return area.origin.y + (area.size.height - height) / 2;
    };
    Placement p;
    double ih = contentVerticalAlignment() == ContentVerticalAlignment::Fill ? imageArea.size.height
                                                                             : is.height;
    double th = contentVerticalAlignment() == ContentVerticalAlignment::Fill ? titleArea.size.height
                                                                             : ts.height;
    p.image = {x(imageArea, 0, is.width), y(imageArea, ih), is.width, ih};
    double tw = ts.width;
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
        tw = std::max(0.0, titleArea.size.width - is.width);
    p.title = {x(titleArea, is.width, tw), y(titleArea, th), tw, th};
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
        p.title.origin.x = titleArea.origin.x + is.width;
    return p;
}

// Works out both rectangles and returns one, so this and imageRectForContentRect agree when given
// the same content rectangle. A subclass that overrides one does not move the other.
gfx::Rect Button::titleRectForContentRect(const gfx::Rect& contentRect) const {
    return place(contentRect).title;
}

gfx::Rect Button::imageRectForContentRect(const gfx::Rect& contentRect) const {
    return place(contentRect).image;
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    gfx::Rect b = bounds();
    // The background is placed from the full bounds, so content insets do not shrink it. All
    // rectangles come from the virtual methods, which lets subclasses take part.
    backgroundView_->setFrame(backgroundRectForBounds(b));
    gfx::Rect content = contentRectForBounds(b);
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

// Ignores the proposed size. An image 20 by 20 and a title 50 by 18 with content insets of 10 at
// the sides and 5 above and below give 90 by 30; a background image of 100 by 44 raises that to
// 100 by 44. Title and image insets are not counted.
gfx::Size Button::sizeThatFits(gfx::Size) const {
    gfx::Size is = imageSize();
    gfx::Size ts = titleSize(-1);
    gfx::Size s{is.width + ts.width + contentInsets_.left + contentInsets_.right,
                std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
    if (auto bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

// Relies on refresh asking for a repaint at each state change; that is how the glow appears and
// goes away.
void Button::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    if (!showsTouchWhenHighlighted_ || !isHighlighted()) return;
    // A soft white glow at the centre while pressed.
    gfx::Rect b = bounds();
    gfx::Gradient glow{{gfx::Color::white().withAlpha(0.8), gfx::Color::white().withAlpha(0)}, {}};
    canvas.save();
    canvas.drawRadialGradient(glow, b.center(), 0, b.center(), 20);
    canvas.restore();
}

std::string Button::accessibilityText() const {
    // An explicit label comes first; after it the order is the one refresh uses for display.
    if (!accessibilityLabel().empty()) return accessibilityLabel();
    if (auto a = currentAttributedTitle()) return a->string();
    return currentTitle();
}

// Claims only what isSingleTap accepts, so other recognizers are not held back by the button.
bool Button::preemptsGestureRecognizer(const GestureRecognizer& recognizer) const {
    return isSingleTap(recognizer);
}

}  // namespace ui
