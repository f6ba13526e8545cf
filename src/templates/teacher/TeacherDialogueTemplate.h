#pragma once
// TeacherDialogueTemplate: the teacher's page of a spoken dialogue without video (content page
// subtype 11 whose "type_string" is not "content_scene_video"). The scene picture "background"
// covers the page; over it a dialogue area shows one more line of the record's "list" with each
// tap. The first tap dims the scene behind the dialogue; once the last line has been revealed a
// "Tips" button opens the notes of the whole dialogue, when any line has one. The first dialogue
// page ever made tells the teacher to tap the screen (once per installation).

#include <memory>
#include <string>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

class DialogueContainer;
class PLEDialogueHelper;

class TeacherDialogueTemplate : public TeacherBaseTemplateView {
  public:
    static constexpr const char* kHasShownDialogTemplateKey = "HasShownDialogTemplate";
    static constexpr const char* kTapHint = "点击屏幕显示对话";
    static constexpr const char* kNotesTitle = "Tips";
    static constexpr double kMaskAlpha = 0.7;
    static constexpr double kContainerInset = 40;

    static std::shared_ptr<TeacherDialogueTemplate> create(const gfx::Rect& frame,
                                                           const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    std::string className() const override { return "TeacherDialogueTemplate"; }

    // The dialogue stops when the page leaves.
    void whenPageTransitionBegin() override;

    // After the dialogue has ended: the "Tips" button, made once, when the lines have notes.
    void addNotesButtons();
    // Action of "Tips": the notes panel over the page.
    void showNotesForteacher();

    const std::shared_ptr<DialogueContainer>& dialogueContainer() const {
        return dialogueContainer_;
    }
    const std::shared_ptr<ui::View>& mask() const { return mask_; }
    void setMask(std::shared_ptr<ui::View> mask) { mask_ = std::move(mask); }
    const std::string& notes() const { return notes_; }
    const std::shared_ptr<ui::Button>& notesButton() const { return notesButton_; }
    const std::shared_ptr<PLEDialogueHelper>& dialogueHelper() const { return dialogueHelper_; }
    const std::shared_ptr<ui::ImageView>& sceneView() const { return sceneView_; }
    // The dimmed backing the first tap put into the mask; none before.
    const std::shared_ptr<ui::View>& maskBackground() const { return maskBackground_; }

  protected:
    // The scroll view of the base is not used: the dialogue area scrolls itself.
    void createBackScrollView() override {}
    void createCustomView() override;

  private:
    void createScene();
    void createDialogueContainer();
    void showFirstTimeHint();
    void handleDialogueTapped(bool ended);

    std::shared_ptr<ui::ImageView> sceneView_;
    std::shared_ptr<DialogueContainer> dialogueContainer_;
    std::shared_ptr<ui::View> mask_;
    std::shared_ptr<ui::View> maskBackground_;
    std::string notes_;
    std::shared_ptr<ui::Button> notesButton_;
    std::shared_ptr<PLEDialogueHelper> dialogueHelper_;
};
