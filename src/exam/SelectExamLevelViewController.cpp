#include "src/exam/SelectExamLevelViewController.h"

#include "gfx/Color.h"
#include "src/exam/data/UserLevelManager.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {
const char* const kExamLevels[] = {UserLevelManager::kJuniorLevel, UserLevelManager::kSeniorLevel};
}

void SelectExamLevelViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void SelectExamLevelViewController::viewDidLoad() {
    setTitle("请选择级别");
    view()->setBackgroundColor(gfx::Color::white());
    setEdgesForExtendedLayout(ui::RectEdges::None);
    auto self = sharedAs<SelectExamLevelViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

std::size_t SelectExamLevelViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                           std::size_t) {
    return std::size(kExamLevels);
}

std::shared_ptr<ui::TableViewCell> SelectExamLevelViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (indexPath.row >= std::size(kExamLevels)) return cell;
    const std::string text = kExamLevels[indexPath.row];
    cell->textLabel()->setText(text);
    cell->setAccessoryType(text == level_ ? ui::TableViewCellAccessoryType::Checkmark
                                          : ui::TableViewCellAccessoryType::None);
    // The popover is taller than its bar and two rows: a line under the last row would mark off
    // the white below it as a third, empty row.
    const bool last = indexPath.row + 1 == std::size(kExamLevels);
    cell->setSeparatorInset(last ? std::optional<gfx::EdgeInsets>(gfx::EdgeInsets{0, 0, 0, 1e4})
                                 : std::nullopt);
    return cell;
}

void SelectExamLevelViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row >= std::size(kExamLevels) || !didSelectLevel_) return;
    didSelectLevel_(kExamLevels[indexPath.row]);
}
