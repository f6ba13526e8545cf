/*
 * Builds a centred picture button with a caption and a skip button in the corner, and reports
 * which button was pressed. The picture path, font and spacing are read when the view appears and
 * are not applied again to views already built, so they must be set before presenting. Both
 * buttons end in close, which dismisses the screen and then runs the matching block.
 */
#include "src/account/AvatarPromptViewController.h"

#include "gfx/Image.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

// Overwrites the spacing and the font, so a presenter's own values must be set after this call.
// Without it the spacing stays 0.
void AvatarPromptViewController::initVariables() {
    textSpan_ = 28.5;
    titleFont_ = gfx::Font::systemFont(24);
}

bool AvatarPromptViewController::checkIsShowPrompt() {
    // An empty saved address is no avatar.
    if (const auto url = CommonInfoPersistenceManager::getFigureUrl(); url && !url->empty())
        return false;
    // Asking marks the key as done, so a second call for the same user answers false. Ask once and
    // act on that answer.
    return !PLECommonTools::isEverDoneByKey(PLECommonTools::getUserDistinguishKey(kShowOnceKey));
}

ui::InterfaceOrientationMask AvatarPromptViewController::supportedInterfaceOrientations() const {
    return PLECommonTools::isTeacherVersion()
               ? ui::OrientationMask::Landscape
               : ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void AvatarPromptViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    if (auto nav = navigationController()) {
        // A see-through picture for both the background and the shadow leaves the bar without its
        // fill and its lower line.
        nav->navigationBar()->setBackgroundImage_forBarMetrics(
            gfx::Image::imageNamed("1pixel-transparent.png"));
        nav->navigationBar()->setShadowImage(gfx::Image::imageNamed("1pixel-transparent.png"));
    }
}

void AvatarPromptViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The view can appear more than once; showPrompt builds only what does not exist yet, so
    // calling it each time adds no second set.
    showPrompt();
}

void AvatarPromptViewController::showPrompt() {
    const gfx::Rect bounds = view()->bounds();
    // The button also stands for the caption: both are built together or not at all. Without a
    // picture path only the skip button is shown.
    if (imagePath_ && !avatarButton_) {
        avatarButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        gfx::ImagePtr image = gfx::Image::imageNamed(*imagePath_);
        avatarButton_->setImage_forState(image, ui::ControlState::Normal);
        // A picture that can't be found still leaves a button of 120 by 120 that can be tapped.
        const gfx::Size size = image ? image->size() : gfx::Size{120, 120};
        avatarButton_->setFrame(gfx::Rect{0, 0, size.width, size.height});
        avatarButton_->setCenter(gfx::Point{bounds.width() / 2, bounds.height() / 2});
        avatarButton_->addTarget_action_forControlEvents(sharedAs<AvatarPromptViewController>(),
                                                         &AvatarPromptViewController::selectAvatar,
                                                         ui::ControlEvent::TouchUpInside);
        view()->addSubview(avatarButton_);

        captionLabel_ = ui::Label::create();
        captionLabel_->setText(kCaption);
        captionLabel_->setFont(titleFont_);
        captionLabel_->setTextColor(gfx::Color(84 / 255.0, 84 / 255.0, 84 / 255.0));
        captionLabel_->sizeToFit();
        const gfx::Rect button = avatarButton_->frame();
        // Needs the label's height, so sizeToFit comes first. In a view 1000 high, a 120 high
        // button ends at 560; with a spacing of 28.5 and a caption 30 high the centre is 560 +
        // 28.5 + 15 = 603.5, which puts the caption's top 28.5 below the button.
        captionLabel_->setCenter(gfx::Point{
            bounds.width() / 2, button.maxY() + textSpan_ + captionLabel_->bounds().height() / 2});
        view()->addSubview(captionLabel_);
    }
    if (!skipButton_) {
        skipButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Keeps 20 points to the right and bottom edges: in a view of 320 by 568 the origin is
        // (200, 488).
        skipButton_->setFrame(
            gfx::Rect{bounds.width() - 20 - 100, bounds.height() - 20 - 60, 100, 60});
        skipButton_->setTitle_forState(std::string(kSkipTitle), ui::ControlState::Normal);
        skipButton_->setTitleColor_forState(gfx::Color(0.4, 0.714, 0.949),
                                            ui::ControlState::Normal);
        skipButton_->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 24 : 17));
        skipButton_->addTarget_action_forControlEvents(sharedAs<AvatarPromptViewController>(),
                                                       &AvatarPromptViewController::skip,
                                                       ui::ControlEvent::TouchUpInside);
        view()->addSubview(skipButton_);
    }
}

// The block is handed on as the dismissal's completion, so it can present another screen once this
// one has gone.
void AvatarPromptViewController::close(const std::function<void()>& then) {
    dismissViewControllerAnimated(false, then);
}

void AvatarPromptViewController::skip() {
    // The completion captures a copy of the block and not this controller, so it doesn't depend on
    // the controller outliving its dismissal.
    auto block = didSkip_;
    close([block] {
        if (block) block();
    });
}

void AvatarPromptViewController::selectAvatar() {
    auto block = decideToSelectAvatar_;
    close([block] {
        if (block) block();
    });
}
