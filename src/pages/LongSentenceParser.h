#pragma once
// LongSentenceParser: reads the logic-tree markup of a passage. Sentences are separated by "//",
// a sentence's units are its lines (see LongSentenceInfo for the marks a line may begin with),
// and footnote lines ("[^n]: note") travel with the text for the footnote tool.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class AttributedString;
}

class LongSentenceParser {
  public:
    // The unit's text in "Gill Sans" on a clear background: plain white at 36, trunk gold at 42,
    // branch white at 32, each size times `scale` and the layout scale. A part between two "_"
    // is underlined and loses its underscores; a "_" left without a partner stays as written
    // and the text after it is kept, not underlined. "((" and "))" become single brackets.
    // nullopt for an empty text.
    static std::optional<gfx::AttributedString> makeAttributeString_withUnitType_scale(
        std::string_view text, std::int64_t unitType, double scale);
    // The sentences of a passage: the parts between "//", empty ones dropped.
    static std::vector<std::string> parseArticle(std::string_view text);
    // The passage's units as plain text, one a line, their marks removed; footnote lines stay.
    static std::string parseArticleToSentence(std::string_view text);
    // Every unit of every sentence, marks removed, trimmed and ended with a blank; a footnote
    // line gets a new line in front so it starts a line of its own when the units are joined.
    static std::vector<std::string> parseArticleToSentenceUnit(std::string_view text);
    // The lines of one sentence, empty ones dropped.
    static std::vector<std::string> parseLongSentence(std::string_view sentence);
};
