/*
 * Lays a gradient layer behind a table cell's content and keeps it at the cell's size.
 */
#include "src/Common/widgets/BTThemeTableViewCell.h"

#include "gfx/Color.h"
#include "src/Common/widgets/BTGradientLayer.h"
#include "ui/Label.h"

void BTThemeTableViewCell::setUp() {
    ui::TableViewCell::setUp();
    gradient_ = BTGradientLayer::create();
    gradient_->setFrame(bounds());
    // Index 0 puts the gradient beneath the sublayers already there, so it doesn't cover the
    // content.
    layerRef().insertSublayer(gradient_, 0);
    if (textLabel()) textLabel()->setBackgroundColor(gfx::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
}

void BTThemeTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // A sublayer doesn't resize with its view, so each layout pass sets its frame again.
    if (gradient_) gradient_->setFrame(bounds());
}
