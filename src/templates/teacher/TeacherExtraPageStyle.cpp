/*
 * Helpers for building simple pages: a centred label, a pill-shaped button and a layout that wraps
 * views into centred rows. makeChip sets only shape, title and font; the colours come from
 * styleChip, which callers run for the first look and again whenever the choice changes.
 * flowCentered moves views without resizing them, so their sizes must be final beforehand.
 */
#include "src/templates/teacher/TeacherExtraPageStyle.h"

#include <algorithm>

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace teacher_extra_page {

std::shared_ptr<ui::Label> addCenteredLabel(const std::shared_ptr<ui::View>& parent,
                                            const std::string& text, const gfx::Font& font,
                                            const gfx::Color& color, double centerX, double top,
                                            double width) {
    auto label =
        PLEUICreator::createLabel_constrainedSize_color_font(text, {width, 2000}, color, font);
    gfx::Rect frame = label->frame();
    // Centred by the label's resulting width, not by the width allowed: a label 120 points wide
    // around centerX 400 starts at 340.
    frame.origin = {centerX - frame.size.width / 2, top};
    label->setFrame(frame);
    parent->addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> makeChip(const std::string& title, const gfx::Font& font,
                                     double height) {
    const double textWidth = gfx::sizeWithFont(title, font).width;
    // Half the height is left on each side of the text for the round ends, and the chip is at
    // least twice as wide as high. At height 40, a text of 100 gives 140, while a text of 30 gives
    // 80 rather than 70.
    auto chip = ui::Button::create({0, 0, std::max(height * 2, textWidth + height), height});
    chip->setTitle_forState(title, ui::ControlState::Normal);
    chip->titleLabel()->setFont(font);
    chip->layerRef().setCornerRadius(height / 2);
    return chip;
}

void styleChip(ui::Button& chip, bool chosen) {
    chip.setSelected(chosen);
    chip.setBackgroundColor(chosen ? kAccent : kChipOff);
    chip.setTitleColor_forState(chosen ? gfx::Color::white() : kMuted, ui::ControlState::Normal);
    // Both states get the same colour, so the title's colour does not depend on the selected flag
    // set above.
    chip.setTitleColor_forState(chosen ? gfx::Color::white() : kMuted, ui::ControlState::Selected);
}

double flowCentered(const std::vector<std::shared_ptr<ui::View>>& views, double width,
                    double spacing, double top) {
    double y = top;
    std::size_t start = 0;
    while (start < views.size()) {
        // Take as many as fit on this row (at least one).
        double rowWidth = views[start]->frame().size.width;
        double rowHeight = views[start]->frame().size.height;
        std::size_t end = start + 1;
        // With width 200, spacing 10 and three views of 90, two fit (190) and the third would need
        // 290, so it wraps. The first row then starts at x = 5, the second at 55. A view wider
        // than the whole width gets a row of its own and overhangs equally on both sides.
        while (end < views.size() && rowWidth + spacing + views[end]->frame().size.width <= width) {
            rowWidth += spacing + views[end]->frame().size.width;
            rowHeight = std::max(rowHeight, views[end]->frame().size.height);
            ++end;
        }
        double x = (width - rowWidth) / 2;
        for (std::size_t i = start; i < end; ++i) {
            gfx::Rect frame = views[i]->frame();
            frame.origin = {x, y};
            views[i]->setFrame(frame);
            x += frame.size.width + spacing;
        }
        y += rowHeight + spacing;
        start = end;
    }
    // Returns the height used. The spacing added after the last row is taken off again: two rows
    // of 30 with spacing 10 from top 100 end at y = 180 and give 70. Without views the result is 0
    // instead of a negative spacing.
    return views.empty() ? 0 : y - spacing - top;
}

}  // namespace teacher_extra_page
