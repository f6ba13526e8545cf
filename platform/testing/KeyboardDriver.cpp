/*
 * Edits text through the current first responder, looked up anew by each call, so the class holds
 * no state and a test must focus an input before typing. Typing, pasting, deleting and composing
 * reach the input through the TextInput interface and report whether it accepted the edit.
 * Keyboard state and menu presses go to the shared keyboard and menu controller instead.
 */
#include "testing/KeyboardDriver.h"

#include "base/Strings.h"
#include "ui/Keyboard.h"
#include "ui/MenuController.h"
#include "ui/Responder.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace ui::testing {

bool KeyboardDriver::focus(const std::shared_ptr<View>& input) {
    if (!input) return false;
    if (auto bar = std::dynamic_pointer_cast<SearchBar>(input))
        return bar->becomeFirstResponder() && bar->searchField()->isFirstResponder();
    return input->becomeFirstResponder() && input->isFirstResponder();
}

bool KeyboardDriver::dismiss() {
    auto current = Responder::currentFirstResponder();
    // Having no first responder counts as success, since there is nothing to dismiss.
    return !current || current->resignFirstResponder();
}

TextInput* KeyboardDriver::activeInput() {
    // The pointer does not own the input, which is why the editing methods hold the responder in
    // `keep` while they use it. The cast yields nullptr when there is no responder or it takes no
    // text.
    return dynamic_cast<TextInput*>(Responder::currentFirstResponder().get());
}

bool KeyboardDriver::typeText(std::string_view text) {
    auto keep = Responder::currentFirstResponder();
    if (!activeInput()) return false;
    bool all = true;
    // Ranges count UTF-16 units and cover whole composed characters, so an emoji made of several
    // code points goes in as a single key press.
    for (const auto& r : base::composedCharacterRanges(text)) {
        auto* input = activeInput();  // return may end editing
        if (!input) return false;
        // A refusal is remembered but does not stop the loop; only the loss of the input does.
        if (!input->insertText(base::substringUtf16(text, r))) all = false;
    }
    return all;
}

bool KeyboardDriver::paste(std::string_view text) {
    auto keep = Responder::currentFirstResponder();
    auto* input = activeInput();
    return input && input->insertText(text);
}

bool KeyboardDriver::pressReturn() {
    return typeText("\n");
}

bool KeyboardDriver::pressBackspace(int times) {
    auto keep = Responder::currentFirstResponder();
    auto* input = activeInput();
    if (!input) return false;
    bool all = true;
    for (int i = 0; i < times; ++i)
        if (!input->deleteBackward()) all = false;
    return all;
}

bool KeyboardDriver::clear() {
    auto keep = Responder::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(keep)) return field->clear();
    auto* input = activeInput();
    if (!input) return false;
    // With everything selected, one backward delete removes the whole text. The length must be in
    // UTF-16 units to match the selection range.
    input->setSelectedRange({0, base::utf16Length(input->text())});
    return !input->hasText() || input->deleteBackward();
}

bool KeyboardDriver::compose(std::string_view marked) {
    auto keep = Responder::currentFirstResponder();
    auto* input = activeInput();
    if (!input) return false;
    // The zero-length selection puts the caret after the marked text.
    input->setMarkedText_selectedRange(marked, {base::utf16Length(marked), 0});
    // An empty string leaves nothing marked, so it succeeds without a marked range.
    return input->markedTextRange().found() || marked.empty();
}

bool KeyboardDriver::commit(std::string_view result) {
    auto keep = Responder::currentFirstResponder();
    auto* input = activeInput();
    return input && input->insertText(result);
}

bool KeyboardDriver::isKeyboardVisible() {
    return Keyboard::sharedInstance().isVisible();
}
gfx::Rect KeyboardDriver::keyboardFrame() {
    return Keyboard::sharedInstance().frame();
}

void KeyboardDriver::setInputLanguage(std::string language) {
    Keyboard::sharedInstance().setPrimaryLanguage(std::move(language));
}

bool KeyboardDriver::pressMenuItem(std::string_view title) {
    return MenuController::sharedMenuController().performItemWithTitle(title);
}

}  // namespace ui::testing
