#pragma once
// ui::TextField: a one-line editable text control. It shows its text (or, when empty, its
// placeholder) in a border of the chosen style, with an optional clear button and left/right
// accessory views; a secure field draws one bullet per character. Typing goes through
// TextInput: each edit is first offered to the delegate's shouldChangeCharacters (a UTF-16
// range and the replacement), then applied, then announced by the EditingChanged control event
// and "UITextFieldTextDidChangeNotification". Setting text in code announces nothing.
//
// Beginning to edit (becomeFirstResponder) asks shouldBeginEditing, then tells didBeginEditing,
// sends EditingDidBegin, posts "UITextFieldTextDidBeginEditingNotification" and shows the
// keyboard; ending mirrors it. The return key asks shouldReturn and, when allowed, sends
// EditingDidEndOnExit, which ends editing when an action listens for it.

#include <memory>
#include <optional>
#include <string>

#include "base/Range.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Control.h"
#include "ui/TextInput.h"

namespace ui {

class Button;
class TextField;

inline constexpr const char* TextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* TextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* TextFieldTextDidChangeNotification =
    "UITextFieldTextDidChangeNotification";

// Every method is optional; the defaults allow everything.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& textField) { return (void)textField, true; }
    virtual void textFieldDidBeginEditing(TextField& textField) { (void)textField; }
    virtual bool textFieldShouldEndEditing(TextField& textField) { return (void)textField, true; }
    virtual void textFieldDidEndEditing(TextField& textField) { (void)textField; }
    // `range` is in UTF-16 units of the current text; false rejects the edit.
    virtual bool textField_shouldChangeCharactersInRange_replacementString(
        TextField& textField, base::Range range, const std::string& string) {
        (void)textField, (void)range, (void)string;
        return true;
    }
    virtual bool textFieldShouldClear(TextField& textField) { return (void)textField, true; }
    virtual bool textFieldShouldReturn(TextField& textField) { return (void)textField, true; }
};

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// When the clear button or an accessory view shows.
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

class TextField : public Control, public TextInput {
  public:
    static std::shared_ptr<TextField> create(const gfx::Rect& frame = {}) {
        return make<TextField>(frame);
    }
    explicit TextField(const gfx::Rect& frame = {});
    ~TextField() override;
    std::string className() const override { return "TextField"; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    // ---- Text ----
    std::string text() const override { return text_; }
    // Replaces the text without asking the delegate or announcing it; the caret goes to the end.
    void setText(std::string text);
    // The attributed text when one was set, else the text in the field's font and colour.
    gfx::AttributedString attributedText() const;
    void setAttributedText(std::optional<gfx::AttributedString> text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    gfx::AttributedString attributedPlaceholder() const;
    void setAttributedPlaceholder(std::optional<gfx::AttributedString> placeholder);

    // ---- Look ----
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    gfx::ImagePtr background() const { return background_; }
    void setBackground(gfx::ImagePtr image);
    gfx::ImagePtr disabledBackground() const { return disabledBackground_; }
    void setDisabledBackground(gfx::ImagePtr image);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    // The font the text is drawn in now (smaller when shrinking to fit the text rect).
    gfx::Font fontForDrawing() const;
    // What is drawn for the text: the text, or one bullet per composed character when secure.
    std::string displayedText() const;

    // ---- Clear button and accessory views ----
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }
    const std::shared_ptr<Button>& clearButton() const { return clearButton_; }
    // Whether the clear button shows now (its mode, the editing state and a non-empty text).
    bool isClearButtonShown() const;
    // What tapping the clear button does: asks shouldClear, then empties the text as an edit.
    bool clear();
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    // ---- Keyboard settings ----
    const TextInputTraits& textInputTraits() const override { return traits_; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType t) { traits_.keyboardType = t; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType t) { traits_.returnKeyType = t; }
    TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType t) { traits_.autocorrectionType = t; }
    TextAutocapitalizationType autocapitalizationType() const {
        return traits_.autocapitalizationType;
    }
    void setAutocapitalizationType(TextAutocapitalizationType t) {
        traits_.autocapitalizationType = t;
    }
    TextSpellCheckingType spellCheckingType() const { return traits_.spellCheckingType; }
    void setSpellCheckingType(TextSpellCheckingType t) { traits_.spellCheckingType = t; }
    KeyboardAppearance keyboardAppearance() const { return traits_.keyboardAppearance; }
    void setKeyboardAppearance(KeyboardAppearance a) { traits_.keyboardAppearance = a; }
    bool enablesReturnKeyAutomatically() const { return traits_.enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool on) { traits_.enablesReturnKeyAutomatically = on; }
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    bool secureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool on);

    // ---- Editing ----
    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void setEnabled(bool enabled) override;
    // A tap on the field focuses it even under a view's keyboard-closing tap recogniser.
    bool preemptsGestureRecognizer(const GestureRecognizer& recognizer) const override;

    bool insertText(std::string_view text) override;
    bool deleteBackward() override;
    base::Range selectedRange() const override { return selection_; }
    void setSelectedRange(base::Range range) override;
    // The selection as the app's text-range API has it (same as selectedRange()).
    base::Range selectedTextRange() const { return selection_; }
    void setSelectedTextRange(base::Range range) { setSelectedRange(range); }
    void setMarkedText_selectedRange(std::string_view text, base::Range selectedRange) override;
    void unmarkText() override;
    base::Range markedTextRange() const override { return marked_; }
    // Offers the replacement of `range` by `text` to the delegate and applies it. The common
    // path of typing, pasting, deleting and clearing.
    bool replaceRange_withText(base::Range range, std::string_view text);

    // ---- Geometry (override to move the parts) ----
    virtual gfx::Rect borderRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect placeholderRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect editingRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect clearButtonRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect leftViewRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect rightViewRectForBounds(const gfx::Rect& bounds) const;
    // The caret before UTF-16 index `position`, drawn in the tint colour while editing.
    gfx::Rect caretRectForPosition(size_t position) const;

    virtual void drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect);
    virtual void drawPlaceholderInRect(gfx::Canvas& canvas, const gfx::Rect& rect);
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // The displayed text, else the placeholder (what a user reads on the field).
    std::string accessibilityText() const override;

  protected:
    void setUp() override;

  private:
    bool shows(TextFieldViewMode mode) const;
    // Applies an accepted replacement and announces it.
    void apply(base::Range range, std::u16string_view replacement, bool announce);
    void announceChange();
    void returnKeyPressed();
    void updateAccessories();
    gfx::AttributedString displayedAttributedText() const;

    std::weak_ptr<TextFieldDelegate> delegate_;
    std::string text_;
    std::optional<gfx::AttributedString> attributed_;
    std::string placeholder_;
    std::optional<gfx::AttributedString> attributedPlaceholder_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    gfx::ImagePtr background_;
    gfx::ImagePtr disabledBackground_;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<Button> clearButton_;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    TextInputTraits traits_;
    base::Range selection_{0, 0};
    base::Range marked_ = base::Range::notFound();
    bool editing_ = false;
};

}  // namespace ui
