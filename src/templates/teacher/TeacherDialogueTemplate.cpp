/*
 * Stacks a dialogue page from back to front: scene picture, hidden mask, dialogue container. The
 * container reports each tap to handleDialogueTapped, which dims the scene on the first one and,
 * once the dialogue has ended, fetches the notes and places the button that opens them. Scene,
 * container and button can each be absent, so the code that uses them later checks for null.
 */
#include "src/templates/teacher/TeacherDialogueTemplate.h"

#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/dialogue/DialogueContainer.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace {

constexpr gfx::Color kNotesTitleColor = gfx::Color::fromRGB255(240, 184, 0);

}  // namespace

std::shared_ptr<TeacherDialogueTemplate> TeacherDialogueTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherDialogueTemplate>(frame, record);
}

void TeacherDialogueTemplate::createCustomView() {
    createScene();

    // The mask dims the scene behind the dialogue from the first tap on; until then it is a
    // hidden, clear sheet between the two.
    mask_ = ui::View::create({0, 0, bounds().width(), bounds().height()});
    mask_->setBackgroundColor(gfx::Color::clear());
    mask_->setHidden(true);
    PositionTools::placeView_atTheCenterOfTheView(mask_, sharedAs<ui::View>());

    createDialogueContainer();
    showFirstTimeHint();
}

void TeacherDialogueTemplate::createScene() {
    const base::Value background = info_.get("background");
    if (!background.isString()) return;
    sceneView_ = PLEUICreator::createImageViewFromCachedImagename_circumscribedSize(
        background.string(), bounds().size);
    // A page that cannot read its scene shows the base's background in its place.
    if (!sceneView_) return;
    if (DeviceTools::isPhone()) {
        // Pictures are made at half size on phones; the scene still has to cover the page.
        gfx::Rect frame = sceneView_->frame();
        // The resize has to come before the centring below, which works from the final size. A
        // picture of 240 x 160 becomes 480 x 320; the origin kept here is only provisional.
        sceneView_->setFrame({frame.x(), frame.y(), frame.width() * 2, frame.height() * 2});
    }
    PositionTools::placeView_atTheCenterOfTheView(sceneView_, sharedAs<ui::View>());
}

void TeacherDialogueTemplate::createDialogueContainer() {
    const double w = bounds().width(), h = bounds().height();
    // The inset is taken off twice in each direction, and the container is then placed one inset
    // below the top. A page of 1024 x 768 gives a container of 944 x 688 with 40 points free on
    // all four sides.
    dialogueContainer_ = DialogueContainer::initWithFrame_dialogueInfo_DialogueFontStyle(
        {0, 0, w - 2 * kContainerInset, h - 2 * kContainerInset}, info_, 0);
    if (!dialogueContainer_) return;
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(dialogueContainer_,
                                                            sharedAs<ui::View>(), kContainerInset);
    // The container belongs to this page and keeps the callback, so the callback must not own the
    // page in return.
    std::weak_ptr<TeacherDialogueTemplate> weakSelf = sharedAs<TeacherDialogueTemplate>();
    dialogueContainer_->setDidTapped([weakSelf](bool ended) {
        if (auto self = weakSelf.lock()) self->handleDialogueTapped(ended);
    });
}

void TeacherDialogueTemplate::handleDialogueTapped(bool ended) {
    // The mask's hidden state doubles as the marker for the first tap. Showing the mask clears it,
    // so the blur backing is made once and later taps skip this block. Without a mask the dimming
    // is left out, but the notes below are still handled.
    if (mask_ && mask_->isHidden()) {
        mask_->setHidden(false);
        maskBackground_ = PLEUICreator::createBlurBackgroundWithView_alpha(mask_, kMaskAlpha);
    }
    if (ended) addNotesButtons();
}

void TeacherDialogueTemplate::showFirstTimeHint() {
    auto& defaults = base::UserDefaults::standard();
    // The presence of the key decides, not its value: a stored false would suppress the hint as
    // well.
    if (defaults.has(kHasShownDialogTemplateKey)) return;
    defaults.setBool_forKey(true, kHasShownDialogTemplateKey);
    // Saved at once: the hint must not come back even if the app ends before its next save.
    defaults.synchronize();
    PLECommonTools::showMsgBox(kTapHint);
}

void TeacherDialogueTemplate::addNotesButtons() {
    // The notes are read again on each tap that reports the end. With no container or no notes the
    // string is empty and no button is made.
    notes_ = dialogueContainer_ ? dialogueContainer_->getAllNotesStringForTeacher() : std::string();
    if (notes_.empty()) return;
    // Later calls reuse the button and only place it again, so repeated taps after the end do not
    // pile up buttons.
    if (!notesButton_) {
        const gfx::Font font =
            PLECommonTools::getSanfranciscoLightFontWithSize(DeviceTools::scaledValue(22, 14));
        const gfx::Size title = gfx::sizeWithFont(kNotesTitle, font);
        std::weak_ptr<TeacherDialogueTemplate> weakSelf = sharedAs<TeacherDialogueTemplate>();
        notesButton_ =
            PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
                kNotesTitle, kNotesTitleColor, font, {0, 0, title.width + 20, title.height + 20},
                ui::ButtonType::Custom, [weakSelf](ui::Control&) {
                    if (auto self = weakSelf.lock()) self->showNotesForteacher();
                });
    }
    const gfx::Size offset = DeviceTools::isPad() ? gfx::Size{32, 20} : gfx::Size{20, 10};
    PositionTools::placeView_atTheRightBottomOfTheView_offset(notesButton_, sharedAs<ui::View>(),
                                                              offset);
}

void TeacherDialogueTemplate::showNotesForteacher() {
    // This method is public and can be called before addNotesButtons has filled notes_; then there
    // is nothing to show.
    if (notes_.empty()) return;
    if (!dialogueHelper_) dialogueHelper_ = PLEDialogueHelper::create();
    dialogueHelper_->showNotes_inView(notes_, sharedAs<ui::View>());
}

void TeacherDialogueTemplate::whenPageTransitionBegin() {
    if (dialogueContainer_) dialogueContainer_->clear();
}
