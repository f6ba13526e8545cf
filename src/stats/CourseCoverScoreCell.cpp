/*
 * Draws one row from a dictionary value: a name, a bar cut to the score, and a number or state
 * text. setUp builds the subviews; fillSubViewsWith_imageName_width may then run repeatedly on the
 * same cell, so it puts back what an earlier row changed. Rows with "standard" are scaled against
 * recordMaxScore_, which has to be set before the fill. The filled row is kept in row_, and a tap
 * on the name posts it.
 */
#include "src/stats/CourseCoverScoreCell.h"

#include <cmath>

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// By device class: tablet, 5.5-inch, 4.7-inch, smaller phones.
double scoreCellByDevice(double tablet, double phone55, double phone47, double small) {
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    if (DeviceTools::is4p7InchPhone()) return phone47;
    return small;
}

const gfx::Color kLightGrey = gfx::Color::fromWhite(2.0 / 3.0);

}  // namespace

CourseCoverScoreCell::CourseCoverScoreCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void CourseCoverScoreCell::setUp() {
    ui::TableViewCell::setUp();
    const bool pad = DeviceTools::isPad();
    nameLabel_ = ui::Label::create(pad ? gfx::Rect{0, 0, 80, 24} : gfx::Rect{0, 0, 50, 20});
    nameLabel_->setTextColor(gfx::Color::fromRGB255(51, 51, 51));
    nameLabel_->setFont(
        pad ? gfx::Font("Heiti SC", 18)
            : gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                        scoreCellByDevice(18, 17, 15.249, 13)));
    nameLabel_->setTextAlignment(gfx::TextAlignment::Left);
    nameLabel_->setUserInteractionEnabled(true);
    // The cell owns the label and the label its recognizer, so a strong capture would keep the
    // cell alive in a cycle. With the weak one, a tap after the cell is gone does nothing.
    std::weak_ptr<CourseCoverScoreCell> weakSelf = sharedAs<CourseCoverScoreCell>();
    nameLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->showStudentDetail();
        }));
    contentView()->addSubview(nameLabel_);

    scoreBackView_ = ui::View::create(gfx::Rect{92, 0, 0, 18});
    scoreBackView_->setClipsToBounds(true);
    scoreImageView_ =
        PLEUICreator::createImageViewFromImagename_use2X("statistics_green.png", true);
    scoreBackView_->addSubview(scoreImageView_);
    contentView()->addSubview(scoreBackView_);

    scoreLabel_ = ui::Label::create(gfx::Rect{0, 0, 50, 18});
    scoreLabel_->setTextColor(gfx::Color::white());
    scoreLabel_->setFont(gfx::Font::systemFont(pad ? 21 : 14));
    scoreLabel_->setTextAlignment(gfx::TextAlignment::Right);

    finishLabel_ = ui::Label::create(gfx::Rect{96, -1, 100, 24});
    finishLabel_->setText("未完成");
    finishLabel_->setTextColor(kLightGrey);
    finishLabel_->setFont(gfx::Font("STHeitiSC-Light", scoreCellByDevice(16, 15, 14.076, 12)));
    finishLabel_->setTextAlignment(gfx::TextAlignment::Left);
    finishLabel_->setHidden(true);
    contentView()->addSubview(finishLabel_);
}

// Lasts across fills, since filling leaves the name's colour alone; a cell reused for another row
// keeps it until this is called again.
void CourseCoverScoreCell::setNameColor(const gfx::Color& color) {
    nameLabel_->setTextColor(color);
}

void CourseCoverScoreCell::fillSubViewsWith_imageName_width(const base::Value& row,
                                                            const std::string& imageName,
                                                            double width) {
    const bool pad = DeviceTools::isPad();
    row_ = row;
    // Undoes the changes of an earlier fill: a finish state hides the score, a short bar turns it
    // grey, and a "standard" row recolours and moves the finish label.
    scoreLabel_->setHidden(false);
    scoreLabel_->setTextColor(gfx::Color::white());
    finishLabel_->setText("");
    finishLabel_->setTextColor(kLightGrey);
    finishLabel_->setFrame({pad ? 96.0 : 58.0, pad ? -1.0 : -2.0, 100, 24});

    nameLabel_->setText(row.has("user_name") ? row.get("user_name").stringValue()
                                             : row.get("real_name").stringValue());

    const std::string scoreText = row.get("score").stringValue();
    const double score = static_cast<double>(row.get("score").longLongValue());
    // A score of 80 on a scale 500 wide gives 400. With "standard" the best score fills the scale:
    // 60 against a best of 80 gives 375, and a best of zero or less gives no bar, which also
    // avoids dividing by zero.
    double barWidth = score / 100.0 * width;
    if (row.has("standard")) {
        const double best = base::Value(recordMaxScore_).doubleValue();
        barWidth = recordMaxScore_ == "0" || best <= 0 ? 0 : score / best * width;
    }
    if (barWidth < 0) barWidth = 0;
    scoreBackView_->setFrame(pad ? gfx::Rect{92, 2, barWidth, 18} : gfx::Rect{56, 2, barWidth, 14});
    if (auto image = PLEUICreator::createImage(imageName)) scoreImageView_->setImage(image);
    // The picture stays at least 656 or 460 wide and the bar clips it: a 400 point bar on a tablet
    // shows its first 400 points, unsqueezed. A bar wider than the minimum widens the picture too,
    // leaving no gap.
    scoreImageView_->setFrame(
        {0, 0, std::max(barWidth, pad ? 656.0 : 460.0), scoreBackView_->bounds().height()});

    // The score is written over the bar's right end, 5 points in, centred on the bar. Its font
    // is taller than the bar, so it lies over the bar rather than inside it (the bar clips).
    scoreLabel_->setText(scoreText);
    const gfx::Rect bar = scoreBackView_->frame();
    const double lineHeight = std::ceil(scoreLabel_->font().lineHeight());
    const double labelY = bar.y() + (bar.height() - lineHeight) / 2;
    scoreLabel_->setFrame({bar.x() + barWidth - 55, labelY, 50, lineHeight});
    contentView()->addSubview(scoreLabel_);

    // A finish state wins over "standard" when a row has both, and an unknown state shows an empty
    // text.
    if (row.has("finish_type")) {
        const std::string finish = row.get("finish_type").stringValue();
        finishLabel_->setHidden(false);
        scoreLabel_->setHidden(true);
        finishLabel_->setText(finish == "unfinish"  ? "未完成"
                              : finish == "learned" ? "正在学习"
                                                    : "");
    } else if (row.has("standard")) {
        finishLabel_->setHidden(false);
        finishLabel_->setTextColor(gfx::Color::black());
        finishLabel_->setText(row.get("standard").stringValue() + "%");
        // On a tablet a full bar ends at 92 + width and the share begins 12 points further; on a
        // phone it is 65 against 56, so 9 points.
        finishLabel_->setFrame({(pad ? 104.0 : 65.0) + width, -1, 100, 24});
    } else {
        finishLabel_->setHidden(true);
    }

    // A bar too short for its number shows it just right of the bar instead.
    const double textWidth = scoreLabel_->sizeThatFits({1000, 100}).width;
    // Comes after the finish state, since a hidden score needs no moving. A number 30 wide goes
    // outside a bar under 40, where grey replaces the white meant for the bar.
    if (!scoreLabel_->isHidden() && barWidth < textWidth + 10) {
        scoreLabel_->setTextAlignment(gfx::TextAlignment::Left);
        scoreLabel_->setFrame({bar.maxX() - 3, labelY, 50, lineHeight});
        scoreLabel_->setTextColor(kLightGrey);
    } else {
        scoreLabel_->setTextAlignment(gfx::TextAlignment::Right);
    }
}

void CourseCoverScoreCell::showStudentDetail() {
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgStudentAreaClicked, base::Value::dictionary({{"StudentInfo", row_}}));
}
