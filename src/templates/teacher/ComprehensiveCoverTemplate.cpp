/*
 * Lays out a cover page from the record's title and optional summary, after the base class has
 * built its own views. The title is placed first and the summary is positioned from it, both
 * centred across the page.
 */
#include "src/templates/teacher/ComprehensiveCoverTemplate.h"

#include <limits>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Label.h"

std::shared_ptr<ComprehensiveCoverTemplate> ComprehensiveCoverTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<ComprehensiveCoverTemplate>(frame, record);
}

void ComprehensiveCoverTemplate::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

void ComprehensiveCoverTemplate::createCustomView() {
    TeacherBaseTemplateView::createCustomView();
    createListeningCover();
}

void ComprehensiveCoverTemplate::createListeningCover() {
    const bool pad = DeviceTools::isPad();
    // Positions come from the bounds at set-up time and are not worked out again here if the page
    // is resized.
    const double width = bounds().width();
    const double middleY = bounds().height() / 2;
    const double gap = pad ? 40 : 15;

    titleLabel_ = PLEUICreator::createLabel_color_font(info_.get("title").stringValue(),
                                                       gfx::Color::darkGray(),
                                                       gfx::Font::systemFont(pad ? 60 : 36));
    gfx::Rect titleFrame = titleLabel_->frame();
    titleFrame.origin.x = (width - titleFrame.size.width) / 2;
    // The title's bottom edge lies one gap above the middle. On a tablet page 768 high, a title 72
    // high starts at 272 and ends at 344; the summary then starts at 344 plus 40, which is 384,
    // exactly the middle.
    titleFrame.origin.y = middleY - gap - titleFrame.size.height;
    titleLabel_->setFrame(titleFrame);
    addSubview(titleLabel_);

    const std::string summary = info_.get("summary").stringValue();
    // Leaves summaryLabel_ null.
    if (summary.empty()) return;
    // The summary may run to many lines: it only grows downwards, away from the title.
    summaryLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        summary, {width - (pad ? 200 : 90), std::numeric_limits<double>::max()}, gfx::Color::gray(),
        gfx::Font::systemFont(pad ? 20 : 18));
    summaryLabel_->setTextAlignment(gfx::TextAlignment::Center);
    gfx::Rect summaryFrame = summaryLabel_->frame();
    summaryFrame.origin.x = titleLabel_->center().x - summaryFrame.size.width / 2;
    summaryFrame.origin.y = titleFrame.maxY() + gap;
    summaryLabel_->setFrame(summaryFrame);
    addSubview(summaryLabel_);
}
