/*
 * Builds and fills one row of a score list. setUp creates the subviews once, layoutSubviews places
 * them from the same device metrics, and the fill method sets everything that differs between
 * students. setUp must have run before the other two, which use the views without null checks.
 * Since cells are reused, each fill has to reset whatever an earlier student left behind.
 */
#include "src/rewards/LeaderListCell.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {
// Sizes by device: avatar side and leading, name leading, score and place widths, and the place,
// name and score fonts.
struct LeaderCellMetrics {
    // The initializers in leaderCellMetrics fill these by position, so the order of fields and
    // values must change together. On the pad, for instance, the avatar is 54 wide and starts at
    // 60, and the name starts at 150.
    double avatar, avatarLeading, nameLeading, scoreWidth, indexWidth;
    double indexFont, nameFont, scoreFont;
};
// The final return serves the devices matched by none of the checks. Both setUp and layoutSubviews
// call this, which keeps fonts and corner radius in step with the frames.
LeaderCellMetrics leaderCellMetrics() {
    if (DeviceTools::is5p5InchPhone()) return {40, 40, 109, 120, 50, 27, 17, 31};
    if (DeviceTools::is4p7InchPhone()) return {38, 38, 93, 106, 48, 21, 15, 28};
    if (DeviceTools::isPad()) return {54, 60, 150, 180, 56, 30, 22, 36};
    return {34, 32, 82, 96, 40, 19, 14, 25};
}
}  // namespace

std::shared_ptr<LeaderListCell> LeaderListCell::create() {
    return make<LeaderListCell>();
}

// Registers the identifier under which the table's owner dequeues; with a different one, cells
// would not be found for reuse.
LeaderListCell::LeaderListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void LeaderListCell::setUp() {
    ui::TableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    const LeaderCellMetrics m = leaderCellMetrics();
    markView_ = ui::View::create();
    markView_->setBackgroundColor(gfx::Color::fromRGB255(255, 203, 36));
    markView_->setHidden(true);
    indexLabel_ = ui::Label::create();
    indexLabel_->setTextAlignment(gfx::TextAlignment::Center);
    indexLabel_->setFont(PLECommonTools::pingFangLightFont(m.indexFont));
    headImageView_ = ui::ImageView::create();
    headImageView_->setClipsToBounds(true);
    // Half the side turns the square avatar into a circle, 27 for a side of 54; clipping cuts the
    // picture to that shape.
    headImageView_->layer()->setCornerRadius(m.avatar / 2);
    nameLabel_ = ui::Label::create();
    nameLabel_->setFont(PLECommonTools::pingFangLightFont(m.nameFont));
    scoreLabel_ = ui::Label::create();
    scoreLabel_->setTextAlignment(gfx::TextAlignment::Right);
    scoreLabel_->setFont(PLECommonTools::pingFangLightFont(m.scoreFont));
    lineView_ = ui::View::create();
    lineView_->setBackgroundColor(gfx::Color::fromWhite(1, 0.3));
    // Order matters: later subviews draw over earlier ones, so the mark comes first to lie behind
    // the texts and the line comes last to stay visible on it.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             markView_, indexLabel_, headImageView_, nameLabel_, scoreLabel_, lineView_})
        contentView()->addSubview(v);
}

// Recomputes all frames from the content view's current bounds, after the base class has done its
// own layout.
void LeaderListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const LeaderCellMetrics m = leaderCellMetrics();
    const gfx::Rect b = contentView()->bounds();
    const double w = b.width(), h = b.height();
    markView_->setFrame({0, 0, w, h});
    indexLabel_->setFrame({0, 0, m.indexWidth, h});
    headImageView_->setFrame({m.avatarLeading, (h - m.avatar) / 2, m.avatar, m.avatar});
    // The score keeps 16 points from the right edge and the name gets what is left, less a gap of
    // 8. At width 320 with the smallest metrics the score starts at 320 - 96 - 16 = 208 and the
    // name is 208 - 82 - 8 = 118 wide. The clamp stops a narrow row from giving a negative width.
    const double scoreX = w - m.scoreWidth - 16;
    nameLabel_->setFrame({m.nameLeading, 0, std::max(0.0, scoreX - m.nameLeading - 8), h});
    scoreLabel_->setFrame({scoreX, 0, m.scoreWidth, h});
    lineView_->setFrame({0, h - 1, w, 1});
}

void LeaderListCell::fillCellWithName_score_headImageString_index_isSelf_isOnlyShowRankList(
    const std::string& name, const std::string& score, const std::string& headImageString,
    std::int64_t index, bool isSelf, bool isOnlyShowRankList) {
    const gfx::Color base = isOnlyShowRankList ? gfx::Color::black() : gfx::Color::white();
    markView_->setHidden(true);
    nameLabel_->setText(name);
    scoreLabel_->setText(score);
    nameLabel_->setTextColor(base);
    scoreLabel_->setTextColor(base);
    if (isOnlyShowRankList) {
        // The translucent white line from setUp would not show on the white plain list, so it
        // becomes opaque grey.
        lineView_->setBackgroundColor(gfx::Color::fromWhite(0.8, 1));
        indexLabel_->setTextColor(gfx::Color::black());
    }
    // Removes the previous student's picture from a reused cell before the new one is requested.
    headImageView_->setImage(nullptr);
    indexLabel_->setText(std::to_string(index));
    // Own row: the mark shows and the texts turn to stand out on it; others keep the form's look.
    gfx::Color nameColor = gfx::Color::black(), scoreColor = gfx::Color::black(),
               placeColor = gfx::Color::black();
    // Black is the default, which fits other rows of the plain list and the own row of the full
    // form. The own row of the plain list turns name and score white but keeps a black place;
    // other rows of the full form get white texts and a score in the mark's yellow.
    if (isSelf && isOnlyShowRankList) {
        nameColor = scoreColor = gfx::Color::white();
    } else if (!isSelf && !isOnlyShowRankList) {
        nameColor = placeColor = gfx::Color::white();
        scoreColor = gfx::Color::fromRGB255(255, 203, 36);
    }
    nameLabel_->setTextColor(nameColor);
    scoreLabel_->setTextColor(scoreColor);
    indexLabel_->setTextColor(placeColor);
    markView_->setHidden(!isSelf);
    // A missing default picture is tolerated: the avatar then has no placeholder.
    const auto placeholder = PathTools::getUpdatableResourcePathBySubpath("figure/default.png");
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        headImageView_, PLECommonTools::getMagicAvatarUrlStringByUrlString(headImageString),
        placeholder ? gfx::Image::fromFile(*placeholder) : nullptr);
}
