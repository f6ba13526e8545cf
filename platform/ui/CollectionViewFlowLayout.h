#pragma once
// ui::CollectionViewFlowLayout: places items in lines, like words in a paragraph. With vertical
// scrolling the items of a section fill rows from left to right and the rows go down the view;
// with horizontal scrolling they fill columns from top to bottom and the columns go right.
// Each section is: its header (headerReferenceSize: the height when vertical, the width when
// horizontal; 0 leaves none), the section inset, the lines, the inset again and its footer.
// A line holds as many items as fit with minimumInteritemSpacing between them; the space left
// in a full line is shared out between its items (so its last item ends at the inset), the last
// line of a section keeps the minimum spacing, and items are centred across their line's
// thickness. Lines are minimumLineSpacing apart. The collection view's delegate may answer the
// sizes per item or section (CollectionViewDelegateFlowLayout).

#include <vector>

#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// The flow layout's optional questions to the collection view's delegate; std::nullopt uses
// the layout's own property.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
  public:
    virtual std::optional<gfx::Size> collectionView_layout_sizeForItemAtIndexPath(
        CollectionView& cv, CollectionViewLayout& layout, const IndexPath& ip) {
        (void)cv, (void)layout, (void)ip;
        return std::nullopt;
    }
    virtual std::optional<gfx::EdgeInsets> collectionView_layout_insetForSectionAtIndex(
        CollectionView& cv, CollectionViewLayout& layout, std::size_t section) {
        (void)cv, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> collectionView_layout_minimumLineSpacingForSectionAtIndex(
        CollectionView& cv, CollectionViewLayout& layout, std::size_t section) {
        (void)cv, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
        CollectionView& cv, CollectionViewLayout& layout, std::size_t section) {
        (void)cv, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<gfx::Size> collectionView_layout_referenceSizeForHeaderInSection(
        CollectionView& cv, CollectionViewLayout& layout, std::size_t section) {
        (void)cv, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<gfx::Size> collectionView_layout_referenceSizeForFooterInSection(
        CollectionView& cv, CollectionViewLayout& layout, std::size_t section) {
        (void)cv, (void)layout, (void)section;
        return std::nullopt;
    }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
  public:
    gfx::Size itemSize() const { return itemSize_; }
    void setItemSize(gfx::Size s) { itemSize_ = s, invalidateLayout(); }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double v) { lineSpacing_ = v, invalidateLayout(); }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double v) { interitemSpacing_ = v, invalidateLayout(); }
    gfx::EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(gfx::EdgeInsets v) { sectionInset_ = v, invalidateLayout(); }
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection d) { direction_ = d, invalidateLayout(); }
    gfx::Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(gfx::Size s) { headerSize_ = s, invalidateLayout(); }
    gfx::Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(gfx::Size s) { footerSize_ = s, invalidateLayout(); }

    void prepareLayout() override;
    gfx::Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryViewOfKind_atIndexPath(
        const std::string& kind, const IndexPath& indexPath) const override;
    bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) const override;

  private:
    struct Section {
        std::vector<CollectionViewLayoutAttributes> items;
        std::optional<CollectionViewLayoutAttributes> header, footer;
    };

    gfx::Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    gfx::EdgeInsets sectionInset_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
    gfx::Size headerSize_;
    gfx::Size footerSize_;

    std::vector<Section> sections_;
    gfx::Size contentSize_;
    gfx::Size preparedFor_;
};

}  // namespace ui
