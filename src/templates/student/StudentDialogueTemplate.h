#pragma once
// StudentDialogueTemplate: the student page of a dialogue between two speakers. A scene picture
// at the top, under it the dialogue area that shows the lines one after another with their audio.
// Once the dialogue has run to its end the student can hear it all again (play-all, over the
// picture) or take one speaker's part (role play): the partner's lines play, the student says
// his own lines into the microphone, each is recognised and scored, and the score rises over
// the page; the final feedback follows once per pass, when the dialogue has reached its end.
//
// Lines 0, 2, 4 ... belong to the first speaker (1 in role play), lines 1, 3, 5 ... to the
// second (0). A "list" of one line has no role play: after the first pass the student's turn
// starts at once. A record without any line shows its scene only and lets the student go on. The
// page makes no compare control. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "src/media/SpeechEvaluationManager.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class Button;
class ImageView;
class Touch;
}  // namespace ui
namespace base {
struct Notification;
}
class DialogueContainer;
class RecorderWithVolumeControlHelper;
class SelectDialogueActorView;
class SpeechEvaluationResult;

class StudentDialogueTemplate : public StudentBaseTemplateView,
                                public SpeechDelegate,
                                public ui::GestureRecognizerDelegate {
  public:
    static constexpr const char* kSwipeHelpKey = "study_image_dialog_swipe_left_help";
    static constexpr const char* kNotesTitle = "Notes";
    static constexpr const char* kPlayAllImage = "lightgray-play.png";
    static constexpr const char* kRolePlayImage = "student_dialog_play_roal";
    static constexpr const char* kMicImageFormat = "black-solid-mic-%ld";
    static constexpr int kMicImageCount = 19;
    static constexpr const char* kMicAccessibilityLabel = "black-solid-mic";
    static constexpr double kChoiceDimAlpha = 0.3;
    static constexpr double kChoiceAwaySeconds = 0.5;

    // Device measures: the picture box, the reserve below the dialogue area for the controls,
    // and the Notes button.
    struct Layout {
        gfx::Size picture;
        double controlsReserve;
        double notesFontSize;
        gfx::Size notesSize;
        gfx::Size notesOffset;
    };
    static Layout layout();

    static std::shared_ptr<StudentDialogueTemplate> create(const gfx::Rect& frame,
                                                           const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    ~StudentDialogueTemplate() override;
    std::string className() const override { return "StudentDialogueTemplate"; }

    void whenPageTransitionFinished() override;
    void initCompareRecorder() override {}
    void handleDidSelectFriendForGuidance_guidanceType(const std::string& chatAccount,
                                                       std::int64_t guidanceType) override;
    std::string getSwipHelpKey() const override { return kSwipeHelpKey; }
    gfx::Size getSwipHelpOffset() const override;

    void selectActor();
    void hideSelectBackView();
    void playAsActor(std::int32_t part);
    void recordButtonClicked();
    void endRecord();
    void handleDidTappedActorImage();
    void handleDidFinishedAllDialogue();
    void promptIsPlayAsActor();
    void actionsWhenNoRolePlay();
    void playAll();
    void showNotes();
    void didFinishSpeaking();
    void handleTap();
    // A swipe that begins silences the page before it may turn.
    void silenceForSwipe();
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    void speechRecognizeDidFinished(const std::shared_ptr<SpeechEvaluationResult>& result) override;
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    // ---- State ----
    const std::shared_ptr<ui::ImageView>& dialogImageView() const { return dialogImageView_; }
    const std::shared_ptr<ui::ImageView>& playAllButton() const { return playAllButton_; }
    const std::shared_ptr<ui::Button>& beginPlayAsActorButton() const {
        return beginPlayAsActorButton_;
    }
    const std::shared_ptr<DialogueContainer>& dialogueContainer() const {
        return dialogueContainer_;
    }
    const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
    const std::shared_ptr<ui::Button>& notesButton() const { return notesButton_; }
    const std::shared_ptr<ui::View>& selectBackView() const { return selectBackView_; }
    const std::shared_ptr<SelectDialogueActorView>& actorChoice() const { return actorChoice_; }
    const std::shared_ptr<SpeechEvaluationResult>& speechResult() const { return speechResult_; }
    const std::string& targetString() const { return targetString_; }
    bool isRecording() const { return isRecording_; }
    bool isRecognizing() const { return isRecognizing_; }
    bool finishAllPlay() const { return finishAllPlay_; }
    bool hasShowScore() const { return hasShowScore_; }
    bool hasShownNotes() const { return hasShownNotes_; }
    // Scores shown and final feedbacks shown, in order, for tests and the behaviour of a pass.
    std::int64_t scoreShownCount() const { return scoreShownCount_; }
    std::int64_t finalFeedbackCount() const { return finalFeedbackCount_; }

  protected:
    void createCustomView() override;

  private:
    void initVariables();
    void createDialogImageView();
    void createPlayAllButton();
    void createDialogContainer();
    void createBeginPlayAsActorButton();
    void addObservers();
    void createNotesButton();
    void createSelectBackView();
    void createRecorderWithVolumeHelper();
    void actorDidBeginRecord(const base::Notification& n);
    void actorDidEndRecord(const base::Notification& n);
    bool hasTranslation() const;
    bool hasRolePlay() const;
    // Lines of "list" the dialogue shows; entries that are no line or name no speaker are left
    // out.
    std::size_t lineCount() const;

    std::shared_ptr<ui::ImageView> dialogImageView_;
    std::shared_ptr<ui::ImageView> playAllButton_;
    std::shared_ptr<ui::Button> beginPlayAsActorButton_;
    std::shared_ptr<DialogueContainer> dialogueContainer_;
    std::shared_ptr<ui::Button> recordButton_;
    std::shared_ptr<RecorderWithVolumeControlHelper> recorderWithVolumeHelper_;
    std::shared_ptr<ui::Button> notesButton_;
    std::shared_ptr<ui::View> selectBackView_;
    std::shared_ptr<ui::GestureRecognizer> selectBackTap_;
    std::shared_ptr<SelectDialogueActorView> actorChoice_;
    std::shared_ptr<SpeechEvaluationResult> speechResult_;
    std::string targetString_;
    bool isRecording_ = false;
    bool isRecognizing_ = false;
    bool finishAllPlay_ = false;
    bool hasShowScore_ = false;
    bool hasShownNotes_ = false;
    std::int64_t scoreShownCount_ = 0;
    std::int64_t finalFeedbackCount_ = 0;
};
