#pragma once
// The routes by which a student hands in results, and the ledger of what the service took:
//  - POST /student/collect (form courseId, score, timestamp in ms, type): a practice result;
//    answers {"courseId", "timestamp", "score", "type"}. The same course, time stamp and type
//    again is the same result: answered alike, taken once.
//  - POST /pebase/lesson/<id>/challenge and /listening_report (a JSON body): exam and
//    listening-test answers; answers {"code": "success", "lesson"}. The same answers of the same
//    lesson again are taken once.
//  - POST /event/statistic/article and /statistic/exam (a JSON object or list, "Request-ID"):
//    lesson and exam statistics. A Request-ID taken before answers 200 with the header
//    "duplicate-error" (and "duplicate-error": true in the body) and is not taken again;
//    otherwise the record's "score" (or 10) adds to the student's credits (a lesson's "lessonId"
//    enters today's history) and the answer holds "level" (the level's name), "score" (the
//    credits now), "theScore" (added), "goal" {thisStep, finishStep, goalStep, avgStep,
//    stepFootprint [{step}], days, goalCompleteMsg}, "learning" {listeningDuration, wordCount,
//    readWordCount, recordScore, todayScore} (the part's own listening seconds, words read and
//    scores of spoken attempts; the words learned in total), "levelUp" false.
// Refusals, duplicates sent by the service itself and slow answers come from the route
// overrides (Server::setOverride: answering(500), withHeader("duplicate-error", "1"),
// delayed(s)). Every route needs a student's token.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/RestRoutes.h"
#include "devserver/StudentRoutes.h"

namespace devserver {

// One result the service took.
struct HandedInResult {
    std::string student;  // the user name
    std::string kind;     // "practice", "exam", "listening", "article" or "examStatistic"
    // practice: "<courseId>-<timestamp ms>-<type>"; answers: the lesson id; statistics: the
    // Request-ID (empty when none came).
    std::string key;
    std::string body;  // practice: the score text; otherwise the JSON body as sent
};

// What the submission routes took, in arrival order, and how many requests repeated a result
// already taken. Thread-safe.
class SubmissionLedger {
  public:
    std::vector<HandedInResult> taken() const;
    std::size_t repeats() const;
    void clear();

    struct Impl;
    SubmissionLedger();
    ~SubmissionLedger();

  private:
    std::unique_ptr<Impl> impl_;
    friend std::vector<RestRoute> submissionRoutes(std::shared_ptr<SubmissionLedger>,
                                                   std::shared_ptr<StudentState>);
};

// The routes; the statistics move the figures `students` keeps (StudentState::takeStatistics).
std::vector<RestRoute> submissionRoutes(std::shared_ptr<SubmissionLedger> ledger,
                                        std::shared_ptr<StudentState> students);

}  // namespace devserver
