#pragma once
// gfx::AttributedString: text with attribute runs. The text is held as UTF-16 and every range
// is in UTF-16 units, the unit the app's text code counts in. Attributes left unset fall back
// to the defaults of whoever draws the text (a label's font and colour, for example).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Range.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace gfx {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode {
    WordWrap,
    CharWrap,
    Clip,
    TruncateHead,
    TruncateTail,
    TruncateMiddle,
};

enum class UnderlineStyle { None = 0, Single = 1, Thick = 2, Double = 9 };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double lineSpacing = 0;         // added between the lines of a paragraph
    double paragraphSpacing = 0;    // added after a paragraph
    double lineHeightMultiple = 0;  // 0: the font's line height as is
    double minimumLineHeight = 0;   // 0: no minimum
    double maximumLineHeight = 0;   // 0: no maximum
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;  // > 0: from the leading edge; <= 0: from the trailing edge

    bool operator==(const ParagraphStyle&) const = default;
};

struct Shadow {
    Size offset{0, -3};
    double blurRadius = 0;
    Color color = Color::black().withAlpha(1.0 / 3);

    bool operator==(const Shadow&) const = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<double> kern;  // extra space after each character
    std::optional<UnderlineStyle> underlineStyle;
    std::optional<Color> underlineColor;
    std::optional<UnderlineStyle> strikethroughStyle;
    std::optional<double> baselineOffset;  // positive raises the text
    std::optional<Shadow> shadow;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<std::string> link;

    // Fields set in `o` replace those here.
    void merge(const TextAttributes& o);
    bool empty() const;
    bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
  public:
    struct Run {
        base::Range range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string_view utf8, const TextAttributes& attributes = {});
    AttributedString(std::u16string text, const TextAttributes& attributes);

    std::string string() const;  // UTF-8
    const std::u16string& utf16() const { return text_; }
    size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    // Replaces the attributes over `range` (clamped to the text).
    void setAttributes(const TextAttributes& attributes, base::Range range);
    // Merges the set fields of `attributes` into every run over `range`.
    void addAttributes(const TextAttributes& attributes, base::Range range);
    // Attributes at a UTF-16 index and, optionally, the whole run they hold over.
    TextAttributes attributesAt(size_t index, base::Range* effectiveRange = nullptr) const;
    // Runs covering the whole text in order, neighbours with equal attributes merged.
    const std::vector<Run>& runs() const { return runs_; }

    void append(const AttributedString& other);
    void append(std::string_view utf8, const TextAttributes& attributes = {});
    // Replaces the characters in `range`; the new text takes the attributes of the first
    // replaced character (or of the one before when the range is empty).
    void replaceCharacters(base::Range range, std::string_view utf8);
    AttributedString substring(base::Range range) const;

    bool operator==(const AttributedString&) const = default;

  private:
    base::Range clamp(base::Range r) const;
    void splitAt(size_t index);
    void normalise();
    // Splits the runs at the ends of `range` (clamped), gives each run inside it `attributes`
    // (merged into its own, or in place of them) and joins equal neighbours again.
    void applyAttributes(const TextAttributes& attributes, base::Range range, bool merge);

    std::u16string text_;
    std::vector<Run> runs_;
};

}  // namespace gfx
