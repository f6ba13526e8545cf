/*
 * Drives scroll views, tables and collections by working out a window point and handing it to the
 * UIDriver as a tap or swipe. Rows and items are first brought on screen by a scroll without
 * animation, followed by a layout pass so that cells and frames are current before the touch.
 * Deleting takes two calls in order: swipeRowToDelete opens a row, then tapDeleteConfirmation taps
 * the button of whichever row the table reports as open.
 */
#include "testing/ListDriver.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace ui::testing {

namespace {
// The window point at the middle of the part of `rect` (in `view`'s bounds) that is on screen.
gfx::Point windowPointIn(const View& view, const gfx::Rect& rect) {
    gfx::Rect visible = rect.intersection(view.bounds());
    // A rect spanning y 80 to 120 in bounds that end at 100 is touched at y 90, not at its own
    // centre on the edge. With no overlap at all the whole rect is used. Passing nullptr converts
    // to window coordinates.
    gfx::Rect r = visible.isNull() ? rect : visible;
    return view.convertPoint_toView(r.center(), nullptr);
}

// The match is exact and case-sensitive, against the main label first and then the detail label.
bool cellShows(const TableViewCell& cell, std::string_view text) {
    if (cell.textLabel() && cell.textLabel()->text() == text) return true;
    return cell.detailTextLabel() && cell.detailTextLabel()->text() == text;
}
}  // namespace

bool ListDriver::drag(ScrollView& scrollView, gfx::Point distance, double seconds, int steps,
                      bool settle) const {
    if (!UIDriver::isVisible(scrollView)) return false;
    gfx::Point from = windowPointIn(scrollView, scrollView.bounds());
    if (!driver_.swipe(from, from + distance, seconds, steps)) return false;
    if (settle) {
        // Waits one scroll tick at a time, for at most 600 ticks, so content that never comes to
        // rest cannot hang the test. Reaching the limit still returns true.
        for (int i = 0; i < 600 && (scrollView.isDecelerating() || scrollView.isScrollAnimating());
             ++i)
            driver_.runFor(ScrollView::kTickInterval);
        driver_.runUntilIdle();
    }
    return true;
}

bool ListDriver::tapRow(TableView& table, const IndexPath& indexPath) const {
    if (!UIDriver::isVisible(table)) return false;
    // Checks the section first, because the row count is only asked for a section that exists.
    if (indexPath.section >= table.numberOfSections() ||
        indexPath.row >= table.numberOfRowsInSection(indexPath.section))
        return false;
    gfx::Rect r = table.rectForRowAtIndexPath(indexPath);
    // Scrolls only when the row's centre is off screen; a partly hidden row with its centre
    // showing stays put and is tapped in its visible part.
    if (!table.bounds().contains(r.center()))
        table.scrollToRowAtIndexPath_atScrollPosition_animated(
            indexPath, TableViewScrollPosition::Middle, false);
    driver_.layout();
    // Scrolling and layout may have moved things, so the cell is looked up and the rect computed
    // again here.
    if (!table.cellForRowAtIndexPath(indexPath)) return false;
    return driver_.tapAt(windowPointIn(table, table.rectForRowAtIndexPath(indexPath)));
}

// A match already on screen wins even over an earlier row scrolled out of sight, and leaves the
// table where it is if possible. Once a row matches, a failed tap gives nullopt and no further row
// is tried.
std::optional<IndexPath> ListDriver::tapRowWithText(TableView& table, std::string_view text) const {
    // The rows on screen first, then the rest from the top.
    for (auto& p : table.indexPathsForVisibleRows())
        if (auto c = table.cellForRowAtIndexPath(p); c && cellShows(*c, text))
            return tapRow(table, p) ? std::optional(p) : std::nullopt;
    for (std::size_t s = 0; s < table.numberOfSections(); ++s) {
        for (std::size_t r = 0; r < table.numberOfRowsInSection(s); ++r) {
            IndexPath p{s, r};
            // Each row is scrolled in so that the table has a cell whose labels can be read. A
            // search without a match therefore leaves the table scrolled.
            table.scrollToRowAtIndexPath_atScrollPosition_animated(p, TableViewScrollPosition::None,
                                                                   false);
            if (auto c = table.cellForRowAtIndexPath(p); c && cellShows(*c, text))
                return tapRow(table, p) ? std::optional(p) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool ListDriver::swipeRowToDelete(TableView& table, const IndexPath& indexPath) const {
    if (!UIDriver::isVisible(table)) return false;
    table.scrollToRowAtIndexPath_atScrollPosition_animated(indexPath, TableViewScrollPosition::None,
                                                           false);
    driver_.layout();
    gfx::Rect r = table.rectForRowAtIndexPath(indexPath);
    // Starts 20 points inside the row's right edge: in a row ending at x 320 the finger goes from
    // 300 to 150.
    gfx::Point from = table.convertPoint_toView(gfx::Point{r.maxX() - 20, r.midY()}, nullptr);
    driver_.swipe(from, from + gfx::Point{-150, 0}, 0.2, 8);
    // The table's own state decides the result, so a swipe that the table did not turn into an
    // open row counts as failure.
    return table.swipedIndexPath() == indexPath;
}

bool ListDriver::tapDeleteConfirmation(TableView& table) const {
    auto row = table.swipedIndexPath();
    if (!row) return false;
    auto cell = table.cellForRowAtIndexPath(*row);
    auto button = cell ? cell->deleteConfirmationButton() : nullptr;
    return button && driver_.tap(button);
}

bool ListDriver::tapAccessoryButton(TableView& table, const IndexPath& indexPath) const {
    auto cell = table.cellForRowAtIndexPath(indexPath);
    auto accessory = cell ? cell->currentAccessoryView() : nullptr;
    if (!accessory) return false;
    // The button itself, or the button inside a button-and-chevron group.
    std::shared_ptr<View> target =
        std::dynamic_pointer_cast<Button>(accessory) ? accessory : nullptr;
    for (auto& sub : accessory->subviews())
        if (!target && std::dynamic_pointer_cast<Button>(sub)) target = sub;
    return target && driver_.tap(target);
}

bool ListDriver::tapItem(CollectionView& collectionView, const IndexPath& indexPath) const {
    if (!UIDriver::isVisible(collectionView)) return false;
    auto a = collectionView.layoutAttributesForItemAtIndexPath(indexPath);
    // No layout attributes means there is no item to aim at.
    if (!a) return false;
    if (!collectionView.bounds().contains(a->frame.center()))
        collectionView.scrollToItemAtIndexPath_atScrollPosition_animated(
            indexPath, CollectionViewScrollPosition::None, false);
    driver_.layout();
    return driver_.tapAt(windowPointIn(collectionView, a->frame));
}

}  // namespace ui::testing
