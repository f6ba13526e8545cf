/*
 * Translates the table's questions into grid questions for cellariumDelegate(). Row count and
 * heights come from that delegate, and a row is filled when the table asks for it: leftovers are
 * cleared, then cells are fetched column by column, configured and placed from left to right. Taps
 * travel the other way, from the cell through didCellIsPressed to the same delegate. Once that
 * delegate is gone, the grid reports no rows.
 */
#include "src/Common/widgets/Cellarium.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "src/Common/widgets/CellariumRow.h"

Cellarium::Cellarium(const gfx::Rect& frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {}

Cellarium::~Cellarium() {
    setDataSource({});
    setDelegate({});
    cellariumDelegate_.reset();
}

void Cellarium::setUp() {
    ui::TableView::setUp();
    // A shared pointer to the grid exists only after construction, so this cannot be done in the
    // constructor.
    const auto self = sharedAs<Cellarium>();
    setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    setBackgroundColor(gfx::Color::clear());
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    isToggle_ = false;
}

std::shared_ptr<CellariumCell> Cellarium::dequeueReusableCell() {
    return std::exchange(tempCell_, nullptr);
}

std::size_t Cellarium::numberOfRowsForCells_columns(std::int64_t cells, std::int64_t columns) {
    if (cells <= 0 || columns <= 0) return 0;
    // 10 cells in 4 columns: 2 full rows plus min(2, 1) make 3. 8 cells leave no remainder and
    // make 2.
    return static_cast<std::size_t>(cells / columns + std::min<std::int64_t>(cells % columns, 1));
}

std::size_t Cellarium::numberOfSectionsInTableView(ui::TableView&) {
    return 1;
}

std::size_t Cellarium::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    auto d = cellariumDelegate();
    if (!d) return 0;
    return numberOfRowsForCells_columns(d->numberOfCellsOfGridView(*this),
                                        d->numberOfColumnsOfGridView(*this));
}

std::optional<double> Cellarium::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                   const ui::IndexPath& indexPath) {
    auto d = cellariumDelegate();
    if (!d) return std::nullopt;
    return d->gridView_heightForRowAt(*this, static_cast<int>(indexPath.row));
}

std::optional<double> Cellarium::tableView_heightForHeaderInSection(ui::TableView&, std::size_t) {
    return 0.0;
}

std::shared_ptr<ui::TableViewCell> Cellarium::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    std::shared_ptr<ui::TableViewCell> row =
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier);
    if (!row) row = CellariumRow::create(ui::TableViewCellStyle::Default, kRowIdentifier);
    // The loop below walks a copy of the list, since removing a subview changes the original.
    const std::shared_ptr<ui::View>& content = row->contentView();
    // A reused row still carries the cells of the row it showed before.
    for (auto old : std::vector(content->subviews())) old->removeFromSuperview();

    auto d = cellariumDelegate();
    if (!d) return row;
    const int r = static_cast<int>(indexPath.row);
    const std::int64_t columns = d->numberOfColumnsOfGridView(*this);
    const double h = d->gridView_heightForRowAt(*this, r);
    const auto self = std::static_pointer_cast<CellariumCellDelegate>(sharedAs<Cellarium>());
    double x = 0;
    for (std::int64_t col = 0; col < columns; ++col) {
        const int c = static_cast<int>(col);
        // Asked for the unfilled places too: with 10 cells in 4 columns, row 2 still asks for
        // columns 2 and 3.
        auto cell = d->gridView_cellForRowAt_AndColumnAt(*this, r, c);
        if (!cell) continue;
        cell->setDelegate(self);
        cell->setIsToggle(isToggle_);
        cell->setHidden(false);
        cell->setRowIndex(r);
        cell->setColIndex(c);
        const double w = d->gridView_widthForColumnAt(*this, c);
        // A row height of 60 with a span of 8 gives cells 52 high; a span larger than the row
        // gives 0, not a negative height.
        cell->setFrame(gfx::Rect(x, 0, w, std::max(0.0, h - verticalCellSpan_)));
        x += w + horizontalCellSpan_;
        // The row was emptied above, so a cell is normally added here, after leaving any other row
        // that still held it. addFuncControls() therefore runs again when the cell is laid out
        // again, and overrides must cope with repeated calls.
        if (cell->superview() != content) {
            cell->removeFromSuperview();
            content->addSubview(cell);
            cell->addFuncControls();
        }
    }
    // x includes the gap after the last cell: two columns of 50 with a span of 5 give 110.
    row->setFrame(gfx::Rect(row->frame().origin, gfx::Size(x, h)));
    return row;
}

void Cellarium::didCellIsPressed(CellariumCell& cell) {
    if (auto d = cellariumDelegate()) d->gridView_didSelectCell(*this, cell);
}
