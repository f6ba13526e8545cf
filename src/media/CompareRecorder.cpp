/*
 * Runs a speaking exercise: it records a take while the shared recogniser listens, then plays the
 * take followed by the model voice. record() is a toggle whose start is delayed; its stop goes
 * through actionsBeforeStopRecord() and speechRecognizeDidStop(), which starts the comparison,
 * reports to the delegate and then hands over the recognition result. Results can arrive before,
 * during or after that stop, so they are held in members until it has been reported. Two task ids,
 * with 0 for none, track the delayed start and the delayed automatic stop.
 */
#include "src/media/CompareRecorder.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/RecorderWithVolumeControlHelper.h"
#include "src/media/SpeechEvaluationResult.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

const gfx::Color kFailureColor = gfx::Color::fromRGB255(255, 111, 18);

std::vector<std::string> levelPictureNames() {
    std::vector<std::string> names;
    for (int i = 0; i < CompareRecorder::kLevelPictureCount; ++i)
        names.push_back(
            PLECommonTools::getImageNameByDeviceBasedOnPad("black-solid-mic-" + std::to_string(i)));
    return names;
}

// The recogniser is shared, so its callbacks reach this recorder once setTargetString_isSentence()
// has made it the delegate.
std::shared_ptr<SpeechEvaluationManager> speech() {
    return SpeechEvaluationManager::sharedInstance();
}

}  // namespace

// ---- Creation ----

std::shared_ptr<CompareRecorder> CompareRecorder::create() {
    return initWithType(0);
}

std::shared_ptr<CompareRecorder> CompareRecorder::initWithType(std::int64_t type) {
    return initWithType_canAutoCompare(type, true);
}

std::shared_ptr<CompareRecorder> CompareRecorder::initWithType_canAutoCompare(std::int64_t type,
                                                                              bool canAutoCompare) {
    return View::make<CompareRecorder>(type, canAutoCompare);
}

// Stores the options and no more: setUp() needs shared_from_this(), which works once a shared_ptr
// owns the object.
CompareRecorder::CompareRecorder(std::int64_t type, bool canAutoCompare)
    : canAutoCompare_(canAutoCompare), buttonType_(type) {}

// Nothing called from here may use self(): during destruction no shared_ptr owns the object any
// longer and shared_from_this() would throw.
CompareRecorder::~CompareRecorder() {
    withdrawPendingStart();
    withdrawPendingStop();
    clear();
}

std::shared_ptr<CompareRecorder> CompareRecorder::self() {
    return std::static_pointer_cast<CompareRecorder>(shared_from_this());
}

void CompareRecorder::setUp() {
    View::setUp();
    // Handlers hold the recorder weakly. The recorder owns its buttons and they own their
    // handlers, so a strong pointer would form a cycle that keeps all of them alive.
    std::weak_ptr<CompareRecorder> weak = self();
    auto action = [weak](void (CompareRecorder::*member)()) {
        return [weak, member](ui::Control&) {
            if (auto s = weak.lock()) ((*s).*member)();
        };
    };

    // 1. The compare button: hidden; it only spins while the comparison plays.
    compareButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        DeviceTools::isPad() ? "purple-disk-ipad.png" : "purple-disk-iPhone.png", {},
        action(&CompareRecorder::compare), true);
    compareButton_->setHidden(true);

    // 2. The private audio helper and the level pictures that read its input level.
    audioManager_ = PLEAudioManager::create();
    recorderWithVolumeHelper_ =
        RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(
            levelPictureNames(), 0, audioManager_);

    // 3. Type 0 owns its microphone button and the stop-replay button shown in its place.
    if (buttonType_ == 0) {
        recordButton_ = recorderWithVolumeHelper_->createRecorderButtonWithTarget_action(
            action(&CompareRecorder::record));
        if (recordButton_) {
            recordButton_->setAccessibilityLabel("record");
            const gfx::Rect buttonBounds = recordButton_->bounds();
            // Type 0 takes its size from the button. This has to come before
            // setMicAndPlayControlPostion(), which places both buttons from these bounds.
            setFrame(gfx::Rect(0, 0, buttonBounds.width(), buttonBounds.height()));
        }
        stopReplayButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                PLECommonTools::getImageNameByDeviceBasedOnPad("black-mic-pause"), {},
                action(&CompareRecorder::actionsToStopCompare), DeviceTools::isPad());
        // Starts transparent and outside the view tree; compare() inserts it above the record
        // button when a replay begins.
        stopReplayButton_->setAlpha(0);
    }

    // 4.
    if (recordButton_) addSubview(recordButton_);
    addSubview(compareButton_);
    setMicAndPlayControlPostion();
    vqManager_ = VoiceQueueManager::create();
    vqManager_->setDelegate(std::static_pointer_cast<VoiceQueueManagerDelegate>(self()));
    speechResult_.reset();

    // 5. The app going to the background ends a take as a tap would: nothing records there, and
    // the microphone must not come back showing the last level it heard.
    backgroundObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kAppDidEnterBackground, [weak](const base::Notification&) {
            if (auto s = weak.lock()) s->cancelRecord();
        });
}

// Both delegates are dropped before anything is stopped, so that stopping the queue and the
// recording does not call back into an owner that is going away. Afterwards audioManager_ and
// vqManager_ are null, which is why the other methods test them.
void CompareRecorder::clear() {
    delegate_.reset();
    if (vqManager_) {
        vqManager_->clearQueue();
        vqManager_->setDelegate({});
    }
    stopCompare();
    vqManager_.reset();
    stopRecord();
    PLEAudioManager::removeRecordFile();
    if (audioManager_) audioManager_->clear();
    audioManager_.reset();
}

// ---- Target and model voice ----

void CompareRecorder::setTargetString(const std::string& target) {
    setTargetString_isSentence(target, false);
}

// Points the recogniser at a new text. The running attempt is cancelled first, and results still
// held from earlier takes are dropped, so a held score for the old text is not handed over as one
// for the new. The text also decides whether a stop shows the waiting label: an empty one shows
// none.
void CompareRecorder::setTargetString_isSentence(const std::string& target, bool isSentence) {
    targetString_ = target;
    auto manager = speech();
    manager->recognizeCancel();
    manager->initIFlyRecognizerWithTargetString_isSentence(base::Value(target), isSentence);
    manager->removeOriRecodFiles();
    manager->setDelegate(std::static_pointer_cast<SpeechDelegate>(self()));
    speechResult_.reset();
    earlierResultPending_ = false;
    earlierResult_.reset();
}

// Ends a running take with stopRecord(), which itself plays no end sound, starts no comparison and
// tells the delegate nothing, unlike a tap.
void CompareRecorder::setOriginalVoice(const std::string& voice) {
    originalVoice_ = voice;
    compareButton_->setHidden(true);
    stopRecord();
    stopCompare();
}

// Stores the button without adding it to this view or giving it an action; the code that supplies
// it has to do both. Failure messages and the tip are placed relative to it.
void CompareRecorder::setRecordButton(std::shared_ptr<ui::Button> button) {
    recordButton_ = std::move(button);
}

// ---- Recording ----

void CompareRecorder::record() {
    // 1.
    if (audioManager_) audioManager_->stopPlayer();
    // Read here but applied after the stop branch, so a running take can still be stopped when the
    // microphone is no longer allowed.
    const bool allowed = PLECommonTools::checkIfMicrophoneIsEnable();
    // 2. A second tap: stop. The result a synchronous recogniser hands over while stopping is
    // held until the stop has been reported, so the owner always hears the stop first.
    if (isRecording_) {
        // stopRecord() clears isRecording_ before recognizeStop() runs. Without this flag a result
        // arriving inside that call would be delivered at once, ahead of didRecordFinish().
        stopping_ = true;
        actionsBeforeStopRecord();
        stopping_ = false;
        speechRecognizeDidStop();
        return;
    }
    // 3.
    if (!allowed) return;
    // 4.
    stopCompare();
    hideTipView();
    if (auto d = delegate()) d->didRecordBegin();
    PLEAudioManager::sharedInstance()->playSound("speaking_start.mp3");
    compareButton_->setHidden(true);
    // Set now rather than when the delayed start runs, so a second tap within kStartDelay takes
    // the stop branch and withdraws the start instead of beginning another take.
    isRecording_ = true;
    // The previous take's attempt may still be recognised: it reports before this one.
    if (isRecognizing_) earlierResultPending_ = true;
    isRecognizing_ = true;
    recorderWithVolumeHelper_->startAnimation();
    // A new take replaces the previous one with all its segments, so that neither a stop before
    // the recording starts nor a shorter answer leaves an older recording to be compared.
    PLEAudioManager::removeOriRecodFiles();
    // 5. Recording and listening start once the start sound has begun.
    std::weak_ptr<CompareRecorder> weak = self();
    // The id doubles as the mark of a waiting start: it stays set until the task runs or
    // withdrawPendingStart() cancels it.
    startTask_ = base::RunLoop::main().postDelayed(kStartDelay, [weak] {
        if (auto s = weak.lock()) s->beginRecordingAndListening();
    });
}

void CompareRecorder::beginRecordingAndListening() {
    // Cleared first: from here on a stop has a real recording and a listening recogniser to end.
    startTask_ = 0;
    removeWaitingLabel();
    if (audioManager_)
        audioManager_->recordWithDelegate(
            std::static_pointer_cast<media::AudioRecorderDelegate>(self()));
    speech()->recognizeStart();
}

// record() toggles, so the test makes this a pure start: a call during a take does nothing.
void CompareRecorder::startRecord() {
    if (!isRecording_) record();
}

// Finishes the take just as a tap does, with end sound, comparison and delegate calls; the
// recording is not thrown away. Without a running take it does nothing, so the background observer
// can call it at any time.
void CompareRecorder::cancelRecord() {
    if (isRecording_) record();
}

void CompareRecorder::actionsBeforeStopRecord() {
    if (isRecording_) {
        // Played by the shared manager, because stopRecord() below clears the private one.
        PLEAudioManager::sharedInstance()->playSound("speaking_end.mp3");
        // Stopped before the recording began: the recogniser was never asked to listen.
        const bool listening = !isStartPending();
        // Withdraws a waiting start, so the pending state has to be read before this call. For a
        // tap inside the start delay, listening is false and recognizeStop() is skipped.
        stopRecord();
        if (listening) speech()->recognizeStop();
    }
    recorderWithVolumeHelper_->stopAnimation();
}

void CompareRecorder::stopRecord() {
    isRecording_ = false;
    // An automatic stop left waiting could end the wrong take: if the learner stops by hand and
    // starts again within kAutoStopDelay, it would find isRecording_ true and stop the new
    // recording.
    withdrawPendingStop();
    // Nothing records or listens after a stop, even inside the start delay; no attempt runs.
    if (withdrawPendingStart()) isRecognizing_ = false;
    if (audioManager_) audioManager_->clear();
}

// Returns true if a start was still waiting. stopRecord() uses that to tell that the take never
// reached the recogniser, so no result is to be expected.
bool CompareRecorder::withdrawPendingStart() {
    if (startTask_ == 0) return false;
    base::RunLoop::main().cancel(startTask_);
    startTask_ = 0;
    return true;
}

void CompareRecorder::withdrawPendingStop() {
    if (autoStopTask_ != 0) base::RunLoop::main().cancel(autoStopTask_);
    autoStopTask_ = 0;
}

// Reports a finished stop in a fixed order: comparison, end of recording, held results. With
// automatic comparison the owner hears didCompareBegin(), then didRecordFinish(), then
// didRecognizeFinished(). Without it, didCompareFinished() comes first although nothing was
// played, so an owner waiting for the end of the comparison can go on.
void CompareRecorder::speechRecognizeDidStop() {
    removeWaitingLabel();
    if (canAutoCompare_) {
        compare();
    } else if (auto d = delegate()) {
        d->didCompareFinished();
    }
    if (auto d = delegate()) {
        if (cannotListen_)
            d->didRecordNothing();
        else
            d->didRecordFinish();
    }
    // isRecognizing_ is already false if the result came during the stop or the take never started
    // listening; the label would then wait for nothing.
    if (isRecognizing_ && !targetString_.empty()) showWaitingLabel();
    deliverHeldResult();
}

// Measures the one file named kRecordFileName; segments recorded under other names are not added.
std::int64_t CompareRecorder::getRecorderFileDuration() const {
    return PLECommonTools::getVoiceDurationWithFileName(PLEAudioManager::kRecordFileName);
}

// ---- Labels ----

void CompareRecorder::removeWaitingLabel() {
    if (!recognizingLabel_) return;
    recognizingLabel_->removeAllAnimations();
    recognizingLabel_->removeFromSuperview();
    recognizingLabel_.reset();
}

void CompareRecorder::showWaitingLabel() {
    removeWaitingLabel();
    auto label = ui::Label::create();
    label->setText(kRecognizingText);
    label->setTextColor(gfx::Color::lightGray());
    label->setFont(gfx::Font::systemFont(14));
    label->setBackgroundColor(gfx::Color::white());
    label->sizeToFit();
    const gfx::Rect anchor = compareButton_->frame();
    const gfx::Size size = label->bounds().size;
    // Centred 5 points above the compare button, whose frame counts even while it is hidden. For a
    // button at x 40, y 50, 60 wide, an 80 by 17 label goes to x 30, y 28 and ends at 45.
    label->setFrame(gfx::Rect(anchor.midX() - size.width / 2, anchor.y() - 5 - size.height,
                              size.width, size.height));
    addSubview(label);
    PelinorAnimator::blink(label);
    recognizingLabel_ = label;
    // Shown only when recognition outlasts the stop by a while.
    label->setAlpha(0);
    // The task is not cancelled when the label goes. It refers to its own label, so one left over
    // from an earlier stop cannot reveal a newer label too soon.
    std::weak_ptr<ui::Label> weak = label;
    base::RunLoop::main().postDelayed(kWaitingLabelDelay, [weak] {
        if (auto l = weak.lock()) l->setAlpha(1);
    });
}

void CompareRecorder::showFailure(const std::string& message) {
    if (badNetWorkLabel_) badNetWorkLabel_->removeFromSuperview();
    auto label = ui::Label::create();
    label->setText(message);
    label->setTextColor(kFailureColor);
    label->setFont(gfx::Font("STHeitiSC-Light", 14));
    label->sizeToFit();
    // The message goes into the record button's parent, whose coordinates the button's frame uses.
    // Without a placed button it goes into this view, just above its top edge: a 17-point label
    // gets y = 0 - 10 - 17 = -27.
    std::shared_ptr<ui::View> host = recordButton_ ? recordButton_->superview() : nullptr;
    if (!host) host = self();
    const gfx::Rect anchor =
        recordButton_ && recordButton_->superview() ? recordButton_->frame() : bounds();
    const gfx::Size size = label->bounds().size;
    label->setFrame(gfx::Rect(anchor.midX() - size.width / 2, anchor.y() - 10 - size.height,
                              size.width, size.height));
    host->addSubview(label);
    badNetWorkLabel_ = label;
    std::weak_ptr<CompareRecorder> weakSelf = self();
    std::weak_ptr<ui::Label> weak = label;
    // The label rises 50 points while it fades, then the completion removes it.
    ui::View::animate(
        kFailureFloatDuration,
        [label] {
            const gfx::Point c = label->center();
            label->setCenter(gfx::Point(c.x, c.y - 50));
            label->setAlpha(0);
        },
        [weakSelf, weak](bool) {
            auto l = weak.lock();
            if (!l) return;
            l->removeFromSuperview();
            auto s = weakSelf.lock();
            // A second failure may have replaced the label while this one was fading; the member
            // is cleared only if it still refers to this label.
            if (s && s->badNetWorkLabel_ == l) s->badNetWorkLabel_.reset();
        });
}

// ---- Speech manager callbacks ----

void CompareRecorder::speechRecognizeDidFinished(
    const std::shared_ptr<SpeechEvaluationResult>& result) {
    // Results carry no take number, so order decides. If take 2 starts while take 1 is still being
    // recognised, the flag is set; the next outcome is then taken for take 1 and clears the flag,
    // and the one after it belongs to take 2.
    if (earlierResultPending_) {
        // The take before this one: kept until this take's recording has stopped; it neither
        // stops this take nor ends its recognition.
        earlierResultPending_ = false;
        earlierResult_ = result;
        if (!isRecording_ && !stopping_) deliverHeldResult();
        return;
    }
    isRecognizing_ = false;
    removeWaitingLabel();
    if (isRecording_ && autoStopTask_ == 0) {
        // The recogniser heard the end of the answer: the recording stops as a tap would. Only a
        // stop: a tap that already stopped it withdraws this, so it never starts a new take.
        std::weak_ptr<CompareRecorder> weak = self();
        autoStopTask_ = base::RunLoop::main().postDelayed(kAutoStopDelay, [weak] {
            auto s = weak.lock();
            if (!s) return;
            // Cleared before the stop, since the task is already running: stopRecord() would
            // otherwise try to cancel it.
            s->autoStopTask_ = 0;
            s->cancelRecord();
        });
    }
    // Kept even while the take is still recording; speechRecognizeDidStop() delivers it once the
    // stop has been reported.
    speechResult_ = result;
    if (!isRecording_ && !stopping_) deliverHeldResult();
}

// Hands over what is held, the earlier take's result first. During a recording it does nothing,
// and the next stop calls it again.
void CompareRecorder::deliverHeldResult() {
    if (isRecording_) return;
    if (earlierResult_) {
        // Moved to a local and the member emptied before the delegate is called, so a call back
        // into this object from there does not deliver the same result twice.
        auto earlier = std::move(earlierResult_);
        earlierResult_.reset();
        if (auto d = delegate()) d->didRecognizeFinished(earlier);
    }
    if (!speechResult_) return;
    auto result = std::move(speechResult_);
    speechResult_.reset();
    if (auto d = delegate()) d->didRecognizeFinished(result);
}

// Unlike a result, a failure is not held: the message appears at once, and a running take records
// on until it is stopped.
void CompareRecorder::speechRecognizeDidFailed(const std::string& message) {
    if (earlierResultPending_) {
        // The take before this one failed; this take's recognition is still to come.
        earlierResultPending_ = false;
        showFailure(message);
        return;
    }
    isRecognizing_ = false;
    removeWaitingLabel();
    showFailure(message);
}

void CompareRecorder::speechRecognizeCannotListen(const std::string& message) {
    isRecognizing_ = false;
    removeWaitingLabel();
    if (isRecording_) {
        // Changes what the stop below reports: speechRecognizeDidStop() sends didRecordNothing()
        // instead of didRecordFinish(), and compare() leaves out its no-recording message, as the
        // box at the end already tells the learner why.
        cannotListen_ = true;
        stopping_ = true;
        actionsBeforeStopRecord();
        stopping_ = false;
        // What the recorder wrote holds nothing the learner said: the take leaves no recording.
        PLEAudioManager::removeOriRecodFiles();
        // Has to follow the removal of the files: it may call compare(), which plays whatever
        // recording it finds.
        speechRecognizeDidStop();
        cannotListen_ = false;
    }
    PLECommonTools::showMsgBox_title_cancelText(message, kCannotListenTitle, kCannotListenButton);
}

void CompareRecorder::speechRecognizeDidCancel() {
    // No result follows a cancel: a later stop must not wait for one.
    earlierResultPending_ = false;
    isRecognizing_ = false;
    removeWaitingLabel();
    resetToNormalRecordButton();
}

// Moves a running take to a new file: the current recorder is stopped and recording goes on under
// fileName. isRecording_ and the recognition flags stay as they are, so for the owner it remains
// one take, and fillVoiceQueue() later joins the segments.
void CompareRecorder::speechRecognizeRestart(const std::string& fileName) {
    // Only the recording of a running take goes on into the next segment.
    if (!isRecording_ || !audioManager_) return;
    audioManager_->stopRecorderNeedStopAmrRecorder(false);
    audioManager_->recordWithDelegate_withFileName(
        std::static_pointer_cast<media::AudioRecorderDelegate>(self()), fileName);
}

void CompareRecorder::audioRecorderDidFinishRecording_successfully(media::AudioRecorder& recorder,
                                                                   bool successfully) {
    (void)recorder;
    (void)successfully;
    // Done whether or not the recorder reports success. isRecording_ is left alone; ending the
    // take is the job of the stop methods.
    if (audioManager_) audioManager_->stopRecorder();
}

// ---- Comparison ----

void CompareRecorder::compare() {
    // 1.
    if (isRecording_) stopRecord();
    // 2.
    if (isPlaying_) {
        // A call during playback works as a stop, and didCompareBegin() is sent below on this path
        // too.
        stopCompare();
    } else if (PLEAudioManager::hasRecordFile() && vqManager_) {
        fillVoiceQueue();
        // Set before beginPlay(): should the queue run out inside that call, stopCompare() clears
        // it again and step 4 leaves the record button showing.
        isPlaying_ = true;
        PelinorAnimator::rotateView(compareButton_);
        vqManager_->beginPlay();
    } else if (!cannotListen_) {
        AutoRemoveMessageView::show_withContainerView_completion(kNoRecordingText, nullptr, {});
    }
    // 3.
    if (auto d = delegate()) d->didCompareBegin();
    // 4. The stop-replay button stands in for the record button only while something plays.
    if (buttonType_ == 0 && canAutoCompare_ && isPlaying_ && recordButton_ && stopReplayButton_) {
        // Made transparent instead of being removed, so its frame and parent remain for the
        // stop-replay button to use. resetToNormalRecordButton() undoes the swap.
        recordButton_->setAlpha(0);
        stopReplayButton_->setFrame(recordButton_->frame());
        if (auto parent = recordButton_->superview())
            parent->insertSubview_aboveSubview(stopReplayButton_, recordButton_);
        stopReplayButton_->setAlpha(1);
    }
}

void CompareRecorder::fillVoiceQueue() {
    vqManager_->clearQueue();
    if (!originalVoice_.empty() && !vqManager_->containsObject(base::Value(originalVoice_)))
        vqManager_->addToQueue(base::Value(originalVoice_));
    // The take and its segments in the order they were recorded, in front of the model voice.
    const auto takes = PLEAudioManager::getRecordAndSegmentFilePaths();
    // Walked backwards because each item goes to the head. With model voice m and takes a, b the
    // queue grows from m to b m to a b m, so playback runs a, b, m. Paths already queued are
    // skipped, and without a model voice the takes play alone.
    for (auto it = takes.rbegin(); it != takes.rend(); ++it) {
        const base::Value item(*it);
        if (!vqManager_->containsObject(item)) vqManager_->addToQueueHead(item);
    }
}

// The learner's own stop, reported as didCompareStoped(); a queue that plays to its end is
// reported as didCompareFinished() by didVoiceQueueCleared().
void CompareRecorder::actionsToStopCompare() {
    stopCompare();
    if (auto d = delegate()) d->didCompareStoped();
}

// Also called when nothing plays, and from clear() during teardown. It clears the same audio
// helper that records, so record() calls it before a take starts and compare() ends a take before
// it plays.
void CompareRecorder::stopCompare() {
    isPlaying_ = false;
    compareButton_->removeAllAnimations();
    if (audioManager_) audioManager_->clear();
    if (vqManager_) vqManager_->stopplay();
    resetToNormalRecordButton();
}

void CompareRecorder::resetToNormalRecordButton() {
    // The same two conditions under which compare() swaps the buttons; otherwise a record button
    // supplied from outside is left untouched.
    if (buttonType_ != 0 || !canAutoCompare_) return;
    if (stopReplayButton_) stopReplayButton_->setAlpha(0);
    if (recordButton_) recordButton_->setAlpha(1);
}

void CompareRecorder::didVoiceQueueCleared() {
    // Playback state is reset before the owner hears of the end, so a compare() from that callback
    // starts a new playback instead of stopping the old one.
    stopCompare();
    if (auto d = delegate()) d->didCompareFinished();
}

// ---- First-use help ----

void CompareRecorder::showTipView() {
    // The tip lies in the record button's grandparent, so that it can reach beyond the button's
    // own parent. Without two levels above the button nothing is shown.
    auto parent = recordButton_ ? recordButton_->superview() : nullptr;
    auto grand = parent ? parent->superview() : nullptr;
    if (!grand) return;
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(PLECommonTools::showHelpImage_key(
        PLECommonTools::getImageNameByDeviceBasedOnPad("compare_recorder_tip_middle"), kHelpKey));
    if (!tipBackView_) {
        tipBackView_ = ui::View::create(gfx::Rect(gfx::Point(0, 0), grand->bounds().size));
        tipBackView_->setBackgroundColor(gfx::Color::clear());
        std::weak_ptr<CompareRecorder> weak = self();
        tipBackView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto s = weak.lock()) s->hideTipView();
            }));
    }
    if (!picture) return;
    tipView_ = picture;
    const gfx::Rect gb = grand->bounds();
    tipBackView_->setCenter(gfx::Point(gb.midX(), gb.midY()));
    // Added before the picture, which therefore lies on top. This clear layer covers the whole
    // grandparent, and a tap on it hides the tip.
    grand->addSubview(tipBackView_);
    // The button's frame is relative to its parent, so it is converted first. A button at y 10 in
    // a parent at y 400 becomes y 410, and an 80-point picture goes to 410 - 2 - 80 = 328.
    const gfx::Rect button = recordButton_->convertRect_toView(recordButton_->bounds(), grand);
    const gfx::Size size = picture->bounds().size;
    picture->setFrame(gfx::Rect(button.midX() - size.width / 2, button.y() - 2 - size.height,
                                size.width, size.height));
    grand->addSubview(picture);
}

void CompareRecorder::hideTipView() {
    if (tipView_) tipView_->removeFromSuperview();
    if (tipBackView_) tipBackView_->removeFromSuperview();
    tipView_.reset();
    tipBackView_.reset();
}

// Takes away the picture alone; the tap layer stays until hideTipView().
void CompareRecorder::removeTipView() {
    if (tipView_) tipView_->removeFromSuperview();
    tipView_.reset();
}

// ---- Layout ----

void CompareRecorder::setMicAndPlayControlPostion() {
    // Record button at the left edge, compare button at the right, on one line. In 200 by 60
    // bounds, with buttons 60 and 40 wide, the centres are (30, 30) and (180, 30).
    const gfx::Rect b = bounds();
    double lineY = b.height() / 2;
    if (recordButton_) {
        recordButton_->setCenter(gfx::Point(recordButton_->bounds().width() / 2, b.height() / 2));
        lineY = recordButton_->center().y;
    }
    compareButton_->setCenter(gfx::Point(b.width() - compareButton_->bounds().width() / 2, lineY));
}

void CompareRecorder::changeMicAndPlayControlPosition() {
    const gfx::Rect b = bounds();
    // Other types put the record button in the middle and the compare button at the left edge,
    // both at half height.
    if (buttonType_ != 0) {
        compareButton_->setCenter(gfx::Point(compareButton_->bounds().width() / 2, b.height() / 2));
        if (recordButton_) recordButton_->setCenter(gfx::Point(b.width() / 2, b.height() / 2));
        return;
    }
    if (!recordButton_) return;
    const double recordHeight = recordButton_->bounds().height();
    // Type 0 stacks the buttons from the bottom up. With height 160 and buttons 60 and 40 high,
    // the record button is centred at y 130 and the compare button at 80, so its lower edge meets
    // the record button's top at 100.
    recordButton_->setCenter(gfx::Point(b.width() / 2, b.height() - recordHeight / 2));
    compareButton_->setCenter(gfx::Point(
        b.width() / 2, b.height() - recordHeight - compareButton_->bounds().height() / 2));
}
