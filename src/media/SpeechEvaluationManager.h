#pragma once
// SpeechEvaluationManager: the one object through which the app listens to a learner. It drives
// the shared speech recogniser (media::SpeechRecognizer) for one spoken attempt at a time: a
// caller prepares a target (a word, phrase or sentence), starts listening and later stops; the
// manager collects the heard text, scores it against the target, keeps the attempt in the
// user's folder, adds the score to the lesson's speech counter and hands the verdict to its
// delegate. Process-wide singleton; main thread only (the recogniser reports there too).
//
// Sessions. The recogniser's own session ends after at most SpeechRecognizer::kSessionLimit
// seconds. When a session ends by itself more than kRealStopLimit seconds after it (re)started
// and nobody asked it to stop, the attempt is not over: kRestartDelay seconds after the session's
// completion listening starts again, and the delegate first hears the next recording segment's
// name ("1.caf", "2.caf", ...) so that a recorder beside it can switch files. The attempt's text is
// the text of all its sessions in order.
//
// Contract:
// - Each attempt (recognizeStart) starts with an empty heard text, so a failed, cancelled or
//   unreported attempt never leaks into the next score.
// - Whether a session finishes the attempt or restarts it is decided once per session, at its
//   last result (or at its completion when no last result came): finish when the attempt was
//   stopped for real (recognizeStop, or end of speech within kRealStopLimit of the (re)start) or
//   when at most kRealStopLimit seconds have passed since the (re)start; restart otherwise. So the
//   attempt neither hangs at exactly the limit nor scores and then restarts a ghost session.
// - A stop in the gap before a scheduled restart withdraws the restart and finishes the attempt
//   with the text heard so far; a cancel there withdraws it and reports the cancel. Either way
//   the recogniser is not listening afterwards.
// - A result batch's texts (the keys of its first element) are joined in the order the batch
//   gives them.
// - Failures reach the delegate once as a message; a failed or cancelled attempt is not scored.
//
// Kept attempts: every scored attempt is appended to "speechRecorder.recorder" in the user's
// storage folder; prepareToUploadRecorder moves them into a batch of
// "speechRecorderUpload.recorder", which the learning statistic reads and clears. Both files are
// keyed archives of lists; a missing or unreadable file reads as none. While nobody is logged in
// there is no user folder: nothing is kept and the readers answer none.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/RunLoop.h"
#include "base/Value.h"
#include "media/SpeechRecognizer.h"

class Achievement;
class SpeechEvaluationResult;

// What a listener of the speech manager may hear; every operation is optional.
class SpeechDelegate {
  public:
    virtual ~SpeechDelegate() = default;
    // An attempt has ended and been scored.
    virtual void speechRecognizeDidFinished(const std::shared_ptr<SpeechEvaluationResult>& result) {
        (void)result;
    }
    // The recogniser ended with an error; the message is ready to show.
    virtual void speechRecognizeDidFailed(const std::string& message) { (void)message; }
    // The recogniser cannot hear the learner at all (there is no microphone), so no attempt can
    // succeed until one is there; the message is ready to show. An ordinary failure unless
    // overridden.
    virtual void speechRecognizeCannotListen(const std::string& message) {
        speechRecognizeDidFailed(message);
    }
    virtual void speechRecognizeDidCancel() {}
    // A session ended by itself and listening restarts into the segment of this file name.
    virtual void speechRecognizeRestart(const std::string& fileName) { (void)fileName; }
};

class SpeechEvaluationManager : public media::SpeechRecognizerDelegate,
                                public std::enable_shared_from_this<SpeechEvaluationManager> {
  public:
    // An end of speech within this many seconds of the (re)start is a real end of the attempt.
    static constexpr double kRealStopLimit = 50.0;
    static constexpr double kRestartDelay = 0.3;
    // The message for the recogniser's network failures.
    static constexpr const char* kNetworkFailureMessage = "网络不好，听不见";
    static constexpr const char* kRecitalStudyMode = "背诵模式";

    static std::shared_ptr<SpeechEvaluationManager> sharedInstance();
    // Cancels a running session and drops the manager (the recogniser is left to its owner).
    static void resetForTesting();

    // --- Attempts ------------------------------------------------------------------------------
    // Prepares an attempt at the target (a word or phrase); does not start listening. A nil or
    // null target changes nothing: the previous target, flag, parameters and text stay.
    void initIFlyRecognizerWithTargetString(const base::Value& target);
    // The same with the sentence flag, which picks the silence limits and the scoring rule.
    void initIFlyRecognizerWithTargetString_isSentence(const base::Value& target, bool isSentence);
    // Starts listening for a new attempt. While a stopped attempt still waits for the
    // recogniser's last result, the new one starts as soon as that attempt has reported.
    void recognizeStart();
    // Ends the attempt on the learner's request; the outcome follows through the delegate.
    void recognizeStop();
    // Cancels the attempt if the recogniser is listening or about to restart.
    void recognizeCancel();
    // Deletes the recording "record.caf" and the numbered segments ("1.caf", ...) of the previous
    // target from the top of the documents folder; other files are left alone.
    void removeOriRecodFiles();

    std::shared_ptr<SpeechDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SpeechDelegate> v) { delegate_ = std::move(v); }
    const std::string& targetString() const { return targetString_; }
    void setTargetString(std::string v) { targetString_ = std::move(v); }
    bool isSentence() const { return isSentence_; }
    // Seconds since 1970 (0 after a reset): the attempt's start, the latest (re)start, its end.
    double startTime() const { return startTime_; }
    double restartTime() const { return restartTime_; }
    double endTime() const { return endTime_; }
    // Automatic restarts in the current attempt.
    std::int64_t startTimes() const { return startTimes_; }
    // The current student's achievement record, refreshed each time an attempt is kept.
    const std::shared_ptr<Achievement>& achievement() const { return achievement_; }
    // True while a restart is scheduled (between a session's end and the next session).
    bool isRestartPending() const { return restartTask_ != 0; }
    // True while a new attempt waits for the stopped one before it to report.
    bool isStartPending() const { return startWhenReported_; }

    // --- Scoring --------------------------------------------------------------------------------
    // Lower-cased by the caller; cut at , . / ? ! : ; " space and line feed, each remaining word
    // followed by one space.
    std::string handlePlace(const std::string& text) const;
    // Letters of all the words of the text, in UTF-16 units.
    std::int64_t getRealLength(const std::string& text) const;
    // Longest common subsequence of the prepared texts over the longer one's length (UTF-16 units,
    // spaces included); 0 when both are empty.
    double getEqualFromResultString_targetString(const std::string& result,
                                                 const std::string& target) const;
    // The attempt's points; also keeps the attempt, whatever the score.
    std::int64_t getScoreFromResultString_targetString(const std::string& result,
                                                       const std::string& target);
    // 1 for a score of 1, otherwise half the score, truncated.
    static std::int64_t getCoinByScore(std::int64_t score);
    // Keeps one attempt (prepared heard text and target, ratio, score) and pays its coins.
    void saveRecorderToLocal_targetString_equal_score(const std::string& result,
                                                      const std::string& target, double equal,
                                                      std::int64_t score);
    // Notes which paragraph of the page the attempt was at, for the behaviour data.
    void targetStringInSentenceListArrayIndexAndRecordTargetString(const std::string& target);

    // --- Kept attempts and upload batches -------------------------------------------------------
    base::Value getLocalRecorder() const;  // the kept attempts, or nil
    bool deleteUploadedRecorder();         // writes an empty list of attempts
    // Moves every kept attempt into one new batch (an empty batch when there are none). The
    // batches are written first and the attempts emptied only then: when the batch file cannot
    // be written, the attempts stay and false is returned.
    bool prepareToUploadRecorder();
    base::Value getPrepareToUploadDatas() const;  // the batches, or nil
    bool deleteAllUploadedRecoder();              // writes an empty list of batches
    bool deleteUploadedRecoderByUuid(const std::string& uuid);

    static std::optional<std::string> localRecorderPath();
    static std::optional<std::string> uploadRecorderPath();

    // --- Recogniser callbacks -------------------------------------------------------------------
    void onBeginOfSpeech() override {}
    void onEndOfSpeech() override;
    void onResults(const base::Value& results, bool isLast) override;
    void onCompleted(int errorCode, const std::string& errorText) override;
    void onCancel() override;

  private:
    void onCompletedSession(int errorCode, const std::string& errorText);
    SpeechEvaluationManager() = default;
    void initIFlyRecognizer();
    void resetDuration();
    void restartIflyListening();
    void recognizeFinished();
    // The one finish-or-restart decision of a session (see the contract above).
    void decideSessionEnd();
    // Withdraws a scheduled or decided restart; true when there was one.
    bool withdrawRestart();
    // The stopped attempt has reported: the attempt asked for meanwhile starts now.
    void startAttemptAskedMeanwhile();
    double now() const { return base::RunLoop::main().now(); }

    std::shared_ptr<media::SpeechRecognizer> iFlyRecognizer_;
    std::string recResultFromJson_;
    double startTime_ = 0, restartTime_ = 0, endTime_ = 0;
    std::shared_ptr<Achievement> achievement_;
    bool isRealStop_ = false;
    bool isSentence_ = false;
    std::int64_t startTimes_ = 0;
    std::weak_ptr<SpeechDelegate> delegate_;
    std::string targetString_;
    // Per session: whether its end was decided, and whether that decision was a restart.
    bool sessionDecided_ = false;
    bool restartDecided_ = false;
    base::TaskId restartTask_ = 0;
    // A stopped attempt waits for the recogniser's last result; a start asked for meanwhile, and
    // whether that attempt was stopped again before it could start.
    bool awaitingLastResult_ = false;
    bool startWhenReported_ = false;
    bool stopWhenStarted_ = false;
};
