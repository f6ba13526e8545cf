#pragma once
// ui::AlertPanel: what alert views and action sheets share. A panel holds a title and a list of
// titled buttons addressed by index, one of which may be the cancel button; it is shown in an
// overlay window by the AlertPresenter and goes through the same steps every time:
//
//   show -> (queued) -> presenting -> shown -> dismissing -> dismissed
//
// A tap on a button reports "clicked", then "will dismiss"; "did dismiss" follows when the
// dismissal animation ends on the main clock. Dismissal from code skips "clicked". Subclasses
// turn these steps into their delegate's calls and lay out their content.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/View.h"

namespace ui {

class Button;
class Window;

class AlertPanel : public View {
  public:
    enum class Stage { Idle, Queued, Presenting, Shown, Dismissing };

    // How long the appearing and disappearing animations take (seconds of clock time).
    static constexpr double kPresentDuration = 0.25;
    static constexpr double kDismissDuration = 0.2;

    explicit AlertPanel(const gfx::Rect& frame = {});
    ~AlertPanel() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // The text under the title (empty for panels that have none).
    virtual std::string message() const { return {}; }

    // ---- Buttons ----
    // Appends a button; returns its index.
    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(buttons_.size()); }
    // The title of the button at `index`; empty when there is no such button.
    std::string buttonTitleAtIndex(long index) const;
    // The button that cancels; -1 when there is none. An index out of range sets -1.
    long cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(long index);
    // The button view for `index` (nullptr when out of range).
    std::shared_ptr<Button> buttonAtIndex(long index) const;
    // The index of a button view of this panel, -1 when it is none of them.
    long indexOfButton(const View* button) const;

    // ---- Showing ----
    Stage stage() const { return stage_; }
    // Shown and not being dismissed.
    bool isVisible() const { return stage_ == Stage::Presenting || stage_ == Stage::Shown; }
    bool visible() const { return isVisible(); }
    // Dismisses as if `index` had been chosen, without reporting a click. A queued panel is
    // taken out of the queue (its delegate hears will/did dismiss all the same).
    void dismissWithClickedButtonIndex_animated(long index, bool animated);
    // What a user's tap on button `index` does. False when the panel is not visible, the index
    // is out of range or the button is disabled.
    bool tapButtonAtIndex(long index);
    // The system takes the panel away (the app is being sent away, a test resets): the delegate
    // may handle it; otherwise it is dismissed as a tap on the cancel button.
    void cancelBySystem();

    // The window the panel is shown in while visible.
    std::shared_ptr<Window> hostWindow() const { return hostWindow_.lock(); }

    // Free slot for the caller's own data.
    const base::Value& userInfo() const { return userInfo_; }
    void setUserInfo(base::Value info) { userInfo_ = std::move(info); }

    // ---- Called by the presenter ----
    void presenterWillPresent(const std::shared_ptr<Window>& window);
    void presenterDidPresent();
    void presenterQueued() { stage_ = Stage::Queued; }
    void presenterDequeued() { stage_ = Stage::Idle; }
    // A tap on the dimmed area around the panel.
    virtual void tapOutside() {}
    // Places the panel in its host window's bounds (sizes it first).
    virtual void placeInWindow(const gfx::Rect& windowBounds) = 0;
    // How dark the area around the panel is made (alpha of black).
    virtual double dimAlpha() const { return 0.4; }

  protected:
    // ---- Hooks for the subclass's delegate ----
    virtual void reportClicked(long index) = 0;
    virtual void reportWillPresent() {}
    virtual void reportDidPresent() {}
    virtual void reportWillDismiss(long index) = 0;
    virtual void reportDidDismiss(long index) = 0;
    // True when the delegate took care of a system cancel itself.
    virtual bool reportCancelledBySystem() { return false; }
    // Dismisses as if the user had chosen `index` (reports the click); -1 is allowed.
    void dismissAsChosen(long index) { dismiss(index, true, true); }
    // The buttons or texts changed: lay out again.
    virtual void contentChanged() { setNeedsLayout(), setNeedsDisplay(); }
    // Makes the view for a new button (styled by the subclass).
    virtual std::shared_ptr<Button> makeButton(const std::string& title);
    // Restyles the buttons after the cancel index changed.
    virtual void styleButtons() {}

    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    // The button indices in the order they are laid out.
    virtual std::vector<long> displayOrder() const;

  private:
    void dismiss(long index, bool animated, bool clicked);
    void finishDismiss(long index);

    std::string title_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::weak_ptr<Window> hostWindow_;
    base::Value userInfo_;
    long cancelButtonIndex_ = -1;
    Stage stage_ = Stage::Idle;
};

}  // namespace ui
