#pragma once
// CourseRun: one run of the student through pages (a course's study pages, an exercise module,
// the listening test, the wrong-answer notebook, an exam). It holds what belongs to the run and
// nothing app-wide, in three parts:
//   - the run's state: its page list (StudentPageList) and the rest of what the run is doing
//     (RunState: the content source and section, the redo list and tally, scoring flags, the
//     listening and exam figures);
//   - its answers: the exam answers given in it (RunAnswers), which the exam manager sends;
//   - its archive: what it stored for the service (RunArchive): the learning-statistic row and
//     the answer file, and whether the service has taken its answers.
// TestInfoManager holds the current run and is the facade through which the page engine, the
// templates and the result page read and move it; StudentExamManager keeps its answers and
// archive in it. What is app-wide (the open book and course, the course lists, the study
// periods) stays in TestInfoManager; the result files and the submission pass stay in
// TestResultManager. Main thread.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/exam/run/StudentPageList.h"
#include "src/exam/run/TestStatusInfo.h"

// What a run is doing besides its pages.
struct RunState {
    std::int64_t contentSource = 0;  // 0 course, 1 wrong-answer notebook, 2 exam
    std::int64_t courseSection = 0;  // 0 study, 1 exercise, 2 listening, 3 exam practice
    base::Value wrongTestItemArray;
    bool hasCourse = false;
    bool hasExercise = false;
    bool hasListening = false;
    bool hasExam = false;
    std::int32_t totalExerciseCount = 0;

    TestStatusInfo testStatusInfo;
    bool currentTestItemDoWronged = false;
    bool inTestDoWrongedItemsStatus = false;
    std::int32_t doRightInRowCount = 0;
    bool skipTestScoreView = false;
    bool didListen = false;
    bool isShowingDoWrongTips = false;
    base::Value firstAppearWordArray = base::Value::array();

    double phraseListeningDuration = 0;
    base::Value phraseListeningArray = base::Value::array();
    base::Value examStatisticInfo;
};

// The exam answers given in a run, in the order given; the first answer of an item counts.
class RunAnswers {
  public:
    void clear() { list_ = base::Value::array(); }
    // No item id, no answer or an item already answered: nothing.
    void add(const std::optional<std::string>& itemId, const base::Value& answer, float score);
    bool isAnswered(const std::string& itemId) const;
    // [{"question", "options", "score"}], what goes to the service.
    const base::Value& list() const { return list_; }

  private:
    base::Value list_ = base::Value::array();
};

// What a run stored for the service.
struct RunArchive {
    std::optional<std::string> statisticInfoId;      // the learning-statistic row
    std::optional<std::string> archivedAnswersPath;  // the answer file, until the service has it
    bool answersSent = false;                        // the run's own chain had them taken
};

class CourseRun {
  public:
    StudentPageList pages;
    RunState state;
    RunAnswers answers;
    RunArchive archive;
};
