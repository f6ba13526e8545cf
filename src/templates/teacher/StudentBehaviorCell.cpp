/*
 * Lays out one row with avatar, name, star strip and count label, then fills it from an address, a
 * name and a star count. setUp has to run first: it creates the views and records the full strip
 * width, of which the fill step shows a share. Stars are not drawn one by one; a clipping view
 * over a single picture is made narrower instead. For a reused row, clearAvatarAndStarLabel stops
 * the old picture load before the new fill.
 */
#include "src/templates/teacher/StudentBehaviorCell.h"

#include <algorithm>

#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace student_behavior_cell {

// The number of stars the strip picture is taken to hold; the visible share of the strip is worked
// out from it, so picture and number must change together.
constexpr std::int64_t kStripStars = 9;

std::shared_ptr<ui::Label> makeLabel(const gfx::Rect& frame, double fontSize) {
    auto label = ui::Label::create(frame);
    label->setTextColor(gfx::Color::fromRGB255(83, 88, 95));
    label->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(fontSize));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Left);
    return label;
}

}  // namespace student_behavior_cell

void StudentBehaviorCell::setUp() {
    ui::TableViewCell::setUp();
    namespace k = student_behavior_cell;
    using DT = DeviceTools;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());

    const double avatar = DeviceTools::byDevice(46, 34, 26.979, 23);
    headerImageView_ = ui::ImageView::create(
        gfx::Rect{0, DeviceTools::byDevice(13, 8.411, 7.0395, 6), avatar, avatar});
    // A radius of half the side, together with clipping, cuts the square picture to a circle.
    headerImageView_->layerRef().setCornerRadius(avatar / 2);
    headerImageView_->setClipsToBounds(true);
    contentView()->addSubview(headerImageView_);

    nameLabel_ = k::makeLabel(
        {DT::scaledValue(66), DT::scaledValue(18), DT::scaledValue(180), DT::scaledValue(36)},
        DeviceTools::byDevice(32, 21, 18.768, 16));
    contentView()->addSubview(nameLabel_);

    auto strip = ui::ImageView::create();
    const gfx::ImagePtr stars = gfx::Image::imageNamed("achievements_stars");
    const double scale = DT::getUIScale();
    // Without the picture the size is zero, so the strip stays empty at any count, while a count
    // above nine still shows as text.
    const gfx::Size stripSize =
        stars ? gfx::Size{stars->size().width * scale, stars->size().height * scale} : gfx::Size{};
    strip->setImage(stars);
    starsViewWidth_ = stripSize.width;
    const double backHeight = DT::scaledValue(36);
    starBackView_ =
        ui::View::create({DT::scaledValue(246), DT::scaledValue(18), starsViewWidth_, backHeight});
    starBackView_->setBackgroundColor(gfx::Color::clear());
    starBackView_->setClipsToBounds(true);
    // Anchored at the left edge, so a narrower back view shows the first stars.
    strip->setFrame({0, (backHeight - stripSize.height) / 2, stripSize.width, stripSize.height});
    starBackView_->addSubview(strip);
    contentView()->addSubview(starBackView_);

    const double starLabelX =
        DT::is3p5InchPhone() ? 370 : DeviceTools::byDevice(815, 560, 480.93, 410);
    starLabel_ =
        k::makeLabel({starLabelX, DT::scaledValue(18), DT::scaledValue(180), DT::scaledValue(36)},
                     DT::scaledValue(32, 16));
    contentView()->addSubview(starLabel_);
}

// The load is cancelled before the picture is cleared, so the former student's avatar does not
// arrive late in the emptied view. Name and strip width stay as they are until the next fill.
void StudentBehaviorCell::clearAvatarAndStarLabel() {
    UIImageView_WebCache::cancelCurrentImageLoad(headerImageView_.get());
    headerImageView_->setImage(nullptr);
    starLabel_->setText("");
}

void StudentBehaviorCell::fillCellsWithImage_name_starCount(const std::string& url,
                                                            const std::string& name,
                                                            std::int64_t starCount) {
    nameLabel_->setText(name);
    gfx::ImagePtr placeholder;
    // When no path is found the placeholder stays null.
    if (const auto path = PathTools::getUpdatableResourcePathBySubpath("figure/default.png"))
        placeholder = gfx::Image::fromFile(*path);
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        headerImageView_,
        url.empty() ? url : PLECommonTools::getMagicAvatarUrlStringByUrlString(url), placeholder);

    gfx::Rect back = starBackView_->frame();
    // A negative count is shown as zero, a strip of no width. On a 270-point strip, 3 stars give 3
    // / 9 * 270 = 90 points, 9 give all 270 without a number, and 12 give the full strip with "12"
    // beside it.
    const std::int64_t shown = std::max<std::int64_t>(starCount, 0);
    if (shown <= student_behavior_cell::kStripStars) {
        // Both numbers are cast first, since integer division would give 0 for any count below
        // nine.
        back.size.width = static_cast<double>(shown) /
                          static_cast<double>(student_behavior_cell::kStripStars) * starsViewWidth_;
        starLabel_->setText("");
    } else {
        back.size.width = starsViewWidth_;
        starLabel_->setText(std::to_string(starCount));
    }
    starBackView_->setFrame(back);
}
