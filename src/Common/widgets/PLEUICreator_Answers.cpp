// PLEUICreator's answer-option buttons and the buttons drawn from updatable resources.

#include "base/FileManager.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Label.h"

using ImagePtr = PLEUICreator::ImagePtr;

namespace {

// Called on the concrete button so an answer button's own addAction runs: it records the colour a
// reset returns to.
template <class ButtonT>
void attachAction(ButtonT& button, PLEUICreator::Action action) {
    // An empty action is not registered at all, so a creator may be called without one and the
    // button simply does nothing when tapped.
    if (action) button.addAction(std::move(action), ui::ControlEvent::TouchUpInside);
}

// The font goes on the label only, while the text and colour go on the label and on both control
// states. Because the two states get the same values, the title does not change while the button
// is pressed.
void setAnswerTitle(AnswerItemButton& button, const std::string& title, const gfx::Color& color,
                    const gfx::Font& font) {
    button.titleLabel()->setText(title);
    button.titleLabel()->setTextColor(color);
    button.titleLabel()->setFont(font);
    for (auto state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
        button.setTitle_forState(title, state);
        button.setTitleColor_forState(color, state);
    }
}

// Gives null both when the lookup yields no path and when the path names a file that is not on
// disk, so callers must be ready for a missing picture.
ImagePtr updatableImage(const std::string& subpath) {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(subpath);
    if (!path || !base::FileManager::exists(*path)) return nullptr;
    return gfx::Image::fromFile(*path, 1);
}

}  // namespace

// The two shorter forms below end here with zeros for what they leave out, so a zero height or box
// means that step is skipped. Both pictures pass through lookup, scaling and box fitting in that
// order, but only the finished normal picture decides the frame; a highlighted picture of other
// proportions is still shown in that frame.
std::shared_ptr<AnswerItemButton> PLEUICreator::
    createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
        const std::string& normal, const std::string& highlighted, Action action,
        std::int64_t pathType, float specifiedHeight, gfx::Size size) {
    auto button = AnswerItemButton::create();
    ImagePtr normalImage, highlightedImage;
    // Only 1 selects the cached lookup; any other value goes by image name. Both pictures come
    // from the same kind of source.
    if (pathType == 1) {
        normalImage = cachedImageResourceNamed(normal);
        highlightedImage = cachedImageResourceNamed(highlighted);
    } else {
        normalImage = gfx::Image::imageNamed(normal);
        highlightedImage = gfx::Image::imageNamed(highlighted);
    }
    if (specifiedHeight > 0) {
        normalImage = getScaledImage_withFixHeight(normalImage, specifiedHeight);
        highlightedImage = getScaledImage_withFixHeight(highlightedImage, specifiedHeight);
    }
    // Both sides must be positive, so a box with one zero side is ignored. The fitting works on
    // the picture already scaled to the fixed height, so when both are given the box has the last
    // word on size.
    if (size.width > 0 && size.height > 0) {
        normalImage = getCircumscribedImage_withSize(normalImage, size);
        highlightedImage = getCircumscribedImage_withSize(highlightedImage, size);
    }
    button->setBackgroundImage_forState(normalImage, ui::ControlState::Normal);
    button->setBackgroundImage_forState(highlightedImage, ui::ControlState::Highlighted);
    attachAction(*button, std::move(action));

    gfx::Size frameSize = normalImage ? normalImage->size() : gfx::Size();
    // A 200 by 80 picture gives a 100 by 40 button on a phone and a 200 by 80 button elsewhere.
    // Only the frame is halved, not the picture.
    if (DeviceTools::isPhone()) frameSize = gfx::Size(frameSize.width / 2, frameSize.height / 2);
    button->setFrame(gfx::Rect(0, 0, frameSize.width, frameSize.height));
    if (button->frame().width() == 0) {
        // A missing picture: a white button of the wanted size, and the user is told once when
        // the resource's file is there but cannot be shown.
        button->setFrame(gfx::Rect(0, 0, size.width, size.height));
        button->setBackgroundColor(gfx::Color::white());
        CommonGlobal::sharedInstance().JudgeResourceIsShowFailed(normal);
    }
    return button;
}

std::shared_ptr<AnswerItemButton> PLEUICreator::
    createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight(
        const std::string& normal, const std::string& highlighted, Action action,
        std::int64_t pathType, float specifiedHeight) {
    // The 0 by 0 box fails the positive-size test in the full form, so the pictures keep the size
    // the height scaling gave them.
    return createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
        normal, highlighted, std::move(action), pathType, specifiedHeight, gfx::Size(0, 0));
}

std::shared_ptr<AnswerItemButton>
PLEUICreator::createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType(
    const std::string& normal, const std::string& highlighted, Action action,
    std::int64_t pathType) {
    // A height of 0 turns the scaling off, so the button follows the picture's own size.
    return createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight(
        normal, highlighted, std::move(action), pathType, 0);
}

std::shared_ptr<AnswerItemButton>
PLEUICreator::createAnswerButtonWithTitle_titleColor_font_target_action(const std::string& title,
                                                                        const gfx::Color& color,
                                                                        const gfx::Font& font,
                                                                        Action action) {
    // The title is measured without a width limit and the frame is exactly that size at the
    // origin, so the caller has to place the button.
    const gfx::Size size = gfx::sizeWithFont(title, font);
    auto button = AnswerItemButton::create(gfx::Rect(0, 0, size.width, size.height));
    setAnswerTitle(*button, title, color, font);
    button->setBackgroundColor(gfx::Color::clear());
    // Attached after the colours are set, because an answer button's addAction records the colour
    // that a reset goes back to.
    attachAction(*button, std::move(action));
    return button;
}

std::shared_ptr<AnswerItemButton>
PLEUICreator::createAnswerButtonWithTitle_titleColor_font_frame_target_action(
    const std::string& title, const gfx::Color& color, const gfx::Font& font,
    const gfx::Rect& frame, Action action) {
    auto button = AnswerItemButton::create(frame);
    setAnswerTitle(*button, title, color, font);
    // Zero means no limit on the number of lines; together with word wrapping it lets a long
    // answer run down the button.
    button->titleLabel()->setNumberOfLines(0);
    button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    if (PLECommonTools::isAfterIOS8()) {
        gfx::TextAttributes attributes;
        attributes.font = font;
        // Only the frame's width limits the text. A title that needs three lines takes the height
        // of three lines, whatever height the caller's frame had, so layout below the button must
        // use its final bounds and not the frame passed in.
        const gfx::Rect needed = gfx::boundingRect(
            title, gfx::Size(frame.width(), 0),
            gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading,
            attributes);
        button->setBounds(needed);
    } else {
        button->setBounds(button->titleLabel()->bounds());
    }
    attachAction(*button, std::move(action));
    return button;
}

std::shared_ptr<ui::Button> PLEUICreator::
    createButtonWithUpdatableNormalImage_highlightedImage_target_action_use2X_useIphone6Image(
        const std::string& normalSubpath, const std::string& highlightedSubpath, Action action,
        bool use2X, bool useIphone6Image) {
    auto normalImage = updatableImage(normalSubpath);
    gfx::Size size = normalImage ? normalImage->size() : gfx::Size();
    if (useIphone6Image) size = resetImageSizeIfStudentInphoneVersion(size);
    // Halving comes after the phone adjustment, so it applies to the adjusted size: 120 by 60 at
    // this point becomes 60 by 30.
    if (use2X) size = gfx::Size(size.width / 2, size.height / 2);
    auto button =
        ui::Button::create(gfx::Rect(0, 0, size.width, size.height), ui::ButtonType::Custom);
    button->setBackgroundImage_forState(normalImage, ui::ControlState::Normal);
    button->setBackgroundImage_forState(updatableImage(highlightedSubpath),
                                        ui::ControlState::Highlighted);
    attachAction(*button, std::move(action));
    return button;
}

std::shared_ptr<ui::Button>
PLEUICreator::createButtonWithUpdatableNormalImage_highlightedImage_target_action_use2X(
    const std::string& normalSubpath, const std::string& highlightedSubpath, Action action,
    bool use2X) {
    // The short form always asks for the phone size adjustment; call the full form with false to
    // keep the picture's own size.
    return createButtonWithUpdatableNormalImage_highlightedImage_target_action_use2X_useIphone6Image(
        normalSubpath, highlightedSubpath, std::move(action), use2X, true);
}
