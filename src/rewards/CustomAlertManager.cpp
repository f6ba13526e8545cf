/*
 * Builds the purchase dialog once and refills it each time it is shown. Showing stores the two
 * blocks, builds the views if needed, sets the texts and pictures, and then puts the cover over
 * the given view. Button presses swap the dialog's background picture, and a click removes the
 * cover before it runs a block. The study type, read from the shared student state, decides both
 * the title of the left button and whether that button's block runs.
 */
#include "src/rewards/CustomAlertManager.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace {

// Sizes of the dialog by device class.
struct DialogSizes {
    double priceFont;
    // Offset of the price label from the dialog's top right corner.
    gfx::Size priceOffset;
    double smallFont;  // balance and buttons
    double gap;        // between price and balance
    double buttonHeight;
    // Offset of the help picture from the cover's bottom right corner.
    gfx::Size helpOffset;
    // Distance of the dialog from the top of the cover.
    double top;
};

DialogSizes dialogSizes() {
    using SizeClass = DeviceTools::SizeClass;
    switch (DeviceTools::currentSizeClass()) {
        case SizeClass::Tablet:
            return {60, {33, 33}, 18, 6, 41, {50, 56}, 330};
        case SizeClass::Phone5p5:
            // Fonts, price offset, gap and button height are the default row times 1.294, for
            // example 50 x 1.294 = 64.7. The help offset and top do not follow that factor.
            return {64.7, {12.94, 31.056}, 19.41, 2.588, 41.408, {37.7, 77}, 171.3};
        case SizeClass::Phone4p7:
            // The whole default row times 1.173, for example 121 x 1.173 = 141.933 for the top.
            return {58.65, {11.73, 28.152}, 17.595, 2.346, 37.536, {39.882, 70.38}, 141.933};
        case SizeClass::Phone3p5:
            return {50, {10, 24}, 15, 2, 32, {34, 60}, 101};
        // Differs from the default row only in the top, 101 against 121, which sets the dialog 20
        // points higher.
        default:
            return {50, {10, 24}, 15, 2, 32, {34, 60}, 121};
    }
}

// The studyType value at which the left button skips the course instead of merely closing the
// dialog.
constexpr std::int64_t kStudyLineMode = 2;

}  // namespace

std::shared_ptr<CustomAlertManager> CustomAlertManager::create() {
    return std::shared_ptr<CustomAlertManager>(new CustomAlertManager());
}

// Replaces the image inside the existing view, so the labels and buttons on it stay. Before the
// views are built it does nothing.
void CustomAlertManager::setDialogPicture(const char* key) {
    if (!alertView_) return;
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad(key), DeviceTools::isPad());
    alertView_->setImage(picture->image());
}

void CustomAlertManager::buildViews() {
    // The cover is the first view made, so its presence marks the whole set as built; handlers are
    // thus attached once and not again for each dialog.
    if (shadowView_) return;
    const DialogSizes sizes = dialogSizes();
    // The manager owns the views and the views own their handlers, so the handlers hold the
    // manager weakly to avoid a cycle.
    std::weak_ptr<CustomAlertManager> weak = weak_from_this();

    shadowView_ = std::make_shared<ui::View>(gfx::Rect{});
    shadowView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.5));
    // Only the dimmed area closes the dialog; touches on the dialog reach its buttons.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        auto self = weak.lock();
        // The touch is converted to the dialog's own coordinates, so a point within its bounds
        // lies on the dialog and must not close it.
        if (!self || self->alertView_->bounds().contains(r.locationInView(self->alertView_)))
            return;
        self->hideShadowView();
    });
    tap->setCancelsTouchesInView(false);
    shadowView_->addGestureRecognizer(tap);

    alertView_ = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("alert_background"), DeviceTools::isPad());
    // The buttons are subviews of this picture, so it has to accept touches for them to receive
    // any.
    alertView_->setUserInteractionEnabled(true);
    // The picture's size sets the layout: a dialog 280 wide would get two buttons of 140, at x 0
    // and x 140, both along the bottom edge.
    const gfx::Size dialog = alertView_->frame().size;

    priceLabel_ = PLEUICreator::createLabel_frame_color_font("", {0, 0, 111, 55},
                                                             gfx::Color::fromRGB255(255, 149, 0),
                                                             gfx::Font("Cochin", sizes.priceFont));
    priceLabel_->setAdjustsFontSizeToFitWidth(true);
    priceLabel_->setTextAlignment(gfx::TextAlignment::Right);
    PositionTools::placeView_atTheRightTopOfTheView_offset(priceLabel_, alertView_,
                                                           sizes.priceOffset);
    alertView_->addSubview(priceLabel_);

    const double grey = 137.0 / 255;
    coinLabel_ = PLEUICreator::createLabel_frame_color_font(
        "", {0, 0, 100, 20}, gfx::Color(grey, grey, grey),
        gfx::Font("STHeitiSC-Light", sizes.smallFont));
    coinLabel_->setAdjustsFontSizeToFitWidth(true);
    coinLabel_->setTextAlignment(gfx::TextAlignment::Right);
    // Placed relative to the price label, so that label must have its position first.
    PositionTools::placeView_belowTheView_span(coinLabel_, priceLabel_,
                                               static_cast<float>(sizes.gap));
    alertView_->addSubview(coinLabel_);

    const double buttonGrey = 50.0 / 255;
    // Captures the local sizes by reference, which holds only because it is called within this
    // method. The handlers inside outlive the method and so capture nothing but the weak pointer.
    auto makeButton = [&](const char* title, double x) {
        auto button = ui::Button::create(
            {x, dialog.height - sizes.buttonHeight, dialog.width / 2, sizes.buttonHeight});
        button->setTitle_forState(std::string(title), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color(buttonGrey, buttonGrey, buttonGrey),
                                       ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::systemFont(sizes.smallFont));
        button->addAction(
            [weak](ui::Control& sender) {
                if (auto self = weak.lock())
                    self->buttonHighLighted(static_cast<ui::Button&>(sender));
            },
            ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragInside);
        // Restores the picture when the finger leaves the button. A release inside is not listed
        // because the click handlers restore it themselves.
        button->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->buttonHighUnLighted();
            },
            ui::ControlEvent::TouchUpOutside | ui::ControlEvent::TouchDragOutside);
        alertView_->addSubview(button);
        return button;
    };
    skipButton_ = makeButton("取消", 0);
    buyButton_ = makeButton("购买", dialog.width / 2);
    skipButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->skipBtnClicked();
        },
        ui::ControlEvent::TouchUpInside);
    buyButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->buyBtnClicked();
        },
        ui::ControlEvent::TouchUpInside);
}

void CustomAlertManager::showCustomAlertViewWithPrice_andMyCoins_onView_didBuy_didSkip(
    std::int64_t price, std::int64_t coins, const std::shared_ptr<ui::View>& view, Block didBuy,
    Block didSkip) {
    // Without a view nothing changes: a dialog already on screen keeps its blocks and texts.
    if (!view) return;
    didBuy_ = std::move(didBuy);
    didSkip_ = std::move(didSkip);
    buildViews();
    const DialogSizes sizes = dialogSizes();
    shadowView_->setFrame(view->frame());
    // The views are reused, so a pressed picture left from an earlier dialog is cleared here.
    setDialogPicture("alert_background");
    priceLabel_->setText(std::to_string(price));
    coinLabel_->setText("余额：" + std::to_string(coins));
    // Read at each showing, since the study type may have changed since the buttons were built.
    const bool studyLine = StudentGlobal::sharedInstance().studyType() == kStudyLineMode;
    skipButton_->setTitle_forState(std::string(studyLine ? "跳过" : "取消"),
                                   ui::ControlState::Normal);

    // The help picture belongs to a single showing, so one left on the reused cover is taken off
    // first.
    if (fishImageView_) {
        fishImageView_->removeFromSuperview();
        fishImageView_.reset();
    }
    if (FirstTimeGuideManager::isFirstEnterBuyCourse()) {
        fishImageView_ = PLEUICreator::createImageViewFromImagename_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad("buy_course_fish_help"),
            DeviceTools::isPad());
        // Measured from the cover's bottom right, so the cover's frame must be set before this.
        // The picture is added before the dialog, which therefore lies above it where they
        // overlap.
        PositionTools::placeView_atTheRightBottomOfTheView_offset(fishImageView_, shadowView_,
                                                                  sizes.helpOffset);
        shadowView_->addSubview(fishImageView_);
        // Marked only after the test above, so this dialog gets the help picture and the next one
        // does not.
        FirstTimeGuideManager::hasEnterdBuyCourse();
    }
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(alertView_, shadowView_,
                                                            static_cast<float>(sizes.top));
    shadowView_->addSubview(alertView_);
    view->addSubview(shadowView_);
}

void CustomAlertManager::buttonHighLighted(ui::Button& button) {
    // Compares addresses: any button other than the skip button is treated as the right half.
    setDialogPicture(&button == skipButton_.get() ? "alert_background_left"
                                                  : "alert_background_right");
}

void CustomAlertManager::buttonHighUnLighted() {
    setDialogPicture("alert_background");
}

void CustomAlertManager::hideShadowView() {
    // Only the cover leaves its parent; the dialog stays inside it, and the views and both blocks
    // are kept for the next showing.
    if (shadowView_) shadowView_->removeFromSuperview();
}

void CustomAlertManager::buyBtnClicked() {
    buttonHighUnLighted();
    // The cover goes before the block runs, so a dialog that the block itself opens would not be
    // removed by this call.
    hideShadowView();
    if (didBuy_) didBuy_();
}

void CustomAlertManager::skipBtnClicked() {
    buttonHighUnLighted();
    hideShadowView();
    // Outside study-line mode the button is a plain cancel: the dialog is already closed, the skip
    // block does not run and the skip flag is not set.
    if (StudentGlobal::sharedInstance().studyType() != kStudyLineMode) return;
    if (didSkip_) didSkip_();
    PLEDataCollectorGlobal::sharedInstance().setIsSkipSmartRecommendCourse(true);
}
