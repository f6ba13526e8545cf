/*
 * Turns a UTF-16 caret or selection into a range that does not cut a composed character, working
 * the grapheme clusters out afresh on each call. The backspace rule snaps its selection first,
 * then looks for the cluster that reaches the caret.
 */
#include "ui/TextInput.h"

#include <algorithm>

#include "base/Strings.h"

namespace ui::textinput {

namespace {

// Composed character ranges of the text (ICU grapheme clusters, UTF-16).
std::vector<base::Range> clusters(std::u16string_view text) {
    return base::composedCharacterRanges(base::toUtf8(text));
}

}  // namespace

base::Range rangeForDeleteBackward(std::u16string_view text, base::Range selection) {
    base::Range sel = snappedToComposedCharacters(text, selection);
    if (sel.length > 0) return sel;
    if (sel.location == 0) return base::Range::notFound();
    for (const auto& c : clusters(text))
        if (c.end() >= sel.location) return {c.location, sel.location - c.location};
    return {sel.location - 1, 1};
}

base::Range snappedToComposedCharacters(std::u16string_view text, base::Range range) {
    size_t n = text.size();
    size_t start = range.found() ? std::min(range.location, n) : n;
    size_t end = std::min(start + std::min(range.length, n - start), n);
    if (start == n && end == n) return {n, 0};
    bool collapsed = start == end;
    for (const auto& c : clusters(text)) {
        if (c.location < start && start < c.end()) start = c.location;
        // A selection's end moves forward but a caret moves back: with a cluster at 2 to 5, {3, 1}
        // becomes {2, 3} while {3, 0} becomes {2, 0}.
        if (c.location < end && end < c.end()) end = collapsed ? c.location : c.end();
    }
    if (collapsed) end = start;
    return {start, end - start};
}

size_t composedCharacterCount(std::u16string_view text) {
    return clusters(text).size();
}

}  // namespace ui::textinput
