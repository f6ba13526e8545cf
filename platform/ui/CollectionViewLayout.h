#pragma once
// ui::CollectionViewLayout: the base of the objects that place a collection view's items and
// supplementary views. The collection view calls prepareLayout() after its data changes, then
// asks for the content size and for the attributes of the elements in a rectangle.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/CollectionViewLayoutAttributes.h"

namespace ui {

class CollectionView;

class CollectionViewLayout {
  public:
    virtual ~CollectionViewLayout() = default;

    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

    virtual void prepareLayout() {}
    virtual gfx::Size collectionViewContentSize() const = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryViewOfKind_atIndexPath(const std::string& kind,
                                                           const IndexPath& indexPath) const {
        (void)kind, (void)indexPath;
        return std::nullopt;
    }
    // Whether a change of the bounds to `newBounds` needs prepareLayout again (a new width does).
    virtual bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) const {
        (void)newBounds;
        return false;
    }
    // Marks the layout stale; the collection view prepares it again before its next use.
    void invalidateLayout();

    // ---- Called by the collection view ----
    void setCollectionView(std::weak_ptr<CollectionView> view) {
        collectionView_ = std::move(view);
    }

  private:
    std::weak_ptr<CollectionView> collectionView_;
};

}  // namespace ui
