#pragma once
// gfx::TextLayout: lays out attributed text in a container and answers the questions text views,
// labels and hit tests ask: line fragments, the character at a point, the rect of a range, the
// used rect. Widths and metrics come from TextMeasurer::current(), so measuring, drawing and
// hit testing agree. Every index and range is in UTF-16 units.
//
// Coordinates: the container's text area starts at (insets.left, insets.top); lines are stacked
// downwards from there. Line breaking follows the Unicode line-breaking rules (so Chinese text
// breaks between characters and English text between words); a word longer than the line is
// broken between characters.

#include <limits>
#include <optional>
#include <vector>

#include "base/Range.h"
#include "gfx/AttributedString.h"
#include "gfx/Geometry.h"

namespace gfx {

struct TextContainer {
    // Width or height <= 0 (or infinite) means unbounded in that direction.
    Size size{0, 0};
    // Moves the text area in from the layout's origin (a text view's container inset).
    EdgeInsets insets;
    // Space kept free at both ends of every line (text views use 5).
    double lineFragmentPadding = 0;
    // 0: no limit.
    size_t maximumNumberOfLines = 0;
    // When set, overrides the paragraph styles' modes the way a label does: lines wrap at word
    // boundaries and the mode only decides how the last visible line is cut.
    std::optional<LineBreakMode> lineBreakMode;
    // Puts an ellipsis at the end of the last line when text is left over.
    bool truncatesLastVisibleLine = false;
    // Include the faces' leading in line heights.
    bool usesFontLeading = true;
    // Lay the text out on one unbounded line per paragraph and keep only the first line.
    bool singleLine = false;
    // Areas (in layout coordinates) that text flows around.
    std::vector<Rect> exclusionRects;
};

struct LineFragment {
    Rect rect;            // the whole line box, including line spacing below it
    Rect usedRect;        // the part covered by text (and ellipsis)
    base::Range range;    // characters on the line, trailing spaces and the line break included
    double baseline = 0;  // y of the baseline
    double ascent = 0;
    double descent = 0;
    // Characters hidden behind an ellipsis (not found when the line is not truncated).
    base::Range truncatedRange = base::Range::notFound();
    double ellipsisX = 0;
    // x of the caret before each character of `range`, then after the last (length + 1 values).
    std::vector<double> caretX;
};

// A piece of text to draw at a position (produced for renderers; one font and colour each).
struct TextPiece {
    std::u16string text;
    base::Range range;  // characters it shows; not found for an ellipsis
    Point origin;       // left end of the baseline
    double width = 0;
    TextAttributes attributes;  // font always set
    size_t line = 0;
};

class TextLayout {
  public:
    // `defaults` fill in attributes the text leaves unset (a view's font and colour). Without a
    // font anywhere, Helvetica 12 is used.
    explicit TextLayout(AttributedString text, TextContainer container = {},
                        TextAttributes defaults = {});

    const AttributedString& text() const { return text_; }
    const TextContainer& container() const { return container_; }
    const std::vector<LineFragment>& lines() const { return lines_; }
    size_t numberOfLines() const { return lines_.size(); }
    // Whether some text did not fit (cut by the line limit, height, or truncation).
    bool isTruncated() const { return truncated_; }
    // Characters that were laid out (the rest did not fit).
    base::Range laidOutRange() const;

    // The union of the lines' used rects (zero-size at the text origin when there is no text).
    Rect usedRect() const { return usedRect_; }
    // The line after a final line break, where a caret would go; null when there is none.
    Rect extraLineFragmentRect() const { return extraLine_; }
    // Size a scrolling text view needs: the used rect with the extra line, plus the insets.
    Size contentSize() const;

    // The character whose box holds the point (nearest line, clamped to the line's characters).
    // `fraction` gets how far through that character the point lies (0..1).
    size_t characterIndexAtPoint(Point p, double* fraction = nullptr) const;
    // The caret position (0..length) nearest to the point.
    size_t caretIndexAtPoint(Point p) const;
    size_t lineIndexForCharacter(size_t index) const;
    Rect lineFragmentRectForCharacter(size_t index, base::Range* lineRange = nullptr) const;
    Rect lineFragmentUsedRectForCharacter(size_t index) const;
    // One rect per line the range touches (selection rects); heights are the lines' heights.
    std::vector<Rect> rectsForRange(base::Range range) const;
    // The union of rectsForRange; null when the range lies outside the laid-out text.
    Rect boundingRectForRange(base::Range range) const;
    // The caret position before a character: x and the baseline y of its line.
    Point locationForCharacter(size_t index) const;
    // x of the caret before `index` and the rect of its line.
    Rect caretRect(size_t index) const;

    // What to draw, in layout coordinates.
    std::vector<TextPiece> pieces() const;

  private:
    struct Unit;
    void layout();
    double width(size_t a, size_t b) const { return prefix_[b] - prefix_[a]; }
    const TextAttributes& attrsAt(size_t i) const;

    AttributedString text_;
    TextContainer container_;
    TextAttributes defaults_;
    std::vector<TextAttributes> runAttrs_;  // effective attributes per run (font set)
    std::vector<uint32_t> runOf_;           // per unit
    std::vector<double> prefix_;            // prefix sums of advances
    std::vector<LineFragment> lines_;
    std::vector<bool> justified_;
    Rect usedRect_;
    Rect extraLine_ = Rect::null();
    bool truncated_ = false;
};

// Options for boundingRect (bit flags, combine with |).
enum StringDrawingOptions : unsigned {
    StringDrawingUsesLineFragmentOrigin = 1u << 0,
    StringDrawingUsesFontLeading = 1u << 1,
    StringDrawingTruncatesLastVisibleLine = 1u << 5,
};

// The size text needs within `size` (0 or infinite: unbounded): origin (0, 0), width of the
// widest line, height of all lines. Without UsesLineFragmentOrigin the text counts as one line.
Rect boundingRect(const AttributedString& text, Size size, unsigned options);
Rect boundingRect(std::string_view text, Size size, unsigned options,
                  const TextAttributes& attributes);
// The size of the text on unbounded lines (line breaks still start new lines).
Size sizeWithFont(std::string_view text, const Font& font);
Size sizeWithAttributes(std::string_view text, const TextAttributes& attributes);

}  // namespace gfx
