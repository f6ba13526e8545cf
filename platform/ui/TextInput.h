#pragma once
// ui::TextInput: what the keyboard (and the test driver that plays it) can do with the text
// input that is first responder: type, delete backward, move the selection, compose marked text
// (the pinyin being typed before a Chinese character is picked). Text fields and text views
// implement it. Every index and range is in UTF-16 units; edits never split a surrogate pair or
// a composed character sequence.
//
// The helpers below are the shared rules of those edits.

#include <string>
#include <string_view>

#include "base/Range.h"
#include "ui/TextInputTraits.h"

namespace ui {

class TextInput {
  public:
    virtual ~TextInput() = default;

    virtual std::string text() const = 0;
    virtual bool hasText() const { return !text().empty(); }
    // Replaces the selection (or the marked text) with `text` at the caret, asking the delegate
    // first; "\n" in a text field is the return key. False when the edit was refused.
    virtual bool insertText(std::string_view text) = 0;
    // Deletes the selection, or the composed character before the caret.
    virtual bool deleteBackward() = 0;

    virtual base::Range selectedRange() const = 0;
    virtual void setSelectedRange(base::Range range) = 0;

    // Marked (provisional) text replaces the marked range or the selection and stays marked
    // until unmarkText() commits it; `selectedRange` is relative to the marked text.
    virtual void setMarkedText_selectedRange(std::string_view text, base::Range selectedRange) = 0;
    virtual void unmarkText() = 0;
    // notFound when nothing is marked.
    virtual base::Range markedTextRange() const = 0;

    virtual const TextInputTraits& textInputTraits() const = 0;
};

namespace textinput {

// The range to delete for a backspace: the selection when it is not empty, else the composed
// character that ends at the caret (an emoji, a letter with its accents); notFound at the start.
base::Range rangeForDeleteBackward(std::u16string_view text, base::Range selection);
// `range` widened so that neither end falls inside a composed character, clamped to the text.
base::Range snappedToComposedCharacters(std::u16string_view text, base::Range range);
// The number of composed characters (what a secure field shows one bullet for).
size_t composedCharacterCount(std::u16string_view text);

}  // namespace textinput

}  // namespace ui
