/*
 * Lists knowledge points as a drill-down table, one controller per level. Records carry a path of
 * titles joined by bars, and the constructor works out from them the sections and rows for its own
 * nesting level. The table callbacks then only read those arrays, which share their section and
 * row indexes. Tapping a group pushes a new controller with the same records, the tapped title and
 * a level one deeper; tapping a leaf reports its text through a callback that is handed down from
 * level to level.
 */
#include "src/exam/KnowledgePointTableViewController.h"

#include <algorithm>

#include "base/Strings.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {

// Splits the path at the bars: "a|b|c" gives three titles, and a path without a bar gives one. An
// empty path gives no titles at all, not one empty title, and buildRows relies on that to leave
// such records out.
std::vector<std::string> pathTitles(const base::Value& record) {
    const std::string path = record.get("path").stringValue();
    if (path.empty()) return {};
    std::vector<std::string> titles;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = path.find('|', start);
        // At the last title the search returns npos, and the oversized length that results is cut
        // by substr to the end of the string.
        titles.push_back(path.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return titles;
}

}  // namespace

// Info that is not an array is replaced by an empty one, which gives a table without records. The
// rows are built here, once the members they depend on are set, and so exist before the view is
// loaded.
KnowledgePointTableViewController::KnowledgePointTableViewController(
    ui::TableViewStyle style, base::Value info, std::optional<std::string> currentGroupTitle,
    std::int32_t nestIndex, std::vector<std::string> selectedKnowledgePointArray)
    : style_(style),
      knowledgePointArray_(info.isArray() ? std::move(info) : base::Value::array()),
      currentGroupTitle_(std::move(currentGroupTitle)),
      nestIndex_(nestIndex),
      selectedKnowledgePointArray_(std::move(selectedKnowledgePointArray)) {
    buildRows();
}

// Starts the drill-down at level 1, where there is no enclosing group and the first path titles
// become section headers.
std::shared_ptr<KnowledgePointTableViewController>
KnowledgePointTableViewController::initWithStyle_info_selectedKnowledgePointArray(
    ui::TableViewStyle style, base::Value info, std::vector<std::string> selected) {
    return ui::ViewController::make<KnowledgePointTableViewController>(
        style, std::move(info), std::nullopt, 1, std::move(selected));
}

std::shared_ptr<KnowledgePointTableViewController> KnowledgePointTableViewController::
    initWithStyle_info_currentGroupTitle_nestIndex_selectedKnowledgePointArray(
        ui::TableViewStyle style, base::Value info, std::optional<std::string> groupTitle,
        std::int32_t nestIndex, std::vector<std::string> selected) {
    return ui::ViewController::make<KnowledgePointTableViewController>(
        style, std::move(info), std::move(groupTitle), nestIndex, std::move(selected));
}

// Adds at most one row for the record, if the group title occurs in its path. A path exactly as
// deep as this level makes a leaf showing the record's name; a deeper one makes a group showing
// its next title. At level 1 under "Algebra", path "Algebra" with name "Sets" gives the leaf
// "Sets", and path "Algebra|Functions" gives the group "Functions". At level 2 under "Functions",
// that second record gives its own name as a leaf.
void KnowledgePointTableViewController::fillItemArray_markArray_withInfo_groupTitle(
    std::vector<std::string>& rows, std::vector<bool>& marks, const base::Value& record,
    const std::string& groupTitle) const {
    const std::vector<std::string> titles = pathTitles(record);
    if (std::find(titles.begin(), titles.end(), groupTitle) == titles.end()) return;
    const auto depth = static_cast<std::int32_t>(titles.size());
    std::string text;
    bool group = false;
    if (depth == nestIndex_) {
        if (titles.back() != groupTitle) return;
        text = record.get("name").stringValue();
    } else if (depth > nestIndex_) {
        // Path titles count from 0 and levels from 1, so the level number is already the index of
        // the title one step below the group. The depth check above keeps it inside the vector.
        text = titles[static_cast<std::size_t>(nestIndex_)];
        group = true;
    } else {
        return;
    }
    // A text appears once per section, since many records can share one group. The first record to
    // bring it decides whether the row is a group; rows and marks must grow together to keep their
    // indexes aligned.
    if (std::find(rows.begin(), rows.end(), text) != rows.end()) return;
    rows.push_back(text);
    marks.push_back(group);
}

// At the top level the sections are the distinct first titles, in order of first appearance, and
// the records are gone through again for each one. Paths "A|x", "B" and "A" give the sections A
// and B. Deeper levels have a single section, present even without rows, and leave sectionArray_
// empty.
void KnowledgePointTableViewController::buildRows() {
    sectionArray_.clear();
    rowInfoArray_.clear();
    hasSubItemsArray_.clear();
    if (nestIndex_ <= 1) {
        for (const auto& record : knowledgePointArray_.items()) {
            const auto titles = pathTitles(record);
            if (titles.empty()) continue;
            if (std::find(sectionArray_.begin(), sectionArray_.end(), titles.front()) ==
                sectionArray_.end())
                sectionArray_.push_back(titles.front());
        }
        for (const auto& title : sectionArray_) {
            std::vector<std::string> rows;
            std::vector<bool> marks;
            for (const auto& record : knowledgePointArray_.items())
                fillItemArray_markArray_withInfo_groupTitle(rows, marks, record, title);
            rowInfoArray_.push_back(std::move(rows));
            hasSubItemsArray_.push_back(std::move(marks));
        }
        return;
    }
    std::vector<std::string> rows;
    std::vector<bool> marks;
    for (const auto& record : knowledgePointArray_.items())
        fillItemArray_markArray_withInfo_groupTitle(rows, marks, record,
                                                    currentGroupTitle_.value_or(""));
    rowInfoArray_.push_back(std::move(rows));
    hasSubItemsArray_.push_back(std::move(marks));
}

// The table is itself the controller's view and has to be created here, because viewDidLoad uses
// it. The screen bounds are only a starting size; the resizing mask lets the table follow its
// container.
void KnowledgePointTableViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void KnowledgePointTableViewController::viewDidLoad() {
    setTitle("知识点目录");
    auto self = sharedAs<KnowledgePointTableViewController>();
    std::weak_ptr<KnowledgePointTableViewController> weakSelf = self;
    if (nestIndex_ > 1) {
        // The handler holds the controller weakly, because the controller's own navigation item
        // keeps the button: a strong reference would close a cycle and keep a popped level alive.
        auto back = ui::BarButtonItem::create("", ui::BarButtonItemStyle::Plain,
                                              [weakSelf](ui::BarButtonItem&) {
                                                  auto me = weakSelf.lock();
                                                  if (!me) return;
                                                  if (auto nav = me->navigationController())
                                                      nav->popViewControllerAnimated(true);
                                              });
        back->setTintColor(gfx::Color::black());
        navigationItem()->setLeftBarButtonItem(back);
    }
    // Data source and delegate are connected before the reload, which needs them to supply
    // sections, rows and heights.
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

// Counts the row lists and not the section titles, because nested levels have one row list but no
// title.
std::size_t KnowledgePointTableViewController::numberOfSectionsInTableView(ui::TableView&) {
    return rowInfoArray_.size();
}

std::size_t KnowledgePointTableViewController::tableView_numberOfRowsInSection(
    ui::TableView&, std::size_t section) {
    return section < rowInfoArray_.size() ? rowInfoArray_[section].size() : 0;
}

std::optional<std::string> KnowledgePointTableViewController::tableView_titleForHeaderInSection(
    ui::TableView&, std::size_t section) {
    if (nestIndex_ > 1 || section >= sectionArray_.size()) return std::nullopt;
    return sectionArray_[section];
}

// Cells are reused, so the accessory is set for groups, chosen leaves and plain leaves alike;
// otherwise a checkmark could stay on a recycled cell. Zero lines means as many as the text needs.
std::shared_ptr<ui::TableViewCell>
KnowledgePointTableViewController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    cell->textLabel()->setFont(gfx::Font::systemFont(18));
    if (indexPath.section >= rowInfoArray_.size() ||
        indexPath.row >= rowInfoArray_[indexPath.section].size())
        return cell;
    const std::string& text = rowInfoArray_[indexPath.section][indexPath.row];
    cell->textLabel()->setText(text);
    const bool group = hasSubItemsArray_[indexPath.section][indexPath.row];
    // The choice is matched by row text, not by a record id, so leaves with the same text in
    // different sections are ticked together. A group shows the disclosure arrow even if its title
    // is among the selected ones.
    const bool chosen =
        std::find(selectedKnowledgePointArray_.begin(), selectedKnowledgePointArray_.end(), text) !=
        selectedKnowledgePointArray_.end();
    cell->setAccessoryType(group    ? ui::TableViewCellAccessoryType::DisclosureIndicator
                           : chosen ? ui::TableViewCellAccessoryType::Checkmark
                                    : ui::TableViewCellAccessoryType::None);
    return cell;
}

// Measures the text at the table's width, with 10000 as the height limit, and adds 24 points of
// padding: text 40 points high gives a row of 64. Font and wrapping have to match those set on the
// cell's label, or long texts would be cut or leave gaps.
std::optional<double> KnowledgePointTableViewController::tableView_heightForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section >= rowInfoArray_.size() ||
        indexPath.row >= rowInfoArray_[indexPath.section].size())
        return 44;
    return PLECommonTools::getTextHeight_byFont_text_constrainedToSize(
               gfx::LineBreakMode::WordWrap, gfx::Font::systemFont(18),
               rowInfoArray_[indexPath.section][indexPath.row],
               gfx::Size{tableView.bounds().width(), 10000}) +
           24;
}

// A leaf only reports its text: the level stays on screen and the selected list is unchanged here.
// A group opens the next level. Updating currentGroupTitle_ does not alter the rows on show, since
// they were built in the constructor.
void KnowledgePointTableViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.section >= rowInfoArray_.size() ||
        indexPath.row >= rowInfoArray_[indexPath.section].size())
        return;
    const std::string text = rowInfoArray_[indexPath.section][indexPath.row];
    currentGroupTitle_ = text;
    if (!hasSubItemsArray_[indexPath.section][indexPath.row]) {
        if (didSelectKnowledgePoint_) didSelectKnowledgePoint_(text);
        return;
    }
    // The next level gets the full record list and filters it itself: tapping "Functions" at level
    // 1 builds level 2 with that group title. The selected texts are handed over as they stand
    // now.
    auto next = initWithStyle_info_currentGroupTitle_nestIndex_selectedKnowledgePointArray(
        ui::TableViewStyle::Grouped, knowledgePointArray_, text, nestIndex_ + 1,
        selectedKnowledgePointArray_);
    // The factory takes no callback, so it has to be passed on here, or a leaf tapped on a deeper
    // level would report to nobody.
    next->setDidSelectKnowledgePoint(didSelectKnowledgePoint_);
    next->setPreferredContentSize(preferredContentSize());
    if (auto nav = navigationController()) nav->pushViewController_animated(next, true);
}
