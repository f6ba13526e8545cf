/*
 * Marks a row as chosen by setting its accessory view and unmarks it by clearing that view, so the
 * accessory itself is the only record.
 */
#include "src/settings/PreferenceSettingCell.h"

#include "gfx/Image.h"
#include "ui/ImageView.h"

void PreferenceSettingCell::showAccessoryView() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    gfx::ImagePtr picture = gfx::Image::imageNamed(kCheckImageName);
    auto check = ui::ImageView::create(picture ? picture->withScale(2) : nullptr);
    check->sizeToFit();
    setAccessoryView(check);
}

void PreferenceSettingCell::hideAccessoryView() {
    setAccessoryView(nullptr);
}
