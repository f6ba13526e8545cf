#pragma once
// MarkPanelViewController: the mark panel. It lies over the course screen (presented with the
// custom style, so the screen stays in place underneath), with a bar of controls at the top (three
// pen colours, "上一步", "清除", next page and close) and a drawing surface below it. While the
// teacher selects exam items, the next-page control gives way to "发送邮件": the marked-up screen
// is mailed to the content team as a question-bank error report.
//
// The report picture is a temporary file in the user's cached-info folder; it is deleted when the
// mail screen closes, whatever the user did there. The recipients are a deployment setting
// ("mail.questionBankReportRecipients").

#include <functional>
#include <memory>
#include <string>

#include "gfx/Image.h"
#include "services/MailComposeViewController.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerTransitioningDelegate.h"

namespace base {
struct Notification;
}
namespace ui {
class Button;
class View;
}  // namespace ui
class ColorRoundButton;
class ScribboView;

class MarkPanelViewController : public ui::ViewController,
                                public services::MailComposeViewControllerDelegate,
                                public ui::ViewControllerTransitioningDelegate {
  public:
    static constexpr double kControlBarHeight = 44;
    static constexpr double kColorButtonUnit = 28;

    explicit MarkPanelViewController(gfx::ImagePtr snapshot) : snapshot_(std::move(snapshot)) {}
    ~MarkPanelViewController() override;
    static std::shared_ptr<MarkPanelViewController> initWithscreenSnapshot(gfx::ImagePtr snapshot) {
        return make<MarkPanelViewController>(std::move(snapshot));
    }
    std::string className() const override { return "MarkPanelViewController"; }

    void setDidClose(std::function<void()> cb) { didClose_ = std::move(cb); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void handleReceivedSetColor(const base::Notification& notification);
    void undo();
    void redo();
    void erase();
    void clear();
    void setFirstPosition(gfx::Point point);
    void gotoNextPage();
    void close();
    void reportBug();
    void mailComposeController_didFinishWithResult_error(services::MailComposeViewController& mc,
                                                         services::MailComposeResult result,
                                                         const std::string& error) override;

    const gfx::ImagePtr& snapshot() const { return snapshot_; }
    const std::shared_ptr<ui::View>& controlContainer() const { return controlContainer_; }
    const std::shared_ptr<ScribboView>& drawingView() const { return drawingView_; }
    const std::shared_ptr<ColorRoundButton>& redButton() const { return redButton_; }
    const std::shared_ptr<ColorRoundButton>& blueButton() const { return blueButton_; }
    const std::shared_ptr<ColorRoundButton>& yellowButton() const { return yellowButton_; }
    const std::shared_ptr<ui::Button>& undoButton() const { return undoButton_; }
    const std::shared_ptr<ui::Button>& eraseButton() const { return eraseButton_; }
    // Null during exam-item selection.
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    // Only during exam-item selection.
    const std::shared_ptr<ui::Button>& mailButton() const { return mailButton_; }
    const std::shared_ptr<services::MailComposeViewController>& mc() const { return mc_; }
    const std::string& capturedScreenPath() const { return capturedScreenPath_; }

    // Pen colours of the swatches.
    static gfx::Color redPenColor() { return gfx::Color::fromRGB255(255, 38, 0); }
    static gfx::Color bluePenColor() { return gfx::Color::fromRGB255(0, 150, 255); }
    static gfx::Color yellowPenColor() { return gfx::Color::fromRGB255(255, 147, 0); }

  private:
    std::shared_ptr<ui::Button> makeTextButton(const char* title, gfx::Rect frame,
                                               void (MarkPanelViewController::*action)());
    std::shared_ptr<ui::Button> makePictureButton(bool next,
                                                  void (MarkPanelViewController::*action)());
    // After either way out: the panel is gone from the screen.
    void finishLeaving(bool turnedPage);

    gfx::ImagePtr snapshot_;
    std::shared_ptr<ui::View> controlContainer_;
    std::shared_ptr<ScribboView> drawingView_;
    std::shared_ptr<ColorRoundButton> redButton_;
    std::shared_ptr<ColorRoundButton> blueButton_;
    std::shared_ptr<ColorRoundButton> yellowButton_;
    std::shared_ptr<ui::Button> undoButton_;
    std::shared_ptr<ui::Button> eraseButton_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> mailButton_;
    std::shared_ptr<services::MailComposeViewController> mc_;
    std::string capturedScreenPath_;
    std::weak_ptr<ui::View> drawingViewSuperview_;
    gfx::Rect drawingViewFrame_;
    std::function<void()> didClose_;
    // The panel appears again when the mail screen goes: its controls are placed once.
    bool controlsPlaced_ = false;
    bool leaving_ = false;
};
