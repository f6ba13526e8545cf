/*
 * Builds the bottom bar's two buttons and turns their presses into calls on the blocks the page
 * has set. A guidance press counts itself, presents the friend picker and tells the page; the
 * friend chosen there comes back through handleDidSelectFriend and goes on to the page with the
 * current guidance type. A next press runs the page's own block or, without one, posts a
 * page-swipe notification. The buttons' selected states link the two paths: pressing one clears
 * the other, and a chosen friend counts only while the guidance button is selected.
 */
#include "src/templates/student/StudentAskHelpView.h"

#include "base/NotificationCenter.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace student_ask_help {

// The sizes of the bar by device class.
struct Metrics {
    double barHeight;
    gfx::Size button;
    double titleSize;
    // Height is the distance up from the bottom edge, width the distance in from the side.
    gfx::Size guidanceOffset;  // from the bar's bottom-left corner
    gfx::Size nextOffset;      // from the bar's bottom-right corner
};

// The first matching device class wins, and a device that matches none gets the last row. The
// values are worked out anew on each call, so nothing is cached.
Metrics metrics() {
    if (DeviceTools::isPad()) return {50, {110, 50}, 15, {25, 10}, {25, 20}};
    if (DeviceTools::is3p5InchPhone()) return {38, {70, 40}, 8, {16, 2}, {13, 10}};
    if (DeviceTools::is5p5InchPhone()) return {38, {83.3, 25}, 12, {16, 20}, {15, 20}};
    if (DeviceTools::is4p7InchPhone())
        return {38, {82.11, 46.92}, 11.73, {16, 2.346}, {15.249, 11.73}};
    return {38, {70, 40}, 10, {16, 2}, {13, 10}};
}

// The controller the picker is presented from: the navigation controller of the screen that
// shows the page, else that screen, else the window's root.
std::shared_ptr<ui::ViewController> presenterFor(const ui::View& view) {
    // Climbs from the bar through its responders to the nearest view controller, so the picker
    // opens over the screen that really holds this page.
    for (auto responder = view.nextResponder(); responder; responder = responder->nextResponder()) {
        if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(responder)) {
            if (auto nav = controller->navigationController()) return nav;
            return controller;
        }
    }
    // Reached when the bar is not inside a controller's view. The result can be null, which the
    // caller has to check.
    auto window = ui::Application::sharedApplication().keyWindow();
    return window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())
                  : nullptr;
}

}  // namespace student_ask_help

double StudentAskHelpView::barHeight() {
    return student_ask_help::metrics().barHeight;
}

std::shared_ptr<StudentAskHelpView> StudentAskHelpView::create(const gfx::Rect& frame) {
    return ui::View::make<StudentAskHelpView>(frame);
}

// Only the origin of `frame` is used, so a page can pass an empty rectangle and still get a
// full-width bar, 50 high on a tablet.
StudentAskHelpView::StudentAskHelpView(const gfx::Rect& frame)
    : ui::View(gfx::Rect(frame.x(), frame.y(), ui::Screen::mainScreen().bounds().width(),
                         barHeight())) {}

StudentAskHelpView::~StudentAskHelpView() {
    didSelectSendFriendForGuidance_ = nullptr;
}

void StudentAskHelpView::setUp() {
    ui::View::setUp();
    // Has to run before createLeftContents, which reads buttonFont_ and buttonFrame_.
    initVariables();
    createLeftContents();
    createRightContents();
    createFriendListVC();
}

void StudentAskHelpView::initVariables() {
    buttonFont_ = PLECommonTools::pingFangLightFont(DeviceTools::is5p5InchPhone() ? 10 : 14);
    const gfx::Size size = student_ask_help::metrics().button;
    buttonFrame_ = gfx::Rect(0, 0, size.width, size.height);
}

void StudentAskHelpView::createLeftContents() {
    const auto m = student_ask_help::metrics();
    // The bar owns its buttons, so their handlers hold it weakly; a strong capture would make a
    // cycle.
    std::weak_ptr<StudentAskHelpView> weak = sharedAs<StudentAskHelpView>();
    guidanceButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kGuidanceTitle, gfx::Color::fromRGB255(128, 128, 128), buttonFont_, buttonFrame_,
            ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->guidanceButtonClicked();
            });
    guidanceButton_->setBackgroundImage_forState(
        gfx::Image::imageNamed(
            PLECommonTools::getImageNameByDeviceBasedOnPad("student_bottom_guidance_button")),
        ui::ControlState::Normal);
    // Overrides the buttonFont_ size passed above: on a tablet the title goes from 14 to 15, on a
    // 5.5-inch phone from 10 to 12. buttonFont_ itself keeps the old size.
    guidanceButton_->titleLabel()->setFont(PLECommonTools::pingFangLightFont(m.titleSize));
    guidanceButton_->setAlpha(0);
    addSubview(guidanceButton_);
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(guidanceButton_, sharedAs<ui::View>(),
                                                             m.guidanceOffset);
}

void StudentAskHelpView::createRightContents() {
    const auto m = student_ask_help::metrics();
    std::weak_ptr<StudentAskHelpView> weak = sharedAs<StudentAskHelpView>();
    nextPageButton_ =
        PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad("student_bottom_next_page_button"), "",
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->nextPageButtonClicked();
            },
            DeviceTools::isPad());
    // The button can be missing when its picture cannot be made, which is why the other methods
    // check it before use while guidanceButton_ is used directly.
    if (!nextPageButton_) return;
    nextPageButton_->setAccessibilityIdentifier("nextPageButton");
    nextPageButton_->setAlpha(0);
    addSubview(nextPageButton_);
    PositionTools::placeView_atTheRightBottomOfTheView_offset(nextPageButton_, sharedAs<ui::View>(),
                                                              m.nextOffset);
}

void StudentAskHelpView::createFriendListVC() {
    auto* navigator = ScreenNavigator::current();
    // friendListVC_ then stays null, and guidanceButtonClicked skips the presentation.
    if (!navigator) return;
    std::weak_ptr<StudentAskHelpView> weak = sharedAs<StudentAskHelpView>();
    friendListVC_ = navigator->makeFriendsList(kGuidanceTitle, true,
                                               [weak](const ScreenNavigator::ChatFriend& chosen) {
                                                   if (auto self = weak.lock())
                                                       self->handleDidSelectFriend(chosen.chatName);
                                               });
}

void StudentAskHelpView::assignGuidanceButtonType(std::int64_t type) {
    // Stored before the switch, so an unknown type is kept too: after type 7 the title stays as it
    // was, but a chosen friend is reported with 7.
    type_ = type;
    const char* title = nullptr;
    switch (type) {
        case Pronunciation:
            title = "求点评发音";
            break;
        case ReadingAloud:
            title = "求点评朗读";
            break;
        case Answer:
            title = "求点评回答";
            break;
        default:
            return;
    }
    guidanceButton_->setTitle_forState(title, ui::ControlState::Normal);
}

void StudentAskHelpView::showGuidanceButton() {
    guidanceButton_->setAlpha(1);
}

void StudentAskHelpView::hideGuidanceButton() {
    guidanceButton_->setAlpha(0);
}

void StudentAskHelpView::showNextPageButton() {
    if (nextPageButton_) nextPageButton_->setAlpha(1);
}

void StudentAskHelpView::guidanceButtonClicked() {
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // This counter is shared by the whole app; the page keeps its own count in the block called at
    // the end.
    collector.setEvaluationTimes(collector.evaluationTimes() + 1);
    // Opens the gate that handleDidSelectFriend checks, so it has to be set before the picker can
    // answer.
    guidanceButton_->setSelected(true);
    if (nextPageButton_) nextPageButton_->setSelected(false);
    if (friendListVC_) {
        friendListVC_->setTitle(kGuidanceTitle);
        if (auto presenter = student_ask_help::presenterFor(*this)) {
            // The same picker is used for each press, wrapped in a new navigation controller.
            presenter->presentViewController(ui::NavigationController::create(friendListVC_), true);
        }
    }
    // Runs whether or not a picker could be presented, so the page must not take it as proof that
    // one is on screen.
    if (didClickedGuidanceButton_) didClickedGuidanceButton_();
}

void StudentAskHelpView::handleDidSelectFriend(const std::string& chatAccount) {
    // A choice is dropped if the next button was pressed since, because that clears the selection,
    // or if the page has set no block.
    if (!guidanceButton_->isSelected() || !didSelectSendFriendForGuidance_) return;
    didSelectSendFriendForGuidance_(chatAccount, type_);
}

void StudentAskHelpView::nextPageButtonClicked() {
    if (nextPageButton_) nextPageButton_->setSelected(true);
    // From here on a friend chosen in the picker is ignored, until the guidance button is pressed
    // again.
    guidanceButton_->setSelected(false);
    // The block may release the page, and with it this bar.
    auto keep = sharedAs<StudentAskHelpView>();
    // A page that sets this block takes over the move completely: no notification is posted.
    if (didClickedNextButtonAndDoActionsBySelf_) {
        didClickedNextButtonAndDoActionsBySelf_();
    } else {
        base::NotificationCenter::defaultCenter().post(
            notify::kDidPageSwiped, base::Value(keep),
            base::Value::dictionary({{"SwipeDirectionKey", 0}}));
    }
    // Runs after either branch. It reads a member of the bar after the page may have gone, so
    // `keep` has to last until here.
    if (didClickedNextButtonAndDoActionsAuto_) didClickedNextButtonAndDoActionsAuto_();
}
