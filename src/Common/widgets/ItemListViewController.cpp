/*
 * Fills a table from a fixed list of texts and reports the chosen one. The factory stores style
 * and texts first, because loadView builds the table with that style and makes the controller both
 * its data source and its delegate. The table is the controller's whole view.
 */
#include "src/Common/widgets/ItemListViewController.h"

#include "ui/Label.h"
#include "ui/TableViewCell.h"

std::shared_ptr<ItemListViewController> ItemListViewController::initWithStyle_info(
    ui::TableViewStyle style, std::vector<std::string> items) {
    auto list = ui::ViewController::make<ItemListViewController>();
    list->style_ = style;
    list->items_ = std::move(items);
    return list;
}

void ItemListViewController::loadView() {
    tableView_ = ui::TableView::create({0, 0, 400, 400}, style_);
    auto self = sharedAs<ItemListViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    setView(tableView_);
}

std::shared_ptr<ui::TableViewCell> ItemListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A cell that has scrolled away is used again; a new one is made, with its selection style,
    // only when none is waiting. The text is therefore set outside the branch.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    }
    if (indexPath.row < items_.size()) cell->textLabel()->setText(items_[indexPath.row]);
    return cell;
}

void ItemListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                               const ui::IndexPath& ip) {
    // Row 1 of "A", "B", "C" hands over "B"; without a block a choice does nothing.
    if (ip.row < items_.size() && selectedItem_) selectedItem_(items_[ip.row]);
}
