#pragma once
// The points a spoken answer earns: the app's scoring rule as a pure function of the heard text and
// the target, with no state, storage or coins. The speech manager scores every attempt with it, and
// the speech benchmarks judge answers by it.

#include <cstdint>
#include <string>

namespace spoken_answer {

// Lower-cased by the caller; cut at , . / ? ! : ; " space and line feed, each remaining word
// followed by one space.
std::string prepared(const std::string& text);
// Letters of all the words of the text, in UTF-16 units.
std::int64_t letterCount(const std::string& text);
// Longest common subsequence of the prepared, lower-cased texts over the longer one's length
// (UTF-16 units, spaces included); 0 when both are empty.
double similarity(const std::string& heard, const std::string& target);

struct Points {
    std::string heard;   // the heard text, lower-cased and prepared
    std::string target;  // the target, lower-cased and prepared
    double similarity = 0;
    std::int64_t score = 0;
};
// A single-word target always matches, a longer one when a heard word is one of its words. A match
// earns similarity x letters x 0.6 points (truncated, at least 1 when the similarity is above 0);
// outside sentence mode only above a similarity of 0.38. The recital mode doubles a sentence's.
Points score(const std::string& heard, const std::string& target, bool sentence, bool recital);

}  // namespace spoken_answer
