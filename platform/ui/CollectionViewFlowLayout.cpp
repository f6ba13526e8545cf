/*
 * Computes the frames for the whole collection view in one pass of prepareLayout and keeps them in
 * sections_, with the total in contentSize_. The query methods only read that result, so they
 * answer for the data and sizes seen at the last prepareLayout. The pass works in two abstract
 * axes, main (along scrolling) and cross, so the same code serves both directions. One running
 * position, main, passes through each section in turn: header, leading inset, lines, trailing
 * inset, footer.
 */
#include "ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ui {

void CollectionViewFlowLayout::prepareLayout() {
    // Clearing first means that a layout without a collection view has no elements and a zero
    // content size, not stale ones.
    sections_.clear();
    contentSize_ = {};
    auto cv = collectionView();
    if (!cv) return;
    const bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
    const gfx::Size viewSize = cv->bounds().size;
    // Kept for shouldInvalidateLayoutForBoundsChange, which compares new bounds with the size used
    // here.
    preparedFor_ = viewSize;
    const double crossExtent = vertical ? viewSize.width : viewSize.height;
    // Null when the delegate is not a CollectionViewDelegateFlowLayout; the layout's own
    // properties then apply throughout.
    auto flow = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->delegate());
    CollectionView& view = *cv;

    // A rectangle from positions along the scroll axis (main) and across it (cross).
    auto rect = [vertical](double cross, double main, double crossLen, double mainLen) {
        // The only place where a frame's cross and main values are mapped to x and y.
        return vertical ? gfx::Rect{cross, main, crossLen, mainLen}
                        : gfx::Rect{main, cross, mainLen, crossLen};
    };

    double main = 0;
    // A section's header or footer along the whole cross extent at `main`, `length` long; none
    // when the length is 0. Moves `main` past it.
    auto supplementary = [&](std::optional<CollectionViewLayoutAttributes>& slot,
                             std::size_t section, const std::string& kind, double length) {
        // Written as a negation so that NaN is turned away along with zero and negative lengths.
        if (!(length > 0)) return;
        CollectionViewLayoutAttributes a;
        a.indexPath = {section, 0};
        a.representedElementCategory = CollectionElementCategory::SupplementaryView;
        a.representedElementKind = kind;
        a.frame = rect(0, main, crossExtent, length);
        // Cells keep the default 0, so headers and footers have the higher value.
        a.zIndex = 10;
        slot = a;
        main += length;
    };

    const std::size_t sectionCount = cv->numberOfSections();
    sections_.resize(sectionCount);
    for (std::size_t s = 0; s < sectionCount; ++s) {
        Section& sec = sections_[s];
        gfx::EdgeInsets inset = sectionInset_;
        double lineSpacing = lineSpacing_, itemSpacing = interitemSpacing_;
        gfx::Size headerSize = headerSize_, footerSize = footerSize_;
        if (flow) {
            // Each answer falls back separately, so a delegate may override the inset and leave
            // the spacings to the layout.
            inset =
                flow->collectionView_layout_insetForSectionAtIndex(view, *this, s).value_or(inset);
            lineSpacing =
                flow->collectionView_layout_minimumLineSpacingForSectionAtIndex(view, *this, s)
                    .value_or(lineSpacing);
            itemSpacing =
                flow->collectionView_layout_minimumInteritemSpacingForSectionAtIndex(view, *this, s)
                    .value_or(itemSpacing);
            headerSize = flow->collectionView_layout_referenceSizeForHeaderInSection(view, *this, s)
                             .value_or(headerSize);
            footerSize = flow->collectionView_layout_referenceSizeForFooterInSection(view, *this, s)
                             .value_or(footerSize);
        }
        const double crossStart = vertical ? inset.left : inset.top;
        const double crossEnd = vertical ? inset.right : inset.bottom;
        const double mainStart = vertical ? inset.top : inset.left;
        const double mainEnd = vertical ? inset.bottom : inset.right;

        supplementary(sec.header, s, CollectionElementKindSectionHeader,
                      vertical ? headerSize.height : headerSize.width);
        // Both insets are added even when the section has no items, so an empty section still
        // takes up their length.
        main += mainStart;

        const std::size_t count = cv->numberOfItemsInSection(s);
        std::vector<gfx::Size> sizes(count, itemSize_);
        if (flow)
            for (std::size_t i = 0; i < count; ++i)
                sizes[i] = flow->collectionView_layout_sizeForItemAtIndexPath(view, *this, {s, i})
                               .value_or(itemSize_);
        // Insets wider than the view give 0 here, not a negative width.
        const double available = std::max(0.0, crossExtent - crossStart - crossEnd);
        auto crossLen = [&](std::size_t i) { return vertical ? sizes[i].width : sizes[i].height; };
        auto mainLen = [&](std::size_t i) { return vertical ? sizes[i].height : sizes[i].width; };

        sec.items.resize(count);
        std::size_t i = 0;
        bool firstLine = true;
        while (i < count) {
            // Take as many items as fit across.
            std::size_t end = i + 1;
            // The first item is taken without a check, so one that is too long gets a line to
            // itself and the loop still advances.
            double used = crossLen(i);
            // With 320 available, items of 50 and spacing 10, five items use 290 and a sixth would
            // need 350, so the line ends at five. The 1e-9 keeps rounding in the sums from pushing
            // out an item that fits exactly.
            while (end < count && used + itemSpacing + crossLen(end) <= available + 1e-9) {
                used += itemSpacing + crossLen(end);
                ++end;
            }
            const std::size_t n = end - i;
            const bool lastLine = end == count;
            double spacing = itemSpacing;
            // n > 1 also guards the division below; a lone item stays at crossStart. In the
            // example above, (320 - 250) / 4 gives 17.5 between items, and the fifth runs from 270
            // to 320.
            if (!lastLine && n > 1) {
                double total = 0;
                for (std::size_t k = i; k < end; ++k) total += crossLen(k);
                spacing = (available - total) / double(n - 1);
            }
            double thickness = 0;
            // The longest item along the main axis sets the line's thickness, which must be known
            // before any item can be centred.
            for (std::size_t k = i; k < end; ++k) thickness = std::max(thickness, mainLen(k));
            // Added before each line but the first, so no spacing is left after the last one.
            if (!firstLine) main += lineSpacing;
            firstLine = false;
            double cross = crossStart;
            for (std::size_t k = i; k < end; ++k) {
                CollectionViewLayoutAttributes a;
                a.indexPath = {s, k};
                a.frame = rect(cross, main + (thickness - mainLen(k)) / 2, crossLen(k), mainLen(k));
                sec.items[k] = a;
                cross += crossLen(k) + spacing;
            }
            main += thickness;
            i = end;
        }
        main += mainEnd;

        supplementary(sec.footer, s, CollectionElementKindSectionFooter,
                      vertical ? footerSize.height : footerSize.width);
    }
    // Across the scroll axis the content is exactly as long as the view, even if an item sticks
    // out further.
    contentSize_ = vertical ? gfx::Size{crossExtent, main} : gfx::Size{main, crossExtent};
}

std::vector<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const gfx::Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    // Tests every stored element; the result is in section order, with header, items, then footer.
    for (auto& sec : sections_) {
        if (sec.header && sec.header->frame.intersects(rect)) out.push_back(*sec.header);
        for (auto& a : sec.items)
            if (a.frame.intersects(rect)) out.push_back(a);
        if (sec.footer && sec.footer->frame.intersects(rect)) out.push_back(*sec.footer);
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath& p) const {
    // Checked against the stored sections, so an index path added since the last prepareLayout
    // gives none.
    if (p.section >= sections_.size() || p.row >= sections_[p.section].items.size())
        return std::nullopt;
    return sections_[p.section].items[p.row];
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind_atIndexPath(
    const std::string& kind, const IndexPath& p) const {
    if (p.section >= sections_.size()) return std::nullopt;
    // The slot is empty when the section's header length was 0; p.row plays no part.
    if (kind == CollectionElementKindSectionHeader) return sections_[p.section].header;
    if (kind == CollectionElementKindSectionFooter) return sections_[p.section].footer;
    return std::nullopt;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(
    const gfx::Rect& newBounds) const {
    // Only the cross extent affects line breaking, so a vertical layout prepared at 320 by 480
    // stays valid at 320 by 600 but not at 480 by 320. The origin of the bounds is ignored.
    return direction_ == CollectionViewScrollDirection::Vertical
               ? newBounds.width() != preparedFor_.width
               : newBounds.height() != preparedFor_.height;
}

}  // namespace ui
