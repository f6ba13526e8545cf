/*
 * Shows a scrolling list of rows in sections, keeping cells just for the rows that cross the
 * bounds. ensureData gathers counts, heights and titles, rebuildGeometry turns them into
 * positions, and tile compares the rows in view with visible_, recycling cells that left and
 * asking for new ones. dataValid_ tells whether the geometry is current and needsTile_ whether the
 * cells must be placed again; most changes just set these flags and wait for a layout or a query.
 * Batched edits are checked before cells and selection move to new paths. Touches and swipes share
 * touchedRow_, swipedRow_ and swiping_.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Strings.h"
#include "gfx/Font.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Touch.h"

namespace ui {

namespace {

using State = GestureRecognizerState;

constexpr double kSwipeCommitDistance = 40;  // points a leftward swipe must travel to open

// The header or footer made for a section title.
class TableViewHeaderFooterView : public View {
  public:
    TableViewHeaderFooterView(bool grouped, bool header) : grouped_(grouped), header_(header) {}
    std::string className() const override { return "TableViewHeaderFooterView"; }
    const std::shared_ptr<Label>& textLabel() const { return label_; }
    // The label gets its fitting height, capped at the view's. A plain title is centred: 18 points
    // of text in a 28-point view start at (28 - 18) / 2 = 5. In a grouped header 38 high, 16
    // points of text start at 38 - 16 - 7 = 15.
    void layoutSubviews() override {
        gfx::Rect b = bounds();
        gfx::Size fit = label_->sizeThatFits({b.width() - 2 * TableViewCell::kMargin, b.height()});
        double h = std::min(fit.height, b.height());
        // Grouped titles sit just above (headers) or below (footers) their rows.
        double y = !grouped_ ? (b.height() - h) / 2 : header_ ? b.height() - h - 7 : 7;
        // A grouped header barely taller than its text would give a negative y: 20 high with 16 of
        // text is -3, which is held at 0.
        label_->setFrame(
            {TableViewCell::kMargin, std::max(0.0, y), b.width() - 2 * TableViewCell::kMargin, h});
    }

  protected:
    void setUp() override {
        View::setUp();
        // The label is made here so that layoutSubviews and makeHeaderFooter can use it without a
        // null check.
        label_ = Label::create();
        label_->setBackgroundColor(gfx::Color::clear());
        if (grouped_) {
            setBackgroundColor(gfx::Color::clear());
            label_->setFont(gfx::Font::systemFont(13));
            label_->setTextColor(gfx::Color::fromRGB255(109, 109, 114));
            label_->setNumberOfLines(0);
        } else {
            setBackgroundColor(gfx::Color::fromRGB255(247, 247, 247));
            label_->setFont(gfx::Font::boldSystemFont(15));
        }
        addSubview(label_);
    }

  private:
    bool grouped_;
    bool header_;
    std::shared_ptr<Label> label_;
};

// The section index strip: the titles spread evenly down its middle; a finger on it (or moving
// along it) picks the title under it.
class SectionIndexView : public View {
  public:
    using View::View;
    static constexpr double kTitleHeight = 16;
    std::string className() const override { return "TableViewIndex"; }
    // Weak because the table owns this strip, both in sectionIndex_ and as a subview.
    // updateSectionIndex sets it right after making the strip.
    std::weak_ptr<TableView> table;

    void setTitles(const std::vector<std::string>& titles, const gfx::Color& color) {
        // updateSectionIndex calls this on layout and on scrolling, so unchanged titles must
        // return before the labels are torn down and built again.
        if (titles == titles_ && color == color_) return;
        titles_ = titles;
        color_ = color;
        for (auto& l : labels_) l->removeFromSuperview();
        labels_.clear();
        for (auto& t : titles_) {
            auto l = Label::create();
            l->setText(t);
            l->setFont(gfx::Font::boldSystemFont(11));
            l->setTextColor(color);
            l->setTextAlignment(gfx::TextAlignment::Center);
            l->setBackgroundColor(gfx::Color::clear());
            labels_.push_back(l);
            addSubview(l);
        }
        // Places the new labels at once, because pick measures from the first label's frame.
        layoutSubviews();
    }
    // Titles take 16 points each until the strip is too short for that. 26 titles in 520 points
    // use 416 and start at (520 - 416) / 2 = 52; 40 titles in 400 points shrink to 10 each and
    // fill the strip.
    void layoutSubviews() override {
        gfx::Rect b = bounds();
        double h =
            labels_.empty() ? 0 : std::min(kTitleHeight, b.height() / double(labels_.size()));
        double top = b.minY() + (b.height() - h * double(labels_.size())) / 2;
        for (std::size_t i = 0; i < labels_.size(); ++i)
            labels_[i]->setFrame({0, top + h * double(i), b.width(), h});
    }
    void touchesBegan(const TouchSet& touches, Event*) override { pick(touches); }
    void touchesMoved(const TouchSet& touches, Event*) override { pick(touches); }
    void touchesEnded(const TouchSet&, Event*) override {}
    void touchesCancelled(const TouchSet&, Event*) override {}

  private:
    void pick(const TouchSet& touches) {
        if (touches.empty() || labels_.empty()) return;
        gfx::Point p = (*touches.begin())->locationInView(this);
        const gfx::Rect first = labels_.front()->frame();
        // A strip without height would otherwise cause a division by zero.
        double h = first.height() > 0 ? first.height() : kTitleHeight;
        // With the first label at 52 and a height of 16, a finger at 90 gives floor(38 / 16) = 2,
        // the third title. A finger above the first title picks the first and one below the last
        // picks the last.
        auto i = std::size_t(
            std::clamp(std::floor((p.y - first.minY()) / h), 0.0, double(labels_.size() - 1)));
        if (auto t = table.lock()) t->scrollToSectionForSectionIndexTitleAtIndex(i);
    }

    std::vector<std::string> titles_;
    gfx::Color color_;
    std::vector<std::shared_ptr<Label>> labels_;
};

}  // namespace

TableView::TableView(const gfx::Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style) {}

TableView::~TableView() = default;

void TableView::setUp() {
    ScrollView::setUp();
    setBackgroundColor(style_ == TableViewStyle::Grouped ? gfx::Color::fromRGB255(239, 239, 244)
                                                         : gfx::Color::white());
    setAlwaysBounceVertical(true);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    // The cached counts, heights and titles came from the previous source, so they are all dropped
    // by the reload.
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The delegate is stored twice: here for the table's own calls, and in the base class as a
    // ScrollViewDelegate. The reload is needed because heights and header views come from it too.
    tableDelegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    reloadData();
}

// ---- Properties ----

void TableView::setRowHeight(double h) {
    // A negative height means unset, and ensureData then uses kDefaultRowHeight. Row heights are
    // cached per row, so the data has to be marked out of date. The work waits for the next layout
    // or query, so several property changes in a row cost one rebuild.
    rowHeight_ = h;
    dataValid_ = false, needsTile_ = true;
    setNeedsLayout();
}
void TableView::setSectionHeaderHeight(double h) {
    sectionHeaderHeight_ = h;
    dataValid_ = false, needsTile_ = true;
    setNeedsLayout();
}
void TableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = h;
    dataValid_ = false, needsTile_ = true;
    setNeedsLayout();
}

// The view keeps its own height, which rebuildGeometry reads from its frame to push the first
// section down. Changing that frame later moves no rows until the data is marked out of date
// again.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    dataValid_ = false, needsTile_ = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    dataValid_ = false, needsTile_ = true;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    // Separators do not affect the geometry, so the cells on screen are restyled in place. Cells
    // that appear later get the style in tile.
    separatorStyle_ = s;
    for (auto& [p, c] : visible_) styleCell(*c);
}
void TableView::setSeparatorColor(const gfx::Color& c) {
    separatorColor_ = c;
    for (auto& [p, cell] : visible_) styleCell(*cell);
}
void TableView::setSeparatorInset(gfx::EdgeInsets inset) {
    separatorInset_ = inset;
    for (auto& [p, c] : visible_) styleCell(*c);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Lies at the very back and takes no touches, so taps go to the table. tile inserts new
        // cells just above it.
        backgroundView_->setUserInteractionEnabled(false);
        insertSubview_atIndex(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

void TableView::styleCell(TableViewCell& cell) {
    cell.setTableStyleDefaults(separatorStyle_ == TableViewCellSeparatorStyle::None,
                               separatorColor_, separatorInset_);
}

// ---- Reuse ----

void TableView::registerClass_forCellReuseIdentifier(CellFactory factory,
                                                     const std::string& identifier) {
    // An empty factory removes the registration.
    if (factory)
        factories_[identifier] = std::move(factory);
    else
        factories_.erase(identifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    // A pooled cell is preferred over a new one, and the last one returned goes out first.
    // prepareForReuse runs on pooled cells and not on those fresh from a factory. With an empty
    // pool and no factory the result is null.
    auto it = pool_.find(identifier);
    if (it != pool_.end() && !it->second.empty()) {
        auto cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto f = factories_.find(identifier);
    if (f != factories_.end()) return f->second(identifier);
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier_forIndexPath(
    const std::string& identifier, const IndexPath& indexPath) {
    if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
    // Unlike the plain dequeue, this variant falls back to a default cell. It carries the
    // requested identifier, so it enters the same pool when it is recycled.
    base::logWarning() << "TableView: no cell class registered for reuse identifier \""
                       << identifier << "\" (row " << indexPath << "); using a default cell";
    return TableViewCell::create(TableViewCellStyle::Default, identifier);
}

std::size_t TableView::reusePoolSize() const {
    std::size_t n = 0;
    for (auto& [id, cells] : pool_) n += cells.size();
    return n;
}

// Takes a cell off the screen, then tells the delegate, then pools the cell. A cell with an empty
// identifier is not pooled, since no dequeue could ask for it by name. The entry in visible_ is
// the caller's to remove.
void TableView::recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    if (auto d = delegate())
        d->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, path);
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

// ---- Data and geometry ----

void TableView::reloadData() {
    // Walks over a copy because recycle calls the delegate, which may come back into the table and
    // change visible_.
    for (auto& [p, c] : std::map(visible_)) recycle(p, c);
    visible_.clear();
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    // After a reload the same path may name a different row, so selection, open swipe and touch
    // are all forgotten.
    selected_.clear();
    swipedRow_.reset();
    touchedRow_.reset();
    dataValid_ = false;
    needsTile_ = true;
    setNeedsLayout();
}

// The delegate's answer wins, with negative values raised to 0. Next comes the height set on the
// table, then the style's default. A plain section without title or view gets no header space,
// while a grouped one keeps its spacing.
double TableView::headerHeightFor(std::size_t section, bool hasTitleOrView) {
    if (auto d = delegate())
        if (auto h = d->tableView_heightForHeaderInSection(*this, section))
            return std::max(0.0, *h);
    if (style_ == TableViewStyle::Grouped)
        return sectionHeaderHeight_ >= 0 ? sectionHeaderHeight_ : kGroupedHeaderHeight;
    if (!hasTitleOrView) return 0;
    return sectionHeaderHeight_ >= 0 ? sectionHeaderHeight_ : kPlainHeaderHeight;
}

double TableView::footerHeightFor(std::size_t section, bool hasTitleOrView) {
    if (auto d = delegate())
        if (auto h = d->tableView_heightForFooterInSection(*this, section))
            return std::max(0.0, *h);
    if (style_ == TableViewStyle::Grouped) {
        if (sectionFooterHeight_ >= 0) return sectionFooterHeight_;
        // A grouped section always has space below it, and a different default height applies when
        // there is a title or view to show.
        return hasTitleOrView ? kGroupedHeaderHeight : kGroupedFooterHeight;
    }
    if (!hasTitleOrView) return 0;
    return sectionFooterHeight_ >= 0 ? sectionFooterHeight_ : kPlainHeaderHeight;
}

// A view from the delegate comes before a title from the data source. Null means that there is
// neither, which headerHeightFor and footerHeightFor take into account. The titles are read from
// sections_, so ensureData has to store them before calling this.
std::shared_ptr<View> TableView::makeHeaderFooter(std::size_t section, bool header) {
    auto d = delegate();
    std::shared_ptr<View> v;
    if (d)
        v = header ? d->tableView_viewForHeaderInSection(*this, section)
                   : d->tableView_viewForFooterInSection(*this, section);
    if (v) return v;
    const auto& title = header ? sections_[section].headerTitle : sections_[section].footerTitle;
    if (!title) return nullptr;
    auto hf = make<TableViewHeaderFooterView>(style_ == TableViewStyle::Grouped, header);
    hf->textLabel()->setText(style_ == TableViewStyle::Grouped && header ? base::uppercased(*title)
                                                                         : *title);
    return hf;
}

void TableView::ensureData() {
    if (dataValid_) return;
    // Set before anything is asked, so that a data source or delegate calling back into the table
    // does not start the same gathering again.
    dataValid_ = true;
    auto ds = dataSource();
    auto d = delegate();
    std::size_t n = ds ? ds->numberOfSectionsInTableView(*this) : 0;
    sections_.assign(n, {});
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    for (std::size_t s = 0; s < n; ++s) {
        SectionInfo& info = sections_[s];
        std::size_t rows = ds->tableView_numberOfRowsInSection(*this, s);
        info.headerTitle = ds->tableView_titleForHeaderInSection(*this, s);
        info.footerTitle = ds->tableView_titleForFooterInSection(*this, s);
        info.rowHeights.resize(rows);
        for (std::size_t r = 0; r < rows; ++r) {
            std::optional<double> h;
            if (d) h = d->tableView_heightForRowAtIndexPath(*this, {s, r});
            // The delegate's height comes first, then rowHeight_, then the default. With
            // rowHeight_ at 60, no answer gives 60 and an answer of -5 gives 0.
            info.rowHeights[r] =
                std::max(0.0, h.value_or(rowHeight_ >= 0 ? rowHeight_ : kDefaultRowHeight));
        }
        // Made before the heights are worked out, because the default heights depend on whether
        // there is anything to show.
        auto hv = makeHeaderFooter(s, true);
        auto fv = makeHeaderFooter(s, false);
        info.headerHeight = headerHeightFor(s, hv != nullptr);
        info.footerHeight = footerHeightFor(s, fv != nullptr);
        // A header without height is left out of headers_, so it is never placed and
        // headerViewForSection does not find it.
        if (hv && info.headerHeight > 0) headers_[s] = hv;
        if (fv && info.footerHeight > 0) footers_[s] = fv;
    }
    indexTitles_ =
        ds ? ds->sectionIndexTitlesForTableView(*this).value_or(std::vector<std::string>{})
           : std::vector<std::string>{};
    rebuildGeometry();
}

// Stacks everything from top to bottom in content coordinates. With a table header of 50, a
// section header of 28, rows of 44, 44 and 60 and no footer, the section starts at 50, rowTops is
// 78, 122, 166, 226, and the next section starts at 226.
void TableView::rebuildGeometry() {
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (auto& s : sections_) {
        s.y = y;
        // One entry more than there are rows: the last holds the bottom of the last row. An empty
        // section therefore still has one entry, which the row search relies on.
        s.rowTops.resize(s.rowHeights.size() + 1);
        double top = s.y + s.headerHeight;
        for (std::size_t r = 0; r < s.rowHeights.size(); ++r) {
            s.rowTops[r] = top;
            top += s.rowHeights[r];
        }
        s.rowTops.back() = top;
        s.totalHeight = s.headerHeight + s.footerHeight;
        for (double h : s.rowHeights) s.totalHeight += h;
        y += s.height();
    }
    if (tableFooterView_) y += tableFooterView_->frame().height();
    setContentSize({bounds().width(), y});
}

std::size_t TableView::numberOfSections() {
    ensureData();
    return sections_.size();
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) {
    ensureData();
    return section < sections_.size() ? sections_[section].rowHeights.size() : 0;
}

// Rects are in content coordinates and span the table's width. For an index out of range this and
// the header, footer and row variants give an empty rect instead of failing.
gfx::Rect TableView::rectForSection(std::size_t section) {
    ensureData();
    if (section >= sections_.size()) return {};
    return {0, sections_[section].y, bounds().width(), sections_[section].height()};
}

gfx::Rect TableView::rectForHeaderInSection(std::size_t section) {
    ensureData();
    if (section >= sections_.size()) return {};
    return {0, sections_[section].y, bounds().width(), sections_[section].headerHeight};
}

gfx::Rect TableView::rectForFooterInSection(std::size_t section) {
    ensureData();
    if (section >= sections_.size()) return {};
    const auto& s = sections_[section];
    return {0, s.y + s.height() - s.footerHeight, bounds().width(), s.footerHeight};
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& p) {
    ensureData();
    if (p.section >= sections_.size() || p.row >= sections_[p.section].rowHeights.size()) return {};
    const auto& s = sections_[p.section];
    return {0, s.rowTops[p.row], bounds().width(), s.rowHeights[p.row]};
}

// Gives the rows that overlap the rect, in ascending order. With rowTops 78, 122, 166, 226 and a
// rect from 130 to 170, the first bottom past 130 is 166, so the walk starts at row 1, takes row 2
// (top 166) and ends there.
std::vector<IndexPath> TableView::indexPathsForRowsInRect(const gfx::Rect& rect) {
    ensureData();
    std::vector<IndexPath> out;
    if (rect.isNull()) return out;
    // Sections and rows are laid out top to bottom, so the first one that ends below the rect's
    // top is found by binary search; from there on rows are taken until one starts below it.
    auto firstSection =
        std::partition_point(sections_.begin(), sections_.end(),
                             [&](const SectionInfo& s) { return s.y + s.height() <= rect.minY(); });
    for (auto it = firstSection; it != sections_.end(); ++it) {
        const auto& s = *it;
        if (s.y >= rect.maxY()) break;
        const std::size_t si = std::size_t(it - sections_.begin());
        // rowTops[r + 1] is row r's bottom.
        auto firstEnd = std::upper_bound(s.rowTops.begin() + 1, s.rowTops.end(), rect.minY());
        // The search is over row bottoms and strict, so a row that ends exactly at the rect's top
        // is left out. In an empty section the start is 0, equal to the row count, and the loop
        // does not run.
        for (std::size_t r = std::size_t(firstEnd - s.rowTops.begin()) - 1; r < s.rowHeights.size();
             ++r) {
            if (s.rowTops[r] >= rect.maxY()) break;
            // Rows without height take no space on screen and so get no cell.
            if (s.rowHeights[r] > 0) out.push_back({si, r});
        }
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) {
    ensureData();
    if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    // A very thin slice at the point's height reuses the binary search, and the rect test then
    // confirms the row. A point on a header, a footer or past the last row gives no path.
    auto rows = indexPathsForRowsInRect({0, point.y, bounds().width(), 1e-6});
    for (auto& p : rows)
        if (rectForRowAtIndexPath(p).contains(point)) return p;
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    return visiblePathOf(visible_, cell);
}

// ---- Tiling ----

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Set even when the same rows stay in view, because a new width or size means new frames for
    // the cells.
    needsTile_ = true;
    tileIfNeeded();
    updateSectionIndex();
}

void TableView::contentOffsetDidChange() {
    // Scrolling tiles at once instead of waiting for a layout, since rows may have come into view
    // and the pinned header has to move along.
    needsTile_ = true;
    tileIfNeeded();
    updateSectionIndex();
}

// ---- The section index ----

void TableView::updateSectionIndex() {
    if (indexTitles_.empty()) {
        // The strip is hidden and kept, so that it can be used again when titles return.
        if (sectionIndex_) sectionIndex_->setHidden(true);
        return;
    }
    if (!sectionIndex_) {
        auto strip = View::make<SectionIndexView>(gfx::Rect{});
        strip->table = sharedAs<TableView>();
        sectionIndex_ = strip;
    }
    auto& strip = static_cast<SectionIndexView&>(*sectionIndex_);
    strip.setBackgroundColor(sectionIndexBackgroundColor_);
    strip.setTitles(indexTitles_, sectionIndexColor_);
    gfx::Rect b = bounds();
    gfx::EdgeInsets in = contentInset();
    // The bounds' origin moves with the scroll offset, so the strip has to be placed again on
    // scrolling to seem to stand still. It covers the height between the top and bottom insets.
    strip.setFrame({b.maxX() - kSectionIndexWidth, b.minY() + in.top, kSectionIndexWidth,
                    std::max(0.0, b.height() - in.top - in.bottom)});
    strip.setHidden(false);
    // tile adds headers and brings them to the front, so the strip has to be raised again after
    // it. The check on the last subview avoids needless reordering.
    if (sectionIndex_->superview().get() != this)
        addSubview(sectionIndex_);
    else if (subviews().back() != sectionIndex_)
        bringSubviewToFront(sectionIndex_);
}

void TableView::scrollToSectionForSectionIndexTitleAtIndex(std::size_t index) {
    ensureData();
    if (index >= indexTitles_.size()) return;
    // Titles and sections need not match one to one. The data source may map a title to another
    // section, and without an answer the title's own index is used.
    std::size_t section = index;
    if (auto ds = dataSource())
        section =
            ds->tableView_sectionForSectionIndexTitle_atIndex(*this, indexTitles_[index], index)
                .value_or(index);
    if (section >= sections_.size()) return;
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // A section at 900 under a top inset of 64 asks for offset 836, or 700 if that is the furthest
    // the table scrolls. The upper bound is raised to at least lo.y because std::clamp requires
    // ordered bounds.
    double y = std::clamp(sections_[section].y - contentInset().top, lo.y, std::max(lo.y, hi.y));
    setContentOffset({contentOffset().x, y});
}

void TableView::tileIfNeeded() {
    // tile calls the data source and the delegate, which may query the table again. Such a call
    // must not start a second pass over a half-updated visible_.
    if (tiling_) return;
    ensureData();
    if (!needsTile_) return;
    // Cleared before the pass and not after it, so a change that arrives during tiling leaves its
    // mark for the next call.
    needsTile_ = false;
    tile();
}

// Both views keep their own height and take the table's width. The footer follows the last
// section, or the table header when there are no sections. The background gets the bounds, so it
// does not scroll away with the content.
void TableView::layoutTableHeaderFooter() {
    double w = bounds().width();
    if (tableHeaderView_) {
        double h = tableHeaderView_->frame().height();
        tableHeaderView_->setFrame({0, 0, w, h});
    }
    if (tableFooterView_) {
        double h = tableFooterView_->frame().height();
        double y = sections_.empty() ? (tableHeaderView_ ? tableHeaderView_->frame().height() : 0)
                                     : sections_.back().y + sections_.back().height();
        tableFooterView_->setFrame({0, y, w, h});
    }
    if (backgroundView_) backgroundView_->setFrame(bounds());
}

// Brings visible_ in line with the rows that cross the bounds: cells that left are recycled first,
// so that the data source can dequeue them for the rows that came in.
void TableView::tile() {
    tiling_ = true;
    if (contentSize().width != bounds().width())
        setContentSize({bounds().width(), contentSize().height});
    gfx::Rect visible = bounds();
    auto paths = indexPathsForRowsInRect(visible);
    std::set<IndexPath> wanted(paths.begin(), paths.end());
    // The copy allows erasing from visible_ during the walk. The entry goes before recycle, so a
    // delegate told that the cell has gone no longer finds it in the table.
    for (auto& [p, c] : std::map(visible_)) {
        if (wanted.count(p)) continue;
        visible_.erase(p);
        if (swipedRow_ == p) swipedRow_.reset();
        recycle(p, c);
    }
    auto ds = dataSource();
    auto d = delegate();
    for (auto& p : paths) {
        gfx::Rect r = rectForRowAtIndexPath(p);
        auto it = visible_.find(p);
        if (it != visible_.end()) {
            // A row that already has a cell just gets its frame; the data source is not asked for
            // it again.
            it->second->setFrame(r);
            continue;
        }
        std::shared_ptr<TableViewCell> cell =
            ds ? ds->tableView_cellForRowAtIndexPath(*this, p) : nullptr;
        if (!cell) {
            base::logWarning() << "TableView: the data source gave no cell for row " << p
                               << "; showing an empty one";
            // A row in view needs some cell to fill its place, so a null answer is replaced. This
            // cell gets no reuse identifier here.
            cell = TableViewCell::create(TableViewCellStyle::Default);
        }
        styleCell(*cell);
        cell->setFrame(r);
        // A reused cell may still carry the state of its former row, so editing and selection are
        // set from the table each time. This comes before willDisplay, so that the delegate has
        // the last word on the cell's looks.
        cell->setEditing_animated(editing_, false);
        cell->setSelected(selected_.count(p) > 0);
        if (d) d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, p);
        // Stored after willDisplay, so cellForRowAtIndexPath does not find this cell while that
        // call runs.
        visible_[p] = cell;
        // New cells go to the back, just above any background view, so they slide under headers
        // that are already in place.
        if (backgroundView_)
            insertSubview_aboveSubview(cell, backgroundView_);
        else
            insertSubview_atIndex(cell, 0);
        cell->layoutIfNeeded();
    }
    // Runs after the cells are in, because it brings the headers in front of them.
    placeHeaderFooters(visible);
    layoutTableHeaderFooter();
    tiling_ = false;
}

// Puts headers and footers that touch the visible area on screen and takes the others off, while
// headers_ and footers_ keep them. Take a plain header 28 high in a section from 50 to 226 without
// a footer: with top at 120 it is pinned at 120, and with top at 210 the section's end holds it at
// 226 - 28 = 198, so the next header seems to push it out.
void TableView::placeHeaderFooters(const gfx::Rect& visible) {
    double w = bounds().width();
    double top = visible.minY() + contentInset().top;
    for (auto& [s, v] : headers_) {
        gfx::Rect r = rectForHeaderInSection(s);
        gfx::Rect sec = rectForSection(s);
        if (style_ == TableViewStyle::Plain) {
            // The header of the section at the top stays pinned until its last row passes.
            double pinned = std::max(
                r.minY(), std::min(top, sec.maxY() - sections_[s].footerHeight - r.height()));
            r.origin.y = std::max(r.minY(), pinned);
        }
        r.size.width = w;
        if (r.intersects(visible)) {
            v->setFrame(r);
            if (v->superview().get() != this)
                addSubview(v);
            else
                bringSubviewToFront(v);
            v->layoutIfNeeded();
        } else if (v->superview().get() == this) {
            v->removeFromSuperview();
        }
    }
    for (auto& [s, v] : footers_) {
        gfx::Rect r = rectForFooterInSection(s);
        // Footers stay at the end of their section in both styles; just the plain headers are
        // pinned.
        if (r.intersects(visible)) {
            v->setFrame(r);
            if (v->superview().get() != this) addSubview(v);
            v->layoutIfNeeded();
        } else if (v->superview().get() == this) {
            v->removeFromSuperview();
        }
    }
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    // Rows may have changed since the last layout, so pending tiling is done first. A row out of
    // view gives null, because it has no cell.
    tileIfNeeded();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    tileIfNeeded();
    return visibleEntries(visible_);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    tileIfNeeded();
    return visiblePaths(visible_);
}

std::shared_ptr<View> TableView::headerViewForSection(std::size_t section) {
    tileIfNeeded();
    auto it = headers_.find(section);
    // Views of sections out of view stay in headers_ without a superview, so the superview check
    // is what limits the answer to those on screen.
    return it != headers_.end() && it->second->superview().get() == this ? it->second : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(std::size_t section) {
    tileIfNeeded();
    auto it = footers_.find(section);
    return it != footers_.end() && it->second->superview().get() == this ? it->second : nullptr;
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& indexPath,
                                                                 TableViewScrollPosition position,
                                                                 bool animated) {
    ensureData();
    if (indexPath.section >= sections_.size()) {
        base::logWarning() << "TableView: cannot scroll to row " << indexPath
                           << ": no such section";
        return;
    }
    gfx::Rect r;
    // An empty section has no row to scroll to, so its header is the target, whatever row was
    // asked for. A row past the end of a section that has rows is refused with a warning.
    if (indexPath.row < sections_[indexPath.section].rowHeights.size())
        r = rectForRowAtIndexPath(indexPath);
    else if (sections_[indexPath.section].rowHeights.empty())
        r = rectForHeaderInSection(indexPath.section);
    else {
        base::logWarning() << "TableView: cannot scroll to row " << indexPath << ": no such row";
        return;
    }
    double viewH = bounds().height();
    double y = contentOffset().y;
    // For a row from 440 to 484, a view 400 high and an offset of 0, Top gives 440, Middle 462 -
    // 200 = 262, and Bottom 484 - 400 = 84.
    switch (position) {
        case TableViewScrollPosition::Top:
            y = r.minY();
            break;
        case TableViewScrollPosition::Middle:
            y = r.midY() - viewH / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = r.maxY() - viewH;
            break;
        case TableViewScrollPosition::None:
            // Moves as little as needed: a row above the view goes to its top edge, one below goes
            // to its bottom edge, and a row fully in view leaves the offset alone.
            if (r.minY() < y)
                y = r.minY();
            else if (r.maxY() > y + viewH)
                y = r.maxY() - viewH;
            break;
    }
    // A pinned plain header would cover the row's top.
    if (style_ == TableViewStyle::Plain && position == TableViewScrollPosition::Top)
        y -= sections_[indexPath.section].headerHeight > 0 && headers_.count(indexPath.section)
                 ? sections_[indexPath.section].headerHeight
                 : 0;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset_animated({contentOffset().x, y}, animated);
}

void TableView::scrollToNearestSelectedRowAtScrollPosition_animated(
    TableViewScrollPosition position, bool animated) {
    if (auto p = indexPathForSelectedRow())
        scrollToRowAtIndexPath_atScrollPosition_animated(*p, position, animated);
}

// ---- Updates ----

void TableView::record(RowUpdate::Kind kind, bool section, const IndexPath& p,
                       TableViewRowAnimation a) {
    recordedUpdates_.push_back({kind, section, p, a});
}

void TableView::beginUpdates() {
    // Batches nest: inner pairs just change the depth, and the outermost endUpdates applies
    // everything that was collected.
    ++updateDepth_;
}

void TableView::endUpdates() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    // Moved out and reset before it is applied, because applying calls the data source and the
    // delegate, and these may start a new batch.
    ListUpdate update = std::move(pending_);
    pending_ = {};
    applyUpdates(update);
}

void TableView::reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation animation) {
    // Each of the edit methods opens its own batch. Called alone it is applied right away; called
    // between beginUpdates and endUpdates it just joins the pending edits. The data source must
    // already give the new counts when the outermost batch ends.
    beginUpdates();
    for (auto& p : paths)
        pending_.reloadRows.insert(p), record(RowUpdate::Kind::Reload, false, p, animation);
    endUpdates();
}

void TableView::reloadSections_withRowAnimation(const std::vector<std::size_t>& sections,
                                                TableViewRowAnimation animation) {
    beginUpdates();
    // Section edits are recorded with the path {s, 0}; the section flag tells them from an edit of
    // row 0.
    for (auto s : sections)
        pending_.reloadSections.insert(s), record(RowUpdate::Kind::Reload, true, {s, 0}, animation);
    endUpdates();
}

void TableView::insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation animation) {
    beginUpdates();
    for (auto& p : paths)
        pending_.insertRows.insert(p), record(RowUpdate::Kind::Insert, false, p, animation);
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation animation) {
    beginUpdates();
    for (auto& p : paths)
        pending_.deleteRows.insert(p), record(RowUpdate::Kind::Delete, false, p, animation);
    endUpdates();
}

void TableView::insertSections_withRowAnimation(const std::vector<std::size_t>& sections,
                                                TableViewRowAnimation animation) {
    beginUpdates();
    for (auto s : sections)
        pending_.insertSections.insert(s), record(RowUpdate::Kind::Insert, true, {s, 0}, animation);
    endUpdates();
}

void TableView::deleteSections_withRowAnimation(const std::vector<std::size_t>& sections,
                                                TableViewRowAnimation animation) {
    beginUpdates();
    for (auto s : sections)
        pending_.deleteSections.insert(s), record(RowUpdate::Kind::Delete, true, {s, 0}, animation);
    endUpdates();
}

// Takes the way out when the edits and the data source disagree: the reason is kept in
// lastUpdateError_, and a full reload makes the table match the data source, at the cost of the
// selection.
void TableView::failUpdate(const std::string& message) {
    lastUpdateError_ = message;
    base::logWarning() << "TableView: " << message << " The table reloads its data instead.";
    reloadData();
}

void TableView::applyUpdates(const ListUpdate& update) {
    // Cleared for each batch, so an earlier failure is not reported for a later one.
    lastUpdateError_.clear();
    if (update.empty()) return;
    if (!dataValid_) {
        // Nothing was shown yet: the data source's current answers are the whole truth.
        reloadData();
        return;
    }
    // sections_ still holds the counts from before the edit, since nothing has marked it out of
    // date, while the data source already answers with the new ones. validate needs both.
    std::vector<std::size_t> oldCounts, newCounts;
    for (auto& s : sections_) oldCounts.push_back(s.rowHeights.size());
    auto ds = dataSource();
    std::size_t n = ds ? ds->numberOfSectionsInTableView(*this) : 0;
    for (std::size_t s = 0; s < n; ++s)
        newCounts.push_back(ds->tableView_numberOfRowsInSection(*this, s));
    if (auto error = update.validate(oldCounts, newCounts, "row")) return failUpdate(*error);

    // Cells and selection follow their rows; deleted and reloaded rows give their cells back.
    visible_ =
        update.carryOver(visible_, [&](const IndexPath& p, const auto& c) { recycle(p, c); });
    std::set<IndexPath> selection;
    for (auto& p : selected_)
        if (update.reloadRows.count(p))
            selection.insert(p);
        else if (auto q = update.mapOld(p))
            selection.insert(*q);
    selected_ = std::move(selection);
    if (swipedRow_) {
        endSwipeToDelete();
    }
    touchedRow_.reset();
    // Cells carried over now sit in visible_ under their new paths, so tiling just moves them to
    // new frames. The data source is asked for cells of rows in view that have none, such as
    // inserted or reloaded ones.
    dataValid_ = false;
    needsTile_ = true;
    tileIfNeeded();
}

// ---- Selection ----

void TableView::setAllowsSelection(bool on) {
    allowsSelection_ = on;
    // The copy is needed because each deselect erases from selected_.
    if (!on)
        for (auto p : std::set(selected_)) deselectRowAtIndexPath_animated(p, false);
}

void TableView::setAllowsMultipleSelection(bool on) {
    allowsMultipleSelection_ = on;
    // Outside editing, touchesBegan checks allowsSelection_ alone, so multiple selection would
    // have no effect on taps without it.
    if (on) allowsSelection_ = true;
}

void TableView::selectRowAtIndexPath_animated_scrollPosition(
    const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position) {
    // Selecting from code does not send the delegate's select and deselect calls; selectFromUser
    // does that for taps. Without multiple selection, an empty path clears the selection.
    ensureData();
    if (!allowsMultipleSelection_)
        for (auto p : std::set(selected_))
            if (!indexPath || p != *indexPath) deselectRowAtIndexPath_animated(p, animated);
    if (!indexPath) return;
    const auto& p = *indexPath;
    if (p.section >= sections_.size() || p.row >= sections_[p.section].rowHeights.size()) return;
    selected_.insert(p);
    // Scrolls before looking up the cell, so that after a jump the row has one. If the row is not
    // in view yet, tile sets the state from selected_ when its cell is made.
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath_atScrollPosition_animated(p, position, animated);
    if (auto c = cellForRowAtIndexPath(p)) c->setSelected_animated(true, animated);
}

void TableView::deselectRowAtIndexPath_animated(const IndexPath& indexPath, bool animated) {
    selected_.erase(indexPath);
    // A selected row out of view has no cell to update; erasing its path is enough.
    auto it = visible_.find(indexPath);
    if (it != visible_.end()) it->second->setSelected_animated(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // The set is ordered by path, so this is the topmost selected row and not the one selected
    // first.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

// Handles a completed tap. The delegate can refuse a change by giving no path, or redirect it by
// giving another one, so the code after each question works with the answer and not with the row
// tapped.
void TableView::selectFromUser(const IndexPath& path) {
    auto d = delegate();
    // With multiple selection, a tap on a selected row turns it off. With single selection the tap
    // goes on, and the row is selected again.
    if (allowsMultipleSelection_ && selected_.count(path)) {
        std::optional<IndexPath> target =
            d ? d->tableView_willDeselectRowAtIndexPath(*this, path) : path;
        if (!target) return;
        deselectRowAtIndexPath_animated(*target, false);
        if (d) d->tableView_didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    std::optional<IndexPath> target = d ? d->tableView_willSelectRowAtIndexPath(*this, path) : path;
    if (!target) return;
    if (!allowsMultipleSelection_) {
        for (auto p : std::set(selected_)) {
            // The row about to be selected is left alone if it is selected already. The others are
            // turned off one by one, and the delegate may keep any of them by giving no path.
            if (p == *target) continue;
            std::optional<IndexPath> off =
                d ? d->tableView_willDeselectRowAtIndexPath(*this, p) : p;
            if (!off) continue;
            deselectRowAtIndexPath_animated(*off, false);
            if (d) d->tableView_didDeselectRowAtIndexPath(*this, *off);
        }
    }
    selected_.insert(*target);
    if (auto c = cellForRowAtIndexPath(*target)) c->setSelected_animated(true, false);
    // Comes last, so the delegate finds the selection and the cell already up to date.
    if (d) d->tableView_didSelectRowAtIndexPath(*this, *target);
}

std::optional<IndexPath> TableView::rowForTouch(const Touch& touch) {
    return indexPathForRowAtPoint(touch.locationInView(this));
}

void TableView::touchesBegan(const TouchSet& touches, Event* event) {
    (void)event;
    // One finger at a time: a touch that starts while another row is being tracked is ignored.
    if (touches.size() != 1 || touchedRow_) return;
    if (swipedRow_) {
        // A touch anywhere else closes the open delete button and does nothing more.
        endSwipeToDelete();
        return;
    }
    bool selectable = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
    if (!selectable) return;
    auto row = rowForTouch(*touches.front());
    if (!row) return;
    auto d = delegate();
    // A refusal leaves touchedRow_ unset, so touchesEnded does nothing and the row is not selected
    // either.
    if (d && !d->tableView_shouldHighlightRowAtIndexPath(*this, *row)) return;
    touchedRow_ = row;
    if (auto c = cellForRowAtIndexPath(*row)) c->setHighlighted_animated(true, false);
    if (d) d->tableView_didHighlightRowAtIndexPath(*this, *row);
}

// Movement leaves the highlight as it is; touchesEnded decides by comparing the row under the
// finger with the first one.
void TableView::touchesMoved(const TouchSet& touches, Event* event) {
    (void)touches, (void)event;
}

void TableView::touchesEnded(const TouchSet& touches, Event* event) {
    (void)event;
    if (!touchedRow_) return;
    IndexPath row = *touchedRow_;
    // Copied and reset before the callbacks, so the tracking is already over if the delegate
    // reloads the table or asks it something.
    touchedRow_.reset();
    if (auto c = cellForRowAtIndexPath(row)) c->setHighlighted_animated(false, false);
    if (auto d = delegate()) d->tableView_didUnhighlightRowAtIndexPath(*this, row);
    // A finger lifted over another row, or off the rows altogether, ends the highlight without
    // selecting.
    if (touches.empty() || rowForTouch(*touches.front()) != row) return;
    selectFromUser(row);
}

// Ends the highlight as touchesEnded does, but never selects.
void TableView::touchesCancelled(const TouchSet& touches, Event* event) {
    (void)touches, (void)event;
    if (!touchedRow_) return;
    IndexPath row = *touchedRow_;
    touchedRow_.reset();
    if (auto c = cellForRowAtIndexPath(row)) c->setHighlighted_animated(false, false);
    if (auto d = delegate()) d->tableView_didUnhighlightRowAtIndexPath(*this, row);
}

// ---- Editing and swipe to delete ----

void TableView::setEditing_animated(bool editing, bool animated) {
    if (editing_ == editing) return;
    // An open delete button is closed while the old mode still holds, so its didEndEditing call
    // comes before the cells change.
    endSwipeToDelete();
    editing_ = editing;
    for (auto& [p, c] : visible_) c->setEditing_animated(editing, animated);
}

bool TableView::canSwipeToDelete(const IndexPath& path) {
    auto ds = dataSource();
    if (!ds || editing_) return false;
    ensureData();
    if (path.section >= sections_.size() || path.row >= sections_[path.section].rowHeights.size())
        return false;
    // Without an explicit answer, a row is editable if the data source handles the commit. A yes
    // is not enough alone, since a commit handler is required in any case.
    bool editable = ds->tableView_canEditRowAtIndexPath(*this, path)
                        .value_or(ds->respondsToCommitEditingStyle());
    if (!editable || !ds->respondsToCommitEditingStyle()) return false;
    auto d = delegate();
    auto style = d ? d->tableView_editingStyleForRowAtIndexPath(*this, path) : std::nullopt;
    // No answer from the delegate counts as Delete; any other style rules the swipe out.
    return style.value_or(TableViewCellEditingStyle::Delete) == TableViewCellEditingStyle::Delete;
}

bool TableView::beginSwipeToDeleteAtIndexPath(const IndexPath& indexPath) {
    if (!canSwipeToDelete(indexPath)) return false;
    if (swipedRow_ && *swipedRow_ != indexPath) endSwipeToDelete();
    auto cell = cellForRowAtIndexPath(indexPath);
    // The button belongs to a cell, so a row out of view is first brought in without animation. If
    // there is still no cell, nothing has been opened.
    if (!cell) {
        scrollToRowAtIndexPath_atScrollPosition_animated(indexPath, TableViewScrollPosition::None,
                                                         false);
        cell = cellForRowAtIndexPath(indexPath);
        if (!cell) return false;
    }
    auto d = delegate();
    // handlePan has already sent this call when a finger started the swipe, and a row that is open
    // already got it earlier. So it is sent just when code opens a row afresh.
    if (!swipedRow_ && !swiping_ && d)
        d->tableView_willBeginEditingRowAtIndexPath(*this, indexPath);
    std::string title = "Delete";
    if (d)
        if (auto t =
                d->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath))
            title = *t;
    // The table holds the cell and the cell holds this closure, so strong captures would form a
    // cycle.
    std::weak_ptr<TableView> weakTable = sharedAs<TableView>();
    std::weak_ptr<TableViewCell> weakCell = cell;
    cell->showDeleteConfirmation(title, [weakTable, weakCell] {
        auto t = weakTable.lock();
        auto c = weakCell.lock();
        if (!t || !c) return;
        // The path is looked up at the moment of the tap, because rows may have been inserted or
        // deleted above since the button opened.
        if (auto p = t->indexPathForCell(*c)) t->commitDelete(*p);
    });
    swipedRow_ = indexPath;
    return true;
}

void TableView::endSwipeToDelete() {
    if (!swipedRow_) return;
    IndexPath row = *swipedRow_;
    // Reset before the cell and the delegate are called, so a nested call returns at once and
    // didEndEditing is sent a single time.
    swipedRow_.reset();
    auto it = visible_.find(row);
    if (it != visible_.end()) it->second->hideDeleteConfirmation();
    if (auto d = delegate()) d->tableView_didEndEditingRowAtIndexPath(*this, row);
}

// Closes the button, then hands the deletion over. The table removes no row itself: the data
// source has to change its data and report that with deleteRows or a reload.
void TableView::commitDelete(const IndexPath& path) {
    auto ds = dataSource();
    endSwipeToDelete();
    if (ds)
        ds->tableView_commitEditingStyle_forRowAtIndexPath(*this, TableViewCellEditingStyle::Delete,
                                                           path);
}

bool TableView::panMayBegin(gfx::Point translation) const {
    if (ScrollView::panMayBegin(translation)) return true;
    // Equal or mostly vertical movement is never a swipe: (-10, 10) is refused here, while (-11,
    // 10) goes on.
    if (std::abs(translation.x) <= std::abs(translation.y)) return false;
    // A sideways drag is the table's only to open a row's delete button (leftwards, on a row
    // that can be deleted) or to close the open one; otherwise it fails, so a swipe of a view
    // behind the table (a page turn) gets it.
    if (swipedRow_) return true;
    const auto& pan = panGestureRecognizer();
    if (editing_ || translation.x >= 0 || !pan) return false;
    auto* self = const_cast<TableView*>(this);  // the row lookup may lay the rows out first
    // Location minus translation is where the finger came down. Now at 180 after moving -20, it
    // started at 200. The row is chosen by that point, not by where the finger has drifted.
    const gfx::Point start = pan->locationInView(self) - pan->translationInView(self);
    auto row = self->indexPathForRowAtPoint(start);
    return row && self->canSwipeToDelete(*row);
}

void TableView::handlePan(PanGestureRecognizer& pan) {
    auto super = superview();
    // Measured in the superview, whose coordinates do not shift when the table scrolls.
    gfx::Point t = pan.translationInView(super.get());
    if (pan.state() == State::Began) {
        swiping_ = false;
        if (swipedRow_) endSwipeToDelete();
        if (!editing_ && t.x < 0 && std::fabs(t.x) > std::fabs(t.y)) {
            gfx::Point start = pan.locationInView(this) - t;
            auto row = indexPathForRowAtPoint(start);
            if (row && canSwipeToDelete(*row)) {
                swiping_ = true;
                swipeCandidate_ = row;
                if (auto d = delegate()) d->tableView_willBeginEditingRowAtIndexPath(*this, *row);
            }
        }
    }
    // The choice between swipe and scroll is made once, when the pan begins. Until swiping_ is set
    // the base class gets the pan, and from then on it sees none of it.
    if (!swiping_) return ScrollView::handlePan(pan);

    // May be null if the row was scrolled away or reloaded during the swipe, so the cell is
    // checked before each use.
    auto cell = swipeCandidate_ ? cellForRowAtIndexPath(*swipeCandidate_) : nullptr;
    switch (pan.state()) {
        case State::Began:
        case State::Changed:
            if (cell) cell->setSwipeOffset(-t.x);
            break;
        case State::Ended:
        case State::Cancelled: {
            auto row = swipeCandidate_;
            swipeCandidate_.reset();
            // A leftward translation is negative, so -t.x is the distance: -45 is past the 40
            // points and opens the button, while -39 slides back. A cancelled pan never opens it.
            bool open = row && pan.state() == State::Ended && -t.x >= kSwipeCommitDistance;
            // Called while swiping_ is still true, which keeps willBeginEditing from being sent
            // twice.
            bool opened = open && beginSwipeToDeleteAtIndexPath(*row);
            swiping_ = false;
            // An opened row stays in editing, and endSwipeToDelete sends its didEndEditing later.
            // A row that did not open is slid back and gets the call right here, to match the one
            // sent when the pan began.
            if (!row || opened) break;
            if (cell) cell->setSwipeOffset(0);
            if (auto d = delegate()) d->tableView_didEndEditingRowAtIndexPath(*this, *row);
            break;
        }
        default:
            break;
    }
}

void TableView::accessoryButtonTappedForCell(TableViewCell& cell) {
    // The path is found through visible_, so a cell that is no longer shown reports nothing.
    auto p = indexPathForCell(cell);
    if (!p) return;
    if (auto d = delegate()) d->tableView_accessoryButtonTappedForRowWithIndexPath(*this, *p);
}

}  // namespace ui
