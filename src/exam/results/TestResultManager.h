#pragma once
// TestResultManager: owner of the student's archived results (practice scores, exam and
// listening-test answers) waiting in the user's cached-info folder until the service takes them,
// and of the submission pass that sends them together with the learning-statistic rows of the
// student store. One instance for the process; main thread.
//
// A pass (submit) sends the rows first, newest first, one at a time, then the result files one
// at a time. Each record in flight is tracked by identity: a result by the file it was read from
// (or written to), a row by its id; on success exactly that file or row is deleted, whatever the
// reply names. A new pass while something is in flight never sends that record a second time:
// the queue is rebuilt without it and the pass goes on when its reply has come. A record that
// another sender has claimed (the exam answers and statistics the exam manager sends itself,
// the lesson statistics the result page sends) is left to that sender, also when the pass had
// queued it before the claim; so is a queued file that has gone meanwhile (handed in by that
// sender).
//
// A record the service refuses (it answers, with a status other than 2xx) does not block the
// records behind it: it stays on the device, the pass goes on with the next one, and at the end
// of the pass the failure message is shown once. A request that gets no answer at all (no
// network, a time-out) ends the pass at once, since the ones behind it would fare no better.
//
// Records that can never be sent are not counted as waiting: a practice result with a negative
// score (kept in the folder, never sent) and a file that cannot be read back.
//
// The pass posts notify::kTestResultSubmitted (one result was taken),
// notify::kSubmitTestResultSuccessful (a success left nothing waiting) and
// notify::kMsgScoreSubmitFailed (a result could not be sent), without object or user info; the
// course screen refreshes its submit button on them.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/Value.h"

namespace base {
class Archivable;
}
namespace net {
class HttpRequest;
}
class ExamResultInfo;
class StudentServerCommunicator;
class TestResultInfo;

class TestResultManager {
  public:
    // The extensions of the three kinds of result file (compared exactly: the folder holds other
    // cached files too).
    static constexpr const char* kTestResultExtension = "testResult";
    static constexpr const char* kExamResultExtension = "examResult";
    static constexpr const char* kListenResultExtension = "listenResult";
    // Request tags.
    enum Tag : std::int64_t {
        PracticeResult = 0,
        ListeningAnswers = 1,
        ExamAnswers = 2,
        LearningStatistic = 3
    };
    static constexpr const char* kNoNetworkMessage =
        "系统检测到您没有联网，\n本次暂存的练习或测验数据\n会在有网络的时候再次尝试提交。";
    static constexpr const char* kSubmitFailedMessage =
        "成绩提交失败，您的成绩已经被保存等待以后提交";
    static constexpr double kNoNetworkSeconds = 3;
    static constexpr double kSubmitFailedSeconds = 1;

    // A result waiting to be sent: the record and the file it lives in.
    struct QueuedResult {
        std::string path;
        std::shared_ptr<base::Archivable> record;
        // Read from its file: once the file has gone, someone else handed the record in. (A new
        // practice result whose file could not be written is sent all the same.)
        bool archived = true;
    };

    static TestResultManager& sharedInstance();
    static void resetForTesting();
    ~TestResultManager();

    // --- Archives -------------------------------------------------------------------------------
    // Writes the practice result to its file (replacing one of the same name); false when it
    // could not be written (no user folder, a disk error).
    bool saveTestResult(const TestResultInfo& info);
    // cached-info folder / "<course id>-<time stamp>.testResult"; nothing without a user folder.
    std::optional<std::string> getTestResultInfoFilePath(const TestResultInfo& info) const;
    // Archives the answers and answers the file written. The first answers of a course go to
    // "<course id>.examResult" (or ".listenResult"); answers made while those still wait go to a
    // file of their own ("<course id>-<n>.examResult"), so that no answers are lost.
    std::optional<std::string> saveExamResult(const ExamResultInfo& info);
    // Deletes "<course id>.examResult" (isExam) or ".listenResult"; a missing file is no error.
    void removeCachedExamFileByCategoryId_isExam(const std::string& categoryId, bool isExam);
    // The result files below the cached-info folder that a pass can send.
    std::int32_t getPreparedTestResultCount() const;

    // --- Submission -----------------------------------------------------------------------------
    // Starts a pass (with nothing waiting, or offline, nothing is sent).
    void submit();
    // Sends one practice result at once (the result page's new result); when another result is
    // in flight, it goes next.
    void submit(const std::shared_ptr<TestResultInfo>& info);
    // With a saved user id: a pass, then the current student's cached coin report; nothing
    // without one, since results and coins are stored per user. Run when the student edition
    // comes to the foreground and by the course screen's submit button.
    static void submitCachedInfo();

    // Records another sender is sending itself: passes leave them alone until released.
    void claimResultFile(const std::string& path) { claimedFiles_.insert(path); }
    void releaseResultFile(const std::string& path) { claimedFiles_.erase(path); }
    void claimStatisticRow(const std::string& infoId) { claimedRows_.insert(infoId); }
    void releaseStatisticRow(const std::string& infoId) { claimedRows_.erase(infoId); }

    // Run when a success leaves the queue empty (nothing in the app sets it).
    void setDidResultSubmitted(std::function<void()> callback) {
        didResultSubmitted_ = std::move(callback);
    }

    // --- State, for the course screen and tests -------------------------------------------------
    // The results of the current pass still to be sent, next first (the one in flight is not in
    // it).
    const std::deque<QueuedResult>& testResultQueue() const { return testResultQueue_; }
    // The file of the result in flight, and the id of the row in flight.
    std::optional<std::string> resultInFlight() const;
    const std::optional<std::string>& currentInfoId() const { return currentInfoId_; }
    bool isSubmitting() const { return resultInFlight().has_value() || currentInfoId_.has_value(); }

    class Reply;

  private:
    TestResultManager() = default;
    enum class Outcome { Taken, Refused, NoAnswer };

    std::deque<QueuedResult> readWaitingResults() const;
    void submitCachedLearningStatistic();
    void submitLearningStatistic();
    void handleStatisticReply(net::HttpRequest* request, Outcome outcome);
    void submitTestResult();
    // Drops from the head of the queue what another sender has claimed or handed in meanwhile.
    void dropTakenFromQueue();
    void send(QueuedResult entry);
    void handleResultReply(Outcome outcome);
    void handleOneResultIsSubmitted();
    void endResultPass();
    void notifyWhenSubmitFailed();

    std::deque<QueuedResult> testResultQueue_;
    base::Value cachedLearningStatisticArray_ = base::Value::array();
    std::int64_t currentInfoIndex_ = -1;
    std::optional<std::string> currentInfoId_;
    // Another pass asked for while a row was in flight: the rows are read again after its reply.
    bool rereadRows_ = false;
    // Results refused in this pass (they stay; the failure message follows at its end).
    int refusedResults_ = 0;

    struct InFlight {
        QueuedResult entry;
        std::shared_ptr<StudentServerCommunicator> communicator;
        std::shared_ptr<Reply> reply;
    };
    std::optional<InFlight> resultInFlight_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicatorForStastistic_;
    std::shared_ptr<Reply> statisticReply_;

    std::set<std::string> claimedFiles_;
    std::set<std::string> claimedRows_;
    std::function<void()> didResultSubmitted_;
};
