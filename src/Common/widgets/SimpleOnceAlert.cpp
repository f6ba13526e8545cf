/*
 * Keeps one shared alert in a slot, made on first use and replaced when a show finds that the
 * alert already has a button. The alert is its own delegate, so a click comes back to it and runs
 * the stored block.
 */
#include "src/Common/widgets/SimpleOnceAlert.h"
#include "base/TestReset.h"

namespace {
std::shared_ptr<SimpleOnceAlert>& onceAlertSlot() {
    static std::shared_ptr<SimpleOnceAlert> instance;
    return instance;
}
}  // namespace

std::shared_ptr<SimpleOnceAlert> SimpleOnceAlert::sharedInstance() {
    if (!onceAlertSlot()) onceAlertSlot() = ui::View::make<SimpleOnceAlert>();
    return onceAlertSlot();
}

void SimpleOnceAlert::resetForTesting() {
    onceAlertSlot().reset();
}
static const base::TestResetRegistration simpleOnceAlertReset(
    "SimpleOnceAlert", base::ResetLayer::App, [] { SimpleOnceAlert::resetForTesting(); });

std::shared_ptr<SimpleOnceAlert> SimpleOnceAlert::showWithTitle_msgText_canButText_didCloseAlert(
    const std::string& title, const std::string& msgText, const std::string& canButText,
    std::function<void()> didCloseAlert) {
    // The alert shown may be a different object from the one called, so callers that need it
    // afterwards must use the returned pointer.
    std::shared_ptr<SimpleOnceAlert> target = sharedAs<SimpleOnceAlert>();
    if (numberOfButtons() > 0) {
        // Shown before: a fresh shared alert, so the new show has one button, not one more.
        onceAlertSlot() = ui::View::make<SimpleOnceAlert>();
        target = onceAlertSlot();
    }
    target->setDidCloseAlert(std::move(didCloseAlert));
    target->setTitle(title);
    target->setMessage(msgText);
    target->setDelegate(std::static_pointer_cast<ui::AlertViewDelegate>(target));
    target->addButtonWithTitle(canButText);
    target->show();
    return target;
}

void SimpleOnceAlert::alertView_clickedButtonAtIndex(ui::AlertView&, long) {
    // The index is ignored, so whichever button is clicked runs the block; an empty block is
    // skipped.
    if (didCloseAlert_) didCloseAlert_();
}
