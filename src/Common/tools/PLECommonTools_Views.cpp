/*
 * Sets single parts of view frames, computes positions and sizes for layout, and switches the
 * status bar and a table's footer. The frame setters go through resetViewFrame_frameOption_value,
 * which changes one component per call and reads the frame afresh, so several calls in a row add
 * up. Methods that take views do nothing, or return 0, when given null.
 */
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/View.h"

void PLECommonTools::hideStatusBar() {
    auto& app = ui::Application::sharedApplication();
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    app.setStatusBarHidden(true, true);
}

void PLECommonTools::showStatusBar() {
    auto& app = ui::Application::sharedApplication();
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    app.setStatusBarHidden(false, true);
}

// Option 0 sets x, 1 sets y, 2 the width and 3 the height; with another code the frame is not
// touched. Changing a size keeps the origin, so the view grows to the right or downwards.
void PLECommonTools::resetViewFrame_frameOption_value(const std::shared_ptr<ui::View>& view,
                                                      int frameOption, double value) {
    if (!view) return;
    gfx::Rect f = view->frame();
    switch (frameOption) {
        case 0:
            f.origin.x = value;
            break;
        case 1:
            f.origin.y = value;
            break;
        case 2:
            f.size.width = value;
            break;
        case 3:
            f.size.height = value;
            break;
        default:
            return;
    }
    view->setFrame(f);
}

// Measures the new title in the button's present font, so set the font first. A title of 42 x 17
// gives a button of 52 x 27.
void PLECommonTools::resetButtonSize_withTitle(const std::shared_ptr<ui::Button>& button,
                                               const std::string& title) {
    if (!button) return;
    const gfx::Size size = gfx::sizeWithFont(title, button->titleLabel()->font());
    resetViewFrame_frameOption_value(button, 2, size.width + 10);
    resetViewFrame_frameOption_value(button, 3, size.height + 10);
    button->setTitle_forState(title, ui::ControlState::Normal);
}

// The centre that leaves `span` points between the two views: an upper view ending at 100, a
// height of 40 and a span of 8 give 128. Both frames must share one coordinate system.
float PLECommonTools::getCenterYOfView_refUpperView_span(const std::shared_ptr<ui::View>& view,
                                                         const std::shared_ptr<ui::View>& upperView,
                                                         float span) {
    if (!view || !upperView) return 0;
    return static_cast<float>(upperView->frame().maxY() + view->frame().height() / 2 + span);
}

// The longer side becomes the width and the origin is dropped: 768 x 1024 becomes 1024 x 768, and
// a frame already wide keeps its size.
gfx::Rect PLECommonTools::getHorizontalFrame(const gfx::Rect& frame) {
    const double w = frame.width(), h = frame.height();
    return gfx::Rect(0, 0, std::max(w, h), std::min(w, h));
}

float PLECommonTools::getTestContentHeight() {
    if (DeviceTools::isPad()) return 960;
    return static_cast<float>(ui::Screen::mainScreen().bounds().height() - 64);
}

// Its height follows the same rule as getTestContentHeight, so the two have to change together.
gfx::Rect PLECommonTools::getTestFrameRect() {
    if (DeviceTools::isPad()) return gfx::Rect(0, 0, 768, 960);
    return gfx::Rect(0, 0, DeviceTools::getDeviceViewVeticalFrame().width(),
                     ui::Screen::mainScreen().bounds().height() - 64);
}

// As in UIKit, a table with a footer view draws no separators for empty rows below its last one.
// The empty footer replaces one set before.
void PLECommonTools::setExtraCellLineHidden(const std::shared_ptr<ui::TableView>& tableView) {
    if (!tableView) return;
    auto footer = ui::View::create();
    footer->setBackgroundColor(gfx::Color::clear());
    tableView->setTableFooterView(footer);
}
