/*
 * Builds the shared frame of a self-study page and runs its first-run guides. Page creation adds
 * the swipes, then asks FirstTimeGuideManager about two guide keys and, while either is unseen,
 * may dim the window and put up a picture. A tap on the dimmed view takes it down and puts up the
 * send-to-teacher picture if that one is still due. canShowHelp_ follows the same keys, so a page
 * can hold back its own help until the guides have been marked as shown.
 */
#include "src/templates/student/SelfStudyTemplate.h"

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/StorageFullMessage.h"
#include "src/pages/GestureManager.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

SelfStudyTemplate::~SelfStudyTemplate() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The dimmed view usually hangs on the window, not on this page, so it would outlive the page
    // and stay over the next one.
    if (helpBackView_) helpBackView_->removeFromSuperview();
}

void SelfStudyTemplate::createCustomView() {
    StudentBaseTemplateView::createCustomView();
    didStatistisBegan_ = false;
    addGesture();
    if (FirstTimeGuideManager::isFirstTimeByKey(kSendToTeacherKey) ||
        FirstTimeGuideManager::isFirstTimeByKey(kChangeStudyModeKey)) {
        // Stays false if canShowFirstHelp refuses the guide below, until hideHelpBackView or
        // checkCanShowHelp works it out again.
        canShowHelp_ = false;
        showFirstHelpView();
    } else {
        canShowHelp_ = true;
    }
}

void SelfStudyTemplate::whenPageTransitionFinished() {
    StudentBaseTemplateView::whenPageTransitionFinished();
    if (!helpBackView_) return;
    if (auto parent = helpBackView_->superview()) parent->bringSubviewToFront(helpBackView_);
}

void SelfStudyTemplate::addGesture() {
    GestureManager::addSwipeGesture(sharedAs<ui::View>());
}

std::string SelfStudyTemplate::questionMarkImageName() {
    return DeviceTools::isPad() ? "learn_keyButton.png" : "learn_keyButton_iPhone.png";
}

void SelfStudyTemplate::createQuestionMark() {
    if (questionButton_) return;
    // The page owns the button and the button owns this handler, so a strong capture would keep
    // the page alive for good.
    std::weak_ptr<SelfStudyTemplate> weak = sharedAs<SelfStudyTemplate>();
    questionButton_ =
        PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
            questionMarkImageName(), "",
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showAnswer();
            },
            DeviceTools::isPad());
    // Without a picture a plain 44 by 44 button stands in, so the lines below can rely on a button
    // being there.
    if (!questionButton_) questionButton_ = ui::Button::create({0, 0, 44, 44});
    questionButton_->setAccessibilityIdentifier("questionButton");
    // The button has not been added to a view here and the base hook is empty: an overriding page
    // has to add and place it.
    placeQuestionMark();
}

bool SelfStudyTemplate::canShowChangeModeHelp() const {
    return FirstTimeGuideManager::isFirstTimeByKey(kChangeStudyModeKey);
}

void SelfStudyTemplate::showFirstHelpView() {
    if (!canShowFirstHelp()) return;
    // The change-mode guide goes first; the teacher guide then follows from the tap in
    // hideHelpBackView.
    if (canShowChangeModeHelp())
        showChangeModeHelp();
    else if (FirstTimeGuideManager::isFirstTimeByKey(kSendToTeacherKey))
        showAskTeacherHelp();
}

void SelfStudyTemplate::addGuidePicture(const std::string& name, gfx::Point rightTop,
                                        bool centred) {
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad(name), true);
    if (!picture || !helpBackView_) return;
    picture->setAccessibilityIdentifier(name);
    gfx::Rect frame = picture->frame();
    const double width = helpBackView_->bounds().width();
    // rightTop.x is the gap to the right edge: in a view 320 wide, a picture 100 wide with x 81
    // starts at 320 - 81 - 100 = 139. A centred picture ignores x.
    frame.origin = {centred ? (width - frame.width()) / 2 : width - rightTop.x - frame.width(),
                    rightTop.y};
    picture->setFrame(frame);
    helpBackView_->addSubview(picture);
}

void SelfStudyTemplate::showChangeModeHelp() {
    // Must come before addGuidePicture, which measures against this view and adds nothing without
    // it.
    createHelpBackView();
    canShowHelp_ = false;
    if (DeviceTools::isPad())
        addGuidePicture("change_study_mode_help", {0, 50}, true);
    else
        addGuidePicture("change_study_mode_help", {81, 52}, false);
    // A mark the disk has no room for holds for this run: the help is not shown again.
    if (!FirstTimeGuideManager::hasEnterd(kChangeStudyModeKey)) storage_full::showMessage();
}

void SelfStudyTemplate::showAskTeacherHelp() {
    createHelpBackView();
    canShowHelp_ = false;
    addGuidePicture("send_teacher_help",
                    DeviceTools::isPad() ? gfx::Point{6, 56} : gfx::Point{5, 50}, false);
    // A mark the disk has no room for holds for this run: the help is not shown again.
    if (!FirstTimeGuideManager::hasEnterd(kSendToTeacherKey)) storage_full::showMessage();
}

void SelfStudyTemplate::createHelpBackView() {
    if (helpBackView_) return;
    std::shared_ptr<ui::Window> host = window();
    // A page still being built may not be in a window yet, so the key window is tried next, and
    // the page itself last.
    if (!host) host = ui::Application::sharedApplication().keyWindow();
    const gfx::Rect area = host ? host->bounds() : bounds();
    helpBackView_ = ui::View::create({0, 0, area.width(), area.height()});
    helpBackView_->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    helpBackView_->setAccessibilityIdentifier("helpBackView");
    std::weak_ptr<SelfStudyTemplate> weak = sharedAs<SelfStudyTemplate>();
    helpBackView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->hideHelpBackView();
        }));
    if (host)
        host->addSubview(helpBackView_);
    else
        addSubview(helpBackView_);
    helpBackView_->setCenter({area.width() / 2, area.height() / 2});
}

void SelfStudyTemplate::hideHelpBackView() {
    if (helpBackView_) {
        helpBackView_->removeFromSuperview();
        // Must be cleared before the next guide: createHelpBackView returns early while the
        // pointer is set, and the second picture would land in the removed view.
        helpBackView_.reset();
    }
    canShowHelp_ = true;
    if (FirstTimeGuideManager::isFirstTimeByKey(kSendToTeacherKey)) showAskTeacherHelp();
    // showAskTeacherHelp has just set the flag to false but also marked its key, so this brings it
    // back to true, unless the change-mode key is still unseen.
    checkCanShowHelp();
}

void SelfStudyTemplate::checkCanShowHelp() {
    canShowHelp_ = !FirstTimeGuideManager::isFirstTimeByKey(kSendToTeacherKey) &&
                   !FirstTimeGuideManager::isFirstTimeByKey(kChangeStudyModeKey);
}
