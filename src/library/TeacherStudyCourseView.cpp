/*
 * Builds the learned-by badge and hangs it at the card's top right. Two labels are measured first,
 * the badge view is sized from them, and both are then centred inside it. The card keeps the badge
 * in one pointer, so a new count replaces the old badge.
 */
#include "src/library/TeacherStudyCourseView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/Label.h"

namespace {

std::shared_ptr<ui::Label> studiedBadgeLabel(const std::string& text, const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(gfx::Color::white());
    label->setBackgroundColor(gfx::Color::clear());
    // The frame comes from the measured text, since the badge adds up these heights.
    const gfx::Size size = TeacherStudyCourseView::sizeWithText_font_maxSize(text, font, {});
    label->setFrame({0, 0, size.width, size.height});
    return label;
}

}  // namespace

gfx::Size TeacherStudyCourseView::sizeWithText_font_maxSize(const std::string& text,
                                                            const gfx::Font& font,
                                                            gfx::Size maxSize) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    const gfx::Rect rect =
        gfx::boundingRect(text, maxSize, gfx::StringDrawingUsesLineFragmentOrigin, attributes);
    // Rounded up so that a fraction of a point does not cut the text: 20.3 becomes 21.
    return {std::ceil(rect.width()), std::ceil(rect.height())};
}

void TeacherStudyCourseView::initStudiedStudentCountView(long count) {
    removeStudiedStudentCountView();
    auto number =
        studiedBadgeLabel(std::to_string(count), gfx::Font::fontWithName("HelveticaNeue-Thin", 24));
    auto caption = studiedBadgeLabel("人已学", gfx::Font::fontWithName("HelveticaNeue-Thin", 9));
    const double width = std::max(number->frame().width(), caption->frame().width());
    // The 5 is the gap between the lines. Heights 29 and 11 give 45: the number fills 0 to 29, the
    // caption 34 to 45.
    const double height = number->frame().height() + caption->frame().height() + 5;
    // Keeps the right edge 15.354 from the card's: on a 200-point card a 30-point badge starts at
    // 154.646.
    studiedCountView_ =
        ui::View::create({bounds().width() - 15.354 - width, 10.236, width, height});
    // The badge takes no touches itself.
    studiedCountView_->setUserInteractionEnabled(false);
    number->setCenter({width / 2, number->frame().height() / 2});
    caption->setCenter({width / 2, height - caption->frame().height() / 2});
    studiedCountView_->addSubview(number);
    studiedCountView_->addSubview(caption);
    addSubview(studiedCountView_);
}

void TeacherStudyCourseView::removeStudiedStudentCountView() {
    if (studiedCountView_) studiedCountView_->removeFromSuperview();
    studiedCountView_.reset();
}
