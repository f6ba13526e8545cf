/*
 * Builds and feeds a table of receivers in which each row has a state picture, a name and a
 * separate button over the picture. The creator is the table's data source: it keeps the list,
 * fills the cells from it and stores each row number in the button's tag. A tap travels from the
 * button to the creator, which turns the tag back into an index path for its delegate. The creator
 * must be owned by a shared_ptr, since the table and the cells are given pointers to it.
 */
#include "src/classes/ReleaseCourseCreator.h"

#include <algorithm>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

std::shared_ptr<ReleaseCourseCell> ReleaseCourseCell::initWithStyle_reuseIdentifier_container(
    const std::shared_ptr<ReleaseCourseCreator>& container) {
    auto cell = ui::View::make<ReleaseCourseCell>();
    // The subviews are built before the button is used below, as allButton_ is null until then.
    cell->build();
    // The action holds the creator weakly. A strong pointer would close a ring from creator to
    // table to cell to button and back, and none of them would be released.
    std::weak_ptr<ReleaseCourseCreator> weak = container;
    cell->allButton_->addAction(
        [weak](ui::Control& button) {
            if (auto creator = weak.lock()) creator->allButtonClicked(button);
        },
        ui::ControlEvent::TouchUpInside);
    return cell;
}

ReleaseCourseCell::ReleaseCourseCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

// The content view exists only once the cell is made.
void ReleaseCourseCell::build() {
    setBackgroundColor(gfx::Color::clear());
    stateImageView_ = ui::ImageView::create(gfx::Rect{19, 11, 22, 22});
    contentView()->addSubview(stateImageView_);
    // The name starts at x = 54: the picture's left edge 19, its width 22 and a gap of 13.
    nameLabel_ = ui::Label::create(gfx::Rect{19 + 22 + 13, 0, 200, 44});
    nameLabel_->setFont(
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 17));
    contentView()->addSubview(nameLabel_);
    // The clear 44 by 44 button covers the picture, which spans x from 19 to 41, giving it a
    // larger touch area. The name beside it lies outside the button.
    allButton_ = ui::Button::create(gfx::Rect{0, 0, 44, 44});
    allButton_->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(allButton_);
}

void ReleaseCourseCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // A layout pass may come before build has made the subviews; the picture is made first, so its
    // absence stands for all three.
    if (!stateImageView_) return;
    const double height = bounds().height();
    // All three are centred vertically. In a row 60 high the picture sits at y = 19, and the name
    // and button at y = 8.
    stateImageView_->setFrame({19, (height - 22) / 2, 22, 22});
    nameLabel_->setFrame({19 + 22 + 13, (height - 44) / 2, bounds().width() * 0.7, 44});
    allButton_->setFrame({0, (height - 44) / 2, 44, 44});
}

// Sizes the screen and returns the frame for its content. On a pad, a 320 by 480 popover makes the
// view 524 high and returns 320 by 480. On a phone with bounds of 375 by 667, black style returns
// 375 by 603, and the other style returns the landscape size 667 by 375 whichever way the bounds
// are turned.
gfx::Rect ReleaseCourseCreator::fitScreen_popContentSize_blackStyle(ui::ViewController& screen,
                                                                    gfx::Size popContentSize,
                                                                    bool blackStyle) {
    if (DeviceTools::isPad()) {
        // A size with a zero side is not set as the preferred size, though the view's frame is
        // still changed.
        if (popContentSize.width > 0 && popContentSize.height > 0)
            screen.setPreferredContentSize(popContentSize);
        screen.view()->setFrame({0, 0, popContentSize.width, popContentSize.height + 44});
        return {0, 0, popContentSize.width, popContentSize.height};
    }
    const gfx::Rect b = screen.view()->bounds();
    return blackStyle
               ? gfx::Rect{0, 0, b.width(), b.height() - 64}
               : gfx::Rect{0, 0, std::max(b.width(), b.height()), std::min(b.width(), b.height())};
}

std::shared_ptr<ui::TableView> ReleaseCourseCreator::createTableViewWithFrame_datas(
    const gfx::Rect& frame, const RecieverList& datas) {
    // The list is stored before the table gets its data source, so the first row count already
    // matches it.
    dataArray_ = datas;
    tableView_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::clear());
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->setDataSource(
        std::static_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    return tableView_;
}

void ReleaseCourseCreator::reloadTableViewWithData(const RecieverList& datas) {
    // The list is kept even when no table exists yet; creating the table later replaces it with
    // the list passed then.
    dataArray_ = datas;
    if (tableView_) tableView_->reloadData();
}

void ReleaseCourseCreator::allButtonClicked(ui::Control& button) {
    // A negative tag is no row, and the cast to an unsigned type would turn it into a huge one.
    if (button.tag() < 0) return;
    const ui::IndexPath indexPath(0, static_cast<std::size_t>(button.tag()));
    // The table has a single section, so the tag alone identifies the row. If the delegate has
    // gone, the tap is dropped.
    if (auto d = delegate_.lock()) d->cellButtonClickedAt(indexPath);
}

std::size_t ReleaseCourseCreator::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return dataArray_.size();
}

std::shared_ptr<ui::TableViewCell> ReleaseCourseCreator::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ReleaseCourseCell>(
        tableView.dequeueReusableCellWithIdentifier(ReleaseCourseCell::kReuseIdentifier));
    if (!cell)
        cell = ReleaseCourseCell::initWithStyle_reuseIdentifier_container(shared_from_this());
    // A row beyond the list returns the cell unfilled instead of reading past the end.
    if (indexPath.row >= dataArray_.size()) return cell;
    const auto& reciever = dataArray_[indexPath.row];
    cell->nameLabel()->setText(reciever->name);
    // Only state 1 shows as selected; every other value gets the unselected picture.
    cell->stateImageView()->setImage(gfx::Image::imageNamed(
        reciever->state == 1 ? "release_course_selected" : "release_course_unselected"));
    // The tag is renewed on each fill because a reused cell may now stand for another row, and
    // allButtonClicked relies on it.
    cell->allButton()->setTag(static_cast<int>(indexPath.row));
    cell->setAccessoryType(reciever->isGroup ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                             : ui::TableViewCellAccessoryType::None);
    return cell;
}
