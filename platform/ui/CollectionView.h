/*
 * Lets an app show a sectioned collection through two callback interfaces: a data source that
 * supplies counts and views, and a delegate that can refuse or observe actions. The collection
 * view keeps both by weak pointer, so the app must own them, while it holds the layout, factories,
 * pooled views and shown views strongly. Factories need to be registered before the data source
 * dequeues by their identifiers. Shown views, selection and the touched item are recorded by index
 * path, so they follow positions rather than item identity.
 */
#pragma once
// ui::CollectionView: a scroll view that shows items in sections, placed by a layout object
// (usually a CollectionViewFlowLayout). Like a table, it keeps views only for the elements that
// intersect the bounds, recycling item cells and supplementary views by reuse identifier as
// they scroll out; item cells and supplementary views come from registered factories through
// the dequeue calls. Insertions and deletions are checked against the data source's new counts
// (lastUpdateError tells why one was refused; the view reloads instead). Tapping an item
// selects it, asking the delegate first.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/IndexPath.h"
#include "ui/ListUpdate.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;
// A forward declaration is enough here because the header only passes and stores shared pointers
// to the layout; code that calls into it needs the full class.
class CollectionViewLayout;

// Only the item count and the cell call are pure virtual, so a source with one section and no
// supplementary views can leave the rest alone. Each call receives the collection view, which lets
// one object serve several views and gives the cell call something to dequeue from.
class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual std::size_t numberOfSectionsInCollectionView(CollectionView& cv) {
        (void)cv;
        return 1;
    }
    virtual std::size_t collectionView_numberOfItemsInSection(CollectionView& cv,
                                                              std::size_t section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(
        CollectionView& cv, const IndexPath& ip) = 0;
    virtual std::shared_ptr<CollectionReusableView>
    collectionView_viewForSupplementaryElementOfKind_atIndexPath(CollectionView& cv,
                                                                 const std::string& kind,
                                                                 const IndexPath& ip) {
        (void)cv, (void)kind, (void)ip;
        return nullptr;
    }
};

// Every method is optional.
class CollectionViewDelegate : public ScrollViewDelegate {
  public:
    // The three "should" calls default to true, so a delegate that overrides none of them blocks
    // nothing.
    virtual bool collectionView_shouldHighlightItemAtIndexPath(CollectionView& cv,
                                                               const IndexPath& ip) {
        (void)cv, (void)ip;
        return true;
    }
    // Returning false refuses a user's selection. Selection made from code does not ask, so a rule
    // enforced only here does not bind selectItemAtIndexPath_animated_scrollPosition.
    virtual bool collectionView_shouldSelectItemAtIndexPath(CollectionView& cv,
                                                            const IndexPath& ip) {
        (void)cv, (void)ip;
        return true;
    }
    virtual bool collectionView_shouldDeselectItemAtIndexPath(CollectionView& cv,
                                                              const IndexPath& ip) {
        (void)cv, (void)ip;
        return true;
    }
    virtual void collectionView_didSelectItemAtIndexPath(CollectionView& cv, const IndexPath& ip) {
        (void)cv, (void)ip;
    }
    virtual void collectionView_didDeselectItemAtIndexPath(CollectionView& cv,
                                                           const IndexPath& ip) {
        (void)cv, (void)ip;
    }
    virtual void collectionView_willDisplayCell_forItemAtIndexPath(CollectionView& cv,
                                                                   CollectionViewCell& cell,
                                                                   const IndexPath& ip) {
        (void)cv, (void)cell, (void)ip;
    }
    // The cell comes by reference, which does not keep it alive, and it may be reused for another
    // item later. Do not hold on to the reference after the call.
    virtual void collectionView_didEndDisplayingCell_forItemAtIndexPath(CollectionView& cv,
                                                                        CollectionViewCell& cell,
                                                                        const IndexPath& ip) {
        (void)cv, (void)cell, (void)ip;
    }
};

// The values are separate bits, but a scoped enum has no built-in "|". Combining Top and Left
// takes casts to int: 1 | 8 gives 9, which is none of the named values.
enum class CollectionViewScrollPosition {
    None = 0,
    Top = 1,
    CenteredVertically = 2,
    Bottom = 4,
    Left = 8,
    CenteredHorizontally = 16,
    Right = 32
};

class CollectionView : public ScrollView {
  public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    static std::shared_ptr<CollectionView> create(const gfx::Rect& frame,
                                                  std::shared_ptr<CollectionViewLayout> layout) {
        return make<CollectionView>(frame, std::move(layout));
    }
    CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    std::string className() const override { return "CollectionView"; }

    // Returns a reference to the member, so it reads as the new layout once
    // setCollectionViewLayout replaces it. Copy the pointer to keep hold of the old one.
    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    // Null once the source has been destroyed or if none was set, so check the result. The
    // returned pointer keeps the source alive while the caller holds it.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    // The delegate type derives from ScrollViewDelegate, so one object can implement both scroll
    // and item callbacks.
    std::shared_ptr<CollectionViewDelegate> delegate() const { return cvDelegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // ---- Reuse ----
    void registerClass_forCellWithReuseIdentifier(CellFactory factory,
                                                  const std::string& identifier);
    void registerClass_forSupplementaryViewOfKind_withReuseIdentifier(
        SupplementaryFactory factory, const std::string& kind, const std::string& identifier);
    // Never nullptr: an unregistered identifier gets a plain cell and an error is reported.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier_forIndexPath(
        const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView>
    dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
        const std::string& kind, const std::string& identifier, const IndexPath& indexPath);

    // ---- Data ----
    void reloadData();
    std::size_t numberOfSections();
    std::size_t numberOfItemsInSection(std::size_t section);
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void insertSections(const std::vector<std::size_t>& sections);
    void deleteSections(const std::vector<std::size_t>& sections);
    // Changes made inside `updates` apply together; `completion` runs on the next turn of the
    // main loop with whether they applied.
    void performBatchUpdates_completion(const std::function<void()>& updates,
                                        std::function<void(bool finished)> completion = {});
    // A reference to the stored text, which a later update may change; copy it to keep the
    // message.
    const std::string& lastUpdateError() const { return lastUpdateError_; }

    // ---- Geometry ----
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& p);
    std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryElementOfKind_atIndexPath(const std::string& kind,
                                                              const IndexPath& p);
    // Content coordinates.
    std::optional<IndexPath> indexPathForItemAtPoint(gfx::Point point);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& p);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind_atIndexPath(
        const std::string& kind, const IndexPath& p);
    void scrollToItemAtIndexPath_atScrollPosition_animated(const IndexPath& p,
                                                           CollectionViewScrollPosition position,
                                                           bool animated);

    // ---- Selection (from code: no delegate calls) ----
    bool allowsSelection() const { return allowsSelection_; }
    // Only stores the flag; items already in selected_ stay there.
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    // Turning this off does not trim the selection: with items 0 and 1 selected, both remain in
    // selected_ after the call.
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    void selectItemAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& p,
                                                       bool animated,
                                                       CollectionViewScrollPosition position);
    void deselectItemAtIndexPath_animated(const IndexPath& p, bool animated);
    // A snapshot in index path order, not in the order of selection. Being a copy, it can be
    // looped over while items are selected or deselected.
    std::vector<IndexPath> indexPathsForSelectedItems() const {
        return {selected_.begin(), selected_.end()};
    }

    // ---- Called by the layout ----
    void layoutWasInvalidated();

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

  protected:
    void setUp() override;
    void contentOffsetDidChange() override;

  private:
    using SupplementaryKey = std::pair<std::string, IndexPath>;

    void ensureData();
    void ensureLayout();
    void tile();
    void tileIfNeeded();
    void recycleCell(const IndexPath& p, const std::shared_ptr<CollectionViewCell>& cell);
    void recycleSupplementary(const std::string& kind,
                              const std::shared_ptr<CollectionReusableView>& view);
    void applyUpdates(const ListUpdate& update);
    // The route for taps, which consults the delegate;
    // selectItemAtIndexPath_animated_scrollPosition is the silent route for code. Keep them apart,
    // or selection from code would start to trigger delegate calls.
    void selectFromUser(const IndexPath& p);

    std::shared_ptr<CollectionViewLayout> layout_;
    // Weak, so a source that owns this view does not form a cycle with it. An app that keeps no
    // strong pointer of its own loses the source at once.
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> cvDelegate_;
    std::shared_ptr<View> backgroundView_;

    // One factory per identifier. Each lives as long as its entry here, along with whatever it
    // captures, so a factory that captures a shared pointer to this view would keep the view alive
    // forever.
    std::map<std::string, CellFactory> cellFactories_;
    // The newline keeps joined names apart: without it, kind "ab" with identifier "c" and kind "a"
    // with identifier "bc" would share the key "abc". This relies on neither part containing a
    // newline.
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;  // key: kind + "\n" + id
    // Waiting cells are grouped by identifier, so a cell built by one factory is not handed out
    // for another identifier. The pool owns them while they wait.
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> cellPool_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> supplementaryPool_;
    // Keys are positions. After an insertion at item 0, the cell stored under item 3 of that
    // section belongs to item 4, so changes to the data must move or drop entries.
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    // The kind is part of the key because views of two kinds, such as a header and a footer, can
    // share one index path. Entries sort by kind first, then by path.
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;

    std::vector<std::size_t> counts_;
    // Kept apart from counts_ because an empty vector cannot tell "not asked yet" from a source
    // without sections.
    bool dataValid_ = false;
    bool layoutValid_ = false;
    // Starts true so that the first pass is not taken for already done.
    bool needsTile_ = true;
    bool tiling_ = false;
    gfx::Rect preparedBounds_;

    // A depth rather than a flag, so it can represent batches nested inside one another.
    int batchDepth_ = 0;
    ListUpdate pending_;
    std::string lastUpdateError_;

    // A set, so selecting the same path twice leaves one entry. The paths go stale when items
    // shift, just as the keys of visible_ do.
    std::set<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    // Optional because section 0, item 0 is a real position and could not stand for "no item
    // touched".
    std::optional<IndexPath> touchedItem_;
};

}  // namespace ui
