/*
 * Runs a spoken attempt from preparation to verdict as a small state machine, driven by the app's
 * calls and the recogniser's callbacks. A target has to be prepared first, because that step
 * fetches the recogniser and connects it to the manager. recognizeStart then opens a session whose
 * texts pile up until one decision either ends the attempt or schedules another session. Flags
 * carry the state between callbacks: some guard the current session's decision, others hold a new
 * attempt back until the stopped one has reported.
 */
#include "src/media/SpeechEvaluationManager.h"

#include <cstdio>
#include <mutex>

#include "base/FileManager.h"
#include "base/TestReset.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/SpeechEvaluationResult.h"

namespace {
std::mutex speechManagerMutex;
std::shared_ptr<SpeechEvaluationManager> speechManagerInstance;

// Silence limits in milliseconds: a sentence needs less patience than a single word.
constexpr const char* kSpeechSentenceSilence = "1500";
constexpr const char* kSpeechWordSilence = "4000";
}  // namespace

std::shared_ptr<SpeechEvaluationManager> SpeechEvaluationManager::sharedInstance() {
    std::lock_guard lock(speechManagerMutex);
    // Built with new because the constructor is private to the class, which std::make_shared
    // cannot reach. Shared ownership is required: weak_from_this is handed out below.
    if (!speechManagerInstance) speechManagerInstance.reset(new SpeechEvaluationManager());
    return speechManagerInstance;
}

void SpeechEvaluationManager::resetForTesting() {
    std::shared_ptr<SpeechEvaluationManager> old;
    {
        std::lock_guard lock(speechManagerMutex);
        // Only the pointer is taken under the lock. The teardown runs after its release, so code
        // it triggers can call sharedInstance without deadlocking on this non-recursive mutex.
        old = std::move(speechManagerInstance);
    }
    if (!old) return;
    old->withdrawRestart();
    if (old->iFlyRecognizer_) {
        // Disconnected before the cancel, so the dropped manager does not receive the cancel's
        // report.
        old->iFlyRecognizer_->setDelegate({});
        if (old->iFlyRecognizer_->isListening()) old->iFlyRecognizer_->cancel();
    }
}
static const base::TestResetRegistration speechEvaluationManagerReset(
    "SpeechEvaluationManager", base::ResetLayer::App,
    [] { SpeechEvaluationManager::resetForTesting(); });

// --- Preparing and driving an attempt
// ------------------------------------------------------------------------------

void SpeechEvaluationManager::initIFlyRecognizerWithTargetString(const base::Value& target) {
    initIFlyRecognizerWithTargetString_isSentence(target, false);
}

void SpeechEvaluationManager::initIFlyRecognizerWithTargetString_isSentence(
    const base::Value& target, bool isSentence) {
    if (PLECommonTools::isEmptyObject(target)) return;
    targetString_ = target.isString() ? target.string() : target.stringValue();
    isSentence_ = isSentence;
    // Target and flag must be stored before this call, which reads both to set the recogniser's
    // parameters.
    initIFlyRecognizer();
    recResultFromJson_.clear();
    isRealStop_ = false;
}

void SpeechEvaluationManager::initIFlyRecognizer() {
    if (!iFlyRecognizer_) iFlyRecognizer_ = media::SpeechRecognizer::sharedInstance();
    if (!iFlyRecognizer_) return;
    iFlyRecognizer_->setDelegate(weak_from_this());
    const std::string silence = isSentence_ ? kSpeechSentenceSilence : kSpeechWordSilence;
    iFlyRecognizer_->setParameter("iat", "domain");
    iFlyRecognizer_->setParameter("16000", "sample_rate");
    iFlyRecognizer_->setParameter("en_us", "language");
    iFlyRecognizer_->setParameter(silence, "vad_eos");
    iFlyRecognizer_->setParameter(silence, "vad_speech_tail");
    iFlyRecognizer_->setParameter(silence, "eos");
    iFlyRecognizer_->setParameter(silence, "vad_bos");
    iFlyRecognizer_->setParameter("json", "result_type");
    // The offline recogniser builds its grammar around what the learner is to say.
    iFlyRecognizer_->setParameter(targetString_, media::SpeechRecognizer::kTargetTextKey);
}

void SpeechEvaluationManager::resetDuration() {
    startTime_ = restartTime_ = endTime_ = 0;
    startTimes_ = 0;
}

void SpeechEvaluationManager::recognizeStart() {
    // The recogniser is still finishing the attempt stopped before: that attempt reports first
    // (scored and kept), then this one listens.
    if (awaitingLastResult_) {
        startWhenReported_ = true;
        stopWhenStarted_ = false;
        return;
    }
    // A restart left over from the previous attempt would otherwise open a session inside this
    // one.
    withdrawRestart();
    isRealStop_ = false;
    resetDuration();
    // Each attempt is scored on its own words only.
    recResultFromJson_.clear();
    sessionDecided_ = restartDecided_ = false;
    startTime_ = restartTime_ = now();
    if (iFlyRecognizer_) iFlyRecognizer_->startListening();
}

void SpeechEvaluationManager::recognizeStop() {
    if (startWhenReported_) {
        // Stopped before it could listen: it starts and stops at once when its turn comes.
        stopWhenStarted_ = true;
        return;
    }
    // Set before the recogniser is stopped, so that the last result finishes the attempt however
    // long the session has run.
    isRealStop_ = true;
    endTime_ = now();
    // Between sessions the recogniser has nothing left to deliver: the attempt ends here.
    if (withdrawRestart()) {
        recognizeFinished();
        return;
    }
    if (!iFlyRecognizer_) return;
    // Read before the stop: if the report arrived during stopListening, setting the flag
    // afterwards would leave later starts waiting for a report already delivered.
    awaitingLastResult_ = iFlyRecognizer_->isListening();
    iFlyRecognizer_->stopListening();
}

void SpeechEvaluationManager::recognizeCancel() {
    // A cancel also drops an attempt that is still waiting for its turn.
    startWhenReported_ = stopWhenStarted_ = false;
    const bool withdrew = withdrawRestart();
    if (iFlyRecognizer_ && iFlyRecognizer_->isListening()) {
        iFlyRecognizer_->cancel();  // the recogniser reports the cancel
    } else if (withdrew) {
        if (auto d = delegate()) d->speechRecognizeDidCancel();
    }
}

void SpeechEvaluationManager::restartIflyListening() {
    restartTask_ = 0;
    restartDecided_ = false;
    // The count was raised when the restart was scheduled, so the first restart names "1.caf". The
    // heard text is not cleared here, which lets the sessions add up to one attempt.
    const std::string name = std::to_string(startTimes_) + ".caf";
    // The recorder switches files before the new session hears anything.
    if (auto d = delegate()) d->speechRecognizeRestart(name);
    // Only the restart time moves: the limit is measured per session, while the duration runs from
    // the untouched startTime_.
    restartTime_ = now();
    sessionDecided_ = false;
    if (iFlyRecognizer_) iFlyRecognizer_->startListening();
}

// Covers both stages of a restart: decided at the last result, and scheduled as a task after the
// completion.
bool SpeechEvaluationManager::withdrawRestart() {
    const bool had = restartDecided_ || restartTask_ != 0;
    if (restartTask_ != 0) base::RunLoop::main().cancel(restartTask_);
    restartTask_ = 0;
    restartDecided_ = false;
    return had;
}

void SpeechEvaluationManager::removeOriRecodFiles() {
    // The audio helper owns the recording's file names.
    PLEAudioManager::removeOriRecodFiles();
}

// --- Recogniser callbacks
// ------------------------------------------------------------------------------------

void SpeechEvaluationManager::onEndOfSpeech() {
    endTime_ = now();
    // Speech ending 12 s after the (re)start marks a real stop; at 55 s the mark stays unset and
    // the session may be restarted.
    if (endTime_ - restartTime_ <= kRealStopLimit) isRealStop_ = true;
}

void SpeechEvaluationManager::onResults(const base::Value& results, bool isLast) {
    // The batch's texts in the order it lists them (a dictionary keeps its insertion order).
    for (const auto& key : results[0].keys())
        recResultFromJson_ += media::SpeechRecognizer::textOfResult(key);
    if (isLast) decideSessionEnd();
}

void SpeechEvaluationManager::decideSessionEnd() {
    // A last result and the completion after it both come here; the second must not score the
    // attempt again.
    if (sessionDecided_) return;
    sessionDecided_ = true;
    // With a restart at 100 s, a last result at 150 s still finishes (50 <= 50), while one at 151
    // s without a real stop restarts.
    if (isRealStop_ || now() - restartTime_ <= kRealStopLimit)
        recognizeFinished();
    else
        restartDecided_ = true;  // the session ran into the recogniser's own limit
}

void SpeechEvaluationManager::onCompleted(int errorCode, const std::string& errorText) {
    onCompletedSession(errorCode, errorText);
    // Runs after the session is handled, because the waiting attempt's start clears the heard text
    // that the old one is scored on.
    if (awaitingLastResult_) startAttemptAskedMeanwhile();
}

void SpeechEvaluationManager::onCompletedSession(int errorCode, const std::string& errorText) {
    if (errorCode != 0) {
        // Marks the session as decided without scoring it, so a last result arriving later cannot
        // finish the failed attempt.
        sessionDecided_ = true;
        withdrawRestart();
        const std::string message =
            errorCode == 20001 || errorCode == 10200 ? kNetworkFailureMessage : errorText;
        if (auto d = delegate()) {
            if (errorCode == media::SpeechRecognizer::kErrorNoMicrophone)
                d->speechRecognizeCannotListen(message);
            else
                d->speechRecognizeDidFailed(message);
        }
        return;
    }
    decideSessionEnd();  // a session that ended without a last result
    // restartDecided_ stays set until the task runs, so the task check keeps a repeated completion
    // from counting and scheduling a second restart.
    if (!restartDecided_ || restartTask_ != 0) return;
    ++startTimes_;
    // The task holds a weak pointer, so a waiting restart neither keeps a dropped manager alive
    // nor runs on it.
    std::weak_ptr<SpeechEvaluationManager> weak = weak_from_this();
    restartTask_ = base::RunLoop::main().postDelayed(kRestartDelay, [weak] {
        if (auto self = weak.lock()) self->restartIflyListening();
    });
}

void SpeechEvaluationManager::onCancel() {
    withdrawRestart();
    if (auto d = delegate()) d->speechRecognizeDidCancel();
    if (awaitingLastResult_) startAttemptAskedMeanwhile();
}

void SpeechEvaluationManager::startAttemptAskedMeanwhile() {
    // Must be cleared first, or recognizeStart would only queue the attempt again.
    awaitingLastResult_ = false;
    if (!startWhenReported_) return;
    const bool stop = stopWhenStarted_;
    // Cleared before the calls below for the same reason: recognizeStop would otherwise just note
    // the stop and return.
    startWhenReported_ = stopWhenStarted_ = false;
    recognizeStart();
    if (stop) recognizeStop();
}

// --- Finishing an attempt
// ------------------------------------------------------------------------------------

void SpeechEvaluationManager::recognizeFinished() {
    if (targetString_.empty()) return;
    auto result = std::make_shared<SpeechEvaluationResult>();
    result->setResultString(recResultFromJson_);
    // A session can finish without an end of speech or a stop, leaving endTime_ at 0. It has to be
    // filled in before scoring, which stores endTime_ - startTime_ as the duration.
    if (endTime_ <= startTime_) endTime_ = now();
    result->setEqual(getEqualFromResultString_targetString(recResultFromJson_, targetString_));
    // Scoring also stores the attempt and pays its coins, so it must run once per attempt.
    result->setScore(getScoreFromResultString_targetString(recResultFromJson_, targetString_));
    result->setCoin(getCoinByScore(result->score()));

    auto& counters = StudentAchievementManager::sharedInstance();
    std::int64_t speech = 0;
    if (auto info = counters.getCurrentCourseAchievementInfo(); info && info->speechCountString)
        speech = base::Value(*info->speechCountString).longLongValue();
    // Passes the new total, not the increment: a count of 120 and a score of 7 give "127". A
    // missing count starts from 0.
    counters.updateKey_value(1, std::to_string(speech + result->score()));

    recResultFromJson_.clear();
    if (auto d = delegate()) d->speechRecognizeDidFinished(result);
}
