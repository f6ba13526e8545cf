#pragma once
// CompareRecorder: the record-and-compare control of the student pages. A tap on its microphone
// button records the learner and, beside it, runs a recognition attempt at the page's target
// text; a second tap, or the recogniser's own end of speech, stops both. The control then plays
// the learner's recording followed by the page's model voice ("compare"), shows "识别中…" while
// the recogniser is still busy, floats the recogniser's failure text above the button, and
// tells its delegate every step and the scored attempt. Without a microphone a take cannot be
// recorded at all: it ends at once as the learner's stop would (unscored, so the page may be left
// as after a failed recording) and the recogniser's message stays in an alert until the learner
// closes it.
//
// Timing (all delayed calls on the main run loop):
// - Recording and listening start kStartDelay seconds after the tap, once the start sound has
//   begun. A stop inside that window withdraws the start: the control ends idle, with nothing
//   recording or listening, and no attempt is scored.
// - When the recogniser ends the attempt while the learner still records, the recording stops
//   kAutoStopDelay seconds later as a tap would. A tap inside that gap stops it at once and the
//   pending stop is withdrawn (it never starts a new recording).
// - The scored attempt reaches the delegate only once the recording has stopped.
// - A take started while the take before it is still being recognised records at once; its
//   recognition starts once the earlier attempt has reported, and the earlier result reaches the
//   delegate (before this take's own) once this take's recording has stopped.
// - The waiting label appears only when recognition outlasts the stop by kWaitingLabelDelay.
//
// Every tap starts a fresh take: the previous recording and its restart segments go, so a
// comparison never plays a part of an earlier attempt. A sound of the comparison that cannot be
// played is skipped by the voice queue, so a comparison always comes to its end.
//
// Type 0 makes its own microphone button with level pictures and a stop-replay button shown in
// its place while the comparison plays; other types leave the button to the owner
// (setRecordButton). Going to the background ends a running take as a tap would. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "media/AudioDelegates.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/media/VoiceQueueManager.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class PLEAudioManager;
class RecorderWithVolumeControlHelper;
class SpeechEvaluationResult;

// What the owner of a compare recorder may hear; every operation is optional.
class CompareRecorderDelegate {
  public:
    virtual ~CompareRecorderDelegate() = default;
    // A recording is about to start (the microphone may be used).
    virtual void didRecordBegin() {}
    // The learner's recording has stopped.
    virtual void didRecordFinish() {}
    // The take could not be recorded at all (there is no microphone) and has ended, leaving no
    // recording; comes in place of didRecordFinish, which it runs unless overridden.
    virtual void didRecordNothing() { didRecordFinish(); }
    // compare() ran (also when it stopped a running comparison or found no recording).
    virtual void didCompareBegin() {}
    // The learner stopped the comparison with the stop-replay button.
    virtual void didCompareStoped() {}
    // The comparison played to its end, or the recording stopped on a control that does not
    // compare by itself.
    virtual void didCompareFinished() {}
    // The scored attempt, always after the recording stopped.
    virtual void didRecognizeFinished(const std::shared_ptr<SpeechEvaluationResult>& result) {
        (void)result;
    }
};

class CompareRecorder : public ui::View,
                        public media::AudioRecorderDelegate,
                        public VoiceQueueManagerDelegate,
                        public SpeechDelegate {
  public:
    static constexpr double kStartDelay = 0.1;
    static constexpr double kAutoStopDelay = 0.3;
    static constexpr double kWaitingLabelDelay = 2.0;
    static constexpr double kFailureFloatDuration = 2.5;
    static constexpr int kLevelPictureCount = 19;
    static constexpr const char* kRecognizingText = "识别中…";
    static constexpr const char* kNoRecordingText = "未检测到录音，无法对比。";
    static constexpr const char* kCannotListenTitle = "提示";
    static constexpr const char* kCannotListenButton = "确定";
    static constexpr const char* kHelpKey = "NewShowRecordHelp";

    // Type 0 with automatic comparison.
    static std::shared_ptr<CompareRecorder> create();
    static std::shared_ptr<CompareRecorder> initWithType(std::int64_t type);
    static std::shared_ptr<CompareRecorder> initWithType_canAutoCompare(std::int64_t type,
                                                                        bool canAutoCompare);
    // Public for View::make only; use the factories.
    CompareRecorder(std::int64_t type, bool canAutoCompare);
    ~CompareRecorder() override;
    std::string className() const override { return "CompareRecorder"; }

    // ---- Target and model voice ----
    void setTargetString(const std::string& target);
    // Cancels a running recognition, prepares the speech manager for the text, deletes the
    // previous recordings, becomes the speech manager's delegate and forgets a held result.
    void setTargetString_isSentence(const std::string& target, bool isSentence);
    const std::string& targetString() const { return targetString_; }
    // A course sound's resource id or a full path, played after the learner's recording.
    void setOriginalVoice(const std::string& voice);
    const std::string& originalVoice() const { return originalVoice_; }

    // ---- Recording ----
    // The microphone button's action: starts a recording, or stops the running one.
    void record();
    void startRecord();   // record() when idle
    void cancelRecord();  // record() when recording
    void actionsBeforeStopRecord();
    void stopRecord();
    // The steps after a stopped recording: compare (or report the end), report the stop, show
    // the waiting label, deliver a held result.
    void speechRecognizeDidStop();
    // Whole seconds of the recording (1 when there is none).
    std::int64_t getRecorderFileDuration() const;

    // ---- Comparison ----
    void compare();
    // The stop-replay button's action.
    void actionsToStopCompare();
    void stopCompare();
    void resetToNormalRecordButton();

    // ---- First-use help and layout ----
    void showTipView();
    void hideTipView();
    void removeTipView();
    void setMicAndPlayControlPostion();
    void changeMicAndPlayControlPosition();

    // Drops the delegate and the queue, stops everything and deletes the recording.
    void clear();

    // ---- Accessors ----
    const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
    void setRecordButton(std::shared_ptr<ui::Button> button);
    const std::shared_ptr<ui::Button>& stopReplayButton() const { return stopReplayButton_; }
    const std::shared_ptr<ui::Button>& compareButton() const { return compareButton_; }
    const std::shared_ptr<VoiceQueueManager>& vqManager() const { return vqManager_; }
    const std::shared_ptr<RecorderWithVolumeControlHelper>& recorderWithVolumeHelper() const {
        return recorderWithVolumeHelper_;
    }
    const std::shared_ptr<PLEAudioManager>& audioManager() const { return audioManager_; }
    const std::shared_ptr<ui::Label>& recognizingLabel() const { return recognizingLabel_; }
    const std::shared_ptr<ui::Label>& badNetWorkLabel() const { return badNetWorkLabel_; }
    const std::shared_ptr<ui::ImageView>& tipView() const { return tipView_; }
    const std::shared_ptr<ui::View>& tipBackView() const { return tipBackView_; }
    bool isRecording() const { return isRecording_; }
    bool isPlaying() const { return isPlaying_; }
    bool isRecognizing() const { return isRecognizing_; }
    bool canAutoCompare() const { return canAutoCompare_; }
    std::int64_t buttonType() const { return buttonType_; }
    // True between a tap and the start of recording and listening.
    bool isStartPending() const { return startTask_ != 0; }
    std::shared_ptr<CompareRecorderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CompareRecorderDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // ---- Callbacks it answers ----
    void speechRecognizeDidFinished(const std::shared_ptr<SpeechEvaluationResult>& result) override;
    void speechRecognizeDidFailed(const std::string& message) override;
    void speechRecognizeCannotListen(const std::string& message) override;
    void speechRecognizeDidCancel() override;
    void speechRecognizeRestart(const std::string& fileName) override;
    void didVoiceQueueCleared() override;
    void audioRecorderDidFinishRecording_successfully(media::AudioRecorder& recorder,
                                                      bool successfully) override;

  protected:
    void setUp() override;

  private:
    std::shared_ptr<CompareRecorder> self();
    void beginRecordingAndListening();
    // Withdraws the scheduled start; true when there was one (nothing was recording then).
    bool withdrawPendingStart();
    void withdrawPendingStop();
    void removeWaitingLabel();
    void showWaitingLabel();
    void showFailure(const std::string& message);
    void fillVoiceQueue();
    void deliverHeldResult();

    base::ObserverToken backgroundObserver_;
    std::shared_ptr<ui::Button> recordButton_;
    std::shared_ptr<ui::Button> stopReplayButton_;
    std::shared_ptr<ui::Button> compareButton_;
    std::shared_ptr<VoiceQueueManager> vqManager_;
    bool isRecording_ = false;
    bool isPlaying_ = false;
    bool isRecognizing_ = false;
    bool canAutoCompare_ = true;
    // Inside the stop steps of a second tap (a result arriving then waits for them).
    bool stopping_ = false;
    // Inside the stop of a take that could not be recorded (its alert says why).
    bool cannotListen_ = false;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::int64_t buttonType_ = 0;
    std::shared_ptr<SpeechEvaluationResult> speechResult_;
    // The take before the running one is still being recognised; its result when it came.
    bool earlierResultPending_ = false;
    std::shared_ptr<SpeechEvaluationResult> earlierResult_;
    std::shared_ptr<RecorderWithVolumeControlHelper> recorderWithVolumeHelper_;
    std::shared_ptr<ui::Label> recognizingLabel_;
    std::shared_ptr<ui::Label> badNetWorkLabel_;
    std::shared_ptr<ui::ImageView> tipView_;
    std::shared_ptr<ui::View> tipBackView_;
    std::string originalVoice_;
    std::string targetString_;
    std::weak_ptr<CompareRecorderDelegate> delegate_;
    base::TaskId startTask_ = 0;
    base::TaskId autoStopTask_ = 0;
};
