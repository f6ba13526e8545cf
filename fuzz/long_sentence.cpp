// LongSentenceParser and LongSentenceInfo: the logic-tree markup of a course passage. Any text
// reads without a crash: sentences and lines are never empty, units carry no tree marks, and
// every line reads into a unit of a known kind.
#include "FuzzCheck.h"
#include "src/pages/LongSentenceInfo.h"
#include "src/pages/LongSentenceParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
    for (const auto& sentence : LongSentenceParser::parseArticle(input)) {
        fuzz::check(!sentence.empty() && sentence.find("//") == std::string::npos,
                    "sentences are whole parts between the marks");
        for (const auto& line : LongSentenceParser::parseLongSentence(sentence)) {
            fuzz::check(!line.empty() && line.find('\n') == std::string::npos, "lines are lines");
            const LongSentenceInfo unit(line);
            fuzz::check(
                unit.type >= LongSentenceInfo::Plain && unit.type <= LongSentenceInfo::Branch,
                "a known kind");
            fuzz::check(unit.symbleCount >= 0, "a branch depth");
            fuzz::check(
                LongSentenceParser::dealwithUnderline(unit.text).find('_') == std::string::npos,
                "underline marks removed");
            (void)LongSentenceParser::dealWithBracket(unit.text);
        }
    }
    for (const auto& unit : LongSentenceParser::parseArticleToSentenceUnit(input))
        fuzz::check(!unit.empty() && unit.back() == ' ', "units end with a blank");
    (void)LongSentenceParser::parseArticleToSentence(input);
    return 0;
}
