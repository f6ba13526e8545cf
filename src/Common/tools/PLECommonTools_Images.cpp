// PLECommonTools' picture operations: turning and redrawing pictures, and screenshots of views
// (with the frame of a playing movie pasted in where one can be taken).

#include <numbers>

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "media/MoviePlayerController.h"
#include "services/SocialKit.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

using ImagePtr = std::shared_ptr<const gfx::Image>;

ImagePtr PLECommonTools::image_rotation(const ImagePtr& image, int orientation) {
    if (!image) return nullptr;
    const double w = image->size().width, h = image->size().height;
    const bool quarter = orientation == 2 || orientation == 3;
    // The sides swap for a quarter turn: a 200 x 100 picture with code 2 gets a 100 x 200 canvas.
    gfx::Canvas canvas(quarter ? gfx::Size(h, w) : gfx::Size(w, h), false, 1);
    switch (orientation) {
        case 1:  // half a turn
            // Turning happens about the origin and would carry the picture off the canvas, so each
            // case first moves the origin. Here the corner (0, 0) lands on (w, h).
            canvas.translate(w, h);
            canvas.rotate(std::numbers::pi);
            break;
        case 2:  // a quarter turn counter-clockwise: the top edge becomes the left edge
            // A point (x, y) ends at (y, w - x): in a 200 x 100 picture the top right corner (200,
            // 0) goes to (0, 0).
            canvas.translate(0, w);
            canvas.rotate(-std::numbers::pi / 2);
            break;
        case 3:  // a quarter turn clockwise: the top edge becomes the right edge
            // A point (x, y) ends at (h - y, x), so the bottom left corner (0, 100) of a 200 x 100
            // picture goes to (0, 0).
            canvas.translate(h, 0);
            canvas.rotate(std::numbers::pi / 2);
            break;
        default:
            break;
    }
    // The rectangle keeps the unturned width and height because the canvas transform does the
    // turning.
    canvas.drawImage(*image, gfx::Rect(0, 0, w, h));
    return canvas.makeImage();
}

ImagePtr PLECommonTools::resetImage_withSize(const ImagePtr& image, gfx::Size size) {
    gfx::Canvas canvas(size, false, ui::Screen::mainScreen().scale());
    // A picture with a zero side is treated like no picture, which also keeps the divisions below
    // from dividing by zero.
    if (image && image->size().width > 0 && image->size().height > 0) {
        const double w = image->size().width, h = image->size().height;
        const double a = size.width, b = size.height;
        // The picture's shorter side is fitted and the other follows in proportion. For 300 x 200
        // into 100 x 100 this gives 150 x 100, drawn from x = -25, so 25 is cut at the left and
        // right.
        const gfx::Size drawn = w < h ? gfx::Size(a, a * h / w) : gfx::Size(b * w / h, b);
        canvas.drawImage(*image, gfx::Rect((a - drawn.width) / 2, (b - drawn.height) / 2,
                                           drawn.width, drawn.height));
    }
    return canvas.makeImage();
}

ImagePtr PLECommonTools::getScreenViewShotWithView(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    const double scale = ui::Screen::mainScreen().scale();
    if (scale > 0) return gfx::Renderer::render(*view->layer(), scale);
    // No screen scale: a picture of the window's size at scale 1.
    const auto window = view->window();
    // A view that is in no window falls back to its own size.
    const gfx::Size size = window ? window->bounds().size : view->bounds().size;
    gfx::Canvas canvas(size, false, 1);
    // If rendering gives nothing, the result is the canvas with nothing drawn on it, not nullptr.
    if (auto picture = gfx::Renderer::render(*view->layer(), 1))
        canvas.drawImage(*picture, gfx::Point(0, 0));
    return canvas.makeImage();
}

ImagePtr PLECommonTools::snapshotScreenWithView_moviePlayer(
    const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& moviePlayerView) {
    if (!view) return nullptr;
    ImagePtr movieFrame;
    gfx::Rect movieRect;
    if (moviePlayerView) {
        // The frame is used below as it stands, with no conversion into the view's coordinates.
        movieRect = moviePlayerView->frame();
        if (auto player = media::MoviePlayerController::playerShowingIn(*moviePlayerView))
            movieFrame = services::SocialKit::sharedInstance().screenshotOfMoviePlayer(player);
    }
    const ImagePtr picture = getScreenViewShotWithView(view);
    // Without a movie frame the view's picture goes back untouched at the scale it was rendered
    // with. The combined picture below is redrawn at scale 1.
    if (!picture || !movieFrame) return picture;
    gfx::Canvas canvas(view->frame().size, false, 1);
    canvas.drawImage(*picture, view->bounds());
    // Drawn last so that it covers the movie view's area in the view's picture.
    canvas.drawImage(*movieFrame, movieRect);
    return canvas.makeImage();
}

ImagePtr PLECommonTools::snapshotScreenWithView(const std::shared_ptr<ui::View>& view) {
    return snapshotScreenWithView_moviePlayer(view, nullptr);
}

std::shared_ptr<const gfx::Image> PLECommonTools::getDeviceImageByName_imageType(
    std::string_view name, std::string_view imageType) {
    const std::string file = getImageNameByImageTypeAndDeviceBasedOnPad_imageType(name, imageType);
    gfx::ImagePtr image = gfx::Image::imageNamed(file);
    if (!image) {
        // The full name is tried first. Only what follows the last dot is removed, so "a.b.jpg" is
        // looked up again as "a.b".
        const auto dot = file.rfind('.');
        if (dot != std::string::npos) image = gfx::Image::imageNamed(file.substr(0, dot));
    }
    return image ? image->withScale(2) : nullptr;
}
