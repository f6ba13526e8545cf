/*
 * Builds a rounded, translucent box with a spinner and switches both on and off together. Either
 * create method runs initLoadingView first, which makes only what is still absent, so repeated
 * calls hand out the same objects. Starting does nothing until that has happened.
 */
#include "src/Common/widgets/NavigationLoadingManager.h"
#include "gfx/Layer.h"

#include "src/Common/tools/PositionTools.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/BarButtonItem.h"
#include "ui/View.h"

void NavigationLoadingManager::initLoadingView() {
    if (!backView_) {
        backView_ = ui::View::create(gfx::Rect(0, 0, 65, 65));
        backView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.2));
        backView_->setClipsToBounds(true);
        backView_->layer()->setCornerRadius(10);
    }
    if (!loadingView_) {
        loadingView_ =
            ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
        // The spinner hides itself on stopping, which matters when it is used alone in a bar
        // button, where hiding the box is not enough.
        loadingView_->setHidesWhenStopped(true);
    }
    PositionTools::placeView_atTheCenterOfTheView(loadingView_, backView_);
    backView_->setHidden(true);
}

std::shared_ptr<ui::View> NavigationLoadingManager::createLodingView() {
    initLoadingView();
    return backView_;
}

std::shared_ptr<ui::BarButtonItem> NavigationLoadingManager::createLodingViewAsButtonItem() {
    initLoadingView();
    return ui::BarButtonItem::createWithCustomView(loadingView_);
}

void NavigationLoadingManager::startLoadingAnimation() {
    if (!backView_ || !loadingView_) return;
    backView_->setHidden(false);
    // Siblings added after the box would otherwise cover it; a box without a superview skips this
    // step.
    if (auto parent = backView_->superview()) parent->bringSubviewToFront(backView_);
    loadingView_->startAnimating();
}

void NavigationLoadingManager::stopLoadingAnimation() {
    if (loadingView_) loadingView_->stopAnimating();
    if (backView_) backView_->setHidden(true);
}

bool NavigationLoadingManager::isAnimating() const {
    return loadingView_ && loadingView_->isAnimating();
}
