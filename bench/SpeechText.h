#pragma once
// The text measures the speech benches share: a text's words as the recogniser writes them and
// the word errors of a heard text against its target. (Points and similarity are the app's own:
// src/media/SpokenAnswerPoints.h.)

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace speech_text {

// The words of a text, lower-cased: letters and apostrophes, anything else a break.
inline std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (unsigned char c : text) {
        if (std::isalpha(c) || c == '\'') {
            current.push_back(char(std::tolower(c)));
        } else if (!current.empty()) {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// Word edit distance (substitutions, deletions, insertions) between the target and the heard.
inline std::size_t wordErrors(const std::vector<std::string>& target,
                              const std::vector<std::string>& heard) {
    std::vector<std::size_t> previous(heard.size() + 1), current(heard.size() + 1);
    for (std::size_t j = 0; j <= heard.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= target.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= heard.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (target[i - 1] == heard[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return previous[heard.size()];
}

}  // namespace speech_text
