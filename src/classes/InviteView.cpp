/*
 * Builds the card in setUp and carries the teacher's answer to the server and back into the
 * student area. A button press resets the background and leads to agree() or reject(); both renew
 * the communicator and tag the request, and the completion handler reads that tag to tell the two
 * answers apart. The handler finds the area through the view hierarchy, takes the card out of it
 * and, after an acceptance, lets a student tile start where the avatar was. The student must be
 * set before an acceptance completes, as the tile is built from it.
 */
#include "src/classes/InviteView.h"

#include "src/Common/tools/Notifications.h"
#include "src/classes/ClassAdministrationViewController.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/classes/ManageClassViewController.h"
#include "src/classes/Student.h"
#include "src/classes/StudentContainerView.h"
#include "src/classes/StudentView.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

constexpr const char* kBackground = "manageclass-invite-background.png";

gfx::Font inviteFont(double size) {
    return gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), size);
}

}  // namespace

InviteView::~InviteView() {
    // The communicator exists only once an answer was begun; a request still running is dropped
    // with the card.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void InviteView::setUp() {
    ui::View::setUp();
    backgroundView_ = PLEUICreator::createImageViewFromImagename_use2X(kBackground, true);
    // The card takes the size of its background picture, so this has to come before the views that
    // are placed against the card's edges.
    setFrame(gfx::Rect{frame().origin, backgroundView_->frame().size});
    addSubview(backgroundView_);

    avatarView_ = ui::ImageView::create(gfx::Rect{20, 23, 80, 80});
    // Half of the 80 point side, which makes the avatar a circle; the clipping cuts the picture to
    // it.
    avatarView_->layerRef().setCornerRadius(40);
    avatarView_->setClipsToBounds(true);
    // Stays null when the default figure has no path; the same image is shown at once and handed
    // to the web loader as its placeholder.
    gfx::ImagePtr placeholder;
    if (const auto path =
            PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png")))
        placeholder = gfx::Image::fromFile(*path);
    avatarView_->setImage(placeholder);
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        avatarView_,
        PLECommonTools::getMagicAvatarUrlStringByUrlString(applyInfo_.avatar.value_or("")),
        placeholder);
    addSubview(avatarView_);

    nameLabel_ = ui::Label::create(gfx::Rect{0, 0, 125, 35});
    nameLabel_->setText(applyInfo_.realname.value_or(""));
    nameLabel_->setTextColor(gfx::Color::fromRGB255(100, 100, 100));
    nameLabel_->setFont(inviteFont(24));
    nameLabel_->setTextAlignment(gfx::TextAlignment::Left);
    addSubview(nameLabel_);
    PositionTools::placeView_atTheRightTopOfTheView_offset(nameLabel_, sharedAs<ui::View>(),
                                                           {12, 15});
    messageView_ = ui::TextView::create(gfx::Rect{0, 0, 120, 70});
    messageView_->setText(applyInfo_.additionalMessage.value_or(""));
    messageView_->setTextColor(gfx::Color::fromRGB255(153, 153, 153));
    messageView_->setFont(inviteFont(14));
    messageView_->setTextAlignment(gfx::TextAlignment::Left);
    messageView_->setEditable(false);
    messageView_->setBackgroundColor(gfx::Color::clear());
    addSubview(messageView_);
    PositionTools::placeView_belowTheView_span(messageView_, nameLabel_, 0);
    // Only the y found by the placement above is kept: the left edge is lined up with the name and
    // the size set back to 120 by 70.
    messageView_->setFrame(
        gfx::Rect{nameLabel_->frame().minX(), messageView_->frame().minY(), 120, 70});

    // The card owns its buttons and they own these actions, so a strong pointer here would keep
    // the card alive through its own children.
    std::weak_ptr<InviteView> weak = sharedAs<InviteView>();
    // Both buttons come from this builder. The inner actions outlive it and so capture by value;
    // the pressed picture name is kept as a bare pointer and must therefore be a string literal or
    // otherwise live as long as the button.
    auto button = [&](const char* title, const gfx::Color& colour, void (InviteView::*action)(),
                      const char* pressed) {
        auto b = ui::Button::create(gfx::Rect{0, 0, 134, 37});
        b->setTitle_forState(title, ui::ControlState::Normal);
        b->setTitleColor_forState(colour, ui::ControlState::Normal);
        b->titleLabel()->setFont(inviteFont(17));
        // Keeps the two answers from being pressed at the same time.
        b->setExclusiveTouch(true);
        b->addAction(
            [weak, action](ui::Control&) {
                if (auto self = weak.lock()) (self.get()->*action)();
            },
            ui::ControlEvent::TouchUpInside);
        // The card's background follows the held button.
        b->addAction(
            [weak, pressed](ui::Control&) {
                if (auto self = weak.lock()) self->setBackgroundPicture(pressed);
            },
            ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragEnter);
        // A release inside the button is not in this list: acceptInvite and refusedInvite put the
        // normal background back themselves. A finger that slides out restores it here, and
        // sliding back in shows the pressed picture again.
        b->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->setBackgroundPicture(kBackground);
            },
            ui::ControlEvent::TouchUpOutside | ui::ControlEvent::TouchDragExit |
                ui::ControlEvent::TouchCancel);
        addSubview(b);
        return b;
    };
    refuseButton_ = button("拒绝", gfx::Color::red(), &InviteView::refusedInvite,
                           "manageclass-invite-refuse.png");
    acceptButton_ = button("接受", gfx::Color::black(), &InviteView::acceptInvite,
                           "manageclass-invite-accept.png");
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(refuseButton_, sharedAs<ui::View>(),
                                                             {0, 0});
    PositionTools::placeView_atTheRightBottomOfTheView_offset(acceptButton_, sharedAs<ui::View>(),
                                                              {0, 0});
}

void InviteView::setBackgroundPicture(const char* name) {
    backgroundView_->setImage(PLEUICreator::createImage(name));
}

void InviteView::acceptInvite() {
    setBackgroundPicture(kBackground);
    agree();
}

void InviteView::refusedInvite() {
    setBackgroundPicture(kBackground);
    reject();
}

// Gives each answer a communicator of its own after clearing the previous one. The loading
// indicator goes into the superview, so the card should already be in the hierarchy. The tag has
// to be set after this call, as it belongs to the new communicator.
void InviteView::initServerCommunicator() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<InviteView>()), superview());
}

void InviteView::agree() {
    initServerCommunicator();
    serverCommunicator_->setTag(kTagAccept);
    serverCommunicator_->agreeApplicationFrom(applyInfo_.applicantId);
}

void InviteView::reject() {
    initServerCommunicator();
    std::weak_ptr<InviteView> weak = sharedAs<InviteView>();
    // Nothing is sent until the dialog is confirmed; cancelling has no handler and leaves the card
    // as it is. A missing text field counts as an empty reason.
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismissWithTextField_onCancel(
            "提示", "您可以输入拒绝理由", std::string("取消"), {"确定"},
            [weak](long, const std::shared_ptr<ui::TextField>& field) {
                auto self = weak.lock();
                if (!self) return;
                self->askForReject(field ? field->text() : std::string());
            },
            nullptr);
}

void InviteView::askForReject(const std::string& reason) {
    // A true result means the reason was turned down, so nothing is sent. The two flags allow
    // special characters and an empty reason.
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                reason, kReasonLimit, true, true, std::string("拒绝理由")))
        return;
    initServerCommunicator();
    serverCommunicator_->setTag(kTagRefuse);
    serverCommunicator_->rejectApplicationFrom_withMessage(applyInfo_.applicantId, reason);
}

void InviteView::handleRequestCompletion(net::HttpRequest& request) {
    const std::int64_t tag = request.tag();
    // The card lies in a scroll view whose parent is the student area. Both are looked up before
    // the card is animated away; the area is null when the card is placed elsewhere.
    auto scroll = superview();
    auto area =
        std::dynamic_pointer_cast<StudentContainerView>(scroll ? scroll->superview() : nullptr);
    // Holds the card while it is erased from the area's array below.
    auto self = sharedAs<InviteView>();
    // The avatar's centre is in card coordinates, while the tile will be a child of the scroll
    // view, so it is converted while the card is still in place.
    const gfx::Point avatarCentre =
        scroll ? convertPoint_toView(avatarView_->center(), scroll) : avatarView_->center();
    PelinorAnimator::disappearToPosition_withView_duration_completion(center(), self, kMoveSeconds,
                                                                      nullptr);
    if (area) {
        auto& cards = area->inviteArray();
        const auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& card) {
            return card->applyInfo().applicantId == applyInfo_.applicantId;
        });
        if (it != cards.end()) cards.erase(it);
    }
    // Posted for both answers, with or without an area, and after the card has left the array.
    base::NotificationCenter::defaultCenter().post(notify::kMsgFindNewRelationShipDone);
    if (!area) return;
    if (tag == kTagAccept) {
        auto tile = StudentView::initWithInfo(studentInfo_);
        if (auto screen = manageVC_.lock()) screen->addStudent(tile);
        // -1 stands for students in no class.
        tile->setSourceClassId(-1);
        area->scrollArea()->addSubview(tile);
        // Set outside the animation, so that the flight begins at the avatar; addStudent inside
        // the block then gives the tile its place. The remaining cards close the gap only when the
        // flight has ended, whereas a refusal moves them at once.
        tile->setCenter(avatarCentre);
        ui::View::animate(
            kMoveSeconds, [area, tile] { area->addStudent(tile); },
            [area](bool) { area->resetInviteViewsPositions(); });
        ClassAdministrationViewController::refreshChatFriendList();
    } else {
        area->resetInviteViewsPositions();
    }
}

void InviteView::handleRequestFail(net::HttpRequest&) {
    // The message goes on the key window rather than the card. The card stays in the array, so
    // either button can be pressed again.
    AutoRemoveMessageView::show_withContainerView_completion(
        "操作失败",
        std::static_pointer_cast<ui::View>(ui::Application::sharedApplication().keyWindow()),
        nullptr);
}
