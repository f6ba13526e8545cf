#pragma once
// LearningStatisticInfoMaker: builds the learning statistics of a lesson that go to the event
// server: the articles read and heard, the spoken attempts of the first upload package, the
// phrases heard in the run, the learned-word figures and the progress towards the study goal.
// Class operations without state; they read the student store, the speech manager's upload
// packages and the course-run state.

#include <optional>
#include <string>

#include "base/Value.h"

class CourseRun;

class LearningStatisticInfoMaker {
  public:
    // What the payload takes from the run and the settings, read on the main thread, so that a
    // worker can build the payload without touching them.
    struct RunSnapshot {
        std::optional<std::string> categoryId;
        base::Value phraseListeningArray = base::Value::array();
        double phraseListeningDuration = 0;
        base::Value savedUserId;
        long long goalWordRepeatCount = 10;
        // The phrases heard in `run`, with the app's current course.
        static RunSnapshot of(const CourseRun& run);
        static RunSnapshot ofCurrentRun();
    };

    static constexpr const char* kGoalWordRepeatCountParameter = "UmGoalWordRepeatCount";
    static constexpr long long kDefaultGoalWordRepeatCount = 10;

    // The lesson payload. It first has the speech manager move the lesson's attempts into a new
    // upload package; only the first package's records go into "record". usedPackage (when
    // given) receives that package's uuid, so that the caller deletes exactly the package it
    // sent and later ones wait for the next lesson.
    static base::Value makeArticleStatisticInfo(std::optional<std::string>* usedPackage = nullptr);
    static base::Value makeArticleStatisticInfo(const RunSnapshot& run,
                                                std::optional<std::string>* usedPackage = nullptr);
    // {"phraseListening" (only when the run heard phrases), "phraseLearning",
    // "phraseListeningDuration"}.
    static base::Value makeLearnedPhraseInfo();
    static base::Value makeLearnedPhraseInfo(const RunSnapshot& run);
    // The learned-word progress weighted by word template, each word counted for at most
    // "UmGoalWordRepeatCount" repetitions (10 when that gives 0 or nothing).
    static base::Value makeGoalInfo();
    static base::Value makeGoalInfo(long long repeatCount);
};
