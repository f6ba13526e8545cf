/*
 * Wraps a text field and an optional cancel button into one search control. The field holds the
 * text and the editing state, so text, placeholder and first-responder calls are forwarded to it.
 * Its events reach the bar's delegate by two routes: questions and editing milestones through
 * FieldDelegate, text changes through an EditingChanged action. The subviews are created in setUp,
 * which must run before the forwarding methods because they dereference field_ unchecked.
 */
#include "ui/SearchBar.h"

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SystemText.h"
#include "ui/TextField.h"

namespace ui {

namespace {
constexpr double kSearchBarMargin = 8;
constexpr double kCancelGap = 6;
}  // namespace

// Turns the field's delegate calls into the bar's.
class SearchBar::FieldDelegate : public TextFieldDelegate {
  public:
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}

    // With no delegate set, the three yes/no questions about editing answer true, so a bar without
    // a delegate stays fully editable.
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textField_shouldChangeCharactersInRange_replacementString(TextField&, base::Range range,
                                                                   const std::string& s) override {
        auto d = bar_.delegate();
        return !d || d->searchBar_shouldChangeTextInRange_replacementText(bar_, range, s);
    }
    // Returns true whether or not a delegate handled the search; the delegate cannot veto the
    // return key.
    bool textFieldShouldReturn(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        return true;
    }

  private:
    SearchBar& bar_;  // the bar owns this object
};

SearchBar::SearchBar(const gfx::Rect& frame) : View(frame) {}
SearchBar::~SearchBar() = default;

void SearchBar::setUp() {
    View::setUp();
    fieldDelegate_ = std::make_shared<FieldDelegate>(*this);
    field_ = TextField::create();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(gfx::Font::systemFont(14));
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setEnablesReturnKeyAutomatically(true);
    field_->setDelegate(fieldDelegate_);
    // The bar owns the field and the button, which hold these actions, so capturing a strong
    // pointer would form a cycle and keep the bar alive. sharedAs also needs the bar to be owned
    // by a shared_ptr already, which is not yet so in the constructor.
    std::weak_ptr<SearchBar> weak = sharedAs<SearchBar>();
    field_->addAction(
        [weak](Control& c) {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate())
                d->searchBar_textDidChange(*self, static_cast<TextField&>(c).text());
        },
        ControlEvent::EditingChanged);
    addSubview(field_);

    cancel_ = Button::create({}, ButtonType::System);
    cancel_->setTitle_forState(systemText("Cancel"), ControlState::Normal);
    cancel_->setHidden(true);
    cancel_->addAction(
        [weak](Control&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate()) d->searchBarCancelButtonClicked(*self);
        },
        ControlEvent::TouchUpInside);
    addSubview(cancel_);
    setBackgroundColor(gfx::Color::fromRGB255(201, 201, 206));
}

std::string SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(std::string text) {
    // Setting the text already held is a no-op, so a delegate that writes the same string back
    // from searchBar_textDidChange does not recurse.
    if (text == field_->text()) return;
    field_->setText(std::move(text));
    // Reads the text back from the field because `text` has been moved from.
    if (auto d = delegate()) d->searchBar_textDidChange(*this, field_->text());
}

std::string SearchBar::placeholder() const {
    return field_->placeholder();
}
void SearchBar::setPlaceholder(std::string placeholder) {
    field_->setPlaceholder(std::move(placeholder));
}

void SearchBar::setShowsCancelButton_animated(bool on, bool animated) {
    if (on == showsCancelButton_) return;
    // Must be set before apply runs, since layoutSubviews reads it to decide whether to reserve
    // room for the button.
    showsCancelButton_ = on;
    auto apply = [this, on] {
        cancel_->setHidden(!on);
        // Laid out directly rather than in a later pass, so the new frames are set inside the
        // animation block.
        layoutSubviews();
    };
    if (animated)
        View::animate(0.25, apply);
    else
        apply();
}

void SearchBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTintColor_ = color;
    if (color) setBackgroundColor(*color);
    setNeedsDisplay();
}

void SearchBar::setBackgroundImage(gfx::ImagePtr image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder() {
    return field_->becomeFirstResponder();
}
bool SearchBar::resignFirstResponder() {
    return field_->resignFirstResponder();
}
bool SearchBar::isFirstResponderOrEditing() const {
    return field_->isEditing();
}

// Works inward from the right edge. For bounds 320 wide at x 0, the field alone spans 8 to 312.
// With a button that fits in 44, the width is raised to 50, the button starts at 262, and the
// field ends at 256, making it 248 wide. Both are centred vertically.
void SearchBar::layoutSubviews() {
    gfx::Rect b = bounds();
    double right = b.maxX() - kSearchBarMargin;
    if (showsCancelButton_) {
        gfx::Size s = cancel_->sizeThatFits({0, 0});
        double w = std::max(s.width, 50.0);
        cancel_->setFrame({right - w, b.midY() - fieldHeight_ / 2, w, fieldHeight_});
        right -= w + kCancelGap;
    }
    field_->setFrame({b.minX() + kSearchBarMargin, b.midY() - fieldHeight_ / 2,
                      std::max(0.0, right - b.minX() - kSearchBarMargin), fieldHeight_});
}

void SearchBar::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    if (backgroundImage_) canvas.drawImage(*backgroundImage_, bounds());
}

gfx::Size SearchBar::sizeThatFits(gfx::Size size) const {
    // A proposed width of zero or less falls back to the current width; the proposed height is
    // ignored.
    return {size.width > 0 ? size.width : bounds().width(), kDefaultHeight};
}

}  // namespace ui
