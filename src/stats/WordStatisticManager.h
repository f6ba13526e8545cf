#pragma once
// WordStatisticManager: turns the words and phrases a learner met into usage-statistics events
// ("word", "phrase") for the statistics collector, keyed by the saved user id. Nothing is counted
// while nobody is saved. The counting of a text runs on a background queue; the collector takes
// events from any thread.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Value.h"

class WordStatisticManager {
  public:
    WordStatisticManager() = delete;

    // One "word" event per distinct word of the text, its count the number of occurrences, with
    // {"userId", "word", "template"}; when the lesson's current page is its last page the
    // collector is flushed afterwards.
    static void countWordByText_template(const std::string& text, std::int64_t templateNumber);
    static void asyncCountWordByText_template(const std::string& text, std::int64_t templateNumber);
    // "phrase" with {"userId", "phrase", "template"} and count 1 (merged per user, phrase,
    // template).
    static void countPhraseInfo_template(const std::string& phrase, std::int64_t templateNumber);
    static void asyncCountPhraseInfo_template(const std::string& phrase,
                                              std::int64_t templateNumber);
    // "word" with the caller's segmentation and count 1.
    static void countWordInfo(const base::Value& segmentation);

    // Whether the lesson's current page is its last page (the page engine sets it); unset: false.
    static void setIsLastPageCheck(std::function<bool()> check);
};
