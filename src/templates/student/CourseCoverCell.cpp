/*
 * Draws one cover row from values fixed at construction. setUp builds the subviews, choosing
 * between a round mark and a lock picture, and layoutSubviews places them from the row's height.
 * Nothing changes the state afterwards, so a row whose state has moved on needs a new cell.
 */
#include "src/templates/student/CourseCoverCell.h"

#include <algorithm>

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace course_cover_cell {

const gfx::Color kGrey = gfx::Color::fromRGB255(152, 152, 152);

double titleFontSize() {
    using S = DeviceTools::SizeClass;
    switch (DeviceTools::currentSizeClass()) {
        case S::Tablet:
            return 24;
        case S::Phone5p5:
            return 21;
        case S::Phone4p7:
            return 18.768;
        default:
            return 16;
    }
}

}  // namespace course_cover_cell

std::shared_ptr<CourseCoverCell>
CourseCoverCell::initWithTitle_markColor_isFinished_isLocked_showLock(
    const std::string& title, const std::optional<gfx::Color>& markColor, bool isFinished,
    bool isLocked, bool showLock) {
    return ui::View::make<CourseCoverCell>(title, markColor, isFinished, isLocked, showLock);
}

CourseCoverCell::CourseCoverCell(std::string title, std::optional<gfx::Color> markColor,
                                 bool isFinished, bool isLocked, bool showLock)
    : ui::TableViewCell(ui::TableViewCellStyle::Default),
      title_(std::move(title)),
      markColor_(markColor),
      finished_(isFinished),
      locked_(isLocked),
      showLock_(showLock) {}

gfx::Color CourseCoverCell::markTint() const {
    // The first row (the one without a lock) is never greyed.
    if ((finished_ || !showLock_) && markColor_) return *markColor_;
    return course_cover_cell::kGrey;
}

void CourseCoverCell::setUp() {
    ui::TableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::white());
    const gfx::Color tint = markTint();
    titleLabel_ = ui::Label::create();
    titleLabel_->setText(title_);
    titleLabel_->setTextColor(tint);
    titleLabel_->setFont(gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                                   course_cover_cell::titleFontSize()));
    titleLabel_->sizeToFit();
    contentView()->addSubview(titleLabel_);

    const auto picture = [](const char* name) {
        return PLEUICreator::createImageViewFromImagename_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad(name), true);
    };
    // The same test as in markTint, apart from the colour. locked_ matters only in the other
    // branch, so a finished or first row shows no lock whatever its value.
    if (finished_ || !showLock_) {
        markView_ = ui::View::create();
        markView_->layer()->setBorderColor(tint);
        markView_->layer()->setBorderWidth(DeviceTools::isPad() ? 2 : 1);
        markView_->setBackgroundColor(finished_ ? tint : gfx::Color::clear());
        contentView()->addSubview(markView_);
        if (finished_) {
            markImageView_ = picture(kFinishedImage);
            // The tick is a child of the mark and moves with it, whereas a lock picture sits
            // directly in the content view.
            markView_->addSubview(markImageView_);
        }
    } else {
        markImageView_ = picture(locked_ ? kLockImage : kUnlockImage);
        contentView()->addSubview(markImageView_);
    }
}

void CourseCoverCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Everything follows from the height. A row 55 high gets a mark 22 wide at x 33 and y 16.5,
    // and a title starting at 33 + 22 + 13.75 = 68.75.
    const double height = bounds().height();
    const double diameter = height * 0.4;
    const double left = height * 0.6;
    const double middle = height / 2;
    if (markView_) {
        markView_->setFrame({left, middle - diameter / 2, diameter, diameter});
        // Half the diameter turns the square view into a circle. It is set here because the size
        // is not known in setUp.
        markView_->layer()->setCornerRadius(diameter / 2);
        // This centre is in the mark's coordinates; the one for the lock below is in the content
        // view's.
        if (markImageView_) markImageView_->setCenter({diameter / 2, diameter / 2});
    } else if (markImageView_) {
        markImageView_->setCenter({left + diameter / 2, middle});
    }
    if (titleLabel_) {
        const gfx::Rect title = titleLabel_->frame();
        const double x = left + diameter + height * 0.25;
        // A long title stops 10 short of the right edge. The outer max keeps the width from going
        // negative in a very narrow row.
        const double width = std::max(0.0, std::min(title.width(), bounds().width() - x - 10));
        titleLabel_->setFrame({x, middle - title.height() / 2, width, title.height()});
    }
}
