#include "src/media/SpokenAnswerPoints.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/Strings.h"

namespace spoken_answer {
namespace {

// The characters that separate words, and those left out when letters are counted.
constexpr std::string_view kCutCharacters = ",./?!:;\" \n";
constexpr std::string_view kNotLetters = ",./?!:;\" ";
// Below this similarity a word or phrase earns nothing (a sentence is judged by its words).
constexpr double kPhraseRatioThreshold = 0.38;
constexpr double kPointsPerLetter = 0.6;

std::vector<std::string> splitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// Length of a longest common subsequence, in UTF-16 units: what the equal segments of a minimal
// edit script add up to.
std::size_t commonSubsequenceLength(const std::u16string& a, const std::u16string& b) {
    std::vector<std::size_t> previous(b.size() + 1, 0), current(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] =
                a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::string prepared(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t at = text.find_first_of(kCutCharacters, start);
        const std::size_t end = at == std::string::npos ? text.size() : at;
        if (end > start) out += text.substr(start, end - start) + " ";
        start = end + 1;
    }
    return out;
}

std::int64_t letterCount(const std::string& text) {
    std::string letters;
    for (char c : prepared(text))
        if (kNotLetters.find(c) == std::string_view::npos) letters += c;
    return std::int64_t(base::utf16Length(letters));
}

double similarity(const std::string& heard, const std::string& target) {
    const std::u16string r = base::toUtf16(prepared(base::lowercased(heard)));
    const std::u16string t = base::toUtf16(prepared(base::lowercased(target)));
    const std::size_t longer = std::max(r.size(), t.size());
    // Nothing heard against nothing to say is no likeness at all (and never a division by 0).
    if (longer == 0) return 0;
    return double(commonSubsequenceLength(r, t)) / double(longer);
}

Points score(const std::string& heard, const std::string& target, bool sentence, bool recital) {
    Points p;
    p.heard = prepared(base::lowercased(heard));
    p.target = prepared(base::lowercased(target));
    p.similarity = similarity(p.heard, p.target);

    const auto heardWords = splitKeepingEmpty(p.heard, ' ');
    const auto targetWords = splitKeepingEmpty(p.target, ' ');
    // A single-word target always matches; otherwise one heard word must be a target word.
    bool matches = targetWords.size() == 2;
    for (const auto& word : heardWords) {
        if (matches) break;
        matches = !word.empty() &&
                  std::find(targetWords.begin(), targetWords.end(), word) != targetWords.end();
    }

    if (matches && (sentence || p.similarity > kPhraseRatioThreshold)) {
        const double v = p.similarity * double(letterCount(p.target)) * kPointsPerLetter;
        p.score = std::int64_t(std::trunc(v));
        if (p.score == 0 && p.similarity > 0) p.score = 1;
        if (sentence && recital) p.score *= 2;
    }
    return p;
}

}  // namespace spoken_answer
