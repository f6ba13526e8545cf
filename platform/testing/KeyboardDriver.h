#pragma once
// ui::testing::KeyboardDriver: plays the on-screen keyboard for tests and the headless run. It
// types into whichever text input is first responder, the way the keyboard does: one composed
// character per key (each offered to the input's delegate), a paste as one edit, return,
// backspace, composing marked text the way a pinyin keyboard does. It also reads the keyboard's
// state and presses edit-menu items.

#include <memory>
#include <string>
#include <string_view>

#include "gfx/Geometry.h"

namespace ui {
class TextInput;
class View;
}  // namespace ui

namespace ui::testing {

class KeyboardDriver {
  public:
    // Makes `input` first responder (a text field, text view or search bar); true when it is.
    static bool focus(const std::shared_ptr<View>& input);
    // Ends editing of the first responder (the keyboard goes down); false when it refused.
    static bool dismiss();
    // The text input that is first responder, or nullptr.
    static TextInput* activeInput();

    // Types `text` one composed character at a time ("\n" is the return key). False when there
    // is no input or any character was refused (the rest are still typed).
    static bool typeText(std::string_view text);
    // Inserts `text` as one edit, as pasting does.
    static bool paste(std::string_view text);
    static bool pressReturn();
    static bool pressBackspace(int times = 1);
    // Empties the input: a text field through its clear button, a text view by deleting all.
    static bool clear();
    // Pinyin-style composition: shows `marked` as marked text, then commits `result` in its
    // place.
    static bool compose(std::string_view marked);
    static bool commit(std::string_view result);

    static bool isKeyboardVisible();
    static gfx::Rect keyboardFrame();
    // Switches the keyboard language ("en-US", "zh-Hans"); posts the input-mode change.
    static void setInputLanguage(std::string language);

    // Presses the edit menu's item with that title; false when the menu is hidden or lacks it.
    static bool pressMenuItem(std::string_view title);
};

}  // namespace ui::testing
