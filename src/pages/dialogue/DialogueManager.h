#pragma once
// DialogueManager: turns the lines of a dialogue page (the page's "list": dictionaries with
// "actor", "script", "audio", "segments", "translation", "note_text") into DialogueActor views
// and drives them inside a container view: shows the next line, places the lines one under the
// other on alternating sides, plays all lines in a row through a voice queue (with the learner's
// own takes in place of one speaker's lines after role play), asks the learner to record a line
// and records it, shows all translations, and joins the notes for the teacher's notes panel.
//
// Entries without "actor" give no line. A line's side (DialogueActorInfo::showType) follows its
// position in the list: 1 (right) for even positions, 0 (left) for odd ones. Role play and playing
// everything count positions among the line views instead.
//
// Posts, with no sender and no user information: "PlayNormalActorAudio" (a line is about to be
// played to the learner in role play), "NeedRecordAudio" (the learner is asked to record),
// "DidFinishedAllDialogue" (a next line was asked for after the last one) and
// "DidAllAudioPlayEnded" (playing everything has ended). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/Notifications.h"
#include "src/media/VoiceQueueManager.h"

namespace ui {
class View;
}
class DialogueActor;
class DialogueActorInfo;

class DialogueManager : public VoiceQueueManagerDelegate,
                        public std::enable_shared_from_this<DialogueManager> {
  public:
    static constexpr const char* kPlayNormalActorAudioNotification = notify::kPlayNormalActorAudio;
    static constexpr const char* kNeedRecordAudioNotification = notify::kNeedRecordAudio;
    static constexpr const char* kDidFinishedAllDialogueNotification =
        notify::kDidFinishedAllDialogue;
    static constexpr const char* kDidAllAudioPlayEndedNotification = notify::kDidAllAudioPlayEnded;

    // Font style 0: the teacher dialogue page (large white Helvetica Neue); any other value: the
    // student dialogue page (smaller black light system font).
    static std::shared_ptr<DialogueManager> initWithDialogueInfo_container_DialogueFontStyle(
        const base::Value& info, const std::shared_ptr<ui::View>& container, std::int64_t style);
    // Ends the dialogue (clear()).
    ~DialogueManager() override;
    DialogueManager(const DialogueManager&) = delete;
    DialogueManager& operator=(const DialogueManager&) = delete;

    // The model of one "list" entry, in the manager's text style.
    std::shared_ptr<DialogueActorInfo> createDialogueActorInfo(const base::Value& line) const;

    // showOneDialogue_completion(true, {}).
    bool showOneDialogue();
    // Shows the next line (revealed with sound when animated); the completion, when given, runs
    // when that line's sound ends after it was fully revealed. True when there was no further
    // line ("DidFinishedAllDialogue" is then posted).
    bool showOneDialogue_completion(bool animated, std::function<void()> completion);
    // The next role-play step: the next line is shown and played, then the following one is
    // shown and the learner is asked to record it.
    void showOneDialogueBetweenTowActor();
    // Places a line at the next free height on its side.
    void placeActor_hasShownNote(const std::shared_ptr<DialogueActor>& actor, bool hasShownNote);
    // Plays all lines in a row; the lines of side `selectedType` play the learner's takes
    // (-1: no role play yet, every line plays its own sound).
    void playAll(std::int32_t selectedType);
    // Queues one line's sound for playAll (see there).
    void setAudioQueueWithSelectedType_refType_actor(std::int32_t selectedType,
                                                     std::int32_t refType,
                                                     const std::shared_ptr<DialogueActor>& actor);
    // Takes every line out of the container and starts again from the first line; the line views
    // keep their revealed state and takes.
    void removeAll();
    std::shared_ptr<DialogueActor> getCurrentActor() const;
    void promptNeedRecord();
    void beginRecord();
    // Keeps the take of the current line (if it was recording) and runs the next role-play step.
    void endRecord();
    // Shows every line's translation and lays all lines out again.
    void showNotes();
    // "\n<note>" for each line with a note, in order; "" when none has one.
    std::string getAllNotesStringForTeacher() const;
    void stopPlay();
    void makeSelfCanPlay();
    void clear();

    // VoiceQueueManagerDelegate: playing everything has ended.
    void didVoiceQueueCleared() override;

    // ---- Properties ----
    const base::Value& info() const { return info_; }
    std::shared_ptr<ui::View> container() const { return container_.lock(); }
    const std::vector<std::shared_ptr<DialogueActor>>& actorArray() const { return actorArray_; }
    const std::vector<std::shared_ptr<DialogueActorInfo>>& actorInfoArray() const {
        return actorInfoArray_;
    }
    const std::shared_ptr<VoiceQueueManager>& vqManager() const { return vqManager_; }
    std::int32_t currentActorIndex() const { return currentActorIndex_; }
    double actorWidth() const { return actorWidth_; }
    double refOffsetY() const { return refOffsetY_; }
    double scale() const { return scale_; }
    const gfx::Font& font() const { return font_; }
    const gfx::Font& bigFont() const { return bigFont_; }
    const gfx::Color& textColor() const { return textColor_; }
    bool hasShownNote() const { return hasShownNote_; }
    bool showLastDialogue() const { return showLastDialogue_; }
    void setShowLastDialogue(bool on) { showLastDialogue_ = on; }
    using DidOneDialogueShown = std::function<void(double bottom)>;
    const DidOneDialogueShown& didOneDialogueShown() const { return didOneDialogueShown_; }
    void setDidOneDialogueShown(DidOneDialogueShown block) {
        didOneDialogueShown_ = std::move(block);
    }
    const std::function<void()>& didShownAllSentence() const { return didShownAllSentence_; }
    void setDidShownAllSentence(std::function<void()> block) {
        didShownAllSentence_ = std::move(block);
    }

    // Public for make_shared only; use the factory.
    DialogueManager();

  private:
    void setUp(const base::Value& info, const std::shared_ptr<ui::View>& container,
               std::int64_t style);

    base::Value info_;
    std::weak_ptr<ui::View> container_;
    std::vector<std::shared_ptr<DialogueActor>> actorArray_;
    std::vector<std::shared_ptr<DialogueActorInfo>> actorInfoArray_;
    std::shared_ptr<VoiceQueueManager> vqManager_;
    std::int32_t currentActorIndex_ = -1;
    double actorWidth_ = 0;
    double refOffsetY_ = 0;
    double scale_ = 1;
    gfx::Font font_;
    gfx::Font bigFont_;
    gfx::Color textColor_;
    bool hasShownNote_ = false;
    bool showLastDialogue_ = false;
    DidOneDialogueShown didOneDialogueShown_;
    std::function<void()> didShownAllSentence_;
    // The end of an empty play-all, reported on the next turn of the run loop.
    base::TaskId pendingEnd_ = 0;
};
