/*
 * The create methods feed into one another, each filling in a default, until the last builds the
 * cover. Hiding discards the cover, but the label and the retry block stay for the next one. The
 * manager must be owned by a shared pointer: otherwise weak_from_this() is empty and taps do
 * nothing.
 */
#include "src/Common/widgets/ReloadViewManager.h"
#include "gfx/Layer.h"

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

void ReloadViewManager::createReloadViewWithContainer_tapped(
    const std::shared_ptr<ui::View>& container, std::function<void()> tapped) {
    // An empty rectangle has width 0, which selects the automatic label placement.
    createReloadViewWithContainer_msgframe_tapped(container, gfx::Rect(), std::move(tapped));
}

void ReloadViewManager::createReloadViewWithContainer_msgframe_tapped(
    const std::shared_ptr<ui::View>& container, const gfx::Rect& msgFrame,
    std::function<void()> tapped) {
    // Reachability is read once, when the cover is requested; the text does not follow later
    // network changes.
    const std::string msg = CommonGlobal::sharedInstance().canReachServer()
                                ? "加载出错啦，点击屏幕重试"
                                : "请确认网络连通，点击屏幕重试";
    createReloadViewWithContainer_msg_msgframe_tapped(container, msg, msgFrame, std::move(tapped));
}

void ReloadViewManager::createReloadViewWithContainer_msg_msgframe_tapped(
    const std::shared_ptr<ui::View>& container, const std::string& msg, const gfx::Rect& msgFrame,
    std::function<void()> tapped) {
    if (!container) return;
    // Calling again while a cover is up replaces the message and the block but reuses the cover. A
    // null container has returned already, leaving the earlier block in place.
    reloadViewDidTapped_ = std::move(tapped);
    if (!reloadView_) {
        reloadView_ = ui::View::create(container->bounds());
        reloadView_->setBackgroundColor(gfx::Color::clear());
        // The manager owns the cover, which holds this block through its recognizer, so a strong
        // capture would keep them all alive in a cycle.
        std::weak_ptr<ReloadViewManager> weak = weak_from_this();
        reloadView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->reloadViewTapped();
            }));
    }
    if (!loadFailMsgLabel_) {
        const gfx::Font font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                             DeviceTools::isPad() ? 18 : 12);
        loadFailMsgLabel_ = PLEUICreator::createLabel_frame_color_font(
            msg, gfx::Rect(0, 0, container->bounds().width(), 25), gfx::Color::black(), font);
    }
    // A reused label still has its previous text, and the new one must be in place before
    // sizeToFit() measures it.
    loadFailMsgLabel_->setText(msg);
    // Only the width is tested, so a frame of width 0 is ignored even if its origin is set.
    if (msgFrame.width() != 0) {
        loadFailMsgLabel_->setFrame(msgFrame);
        reloadView_->addSubview(loadFailMsgLabel_);
    } else {
        loadFailMsgLabel_->sizeToFit();
        PositionTools::placeView_atTheTopMiddleOfTheView_offset(loadFailMsgLabel_, reloadView_, 10);
    }
    loadFailMsgLabel_->setClipsToBounds(true);
    loadFailMsgLabel_->layer()->setCornerRadius(2);
    loadFailMsgLabel_->setBackgroundColor(gfx::Color(1, 1, 1, 0.4));
    container->addSubview(reloadView_);
}

void ReloadViewManager::hideReloadView() {
    if (reloadView_) reloadView_->removeFromSuperview();
    reloadView_.reset();
}

void ReloadViewManager::reloadViewTapped() {
    // The cover is gone before the retry runs, so a second tap cannot run it again.
    if (!reloadView_) return;
    hideReloadView();
    if (reloadViewDidTapped_) reloadViewDidTapped_();
}
