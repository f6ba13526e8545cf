// PLEUICreator's picture composition and reflections.

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"

using ImagePtr = PLEUICreator::ImagePtr;

ImagePtr PLEUICreator::getEmergedImageFromFirstImage_firstSize_secondImage_secondRect(
    const ImagePtr& first, gfx::Size firstSize, const ImagePtr& second,
    const gfx::Rect& secondRect) {
    // An empty canvas has nothing to draw on, so callers must handle a null result.
    if (firstSize.width <= 0 || firstSize.height <= 0) return nullptr;
    gfx::Canvas canvas(firstSize, false, 1);
    // The first picture is stretched to fill the canvas. Either picture may be null: the other is
    // still drawn, and with neither the result is a blank image of firstSize.
    if (first) canvas.drawImage(*first, gfx::Rect(0, 0, firstSize.width, firstSize.height));
    if (second) {
        // The rectangle is measured from the bottom-left corner; the canvas runs downwards.
        const double top = firstSize.height - secondRect.origin.y - secondRect.height();
        // With a canvas 100 high and a rectangle at y 10 that is 20 high, top is 100 - 10 - 20 =
        // 70, which leaves 10 free beneath the picture.
        canvas.drawImage(
            *second, gfx::Rect(secondRect.origin.x, top, secondRect.width(), secondRect.height()));
    }
    return canvas.makeImage();
}

ImagePtr PLEUICreator::reflectedImage_withHeight(const std::shared_ptr<ui::ImageView>& view,
                                                 std::uint64_t height) {
    if (height == 0 || !view) return nullptr;
    const double h = static_cast<double>(height);
    const gfx::Rect bounds = view->bounds();
    if (bounds.width() <= 0) return nullptr;

    // A grey mask: white (shows) at the top edge, black (hidden) at the bottom edge.
    gfx::Canvas mask(gfx::Size(1, h), true, 1);
    mask.drawLinearGradient(gfx::Gradient{{gfx::Color::white(), gfx::Color::black()}, {}},
                            gfx::Point(0, 0), gfx::Point(0, h));
    const auto maskImage = mask.makeImage();

    gfx::Canvas canvas(gfx::Size(bounds.width(), h), false, 1);
    // The clip has to be set before the flip below; set afterwards, it would be flipped too and
    // the fade would run the wrong way. The mask is one unit wide and is stretched across the full
    // width.
    canvas.clipToMask(gfx::Rect(0, 0, bounds.width(), h), *maskImage);
    if (const auto& image = view->image()) {
        // Upside down, so the image's bottom row lands on the reflection's top edge.
        canvas.translate(0, bounds.height());
        canvas.scaleBy(1, -1);
        // A row y lands at bounds height - y. For a view 200 high and a reflection 40 high, rows
        // 200 up to 160 fill the canvas and the rest falls outside it.
        canvas.drawImage(*image, gfx::Rect(0, 0, bounds.width(), bounds.height()));
    }
    return canvas.makeImage();
}

std::shared_ptr<ui::ImageView> PLEUICreator::createReflectedImageView_withHeight(
    const std::shared_ptr<ui::ImageView>& view, std::uint64_t) {
    if (!view) return nullptr;
    std::uint64_t height = 40;
    if (DeviceTools::isPad())
        height = 80;
    else if (DeviceTools::is5p5InchPhone())
        height = 51;
    else if (DeviceTools::is4p7InchPhone())
        height = 46;
    auto reflection = ui::ImageView::create(reflectedImage_withHeight(view, height));
    const gfx::Point c = view->center();
    // The reflection's top edge meets the view's bottom edge: a view centred at y 100 and 60 high
    // with a reflection 40 high gives 100 + 30 + 20 = 150. The centre is in the coordinates of the
    // view's parent, so the reflection belongs in that same parent.
    reflection->setCenter(
        gfx::Point(c.x, c.y + view->bounds().height() / 2 + reflection->bounds().height() / 2));
    reflection->setAlpha(0.5);
    return reflection;
}
