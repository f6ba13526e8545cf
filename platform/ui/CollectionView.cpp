/*
 * Shows a data source's items with views only for the elements the layout places inside the
 * current bounds. Work runs in three stages, each behind a flag: section counts are read, the
 * layout is prepared, and tile matches views to the visible attributes, recycling the rest into
 * pools. Invalidating clears flags, and the next layout pass, scroll or query redoes the stages.
 * Batch updates collect in pending_ and are checked against the data source before they are
 * applied. Selection is kept as index paths, apart from the cells, so it outlives recycling.
 */
#include "ui/CollectionView.h"

#include <algorithm>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/CollectionViewLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// The separator keeps pairs apart that would otherwise join to the same text, such as "ab" with
// "c" and "a" with "bc". It works as long as a kind contains no line break itself.
std::string poolKey(const std::string& kind, const std::string& id) {
    return kind + "\n" + id;
}
}  // namespace

CollectionView::CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {}

CollectionView::~CollectionView() {
    // The layout is shared and may outlive this view, so its link back is cleared.
    if (layout_) layout_->setCollectionView({});
}

void CollectionView::setUp() {
    ScrollView::setUp();
    setBackgroundColor(gfx::Color::black());
    // Done here and not in the constructor, since a shared pointer to this view cannot be had
    // until construction is over.
    if (layout_) layout_->setCollectionView(sharedAs<CollectionView>());
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // Detaching comes before attaching, so that setting the layout already in use leaves it
    // attached.
    if (layout_) layout_->setCollectionView({});
    layout_ = std::move(layout);
    if (layout_) layout_->setCollectionView(sharedAs<CollectionView>());
    layoutWasInvalidated();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    cvDelegate_ = delegate;
    // The base class gets the same delegate for its scrolling callbacks. The layout is then
    // prepared again, so that anything it asks of the delegate is asked of the new one.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    layoutWasInvalidated();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // The background must not take touches meant for the cells, and index 0 puts it beneath
        // them.
        backgroundView_->setUserInteractionEnabled(false);
        insertSubview_atIndex(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

// ---- Reuse ----

void CollectionView::registerClass_forCellWithReuseIdentifier(CellFactory factory,
                                                              const std::string& identifier) {
    cellFactories_[identifier] = std::move(factory);
}

void CollectionView::registerClass_forSupplementaryViewOfKind_withReuseIdentifier(
    SupplementaryFactory factory, const std::string& kind, const std::string& identifier) {
    supplementaryFactories_[poolKey(kind, identifier)] = std::move(factory);
}

std::shared_ptr<CollectionViewCell>
CollectionView::dequeueReusableCellWithReuseIdentifier_forIndexPath(const std::string& identifier,
                                                                    const IndexPath& indexPath) {
    // The newest pooled cell is handed out first, and prepareForReuse runs before the caller fills
    // it. A new cell skips that call.
    auto& pool = cellPool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<CollectionViewCell> cell;
    // An empty factory is treated like a missing one, since calling an empty std::function throws.
    if (auto f = cellFactories_.find(identifier); f != cellFactories_.end() && f->second)
        cell = f->second();
    if (!cell) {
        base::logWarning() << "CollectionView: no cell class registered for reuse identifier \""
                           << identifier << "\" (item " << indexPath << "); using a plain cell";
        cell = CollectionViewCell::create();
    }
    // Decides which pool the cell goes back to in recycleCell; without it the cell would never be
    // found again under this identifier. Cells from the pool already carry it.
    cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<CollectionReusableView>
CollectionView::dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
    const std::string& kind, const std::string& identifier, const IndexPath& indexPath) {
    // Supplementary views are pooled by kind as well, so a header and a footer may share an
    // identifier without being swapped.
    auto key = poolKey(kind, identifier);
    auto& pool = supplementaryPool_[key];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        return view;
    }
    std::shared_ptr<CollectionReusableView> view;
    if (auto f = supplementaryFactories_.find(key); f != supplementaryFactories_.end() && f->second)
        view = f->second();
    if (!view) {
        base::logWarning() << "CollectionView: no view registered for kind \"" << kind
                           << "\" and identifier \"" << identifier << "\" (" << indexPath
                           << "); using a plain view";
        view = View::make<CollectionReusableView>();
    }
    view->setReuseIdentifier(identifier);
    return view;
}

void CollectionView::recycleCell(const IndexPath& p,
                                 const std::shared_ptr<CollectionViewCell>& cell) {
    cell->removeFromSuperview();
    // The delegate hears of it before the cell enters the pool, so a cell dequeued during this
    // call cannot be the one it is being told about.
    if (auto d = delegate())
        d->collectionView_didEndDisplayingCell_forItemAtIndexPath(*this, *cell, p);
    cellPool_[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::recycleSupplementary(const std::string& kind,
                                          const std::shared_ptr<CollectionReusableView>& view) {
    view->removeFromSuperview();
    supplementaryPool_[poolKey(kind, view->reuseIdentifier())].push_back(view);
}

// ---- Data and layout ----

void CollectionView::reloadData() {
    // Loops over a copy, because recycleCell calls the delegate, and a change to visible_ from
    // there must not upset the iteration.
    for (auto& [p, c] : std::map(visible_)) recycleCell(p, c);
    visible_.clear();
    for (auto& [k, v] : std::map(visibleSupplementary_)) recycleSupplementary(k.first, v);
    visibleSupplementary_.clear();
    // Index paths may mean other items after a reload, so the selection and a touch in progress
    // are dropped.
    selected_.clear();
    touchedItem_.reset();
    dataValid_ = false;
    layoutValid_ = false;
    needsTile_ = true;
    setNeedsLayout();
}

void CollectionView::layoutWasInvalidated() {
    layoutValid_ = false;
    needsTile_ = true;
    setNeedsLayout();
}

void CollectionView::ensureData() {
    if (dataValid_) return;
    // Set before the data source is asked, so that a data source calling numberOfSections from its
    // own methods does not start the count again. Until the loop ends such a call sees only the
    // sections counted so far.
    dataValid_ = true;
    counts_.clear();
    auto ds = dataSource();
    if (!ds) return;
    std::size_t n = ds->numberOfSectionsInCollectionView(*this);
    for (std::size_t s = 0; s < n; ++s)
        counts_.push_back(ds->collectionView_numberOfItemsInSection(*this, s));
}

void CollectionView::ensureLayout() {
    ensureData();
    // Asked on every call while the layout is valid, so a layout that depends on the bounds can be
    // prepared again after scrolling or resizing.
    if (layout_ && layoutValid_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds()))
        layoutValid_ = false;
    if (layoutValid_ || !layout_) return;
    // Set before prepareLayout, which may call back into this view, for instance for item counts
    // or attributes, and would otherwise be entered again.
    layoutValid_ = true;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
}

std::size_t CollectionView::numberOfSections() {
    ensureData();
    return counts_.size();
}

std::size_t CollectionView::numberOfItemsInSection(std::size_t section) {
    ensureData();
    // A section past the end counts as empty.
    return section < counts_.size() ? counts_[section] : 0;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) {
    ensureLayout();
    return layout_ ? layout_->layoutAttributesForItemAtIndexPath(p) : std::nullopt;
}

std::optional<CollectionViewLayoutAttributes>
CollectionView::layoutAttributesForSupplementaryElementOfKind_atIndexPath(const std::string& kind,
                                                                          const IndexPath& p) {
    ensureLayout();
    return layout_ ? layout_->layoutAttributesForSupplementaryViewOfKind_atIndexPath(kind, p)
                   : std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(gfx::Point point) {
    ensureLayout();
    if (!layout_) return std::nullopt;
    // The layout takes only rectangles, so it gets a square of side 1 around the point: (10, 20)
    // becomes 9.5 to 10.5 by 19.5 to 20.5. The square can touch a neighbour, hence the exact test
    // below.
    auto all = layout_->layoutAttributesForElementsInRect({point.x - 0.5, point.y - 0.5, 1, 1});
    // Searched from the back, so where cells overlap the one the layout lists last wins.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->representedElementCategory == CollectionElementCategory::Cell && !it->hidden &&
            it->frame.contains(point))
            return it->indexPath;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
    return visiblePathOf(visible_, cell);
}

// ---- Tiling ----

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    needsTile_ = true;
    tileIfNeeded();
}

void CollectionView::contentOffsetDidChange() {
    // The flag is set even if tiling is under way and the next call returns at once; the new
    // offset is then picked up by a later pass.
    needsTile_ = true;
    tileIfNeeded();
}

void CollectionView::tileIfNeeded() {
    // The data source and delegate are called while tiling and may ask for visible cells, which
    // leads back here. They get the cells placed so far instead of a nested pass.
    if (tiling_) return;
    // Read before ensureLayout, which raises both flags. If either was down on entry, a tiling
    // pass follows even when needsTile_ is clear.
    bool wasValid = layoutValid_ && dataValid_;
    ensureLayout();
    if (!needsTile_ && wasValid) return;
    needsTile_ = false;
    tile();
}

void CollectionView::tile() {
    if (!layout_) return;
    tiling_ = true;
    // The origin of the bounds is the scroll position, so this rectangle is already in the
    // layout's coordinates.
    gfx::Rect visible = bounds();
    auto attrs = layout_->layoutAttributesForElementsInRect(visible);
    std::set<IndexPath> wantedCells;
    std::set<SupplementaryKey> wantedSupp;
    for (auto& a : attrs) {
        if (a.representedElementCategory == CollectionElementCategory::Cell)
            wantedCells.insert(a.indexPath);
        else
            wantedSupp.insert({a.representedElementKind, a.indexPath});
    }
    // Views that left the screen are recycled before new ones are requested, so the data source
    // can dequeue them in this same pass. The loop runs over a copy because it erases from
    // visible_.
    for (auto& [p, c] : std::map(visible_))
        if (!wantedCells.count(p)) visible_.erase(p), recycleCell(p, c);
    for (auto& [k, v] : std::map(visibleSupplementary_))
        if (!wantedSupp.count(k)) visibleSupplementary_.erase(k), recycleSupplementary(k.first, v);

    auto ds = dataSource();
    auto d = delegate();
    for (auto& a : attrs) {
        if (a.representedElementCategory == CollectionElementCategory::Cell) {
            auto it = visible_.find(a.indexPath);
            if (it != visible_.end()) {
                // An item that stays visible keeps its cell and the data source is not asked
                // again; changed content needs a reload to show.
                it->second->applyLayoutAttributes(a);
                continue;
            }
            auto cell =
                ds ? ds->collectionView_cellForItemAtIndexPath(*this, a.indexPath) : nullptr;
            if (!cell) {
                base::logWarning()
                    << "CollectionView: the data source gave no cell for item " << a.indexPath;
                // A plain cell stands in, so every visible item has an entry and the data source
                // is not asked for it on each scroll step.
                cell = CollectionViewCell::create();
            }
            cell->applyLayoutAttributes(a);
            // A recycled cell may still show the selection of its former item, so the state is set
            // both ways from selected_.
            cell->setSelected(selected_.count(a.indexPath) > 0);
            if (d) d->collectionView_willDisplayCell_forItemAtIndexPath(*this, *cell, a.indexPath);
            visible_[a.indexPath] = cell;
            addSubview(cell);
            cell->layoutIfNeeded();
        } else {
            SupplementaryKey key{a.representedElementKind, a.indexPath};
            auto it = visibleSupplementary_.find(key);
            if (it != visibleSupplementary_.end()) {
                it->second->applyLayoutAttributes(a);
                continue;
            }
            auto view = ds ? ds->collectionView_viewForSupplementaryElementOfKind_atIndexPath(
                                 *this, key.first, key.second)
                           : nullptr;
            // Unlike cells, supplementary views are optional. Nothing is recorded for a missing
            // one, so it is asked for again in the next pass.
            if (!view) continue;
            view->applyLayoutAttributes(a);
            visibleSupplementary_[key] = view;
            addSubview(view);
            view->layoutIfNeeded();
        }
    }
    // Follows the bounds in each pass, which keeps the background in place while the content
    // scrolls over it.
    if (backgroundView_) backgroundView_->setFrame(bounds());
    tiling_ = false;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& p) {
    // Tiles first, so the answer reflects the current offset and data. An item outside the bounds
    // normally has no cell and gives null.
    tileIfNeeded();
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    tileIfNeeded();
    return visibleEntries(visible_);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    tileIfNeeded();
    return visiblePaths(visible_);
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind_atIndexPath(
    const std::string& kind, const IndexPath& p) {
    tileIfNeeded();
    auto it = visibleSupplementary_.find({kind, p});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

void CollectionView::scrollToItemAtIndexPath_atScrollPosition_animated(
    const IndexPath& p, CollectionViewScrollPosition position, bool animated) {
    auto a = layoutAttributesForItemAtIndexPath(p);
    if (!a) {
        base::logWarning() << "CollectionView: cannot scroll to item " << p << ": no such item";
        return;
    }
    gfx::Rect r = a->frame;
    gfx::Size view = bounds().size;
    gfx::Point o = contentOffset();
    // With an item from y 500 to 600 in a view 400 high, Top gives offset 500, CenteredVertically
    // 550 - 200 = 350 and Bottom 600 - 400 = 200. Each case changes one axis and leaves the other
    // where it is.
    switch (position) {
        case CollectionViewScrollPosition::Top:
            o.y = r.minY();
            break;
        case CollectionViewScrollPosition::CenteredVertically:
            o.y = r.midY() - view.height / 2;
            break;
        case CollectionViewScrollPosition::Bottom:
            o.y = r.maxY() - view.height;
            break;
        case CollectionViewScrollPosition::Left:
            o.x = r.minX();
            break;
        case CollectionViewScrollPosition::CenteredHorizontally:
            o.x = r.midX() - view.width / 2;
            break;
        case CollectionViewScrollPosition::Right:
            o.x = r.maxX() - view.width;
            break;
        case CollectionViewScrollPosition::None:
            scrollRectToVisible_animated(r, animated);
            return;
    }
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // Keeps the target within the scrollable range, so an item near the end may stop short of the
    // requested position. On each axis std::clamp needs the minimum not to exceed the maximum.
    o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    setContentOffset_animated(o, animated);
}

// ---- Updates ----

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    // A change made on its own is a batch of one and is applied before this returns. Within an
    // outer batch it is only recorded.
    performBatchUpdates_completion([&] { pending_.insertRows.insert(paths.begin(), paths.end()); });
}
void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    performBatchUpdates_completion([&] { pending_.deleteRows.insert(paths.begin(), paths.end()); });
}
void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    performBatchUpdates_completion([&] { pending_.reloadRows.insert(paths.begin(), paths.end()); });
}
void CollectionView::insertSections(const std::vector<std::size_t>& sections) {
    performBatchUpdates_completion(
        [&] { pending_.insertSections.insert(sections.begin(), sections.end()); });
}
void CollectionView::deleteSections(const std::vector<std::size_t>& sections) {
    performBatchUpdates_completion(
        [&] { pending_.deleteSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::performBatchUpdates_completion(const std::function<void()>& updates,
                                                    std::function<void(bool)> completion) {
    // Counts nested calls so that only the outermost applies anything: two insertions inside one
    // block go from 1 to 2 and back twice, and the update runs once when the depth reaches 0.
    ++batchDepth_;
    if (updates) updates();
    bool applied = true;
    if (--batchDepth_ == 0) {
        // Taken out of pending_ before it is applied, because applying calls the data source and
        // delegate, and changes they make must go into a fresh batch.
        ListUpdate update = std::move(pending_);
        pending_ = {};
        applyUpdates(update);
        applied = lastUpdateError_.empty();
    }
    // Posted to the run loop, so the completion runs after this call has returned and not in the
    // middle of the caller's work.
    if (completion) base::RunLoop::main().post([completion, applied] { completion(applied); });
}

void CollectionView::applyUpdates(const ListUpdate& update) {
    lastUpdateError_.clear();
    if (update.empty()) return;
    // Without valid old counts there is nothing to compare the changes with, so everything is
    // loaded afresh.
    if (!dataValid_) return reloadData();
    std::vector<std::size_t> newCounts;
    if (auto ds = dataSource()) {
        std::size_t n = ds->numberOfSectionsInCollectionView(*this);
        for (std::size_t s = 0; s < n; ++s)
            newCounts.push_back(ds->collectionView_numberOfItemsInSection(*this, s));
    }
    // The data source must already hold the new data by the time the outermost batch ends. Three
    // items and one insertion, for example, call for a count of four. On a mismatch the recorded
    // changes are dropped in favour of a reload, which also clears the selection.
    if (auto error = update.validate(counts_, newCounts, "item")) {
        lastUpdateError_ = *error;
        base::logWarning() << "CollectionView: " << *error
                           << " The collection view reloads its data instead.";
        reloadData();
        return;
    }
    // Cells whose items survive stay in use under their new index paths; the callback recycles the
    // ones given up.
    visible_ =
        update.carryOver(visible_, [&](const IndexPath& p, const auto& c) { recycleCell(p, c); });
    // Supplementary views are asked for again.
    for (auto& [k, v] : std::map(visibleSupplementary_)) recycleSupplementary(k.first, v);
    visibleSupplementary_.clear();
    // Selected items are moved to their new index paths, and those without one drop out. This
    // needs the old paths, so the set is rebuilt rather than edited in place.
    std::set<IndexPath> selection;
    for (auto& p : selected_)
        if (auto q = update.mapOld(p)) selection.insert(*q);
    selected_ = std::move(selection);
    touchedItem_.reset();
    counts_ = std::move(newCounts);
    layoutValid_ = false;
    needsTile_ = true;
    // The new counts are in place by now; tiling any earlier would prepare the layout from the old
    // ones.
    tileIfNeeded();
}

// ---- Selection ----

void CollectionView::selectItemAtIndexPath_animated_scrollPosition(
    const std::optional<IndexPath>& p, bool animated, CollectionViewScrollPosition position) {
    // Selecting from code changes the state without asking or telling the delegate about
    // selection; selectFromUser does that for taps. The loop copies selected_ because deselecting
    // erases from it.
    if (!allowsMultipleSelection_)
        for (auto q : std::set(selected_))
            if (!p || q != *p) deselectItemAtIndexPath_animated(q, animated);
    if (!p || !layoutAttributesForItemAtIndexPath(*p)) return;
    // Recorded before scrolling, so a cell that first appears during the scroll is created as
    // selected by tile.
    selected_.insert(*p);
    if (position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath_atScrollPosition_animated(*p, position, animated);
    if (auto c = cellForItemAtIndexPath(*p)) c->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath_animated(const IndexPath& p, bool animated) {
    (void)animated;
    selected_.erase(p);
    // Looks in visible_ directly, since a cell that is not on screen needs no update and tiling
    // would be wasted.
    if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false);
}

// The delegate can refuse before anything changes and is told only after the state has changed, so
// it sees the new selection when it looks.
void CollectionView::selectFromUser(const IndexPath& p) {
    auto d = delegate();
    if (selected_.count(p)) {
        // A tap on a selected item deselects it only where several may be selected.
        if (!allowsMultipleSelection_) return;
        if (d && !d->collectionView_shouldDeselectItemAtIndexPath(*this, p)) return;
        deselectItemAtIndexPath_animated(p, false);
        if (d) d->collectionView_didDeselectItemAtIndexPath(*this, p);
        return;
    }
    if (d && !d->collectionView_shouldSelectItemAtIndexPath(*this, p)) return;
    if (!allowsMultipleSelection_) {
        // The former item is deselected and reported before the new one is added, so in single
        // selection the delegate never sees two selected items at this point.
        for (auto q : std::set(selected_)) {
            deselectItemAtIndexPath_animated(q, false);
            if (d) d->collectionView_didDeselectItemAtIndexPath(*this, q);
        }
    }
    selected_.insert(p);
    // The cell may be missing if the item is off screen; selected_ is enough for tile to mark it
    // later.
    if (auto c = cellForItemAtIndexPath(p)) c->setSelected(true);
    if (d) d->collectionView_didSelectItemAtIndexPath(*this, p);
}

void CollectionView::touchesBegan(const TouchSet& touches, Event* event) {
    (void)event;
    // Only a touch with a single finger can start a selection.
    if (touches.size() != 1 || !allowsSelection_) return;
    auto p = indexPathForItemAtPoint(touches.front()->locationInView(this));
    if (!p) return;
    auto d = delegate();
    if (d && !d->collectionView_shouldHighlightItemAtIndexPath(*this, *p)) return;
    // Set only once the delegate has agreed to the highlight, so a refusal also rules out
    // selection by this touch.
    touchedItem_ = p;
    if (auto c = cellForItemAtIndexPath(*p)) c->setHighlighted(true);
}

void CollectionView::touchesEnded(const TouchSet& touches, Event* event) {
    (void)event;
    if (!touchedItem_) return;
    IndexPath p = *touchedItem_;
    // Cleared before any delegate call below, so a reload from there does not meet a touch that is
    // already over.
    touchedItem_.reset();
    if (auto c = cellForItemAtIndexPath(p)) c->setHighlighted(false);
    // The finger must lift over the item it went down on; sliding off it ends the touch without
    // selecting.
    if (touches.empty() || indexPathForItemAtPoint(touches.front()->locationInView(this)) != p)
        return;
    selectFromUser(p);
}

void CollectionView::touchesCancelled(const TouchSet& touches, Event* event) {
    (void)touches, (void)event;
    if (!touchedItem_) return;
    // A cancelled touch removes the highlight and leaves the selection as it was.
    if (auto c = cellForItemAtIndexPath(*touchedItem_)) c->setHighlighted(false);
    touchedItem_.reset();
}

}  // namespace ui
