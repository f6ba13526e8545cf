/*
 * Implements a single-line editable text control. The text is stored as UTF-8, while the selection
 * and the marked (composing) range count UTF-16 units, so edits convert back and forth. Typed
 * input goes through replaceRange_withText, which asks the delegate, and then apply, which splices
 * the text, moves the caret and announces the change; setText skips both the question and the
 * announcement. Becoming first responder starts editing and attaches the keyboard, and resigning
 * undoes that. Font fitting, drawing and the caret share one text rectangle, which is what the
 * border, side views and clear button leave free.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/Strings.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"

namespace ui {

namespace {

constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 5;
constexpr double kCaretWidth = 2;
const char16_t kBullet = u'\u2022';

// Horizontal room the border takes on each side.
double borderInset(TextBorderStyle style) {
    switch (style) {
        case TextBorderStyle::None:
            return 0;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            return 2;
        case TextBorderStyle::RoundedRect:
            return 7;
    }
    return 0;
}

// A single-line field never holds line breaks: pasted ones become spaces.
std::string oneLine(std::string_view text) {
    std::string s(text);
    // Each break is swapped for one space, so the length stays the same and ranges computed on
    // either form agree; "\r\n" gives two spaces.
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

TextField::TextField(const gfx::Rect& frame) : Control(frame) {}
TextField::~TextField() = default;

void TextField::setUp() {
    Control::setUp();
    clearButton_ = Button::create({0, 0, kClearButtonSize, kClearButtonSize});
    clearButton_->setAccessibilityLabel("Clear text");
    clearButton_->setHidden(true);
    // The field owns the button and its actions, so a strong pointer captured in them would form a
    // cycle and keep the field alive for good.
    std::weak_ptr<TextField> weak = sharedAs<TextField>();
    clearButton_->addAction(
        [weak](Control&) {
            if (auto self = weak.lock()) self->clear();
        },
        ControlEvent::TouchUpInside);
    addSubview(clearButton_);
    addAction(
        [weak](Control&) {
            if (auto self = weak.lock(); self && !self->isEditing()) self->becomeFirstResponder();
        },
        ControlEvent::TouchUpInside);
}

// ---- Text ----

void TextField::setText(std::string text) {
    // A programmatic change: the delegate isn't asked and no change event is sent. The marked
    // range is dropped because it indexed the old text, and the caret goes to the end in UTF-16
    // units: for one ASCII letter followed by an emoji outside the basic plane that is 3, although
    // the string has 5 bytes.
    text_ = std::move(text);
    attributed_.reset();
    marked_ = base::Range::notFound();
    selection_ = {base::utf16Length(text_), 0};
    updateAccessories();
    setNeedsDisplay();
}

// Without styled text, builds it from the plain text and the current font and colour, so later
// changes to those show up in the next result.
gfx::AttributedString TextField::attributedText() const {
    if (attributed_) return *attributed_;
    gfx::TextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    return gfx::AttributedString(text_, a);
}

void TextField::setAttributedText(std::optional<gfx::AttributedString> text) {
    std::string plain = text ? text->string() : std::string();
    // setText clears attributed_, so the styled text has to be stored after this call.
    setText(plain);
    attributed_ = std::move(text);
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    // A styled placeholder would otherwise keep winning over the new plain one in
    // attributedPlaceholder.
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

gfx::AttributedString TextField::attributedPlaceholder() const {
    if (attributedPlaceholder_) return *attributedPlaceholder_;
    gfx::TextAttributes a;
    a.font = font_;
    a.foregroundColor = gfx::Color::fromWhite(0.7);
    return gfx::AttributedString(placeholder_, a);
}

void TextField::setAttributedPlaceholder(std::optional<gfx::AttributedString> placeholder) {
    placeholder_ = placeholder ? placeholder->string() : std::string();
    attributedPlaceholder_ = std::move(placeholder);
    setNeedsDisplay();
}

// ---- Look ----

void TextField::setFont(const gfx::Font& font) {
    font_ = font, setNeedsDisplay();
}
void TextField::setTextColor(const gfx::Color& color) {
    textColor_ = color, setNeedsDisplay();
}
void TextField::setTextAlignment(gfx::TextAlignment a) {
    alignment_ = a, setNeedsDisplay();
}
void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsLayout();
    setNeedsDisplay();
}
void TextField::setBackground(gfx::ImagePtr image) {
    background_ = std::move(image), setNeedsDisplay();
}
void TextField::setDisabledBackground(gfx::ImagePtr image) {
    disabledBackground_ = std::move(image);
    setNeedsDisplay();
}
void TextField::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on, setNeedsDisplay();
}
void TextField::setMinimumFontSize(double size) {
    minimumFontSize_ = size, setNeedsDisplay();
}
void TextField::setSecureTextEntry(bool on) {
    traits_.secureTextEntry = on, setNeedsDisplay();
}

// Steps down from the set font in half points until the displayed text fits the text rectangle.
// With size 17 and minimum 12.3 it tries 17, 16.5 and so on to 12.5, then settles for 12.3 even if
// the text is still too wide; drawTextInRect clips the rest. A minimum of zero or less counts as
// 1, and one above the font's own size is lowered to that size, so the font never grows.
gfx::Font TextField::fontForDrawing() const {
    if (!adjustsFontSize_ || text_.empty()) return font_;
    double avail = textRectForBounds(bounds()).width();
    double floor = std::min(font_.pointSize(), minimumFontSize_ > 0 ? minimumFontSize_ : 1.0);
    gfx::Font f = font_;
    std::string shown = displayedText();
    for (double size = font_.pointSize(); size >= floor; size -= 0.5) {
        f = font_.withSize(size);
        // The small tolerance keeps a text that fits exactly from being shrunk by rounding error.
        if (gfx::sizeWithFont(shown, f).width <= avail + 1e-9) return f;
    }
    return font_.withSize(floor);
}

// Secure text becomes one bullet for each composed character, not for each byte or UTF-16 unit.
// Offsets into text_ therefore don't match offsets into this string, and caretRectForPosition has
// to convert them.
std::string TextField::displayedText() const {
    if (!traits_.secureTextEntry) return text_;
    auto count = textinput::composedCharacterCount(base::toUtf16(text_));
    return base::toUtf8(std::u16string(count, kBullet));
}

gfx::AttributedString TextField::displayedAttributedText() const {
    gfx::TextAttributes a;
    a.font = fontForDrawing();
    a.foregroundColor = textColor_;
    // Secure entry is tested first, because returning the attributed text would put the real
    // characters on screen.
    if (traits_.secureTextEntry || !attributed_) return gfx::AttributedString(displayedText(), a);
    return *attributed_;
}

// ---- Clear button and accessory views ----

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    updateAccessories();
}

// Depends on the text and, through the mode, on the editing state, so a change to either has to be
// followed by updateAccessories for the button to appear or go.
bool TextField::isClearButtonShown() const {
    return !text_.empty() && shows(clearButtonMode_);
}

// Asks textFieldShouldClear rather than the question about changed characters, then announces the
// change like a typed edit. The result is false only when the delegate refuses; a field that can't
// take focus is still cleared.
bool TextField::clear() {
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    if (!editing_ && canBecomeFirstResponder()) becomeFirstResponder();
    // The length is read here, after becomeFirstResponder, because starting to edit can already
    // have changed the text.
    apply({0, base::utf16Length(text_)}, u"", true);
    return true;
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    // The old view leaves the hierarchy before its pointer is overwritten, otherwise it would
    // remain on screen with the field no longer tracking it.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    updateAccessories();
}
void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode, updateAccessories();
}
void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    updateAccessories();
}
void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode, updateAccessories();
}

// Brings the visibility of the clear button and side views in line with the text, the editing
// state and the modes. Those views also narrow the text rectangle, so both layout and drawing are
// invalidated. The button is tested for null because it doesn't exist until setUp has run.
void TextField::updateAccessories() {
    if (clearButton_) clearButton_->setHidden(!isClearButtonShown());
    if (leftView_) leftView_->setHidden(!shows(leftViewMode_));
    if (rightView_) rightView_->setHidden(!shows(rightViewMode_));
    setNeedsLayout();
    setNeedsDisplay();
}

// Hidden views get a frame too, so they are in place when shown. The side views keep their own
// size, since their rectangles are derived from their current frames.
void TextField::layoutSubviews() {
    gfx::Rect b = bounds();
    if (clearButton_) clearButton_->setFrame(clearButtonRectForBounds(b));
    if (leftView_) leftView_->setFrame(leftViewRectForBounds(b));
    if (rightView_) rightView_->setFrame(rightViewRectForBounds(b));
}

// ---- Editing ----

bool TextField::preemptsGestureRecognizer(const GestureRecognizer& recognizer) const {
    return isSingleTap(recognizer);
}

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

// The delegate may refuse before anything changes. After that the order matters: focus is taken,
// editing_ is set, the text is cleared if wanted, the caret is placed, and only then are the
// delegate, the control actions and the notification told, so listeners find the field ready to
// edit.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    // Holds a strong reference, because a callback below may release the last other owner while
    // this method is still running.
    auto keep = sharedAs<TextField>();
    Keyboard::Handover handover;  // the keyboard stays up when another input hands over to us
    if (!Responder::becomeFirstResponder()) return false;
    editing_ = true;
    if (clearsOnBeginEditing_ && !text_.empty()) {
        auto d = delegate();
        if (!d || d->textFieldShouldClear(*this)) apply({0, base::utf16Length(text_)}, u"", true);
    }
    // Set after the optional clearing, so the caret matches the text that is left.
    selection_ = {base::utf16Length(text_), 0};
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    base::NotificationCenter::defaultCenter().post(TextFieldTextDidBeginEditingNotification,
                                                   base::Value(keep));
    updateAccessories();
    // One of the callbacks above may have given up focus again. The keyboard is then not attached,
    // and the result reports the state as it is now, not as it was when focus was taken.
    if (isFirstResponder()) Keyboard::sharedInstance().inputDidBeginEditing(*this, traits_);
    return isFirstResponder();
}

// A refusal by the delegate leaves focus and editing state untouched. Otherwise editing_ is turned
// off before the callbacks, so they see a field that has ended editing, and the keyboard is told
// last. A composition in progress keeps its characters and merely stops being marked.
bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return Responder::resignFirstResponder();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    if (!Responder::resignFirstResponder()) return false;
    auto keep = sharedAs<TextField>();
    editing_ = false;
    marked_ = base::Range::notFound();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    base::NotificationCenter::defaultCenter().post(TextFieldTextDidEndEditingNotification,
                                                   base::Value(keep));
    updateAccessories();
    Keyboard::sharedInstance().inputDidEndEditing(*this);
    return true;
}

void TextField::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (!enabled && isFirstResponder()) resignFirstResponder();
    setNeedsDisplay();
}

// Exactly one "\n" is the return key and inserts nothing. Breaks inside longer text become spaces,
// so "a\nb" goes in as "a b". The text replaces the composition if there is one, otherwise the
// selection.
bool TextField::insertText(std::string_view text) {
    if (text == "\n") {
        returnKeyPressed();
        return true;
    }
    base::Range range = marked_.found() ? marked_ : selection_;
    // On a refusal the method returns before marked_ is cleared, so the composition stays open.
    if (!replaceRange_withText(range, oneLine(text))) return false;
    marked_ = base::Range::notFound();
    return true;
}

bool TextField::deleteBackward() {
    if (marked_.found()) {
        // Backspace while composing edits the composition.
        auto composing = base::toUtf16(base::substringUtf16(text_, marked_));
        // The caret is taken to be at the end of the composition. With "kan" marked at {2, 3},
        // this finds the final "n"; "ka" is then set again as marked text, leaving the mark at {2,
        // 2} and the caret at 4.
        auto r = textinput::rangeForDeleteBackward(composing, {composing.size(), 0});
        if (!r.found()) return false;
        composing.erase(r.location, r.length);
        setMarkedText_selectedRange(base::toUtf8(composing), {composing.size(), 0});
        if (composing.empty()) marked_ = base::Range::notFound();
        return true;
    }
    auto r = textinput::rangeForDeleteBackward(base::toUtf16(text_), selection_);
    // False tells the caller that there was nothing to delete.
    if (!r.found()) return false;
    return replaceRange_withText(r, "");
}

bool TextField::replaceRange_withText(base::Range range, std::string_view text) {
    auto u16 = base::toUtf16(text_);
    // Widened to whole characters before the delegate is asked, so it judges the range that would
    // really be replaced and not half a character.
    range = textinput::snappedToComposedCharacters(u16, range);
    if (auto d = delegate(); d && !d->textField_shouldChangeCharactersInRange_replacementString(
                                      *this, range, std::string(text)))
        return false;
    // The range is snapped again inside apply, against the text as it stands after the delegate
    // has run, since the delegate may have changed it.
    apply(range, base::toUtf16(text), true);
    return true;
}

// Does the actual splice for edits and clearing, without asking anyone. Replacing {1, 1} in "cat"
// with "oo" gives "coot" and puts the caret at 1 + 2 = 3. The marked range is left to the callers:
// insertText drops it and setMarkedText_selectedRange computes a new one.
void TextField::apply(base::Range range, std::u16string_view replacement, bool announce) {
    auto u16 = base::toUtf16(text_);
    range = textinput::snappedToComposedCharacters(u16, range);
    u16.replace(range.location, range.length, replacement);
    text_ = base::toUtf8(u16);
    // The styled copy gets the same edit, or it would drift from text_ and be drawn with old
    // contents.
    if (attributed_) attributed_->replaceCharacters(range, base::toUtf8(replacement));
    selection_ = {range.location + replacement.size(), 0};
    // Text and caret are final before listeners run. The accessories are updated afterwards, so
    // they also reflect whatever a listener did to the text.
    if (announce) announceChange();
    updateAccessories();
}

void TextField::announceChange() {
    // Keeps the field alive through the actions and lets the notification carry it as its object
    // value.
    auto keep = sharedAs<TextField>();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    base::NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification,
                                                   base::Value(keep));
}

void TextField::setSelectedRange(base::Range range) {
    // Snapping keeps the caret and the selection ends from falling inside a composed character.
    selection_ = textinput::snappedToComposedCharacters(base::toUtf16(text_), range);
    setNeedsDisplay();
}

// Replaces the previous composition, or the selection when none is open, and marks the new text.
// selectedRange counts from the start of the marked text, not of the field. With "ab" and the
// caret at 2, marking "ni" with {2, 0} yields the mark {2, 2} and the caret at 4.
void TextField::setMarkedText_selectedRange(std::string_view text, base::Range selectedRange) {
    base::Range range = marked_.found() ? marked_ : selection_;
    auto replacement = base::toUtf16(oneLine(text));
    if (!replaceRange_withText(range, base::toUtf8(replacement))) return;
    // Worked back from the caret that apply left behind the inserted text, because snapping may
    // have moved the start of the range.
    size_t start = selection_.location - replacement.size();
    marked_ =
        replacement.empty() ? base::Range::notFound() : base::Range{start, replacement.size()};
    // Clamped to the marked text: {5, 3} on two units becomes offset 2 and length 0.
    size_t loc = std::min(selectedRange.location, replacement.size());
    size_t len = std::min(selectedRange.length, replacement.size() - loc);
    selection_ = {start + loc, len};
}

void TextField::unmarkText() {
    // The characters stay in the text; they just become ordinary text that the next insertion
    // won't replace.
    marked_ = base::Range::notFound();
}

// Return doesn't change the text. If the delegate agrees, the exit event is sent, and the field
// gives up focus only when some action was registered for that event.
void TextField::returnKeyPressed() {
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    // Read before the event is sent, since an action may add or remove registrations while it
    // runs.
    bool endsOnExit = allControlEvents() & ControlEvent::EditingDidEndOnExit;
    auto keep = sharedAs<TextField>();
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (endsOnExit && isFirstResponder()) resignFirstResponder();
}

// ---- Geometry ----

gfx::Rect TextField::borderRectForBounds(const gfx::Rect& b) const {
    return b;
}

// Starts from the border inset and moves each side in as far as the visible views require. In a
// 200 by 30 rounded field the text spans 7 to 193; with the clear button shown, which starts at
// 176, it spans 7 to 176 and is 26 high. Taking the larger of inset and view edge means a left
// view narrower than the inset costs no extra room. Width and height stop at zero when the views
// leave no space.
gfx::Rect TextField::textRectForBounds(const gfx::Rect& b) const {
    double inset = borderInset(borderStyle_);
    double x0 = b.minX() + inset, x1 = b.maxX() - inset;
    if (leftView_ && shows(leftViewMode_)) x0 = std::max(x0, leftViewRectForBounds(b).maxX());
    if (rightView_ && shows(rightViewMode_)) x1 = std::min(x1, rightViewRectForBounds(b).minX());
    if (isClearButtonShown()) x1 = std::min(x1, clearButtonRectForBounds(b).minX());
    double vInset = borderStyle_ == TextBorderStyle::None ? 0 : 2;
    return {x0, b.minY() + vInset, std::max(0.0, x1 - x0), std::max(0.0, b.height() - 2 * vInset)};
}

gfx::Rect TextField::placeholderRectForBounds(const gfx::Rect& b) const {
    return textRectForBounds(b);
}
gfx::Rect TextField::editingRectForBounds(const gfx::Rect& b) const {
    return textRectForBounds(b);
}

// Sits against the right view when one shows, otherwise 5 points from the edge. At width 200 it
// covers 176 to 195, and beside a right view 30 wide it covers 151 to 170.
gfx::Rect TextField::clearButtonRectForBounds(const gfx::Rect& b) const {
    double right = b.maxX() - kClearButtonMargin;
    if (rightView_ && shows(rightViewMode_)) right = rightViewRectForBounds(b).minX();
    return {right - kClearButtonSize, b.midY() - kClearButtonSize / 2, kClearButtonSize,
            kClearButtonSize};
}

gfx::Rect TextField::leftViewRectForBounds(const gfx::Rect& b) const {
    // Without a view the result is an empty rectangle on the edge, so callers get a usable
    // position.
    if (!leftView_) return {b.minX(), b.midY(), 0, 0};
    gfx::Size s = leftView_->frame().size;
    return {b.minX(), b.midY() - s.height / 2, s.width, s.height};
}

gfx::Rect TextField::rightViewRectForBounds(const gfx::Rect& b) const {
    if (!rightView_) return {b.maxX(), b.midY(), 0, 0};
    gfx::Size s = rightView_->frame().size;
    return {b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height};
}

namespace {

// Used for the text, the placeholder and the caret alike, so the caret's position comes from the
// same line layout as the drawn glyphs. Vertical centring is left to the callers.
gfx::TextLayout oneLineLayout(const gfx::AttributedString& text, const gfx::Rect& rect,
                              const gfx::Font& font, gfx::TextAlignment alignment) {
    gfx::TextAttributes defaults;
    defaults.font = font;
    gfx::ParagraphStyle p;
    p.alignment = alignment;
    defaults.paragraphStyle = p;
    gfx::TextContainer c;
    c.size = {rect.width(), 0};
    c.singleLine = true;
    return gfx::TextLayout(text, c, defaults);
}

}  // namespace

// Takes a position in UTF-16 units of text_, with anything past the end treated as the end. The
// fitted font is used, so the caret follows the text when it shrinks.
gfx::Rect TextField::caretRectForPosition(size_t position) const {
    gfx::Rect r = editingRectForBounds(bounds());
    gfx::Font f = fontForDrawing();
    auto shown = displayedAttributedText();
    size_t index = std::min(position, base::utf16Length(text_));
    // The bullets are laid out here, so the index becomes the number of characters before the
    // caret. With a letter, an emoji of two units and another letter, position 3 becomes index 2.
    if (traits_.secureTextEntry)
        index = textinput::composedCharacterCount(
            base::toUtf16(base::substringUtf16(text_, {0, index})));
    auto layout = oneLineLayout(shown, r, f, alignment_);
    double x = r.minX() + layout.caretRect(index).minX();
    double h = f.lineHeight();
    return {x, r.midY() - h / 2, kCaretWidth, h};
}

// ---- Drawing ----

void TextField::drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect) {
    gfx::Font f = fontForDrawing();
    auto layout = oneLineLayout(displayedAttributedText(), rect, f, alignment_);
    // A layout that reports no height falls back to the font's line height, so centring still
    // works.
    double h = layout.usedRect().height() > 0 ? layout.usedRect().height() : f.lineHeight();
    canvas.save();
    // Text too long even at the smallest size is cut off here instead of running over the clear
    // button and side views. The restore below lifts the clip for later drawing.
    canvas.clipToRect(rect);
    canvas.drawTextLayout(layout, {rect.minX(), rect.midY() - h / 2});
    canvas.restore();
}

void TextField::drawPlaceholderInRect(gfx::Canvas& canvas, const gfx::Rect& rect) {
    // The placeholder is laid out with the set font, as fitting applies to the text alone.
    auto layout = oneLineLayout(attributedPlaceholder(), rect, font_, alignment_);
    double h = layout.usedRect().height() > 0 ? layout.usedRect().height() : font_.lineHeight();
    canvas.drawTextLayout(layout, {rect.minX(), rect.midY() - h / 2});
}

void TextField::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = borderRectForBounds(bounds());
    // A disabled field without its own image uses the normal background. Any image takes the place
    // of the drawn border, though borderStyle_ still decides the text insets.
    gfx::ImagePtr bg = !isEnabled() && disabledBackground_ ? disabledBackground_ : background_;
    if (bg) {
        canvas.drawImage(*bg, b);
    } else {
        switch (borderStyle_) {
            case TextBorderStyle::None:
                break;
            case TextBorderStyle::Line:
                canvas.setStrokeColor(gfx::Color::black());
                canvas.setLineWidth(1);
                canvas.strokeRect(b.insetBy(0.5, 0.5));
                break;
            case TextBorderStyle::Bezel:
                canvas.setStrokeColor(gfx::Color::gray());
                canvas.setLineWidth(1);
                canvas.strokeRect(b.insetBy(0.5, 0.5));
                break;
            case TextBorderStyle::RoundedRect:
                canvas.setFillColor(gfx::Color::white());
                canvas.beginPath();
                canvas.addRoundedRect(b.insetBy(0.5, 0.5), 5);
                canvas.fillPath();
                canvas.setStrokeColor(gfx::Color::fromWhite(0.8));
                canvas.setLineWidth(1);
                canvas.beginPath();
                canvas.addRoundedRect(b.insetBy(0.5, 0.5), 5);
                canvas.strokePath();
                break;
        }
    }
    // Decided by the text alone, so the placeholder stays visible while editing until something is
    // typed.
    if (text_.empty()) {
        if (!placeholder_.empty())
            drawPlaceholderInRect(canvas, placeholderRectForBounds(bounds()));
    } else {
        drawTextInRect(canvas,
                       editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds()));
    }
    // The caret is drawn for an empty selection only, and after the text so that it lies on top.
    if (editing_ && selection_.length == 0) {
        canvas.setFillColor(tintColor());
        canvas.fillRect(caretRectForPosition(selection_.location));
    }
}

// Ignores the offered size and measures with the full, unshrunk font. Text 50.2 wide and 20 high
// in a rounded border gives 65 by 24: 50.2 + 14 rounded up, and 20 + 4. The line height is the
// least height, so an empty field without a placeholder still has room for a line. Side views and
// the clear button aren't counted.
gfx::Size TextField::sizeThatFits(gfx::Size) const {
    std::string shown = text_.empty() ? placeholder_ : displayedText();
    gfx::Size s = gfx::sizeWithFont(shown, font_);
    double inset = borderInset(borderStyle_);
    double vInset = borderStyle_ == TextBorderStyle::None ? 0 : 2;
    return {std::ceil(s.width + 2 * inset),
            std::ceil(std::max(s.height, font_.lineHeight()) + 2 * vInset)};
}

std::string TextField::accessibilityText() const {
    // Goes through displayedText, so secure entry is reported as bullets and not as the typed
    // characters.
    return text_.empty() ? placeholder_ : displayedText();
}

}  // namespace ui
