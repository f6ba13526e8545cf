#pragma once
// LongSentenceParser: reads the logic-tree markup of a passage. Sentences are separated by "//",
// a sentence's units are its lines (see LongSentenceInfo for the marks a line may begin with),
// "((" and "))" stand for single brackets, a part between two "_" is underlined, and footnote
// lines ("[^n]: note") travel with the text for the footnote tool. No state: class operations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class AttributedString;
}
namespace ui {
class TextView;
}

class LongSentenceParser {
  public:
    // The unit's text in "Gill Sans" on a clear background: plain white at 36, trunk gold at 42,
    // branch white at 32, each size times `scale` and the layout scale; another kind gets no
    // colour, background or font. A part between two "_" is underlined and loses its
    // underscores; a "_" left without a partner stays as written and the text after it is kept,
    // not underlined. "((" and "))" become single brackets. nullopt for an empty text.
    static std::optional<gfx::AttributedString> makeAttributeString_withUnitType_scale(
        std::string_view text, std::int64_t unitType, double scale);
    static std::optional<gfx::AttributedString> makeAttributeString_withUnitType(
        std::string_view text, std::int64_t unitType);
    // The whole unit in one style on a text view: brackets made single, every "_" removed, and
    // for kinds 0-2 the kind's colour and font (text-view sizes 17.934, 20.496, 16.226 times
    // `scale` and the layout scale). An empty text leaves the view as it was.
    static void setTextView_markedString_withUnitType_scale(
        const std::shared_ptr<ui::TextView>& textView, std::string_view text, std::int64_t unitType,
        double scale);
    static void setTextView_markedString_withUnitType(const std::shared_ptr<ui::TextView>& textView,
                                                      std::string_view text, std::int64_t unitType);

    // The parts of `text` between occurrences of `separator`, in order, empty parts dropped (a
    // part of blanks stays).
    static std::vector<std::string> parseString_bySeperator(std::string_view text,
                                                            std::string_view separator);
    // The sentences of a passage: the parts between "//", empty ones dropped.
    static std::vector<std::string> parseArticle(std::string_view text);
    // The lines of one sentence, empty ones dropped; a line ending "\r\n" loses its "\r".
    static std::vector<std::string> parseLongSentence(std::string_view sentence);
    // "((" to "(", then "))" to ")".
    static std::string dealWithBracket(std::string_view text);
    // Every "_" removed.
    static std::string dealwithUnderline(std::string_view text);

    // Every unit of every sentence with all tree marks removed (one-digit "[n]" written as the
    // footnote "[^n]"), trimmed and ended with a blank; a footnote line gets a new line in front
    // so it starts a line of its own when the units are joined. Blank lines give no unit.
    static std::vector<std::string> parseArticleToSentenceUnit(std::string_view text);
    // Those units joined by new lines, none after the last; "" when there is none.
    static std::string parseArticleToSentence(std::string_view text);
};
