/*
 * Builds one application card and carries the teacher's answer through two requests in a row. A
 * tap on a button leads to agree or reject, which prepare the communicator with this card as
 * delegate and send the answer. Its completion only starts a reload of the relationships, and that
 * reload's success callback ends the card's life on screen. A failure in either request just shows
 * a message, so the card and its buttons stay as they were. Callbacks hold the card weakly,
 * because the card itself owns the objects that keep them.
 */
#include "src/classes/ApplyMessageView.h"

#include <algorithm>

#include "base/NotificationCenter.h"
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
#include "src/classes/RelationshipInfoManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

// Messages go to the key window instead of the card, since a successful card shrinks away while
// its message is still wanted.
void showInKeyWindow(const std::string& text) {
    AutoRemoveMessageView::show_withContainerView_completion(
        text, std::static_pointer_cast<ui::View>(ui::Application::sharedApplication().keyWindow()),
        nullptr);
}

}  // namespace

// The communicator exists only once an answer was attempted, hence the check. It was prepared with
// this card as its delegate, so that link is cleared before the card goes.
ApplyMessageView::~ApplyMessageView() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// The order matters: the card takes its size from the background image first, because the two
// buttons at the end are placed against the card's bottom corners.
void ApplyMessageView::setUp() {
    ui::View::setUp();
    std::weak_ptr<ApplyMessageView> weak = sharedAs<ApplyMessageView>();
    // The card is not in the list's scroll area yet: the loader shows no overlay.
    relationshipManager_ = std::make_shared<RelationshipInfoManager>(superview());
    relationshipManager_->setDidGetInfoFailed([] { showInKeyWindow("操作失败"); });
    // The records themselves are ignored here; their arrival is the signal that the answer has
    // gone through.
    relationshipManager_->setDidGetInfoSucceed([weak](const base::Value&) {
        if (auto self = weak.lock()) self->relationshipLoaded();
    });

    backgroundView_ = PLEUICreator::createImageViewFromImagename_use2X("apply-bk", true);
    // Keeps the origin and takes the artwork's size. The list screen later reads this size to work
    // out the card's place in its grid.
    setFrame(gfx::Rect{frame().origin, backgroundView_->frame().size});
    addSubview(backgroundView_);

    avatarView_ = PLEUICreator::createImageViewFromImagename_use2X("student-big", true);
    // Stays null when the default figure cannot be found, and the avatar view then starts without
    // a picture.
    gfx::ImagePtr placeholder;
    if (const auto path =
            PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png")))
        placeholder = gfx::Image::fromFile(*path);
    avatarView_->setImage(placeholder);
    // Only an application with an avatar address gets the round crop; the default figure keeps its
    // own shape. Half the view's width as radius makes a square view a circle.
    if (applyMessage_.avatar && !applyMessage_.avatar->empty()) {
        UIImageView_WebCache::setImageWithURL_placeholderImage(
            avatarView_, PLECommonTools::getMagicAvatarUrlStringByUrlString(*applyMessage_.avatar),
            placeholder);
        avatarView_->layerRef().setCornerRadius(avatarView_->frame().width() / 2);
        avatarView_->setClipsToBounds(true);
    }
    avatarView_->setFrame(gfx::Rect{{10, 20}, avatarView_->frame().size});
    addSubview(avatarView_);

    nameLabel_ = PLEUICreator::createLabel_color_font(
        applyMessage_.realname.value_or(""), gfx::Color::black(), gfx::Font::systemFont(16));
    PositionTools::placeView_toTheRightOfTheView_span_alignmentType(nameLabel_, avatarView_, 20,
                                                                    PositionTools::AlignTop);
    // The shift has to follow the placement, which sets the label's position. The message label is
    // placed below this one afterwards, so it moves down with it.
    nameLabel_->setFrame(nameLabel_->frame().offsetBy(0, 10));

    messageLabel_ = ui::Label::create(gfx::Rect{0, 0, 100, 0});
    messageLabel_->setText(applyMessage_.additionalMessage.value_or(""));
    messageLabel_->setTextColor(gfx::Color::fromRGB255(102, 102, 102));
    messageLabel_->setFont(gfx::Font::systemFont(12));
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    // The height of 10000 leaves the text free to wrap at a width of 100. The label then takes the
    // measured size: text measured 64 wide gives a label of 64, while a measurement of 100.5 is
    // cut to 100.
    const gfx::Size fits = messageLabel_->sizeThatFits(gfx::Size{100, 10000});
    messageLabel_->setFrame(gfx::Rect{0, 0, std::min(100.0, fits.width), fits.height});
    PositionTools::placeView_belowTheView_span_alignmentType(messageLabel_, nameLabel_, 10,
                                                             PositionTools::AlignLeft);

    auto button = [&](const char* title, const gfx::Color& colour,
                      void (ApplyMessageView::*act)()) {
        auto b = ui::Button::create(gfx::Rect{0, 0, 60, 30});
        b->setTitle_forState(title, ui::ControlState::Normal);
        b->setTitleColor_forState(colour, ui::ControlState::Normal);
        b->titleLabel()->setFont(gfx::Font::systemFont(18));
        // The action runs long after setUp has returned, so it copies the weak pointer and the
        // member pointer instead of using the outer lambda's references.
        b->addAction(
            [weak, act](ui::Control&) {
                if (auto self = weak.lock()) (self.get()->*act)();
            },
            ui::ControlEvent::TouchUpInside);
        return b;
    };
    acceptButton_ = button("接受", gfx::Color::fromRGB255(23, 126, 251), &ApplyMessageView::agree);
    rejectButton_ = button("拒绝", gfx::Color::fromRGB255(237, 28, 36), &ApplyMessageView::reject);
    PositionTools::placeView_atTheRightBottomOfTheView_offset(acceptButton_, sharedAs<ui::View>(),
                                                              {32, 5});
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(rejectButton_, sharedAs<ui::View>(),
                                                             {32, 5});
}

// Called before each request: the communicator is made once and kept, but its delegate and loading
// view are set anew. The superview is read at this moment, so a card that has been added to the
// list by now passes the scroll area.
void ApplyMessageView::createServerCommunicator() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<ApplyMessageView>()),
        superview());
}

void ApplyMessageView::agree() {
    createServerCommunicator();
    serverCommunicator_->agreeApplicationFrom(applyMessage_.applicantId);
}

// Nothing is sent on the tap itself. The request goes out only from the dialog's dismiss callback,
// and cancelling has no callback at all.
void ApplyMessageView::reject() {
    createServerCommunicator();
    std::weak_ptr<ApplyMessageView> weak = sharedAs<ApplyMessageView>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismissWithTextField_onCancel(
            "提示", "您可以输入拒绝理由", std::string("取消"), {"确定"},
            [weak](long, const std::shared_ptr<ui::TextField>& field) {
                // A dialog without a text field counts as an empty reason, which askForReject
                // accepts.
                if (auto self = weak.lock())
                    self->askForReject(field ? field->text() : std::string());
            },
            nullptr);
}

void ApplyMessageView::askForReject(const std::string& reason) {
    // The result reads opposite to the function's name: true means the text was refused, so
    // nothing is sent. The two flags allow special characters and an empty reason.
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                reason, kReasonLimit, true, true, std::string("拒绝理由")))
        return;
    createServerCommunicator();
    serverCommunicator_->rejectApplicationFrom_withMessage(applyMessage_.applicantId, reason);
}

void ApplyMessageView::requestRelationship() {
    relationshipManager_->requestRelationshipInfo();
}

// Reached after both agree and reject; the reply's content is not read.
void ApplyMessageView::handleRequestCompletion(net::HttpRequest&) {
    // The answer counts once the pending list no longer needs it.
    requestRelationship();
}

void ApplyMessageView::handleRequestFail(net::HttpRequest&) {
    showInKeyWindow("操作失败");
}

// Last step of a successful answer. The notification waits for the end of the animation, so the
// other cards do not move up while this one is still shrinking.
void ApplyMessageView::relationshipLoaded() {
    showInKeyWindow("操作成功");
    std::weak_ptr<ApplyMessageView> weak = sharedAs<ApplyMessageView>();
    // The target is the card's own centre, so it shrinks on the spot.
    PelinorAnimator::disappearToPosition_withView_duration_completion(
        center(), sharedAs<ui::View>(), kLeaveSeconds, [weak] {
            // Posts the card itself as the object, because the list screen finds the entry to
            // remove by comparing pointers.
            if (auto self = weak.lock())
                base::NotificationCenter::defaultCenter().post(
                    kDoneMessage, base::Value(std::static_pointer_cast<base::Object>(self)));
        });
}
