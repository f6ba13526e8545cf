/*
 * Runs a student tile from bare record to finished request. The tile gets its picture, name and
 * gestures when it first joins a view; a drag then lifts it into the class table, and the drop
 * either slides it back or asks the service for a class change. Move, befriend and delete share
 * one communicator, and the tag set before each request picks the branch that handles the answer.
 * Results leave the tile as notifications, while the screen is told directly about drag progress
 * and loading. The original superview and position must be set from outside, since the way back
 * relies on them.
 */
#include "src/classes/StudentView.h"

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/classes/ManageClassViewController.h"
#include "src/classes/RelationshipInfoManager.h"
#include "src/classes/Student.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr double kAvatarSize = 80;

// The stock figure, decoded once and shared by the tiles that show it (while any does). Its file
// is looked for once a task: the tiles a scroll brings in share one look.
gfx::ImagePtr tileDefaultFigure() {
    // The weak pointer lets the picture go once no tile holds it, and the path remembers which
    // file it came from. A first tile in a task looks up the path; nine more made in that same
    // task return at the first check. In a later task the path is looked up again, but the file is
    // decoded again only if the path has changed or the picture has gone.
    static std::string sharedPath;
    static std::weak_ptr<const gfx::Image> shared;
    static std::uint64_t lookedInTask = 0;
    const std::uint64_t task = base::RunLoop::main().tasksRun();
    if (auto image = shared.lock(); image && task == lookedInTask) return image;
    lookedInTask = task;
    const auto path =
        PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png"));
    // With no file there is no placeholder, and the next call looks again, because the early
    // return above needs a live picture.
    if (!path) return nullptr;
    if (auto image = shared.lock(); image && sharedPath == *path) return image;
    gfx::ImagePtr image = gfx::Image::fromFile(*path);
    sharedPath = *path;
    shared = image;
    return image;
}

base::Value tileObjectValue(const std::shared_ptr<base::Object>& object) {
    return base::Value(object);
}

}  // namespace

std::shared_ptr<StudentView> StudentView::initWithInfo(std::shared_ptr<Student> student) {
    return make<StudentView>(std::move(student));
}

StudentView::StudentView(std::shared_ptr<Student> student)
    : RemovableView(gfx::Rect{0, 0, kWidth, kHeight}, DeleteStateListener::Owner),
      studentInfo_(std::move(student)) {
    // An empty record stands in for a null student, so the other methods can read studentInfo_
    // without checking it.
    if (!studentInfo_) studentInfo_ = std::make_shared<Student>();
}

StudentView::~StudentView() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StudentView::setUp() {
    RemovableView::setUp();
}

// Joining a view is what triggers the content; without a superview nothing is made. A drag changes
// the superview too, so this can run many times for one tile.
void StudentView::didMoveToSuperview() {
    RemovableView::didMoveToSuperview();
    if (superview()) makeContentIfNeeded();
}

void StudentView::makeContentIfNeeded() {
    // The label doubles as the mark that content exists, as hasContent() also reads it. Without
    // this return, each change of superview would add another set of gestures and another label.
    if (nameLabel_) return;
    addLongPress();
    // Must come before the label, which is placed relative to the avatar view.
    setDefautAvatar();
    nameLabel_ = ui::Label::create();
    nameLabel_->setText(studentInfo_->realName().empty() ? studentInfo_->name()
                                                         : studentInfo_->realName());
    nameLabel_->setTextColor(gfx::Color::black());
    nameLabel_->setFont(
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 14));
    nameLabel_->sizeToFit();
    addSubview(nameLabel_);
    PositionTools::placeView_belowTheView_span(nameLabel_, avatarView_, 10);

    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    pan->addTarget_action<StudentView, ui::GestureRecognizer>(sharedAs<StudentView>(),
                                                              &StudentView::handleFreePan);
    addGestureRecognizer(pan);
    // The tile owns the recognizer, so a strong pointer in its callback would make a cycle and
    // keep the tile alive for good.
    std::weak_ptr<StudentView> weak = sharedAs<StudentView>();
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTap();
    }));
}

bool StudentView::hasAvatar() const {
    return !studentInfo_->avatar().empty();
}

// Builds a new image view instead of resetting the old one, which also undoes the picture put in
// by setSelectedInoClassAvatar. The old view's load is cancelled first, as its result would go to
// a discarded view. A student with an avatar address gets a round clip, radius 80 / 2 = 40, and
// sees the placeholder until the load finishes.
void StudentView::setDefautAvatar() {
    if (avatarView_) {
        UIImageView_WebCache::cancelCurrentImageLoad(avatarView_.get());
        avatarView_->removeFromSuperview();
    }
    avatarView_ = ui::ImageView::create(gfx::Rect{0, 0, kAvatarSize, kAvatarSize});
    const gfx::ImagePtr placeholder = tileDefaultFigure();
    avatarView_->setImage(placeholder);
    if (hasAvatar()) {
        avatarView_->layerRef().setCornerRadius(kAvatarSize / 2);
        avatarView_->setClipsToBounds(true);
        UIImageView_WebCache::setImageWithURL_placeholderImage(
            avatarView_, PLECommonTools::getMagicAvatarUrlStringByUrlString(studentInfo_->avatar()),
            placeholder);
    }
    addSubview(avatarView_);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(avatarView_, sharedAs<ui::View>(), 10);
}

// Changes only the stock figure: a student's own avatar stays, and a tile without content has no
// view to change.
void StudentView::setSelectedInoClassAvatar() {
    if (hasAvatar() || !avatarView_) return;
    avatarView_->setImage(gfx::Image::imageNamed("student-laugh"));
}

void StudentView::handleTap() {
    base::Value info = base::Value::dictionary();
    info.set("StudentId", tileObjectValue(studentInfo_));
    base::NotificationCenter::defaultCenter().post(kClickedMessage, base::Value(), info);
}

void StudentView::handleFreePan(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    auto parent = superview();
    if (!pan || !parent) return;
    const gfx::Point t = pan->translationInView(parent);
    setCenter(gfx::Point{center().x + t.x, center().y + t.y});
    // Zeroing the translation makes the next event report only the new step. From x = 100, moves
    // of 12 and then 5 end at 117; without the reset the second event would read 17 and the tile
    // would land at 129.
    pan->setTranslation_inView(gfx::Point{0, 0}, parent);
    auto screen = manageClassVC();
    auto table = classContainer();
    switch (recognizer.state()) {
        case ui::GestureRecognizerState::Began: {
            if (table) {
                // The centre is converted while the tile is still in its old parent, then set
                // again after the change of parent, so the tile stays under the finger.
                const gfx::Point p = parent->convertPoint_toView(center(), table);
                table->addSubview(sharedAs<ui::View>());
                setCenter(p);
            }
            // The area takes no touches during the drag; the branch for the end or cancel of the
            // gesture turns them on again, whichever way the drop goes.
            if (auto area = originalSuperview()) area->setUserInteractionEnabled(false);
            if (screen) screen->studentViewMoveStarted();
            break;
        }
        case ui::GestureRecognizerState::Ended:
        case ui::GestureRecognizerState::Cancelled: {
            // isCaptured_ is set from outside through its setter. A tile not captured at the drop,
            // or one with no screen, goes back without a request.
            if (isCaptured_ && screen) {
                targetClassId_ = screen->getStudentViewTargetClassId(*this);
                askForChangeClass();
            } else {
                setDefautAvatar();
                resetPositionInNoClassContainer();
            }
            if (auto area = originalSuperview()) area->setUserInteractionEnabled(true);
            if (screen) screen->studentViewMoveFinished();
            base::NotificationCenter::defaultCenter().post(kCapturedMessage);
            break;
        }
        default:
            if (screen) screen->checkIsStudentInClass(*this);
            break;
    }
}

// Slides the tile to originalPosition_. If it lies in another view, its centre is converted into
// the area first so the slide starts where the tile is seen; if it has no parent it is simply
// added again; if it is already in the area only the slide remains. Without an area nothing
// happens.
void StudentView::resetPositionInNoClassContainer() {
    auto area = originalSuperview();
    if (!area) return;
    if (auto parent = superview(); parent && parent != area) {
        const gfx::Point p = parent->convertPoint_toView(center(), area);
        area->addSubview(sharedAs<ui::View>());
        setCenter(p);
    } else if (!parent) {
        area->addSubview(sharedAs<ui::View>());
    }
    if (auto screen = manageClassVC()) screen->didMoveStudentFromClass(sourceClassId_);
    std::weak_ptr<StudentView> weak = sharedAs<StudentView>();
    const gfx::Point to = originalPosition_;
    ui::View::animate(kMoveSeconds, [weak, to] {
        if (auto self = weak.lock()) self->setCenter(to);
    });
}

void StudentView::askForChangeClass() {
    // A drop on the tile's own class, including -1 onto -1, needs no request.
    if (sourceClassId_ == targetClassId_) {
        setDefautAvatar();
        resetPositionInNoClassContainer();
        return;
    }
    askForChangeClassFrom_to(sourceClassId_, targetClassId_);
}

// The communicator is made at the first request and reused, but this tile is handed over as
// delegate again before each one.
void StudentView::prepareCommunicator() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<StudentView>()), nullptr);
}

void StudentView::askForChangeClassFrom_to(std::int64_t sourceClassId, std::int64_t targetClassId) {
    prepareCommunicator();
    if (auto screen = manageClassVC()) screen->startLoadingAnimation();
    serverCommunicator_->setTag(kTagMove);
    // Kept until the answer, because createFriendsRelationship needs it then. From -1 to 7, the
    // change request is sent and later the befriend request for 7; from 12 to -1, the removal from
    // 12 is sent and no befriending follows.
    toClassId_ = targetClassId;
    if (targetClassId == -1) {
        serverCommunicator_->removeStudent_fromClass(studentInfo_->studentId(), sourceClassId);
    } else {
        serverCommunicator_->changeStudent_fromClass_toClass(studentInfo_->studentId(),
                                                             sourceClassId, targetClassId);
    }
}

void StudentView::createFriendsRelationship() {
    if (toClassId_ != -1) {
        prepareCommunicator();
        serverCommunicator_->setTag(kTagFriend);
        serverCommunicator_->createFriendRelationshipWithStudent_inClass(studentInfo_->studentId(),
                                                                         toClassId_);
    }
    // Cleared after use, so a second call sends nothing until another move sets it.
    toClassId_ = -1;
}

void StudentView::executeRemoveAction() {
    prepareCommunicator();
    if (auto screen = manageClassVC()) screen->startLoadingAnimation();
    serverCommunicator_->setTag(kTagDelete);
    serverCommunicator_->removeRelationshipWith(studentInfo_->studentId());
}

void StudentView::actionAfterRemoveSelf() {
    base::NotificationCenter::defaultCenter().post(kDeleteMessage,
                                                   tileObjectValue(sharedAs<StudentView>()));
}

// Only tiles on the same side as the pressed one agree: if that tile has fromNoClass_ true, a tile
// with false refuses. A value that holds no StudentView gives false.
bool StudentView::canShowDeleteButton(const base::Value& pressedView) {
    auto other = pressedView.objectAs<StudentView>();
    return other && other->fromNoClass_ == fromNoClass_;
}

void StudentView::backToOriginalClass() {
    base::NotificationCenter::defaultCenter().post(kBackMessage,
                                                   tileObjectValue(sharedAs<StudentView>()));
}

// Acts only on a tile that has left its view while its area still exists. The transform is cleared
// first, so the tile returns at full size.
void StudentView::comeBackAfterFailedDelete() {
    auto area = originalSuperview();
    if (!area || superview()) return;
    setTransform(gfx::AffineTransform::identity());
    setCenter(originalPosition_);
    area->addSubview(sharedAs<ui::View>());
}

void StudentView::handleRequestCompletion(net::HttpRequest& request) {
    auto screen = manageClassVC();
    switch (request.tag()) {
        case kTagDelete:
            if (screen) screen->stopLoadingAnimation();
            actionAfterRemoveSelf();
            // Made with the tile before, when the tile knew no screen yet: no loading box.
            if (!relationshipInfoManager_)
                relationshipInfoManager_ = std::make_shared<RelationshipInfoManager>();
            relationshipInfoManager_->requestRelationshipInfo();
            break;
        case kTagMove: {
            if (screen) screen->stopLoadingAnimation();
            setDefautAvatar();
            // Posted before the animation starts, so listeners hear of the departure while the
            // tile is still shrinking.
            actionAfterRemoveSelf();
            if (screen) screen->didMoveStudentFromClass(sourceClassId_);
            // The animation blocks hold the tile strongly, so it lives to the end of the shrink
            // even if its other owners let go of it.
            auto self = sharedAs<StudentView>();
            const gfx::Point to = disappearPosition_;
            ui::View::animate(
                kMoveSeconds,
                [self, to] {
                    self->setCenter(to);
                    // At 0.01 the 80 by 120 tile is drawn about 0.8 by 1.2, practically gone
                    // before it is removed.
                    self->setTransform(gfx::AffineTransform::identity().scaled(0.01, 0.01));
                },
                [self](bool) {
                    // Set before the post, so listeners to kAddToClassMessage already see the new
                    // state.
                    self->fromNoClass_ = false;
                    base::NotificationCenter::defaultCenter().post(kAddToClassMessage,
                                                                   tileObjectValue(self));
                    self->removeFromSuperview();
                    // Restored only after the tile has left its view, so it doesn't flash back to
                    // full size and is ready to be shown again.
                    self->setTransform(gfx::AffineTransform::identity());
                    self->updateIndexLabel();
                });
            createFriendsRelationship();
            break;
        }
        default:
            if (screen) screen->stopLoadingAnimation();
            break;
    }
}

void StudentView::handleRequestFail(net::HttpRequest& request) {
    if (auto screen = manageClassVC()) screen->stopLoadingAnimation();
    switch (request.tag()) {
        case kTagDelete:
            AutoRemoveMessageView::show_withContainerView_completion("删除学生失败", nullptr,
                                                                     nullptr);
            comeBackAfterFailedDelete();
            break;
        case kTagMove:
            AutoRemoveMessageView::show_withContainerView_completion("调整班级失败", nullptr,
                                                                     nullptr);
            // Drops the pending target, so no befriend request can follow a move that failed.
            toClassId_ = -1;
            resetPositionInNoClassContainer();
            break;
        // A failed befriend request shows no message and leaves the tile where it is.
        default:
            break;
    }
}
