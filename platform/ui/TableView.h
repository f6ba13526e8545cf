#pragma once
// ui::TableView: a vertically scrolling list of rows in sections, plain or grouped. The data
// source says how many sections and rows there are and makes the cell of a row (usually from
// the reuse pool); the delegate sizes rows, headers and footers and hears about display,
// selection, accessory taps and editing. Only the rows that intersect the bounds have cells:
// scrolling hands cells that leave the bounds back to the pool and asks for the rows that
// arrive. Row insertions, deletions and reloads (alone or batched between beginUpdates and
// endUpdates) keep visible cells and the selection in step, and are checked against the data
// source's new counts; a mismatch is reported as an error (lastUpdateError) and the table
// reloads instead of going on with wrong bookkeeping. Row animations are recorded.
//
// Geometry: an optional table header view, then per section a header, the rows and a footer,
// then an optional table footer view. Plain tables show section headers only where there is a
// title or a view and keep the current section's header pinned at the top while it scrolls;
// grouped tables always leave space between sections. Touches select rows (highlight on touch
// down, select on lift unless the touch turned into a drag); a leftward swipe on an editable row
// shows its delete button, and tapping it commits the deletion through the data source.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/ListUpdate.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class Label;
class TableView;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation {
    Fade = 0,
    Right = 1,
    Left = 2,
    Top = 3,
    Bottom = 4,
    None = 5,
    Middle = 6,
    Automatic = 100,
};
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

// The rows and cells of a table; only the first three are required.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfSectionsInTableView(TableView& tableView) {
        (void)tableView;
        return 1;
    }
    virtual std::size_t tableView_numberOfRowsInSection(TableView& tableView,
                                                        std::size_t section) = 0;
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> tableView_titleForHeaderInSection(TableView& tableView,
                                                                         std::size_t section) {
        (void)tableView, (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> tableView_titleForFooterInSection(TableView& tableView,
                                                                         std::size_t section) {
        (void)tableView, (void)section;
        return std::nullopt;
    }
    // Unanswered: a row can be edited when respondsToCommitEditingStyle().
    virtual std::optional<bool> tableView_canEditRowAtIndexPath(TableView& tableView,
                                                                const IndexPath& indexPath) {
        (void)tableView, (void)indexPath;
        return std::nullopt;
    }
    // The user confirmed a deletion (or insertion); the data source updates its data and
    // usually calls deleteRowsAtIndexPaths. A data source that implements it says so in
    // respondsToCommitEditingStyle(); without it no row can be swiped to delete.
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView& tableView,
                                                                TableViewCellEditingStyle style,
                                                                const IndexPath& indexPath) {
        (void)tableView, (void)style, (void)indexPath;
    }
    virtual bool respondsToCommitEditingStyle() const { return false; }
    // The section index shown at the right edge; none by default.
    virtual std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(
        TableView& tableView) {
        (void)tableView;
        return std::nullopt;
    }
    virtual std::optional<std::size_t> tableView_sectionForSectionIndexTitle_atIndex(
        TableView& tableView, const std::string& title, std::size_t index) {
        (void)tableView, (void)title, (void)index;
        return std::nullopt;
    }
};

// Sizes and reactions; every method is optional. std::nullopt means "not answered": the
// table's own property (rowHeight, sectionHeaderHeight, ...) or default is used.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual std::optional<double> tableView_heightForRowAtIndexPath(TableView& t,
                                                                    const IndexPath& ip) {
        (void)t, (void)ip;
        return std::nullopt;
    }
    virtual std::optional<double> tableView_estimatedHeightForRowAtIndexPath(TableView& t,
                                                                             const IndexPath& ip) {
        (void)t, (void)ip;
        return std::nullopt;
    }
    virtual std::optional<double> tableView_heightForHeaderInSection(TableView& t,
                                                                     std::size_t section) {
        (void)t, (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> tableView_heightForFooterInSection(TableView& t,
                                                                     std::size_t section) {
        (void)t, (void)section;
        return std::nullopt;
    }
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& t,
                                                                   std::size_t section) {
        (void)t, (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView& t,
                                                                   std::size_t section) {
        (void)t, (void)section;
        return nullptr;
    }
    virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView& t, TableViewCell& cell,
                                                             const IndexPath& ip) {
        (void)t, (void)cell, (void)ip;
    }
    virtual void tableView_didEndDisplayingCell_forRowAtIndexPath(TableView& t, TableViewCell& cell,
                                                                  const IndexPath& ip) {
        (void)t, (void)cell, (void)ip;
    }
    virtual bool tableView_shouldHighlightRowAtIndexPath(TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
        return true;
    }
    virtual void tableView_didHighlightRowAtIndexPath(TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
    }
    virtual void tableView_didUnhighlightRowAtIndexPath(TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
    }
    // The row to select instead (std::nullopt: select nothing). Default: the row itself.
    virtual std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView& t,
                                                                        const IndexPath& ip) {
        (void)t;
        return ip;
    }
    virtual std::optional<IndexPath> tableView_willDeselectRowAtIndexPath(TableView& t,
                                                                          const IndexPath& ip) {
        (void)t;
        return ip;
    }
    virtual void tableView_didSelectRowAtIndexPath(TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
    }
    virtual void tableView_didDeselectRowAtIndexPath(TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
    }
    virtual void tableView_accessoryButtonTappedForRowWithIndexPath(TableView& t,
                                                                    const IndexPath& ip) {
        (void)t, (void)ip;
    }
    // Unanswered: Delete for editable rows.
    virtual std::optional<TableViewCellEditingStyle> tableView_editingStyleForRowAtIndexPath(
        TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
        return std::nullopt;
    }
    // Unanswered: "Delete".
    virtual std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
        return std::nullopt;
    }
    virtual void tableView_willBeginEditingRowAtIndexPath(TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
    }
    virtual void tableView_didEndEditingRowAtIndexPath(TableView& t, const IndexPath& ip) {
        (void)t, (void)ip;
    }
};

class TableView : public ScrollView {
  public:
    // A height property set to this is worked out by the table (the style's default).
    static constexpr double AutomaticDimension = -1;
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kPlainHeaderHeight = 22;
    static constexpr double kGroupedHeaderHeight = 35;
    static constexpr double kGroupedFooterHeight = 17;

    // One recorded row or section change with its animation.
    struct RowUpdate {
        enum class Kind { Insert, Delete, Reload } kind;
        bool section;  // a whole section (indexPath.section) rather than a row
        IndexPath indexPath;
        TableViewRowAnimation animation;
    };
    using CellFactory =
        std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    static std::shared_ptr<TableView> create(const gfx::Rect& frame = {},
                                             TableViewStyle style = TableViewStyle::Plain) {
        return make<TableView>(frame, style);
    }
    TableView(const gfx::Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    std::string className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // ---- Sizes ----
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h);
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // ---- Look ----
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    gfx::Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& c);
    gfx::EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(gfx::EdgeInsets inset);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    gfx::Color sectionIndexColor() const { return sectionIndexColor_; }
    void setSectionIndexColor(const gfx::Color& c) { sectionIndexColor_ = c; }
    gfx::Color sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
    void setSectionIndexBackgroundColor(const gfx::Color& c) { sectionIndexBackgroundColor_ = c; }
    // The data source's index titles as of the last reload.
    const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }
    // The strip at the right edge showing the index titles (hidden without titles); touching
    // a title scrolls to its section.
    static constexpr double kSectionIndexWidth = 16;
    std::shared_ptr<View> sectionIndexView() const { return sectionIndex_; }
    // Scrolls the section the index title at `index` stands for to the top (the data source's
    // answer, else the section with the same number).
    void scrollToSectionForSectionIndexTitleAtIndex(std::size_t index);

    // ---- Cells and reuse ----
    void registerClass_forCellReuseIdentifier(CellFactory factory, const std::string& identifier);
    // A cell from the pool, else one made by the registered factory, else nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Like the above, but never nullptr: an unregistered identifier gets a Default-style cell
    // (and an error is reported).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier_forIndexPath(
        const std::string& identifier, const IndexPath& indexPath);
    std::size_t reusePoolSize() const;

    // ---- Data ----
    void reloadData();
    std::size_t numberOfSections();
    std::size_t numberOfRowsInSection(std::size_t section);
    void reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void reloadSections_withRowAnimation(const std::vector<std::size_t>& sections,
                                         TableViewRowAnimation animation);
    void insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void insertSections_withRowAnimation(const std::vector<std::size_t>& sections,
                                         TableViewRowAnimation animation);
    void deleteSections_withRowAnimation(const std::vector<std::size_t>& sections,
                                         TableViewRowAnimation animation);
    // Changes between these apply together at the outermost endUpdates.
    void beginUpdates();
    void endUpdates();
    // Every recorded change since creation (or the last clear), in call order.
    const std::vector<RowUpdate>& recordedRowUpdates() const { return recordedUpdates_; }
    void clearRecordedRowUpdates() { recordedUpdates_.clear(); }
    // Why the last update was refused (empty when it applied).
    const std::string& lastUpdateError() const { return lastUpdateError_; }

    // ---- Geometry (content coordinates) ----
    gfx::Rect rectForSection(std::size_t section);
    gfx::Rect rectForHeaderInSection(std::size_t section);
    gfx::Rect rectForFooterInSection(std::size_t section);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const gfx::Rect& rect);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // Visible rows only; nullptr for a row that has no cell now.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The header or footer view shown for a visible section (a titled one or the delegate's).
    std::shared_ptr<View> headerViewForSection(std::size_t section);
    std::shared_ptr<View> footerViewForSection(std::size_t section);
    void scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& indexPath,
                                                          TableViewScrollPosition position,
                                                          bool animated);
    void scrollToNearestSelectedRowAtScrollPosition_animated(TableViewScrollPosition position,
                                                             bool animated);

    // ---- Selection ----
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on);
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
    // Selection from code calls no delegate methods.
    void selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& indexPath,
                                                      bool animated,
                                                      TableViewScrollPosition position);
    void deselectRowAtIndexPath_animated(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // ---- Editing ----
    bool isEditing() const { return editing_; }
    bool editing() const { return editing_; }
    void setEditing(bool editing) { setEditing_animated(editing, false); }
    void setEditing_animated(bool editing, bool animated);
    // The row whose delete button shows after a swipe.
    std::optional<IndexPath> swipedIndexPath() const { return swipedRow_; }
    // Shows the delete button of a row as a leftward swipe does (false when it cannot be deleted).
    bool beginSwipeToDeleteAtIndexPath(const IndexPath& indexPath);
    void endSwipeToDelete();

    // ---- Called by cells ----
    void accessoryButtonTappedForCell(TableViewCell& cell);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

  protected:
    void setUp() override;
    void contentOffsetDidChange() override;
    void handlePan(PanGestureRecognizer& pan) override;
    // A sideways drag may open a row's delete button even though the table never scrolls sideways.
    bool panMayBegin(gfx::Point translation) const override;

  private:
    void updateSectionIndex();

    struct SectionInfo {
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        double y = 0;  // top of the header
        // Top of each row in content coordinates, and one more entry for the end of the last
        // row: row rects are one lookup and the rows in a rect one binary search, which keeps
        // scrolling a long list from summing every row above the visible ones.
        std::vector<double> rowTops;
        double totalHeight = 0;  // header, rows and footer
        double height() const { return totalHeight; }
    };

    void ensureData();
    // Section tops, row tops and the content size from the heights; run whenever a height, the
    // data or the table header or footer view changes.
    void rebuildGeometry();
    double headerHeightFor(std::size_t section, bool hasTitleOrView);
    double footerHeightFor(std::size_t section, bool hasTitleOrView);
    void tile();
    void tileIfNeeded();
    std::shared_ptr<View> makeHeaderFooter(std::size_t section, bool header);
    void placeHeaderFooters(const gfx::Rect& visible);
    void recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell);
    void styleCell(TableViewCell& cell);
    void applyUpdates(const ListUpdate& update);
    void failUpdate(const std::string& message);
    void record(RowUpdate::Kind kind, bool section, const IndexPath& p, TableViewRowAnimation a);
    std::optional<IndexPath> rowForTouch(const Touch& touch);
    void selectFromUser(const IndexPath& path);
    bool canSwipeToDelete(const IndexPath& path);
    void commitDelete(const IndexPath& path);
    void layoutTableHeaderFooter();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = kDefaultRowHeight;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = AutomaticDimension;
    double sectionFooterHeight_ = AutomaticDimension;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_ = gfx::Color::fromRGB255(200, 199, 204);
    gfx::EdgeInsets separatorInset_{0, TableViewCell::kMargin, 0, 0};
    gfx::Color sectionIndexColor_ = gfx::Color::fromRGB255(0, 122, 255);
    gfx::Color sectionIndexBackgroundColor_ = gfx::Color::clear();
    std::shared_ptr<View> sectionIndex_;
    std::vector<std::string> indexTitles_;

    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::size_t, std::shared_ptr<View>> headers_;
    std::map<std::size_t, std::shared_ptr<View>> footers_;

    std::vector<SectionInfo> sections_;
    bool dataValid_ = false;
    bool needsTile_ = true;
    bool tiling_ = false;

    int updateDepth_ = 0;
    ListUpdate pending_;
    std::vector<RowUpdate> recordedUpdates_;
    std::string lastUpdateError_;

    std::set<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    // Touch selection.
    std::optional<IndexPath> touchedRow_;
    // Swipe to delete.
    bool swiping_ = false;
    std::optional<IndexPath> swipeCandidate_;
    std::optional<IndexPath> swipedRow_;
};

}  // namespace ui
