#pragma once
// DialogueActor: the view of one dialogue line. It shows the speaker's avatar beside the line's
// text, reveals the text segment by segment (each segment appended in the big font and its own
// colour while the segment's sound plays) or, for a line without segments or one revealed before,
// draws the whole text out of the avatar's edge; then plays the whole line's sound. Under the
// text sits the translation (hidden until notes are shown); in the student edition a footnote
// mark opens the line's note. In role play the actor records the learner speaking the line and
// keeps the take under its MD5 name in the store of kept recordings.
//
// Every sound the actor plays ends: a sound that cannot start (no id, missing or undecodable
// file) counts as one of 0 s that ended at once, so the reveal and the dialogue go on. The
// failure notice of the audio helper is heard only from the actor's own helper and only while a
// start is under way.
//
// Speaker names become the updatable picture "actor/<name>.png" only when they are one safe path
// segment; any other name, or a missing file, shows the built-in picture of the line's side.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/AudioDelegates.h"
#include "src/Common/tools/Notifications.h"
#include "ui/View.h"

namespace gfx {
class AttributedString;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui
class DialogueActorInfo;
class PLEAudioManager;
class PLEDialogueHelper;
class PLTextViewWithDictionaryView;
class RandomColorDistributor;

class DialogueActor : public ui::View,
                      public media::AudioPlayerDelegate,
                      public media::AudioRecorderDelegate {
  public:
    // Posted without sender unless said.
    static constexpr const char* kActorImageTapped = "ActorImageTapped";
    static constexpr const char* kMsgActorDidBeginRecord =
        notify::kMsgActorDidBeginRecord;  // sender: text
    static constexpr const char* kMsgActorDidEndRecord = notify::kMsgActorDidEndRecord;
    static constexpr const char* kDialogueDialogueTextKey = "kDialogueDialogueText";
    static constexpr const char* kDialogueAudioDurationKey = "kDialogueAudioDuration";
    // Built-in prompt sounds around a recording.
    static constexpr const char* kSpeakingStartSound = "speaking_start.mp3";
    static constexpr const char* kSpeakingEndSound = "speaking_end.mp3";
    // Built-in avatars when the speaker has no picture of its own.
    static constexpr const char* kRightSideAvatar = "pelinor.png";    // showType 1
    static constexpr const char* kLeftSideAvatar = "potatofish.png";  // showType 0
    // Seconds before the next segment when a segment has no text or no sound.
    static constexpr double kSilentSegmentSeconds = 1.0;
    // Seconds the text takes to grow out of the avatar.
    static constexpr double kStretchSeconds = 0.6;
    static constexpr double kNotesOffsetY = -2;

    static std::shared_ptr<DialogueActor> initWithFrame_actorInfo(
        const gfx::Rect& frame, std::shared_ptr<DialogueActorInfo> info);
    DialogueActor(const gfx::Rect& frame, std::shared_ptr<DialogueActorInfo> info);
    ~DialogueActor() override;
    std::string className() const override { return "DialogueActor"; }

    // The updatable-file sub-path of a speaker's picture ("actor/<name>.png"), or nullopt when
    // the name is empty or not one safe path segment ("/", "..", a leading ".").
    static std::optional<std::string> actorImageSubpath(const std::string& actorName);

    // ---- Revealing ----
    void playShowAnimation();
    void playDialogueAnimation();
    void showSentenceStepByStep();
    void showSentenceByIndex(std::int64_t index);
    void showNextSentenceWithAttributeString_nextSentence(
        const gfx::AttributedString& shown, const std::optional<std::string>& nextSentence);

    // ---- Sounds ----
    // The whole line's sound with the actor as delegate; the avatar takes no taps meanwhile.
    void playOriginalAudio();
    void playOriginalAudioWithDelegate(std::weak_ptr<media::AudioPlayerDelegate> delegate);
    void playAudioWithId(const std::string& audioId);
    void stopPlay();        // canPlay = NO
    void setSelfcanPlay();  // canPlay = YES
    void cancelPlay();      // stopPlay, then stop the actor's player
    // The avatar was tapped: replay the line without advancing the dialogue.
    void handleActorImageTapped();

    // ---- Notes and recording ----
    void showNotes();
    void addAnnotations();
    void promptNeedRecord();
    void beginRecord();
    void endRecord();

    // ---- Layout ----
    std::int32_t showType() const;
    void updateSelfSubViews();
    void updateSelfFrame();
    void resetNotesLabelPosition();

    // ---- Properties ----
    double scriptHeight() const { return scriptHeight_; }
    const std::string& recordAudio() const { return recordAudio_; }
    void setRecordAudio(std::string id) { recordAudio_ = std::move(id); }
    const std::string& originalAudio() const { return originalAudio_; }
    void setOriginalAudio(std::string id) { originalAudio_ = std::move(id); }
    const std::function<void()>& didFinishedPlayAudio() const { return didFinishedPlayAudio_; }
    void setDidFinishedPlayAudio(std::function<void()> block) {
        didFinishedPlayAudio_ = std::move(block);
    }
    const std::function<void()>& didShowAllSentence() const { return didShowAllSentence_; }
    void setDidShowAllSentence(std::function<void()> block) {
        didShowAllSentence_ = std::move(block);
    }

    const std::shared_ptr<DialogueActorInfo>& info() const { return info_; }
    const std::shared_ptr<ui::ImageView>& actorImageView() const { return actorImageView_; }
    const std::shared_ptr<PLTextViewWithDictionaryView>& scriptTextView() const {
        return scriptTextView_;
    }
    const std::shared_ptr<ui::Label>& notesLabel() const { return notesLabel_; }
    const std::shared_ptr<PLEAudioManager>& audioManager() const { return audioManager_; }
    const std::shared_ptr<PLEDialogueHelper>& dialogueHelper() const { return dialogueHelper_; }
    bool canPlay() const { return canPlay_; }
    bool hasShownNotes() const { return hasShownNotes_; }
    bool hasShownAllSentence() const { return hasShownAllSentence_; }
    bool hasAddedAnnotation() const { return hasAddedAnnotation_; }
    bool playForImageViewTapped() const { return playForImageViewTapped_; }
    std::int64_t sentenceIndex() const { return sentenceIndex_; }
    // The built-in or speaker picture the avatar shows (for tests and the video script).
    const std::string& avatarImageName() const { return avatarImageName_; }

    // ---- Player and recorder delegate ----
    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                  bool successfully) override;
    void audioRecorderDidFinishRecording_successfully(media::AudioRecorder& recorder,
                                                      bool successfully) override;

  protected:
    void setUp() override;
    void willMoveToSuperview(ui::View* newSuperview) override;

  private:
    std::weak_ptr<DialogueActor> weakSelf();
    std::weak_ptr<media::AudioPlayerDelegate> selfAsPlayerDelegate();
    // The end of a sound of `duration` seconds (0: it could not start).
    void handleSoundEnded(double duration);
    // A sound that could not start ends on the next turn of the run loop, as a real end would.
    void endSoundLater();
    void showNextSegmentAfterSilence();

    std::shared_ptr<DialogueActorInfo> info_;
    std::shared_ptr<ui::ImageView> actorImageView_;
    std::shared_ptr<PLTextViewWithDictionaryView> scriptTextView_;
    std::shared_ptr<ui::Label> notesLabel_;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::shared_ptr<PLEDialogueHelper> dialogueHelper_;
    std::shared_ptr<RandomColorDistributor> randomColorDistributor_;
    std::string avatarImageName_;
    double notesOffsetY_ = kNotesOffsetY;
    double scriptHeight_ = 0;
    double avatarGap_ = 0;
    bool canPlay_ = true;
    bool hasShownNotes_ = false;
    bool hasShownAllSentence_ = false;
    bool hasAddedAnnotation_ = false;
    bool playForImageViewTapped_ = false;
    // Segments are being revealed one by one (their sounds move the reveal on).
    bool revealingSegments_ = false;
    std::int64_t sentenceIndex_ = 0;
    // Bumped whenever a pending silent-segment step or failed-start end must no longer run
    // (cancel, a new reveal, removal).
    std::uint64_t pendingGeneration_ = 0;
    std::string originalAudio_;
    std::string recordAudio_;
    std::function<void()> didFinishedPlayAudio_;
    std::function<void()> didShowAllSentence_;
};
