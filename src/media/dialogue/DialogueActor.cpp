/*
 * Gives the basic behaviour of one dialogue line shown as a view. It keeps the line's info and a
 * flag, canPlay_, that stopPlay() and cancelPlay() clear and setSelfcanPlay() sets. The display,
 * sound, recording and notes methods are empty here, so calling them on a plain actor has no
 * effect. Two helpers hand out weak references to the actor for callbacks.
 */
#include "DialogueActor.h"

#include "DialogueActorInfo.h"
#include "PLEDialogueHelper.h"
#include "RandomColorDistributor.h"
#include "gfx/AttributedString.h"
#include "src/Common/PLTextViewWithDictionaryView.h"
#include "src/media/PLEAudioManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<DialogueActor> DialogueActor::initWithFrame_actorInfo(
    const gfx::Rect& frame, std::shared_ptr<DialogueActorInfo> info) {
    return make<DialogueActor>(frame, std::move(info));
}

DialogueActor::DialogueActor(const gfx::Rect& frame, std::shared_ptr<DialogueActorInfo> info)
    : ui::View(frame), info_(std::move(info)) {}

DialogueActor::~DialogueActor() = default;

// An empty optional means that there is no picture path, which a caller can tell apart from an
// empty text.
std::optional<std::string> DialogueActor::actorImageSubpath(const std::string&) {
    return {};
}
void DialogueActor::setUp() {}
void DialogueActor::willMoveToSuperview(ui::View*) {}
void DialogueActor::playShowAnimation() {}
void DialogueActor::playDialogueAnimation() {}
void DialogueActor::showSentenceStepByStep() {}
void DialogueActor::showSentenceByIndex(std::int64_t) {}
void DialogueActor::showNextSentenceWithAttributeString_nextSentence(
    const gfx::AttributedString&, const std::optional<std::string>&) {}
void DialogueActor::playOriginalAudio() {}
void DialogueActor::playOriginalAudioWithDelegate(std::weak_ptr<media::AudioPlayerDelegate>) {}
void DialogueActor::playAudioWithId(const std::string&) {}
// Changes only the flag; no player is touched at this level.
void DialogueActor::stopPlay() {
    canPlay_ = false;
}
void DialogueActor::setSelfcanPlay() {
    canPlay_ = true;
}
void DialogueActor::cancelPlay() {
    stopPlay();
}
void DialogueActor::handleActorImageTapped() {}
void DialogueActor::showNotes() {}
void DialogueActor::addAnnotations() {}
void DialogueActor::promptNeedRecord() {}
void DialogueActor::beginRecord() {}
void DialogueActor::endRecord() {}
// Answers 0 without an info, so a caller cannot tell a missing info from one whose type is 0.
std::int32_t DialogueActor::showType() const {
    return info_ ? info_->showType : 0;
}
void DialogueActor::updateSelfSubViews() {}
void DialogueActor::updateSelfFrame() {}
void DialogueActor::resetNotesLabelPosition() {}
void DialogueActor::audioPlayerDidFinishPlaying_successfully(media::AudioPlayer&, bool) {}
void DialogueActor::audioRecorderDidFinishRecording_successfully(media::AudioRecorder&, bool) {}
// Needs an actor already owned by a shared_ptr, so it cannot be used in the constructor. Being
// weak, the result does not keep the actor alive in a stored callback.
std::weak_ptr<DialogueActor> DialogueActor::weakSelf() {
    return std::static_pointer_cast<DialogueActor>(shared_from_this());
}
// Passes through a temporary shared_ptr to convert to the delegate type; that one is dropped on
// return, so the receiver gets no ownership.
std::weak_ptr<media::AudioPlayerDelegate> DialogueActor::selfAsPlayerDelegate() {
    return std::shared_ptr<media::AudioPlayerDelegate>(weakSelf().lock());
}
void DialogueActor::handleSoundEnded(double) {}
void DialogueActor::endSoundLater() {}
void DialogueActor::showNextSegmentAfterSilence() {}
