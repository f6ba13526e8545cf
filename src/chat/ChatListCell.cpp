/*
 * Builds one conversation row and fills it from plain values. initData() chooses frames and font
 * sizes for the device, setUp() makes the views from them, and the setters store a value and ask
 * for a layout. layoutSubviews() then carries the stored values into the views, so it must cope
 * with a reused cell that still shows another row. The badge's colour is put back after each
 * change of selection or highlight.
 */
#include "src/chat/ChatListCell.h"

#include <cstdio>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

gfx::Color listCellGrey(double value) {
    return gfx::Color(value / 255.0, value / 255.0, value / 255.0);
}

gfx::Font listCellLightFont(double size) {
    return gfx::Font::fontWithName(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                                   size);
}

bool listCellOnTeacherTablet() {
    return DeviceTools::isPad() && PLECommonTools::isTeacherVersion();
}

}  // namespace

std::shared_ptr<ChatListCell> ChatListCell::create(const std::string& reuseIdentifier) {
    return ui::View::make<ChatListCell>(reuseIdentifier);
}

double ChatListCell::tableView_heightForRowAtIndexPath(const ui::TableView&, const ui::IndexPath&) {
    if (DeviceTools::is5p5InchPhone()) return 76;
    if (DeviceTools::is4p7InchPhone()) return 70.38;
    return 60;
}

double ChatListCell::badgeFontSizeForCount(std::int64_t count) {
    // 1 to 8 in 13 points and 10 to 98 in 12; 9, and 99 or more, in 10.
    if (count >= 1 && count <= 8) return 13;
    if (count >= 10 && count <= 98) return 12;
    return 10;
}

// Runs once per cell, so the width is that of the moment it was made. On the phones the right-hand
// frames count back from that width W. With W = 320 in the last branch the preview runs from 65 to
// 65 + 220 = 285, just where the badge begins (320 - 35), so widening one means moving the other.
void ChatListCell::initData() {
    screenWidth_ = listCellOnTeacherTablet() ? 360 : ui::Screen::mainScreen().bounds().width();
    unreadColor_ = gfx::Color::red();
    const double W = screenWidth_;
    if (listCellOnTeacherTablet()) {
        imageFrame_ = {24, 10, 60, 60};
        textFrame_ = {94, 16, 180, 27};
        detailFrame_ = {94, 46, 200, 20};
        timeFrame_ = {265, 18, 80, 20};
        unreadFrame_ = {315, 45, 20, 20};
        textFontSize_ = 18, detailFontSize_ = 14, timeFontSize_ = 14;
    } else if (DeviceTools::is5p5InchPhone()) {
        imageFrame_ = {25, 8, 59, 59};
        textFrame_ = {97, 18, 222, 22};
        detailFrame_ = {97, 43, W - 156, 20};
        timeFrame_ = {W - 84, 21, 76, 17};
        unreadFrame_ = {W - 35, 43, 20, 20};
        textFontSize_ = 20, detailFontSize_ = 13, timeFontSize_ = 13;
    } else if (DeviceTools::is4p7InchPhone()) {
        imageFrame_ = {11.73, 8.211, 52.785, 52.785};
        textFrame_ = {76.245, 10.557, 205.275, 28.152};
        detailFrame_ = {76.245, 37.536, W - 117.3, 20};
        timeFrame_ = {W - 93.84, 11.73, 82.11, 18.768};
        unreadFrame_ = {W - 35, 35.19, 20, 20};
        textFontSize_ = 21.114, detailFontSize_ = 13, timeFontSize_ = 14.076;
    } else {
        imageFrame_ = {10, 7, 45, 45};
        textFrame_ = {65, 9, 175, 24};
        detailFrame_ = {65, 32, W - 100, 20};
        timeFrame_ = {W - 80, 10, 70, 16};
        unreadFrame_ = {W - 35, 30, 20, 20};
        textFontSize_ = 18, detailFontSize_ = 13, timeFontSize_ = 12;
    }
}

void ChatListCell::setUp() {
    ui::TableViewCell::setUp();
    // Must come before the views are made: until then the frames are empty.
    initData();
    timeLabel_ = ui::Label::create(timeFrame_);
    timeLabel_->setFont(listCellLightFont(timeFontSize_));
    timeLabel_->setBackgroundColor(gfx::Color::clear());
    timeLabel_->setTextColor(listCellGrey(153));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);

    unreadLabel_ = ui::Label::create(unreadFrame_);
    unreadLabel_->setBackgroundColor(unreadColor_);
    unreadLabel_->setTextColor(gfx::Color::white());
    unreadLabel_->setTextAlignment(gfx::TextAlignment::Center);
    unreadLabel_->setFont(gfx::Font::systemFont(11));
    // Half of the badge's 20 points, which makes it a circle. The clipping below cuts the coloured
    // background to that shape.
    unreadLabel_->layer()->setCornerRadius(10);
    unreadLabel_->setClipsToBounds(true);
    unreadLabel_->setHidden(true);

    detailLabel_ = ui::Label::create(detailFrame_);
    detailLabel_->setBackgroundColor(gfx::Color::clear());
    detailLabel_->setFont(listCellLightFont(detailFontSize_));
    detailLabel_->setTextColor(listCellGrey(128));

    textLabel()->setBackgroundColor(gfx::Color::clear());
    // Just the width and thickness count here; layoutSubviews() moves the line to the bottom once
    // the row's height is known.
    lineView_ = ui::View::create(gfx::Rect{0, 0, screenWidth_, 1});
    lineView_->setBackgroundColor(listCellGrey(230));

    contentView()->addSubview(detailLabel_);
    contentView()->addSubview(timeLabel_);
    contentView()->addSubview(unreadLabel_);
    contentView()->addSubview(lineView_);
    setBackgroundColor(gfx::Color::clear());
}

void ChatListCell::setName(std::string name) {
    name_ = std::move(name);
    textLabel()->setText(name_);
    setNeedsLayout();
}

void ChatListCell::layoutSubviews() {
    // The base class goes first because it may place the standard image and text views itself; the
    // fixed frames below have to win.
    ui::TableViewCell::layoutSubviews();
    // Avatar: a built-in figure from the updatable resources, else the network address.
    if (imageURL_.rfind("figure", 0) == 0) {
        // A figure that has no path or cannot be read falls back to the placeholder. An empty
        // address does not begin with "figure" and so takes the network branch, with the same
        // placeholder.
        const auto path = PathTools::getUpdatableResourcePathBySubpath(imageURL_);
        gfx::ImagePtr figure = path ? gfx::Image::fromFile(*path) : nullptr;
        imageView()->setImage(figure ? figure : placeholderImage_);
    } else {
        UIImageView_WebCache::setImageWithURL_placeholderImage(imageView(), imageURL_,
                                                               placeholderImage_);
    }
    imageView()->setFrame(imageFrame_);
    // Half the width of a square frame gives a round avatar: 45 points wide, radius 22.5.
    imageView()->layer()->setCornerRadius(imageFrame_.width() / 2);
    imageView()->setClipsToBounds(true);

    textLabel()->setFrame(textFrame_);
    textLabel()->setFont(listCellLightFont(textFontSize_));
    textLabel()->setText(name_);
    detailLabel_->setText(detailMsg_);
    timeLabel_->setText(time_);

    if (unreadCount_ < 1) {
        // Hidden explicitly, since a reused cell may still show the badge of its earlier row.
        unreadLabel_->setHidden(true);
    } else {
        unreadLabel_->setFont(gfx::Font::systemFont(badgeFontSizeForCount(unreadCount_)));
        unreadLabel_->setHidden(false);
        contentView()->bringSubviewToFront(unreadLabel_);
        // Enough for any 64-bit count: at most 20 characters with the sign, and the closing zero.
        char text[32];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(unreadCount_));
        unreadLabel_->setText(text);
    }

    gfx::Rect line = lineView_->frame();
    // Set anew at each layout because the row height differs by device: in a row of 60 the line
    // lies at 59.
    lineView_->setFrame(
        gfx::Rect{line.minX(), contentView()->bounds().height() - 1, line.width(), line.height()});
}

void ChatListCell::keepBadgeColour() {
    // Called after the base class has changed the row's look, so a background it gave the badge is
    // replaced by the red one. The label does not exist before setUp() has made it.
    if (unreadLabel_ && !unreadLabel_->isHidden()) unreadLabel_->setBackgroundColor(unreadColor_);
}

void ChatListCell::setSelected_animated(bool on, bool animated) {
    ui::TableViewCell::setSelected_animated(on, animated);
    keepBadgeColour();
}

void ChatListCell::setHighlighted_animated(bool on, bool animated) {
    ui::TableViewCell::setHighlighted_animated(on, animated);
    keepBadgeColour();
}
