// PLECommonTools' navigation-bar operations: the transparent bar, showing and hiding it, the
// white title, the standard back button and the pictured bar background.

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

void PLECommonTools::setTransparentNavigationBar(
    const std::shared_ptr<ui::NavigationController>& navigationController) {
    if (!navigationController) return;
    // The bar belongs to the navigation controller, so the change also shows on the other screens
    // of that stack until something sets it again.
    auto bar = navigationController->navigationBar();
    bar->setBackgroundImage_forBarMetrics(gfx::Image::imageNamed("1pixel-transparent"),
                                          ui::BarMetrics::Default);
    // An image without pixels: no shadow line under the bar.
    bar->setShadowImage(std::make_shared<gfx::Image>(std::make_shared<const gfx::Bitmap>(), 1,
                                                     gfx::ImageOrientation::Up));
}

void PLECommonTools::showNavigationBar(const std::shared_ptr<ui::ViewController>& viewController) {
    if (!viewController) return;
    // A controller outside a navigation stack has no bar, and the call then does nothing.
    if (auto nav = viewController->navigationController())
        nav->setNavigationBarHidden_animated(false, true);
}

void PLECommonTools::setDarkNavigationBar(
    const std::shared_ptr<ui::ViewController>& viewController) {
    if (!viewController) return;
    if (auto nav = viewController->navigationController()) {
        // Translucency is switched off so that the tint appears as the plain grey given, 50 of 255
        // in each channel, with nothing shining through.
        nav->navigationBar()->setTranslucent(false);
        nav->navigationBar()->setBarTintColor(gfx::Color(50 / 255.0, 50 / 255.0, 50 / 255.0));
    }
}

void PLECommonTools::makeFullScreenShow(const std::shared_ptr<ui::ViewController>& viewController) {
    if (!viewController) return;
    // The counterpart of showNavigationBar: it hides the bar with animation and touches nothing
    // else, so the caller has to show the bar again.
    if (auto nav = viewController->navigationController())
        nav->setNavigationBarHidden_animated(true, true);
}

void PLECommonTools::addWhiteTitle_inViewController(
    const std::optional<std::string>& title,
    const std::shared_ptr<ui::ViewController>& viewController) {
    if (!viewController) return;
    // Only a missing title falls back to the controller's own. An empty string counts as given and
    // produces an empty label.
    auto label = PLEUICreator::createLabel_color_font(
        title.value_or(viewController->title()), gfx::Color::white(), gfx::Font::systemFont(17));
    viewController->navigationItem()->setTitleView(label);
}

std::shared_ptr<ui::BarButtonItem>
PLECommonTools::createBackButtonItemWithTitle_color_target_action(
    const std::optional<std::string>& title, const gfx::Color& color, ui::Control::Action action) {
    // One font serves both the measurement and the button. If they differed, the computed width
    // would no longer fit the text.
    const gfx::Font font(getPingFangFontNameByName("PingFangSC-Light"), 14);
    // The leading space keeps the text off the arrow, and it is part of the measured width.
    const std::string text = title ? " " + *title : " 返回";
    const double textWidth = gfx::sizeWithFont(text, font).width;
    // Only a colour equal to black gets the black arrow. Any other colour, even a dark grey, gets
    // the white one.
    auto arrow = PLEUICreator::createImage(color == gfx::Color::black() ? "navigationbar-black-back"
                                                                        : "white-back.png");
    // The scaling must come before the arrow's width is read below, or the tablet's button would
    // be sized for the unscaled picture.
    if (DeviceTools::isPad()) arrow = PLEUICreator::getScaledImage_scale(arrow, 0.5);
    // The arrow and the title side by side, with room for both: the arrow is never pushed out
    // past the button's left edge.
    const double arrowWidth = arrow ? arrow->size().width : 0;
    // With an arrow 12 wide and a text of 40, a phone gives 12 + 40 + 6 = 58. On the tablet the
    // arrow is halved first: 6 + 40 + 8 = 54. A missing arrow counts as 0.
    const double width = arrowWidth + textWidth + (DeviceTools::isPad() ? 8 : 6);
    auto button =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            text, color, font, gfx::Rect(0, 0, width, 44), ui::ButtonType::Custom,
            std::move(action));
    button->setTitle_forState(text, ui::ControlState::Normal);
    button->setImage_forState(arrow, ui::ControlState::Normal);
    // Content starts at the left edge, so the few spare points fall to the right of the text.
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    return ui::BarButtonItem::createWithCustomView(button);
}

std::shared_ptr<ui::BarButtonItem> PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
    const std::optional<std::string>& title, ui::Control::Action action) {
    // The colour passed here also selects the white arrow.
    return createBackButtonItemWithTitle_color_target_action(title, gfx::Color::white(),
                                                             std::move(action));
}

std::shared_ptr<ui::View> PLECommonTools::getNavigationBarViewWithImage_height(
    const std::shared_ptr<const gfx::Image>& image, double height) {
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    auto container = ui::View::create(gfx::Rect(0, 0, screen.width(), height));
    container->setBackgroundColor(gfx::Color::clear());
    // The picture below is as tall as the screen while this view is only as tall as asked.
    // Clipping leaves just the top part: with a height of 64 the first 64 points are seen.
    container->setClipsToBounds(true);
    const gfx::Rect full(0, 0, screen.width(), screen.height());
    // The full-screen frame keeps the picture's scale independent of the requested height.
    auto picture = ui::ImageView::create(full);
    picture->setImage(image);
    container->addSubview(picture);
    // Added after the picture so that it lies on top. Black at 0.4 leaves 60 percent of the
    // picture's brightness.
    auto veil = ui::View::create(full);
    veil->setBackgroundColor(gfx::Color::black());
    veil->setAlpha(0.4);
    container->addSubview(veil);
    return container;
}
