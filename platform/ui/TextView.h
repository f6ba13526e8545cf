#pragma once
// ui::TextView: scrolling, multi-line, optionally editable attributed text. The text is laid out
// by gfx::TextLayout in a container as wide as the view less textContainerInset, with
// lineFragmentPadding kept free at both line ends and the text flowing around exclusionPaths;
// the layout's size becomes the content size, so the view scrolls through long text.
//
// Editing follows the same rules as a text field: each edit is offered to the delegate's
// shouldChangeTextInRange (UTF-16 range, replacement) and then applied with the typing
// attributes; textViewDidChange and "UITextViewTextDidChangeNotification" announce it. Setting
// text in code announces nothing. Only an editable view becomes first responder (and brings up
// the keyboard); a selectable one still keeps a selection.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "ui/ScrollView.h"
#include "ui/TextInput.h"
#include "ui/TextViewLayoutManager.h"

namespace gfx {
class TextLayout;
}

namespace ui {

class TextView;
class TapGestureRecognizer;

inline constexpr const char* TextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* TextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";
inline constexpr const char* TextViewTextDidChangeNotification =
    "UITextViewTextDidChangeNotification";

// Every method is optional; the defaults allow everything. Scroll callbacks come through the
// ScrollViewDelegate part.
class TextViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(TextView& textView) { return (void)textView, true; }
    virtual void textViewDidBeginEditing(TextView& textView) { (void)textView; }
    virtual bool textViewShouldEndEditing(TextView& textView) { return (void)textView, true; }
    virtual void textViewDidEndEditing(TextView& textView) { (void)textView; }
    // `range` is in UTF-16 units of the current text; false rejects the edit.
    virtual bool textView_shouldChangeTextInRange_replacementText(TextView& textView,
                                                                  base::Range range,
                                                                  const std::string& text) {
        (void)textView, (void)range, (void)text;
        return true;
    }
    virtual void textViewDidChange(TextView& textView) { (void)textView; }
    virtual void textViewDidChangeSelection(TextView& textView) { (void)textView; }
    virtual bool textView_shouldInteractWithURL_inRange(TextView& textView, const std::string& url,
                                                        base::Range range) {
        (void)textView, (void)url, (void)range;
        return true;
    }
};

// What the view would turn into links (recorded; detection itself is not done).
using DataDetectorTypes = unsigned;
namespace DataDetectorType {
inline constexpr DataDetectorTypes None = 0;
inline constexpr DataDetectorTypes PhoneNumber = 1u << 0;
inline constexpr DataDetectorTypes Link = 1u << 1;
inline constexpr DataDetectorTypes Address = 1u << 2;
inline constexpr DataDetectorTypes CalendarEvent = 1u << 3;
inline constexpr DataDetectorTypes All = ~0u;
}  // namespace DataDetectorType

class TextView : public ScrollView, public TextInput {
  public:
    static constexpr double kDefaultLineFragmentPadding = 5;

    static std::shared_ptr<TextView> create(const gfx::Rect& frame = {}) {
        return make<TextView>(frame);
    }
    explicit TextView(const gfx::Rect& frame = {});
    ~TextView() override;
    std::string className() const override { return "TextView"; }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    // ---- Text ----
    std::string text() const override;
    // Replaces the text, set in the view's font, colour and alignment.
    void setText(std::string_view text);
    const gfx::AttributedString& attributedText() const { return storage_; }
    void setAttributedText(gfx::AttributedString text);
    const gfx::Font& font() const { return font_; }
    // Applies to the whole text and to what is typed next.
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    // What newly typed text gets: the set ones, else the attributes before the caret.
    gfx::TextAttributes typingAttributes() const;
    // Reset when the selection moves.
    void setTypingAttributes(gfx::TextAttributes attributes) {
        typingAttributes_ = std::move(attributes);
    }

    // ---- Behaviour ----
    bool isEditable() const { return editable_; }
    bool editable() const { return editable_; }
    void setEditable(bool on);
    bool isSelectable() const { return selectable_; }
    bool selectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    DataDetectorTypes dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(DataDetectorTypes types) { dataDetectorTypes_ = types; }
    // A tap on a link at `index`: asks the delegate; true when the link may open.
    bool interactWithLinkAtCharacterIndex(size_t index);

    // ---- Text container ----
    gfx::EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(gfx::EdgeInsets inset);
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding);
    // Rects in text container coordinates that text flows around.
    const std::vector<gfx::Rect>& exclusionPaths() const { return exclusions_; }
    void setExclusionPaths(std::vector<gfx::Rect> rects);
    // 0: no limit.
    size_t maximumNumberOfLines() const { return maxLines_; }
    void setMaximumNumberOfLines(size_t lines);

    // ---- Layout ----
    TextViewLayoutManager& layoutManager() { return layoutManager_; }
    const TextViewLayoutManager& layoutManager() const { return layoutManager_; }
    // The layout at the current width, in content coordinates (insets included).
    const gfx::TextLayout& textLayout() const;
    // Height for `size.width` (the view's width when 0); width stays as given.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // Scrolls the least amount that shows the range (the caret for an empty range).
    void scrollRangeToVisible(base::Range range);
    // The caret before `position`, in content coordinates.
    gfx::Rect caretRectForPosition(size_t position) const;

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
    KeyboardAppearance keyboardAppearance() const { return traits_.keyboardAppearance; }
    void setKeyboardAppearance(KeyboardAppearance a) { traits_.keyboardAppearance = a; }
    bool enablesReturnKeyAutomatically() const { return traits_.enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool on) { traits_.enablesReturnKeyAutomatically = on; }
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool on) { traits_.secureTextEntry = on; }

    // ---- Editing ----
    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool insertText(std::string_view text) override;
    bool deleteBackward() override;
    base::Range selectedRange() const override { return selection_; }
    // Tells textViewDidChangeSelection when the range changes.
    void setSelectedRange(base::Range range) override;
    void setMarkedText_selectedRange(std::string_view text, base::Range selectedRange) override;
    void unmarkText() override;
    base::Range markedTextRange() const override { return marked_; }
    bool replaceRange_withText(base::Range range, std::string_view text);

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text(); }

  protected:
    void setUp() override;
    void resizeSubviewsWithOldSize(gfx::Size oldSize) override;

  private:
    friend class TextViewLayoutManager;
    gfx::TextAttributes baseAttributes() const;
    void textDidChange();  // relayout and content size, no announcement
    void apply(base::Range range, std::string_view text);
    void changeSelection(base::Range range, bool tell);
    void tapped(TapGestureRecognizer& tap);

    std::weak_ptr<TextViewDelegate> delegate_;
    gfx::AttributedString storage_;
    gfx::Font font_ = gfx::Font::systemFont(12);
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    std::optional<gfx::TextAttributes> typingAttributes_;
    bool editable_ = true;
    bool selectable_ = true;
    DataDetectorTypes dataDetectorTypes_ = DataDetectorType::None;
    gfx::EdgeInsets inset_{8, 0, 8, 0};
    double padding_ = kDefaultLineFragmentPadding;
    std::vector<gfx::Rect> exclusions_;
    size_t maxLines_ = 0;
    TextInputTraits traits_;
    base::Range selection_{0, 0};
    base::Range marked_ = base::Range::notFound();
    bool editing_ = false;
    TextViewLayoutManager layoutManager_{*this};
    mutable std::unique_ptr<gfx::TextLayout> layout_;
    mutable double layoutWidth_ = -1;
};

}  // namespace ui
