/*
 * Builds the row's two subviews on first need and fills the avatar, with a local picture first and
 * then the one loaded by URL.
 */
#include "src/classes/TeacherCell.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

TeacherCell::TeacherCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, reuseIdentifier) {}

void TeacherCell::build() {
    avatarImageView_ = ui::ImageView::create(gfx::Rect{20, 8, 40, 40});
    // Half of the 40-point side, which makes the square a circle once clipping is on.
    avatarImageView_->layerRef().setCornerRadius(20);
    avatarImageView_->setClipsToBounds(true);
    contentView()->addSubview(avatarImageView_);
    // On a screen 375 points wide the name gets 225 points, starting at x = 70.
    const double width = ui::Screen::mainScreen().bounds().width() - 150;
    nameLabel_ = ui::Label::create(gfx::Rect{avatarImageView_->frame().maxX() + 10, 8, width, 40});
    nameLabel_->setTextAlignment(gfx::TextAlignment::Left);
    nameLabel_->setFont(gfx::Font::systemFont(17));
    contentView()->addSubview(nameLabel_);
}

void TeacherCell::setFigureUrl(const std::optional<std::string>& figureUrl) {
    if (!avatarImageView_) build();
    gfx::ImagePtr placeholder;
    if (const auto path =
            PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png")))
        placeholder = gfx::Image::fromFile(*path);
    // Set even when no default picture was found, so that a reused cell without a URL does not
    // keep the former row's avatar.
    avatarImageView_->setImage(placeholder);
    if (figureUrl && !figureUrl->empty())
        UIImageView_WebCache::setImageWithURL_placeholderImage(
            avatarImageView_, PLECommonTools::getMagicAvatarUrlStringByUrlString(*figureUrl),
            placeholder);
}
