#pragma once
// ui::TextViewLayoutManager: the layout questions a text view answers about its text, in the
// shape the app's code asks them: glyph and character index at a point, line fragment rects,
// bounding rects of ranges, glyph locations. Every glyph stands for one UTF-16 unit, so glyph
// and character indices are the same numbers. Points and rects are in text container
// coordinates: the view's content coordinates less the text container inset.
//
// It belongs to its text view and reads the view's current layout on every call.

#include <cstddef>

#include "base/Range.h"
#include "gfx/Geometry.h"

namespace gfx {
class TextLayout;
}

namespace ui {

class TextView;

class TextViewLayoutManager {
  public:
    explicit TextViewLayoutManager(const TextView& textView) : textView_(textView) {}

    size_t numberOfGlyphs() const;
    size_t numberOfLines() const;

    size_t glyphIndexForPoint_inTextContainer(gfx::Point point) const;
    // `fraction` (optional) gets how far the point lies through that character, 0..1.
    size_t characterIndexForPoint_inTextContainer_fractionOfDistanceBetweenInsertionPoints(
        gfx::Point point, double* fraction = nullptr) const;
    size_t characterIndexForGlyphAtIndex(size_t glyphIndex) const { return glyphIndex; }
    size_t glyphIndexForCharacterAtIndex(size_t charIndex) const { return charIndex; }
    base::Range glyphRangeForCharacterRange_actualCharacterRange(
        base::Range charRange, base::Range* actualCharRange = nullptr) const;
    base::Range characterRangeForGlyphRange_actualGlyphRange(
        base::Range glyphRange, base::Range* actualGlyphRange = nullptr) const;

    // The whole line box holding the glyph; `effectiveRange` gets the line's glyphs.
    gfx::Rect lineFragmentRectForGlyphAtIndex_effectiveRange(
        size_t glyphIndex, base::Range* effectiveRange = nullptr) const;
    gfx::Rect lineFragmentUsedRectForGlyphAtIndex_effectiveRange(
        size_t glyphIndex, base::Range* effectiveRange = nullptr) const;
    // The union of the glyphs' boxes, line by line; a null rect when out of the text.
    gfx::Rect boundingRectForGlyphRange_inTextContainer(base::Range glyphRange) const;
    // Where the glyph sits relative to its line fragment's origin (x, baseline y).
    gfx::Point locationForGlyphAtIndex(size_t glyphIndex) const;
    gfx::Rect usedRectForTextContainer() const;
    gfx::Rect extraLineFragmentRect() const;

  private:
    const gfx::TextLayout& layout() const;
    gfx::Point toLayout(gfx::Point p) const;
    gfx::Rect toContainer(const gfx::Rect& r) const;

    const TextView& textView_;
};

}  // namespace ui
