/*
 * Builds the window in setUp and takes it down in handleTap. setUp stacks the dimmed background,
 * the dialog box and the notes inside the box, then connects the tap, and tells the delegate last,
 * when the window is complete. Touches pass through gestureRecognizer_shouldReceiveTouch before
 * they can become a closing tap. Closing runs one way: closing_ is set once and never cleared. The
 * delegate is held weakly, so one that has gone is simply not told.
 */
#include "src/templates/teacher/PopupView.h"

#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/pages/GestureManager.h"
#include "src/templates/teacher/AdditionalWordInfoView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

std::shared_ptr<PopupView> PopupView::create(const base::Value& notes, const gfx::Rect& frame,
                                             std::weak_ptr<PopupViewDelegate> delegate) {
    return ui::View::make<PopupView>(frame, notes, std::move(delegate));
}

void PopupView::setUp() {
    ui::View::setUp();
    setUserInteractionEnabled(true);
    const double w = bounds().width(), h = bounds().height();
    const gfx::Point middle{w / 2, h / 2};

    bkImageView_ = PLEUICreator::createImageViewFromImagename("popupBackground.png");
    if (!bkImageView_ || !bkImageView_->image()) {
        // Without its picture the page is still dimmed, so the window reads as modal.
        bkImageView_ = ui::ImageView::create({0, 0, w, h});
        bkImageView_->setBackgroundColor(gfx::Color::fromRGB255(0, 0, 0, 0.45));
    }
    addSubview(bkImageView_);
    bkImageView_->setCenter(middle);

    dialogBoxBk_ = PLEUICreator::createImageViewFromImagename_use2X("popupDialogBoxBk1.png",
                                                                    DeviceTools::isPhone());
    if (!dialogBoxBk_ || !dialogBoxBk_->image()) {
        // The plain box is 820 by 560 on a tablet and 410 by 280 elsewhere; its corners and border
        // shrink by the same factor.
        const double scale = DeviceTools::isPad() ? 1.0 : 0.5;
        dialogBoxBk_ = ui::ImageView::create({0, 0, 820 * scale, 560 * scale});
        dialogBoxBk_->setBackgroundColor(gfx::Color::fromRGB255(250, 247, 238));
        dialogBoxBk_->layerRef().setCornerRadius(18 * scale);
        dialogBoxBk_->layerRef().setBorderWidth(3 * scale);
        dialogBoxBk_->layerRef().setBorderColor(gfx::Color::fromRGB255(240, 184, 0));
    }
    addSubview(dialogBoxBk_);
    dialogBoxBk_->setCenter(bkImageView_->center());
    dialogBoxBk_->setUserInteractionEnabled(true);
    // The transform alters the size at which the box is drawn, not its bounds: at this scale a box
    // 410 wide appears 328 wide.
    if (!DeviceTools::isPad())
        dialogBoxBk_->setTransform(gfx::AffineTransform::makeScale(0.8, 0.8));
    PelinorAnimator::appearToCenter_withParentView_duration(dialogBoxBk_, sharedAs<ui::View>(),
                                                            kAppearDuration);
    dialogBoxBk_->setCenter(middle);

    // Uses bounds, not frame: the frame includes the scale, and the notes, which are scaled with
    // the box, would be shrunk twice.
    const gfx::Rect box = dialogBoxBk_->bounds();
    infoView_ = AdditionalWordInfoView::create({0, 0, box.width(), box.height()}, notes_);
    dialogBoxBk_->addSubview(infoView_);
    infoView_->setCenter({box.width() / 2, box.height() / 2});

    // The user can drag the box away from the middle, which is why closing moves it back there.
    GestureManager::addFreePanGesture(dialogBoxBk_);

    const auto self = sharedAs<PopupView>();
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->addTarget_action(self, &PopupView::handleTap);
    tap_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    addGestureRecognizer(tap_);
    if (auto d = delegate_.lock()) d->didPopupViewShow();
}

bool PopupView::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) {
    ui::View* touched = touch.view().get();
    // A touch that belongs to no view counts as outside the notes and may close the window.
    if (!touched) return true;
    // The class of the touched view itself decides, not that of its ancestors. A new kind of view
    // among the notes must be listed here if a tap on it should leave the window open.
    return !(dynamic_cast<AdditionalWordInfoView*>(touched) ||
             dynamic_cast<ui::ScrollView*>(touched) || dynamic_cast<ui::Label*>(touched));
}

void PopupView::handleTap() {
    if (closing_) return;
    closing_ = true;
    const gfx::Point middle{bounds().width() / 2, bounds().height() / 2};
    std::weak_ptr<PopupView> weakSelf = sharedAs<PopupView>();
    // The animation holds the two views by these copies and the window only weakly, so it does not
    // prolong the window's life.
    auto box = dialogBoxBk_;
    auto background = bkImageView_;
    ui::View::animate(
        kDismissDuration,
        [box, background, middle] {
            box->setCenter(middle);
            // Shrinks from the current transform, so a box already at 0.8 ends at 0.008.
            box->setTransform(box->transform().scaled(0.01, 0.01));
            background->setAlpha(0);
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The parent may hold the last other reference to the window; the locked pointer keeps
            // it alive until the delegate has been told.
            self->removeFromSuperview();
            if (auto d = self->delegate_.lock()) d->didPopupViewDismiss();
        });
}
