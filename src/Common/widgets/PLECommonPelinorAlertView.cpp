/*
 * Builds the sheet's views in code and moves them in and out of the key window. The factory stores
 * the texts, then adds the dimmed background and, for type 0, a clear strip that carries the card
 * and the button. The strip has to exist first, because the card and the button are placed into
 * it. Sizes come from one table, read anew by each builder. Showing and closing animate the same
 * two things, the background's alpha and the strip's position, and closing takes the whole view
 * off its parent at the end.
 */
#include "src/Common/widgets/PLECommonPelinorAlertView.h"
#include "gfx/Layer.h"

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
// The tablet's number, the 5.5-inch phone's number, or the base number scaled for other phones.
double bySize(double tablet, double phone55, double base) {
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    // The 4.7-inch phone is nearly the base itself: 358 becomes about 358.62. The last line turns
    // the same 358 into about 305.73.
    if (DeviceTools::is4p7InchPhone()) return base * 1.001742;
    return base * 0.854;
}
}  // namespace

PLECommonPelinorAlertView::Layout PLECommonPelinorAlertView::currentLayout() {
    Layout l{};
    // The tablet strip uses the base number of the phone rule unscaled.
    l.stripHeight = DeviceTools::isPad() ? 268 : bySize(268, 284, 268);
    l.card = gfx::Size(bySize(620, 395, 358), bySize(200, 216, 200));
    l.cornerRadius = bySize(12, 14, 12);
    // The card's offset is the button's offset plus the button's height plus 7 in each column: 30
    // + 52 + 7 = 89, 10 + 50 + 7 = 67, 9 + 52 + 7 = 68. Change these three numbers together, or
    // the gap between card and button changes.
    l.cardBottom = bySize(89, 67, 68);
    l.titleX = bySize(29, 18, 17);
    l.titleY = bySize(17, 20, 22);
    l.titleHeight = bySize(37, 28, 36);
    l.titleFontSize = bySize(26, 27, 25);
    // Only the width follows the phone rule. The height is 93.94 on each phone, whatever its size.
    l.message = gfx::Size(bySize(576, 357, 323), DeviceTools::isPad() ? 132 : 93.94);
    l.messageFontSize = bySize(16, 16, 15);
    l.titleMessageGap = bySize(2, 17, 4);
    l.button = gfx::Size(bySize(620, 395, 358), bySize(52, 50, 52));
    l.buttonFontSize = bySize(20, 20, 18);
    l.buttonBottom = bySize(30, 10, 9);
    return l;
}

std::shared_ptr<PLECommonPelinorAlertView>
PLECommonPelinorAlertView::createWithAlertType_title_message(std::int64_t alertType,
                                                             std::string title,
                                                             std::string message) {
    auto view = make<PLECommonPelinorAlertView>(ui::Screen::mainScreen().bounds());
    // The texts must be stored before the views are built: the label and the text view take them
    // once, during building, and nothing here updates them later.
    view->title_ = std::move(title);
    view->message_ = std::move(message);
    view->alertType_ = alertType;
    view->createCommonViews();
    view->createViewsByType(alertType);
    return view;
}

void PLECommonPelinorAlertView::createCommonViews() {
    backgroundView_ = ui::View::create(ui::Screen::mainScreen().bounds());
    // The half-black lies in the colour, not in the view's alpha. The animations can therefore run
    // alpha from 0 to 1 and still end at a half-dark screen.
    backgroundView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.5));
    addSubview(backgroundView_);
}

void PLECommonPelinorAlertView::createViewsByType(std::int64_t type) {
    // For another type the strip and card pointers stay null, which is why showing and closing
    // test the strip before they move it.
    if (type == 0) createActionSheetTypeViews();
}

void PLECommonPelinorAlertView::createActionSheetTypeViews() {
    // The strip comes first: the other two builders pass it on as the parent for their views.
    createAlertContentView();
    createActionSheetTypeAlertBodyView();
    createActionSheetTypeCancelButton();
}

void PLECommonPelinorAlertView::createAlertContentView() {
    const Layout l = currentLayout();
    // Card and button share this strip, so moving it slides both as one piece. Its clear colour
    // leaves the dimmed screen visible between them.
    alertContentView_ = ui::View::create(gfx::Rect(0, 0, bounds().width(), l.stripHeight));
    alertContentView_->setBackgroundColor(gfx::Color::clear());
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(alertContentView_,
                                                               sharedAs<ui::View>(), 0);
}

void PLECommonPelinorAlertView::createActionSheetTypeAlertBodyView() {
    const Layout l = currentLayout();
    alertBodyView_ = ui::View::create(gfx::Rect(0, 0, l.card.width, l.card.height));
    // Clipping makes the rounded corners cut the card's subviews too, such as the picture placed
    // in its corner.
    alertBodyView_->setClipsToBounds(true);
    alertBodyView_->layer()->setCornerRadius(l.cornerRadius);
    alertBodyView_->setBackgroundColor(gfx::Color(1, 1, 1, 0.96));

    const std::string lightFont = PLECommonTools::getPingFangFontNameByName("PingFangSC-Light");
    // The left margin is taken off twice to keep the title centred in the card: on the tablet 620
    // - 2 * 29 leaves 562.
    auto titleLabel = PLEUICreator::createLabel_frame_color_font(
        title_, gfx::Rect(l.titleX, l.titleY, l.card.width - 2 * l.titleX, l.titleHeight),
        gfx::Color::black(), gfx::Font(lightFont, l.titleFontSize));
    titleLabel->setTextAlignment(gfx::TextAlignment::Left);
    alertBodyView_->addSubview(titleLabel);

    auto messageView = ui::TextView::create(gfx::Rect(0, 0, l.message.width, l.message.height));
    messageView->setBackgroundColor(gfx::Color::clear());
    messageView->setText(message_);
    messageView->setTextColor(gfx::Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));
    // The tablet uses the system font with its size written here, so the tablet column of
    // messageFontSize has no effect on this text.
    messageView->setFont(DeviceTools::isPad() ? gfx::Font::systemFont(16)
                                              : gfx::Font(lightFont, l.messageFontSize));
    messageView->setSelectable(false);
    messageView->setEditable(false);
    messageView->setTextContainerInset(gfx::EdgeInsets());
    alertBodyView_->addSubview(messageView);
    // The title has to be in place before this call, since the message is positioned from the
    // title's frame.
    PositionTools::placeView_belowTheView_span_alignmentType(
        messageView, titleLabel, static_cast<float>(l.titleMessageGap), 3);

    auto fish = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("pelinor_common_alert_fish"), true);
    PositionTools::placeView_atTheRightBottomOfTheView_offset(fish, alertBodyView_,
                                                              gfx::Size(0, 0));

    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(alertBodyView_, alertContentView_,
                                                               static_cast<float>(l.cardBottom));
}

void PLECommonPelinorAlertView::createActionSheetTypeCancelButton() {
    const Layout l = currentLayout();
    // The button's action holds the sheet weakly. A strong pointer would close a ring from sheet
    // to strip to button to action and back, and the sheet would never be freed.
    std::weak_ptr<PLECommonPelinorAlertView> weak = sharedAs<PLECommonPelinorAlertView>();
    auto button =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            "我知道了", gfx::Color(228 / 255.0, 175 / 255.0, 10 / 255.0, 1),
            gfx::Font::systemFont(l.buttonFontSize),
            gfx::Rect(0, 0, l.button.width, l.button.height), ui::ButtonType::Custom,
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->cancelShow();
            });
    button->setBackgroundColor(gfx::Color::white());
    button->setClipsToBounds(true);
    button->layer()->setCornerRadius(l.cornerRadius);
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(button, alertContentView_,
                                                               static_cast<float>(l.buttonBottom));
}

void PLECommonPelinorAlertView::show() {
    auto window = ui::Application::sharedApplication().keyWindow();
    // Without a key window the view is not added, yet the steps below still run on its own
    // subviews.
    if (window) window->addSubview(sharedAs<ui::View>());
    backgroundView_->setAlpha(0);
    // With only a background there is nothing to slide, so it just fades in.
    if (!alertContentView_) {
        ui::View::animate(0.4, [bg = backgroundView_] { bg->setAlpha(1); });
        return;
    }
    // The resting centre is read before the strip is moved to its starting place. In the other
    // order the animation would end where it began.
    const gfx::Point center = alertContentView_->center();
    PLECommonTools::resetViewFrame_frameOption_value(alertContentView_, 1,
                                                     backgroundView_->frame().height());
    // The closure holds the two views themselves, so they outlive the call even if the sheet is
    // let go.
    ui::View::animate(0.4, [bg = backgroundView_, strip = alertContentView_, center] {
        bg->setAlpha(1);
        strip->setCenter(center);
    });
}

void PLECommonPelinorAlertView::cancelShow() {
    // This strong pointer travels into both closures and keeps the sheet alive until the slide-out
    // is over, even if the window held the last other reference.
    auto self = sharedAs<PLECommonPelinorAlertView>();
    const double screenHeight = ui::Screen::mainScreen().bounds().height();
    ui::View::animate(
        0.4,
        [self, screenHeight] {
            self->backgroundView_->setAlpha(0);
            if (self->alertContentView_)
                PLECommonTools::resetViewFrame_frameOption_value(self->alertContentView_, 1,
                                                                 screenHeight);
        },
        [self](bool) { self->removeFromSuperview(); });
}
