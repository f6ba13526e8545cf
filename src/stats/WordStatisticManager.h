#pragma once
// WordStatisticManager: counts the English words and phrases a student meets. A text's words go
// into the student's show counts (under the page's template number), the words met for the first
// time join the course run's first-met list and raise the lesson's word counter, and one "word"
// event per distinct written word (count = occurrences) goes to the usage collector while a user
// id is saved. A phrase adds one to its show count and one "phrase" event. An exam text is only
// counted and the count posted ("MsgCountExamText" with {"ExamTextWordCount"}).
//
// The async operations run on the global background queue. The run list, the lesson counter and
// the transient message belong to the main thread: a count made elsewhere hands them to the main
// queue, which also puts concurrent counts' updates one after the other.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Value.h"

class WordStatisticManager {
  public:
    static constexpr const char* kMsgCountExamText = "MsgCountExamText";
    static constexpr const char* kExamTextWordCount = "ExamTextWordCount";

    static WordStatisticManager& sharedInstance();

    static void countWordByText_template(const std::string& text, std::int64_t templateNumber);
    static void asyncCountWordByText_template(const std::string& text, std::int64_t templateNumber);
    // The phrase's show count and event, then the word count of the same text.
    static void asyncCountPhraseAndWordByPhrase_template(const std::string& phrase,
                                                         std::int64_t templateNumber);
    static void countPhrase_template(const std::string& phrase, std::int64_t templateNumber);
    // The phrase event alone: "phrase" with {"userId", "phrase", "template"} and count 1.
    static void countPhraseInfo_template(const std::string& phrase, std::int64_t templateNumber);
    static void asyncCountPhraseInfo_template(const std::string& phrase,
                                              std::int64_t templateNumber);
    // Posts "MsgCountExamText" (object: `source`) on the background queue.
    static void ayncCountExamText_source(const std::string& text, base::Value source);
    // "word" with the caller's segmentation and count 1.
    static void countWordInfo(const base::Value& segmentation);
    static void notifyStatisticCompleted() {}
    // Installs the run's DialogueTextCounter: a learned dialogue text counts as a dialogue page's
    // words (at launch).
    static void registerDialogueTextCounter();

    // Whether the lesson's current page is its last page; unset: the course run's own flag.
    static void setIsLastPageCheck(std::function<bool()> check);

  private:
    WordStatisticManager() = default;
};
