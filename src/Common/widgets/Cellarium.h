#pragma once
// Cellarium: a grid of cells in rows and columns on a scrolling table. Each table row carries one
// row of the grid, its cells side by side with a fixed gap between them; the gap between rows is
// taken off each cell's height. The grid delegate says how many cells and columns there are, how
// wide each column and how tall each row is, and hands out the cells (nullptr for an empty
// place); it hears of every tap on a cell. In toggle mode a tap also marks a cell selected under
// a dark veil, and a second tap clears it.
//
// The grid is its own table data source and delegate and the delegate of every cell it places;
// it holds its own delegate weakly and owns no cell: the cells stay with whoever made them and
// may be handed out again each time a row is laid out.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "src/Common/widgets/CellariumCell.h"
#include "ui/TableView.h"

class Cellarium;

class CellariumDelegate {
  public:
    virtual ~CellariumDelegate() = default;
    virtual double gridView_widthForColumnAt(Cellarium& gridView, int column) = 0;
    // The height of the whole grid row, the gap below it included.
    virtual double gridView_heightForRowAt(Cellarium& gridView, int row) = 0;
    virtual std::int64_t numberOfColumnsOfGridView(Cellarium& gridView) = 0;
    virtual std::int64_t numberOfCellsOfGridView(Cellarium& gridView) = 0;
    // nullptr leaves the place empty.
    virtual std::shared_ptr<CellariumCell> gridView_cellForRowAt_AndColumnAt(Cellarium& gridView,
                                                                             int row,
                                                                             int column) = 0;
    // Part of the protocol for delegates that want it; the grid itself reports taps by cell.
    virtual void gridView_didSelectRowAt_AndColumnAt(Cellarium& gridView, int row, int column) {
        (void)gridView, (void)row, (void)column;
    }
    virtual void gridView_didSelectCell(Cellarium& gridView, CellariumCell& cell) {
        (void)gridView, (void)cell;
    }
};

class Cellarium : public ui::TableView,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public CellariumCellDelegate {
  public:
    static constexpr const char* kRowIdentifier = "CellariumRow";

    static std::shared_ptr<Cellarium> create(const gfx::Rect& frame = {}) {
        return make<Cellarium>(frame);
    }
    explicit Cellarium(const gfx::Rect& frame = {});
    ~Cellarium() override;
    std::string className() const override { return "Cellarium"; }

    bool isToggle() const { return isToggle_; }
    // Copied into every cell as it is laid out.
    void setIsToggle(bool on) { isToggle_ = on; }
    float horizontalCellSpan() const { return horizontalCellSpan_; }
    void setHorizontalCellSpan(float span) { horizontalCellSpan_ = span; }
    float verticalCellSpan() const { return verticalCellSpan_; }
    void setVerticalCellSpan(float span) { verticalCellSpan_ = span; }
    std::shared_ptr<CellariumDelegate> cellariumDelegate() const {
        return cellariumDelegate_.lock();
    }
    void setCellariumDelegate(std::weak_ptr<CellariumDelegate> delegate) {
        cellariumDelegate_ = std::move(delegate);
    }

    // Hands out the cell a subclass kept in tempCell_ and forgets it; nullptr when none was kept
    // (the grid itself never keeps one).
    std::shared_ptr<CellariumCell> dequeueReusableCell();

    // Whole rows for the cells, the last one possibly part-filled. No columns (or no cells)
    // make no rows, so an empty or misconfigured grid shows nothing instead of dividing by zero.
    static std::size_t numberOfRowsForCells_columns(std::int64_t cells, std::int64_t columns);

    // ---- Table data source and delegate ----
    std::size_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    // Lays out one grid row in a (reused) CellariumRow.
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView& tableView,
                                                             std::size_t section) override;

    // ---- Cell delegate ----
    void didCellIsPressed(CellariumCell& cell) override;

  protected:
    void setUp() override;

    std::shared_ptr<CellariumCell> tempCell_;

  private:
    bool isToggle_ = false;
    float horizontalCellSpan_ = 0;
    float verticalCellSpan_ = 0;
    std::weak_ptr<CellariumDelegate> cellariumDelegate_;
};
