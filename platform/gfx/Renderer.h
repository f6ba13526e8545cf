#pragma once
// gfx::Renderer: draws a layer tree with cairo into an image (screenshots, snapshots of views,
// the desktop window). It honours each layer's geometry (position, anchor point, bounds origin,
// the 2-D part of transforms and sublayer transforms), opacity as group alpha, hidden,
// masksToBounds with rounded corners, background, border, shadow, contents image (gravity,
// resizable caps), shape, gradient and emitter layers, mask layers, and the content drawing
// hook of each layer (a view's draw()). By default what is drawn is the presentation state at
// the current clock time, so running animations show mid-way, running transitions included:
// their old and new content are composited inside the layer's bounds (see gfx::Transition).
//
// What a layer's draw hook paints is kept on the layer between frames and composited until the
// layer asks to be redrawn (setNeedsDisplay) or its bounds or the render scale change, so a
// frame where little changed costs little more than compositing. The frame's pixels are handed
// to the image without a copy, and their storage is reused once the image is released.

#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace gfx {

class Bitmap;
class Canvas;
class Layer;

class Renderer {
  public:
    struct Options {
        double scale = 1;          // pixels per point
        bool presentation = true;  // draw animated values at the current time
        bool opaque = false;       // start from black instead of transparent
    };

    // The layer's bounds area with everything in and under it (the layer's own position and
    // transform are not applied).
    static ImagePtr render(const Layer& layer, const Options& options);
    static ImagePtr render(const Layer& layer, double scale = 1) {
        Options o;
        o.scale = scale;
        return render(layer, o);
    }
    // The layer's content (background, contents image, drawing, sublayers, border) over its
    // bounds as it shows at the current clock time, without its shadow, opacity or mask: the
    // old content a transition keeps. Null for empty bounds.
    static ImagePtr renderContent(const Layer& layer, double scale);
    // render() written as a PNG file; false when it cannot be written.
    static bool renderToPng(const Layer& layer, const std::string& path, const Options& options);
    // Several layer trees stacked back to front (the first drawn first) into one picture of
    // `size` points, each placed by its own frame: the screen with every shown window.
    static ImagePtr renderStack(const std::vector<const Layer*>& layers, Size size,
                                const Options& options);
    // renderStack() drawn again only inside `pixelAreas` (whole device pixels of `frame`, which
    // holds the screen at options.scale as renderStack made it); the rest of `frame` is kept.
    // Inside the areas the pixels are those renderStack would give. A frame of another size is
    // made afresh and drawn whole.
    static void renderStackInto(Bitmap& frame, const std::vector<const Layer*>& layers, Size size,
                                const std::vector<Rect>& pixelAreas, const Options& options);
    static bool renderToPng(const Layer& layer, const std::string& path, double scale = 1) {
        Options o;
        o.scale = scale;
        return renderToPng(layer, path, o);
    }
    // Draws `layer` (placed by its position and transform) into a canvas whose current
    // coordinates are the layer's superlayer's bounds coordinates.
    static void drawLayer(Canvas& canvas, const Layer& layer, bool presentation = true);
};

}  // namespace gfx
