#pragma once
// SimpleOnceAlert: the shared one-button alert with a block run when it is closed by any button
// (the network-type warning uses it). Every show carries exactly one button: a show after an
// earlier one starts from a fresh shared alert instead of adding a second button to the old one.

#include <functional>
#include <memory>
#include <string>

#include "ui/AlertView.h"

class SimpleOnceAlert : public ui::AlertView, public ui::AlertViewDelegate {
  public:
    static std::shared_ptr<SimpleOnceAlert> sharedInstance();
    static void resetForTesting();
    std::string className() const override { return "SimpleOnceAlert"; }

    // Shows the shared alert with the title, message and one button; the block runs when it
    // closes. Returns the alert that is shown.
    std::shared_ptr<SimpleOnceAlert> showWithTitle_msgText_canButText_didCloseAlert(
        const std::string& title, const std::string& msgText, const std::string& canButText,
        std::function<void()> didCloseAlert);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

    const std::function<void()>& didCloseAlert() const { return didCloseAlert_; }
    void setDidCloseAlert(std::function<void()> block) { didCloseAlert_ = std::move(block); }

  private:
    std::function<void()> didCloseAlert_;
};
