/*
 * Keeps one shared text window and brings it up over the main window, by triple tap or by direct
 * call. The ways to show text meet in showInfo_needAppend, which builds the views on first need
 * and reuses them afterwards. The enable flag is read only by the tap's action, so text sent
 * directly appears whether it is on or off. Closing merely hides the views, so the old text is
 * still there for a later append.
 */
#include "src/Common/widgets/PLEDebugInfoView.h"

#include "base/Range.h"
#include "base/Strings.h"
#include "base/TestReset.h"
#include "gfx/Font.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/FreePanGestureRecognizer.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<PLEDebugInfoView>& debugInfoViewSlot() {
    // A static inside the function is created at its first use, so the order in which static
    // objects of different sources are set up does not matter.
    static std::shared_ptr<PLEDebugInfoView> instance;
    return instance;
}

const base::TestResetRegistration debugInfoViewReset("PLEDebugInfoView", base::ResetLayer::App,
                                                     [] { PLEDebugInfoView::resetForTesting(); });

}  // namespace

std::shared_ptr<PLEDebugInfoView> PLEDebugInfoView::sharedInstance() {
    if (!debugInfoViewSlot()) {
        debugInfoViewSlot() = std::make_shared<PLEDebugInfoView>();
        // The tap is attached after make_shared has finished, because its action needs
        // weak_from_this, which is still empty inside a constructor.
        debugInfoViewSlot()->addGesturesToWindow();
    }
    return debugInfoViewSlot();
}

void PLEDebugInfoView::resetForTesting() {
    // This drops only the slot's reference. The destructor runs once nobody else holds the
    // instance.
    debugInfoViewSlot().reset();
}

PLEDebugInfoView::~PLEDebugInfoView() {
    if (tap_) {
        // The window keeps its own references to the tap and the view, so both would stay on it
        // after this object is gone.
        if (auto view = tap_->view()) view->removeGestureRecognizer(tap_);
    }
    if (baseView_) baseView_->removeFromSuperview();
}

std::shared_ptr<ui::Window> PLEDebugInfoView::mainWindow() const {
    auto& app = ui::Application::sharedApplication();
    if (auto delegate = app.delegate()) {
        if (auto window = delegate->window()) return window;
    }
    return app.keyWindow();
}

void PLEDebugInfoView::addGesturesToWindow() {
    if (!tap_) {
        tap_ = std::make_shared<ui::TapGestureRecognizer>();
        tap_->setNumberOfTapsRequired(3);
        // The object owns the tap and the tap owns its action; a strong pointer in the action
        // would keep all three alive for good.
        std::weak_ptr<PLEDebugInfoView> weak = weak_from_this();
        tap_->addTarget([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->show();
        });
    }
    // The tap is first taken off its former window, so repeated calls leave it on one window only.
    // With no main window it stays unattached until the next call.
    if (auto view = tap_->view()) view->removeGestureRecognizer(tap_);
    if (auto window = mainWindow()) window->addGestureRecognizer(tap_);
}

void PLEDebugInfoView::show() {
    if (!enable_) return;
    std::string placeholder;
    for (int i = 0; i < kPlaceholderLines; ++i) {
        // The break goes before each line but the first: 24 lines, 23 breaks, none at the end.
        if (i) placeholder += '\n';
        placeholder += "调试窗口";
    }
    showInfo(placeholder);
}

void PLEDebugInfoView::showInfo(const std::string& info) {
    showInfo_needAppend(info, false);
}

void PLEDebugInfoView::appendShowInfo(const std::string& info) {
    showInfo_needAppend(info, true);
}

void PLEDebugInfoView::showInfo_needAppend(const std::string& info, bool needAppend) {
    auto window = mainWindow();
    if (!baseView_) {
        // The first build needs a window for its size. Without one the text is dropped and a later
        // call tries again.
        if (!window) return;
        buildWindow(window);
    }
    baseView_->setHidden(false);
    infoView_->setText(needAppend ? infoView_->text() + "\n" + info : info);
    if (infoView_->sizeThatFits({infoView_->bounds().width(), 0}).height >
        infoView_->bounds().height()) {
        // The range counts UTF-16 units, not the bytes of the string: "调试窗口" is 4 units but 12
        // bytes in UTF-8.
        infoView_->scrollRangeToVisible(base::Range{0, base::utf16Length(infoView_->text())});
    }
    // Done on each call, since the main window may have changed after the views were built.
    if (window) window->addSubview(baseView_);
}

void PLEDebugInfoView::dismiss() {
    if (baseView_) baseView_->setHidden(true);
}

void PLEDebugInfoView::buildWindow(const std::shared_ptr<ui::Window>& window) {
    const gfx::Rect frame = window->frame();
    // On a window of 375 by 667 this gives 300 by 333.5, and the text view becomes 280 by 293.5,
    // which leaves room below for the button and the hint.
    const double width = frame.width() / 1.25;
    const double height = frame.height() / 2;
    baseView_ = ui::View::create({0, 0, width, height});
    bkView_ = ui::View::create({0, 0, width, height});
    bkView_->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    baseView_->addSubview(bkView_);

    infoView_ = ui::TextView::create({0, 0, width - 20, height - 40});
    infoView_->setBackgroundColor(gfx::Color::clear());
    infoView_->setTextColor(gfx::Color::white());
    infoView_->setEditable(false);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(infoView_, baseView_, 0);

    FreePanGestureRecognizer::addToView(baseView_);

    auto hint = PLEUICreator::createLabel_color_font("按此随意拖动", gfx::Color::white(),
                                                     gfx::Font::systemFont(12));
    PositionTools::placeView_atTheRightBottomOfTheView_offset(hint, baseView_, gfx::Size(20, 20));

    // Held weakly because this object owns the base view, which carries the button and its action.
    std::weak_ptr<PLEDebugInfoView> weak = weak_from_this();
    auto close = PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
        "关闭", gfx::Color::white(), gfx::Font::systemFont(18), {0, 0, 60, 40},
        ui::ButtonType::Custom, [weak](ui::Control&) {
            if (auto self = weak.lock()) self->dismiss();
        });
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(close, baseView_, 10);
}
