/*
 * Builds a page with one picture and the requirement text under it, both read from the page's info
 * record. createCustomView makes the picture first, because the text view takes its top and height
 * from the picture's placed frame, and attaches the swipe gesture last. Both builders take their
 * measures from the same per-device table and return at once if their view already exists.
 */
#include "src/templates/student/StudentLookAndSayTemplate.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/GestureManager.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

// Each row gives picture width, picture height, left, top, gap and font size, in that order. The
// last row serves every device the three tests turn down.
StudentLookAndSayTemplate::Layout StudentLookAndSayTemplate::layout() {
    if (DeviceTools::isPad()) return {679, 450, 45, 95, 44, 24};
    if (DeviceTools::is5p5InchPhone()) return {387, 257, 13.7, 31.7, 27, 23.3};
    if (DeviceTools::is4p7InchPhone()) return {349.554, 232.254, 12.903, 39.882, 18.768, 21.114};
    return {298, 198, 11, 34, 16, 18};
}

std::shared_ptr<StudentLookAndSayTemplate> StudentLookAndSayTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentLookAndSayTemplate>(frame, info.copy());
}

void StudentLookAndSayTemplate::createCustomView() {
    createImageView();
    createTextView();
    GestureManager::addSwipeGesture(sharedAs<ui::View>());
}

void StudentLookAndSayTemplate::createImageView() {
    if (imageView_) return;
    const Layout l = layout();
    std::optional<std::string> image;
    if (auto id = info_.get("image").asString()) image = std::string(*id);
    imageView_ = PLEUICreator::createImageViewFromCachedImagename(image);
    // A picture that cannot be read leaves its place white rather than shifting the text up.
    if (!imageView_) {
        imageView_ = ui::View::create({});
        imageView_->setBackgroundColor(gfx::Color::white());
    }
    imageView_->setFrame({0, 0, l.pictureWidth, l.pictureHeight});
    imageView_->setAccessibilityIdentifier("lookAndSayPicture");
    addSubview(imageView_);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(imageView_, sharedAs<ui::View>(),
                                                          {l.left, l.top});
}

void StudentLookAndSayTemplate::createTextView() {
    if (textView_) return;
    const Layout l = layout();
    // With the last layout row the picture ends at 34 + 198 = 232, so the text starts at 232 + 16
    // = 248 and gets the height left below. A page shorter than that yields height 0, not a
    // negative one.
    const double top = imageView_->frame().maxY() + l.gap;
    textView_ =
        ui::TextView::create({0, 0, l.pictureWidth, std::max(0.0, bounds().height() - top)});
    textView_->setEditable(false);
    textView_->setBackgroundColor(gfx::Color::clear());
    textView_->setTextColor(gfx::Color::fromRGB255(56, 56, 56));
    textView_->setFont(
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), l.fontSize));
    if (auto text = info_.get("requirement").asString()) textView_->setText(*text);
    addSubview(textView_);
    PositionTools::placeView_belowTheView_span(textView_, imageView_, static_cast<float>(l.gap));
}
