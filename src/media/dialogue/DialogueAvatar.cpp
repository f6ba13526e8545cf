/*
 * Provides the basic form of a dialogue avatar: it stores the type, parent view, info and scale,
 * and answers the text view and gesture questions with no. Both factories end in the same path,
 * which builds the object and then calls setUpAvatar(). The layout, animation and voice methods
 * are empty here, and the methods that create text views return null.
 */
#include "DialogueAvatar.h"

#include "gfx/Font.h"
#include "src/Common/TransitionTextView.h"
#include "ui/ImageView.h"
#include "ui/SwipeGestureRecognizer.h"

// Same as the longer factory, with kDefaultAvatarScale as the scale.
std::shared_ptr<DialogueAvatar> DialogueAvatar::initWithType_parentView_info(
    std::int64_t type, const std::shared_ptr<ui::View>& parentView,
    std::shared_ptr<DialogueAvatarInfo> info) {
    return initWithType_parentView_info_scale(type, parentView, std::move(info),
                                              kDefaultAvatarScale);
}
std::shared_ptr<DialogueAvatar> DialogueAvatar::initWithType_parentView_info_scale(
    std::int64_t type, const std::shared_ptr<ui::View>& parentView,
    std::shared_ptr<DialogueAvatarInfo> info, double scale) {
    auto avatar = std::make_shared<DialogueAvatar>(type, parentView, std::move(info), scale);
    // Set-up runs after construction, when a shared_ptr already owns the avatar. The scale is
    // passed again although the constructor has stored it in initAvatarScale_.
    avatar->setUpAvatar(scale);
    return avatar;
}
DialogueAvatar::DialogueAvatar(std::int64_t type, const std::shared_ptr<ui::View>& parentView,
                               std::shared_ptr<DialogueAvatarInfo> info, double scale)
    : type_(type), parentView_(parentView), info_(std::move(info)), initAvatarScale_(scale) {}
DialogueAvatar::~DialogueAvatar() = default;
void DialogueAvatar::setUpAvatar(double) {}
void DialogueAvatar::setAvatarScale(double) {}
void DialogueAvatar::whenAvatarTapped() {}
void DialogueAvatar::showAnimation() {}
void DialogueAvatar::hideContent() {}
void DialogueAvatar::playVoice() {}
// Null means that no view was made, so a caller has to check before adding it to a parent.
std::shared_ptr<ui::View> DialogueAvatar::createDialogueTextViewWithAvatarType(std::int64_t) {
    return nullptr;
}
std::shared_ptr<ui::TextView> DialogueAvatar::createDialogueTextView_text_font_textAlignment(
    std::int64_t, const std::string&, const gfx::Font&, std::int32_t) {
    return nullptr;
}
void DialogueAvatar::setPositionsByTransitonVIew_bkView_textView_avatarType(
    const std::shared_ptr<TransitionTextView>&, const std::shared_ptr<ui::View>&,
    const std::shared_ptr<ui::View>&, std::int64_t) {}
void DialogueAvatar::setAvatarPosition(const std::shared_ptr<ui::View>&) {}
void DialogueAvatar::handleTextViewTapped_transitionView_textView(
    double, const std::shared_ptr<TransitionTextView>&, const std::shared_ptr<ui::TextView>&) {}
void DialogueAvatar::handleSwipe(ui::GestureRecognizer&) {}
// Refusing keeps a tap on the text from starting an edit: the text is there to be read.
bool DialogueAvatar::textViewShouldBeginEditing(ui::TextView&) {
    return false;
}
// Answers no for every pair, so this delegate never asks for two gestures to be recognized
// together.
bool DialogueAvatar::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
    ui::GestureRecognizer&, ui::GestureRecognizer&) {
    return false;
}
