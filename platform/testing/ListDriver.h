#pragma once
// ui::testing::ListDriver: the test driver's moves for scrolling content: drag a scroll view by
// a distance with a finger (and let it come to rest on the clock), tap a table row by index
// path or by the text its cell shows, swipe a row open and tap its delete button, tap a
// collection item. Every move goes through real touches via the UIDriver.

#include <memory>
#include <optional>
#include <string_view>

#include "gfx/Geometry.h"
#include "testing/UIDriver.h"
#include "ui/IndexPath.h"

namespace ui {
class CollectionView;
class ScrollView;
class TableView;
class TableViewCell;
}  // namespace ui

namespace ui::testing {

class ListDriver {
  public:
    explicit ListDriver(UIDriver driver = UIDriver()) : driver_(std::move(driver)) {}

    // Drags the content by `distance` (a finger moving up by 100 is {0, -100}: the offset grows)
    // over `seconds`, from the middle of the visible part. With `settle`, runs the clock until
    // the view stops moving. False when the view is not visible.
    bool drag(ScrollView& scrollView, gfx::Point distance, double seconds = 0.3, int steps = 10,
              bool settle = true) const;

    // Scrolls the row into view (without animation) if needed and taps the middle of its cell.
    bool tapRow(TableView& table, const IndexPath& indexPath) const;
    // Taps the first row (top to bottom, scrolling through the table) whose cell's text label
    // or detail label shows `text`. Returns the row tapped.
    std::optional<IndexPath> tapRowWithText(TableView& table, std::string_view text) const;
    // A leftward finger swipe across the row; true when its delete button shows afterwards.
    bool swipeRowToDelete(TableView& table, const IndexPath& indexPath) const;
    // Taps the delete button of the row whose button shows.
    bool tapDeleteConfirmation(TableView& table) const;
    // Taps the detail (accessory) button of a visible row.
    bool tapAccessoryButton(TableView& table, const IndexPath& indexPath) const;

    bool tapItem(CollectionView& collectionView, const IndexPath& indexPath) const;

    const UIDriver& driver() const { return driver_; }

  private:
    UIDriver driver_;
};

}  // namespace ui::testing
