#pragma once
// SimpleDialogueTemplate: the simple dialogue page (content page subtype 112). One scene picture
// fills the black page without distortion (pinch to zoom it); two speaking avatars sit in its
// corners: the question speaker top-right, the answer speaker bottom-left. A tap on an avatar
// opens its speech bubble with the sentence and its sound; a bubble with an explanation turns
// over to it when its text is tapped. The page reads entry 0 of the record's "list":
//   "image"                                           the scene picture
//   "actorAText", "actorADetail", "actorAVoice"       question speaker: sentence, explanation,
//                                                     sound (no avatar without "actorAText")
//   "actorBText", "actorBDetail", "actorBVoice"       answer speaker: the same

#include <memory>
#include <string>

#include "src/pages/dialogue/DialogueAvatar.h"
#include "src/templates/teacher/CourseBaseTemplateView.h"

class SimpleDialogueTemplate : public CourseBaseTemplateView, public DialogueAvatarDelegate {
  public:
    static constexpr const char* kQuestionAvatarImage = "pelinor.png";
    static constexpr const char* kAnswerAvatarImage = "potatofish.png";

    static std::shared_ptr<SimpleDialogueTemplate> create(const gfx::Rect& frame,
                                                          const base::Value& record);
    using CourseBaseTemplateView::CourseBaseTemplateView;
    std::string className() const override { return "SimpleDialogueTemplate"; }

    // The answer's bubble must not cover the page-information button.
    void didDialogueContentShowed() override;

    const base::Value& dialogueInfo() const { return dialogueInfo_; }
    const std::shared_ptr<ui::ImageView>& explanationImageView() const {
        return explanationImageView_;
    }
    const std::shared_ptr<DialogueAvatar>& questionAvatar() const { return questionAvatar_; }
    const std::shared_ptr<DialogueAvatar>& answerAvatar() const { return answerAvatar_; }

    // The model of one speaker from the entry's "actor<side>Text/Detail/Voice"; none without
    // a text.
    static std::shared_ptr<DialogueAvatarInfo> avatarInfo(const base::Value& entry,
                                                          const std::string& side,
                                                          const std::string& avatarImage);

  protected:
    // The page is black; the scene picture is its background.
    void createBackground() override {}
    void createCustomView() override;

  private:
    void createSceneImage();

    base::Value dialogueInfo_;
    std::shared_ptr<ui::ImageView> explanationImageView_;
    std::shared_ptr<DialogueAvatar> questionAvatar_;
    std::shared_ptr<DialogueAvatar> answerAvatar_;
};
