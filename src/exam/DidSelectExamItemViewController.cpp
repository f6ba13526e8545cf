/*
 * Keeps three record lists, one per item type, and shows the non-empty ones as table sections. The
 * section titles are the link between the two: a section number picks a title and the title picks
 * the list, so the titles have to be rebuilt whenever a list becomes empty or is filled. Choosing
 * a row or the button writes the rule into the shared ExamItemInfoManager first and then calls the
 * owner's callback. Deleting changes both the lists here and the store, and ends in one common
 * refresh that also tells the rest of the app.
 */
#include "src/exam/DidSelectExamItemViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {
// These texts are headings and also keys: recordsOfSection compares them to find the list behind a
// section, so the three must stay different from one another.
constexpr const char* kMultipleChoiceTitle = "选择题";
constexpr const char* kClozeTitle = "完形填空";
constexpr const char* kReadingTitle = "阅读理解";
}  // namespace

void DidSelectExamItemViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    // The table is itself the controller's view. viewDidLoad uses tableView_ without a null check
    // and relies on this having run.
    setView(tableView_);
}

void DidSelectExamItemViewController::viewDidLoad() {
    setEdgesForExtendedLayout(ui::RectEdges::None);
    auto& store = ExamItemInfoManager::sharedInstance();
    auto lists = store.getExamInfoArrayListBycategoryId(store.getCategoryId());
    // The lists are taken by position: multiple choice, cloze, reading. With another number of
    // lists all three stay as they were, empty on first load, so there are no sections and the
    // button counts 0.
    if (lists.size() == 3) {
        multipleChoiceExamTypeArray_ = std::move(lists[0]);
        clozeTestExamTypeArray_ = std::move(lists[1]);
        readingComprehensionExamTypeArray_ = std::move(lists[2]);
    }
    // Has to come before the button and the reload below, as the data source answers from the
    // titles.
    rebuildTitles();
    // The controller owns the button and the button owns its handler. A strong capture would close
    // a cycle and neither would be released.
    std::weak_ptr<DidSelectExamItemViewController> weakSelf =
        sharedAs<DidSelectExamItemViewController>();
    checkAllButton_ = ui::BarButtonItem::create(
        getCheckAllButtonTitle(), ui::BarButtonItemStyle::Plain, [weakSelf](ui::BarButtonItem&) {
            if (auto self = weakSelf.lock()) self->didSelectAll();
        });
    checkAllButton_->setTintColor(gfx::Color::darkGray());
    navigationItem()->setRightBarButtonItem(checkAllButton_);
    auto self = sharedAs<DidSelectExamItemViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->setTableFooterView(ui::View::create());
    tableView_->reloadData();
}

// A type without records gets no title and so no section, and the later ones move up: with cloze
// and reading only, cloze is section 0 and reading section 1.
void DidSelectExamItemViewController::rebuildTitles() {
    typeStringArray_.clear();
    if (!multipleChoiceExamTypeArray_.empty()) typeStringArray_.push_back(kMultipleChoiceTitle);
    if (!clozeTestExamTypeArray_.empty()) typeStringArray_.push_back(kClozeTitle);
    if (!readingComprehensionExamTypeArray_.empty()) typeStringArray_.push_back(kReadingTitle);
}

std::vector<SelectedExamInfo>* DidSelectExamItemViewController::recordsOfSection(
    std::size_t section) {
    // A section past the titles gives null, which callers turn into no rows, no header or no
    // action.
    if (section >= typeStringArray_.size()) return nullptr;
    const std::string& title = typeStringArray_[section];
    if (title == kMultipleChoiceTitle) return &multipleChoiceExamTypeArray_;
    if (title == kClozeTitle) return &clozeTestExamTypeArray_;
    // rebuildTitles pushes only three titles, so what is neither of the two above is reading. The
    // pointer leads to the member list itself, which lets the delete method erase through it.
    return &readingComprehensionExamTypeArray_;
}

// Adds up items, not records: two records with 3 and 5 items give 8.
std::int64_t DidSelectExamItemViewController::getTotalItemCountByTypaArray(
    const std::vector<SelectedExamInfo>& records) {
    std::int64_t count = 0;
    for (const auto& record : records) count += static_cast<std::int64_t>(record.itemArray.size());
    return count;
}

std::int64_t DidSelectExamItemViewController::getTotalItemCount() const {
    return getTotalItemCountByTypaArray(multipleChoiceExamTypeArray_) +
           getTotalItemCountByTypaArray(clozeTestExamTypeArray_) +
           getTotalItemCountByTypaArray(readingComprehensionExamTypeArray_);
}

std::string DidSelectExamItemViewController::getCheckAllButtonTitle() const {
    return "查看全部(" + std::to_string(getTotalItemCount()) + ")";
}

void DidSelectExamItemViewController::didSelectAll() {
    // The rule is stored before the callback runs, so a callback that reads the store finds it
    // there. The -1 stands in the place of a record's type, since no single type is meant.
    ExamItemInfoManager::sharedInstance().setSelectRule(ExamItemInfoManager::kAllRules);
    if (didSelectRule_) didSelectRule_(ExamItemInfoManager::kAllRules, -1);
}

void DidSelectExamItemViewController::removeAllItems() {
    // The store is emptied before the refresh posts its notification, so observers that look there
    // don't find the old selection. The titles are cleared with the lists to leave no section
    // behind.
    ExamItemInfoManager::sharedInstance().deleteAllSelectedItems();
    multipleChoiceExamTypeArray_.clear();
    clozeTestExamTypeArray_.clear();
    readingComprehensionExamTypeArray_.clear();
    typeStringArray_.clear();
    updateTableView();
}

// Last step of each change. Lists, titles and store must be up to date by now, because the
// button's count comes from the lists and observers hear of the change before the table reloads.
// Button and table are null until the view has loaded, hence the checks.
void DidSelectExamItemViewController::updateTableView() {
    if (checkAllButton_) checkAllButton_->setTitle(getCheckAllButtonTitle());
    base::NotificationCenter::defaultCenter().post(notify::kMsgQuestionSelectStateChanged);
    if (tableView_) tableView_->reloadData();
}

std::size_t DidSelectExamItemViewController::numberOfSectionsInTableView(ui::TableView&) {
    return typeStringArray_.size();
}

std::size_t DidSelectExamItemViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                             std::size_t section) {
    const auto* records = recordsOfSection(section);
    return records ? records->size() : 0;
}

std::optional<std::string> DidSelectExamItemViewController::tableView_titleForHeaderInSection(
    ui::TableView&, std::size_t section) {
    const auto* records = recordsOfSection(section);
    if (!records) return std::nullopt;
    // The number counts items, so it can exceed the rows below it: two rows with 3 and 5 items
    // give "选择题(8)".
    return typeStringArray_[section] + "(" +
           std::to_string(getTotalItemCountByTypaArray(*records)) + ")";
}

std::shared_ptr<ui::TableViewCell> DidSelectExamItemViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "Cell");
    const auto* records = recordsOfSection(indexPath.section);
    if (!records || indexPath.row >= records->size()) return cell;
    const SelectedExamInfo& record = (*records)[indexPath.row];
    // A reused cell still carries another row's texts, so both labels are set each time.
    cell->textLabel()->setText(record.selectRule);
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setText(std::to_string(record.itemArray.size()));
    return cell;
}

void DidSelectExamItemViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    const auto* records = recordsOfSection(indexPath.section);
    if (!records || indexPath.row >= records->size()) return;
    const SelectedExamInfo& record = (*records)[indexPath.row];
    ExamItemInfoManager::sharedInstance().setSelectRule(record.selectRule);
    // The type goes along because the same rule can stand under two types; the store is told the
    // rule alone.
    if (didSelectRule_) didSelectRule_(record.selectRule, record.type);
}

void DidSelectExamItemViewController::tableView_commitEditingStyle_forRowAtIndexPath(
    ui::TableView&, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    auto* records = recordsOfSection(indexPath.section);
    if (!records || indexPath.row >= records->size()) return;
    // A copy, not a reference: the erase on the next line shifts or destroys the element, and the
    // store still needs the record afterwards.
    const SelectedExamInfo record = (*records)[indexPath.row];
    records->erase(records->begin() + static_cast<std::ptrdiff_t>(indexPath.row));
    // The erased row may have been the last of its type. With all three types present, losing the
    // only cloze row takes the titles from 3 to 2 and moves reading from section 2 to 1.
    rebuildTitles();
    // Only the swiped selection goes: the same rule under another item type is a row of its own.
    ExamItemInfoManager::sharedInstance().deleteSelectedExamInfo(record);
    // Comes after the store's deletion, so that observers of the notification see the store
    // without the record.
    updateTableView();
}
