/*
 * Passes a layout's invalidation on to its collection view, if attached.
 */
#include "ui/CollectionViewLayout.h"

#include "ui/CollectionView.h"

namespace ui {

void CollectionViewLayout::invalidateLayout() {
    if (auto cv = collectionView()) cv->layoutWasInvalidated();
}

}  // namespace ui
