/*
 * Fills a one-section table with class records and hands the tapped record to the caller's block.
 * The classes and the current class have to be set before the view loads, because viewDidLoad
 * looks up the checked row from them once. From then on a tap moves the mark: the row is stored,
 * the table is reloaded, and each cell compares its own row with the stored one.
 */
#include "src/classes/SelectClassViewController.h"

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

// A value that is not an array becomes an empty one, so the row count and the record lookups below
// have an array to work on. The table is not reloaded here.
void SelectClassViewController::setClassArray(const base::Value& classes) {
    classArray_ = classes.isArray() ? classes.copy() : base::Value::array();
}

void SelectClassViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void SelectClassViewController::viewDidLoad() {
    setTitle(kTitle);
    setEdgesForExtendedLayout(ui::RectEdges::None);
    const auto self = sharedAs<SelectClassViewController>();
    if (DeviceTools::isPhone()) {
        auto cancel = ui::Button::create({0, 0, 44, 30});
        cancel->setTitle_forState("取消", ui::ControlState::Normal);
        cancel->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        cancel->titleLabel()->setFont(gfx::Font::systemFont(14));
        // The button ends up in this controller's own navigation item, so a strong capture would
        // make the two keep each other alive.
        std::weak_ptr<SelectClassViewController> weakSelf = self;
        cancel->addAction(
            [weakSelf](ui::Control&) {
                if (auto me = weakSelf.lock()) me->dismissViewControllerAnimated(true);
            },
            ui::ControlEvent::TouchUpInside);
        navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(cancel));
    }
    // SIZE_MAX equals no row index, so no cell gets the mark unless the search finds a match. With
    // a nil current class the loop does not run at all.
    currentRow_ = SIZE_MAX;
    for (std::size_t i = 0; i < classArray_.count() && !currentClass_.isNil(); ++i) {
        // Whole records are compared, not their ids. The first match wins: with equal records in
        // rows 1 and 3, row 1 is checked.
        if (classArray_.at(i) == currentClass_) {
            currentRow_ = i;
            break;
        }
    }
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->reloadData();
}

ui::InterfaceOrientationMask SelectClassViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}

std::size_t SelectClassViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                       std::size_t) {
    return classArray_.count();
}

std::shared_ptr<ui::TableViewCell> SelectClassViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->textLabel()->setText(classArray_.at(indexPath.row).get("name").stringValue());
    cell->textLabel()->setTextColor(gfx::Color::black());
    cell->textLabel()->setFont(gfx::Font("Heiti SC", 17));
    // The None case matters as much as the mark: a reused cell may still carry the mark of the row
    // it showed before.
    cell->setAccessoryType(indexPath.row == currentRow_ ? ui::TableViewCellAccessoryType::Checkmark
                                                        : ui::TableViewCellAccessoryType::None);
    return cell;
}

void SelectClassViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    if (indexPath.row >= classArray_.count()) return;
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    currentRow_ = indexPath.row;
    // Redraws the old row as well as the new one, which is what takes the mark off the old one.
    tableView.reloadData();
    // The block may close the chooser and drop it: keep what it needs first.
    const base::Value record = classArray_.at(indexPath.row);
    // Calling through a local copy keeps the function alive even if the chooser is destroyed
    // during the call. With no block set, the tap just moves the mark.
    if (auto block = didSelectedClass_) block(record);
}
