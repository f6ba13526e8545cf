/*
 * Keeps a panel's buttons and walks it through its stages, from queued or presenting to shown,
 * dismissing and idle. AlertPresenter drives the way in; button taps, calls from code and system
 * cancels go through dismiss, which reports to the subclass hooks and hands over to finishDismiss,
 * at once or after a fade. The hooks can run delegate code that changes the panel, so stage_ is
 * moved on before the report of that change goes out.
 */
#include "ui/AlertPanel.h"

#include <algorithm>

#include "ui/AlertPresenter.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace ui {

AlertPanel::AlertPanel(const gfx::Rect& frame) : View(frame) {}

AlertPanel::~AlertPanel() = default;

void AlertPanel::setTitle(std::string title) {
    title_ = std::move(title);
    contentChanged();
}

long AlertPanel::addButtonWithTitle(std::string title) {
    auto button = makeButton(title);
    // Weak because the panel owns the button and the button holds this action; a strong capture
    // would be a cycle that keeps the panel alive. The index is looked up at the tap.
    std::weak_ptr<AlertPanel> weak = sharedAs<AlertPanel>();
    button->addAction(
        [weak](Control& sender) {
            if (auto self = weak.lock()) self->tapButtonAtIndex(self->indexOfButton(&sender));
        },
        ControlEvent::TouchUpInside);
    buttons_.push_back(button);
    addSubview(button);
    styleButtons();
    contentChanged();
    return numberOfButtons() - 1;
}

std::string AlertPanel::buttonTitleAtIndex(long index) const {
    auto b = buttonAtIndex(index);
    return b ? b->titleForState(ControlState::Normal).value_or("") : std::string();
}

void AlertPanel::setCancelButtonIndex(long index) {
    // A button has to be added before it can be named here; any other index is stored as -1.
    cancelButtonIndex_ = (index >= 0 && index < numberOfButtons()) ? index : -1;
    styleButtons();
    contentChanged();
}

std::shared_ptr<Button> AlertPanel::buttonAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

long AlertPanel::indexOfButton(const View* button) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == button) return static_cast<long>(i);
    return -1;
}

std::shared_ptr<Button> AlertPanel::makeButton(const std::string& title) {
    auto button = Button::create({}, ButtonType::Custom);
    button->setTitle_forState(title, ControlState::Normal);
    return button;
}

std::vector<long> AlertPanel::displayOrder() const {
    std::vector<long> order;
    for (long i = 0; i < numberOfButtons(); ++i) order.push_back(i);
    return order;
}

void AlertPanel::presenterWillPresent(const std::shared_ptr<Window>& window) {
    hostWindow_ = window;
    stage_ = Stage::Presenting;
    reportWillPresent();
}

void AlertPanel::presenterDidPresent() {
    // A panel that has left Presenting by now must not be put back to Shown.
    if (stage_ != Stage::Presenting) return;
    stage_ = Stage::Shown;
    reportDidPresent();
}

bool AlertPanel::tapButtonAtIndex(long index) {
    if (!isVisible()) return false;
    auto button = buttonAtIndex(index);
    if (!button || !button->isEnabled()) return false;
    dismiss(index, true, true);
    return true;
}

void AlertPanel::dismissWithClickedButtonIndex_animated(long index, bool animated) {
    dismiss(index, animated, false);
}

void AlertPanel::cancelBySystem() {
    if (stage_ == Stage::Idle || stage_ == Stage::Dismissing) return;
    if (reportCancelledBySystem()) {
        // A handled cancel gets no click report, but the will and did dismiss reports still go
        // out.
        dismiss(cancelButtonIndex_, false, false);
    } else {
        // No handler: the same as the user choosing the cancel button.
        dismiss(cancelButtonIndex_, false, true);
    }
}

void AlertPanel::dismiss(long index, bool animated, bool clicked) {
    auto self = sharedAs<AlertPanel>();  // the delegate may drop its last reference
    // Still waiting its turn, so there is nothing to fade, and no click is reported even when
    // clicked is true.
    if (stage_ == Stage::Queued) {
        AlertPresenter::shared().unqueue(*this);
        stage_ = Stage::Idle;
        reportWillDismiss(index);
        reportDidDismiss(index);
        return;
    }
    if (!isVisible()) return;
    if (clicked) {
        reportClicked(index);
        // The delegate may have dismissed the panel itself from inside the report.
        if (!isVisible()) return;
    }
    // finishDismiss acts only in this stage, and cancelBySystem ignores a panel in it, so a system
    // cancel from within the report below does nothing.
    stage_ = Stage::Dismissing;
    reportWillDismiss(index);
    auto backdrop = AlertPresenter::shared().backdropOf(*this);
    if (!animated || !View::areAnimationsEnabled()) {
        finishDismiss(index);
        return;
    }
    View::animate(
        kDismissDuration, 0, AnimationOption::CurveEaseIn,
        [&] {
            setAlpha(0);
            if (backdrop) backdrop->setAlpha(0);
        },
        // Weak: the animation lives on this panel's layer, so a strong capture would
        // keep the panel alive forever if the clock never gets there. The presenter
        // keeps the panel until finishDismiss.
        [weak = std::weak_ptr<AlertPanel>(self), index](bool) {
            if (auto panel = weak.lock()) panel->finishDismiss(index);
        });
}

void AlertPanel::finishDismiss(long index) {
    if (stage_ != Stage::Dismissing) return;
    // The presenter may let go of the panel in panelDidHide; self keeps it alive for the rest of
    // the method.
    auto self = sharedAs<AlertPanel>();
    AlertPresenter::shared().panelDidHide(*this);
    stage_ = Stage::Idle;
    hostWindow_.reset();
    // Undoes the fade, or the panel would be invisible at its next showing.
    setAlpha(1);
    reportDidDismiss(index);
    AlertPresenter::shared().showNextIfIdle();
}

}  // namespace ui
