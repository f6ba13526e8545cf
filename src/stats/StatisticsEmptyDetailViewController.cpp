/*
 * Shows a picture with a hint below it and centres the two as one block on each layout pass.
 */
#include "src/stats/StatisticsEmptyDetailViewController.h"

#include "gfx/Font.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/stats/StatisticsStyle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using namespace statistics_style;

std::shared_ptr<StatisticsEmptyDetailViewController> StatisticsEmptyDetailViewController::create(
    bool forStudent) {
    auto controller = ui::ViewController::make<StatisticsEmptyDetailViewController>();
    // Must be set before the view loads, as viewDidLoad picks the hint by it.
    controller->forStudent_ = forStudent;
    return controller;
}

void StatisticsEmptyDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    picture_ = PLEUICreator::createImageViewFromImagename("manageclass_student_noscore_1.png");
    view()->addSubview(picture_);
    hintLabel_ = ui::Label::create();
    hintLabel_->setFont(gfx::Font(lightPingFang(), 18));
    hintLabel_->setTextColor(kGrey);
    hintLabel_->setTextAlignment(gfx::TextAlignment::Center);
    hintLabel_->setText(forStudent_ ? kStudentHint : kClassHint);
    // Gives the label its real height, which the layout pass needs for centring.
    hintLabel_->sizeToFit();
    view()->addSubview(hintLabel_);
}

void StatisticsEmptyDetailViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!picture_ || !hintLabel_) return;
    const gfx::Rect b = view()->bounds();
    const double pictureHeight = picture_->frame().height();
    // The block is the picture, a gap of 24 and the label. In a pane 768 high with a picture of
    // 200 and a label of 24, top is 260, and the centres lie at 360 and 496.
    const double top = (b.height() - pictureHeight - 24 - hintLabel_->frame().height()) / 2;
    picture_->setCenter({b.width() / 2, top + pictureHeight / 2});
    hintLabel_->setCenter(
        {b.width() / 2, top + pictureHeight + 24 + hintLabel_->frame().height() / 2});
}
