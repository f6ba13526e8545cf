/*
 * Applies layout attributes by overwriting all four properties, so a recycled view keeps none of
 * them.
 */
#include "ui/CollectionReusableView.h"

#include "gfx/Layer.h"

namespace ui {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& a) {
    setFrame(a.frame);
    setAlpha(a.alpha);
    setHidden(a.hidden);
    layerRef().setZPosition(a.zIndex);
}

}  // namespace ui
