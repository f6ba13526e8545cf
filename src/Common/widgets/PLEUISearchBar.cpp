/*
 * Styles a search bar in two stages: set-up clears the bar's own background, and every layout pass
 * puts the corners, border, height and left mark on the search field again. The property setters
 * only store a value and ask for layout, so a change shows at the next pass. The cancel button is
 * apart from this and is styled when its title is given.
 */
#include "src/Common/widgets/PLEUISearchBar.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

void PLEUISearchBar::setUp() {
    ui::SearchBar::setUp();
    // No bar background: the field sits straight on the screen.
    setSearchBarStyle(ui::SearchBarStyle::Minimal);
    setBackgroundImage(nullptr);
    setBackgroundColor(gfx::Color::clear());
}

void PLEUISearchBar::setCancelButtonTitleWithString(const std::string& title) {
    auto cancel = cancelButton();
    // The title is not remembered: given while there is no cancel button, it is dropped and must
    // be given again.
    if (!cancel) return;
    cancel->setTitle_forState(title, ui::ControlState::Normal);
    cancel->setTitleColor_forState(gfx::Color::fromRGB255(244, 188, 0), ui::ControlState::Normal);
    cancel->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 16 : 14));
}

void PLEUISearchBar::layoutSubviews() {
    ui::SearchBar::layoutSubviews();
    auto field = searchField();
    if (!field) return;
    field->layerRef().setCornerRadius(3);
    field->layerRef().setBorderColor(gfx::Color::fromRGB255(220, 220, 220));
    if (textFieldBoderWidth_ > 0) field->layerRef().setBorderWidth(textFieldBoderWidth_);
    // The base class has already placed the field, so only its height and y change here. In a bar
    // 44 high, a field height of 28 gives y = (44 - 28) / 2 = 8.
    if (textFieldHeight_ > 0 && textFieldHeight_ < bounds().height()) {
        gfx::Rect f = field->frame();
        f.size.height = textFieldHeight_;
        f.origin.y = (bounds().height() - textFieldHeight_) / 2;
        field->setFrame(f);
    }
    if (leftViewStyle_ == 1) {
        auto current = std::dynamic_pointer_cast<ui::ImageView>(field->leftView());
        // Layout runs repeatedly; the identifier tells that the mark is already in place, so it is
        // not built anew at each pass.
        if (!current || current->accessibilityIdentifier() != "contact_searchBarLeftView.png") {
            auto image = gfx::Image::imageNamed("contact_searchBarLeftView.png");
            auto mark = ui::ImageView::create(image);
            if (image) mark->setFrame({0, 0, image->size().width / 2, image->size().height / 2});
            mark->setAccessibilityIdentifier("contact_searchBarLeftView.png");
            field->setLeftView(mark);
            field->setLeftViewMode(ui::TextFieldViewMode::Always);
        }
    }
}
