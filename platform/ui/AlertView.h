#pragma once
// ui::AlertView: a modal message with a title, a message, optional text fields and buttons,
// shown centred over the screen in its own window on the alert level. Only one alert is up at
// a time; one shown while another is up waits and appears when the first is gone.
//
// Button indices: the cancel button given at creation is 0, the other titles follow in order,
// and addButtonWithTitle appends. Two buttons sit side by side (in index order); three or more
// are stacked with the cancel button last.
//
// A tap on a button calls the delegate's clicked, then willDismiss, then (after the dismissal
// animation on the clock) didDismiss. dismissWithClickedButtonIndex_animated from code calls
// only willDismiss and didDismiss.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AlertPanel.h"

namespace ui {

class AlertView;
class Label;
class TextField;

enum class AlertViewStyle {
    Default = 0,
    SecureTextInput = 1,
    PlainTextInput = 2,
    LoginAndPasswordInput = 3
};

// The alert's delegate. Every method is optional.
class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertView_clickedButtonAtIndex(AlertView&, long buttonIndex) { (void)buttonIndex; }
    // The system takes the alert away. Return true when handled here; otherwise the alert acts
    // as if its cancel button was tapped.
    virtual bool alertViewCancel(AlertView&) { return false; }
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertView_willDismissWithButtonIndex(AlertView&, long buttonIndex) {
        (void)buttonIndex;
    }
    virtual void alertView_didDismissWithButtonIndex(AlertView&, long buttonIndex) {
        (void)buttonIndex;
    }
    // Asked when the alert appears and whenever a text field changes; nullopt: no opinion
    // (the button stays enabled).
    virtual std::optional<bool> alertViewShouldEnableFirstOtherButton(AlertView&) {
        return std::nullopt;
    }
};

class AlertView : public AlertPanel {
  public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;

    static std::shared_ptr<AlertView> create(
        std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
        std::optional<std::string> cancelButtonTitle = std::nullopt,
        std::vector<std::string> otherButtonTitles = {});
    AlertView();
    ~AlertView() override;
    std::string className() const override { return "AlertView"; }

    // Alerts on screen, front first (one at a time, but a sheet or a dismissing alert may be
    // there too: this lists alerts only, including one being dismissed).
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    std::string message() const override { return message_; }
    void setMessage(std::string message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The first button given as an other title at creation; -1 when none was given.
    long firstOtherButtonIndex() const { return firstOtherButtonIndex_; }

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text fields of the style: 0 for the plain or secure field or the login, 1 for the
    // password. nullptr when the style has no such field.
    std::shared_ptr<TextField> textFieldAtIndex(long index) const;
    std::size_t numberOfTextFields() const { return textFields_.size(); }

    // Shows the alert (or queues it behind the one on screen).
    void show();
    void show(bool animated);

    // Asks the delegate again whether the first other button is enabled.
    void updateFirstOtherButtonEnabled();

    void placeInWindow(const gfx::Rect& windowBounds) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

  protected:
    void setUp() override;
    void reportClicked(long index) override;
    void reportWillPresent() override;
    void reportDidPresent() override;
    void reportWillDismiss(long index) override;
    void reportDidDismiss(long index) override;
    bool reportCancelledBySystem() override;
    std::shared_ptr<Button> makeButton(const std::string& title) override;
    void styleButtons() override;
    std::vector<long> displayOrder() const override;

  private:
    struct Metrics {
        gfx::Rect title, message, fields;
        double buttonsTop = 0;
        bool sideBySide = false;
        double height = 0;
    };
    Metrics metrics(double width) const;
    void rebuildTextFields();
    void layoutTextFields(const gfx::Rect& area);

    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    AlertViewStyle style_ = AlertViewStyle::Default;
    long firstOtherButtonIndex_ = -1;
};

}  // namespace ui
