/*
 * Runs the student's first-run prompts over the home screen. The entry call either ends the prompt
 * at once or presents the preference wizard, whose success notification ends it later. The
 * find-a-teacher screen is a separate prompt, ended by its skip button or by a change in the
 * application list. These endings all go through skipPrompt, which dismisses what the home screen
 * presents and lets the target screen build its shelf.
 */
#include "src/shell/StudentNewVersionPromptManager.h"

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/classes/LookForTeacherViewController.h"
#include "src/library/StudentBookShelfViewController.h"
#include "src/settings/StudentPreferenceSettingController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

// The single instance is built on the first call and lasts until the process ends; the
// notification and button blocks below capture a bare this and rely on that.
StudentNewVersionPromptManager& StudentNewVersionPromptManager::sharedInstance() {
    static StudentNewVersionPromptManager instance;
    return instance;
}

void StudentNewVersionPromptManager::resetForTesting() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    skipButton_.reset();
    targetController_.reset();
}

bool StudentNewVersionPromptManager::userHasSetPreference() {
    // A missing user or a missing preference both count as not set, so the checks below can read
    // the preference without testing it again.
    auto user = CurrentStudent::currentUser();
    auto preference = user ? user->preference() : nullptr;
    if (!preference) return false;
    // Only a missing value counts as not set; an empty text is a choice the service sent.
    return preference->grade().has_value() && preference->difficulty().has_value() &&
           preference->target().has_value();
}

void StudentNewVersionPromptManager::showNewVersionPromptInTargetController(
    const std::shared_ptr<ui::ViewController>& controller) {
    NewVersionPromptManager::showNewVersionPromptInTargetController(controller);
    // The wizard needs both conditions: the guide not yet entered and a preference still
    // incomplete. Otherwise skipPrompt runs straight away, because the target's shelf is built
    // there and would not appear without it.
    if (!FirstTimeGuideManager::isFirstEnterNewVersionGuide() || userHasSetPreference()) {
        skipPrompt();
        return;
    }
    showSettingCoursePreference();
}

void StudentNewVersionPromptManager::showSettingCoursePreference() {
    auto& center = base::NotificationCenter::defaultCenter();
    // Removing before adding keeps one observation however often the wizard is offered; two would
    // end the prompt twice for one post.
    center.removeObserver(this,
                          StudentPreferenceSettingController::kMsgDidPostCoursePreferenceSuccessed);
    center.addObserver(this,
                       StudentPreferenceSettingController::kMsgDidPostCoursePreferenceSuccessed,
                       [this](const base::Notification&) { ActionsAfterSettingPreference(); });
    auto wizard = StudentPreferenceSettingController::create();
    wizard->setFullScreenFlag(true);
    wizard->setIsFirstSetPreference(true);
    auto nav = ui::NavigationController::create(wizard);
    nav->setNavigationBarHidden(true);
    if (auto home = StudentGlobal::sharedInstance().homeViewController())
        home->presentViewController(nav, true);
}

void StudentNewVersionPromptManager::ActionsAfterSettingPreference() {
    // The guide is marked as entered only after the preference was posted, so a wizard that never
    // posts leaves the mark unset.
    FirstTimeGuideManager::hasEnterdNewVersionGuide();
    skipPrompt();
    // The same notification posted later must not dismiss whatever the home screen is presenting
    // by then.
    base::NotificationCenter::defaultCenter().removeObserver(
        this, StudentPreferenceSettingController::kMsgDidPostCoursePreferenceSuccessed);
}

std::shared_ptr<LookForTeacherViewController>
StudentNewVersionPromptManager::showFindTeacherPromptWithPresentView(bool present) {
    auto screen = LookForTeacherViewController::create();
    skipButton_ = ui::Button::create(gfx::Rect(0, 0, 45, 25), ui::ButtonType::Custom);
    skipButton_->setTitle_forState("跳过", ui::ControlState::Normal);
    skipButton_->setTitleColor_forState(gfx::Color::fromRGB255(153, 204, 225),
                                        ui::ControlState::Normal);
    skipButton_->titleLabel()->setFont(
        gfx::Font::fontWithName(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 18));
    skipButton_->addAction([this](ui::Control&) { skipButtonClicked(); },
                           ui::ControlEvent::TouchUpInside);
    const bool pad = DeviceTools::isPad();
    PositionTools::placeView_atTheRightBottomOfTheView_offset(
        skipButton_, screen->view(), pad ? gfx::Size{45, 25} : gfx::Size{25, 10});
    // The two moves undo each other: a button centred at y 600 goes to 320 when the search begins
    // and back to 600 when it ends.
    screen->setDidBeginSearchTeacher([this] { moveSkipToTop(); });
    screen->setDidEndSearchTeacher([this] { moveSkipTobottom(); });
    if (present)
        if (auto home = StudentGlobal::sharedInstance().homeViewController())
            home->presentViewController(screen, false);
    auto& center = base::NotificationCenter::defaultCenter();
    // Replaced rather than added, as with the wizard. This ending skips the help that
    // skipButtonClicked offers.
    center.removeObserver(this, LookForTeacherViewController::kMsgUpdateApplyStatusList);
    center.addObserver(this, LookForTeacherViewController::kMsgUpdateApplyStatusList,
                       [this](const base::Notification&) { skipPrompt(); });
    return screen;
}

void StudentNewVersionPromptManager::moveSkipBy(double dy) {
    // The copied pointer keeps this button alive through the animation even if skipButton_ is
    // replaced meanwhile. A negative dy moves it up.
    auto button = skipButton_;
    if (!button) return;
    ui::View::animate(0.6, [button, dy] {
        gfx::Point c = button->center();
        button->setCenter({c.x, c.y + dy});
    });
}

void StudentNewVersionPromptManager::moveSkipToTop() {
    moveSkipBy(-kSkipMoveDistance);
}
void StudentNewVersionPromptManager::moveSkipTobottom() {
    moveSkipBy(kSkipMoveDistance);
}

void StudentNewVersionPromptManager::skipPrompt() {
    if (auto home = StudentGlobal::sharedInstance().homeViewController())
        home->dismissViewControllerAnimated(false);
    // A target that is absent or of another type makes the cast null, and the prompt then ends
    // with the dismissal alone.
    if (auto shelf = std::dynamic_pointer_cast<StudentBookShelfViewController>(targetController()))
        shelf->createBookShelf();
}

void StudentNewVersionPromptManager::skipButtonClicked() {
    skipPrompt();
    // The help comes after the prompt is dismissed, and only when the home screen implements
    // StudentFindTeacherHelp; any other home ends here.
    auto help = std::dynamic_pointer_cast<StudentFindTeacherHelp>(
        StudentGlobal::sharedInstance().homeViewController());
    if (help) help->checkShowFindTeacherHelp();
}
