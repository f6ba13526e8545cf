/*
 * Runs the mark panel from building its bar and drawing surface to leaving the screen. Loading the
 * view creates the surface and the right-hand buttons; the first appearance adds the pens, undo
 * and erase and fades the bar in. Colour choices arrive as notifications and are passed to the
 * surface. Both ways out share one guard and meet in finishLeaving, which tells the rest of the
 * program and then the owner. A report moves the surface into the window for a picture, and the
 * mail screen's finish callback moves it back and closes the panel.
 */
#include "src/pages/MarkPanelViewController.h"

#include <cstdint>
#include <vector>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "base/Value.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ScribboView.h"
#include "src/Common/widgets/UIView_Export.h"
#include "src/pages/ColorRoundButton.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr double kPictureButtonSide = 36;

// The round "next" and "close" marks of the bar: the bundle's pictures, else drawn here (a
// damaged bundle): a grey ring with a chevron or a cross.
gfx::ImagePtr hollowMark(bool next, bool pressed) {
    // The pressed look is drawn in code even when the bundle has the pictures, as they are used
    // for the normal state alone.
    if (!pressed) {
        if (auto mark = gfx::Image::imageNamed(next ? "hollow-next" : "hollow-close")) return mark;
    }
    const double s = kPictureButtonSide;
    gfx::Canvas canvas(gfx::Size{s, s}, false, 2);
    const gfx::Color ink = pressed ? gfx::Color::fromWhite(0.15) : gfx::Color::fromWhite(0.35);
    canvas.setStrokeColor(ink);
    canvas.setLineWidth(2);
    // The ring is inset by 2 so that its stroke is not cut off at the picture's edge.
    canvas.strokeEllipse(gfx::Rect{2, 2, s - 4, s - 4});
    canvas.setLineWidth(2.5);
    canvas.setLineCap(gfx::LineCap::Round);
    canvas.setLineJoin(gfx::LineJoin::Round);
    if (next) {
        canvas.beginPath();
        // With a side of 36 the chevron runs from (15.12, 10.8) through its tip at (22.32, 18) to
        // (15.12, 25.2).
        canvas.moveTo({s * 0.42, s * 0.30});
        canvas.lineTo({s * 0.62, s * 0.50});
        canvas.lineTo({s * 0.42, s * 0.70});
        canvas.strokePath();
    } else {
        canvas.strokeLine({s * 0.35, s * 0.35}, {s * 0.65, s * 0.65});
        canvas.strokeLine({s * 0.65, s * 0.35}, {s * 0.35, s * 0.65});
    }
    return canvas.makeImage();
}

std::vector<std::string> reportRecipients() {
    std::vector<std::string> to;
    for (const base::Value& address :
         base::Settings::get("mail").get("questionBankReportRecipients").items()) {
        // Entries that are not text, or are empty, are skipped so that they do not become blank
        // recipients.
        if (auto text = address.asString(); text && !text->empty()) to.emplace_back(*text);
    }
    return to;
}

}  // namespace

MarkPanelViewController::~MarkPanelViewController() {
    // The mail screen is shared and may outlive the panel, so it must not go on reporting to it.
    if (mc_) mc_->setMailComposeDelegate({});
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

ui::InterfaceOrientationMask MarkPanelViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}

std::shared_ptr<ui::Button> MarkPanelViewController::makeTextButton(
    const char* title, gfx::Rect frame, void (MarkPanelViewController::*action)()) {
    auto button = ui::Button::create(frame);
    button->setTitle_forState(std::string(title), ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 17 : 14));
    // The panel owns the button and the button owns its action. A strong pointer here would close
    // that circle and keep both alive after the panel is dismissed.
    std::weak_ptr<MarkPanelViewController> weak = sharedAs<MarkPanelViewController>();
    button->addAction(
        [weak, action](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        ui::ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<ui::Button> MarkPanelViewController::makePictureButton(
    bool next, void (MarkPanelViewController::*action)()) {
    // Built as a text button to reuse its tap handling; the title is then taken away and pictures
    // are set for the two states.
    auto button =
        makeTextButton("", gfx::Rect{0, 0, kPictureButtonSide, kPictureButtonSide}, action);
    button->setTitle_forState(std::nullopt, ui::ControlState::Normal);
    button->setImage_forState(hollowMark(next, false), ui::ControlState::Normal);
    button->setImage_forState(hollowMark(next, true), ui::ControlState::Highlighted);
    button->setAccessibilityLabel(next ? "hollow-next" : "hollow-close");
    return button;
}

void MarkPanelViewController::viewDidLoad() {
    // The course screen stays in place underneath; the panel and its navigation controller are
    // see-through.
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true);
        nav->view()->setBackgroundColor(gfx::Color::clear());
    }
    auto root = view();
    root->setBackgroundColor(gfx::Color::clear());

    const double width = DeviceTools::getDeviceViewHorizontalWidth();
    const double height = DeviceTools::getDeviceViewHorizontalHeight();
    const double scale = DeviceTools::getUIScale();
    // Centres the layout in a root view of another width: a root of 1100 and a layout width of
    // 1024 give 38.
    const double left = (root->bounds().width() - width) / 2;

    controlContainer_ = ui::View::create(gfx::Rect{left, 0, width, kControlBarHeight});
    controlContainer_->setBackgroundColor(gfx::Color::fromWhite(250.0 / 255));
    controlContainer_->layer()->setBorderColor(gfx::Color::lightGray());
    controlContainer_->layer()->setBorderWidth(1);
    controlContainer_->layer()->setCornerRadius(4);
    root->addSubview(controlContainer_);

    // The surface starts at the bar's lower edge and takes the remaining height, so strokes do not
    // run under the controls.
    drawingView_ =
        ScribboView::create(gfx::Rect{left, kControlBarHeight, width, height - kControlBarHeight});
    drawingView_->setLineColor(gfx::Color::red());
    drawingView_->setDrawTool(0);
    drawingView_->setLineWidth(4);
    drawingView_->setLineAlpha(1);
    root->addSubview(drawingView_);

    const double edge = 20 * scale;
    closeButton_ = makePictureButton(false, &MarkPanelViewController::close);
    const double buttonTop = (kControlBarHeight - kPictureButtonSide) / 2;
    // The buttons are laid out from the right edge. With width 1024 and scale 1, next stands at
    // 968 and close at 968 - 20 - 36 = 912. During exam-item selection close takes the 968 place,
    // and the mail button, 120 wide, starts at 828.
    if (!TeacherGlobal::sharedInstance().isSelectingExamItem()) {
        nextButton_ = makePictureButton(true, &MarkPanelViewController::gotoNextPage);
        nextButton_->setFrame(gfx::Rect{width - edge - kPictureButtonSide, buttonTop,
                                        kPictureButtonSide, kPictureButtonSide});
        controlContainer_->addSubview(nextButton_);
        closeButton_->setFrame(gfx::Rect{nextButton_->frame().minX() - edge - kPictureButtonSide,
                                         buttonTop, kPictureButtonSide, kPictureButtonSide});
        controlContainer_->addSubview(closeButton_);
    } else {
        closeButton_->setFrame(gfx::Rect{width - edge - kPictureButtonSide, buttonTop,
                                         kPictureButtonSide, kPictureButtonSide});
        controlContainer_->addSubview(closeButton_);
        const double mailHeight = 60 * scale;
        mailButton_ =
            makeTextButton("发送邮件",
                           gfx::Rect{closeButton_->frame().minX() - edge - 120,
                                     (kControlBarHeight - mailHeight) / 2, 120, mailHeight},
                           &MarkPanelViewController::reportBug);
        controlContainer_->addSubview(mailButton_);
    }

    // The bar stays invisible until viewDidAppear has added the remaining controls and fades it
    // in.
    controlContainer_->setAlpha(0);
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<MarkPanelViewController> weak = sharedAs<MarkPanelViewController>();
    // Registered under `this`, the key that finishLeaving and the destructor use to remove it. The
    // weak pointer keeps the notification center from holding the panel.
    center.addObserver(this, notify::kCloseDrawingPanel, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->close();
    });
    // Posted last, when the bar and the surface exist; the pens, undo and erase are not there yet.
    center.post(notify::kDidOpenedDrawingPanel);
}

void MarkPanelViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // A second pass would lay another set of swatches and buttons over the first and register the
    // colour observer again.
    if (controlsPlaced_) return;
    controlsPlaced_ = true;
    const double scale = DeviceTools::getUIScale();
    const double top = (kControlBarHeight - kColorButtonUnit) / 2;
    double x = 20;
    // Each call places a swatch and moves x on by 28 + 20, so the pens stand at 20, 68 and 116 and
    // the undo button starts at 164.
    auto place = [&](const gfx::Color& color) {
        auto swatch = ColorRoundButton::initWithUnit_color(kColorButtonUnit, color);
        swatch->setFrame(gfx::Rect{x, top, kColorButtonUnit, kColorButtonUnit});
        controlContainer_->addSubview(swatch);
        x += kColorButtonUnit + 20;
        return swatch;
    };
    redButton_ = place(redPenColor());
    blueButton_ = place(bluePenColor());
    yellowButton_ = place(yellowPenColor());
    redButton_->setSelectedStatus();
    // The 60-high text buttons are centred on the 44-high bar, so their top is -8.
    const double textTop = (kControlBarHeight - 60) / 2;
    undoButton_ =
        makeTextButton("上一步", gfx::Rect{x, textTop, 60, 60}, &MarkPanelViewController::undo);
    controlContainer_->addSubview(undoButton_);
    eraseButton_ =
        makeTextButton("清除", gfx::Rect{undoButton_->frame().maxX() + 10 * scale, textTop, 60, 60},
                       &MarkPanelViewController::erase);
    controlContainer_->addSubview(eraseButton_);

    // The animation captures the bar alone, so it does not hold the panel.
    auto bar = controlContainer_;
    ui::View::animate(0.5, [bar] { bar->setAlpha(1); });
    base::NotificationCenter::defaultCenter().addObserver(
        sharedAs<MarkPanelViewController>(), notify::kColorRoundButtonSelected,
        &MarkPanelViewController::handleReceivedSetColor);
}

void MarkPanelViewController::handleReceivedSetColor(const base::Notification& notification) {
    const auto color = ColorRoundButton::colorFromValue(notification.userInfo.get("SelectedColor"));
    // A notification without a readable colour leaves the current pen as it is.
    if (color && drawingView_) drawingView_->setLineColor(*color);
}

void MarkPanelViewController::undo() {
    // The surface is created in viewDidLoad; until then this method and the others that forward to
    // it do nothing.
    if (drawingView_) drawingView_->undoLatestStep();
}

void MarkPanelViewController::redo() {
    if (drawingView_) drawingView_->redoLatestStep();
}

void MarkPanelViewController::erase() {
    if (drawingView_) drawingView_->clear();
}

void MarkPanelViewController::clear() {
    erase();
}

void MarkPanelViewController::setFirstPosition(gfx::Point point) {
    if (drawingView_) drawingView_->initCurrentTool(point);
}

void MarkPanelViewController::close() {
    // close and gotoNextPage share this flag, so a second tap, or a close notification during the
    // dismissal, cannot dismiss twice or report two endings. It is not reset: a panel that has
    // begun to leave is used up.
    if (leaving_) return;
    leaving_ = true;
    // A strong pointer on purpose: dismissal can release the last other owner, and finishLeaving
    // must still have a living panel to run on.
    const auto self = sharedAs<MarkPanelViewController>();
    dismissViewControllerAnimated(false, [self] { self->finishLeaving(false); });
}

void MarkPanelViewController::gotoNextPage() {
    if (leaving_) return;
    leaving_ = true;
    const auto self = sharedAs<MarkPanelViewController>();
    dismissViewControllerAnimated(false, [self] { self->finishLeaving(true); });
}

// Going to the next page is announced as a left swipe (direction 0) with the panel as its object,
// and kDidClosedDrawingPanel is not posted for it. A plain close posts that notification instead,
// after the panel has stopped observing.
void MarkPanelViewController::finishLeaving(bool turnedPage) {
    auto& center = base::NotificationCenter::defaultCenter();
    if (turnedPage) {
        center.post(
            notify::kDidPageSwiped,
            base::Value(std::static_pointer_cast<base::Object>(
                std::static_pointer_cast<ui::Responder>(sharedAs<MarkPanelViewController>()))),
            base::Value::dictionary({{"SwipeDirectionKey", 0}}));
    } else {
        center.removeObserver(this);
        center.post(notify::kDidClosedDrawingPanel);
    }
    // Runs on both ways out; without it MarkPanelManager would go on refusing requests because it
    // believes a panel is open.
    if (didClose_) didClose_();
}

void MarkPanelViewController::reportBug() {
    // Without a mail account the user gets a message and nothing else happens: the surface stays
    // where it is and no picture is written.
    if (!services::MailComposeViewController::canSendMail()) {
        PLECommonTools::showMsgBox_title("无邮件帐户。请到“设置”－“邮件、通讯录、日历”中添加。",
                                         "无邮件账户");
        return;
    }
    // The mail screen, its recipients and the picture path are set up on the first report and kept
    // for later ones. If the folder cannot be made or found, the path stays empty and the mail
    // goes out without a picture.
    if (!mc_) {
        mc_ = services::MailComposeViewController::create();
        mc_->setMailComposeDelegate(
            std::static_pointer_cast<services::MailComposeViewControllerDelegate>(
                sharedAs<MarkPanelViewController>()));
        mc_->setSubject("题库问题报告");
        mc_->setToRecipients(reportRecipients());
        mc_->setMessageBody_isHTML("请参看附件", false);
        if (PathTools::createCachedInfoFolderPath()) {
            if (const auto folder = PathTools::getCachedInfoFolderPath())
                capturedScreenPath_ = *folder + "/report-bug.jpg";
        }
    }
    // A reused mail screen carries only this report's picture.
    mc_->removeAllAttachments();

    // The marks go over the page: the surface is lent to the window for the picture.
    auto window = ui::Application::sharedApplication().keyWindow();
    if (window && drawingView_) {
        if (auto parent = drawingView_->superview()) {
            // The parent and the original frame are saved before the surface is detached, because
            // the finish callback needs both to put it back.
            drawingViewSuperview_ = parent;
            drawingViewFrame_ = drawingView_->frame();
            // The frame is in the parent's coordinates; converting it keeps the strokes over the
            // same spot of the page once the window is the parent.
            const gfx::Rect inWindow = parent->convertRect_toView(drawingViewFrame_, window);
            drawingView_->removeFromSuperview();
            window->addSubview(drawingView_);
            drawingView_->setFrame(inWindow);
        }
    }
    // Each condition guards the next, and a failure at any of them skips the attachment without
    // stopping the report.
    if (window && !capturedScreenPath_.empty() &&
        UIView_Export::writeToFileAtPath_scale(*window, capturedScreenPath_, 0.5f)) {
        // The file is already a full-quality JPEG; an unreadable one leaves the mail without it.
        if (auto data = base::FileManager::readFile(capturedScreenPath_); data && !data->empty())
            mc_->addAttachmentData_mimeType_fileName(std::move(*data), "image/jpg",
                                                     "report-bug.jpg");
    }
    // The surface is still in the window at this point and stays there until the mail screen
    // reports that it has finished.
    presentViewController(mc_, true);
}

// The result and error are ignored: sent, cancelled and failed mails all end with the picture
// deleted, the surface returned and the panel closed.
void MarkPanelViewController::mailComposeController_didFinishWithResult_error(
    services::MailComposeViewController&, services::MailComposeResult, const std::string&) {
    if (!capturedScreenPath_.empty()) base::FileManager::remove(capturedScreenPath_);
    // The surface goes back before the panel closes; left in the window, it would stay over the
    // course screen after the panel had gone. Adding it last restores the order set in
    // viewDidLoad.
    if (auto parent = drawingViewSuperview_.lock(); parent && drawingView_) {
        drawingView_->removeFromSuperview();
        parent->addSubview(drawingView_);
        drawingView_->setFrame(drawingViewFrame_);
    }
    drawingViewSuperview_.reset();
    const auto self = sharedAs<MarkPanelViewController>();
    if (mc_) {
        // The panel closes from the completion, so the mail screen presented on top of it is gone
        // first.
        mc_->dismissViewControllerAnimated(true, [self] { self->close(); });
    } else {
        close();
    }
}
