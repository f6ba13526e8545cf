#pragma once
// PLEImageProcessTools: one picture made from one to four pictures (book covers of a collection
// shown as one), and a picture cropped to fill a size.
//
// The collage size is one remembered value for the whole process: getFitableImageWithViewSize
// sets it, and the three composition operations read it, so they can be called on their own
// right after it. getFitableImageWithViewSize itself composes with the size it was given, so
// its picture never depends on a size another caller remembered in between. Main thread.

#include <memory>
#include <vector>

#include "gfx/Geometry.h"

namespace gfx {
class Image;
}

class PLEImageProcessTools {
  public:
    using ImagePtr = std::shared_ptr<const gfx::Image>;

    PLEImageProcessTools() = delete;

    // One picture of `size`: one image cropped to fill, two stacked, three as one above two, four
    // (or more, the rest ignored) two by two in the order top left, top right, bottom left, bottom
    // right. Null for an empty list. Remembers `size` first.
    static ImagePtr getFitableImageWithViewSize_imageArray(gfx::Size size,
                                                           const std::vector<ImagePtr>& images);
    // Compositions of the remembered size W x H; a null image leaves its cell clear. Null while
    // no size was remembered.
    static ImagePtr combine_bottomImage(const ImagePtr& top, const ImagePtr& bottom);
    static ImagePtr getThirdImageCompositionTopImage_leftBottonImage_rightBottomImage(
        const ImagePtr& top, const ImagePtr& leftBottom, const ImagePtr& rightBottom);
    static ImagePtr getCrossCombineImageLeftTopImage_leftBottomImage_rightTopImage_rightBottomImage(
        const ImagePtr& leftTop, const ImagePtr& leftBottom, const ImagePtr& rightTop,
        const ImagePtr& rightBottom);
    // The image scaled to fill `size` (the larger of the two ratios), centred on the axis that
    // overflows, the overflow cut off; at the screen's scale. Null for a null or empty image.
    static ImagePtr imageCompressForSize_targetSize(const ImagePtr& image, gfx::Size size);
    // Where imageCompressForSize draws an image of `imageSize` for `target`.
    static gfx::Rect fillRectForSize(gfx::Size imageSize, gfx::Size target);

    static gfx::Size collageSize();
    static void resetForTesting();
};
