#pragma once
// TestResultManager: owner of the student's archived results (practice scores, exam and
// listening-test answers) waiting in the user's cached-info folder until the server confirms
// them, and of the submission pass that sends them. So far a pass gathers the waiting result files
// into its queue; sending them is still to come, so every file stays where it is. One instance for
// the process; main thread.

#include <cstdint>
#include <string>
#include <vector>

class TestResultManager {
  public:
    // The extensions of the three kinds of result file (compared exactly: the folder holds other
    // cached files too).
    static constexpr const char* kTestResultExtension = "testResult";
    static constexpr const char* kExamResultExtension = "examResult";
    static constexpr const char* kListenResultExtension = "listenResult";

    static TestResultManager& sharedInstance();
    static void resetForTesting();

    // Starts a pass: the queue becomes the result files below the cached-info folder, sub-folders
    // included, in the order the folder lists them.
    void submit();
    // With a saved user id: a submission pass of the archived results, then the current
    // student's cached coin report (CurrentStudent); nothing without one, since results and
    // coins are stored per user.
    static void submitCachedInfo();
    // The number of result files waiting below the cached-info folder.
    std::int32_t getPreparedTestResultCount() const;
    // The files of the current pass still to be sent, head first.
    const std::vector<std::string>& testResultQueue() const { return testResultQueue_; }

  private:
    TestResultManager() = default;
    std::vector<std::string> testResultQueue_;
};
