/*
 * Filters a keyword list by the text a field is about to hold and shows the matches in a table.
 * Each edit runs through the same chain: work out the coming text, refill the matches, reload the
 * table, then open or close the popover. A chosen row is turned into a page-jump notification that
 * carries the keyword and its position among equal keywords. The popover exists on tablets only,
 * so elsewhere the matching still runs but nothing is presented.
 */
#include "src/pages/SuggestionsList.h"

#include "base/NotificationCenter.h"
#include "base/Strings.h"
#include "gfx/Font.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace suggestions_list {

constexpr gfx::Size kPopoverSize{200, 300};

// Entries that are not strings are skipped, so a position in the result need not equal the
// position in the summary.
std::vector<std::string> pageSummaryStrings() {
    std::vector<std::string> strings;
    const base::Value summary = TeacherGlobal::sharedInstance().pageSummaryArray();
    for (const base::Value& entry : summary.items()) {
        if (auto text = entry.asString()) strings.emplace_back(*text);
    }
    return strings;
}

}  // namespace suggestions_list

std::shared_ptr<SuggestionsList> SuggestionsList::create() {
    auto list = createWithArray(suggestions_list::pageSummaryStrings());
    list->readsPageSummary_ = true;
    return list;
}

std::shared_ptr<SuggestionsList> SuggestionsList::createWithArray(
    std::vector<std::string> strings) {
    auto list = ui::ViewController::make<SuggestionsList>();
    list->stringsArray_ = std::move(strings);
    if (DeviceTools::isPad()) {
        // Content is set only while the popover is open, so the two do not hold each other.
        list->popOver_ = ui::PopoverController::create(nullptr);
        list->popOver_->setPopoverContentSize(suggestions_list::kPopoverSize);
        list->popOver_->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(list));
    }
    return list;
}

void SuggestionsList::loadView() {
    tableView_ = ui::TableView::create(gfx::Rect({0, 0}, suggestions_list::kPopoverSize),
                                       ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void SuggestionsList::viewDidLoad() {
    auto self = sharedAs<SuggestionsList>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
}

ui::InterfaceOrientationMask SuggestionsList::supportedInterfaceOrientations() const {
    return ui::OrientationMask::All;
}

// Works on the text as it will be after the edit, because the field still holds the old text at
// this point. With "cat" in the field, a replacement "s" at location 3 matches against "cats", and
// deleting the last letter matches against "ca".
void SuggestionsList::showSuggestionsFor_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, base::Range range, const std::string& replacement) {
    const std::string current = textField.text();
    std::string text = replacement;
    if (!current.empty()) {
        // The range counts UTF-16 units while the string is UTF-8, so both ends are converted
        // before cutting. An "é" stored as one code point is one unit but two bytes; using the raw
        // index could split it.
        const std::size_t from = base::utf8OffsetForUtf16Index(current, range.location);
        const std::size_t to = base::utf8OffsetForUtf16Index(current, range.end());
        text = current.substr(0, from) + replacement + current.substr(std::max(from, to));
    }
    matchString(text);
    showPopOverListFor(textField);
    // Remembered weakly so that choosing a row can clear this field without keeping it alive.
    activeTextField_ = textField.sharedAs<ui::TextField>();
}

// Empty text gives no matches and no no-match row, which showPopOverListFor then takes as the
// signal to close.
void SuggestionsList::matchString(const std::string& text) {
    matchedStrings_.clear();
    if (readsPageSummary_) stringsArray_ = suggestions_list::pageSummaryStrings();
    if (!text.empty()) {
        const auto options = base::CaseInsensitive | base::DiacriticInsensitive;
        for (const std::string& keyword : stringsArray_) {
            if (base::hasPrefix(keyword, text, options)) matchedStrings_.push_back(keyword);
        }
        if (matchedStrings_.empty()) {
            matchedStrings_.push_back(kNoMatchText);
        }
    }
    // Matching can happen before the list has ever been shown, and the table is created only in
    // loadView; without this the reload would have no table to act on.
    loadViewIfNeeded();
    tableView_->reloadData();
}

void SuggestionsList::showPopOverListFor(ui::TextField& textField) {
    if (!popOver_) return;
    if (matchedStrings_.empty()) {
        closePopover();
        return;
    }
    // A popover already on show needs no second presentation, as matchString has just reloaded its
    // table.
    if (popOver_->isPopoverVisible()) return;
    auto parent = textField.superview();
    // The popover is anchored to the field's frame, which is in its superview's coordinates, so
    // that superview must exist and be in a window.
    if (!parent || !parent->window()) return;
    popOver_->setContentViewController(sharedAs<SuggestionsList>());
    popOver_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        textField.frame(), parent, ui::PopoverArrow::Up, true);
}

void SuggestionsList::closePopover() {
    if (!popOver_) return;
    popOver_->dismissPopoverAnimated(true);
    popOver_->setContentViewController(nullptr);
}

void SuggestionsList::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    popover.setContentViewController(nullptr);
}

double SuggestionsList::cellFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.029614;
    return 14.518;
}

std::size_t SuggestionsList::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return matchedStrings_.size();
}

std::shared_ptr<ui::TableViewCell> SuggestionsList::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    const gfx::Font font = gfx::Font::systemFont(cellFontSize());
    cell->textLabel()->setFont(font);
    if (cell->detailTextLabel()) cell->detailTextLabel()->setFont(font);
    if (indexPath.row < matchedStrings_.size()) {
        cell->textLabel()->setText(matchedStrings_[indexPath.row]);
    }
    return cell;
}

void SuggestionsList::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                        const ui::IndexPath& indexPath) {
    if (indexPath.row >= matchedStrings_.size()) return;
    // Held here: closing the popover lets go of the list.
    const auto keepAlive = sharedAs<SuggestionsList>();
    if (auto field = activeTextField_.lock()) {
        field->setText("");
        field->resignFirstResponder();
    }
    // The no-match row goes out like a keyword: no page carries it, but the engine still tidies
    // up after the jump (the page on show, the slider, full screen).
    const std::string keyword = matchedStrings_[indexPath.row];
    // Counts equal keywords above the chosen row, which tells repeats apart. If the matches are
    // "cat", "car", "cat", choosing the last one sends "cat" with a count of 1, and choosing the
    // first sends 0.
    std::int64_t before = 0;
    for (std::size_t i = 0; i < indexPath.row; ++i) {
        if (matchedStrings_[i] == keyword) ++before;
    }
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgGotoPage, base::Value(),
        base::Value::dictionary(
            {{"PageKeyWordKey", keyword}, {"AppearedPageKeyWordCountKey", before}}));
    closePopover();
}
