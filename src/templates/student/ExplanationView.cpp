/*
 * Builds two sibling views, a clear background that takes the closing tap and a panel above it
 * that holds the text, and animates the panel's frame in and out. setUp starts the slide in with
 * the height and font of the device class. dismiss moves the panel back below the edge and takes
 * the whole view down when the animation completes.
 */
#include "src/templates/student/ExplanationView.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"

std::shared_ptr<ExplanationView> ExplanationView::initWithFrame_explanation(
    const gfx::Rect& frame, const std::string& explanation) {
    return ui::View::make<ExplanationView>(frame, explanation);
}

ExplanationView::ExplanationView(const gfx::Rect& frame, std::string explanation)
    : ui::View(frame), explanation_(std::move(explanation)) {}

double ExplanationView::panelHeight() {
    if (DeviceTools::isPad()) return 200;
    if (DeviceTools::is5p5InchPhone()) return 140;
    // 100 * 1.173, the same factor that turns the 20 point font into 23.46.
    if (DeviceTools::is4p7InchPhone()) return 117.3;
    return 100;
}

double ExplanationView::fontSize() {
    if (DeviceTools::isPad()) return 30;
    if (DeviceTools::is5p5InchPhone()) return 25;
    if (DeviceTools::is4p7InchPhone()) return 23.46;
    return 20;
}

void ExplanationView::setUp() {
    ui::View::setUp();
    const double width = bounds().width();
    const double height = bounds().height();
    background_ = ui::View::create(bounds());
    background_->setBackgroundColor(gfx::Color::clear());
    addSubview(background_);
    // The view owns the background and the background its recognizer, so a strong capture would
    // keep the view alive in a cycle.
    std::weak_ptr<ExplanationView> weak = sharedAs<ExplanationView>();
    background_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->dismiss();
        }));

    const double h = panelHeight();
    // Starts just below the bottom edge: in a view 568 high with a panel of 100, y goes from 568
    // to 468.
    panel_ = ui::View::create({0, height, width, h});
    panel_->setBackgroundColor(gfx::Color::white());
    panel_->layer()->setBorderWidth(1);
    panel_->layer()->setBorderColor(gfx::Color::gray());
    addSubview(panel_);

    // Centred below, so this leaves 20 at each side and 5 above and below.
    textView_ = ui::TextView::create({0, 0, width - 40, h - 10});
    textView_->setEditable(false);
    textView_->setBackgroundColor(gfx::Color::clear());
    textView_->setTextColor(gfx::Color::black());
    textView_->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(fontSize()));
    textView_->setText(explanation_);
    textView_->setCenter({width / 2, h / 2});
    panel_->addSubview(textView_);

    ui::View::animate(kSlideSeconds, [&] { panel_->setFrame({0, height - h, width, h}); });
    textView_->flashScrollIndicators();
}

void ExplanationView::dismiss() {
    // A second tap during the slide ends here, so the dismissed block cannot run twice.
    if (dismissing_) return;
    dismissing_ = true;
    std::weak_ptr<ExplanationView> weak = sharedAs<ExplanationView>();
    const gfx::Rect f = panel_->frame();
    ui::View::animate(
        kSlideSeconds,
        [&] {
            panel_->setFrame({f.origin.x, bounds().height(), f.size.width, f.size.height});
        },
        [weak](bool) {
            // This reference keeps the view alive through its removal, which may release the last
            // other one.
            auto self = weak.lock();
            if (!self) return;
            self->removeFromSuperview();
            if (auto done = std::move(self->didDismiss_)) done();
        });
}
