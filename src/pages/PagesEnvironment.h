#pragma once
// PagesEnvironment: what the page engine and the course screen ask of the subsystems above them
// (exams, word statistics), as hooks those subsystems set at launch through their own
// registration (AppDelegate::registerSubsystems; tests set the ones they need). Until a hook is
// set it gives the safe answer written beside it. Main thread.

#include <functional>

namespace base {
class Value;
}

class PagesEnvironment {
  public:
    // exam (exam statistics chart): the share of the current class's cached answers to an exam
    // record's question that were wrong; unset: 0.
    static void setExamErrorRate(std::function<float(const base::Value& examRecord)> hook);
    static float examErrorRate(const base::Value& examRecord);

    // exam (exam result getter): asks for the current course's listening-test results (non-zero)
    // or exam results (0); unset: nothing.
    static void setUpdateExamResultInfo(std::function<void(int type)> hook);
    static void updateExamResultInfoWithType(int type);

    // stats (taught-words recorder): forgets the words recorded for the current class, when a
    // record exists; unset: nothing.
    static void setDeleteWordsRecorder(std::function<void()> hook);
    static void deleteWordsRecorder();

    // Forgets every hook.
    static void resetForTesting();
};
