/*
 * Keeps one loading overlay behind a lazily made shared instance and moves it to whichever view
 * asks for it. The instance is also the overlay's delegate, and its hudWasHidden callback takes
 * the overlay off the view. Showing, retitling and hiding do nothing while the overlay pointer is
 * null.
 */
#include "src/Common/tools/ProgressWrapper.h"

#include "base/TestReset.h"
#include "ui/Screen.h"

namespace {
std::shared_ptr<ProgressWrapper>& slot() {
    static std::shared_ptr<ProgressWrapper> instance;
    return instance;
}
}  // namespace

std::shared_ptr<ProgressWrapper> ProgressWrapper::sharedProgressWrapper() {
    if (!slot()) {
        slot() = std::make_shared<ProgressWrapper>();
        // The delegate needs a shared pointer that owns the wrapper, and none exists while the
        // constructor runs, so it is set here.
        slot()->progress_->setDelegate(std::static_pointer_cast<ui::ProgressHUDDelegate>(slot()));
    }
    return slot();
}

void ProgressWrapper::resetForTesting() {
    // Drops just this reference; a caller still holding the wrapper keeps the old one alive.
    slot().reset();
}
static const base::TestResetRegistration progressWrapperReset(
    "ProgressWrapper", base::ResetLayer::App, [] { ProgressWrapper::resetForTesting(); });
bool ProgressWrapper::exists() {
    return slot() != nullptr;
}

ProgressWrapper::ProgressWrapper() {
    progress_ = ui::ProgressHUD::createWithFrame(ui::Screen::mainScreen().bounds());
    progress_->setOpacity(0.3);
}

ProgressWrapper::~ProgressWrapper() {
    if (progress_) progress_->removeFromSuperview();
}

void ProgressWrapper::addloadingAnimation(const std::shared_ptr<ui::View>& view) {
    addloadingAnimation_andTitle(view, std::nullopt);
}

void ProgressWrapper::addloadingAnimation_andTitle(const std::shared_ptr<ui::View>& view,
                                                   const std::optional<std::string>& title) {
    if (!view || !progress_) return;
    // The single overlay leaves its former view before it joins the new one.
    progress_->removeFromSuperview();
    view->addSubview(progress_);
    const auto frame = view->frame();
    progress_->setCenter(gfx::Point(frame.width() / 2, frame.height() / 2));
    // Set on each showing, so a call without a title clears the previous caller's text.
    progress_->setLabelText(title.value_or(""));
    view->bringSubviewToFront(progress_);
    progress_->show(true);
}

void ProgressWrapper::setTitle(const std::string& title) {
    if (progress_) progress_->setLabelText(title);
}

void ProgressWrapper::hide() {
    if (progress_) progress_->hide(false);
}

void ProgressWrapper::hudWasHidden(ui::ProgressHUD& hud) {
    hud.removeFromSuperview();
}
