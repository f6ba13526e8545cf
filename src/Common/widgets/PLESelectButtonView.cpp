/*
 * Runs a drop-down from one piece of state, the button's selected flag, which decides the view's
 * frame, the arrow picture and what isOpen reports. Taps, openTableView, closeTableView and a row
 * choice all go through btnTouched, which flips the flag, animates the frame, reloads the list and
 * redraws the button. The list uses this same object as its data source and delegate. The setters
 * for title, font and button image only store values, so a change shows at the next createButton
 * run.
 */
#include "src/Common/widgets/PLESelectButtonView.h"

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

void PLESelectButtonView::setButtonHeight(double height) {
    buttonHeight_ = height;
    createButton();
    createTableView();
}

void PLESelectButtonView::createTableView() {
    if (tableView_) tableView_->removeFromSuperview();
    // The list takes what the button leaves of the full frame, not of the current one, so its size
    // is right even while the view is closed: a frame 200 high with a button of 40 gives a list
    // 160 high at y 40. A button taller than the frame gives height 0, not a negative one.
    tableView_ = ui::TableView::create({0, buttonHeight_, customFrame_.width(),
                                        std::max(0.0, customFrame_.height() - buttonHeight_)});
    auto self = sharedAs<PLESelectButtonView>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->setBackgroundColor(gfx::Color(1, 1, 1, backColorAlpha_));
    addSubview(tableView_);
}

// Runs many times. The button is built once and kept, because its selected flag holds the open
// state and a new button would lose it; the title label and arrow are replaced on each run from
// the current fields.
void PLESelectButtonView::createButton() {
    if (!button_) {
        button_ =
            ui::Button::create({0, 0, frame().width(), buttonHeight_}, ui::ButtonType::Custom);
        // The view owns the button and the button owns this action, so a strong capture would form
        // a cycle that keeps both alive.
        std::weak_ptr<PLESelectButtonView> weak = sharedAs<PLESelectButtonView>();
        button_->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->btnTouched();
            },
            ui::ControlEvent::TouchUpInside);
        addSubview(button_);
    }
    button_->setBackgroundImage_forState(buttonBackGroundImage_, ui::ControlState::Normal);
    const double size = buttonTitleFontSize_;
    const gfx::Font measuring = buttonTitleFontName_.empty()
                                    ? gfx::Font::systemFont(size)
                                    : gfx::Font::fontWithName(buttonTitleFontName_, size);
    gfx::Size textSize = gfx::sizeWithFont(buttonDefaultTitle_, measuring);
    // A title wider than the button gets a label of the button's width, in which the text is
    // shrunk to fit.
    textSize.width = std::min(textSize.width, button_->bounds().width());
    if (titleLabel_) titleLabel_->removeFromSuperview();
    titleLabel_ = ui::Label::create({0, 0, textSize.width, textSize.height});
    titleLabel_->setCenter(button_->bounds().center());
    titleLabel_->setText(buttonDefaultTitle_);
    titleLabel_->setFont(gfx::Font::systemFont(size));
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setTextColor(gfx::Color::black());
    button_->addSubview(titleLabel_);

    if (arrowImageView_) arrowImageView_->removeFromSuperview();
    const char* arrow =
        button_->isSelected() ? "class_up_arrow_iPhone.png" : "class_down_arrow_iPhone.png";
    arrowImageView_ = ui::ImageView::create(gfx::Image::imageNamed(arrow));
    arrowImageView_->setAccessibilityIdentifier(arrow);
    const gfx::Rect label = titleLabel_->frame();
    // The 8-point arrow starts 5 points after the title and is centred on it: a label ending at x
    // 120 puts the arrow from 125 to 133.
    arrowImageView_->setFrame({label.maxX() + 5, label.midY() - 4, 8, 8});
    button_->addSubview(arrowImageView_);
    button_->setBackgroundColor(buttonBackGroundColor_.value_or(gfx::Color::white()));
}

bool PLESelectButtonView::isOpen() const {
    return button_ && button_->isSelected();
}

void PLESelectButtonView::btnTouched() {
    if (!button_) return;
    // The flag flips first, because the target frame below and the arrow chosen in createButton
    // both read its new value.
    button_->setSelected(!button_->isSelected());
    const gfx::Rect target = button_->isSelected()
                                 ? customFrame_
                                 : gfx::Rect{customFrame_.origin.x, customFrame_.origin.y,
                                             customFrame_.width(), buttonHeight_};
    auto self = sharedAs<PLESelectButtonView>();
    ui::View::animate(kAnimationDuration, [self, target] { self->setFrame(target); });
    if (tableView_) tableView_->reloadData();
    // The list's header callback lays the button out again; do it here too so a list that is
    // not on screen (and so asks nothing) still shows the current title and arrow.
    createButton();
}

void PLESelectButtonView::openTableView() {
    if (!button_) return;
    // btnTouched only toggles, so the flag is first forced to closed; the flip then ends open
    // whatever the state was before.
    button_->setSelected(false);
    btnTouched();
}

void PLESelectButtonView::closeTableView() {
    if (!button_) return;
    // The same forcing in reverse. A new view starts at its full frame, so calling this on one
    // that was never opened still shrinks it to the button's height.
    button_->setSelected(true);
    btnTouched();
}

void PLESelectButtonView::setBackColorAlpha(double alpha) {
    // Stored as well as applied, so that a list built later by createTableView starts with the
    // same alpha.
    backColorAlpha_ = alpha;
    if (tableView_) tableView_->setBackgroundColor(gfx::Color(1, 1, 1, alpha));
}

std::shared_ptr<ui::TableViewCell> PLESelectButtonView::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default);
    cell->setBackgroundColor(gfx::Color::clear());
    // If the texts were replaced by a shorter array without a reload, a stale row gives a blank
    // cell instead of reading past the end.
    if (indexPath.row < tableViewTextLableArray_.size())
        cell->textLabel()->setText(tableViewTextLableArray_[indexPath.row]);
    return cell;
}

std::optional<double> PLESelectButtonView::tableView_heightForHeaderInSection(ui::TableView&,
                                                                              std::size_t) {
    createButton();
    return 1;
}

void PLESelectButtonView::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& ip) {
    if (ip.row >= tableViewTextLableArray_.size()) return;
    // The title is stored before btnTouched because createButton draws it from there. The delegate
    // is told last, so it already finds the new title and the flipped state.
    buttonDefaultTitle_ = tableViewTextLableArray_[ip.row];
    btnTouched();
    if (auto d = delegate_.lock()) d->didSelectRowAtIndexPath(ip);
}
