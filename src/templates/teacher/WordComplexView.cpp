/*
 * Turns one teacher page between two faces built from two records of the same dictionary, moving
 * shared pictures across when there are some. setUp() lets the base build first, then keeps the
 * record, makes the first face and listens for the turn notification; the back button asks for the
 * same turn. gotoCompareView() builds the other face unseen in nextView_, animates, and hands over
 * to actionAfterViewTransition(), which flips the state and promotes that face to currentView_.
 * The hooks for help, picture ids and transitions pass to currentView_, so until the hand-over
 * they still reach the old face.
 */
#include "src/templates/teacher/WordComplexView.h"
#include "src/storage/TeacherGlobal_Stores.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/templates/teacher/CompareContainerView.h"
#include "ui/Button.h"

using base::Value;

namespace {

constexpr gfx::Color kBackTitleColor = gfx::Color::fromRGB255(240, 184, 0);
// Length of the picture move between the faces, or of the whole cross-fade when they share no
// picture.
constexpr double kSwitchDuration = 0.5;
// Runs after the picture move, so a turn with shared pictures takes 0.5 + 0.1 = 0.6 in all.
constexpr double kFadeInDuration = 0.1;

}  // namespace

std::shared_ptr<WordComplexView> WordComplexView::create(const gfx::Rect& frame,
                                                         const Value& record) {
    return ui::View::make<WordComplexView>(frame, record);
}

WordComplexView::~WordComplexView() {
    auto& center = base::NotificationCenter::defaultCenter();
    // Both entries were registered under this raw pointer, so they must go before the object does.
    center.removeObserver(this, notify::kMsgGotoCompareView);
    center.removeObserver(this, notify::kDidAContentTemplateCreated);
}

void WordComplexView::setUp() {
    TeacherBaseTemplateView::setUp();
    // A record that is not a dictionary becomes an empty one, and getPageId() then answers
    // nullopt.
    complexInfo_ = info_.isDictionary() ? info_.copy() : Value::dictionary();
    isShowingSingleWord_ = true;
    currentView_ = makeFace(complexInfo_.get("SingleWordInfo"));
    auto self = sharedAs<WordComplexView>();
    auto& center = base::NotificationCenter::defaultCenter();
    // The notification center keeps these closures. A strong pointer in them would keep the page
    // alive, and the destructor that removes them would not run.
    std::weak_ptr<WordComplexView> weakSelf = self;
    center.addObserver(this, notify::kMsgGotoCompareView, [weakSelf](const base::Notification&) {
        if (auto page = weakSelf.lock()) page->gotoCompareView();
    });
    center.addObserver(this, notify::kDidAContentTemplateCreated,
                       [weakSelf](const base::Notification&) {
                           if (auto page = weakSelf.lock()) page->bringBackButtonToFront();
                       });
}

void WordComplexView::createCustomView() {
    // The outer page takes part in neither review marks nor remarks; the faces' pages do.
    if (SettingInfoManager::sharedInstance().isFoldCompare()) {
        removeCommonObserver(notify::kRefreshAuditStatus);
        removeCommonObserver(notify::kMsgAddRemark);
        removeCommonObserver(notify::kMsgBeginAudit);
    }
    TeacherBaseTemplateView::createCustomView();
}

std::shared_ptr<CompareContainerView> WordComplexView::makeFace(const Value& record) {
    // The face takes the page's own size: the page may be scaled on the course screen's console.
    auto face =
        CompareContainerView::create(gfx::Rect(0, 0, bounds().width(), bounds().height()), record);
    PositionTools::placeView_atTheCenterOfTheView(face, sharedAs<ui::View>());
    return face;
}

void WordComplexView::gotoCompareView() {
    if (nextView_) nextView_->removeFromSuperview();
    nextView_ = makeFace(complexInfo_.get(isShowingSingleWord_ ? "CompareInfo" : "SingleWordInfo"));
    nextView_->setAlpha(0);
    // The new face is asked where it puts the pictures the current face shows; an empty answer
    // selects the cross-fade below.
    const Value shared =
        nextView_->getTransitionInfo(getImageIdArray().value_or(std::vector<std::string>{}))
            .value_or(Value::dictionary());
    auto current = currentView_;
    auto next = nextView_;
    std::weak_ptr<WordComplexView> weakSelf = sharedAs<WordComplexView>();
    if (current && shared.isDictionary() && !shared.empty()) {
        // The old face stops taking touches here, so its own buttons cannot start another turn
        // while its pictures move.
        current->setUserInteractionEnabled(false);
        current->prepareTransition(shared);
        ui::View::animate(
            kSwitchDuration, [current, shared] { current->transition(shared); },
            [weakSelf, current, next](bool) {
                ui::View::animate(
                    kFadeInDuration, [next] { next->setAlpha(1); },
                    [weakSelf, current](bool) {
                        // The old face is hidden only after the new one has faded in, so the
                        // change leaves no gap between them.
                        current->setAlpha(0);
                        if (auto self = weakSelf.lock()) self->actionAfterViewTransition();
                    });
            });
        return;
    }
    ui::View::animate(
        kSwitchDuration,
        [current, next] {
            if (current) current->setAlpha(0);
            next->setAlpha(1);
        },
        [weakSelf](bool) {
            if (auto self = weakSelf.lock()) self->actionAfterViewTransition();
        });
}

void WordComplexView::actionAfterViewTransition() {
    // With no face waiting, the flag must stay as it is, or it would no longer match the face on
    // show.
    if (!nextView_) return;
    isShowingSingleWord_ = !isShowingSingleWord_;
    if (currentView_) currentView_->removeFromSuperview();
    currentView_ = std::move(nextView_);
    nextView_ = nullptr;
    // Tested after the flip above, so the button goes on the face that has just arrived, and only
    // on the compare face.
    if (!isShowingSingleWord_) addBackButton(currentView_);
}

void WordComplexView::addBackButton(const std::shared_ptr<ui::View>& view) {
    if (backButton_) backButton_->removeFromSuperview();
    // The page holds the button and the button holds this action, so a strong pointer would keep
    // both alive.
    std::weak_ptr<WordComplexView> weakSelf = sharedAs<WordComplexView>();
    backButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            "Back", kBackTitleColor, gfx::Font::systemFont(DeviceTools::scaledValue(17, 14.518)),
            {0, 0, DeviceTools::scaledValue(80, 50), DeviceTools::scaledValue(60, 40)},
            ui::ButtonType::Custom, [weakSelf](ui::Control&) {
                if (auto self = weakSelf.lock()) self->gotoCompareView();
            });
    // On the face itself, so the button leaves with the face.
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(
        backButton_, view,
        gfx::Size{DeviceTools::scaledValue(30, 15.372), DeviceTools::scaledValue(0, 10.248)});
}

void WordComplexView::bringBackButtonToFront() {
    // After a turn back, backButton_ still points to the button on the removed face; the superview
    // test keeps that one out.
    if (currentView_ && backButton_ && backButton_->superview() == currentView_) {
        currentView_->bringSubviewToFront(backButton_);
    }
}

std::optional<std::string> WordComplexView::getPageId() {
    if (!complexInfo_.isDictionary() || complexInfo_.empty()) return std::nullopt;
    return TeacherGlobal::sharedInstance().getPageId(complexInfo_);
}

void WordComplexView::deletePage() {
    TeacherGlobal_Stores::deletePage(TeacherGlobal::sharedInstance(), getPageId());
    TeacherBaseTemplateView::deletePage();
}

void WordComplexView::checkIsShowHelp() {
    if (currentView_) currentView_->checkIsShowHelp();
}

std::optional<std::vector<std::string>> WordComplexView::getImageIdArray() {
    if (!currentView_) return std::nullopt;
    return currentView_->getImageIdArray();
}

std::optional<Value> WordComplexView::getTransitionInfo(const std::vector<std::string>& ids) {
    if (!currentView_) return std::nullopt;
    return currentView_->getTransitionInfo(ids);
}

void WordComplexView::prepareTransition(const Value& transitionInfo) {
    if (currentView_) currentView_->prepareTransition(transitionInfo);
}

void WordComplexView::transition(const Value& transitionInfo) {
    if (currentView_) currentView_->transition(transitionInfo);
}
