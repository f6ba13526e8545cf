/*
 * Builds one picture out of several by giving each image a cell and drawing the cells onto a
 * shared canvas. The layout helpers only compute cell rectangles; compose does the drawing and has
 * each image cropped to its cell by imageCompressForSize_targetSize, which in turn takes its
 * geometry from fillRectForSize. The layouts are reached either through the image list, with the
 * size passed along, or through the separate composition methods, which read the size the last
 * list call stored.
 */
#include "src/Common/tools/PLEImageProcessTools.h"

#include <algorithm>
#include <utility>

#include "base/TestReset.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "ui/Screen.h"

namespace {

// A function-local static is created on first use, so it does not depend on the order in which
// files are initialised. Callers read and assign through the returned reference.
gfx::Size& rememberedSize() {
    static gfx::Size size;
    return size;
}

const base::TestResetRegistration collageReset("PLEImageProcessTools", base::ResetLayer::App,
                                               [] { PLEImageProcessTools::resetForTesting(); });

using ImagePtr = PLEImageProcessTools::ImagePtr;
using Cell = std::pair<ImagePtr, gfx::Rect>;

// Both sides must be above zero, as image sizes are later used as divisors.
bool drawable(gfx::Size size) {
    return size.width > 0 && size.height > 0;
}

// Each image brought to its cell's size, then drawn into one picture of `size`.
ImagePtr compose(gfx::Size size, const std::vector<Cell>& cells) {
    if (!drawable(size)) return nullptr;
    gfx::Canvas canvas(size, false, ui::Screen::mainScreen().scale());
    for (const auto& [image, rect] : cells) {
        // Cropping happens on a canvas of the cell's own size, so an image's overflow cannot spill
        // into the neighbouring cell. A null result is skipped and the other cells are still
        // drawn.
        auto fitted = PLEImageProcessTools::imageCompressForSize_targetSize(image, rect.size);
        if (fitted) canvas.drawImage(*fitted, rect);
    }
    return canvas.takeImage();
}

ImagePtr stacked(gfx::Size s, const ImagePtr& top, const ImagePtr& bottom) {
    const double w = s.width, h = s.height;
    return compose(s, {{top, {0, 0, w, h / 2}}, {bottom, {0, h / 2, w, h / 2}}});
}

ImagePtr oneAboveTwo(gfx::Size s, const ImagePtr& top, const ImagePtr& leftBottom,
                     const ImagePtr& rightBottom) {
    const double w = s.width, h = s.height;
    return compose(s, {{top, {0, 0, w, h / 2}},
                       {leftBottom, {0, h / 2, w / 2, h / 2}},
                       {rightBottom, {w / 2, h / 2, w / 2, h / 2}}});
}

// Parameters go column by column, while the cells below are listed row by row; keep this in mind
// when passing images by position.
ImagePtr twoByTwo(gfx::Size s, const ImagePtr& leftTop, const ImagePtr& leftBottom,
                  const ImagePtr& rightTop, const ImagePtr& rightBottom) {
    const double w = s.width, h = s.height;
    return compose(s, {{leftTop, {0, 0, w / 2, h / 2}},
                       {rightTop, {w / 2, 0, w / 2, h / 2}},
                       {leftBottom, {0, h / 2, w / 2, h / 2}},
                       {rightBottom, {w / 2, h / 2, w / 2, h / 2}}});
}

}  // namespace

gfx::Size PLEImageProcessTools::collageSize() {
    return rememberedSize();
}

void PLEImageProcessTools::resetForTesting() {
    rememberedSize() = {};
}

ImagePtr PLEImageProcessTools::getFitableImageWithViewSize_imageArray(
    gfx::Size size, const std::vector<ImagePtr>& images) {
    // Stored before the list is looked at, so even an empty list changes the size that the
    // composition methods use next.
    rememberedSize() = size;
    switch (images.size()) {
        case 0:
            return nullptr;
        case 1:
            return imageCompressForSize_targetSize(images[0], size);
        case 2:
            return stacked(size, images[0], images[1]);
        case 3:
            return oneAboveTwo(size, images[0], images[1], images[2]);
        default:
            // The list is in row order and twoByTwo takes columns, hence index 2 before index 1.
            return twoByTwo(size, images[0], images[2], images[1], images[3]);
    }
}

ImagePtr PLEImageProcessTools::combine_bottomImage(const ImagePtr& top, const ImagePtr& bottom) {
    return stacked(rememberedSize(), top, bottom);
}

ImagePtr PLEImageProcessTools::getThirdImageCompositionTopImage_leftBottonImage_rightBottomImage(
    const ImagePtr& top, const ImagePtr& leftBottom, const ImagePtr& rightBottom) {
    return oneAboveTwo(rememberedSize(), top, leftBottom, rightBottom);
}

ImagePtr PLEImageProcessTools::
    getCrossCombineImageLeftTopImage_leftBottomImage_rightTopImage_rightBottomImage(
        const ImagePtr& leftTop, const ImagePtr& leftBottom, const ImagePtr& rightTop,
        const ImagePtr& rightBottom) {
    return twoByTwo(rememberedSize(), leftTop, leftBottom, rightTop, rightBottom);
}

// Scales by the larger ratio and centres the side that sticks out. An image of 100 x 200 for a
// target of 100 x 100 has ratios 1 and 0.5, is drawn at 100 x 200 and starts at y = -50. The
// image's width and height must not be zero, since both are divided by.
gfx::Rect PLEImageProcessTools::fillRectForSize(gfx::Size imageSize, gfx::Size target) {
    if (imageSize == target) return {{0, 0}, target};
    const double w = imageSize.width, h = imageSize.height;
    const double a = target.width, b = target.height;
    const double byWidth = a / w, byHeight = b / h;
    const double factor = std::max(byWidth, byHeight);
    const double drawnW = w * factor, drawnH = h * factor;
    if (byWidth < byHeight) return {(a - drawnW) / 2, 0, drawnW, drawnH};
    if (byHeight < byWidth) return {0, (b - drawnH) / 2, drawnW, drawnH};
    return {0, 0, drawnW, drawnH};
}

ImagePtr PLEImageProcessTools::imageCompressForSize_targetSize(const ImagePtr& image,
                                                               gfx::Size size) {
    // Checked before fillRectForSize, which divides by the image's size.
    if (!image || !drawable(image->size()) || !drawable(size)) return nullptr;
    gfx::Canvas canvas(size, false, ui::Screen::mainScreen().scale());
    // The rectangle may reach beyond the canvas; what lies outside is cut off, which does the
    // cropping.
    canvas.drawImage(*image, fillRectForSize(image->size(), size));
    return canvas.takeImage();
}
