#pragma once
// gfx::Canvas: a bitmap drawing context on cairo, in points on a y-down plane, backed by pixels
// at a scale. It has the usual state stack (transform, colours, line style, clip, shadow, global
// alpha), a current path, gradients, images (honouring orientation, resizable caps and template
// mode) and text through TextLayout/Pango. makeImage() turns what was drawn into an Image.
//
// Shadow offsets are in points, y down, and are not changed by the transform.

#include <memory>
#include <string_view>
#include <vector>

#include "gfx/AffineTransform.h"
#include "gfx/AttributedString.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Path.h"

namespace gfx {

class TextLayout;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    Clear,
    Copy,
    SourceIn,
    DestinationIn,
    DestinationOut
};

struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;  // 0..1 per colour; empty: evenly spread
};

class Canvas {
  public:
    // A transparent (or, when opaque, black) bitmap of `size` points at `scale` pixels per point.
    explicit Canvas(Size size, bool opaque = false, double scale = 1);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // What was drawn, as an image at the canvas scale / as pixels.
    ImagePtr makeImage() const;
    // What was drawn, handed to the image without copying: the canvas is left with no pixels
    // (0 x 0) and what is drawn on it afterwards is lost. Null when it has no pixels.
    ImagePtr takeImage();
    Bitmap bitmap() const;

    // --- State
    void save();
    void restore();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double angle);
    void concat(const AffineTransform& t);
    AffineTransform ctm() const;  // points to points (the pixel scale is not included)

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    Color fillColor() const;
    Color strokeColor() const;
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setLineDash(double phase, std::vector<double> lengths);  // empty: solid
    void setAlpha(double alpha);                                  // global alpha
    void setShadow(Size offset, double blur, const Color& color);
    void clearShadow();
    void setBlendMode(BlendMode mode);

    // --- Current path (points are fixed by the transform at the time they are added)
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point c1, Point c2, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addRoundedRect(const Rect& r, double topLeft, double topRight, double bottomRight,
                        double bottomLeft);
    void addEllipse(const Rect& r);
    void addPath(const Path& path);
    void closePath();
    bool isPathEmpty() const;

    // Painting the current path consumes it.
    void fillPath(FillRule rule = FillRule::NonZero);
    void strokePath();
    void fillAndStrokePath(FillRule rule = FillRule::NonZero);
    void fill(const Path& path, FillRule rule = FillRule::NonZero);
    void stroke(const Path& path);
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);  // to transparent
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void strokeLine(Point a, Point b);

    // --- Clipping (intersects with the current clip; restored by restore())
    void clip(FillRule rule = FillRule::NonZero);  // to the current path, which is consumed
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& r);
    // Only where the mask, drawn in `rect`, is visible: an opaque mask by its brightness
    // (white shows), a mask with transparency by its alpha.
    void clipToMask(const Rect& rect, const Image& mask);
    Rect clipBoundingBox() const;

    // --- Gradients (fill the clip)
    void drawLinearGradient(const Gradient& g, Point start, Point end, bool extendBefore = false,
                            bool extendAfter = false);
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius,
                            Point endCenter, double endRadius, bool extendBefore = false,
                            bool extendAfter = false);

    // --- Images: orientation applied; resizable images keep their caps and stretch (or tile)
    // the middle; template images are drawn as their alpha in the tint (or fill) colour.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1,
                   std::optional<Color> tint = std::nullopt);
    void drawImage(const Image& image, Point origin) {
        drawImage(image, Rect(origin, image.size()));
    }

    // --- Text, laid out top-down in `rect` (no vertical centring). Returns the used rect.
    Rect drawText(std::string_view utf8, const Rect& rect, const TextAttributes& attributes,
                  LineBreakMode mode = LineBreakMode::WordWrap);
    Rect drawAttributedText(const AttributedString& text, const Rect& rect,
                            const TextAttributes& defaults = {});
    // A layout made by the caller, drawn with its origin at `origin`.
    void drawTextLayout(const TextLayout& layout, Point origin);

    // The cairo_t, for the renderer. Not for general use.
    void* nativeHandle() const;
    // For the layer kinds that draw with cairo: the cairo_t with its user space set to the
    // canvas's current transform (points, y down). endNativeDrawing() puts cairo back as it was.
    void* beginNativeDrawing();
    void endNativeDrawing();

    // For the renderer: a canvas that draws on `pixels` (cleared by the caller) at `scale`,
    // and takes them back without a copy. The canvas has no pixels afterwards.
    static std::unique_ptr<Canvas> onPixels(Bitmap pixels, double scale);
    Bitmap takeBitmap();
    // How many painting operations (fills, strokes, images, text, clears, native drawing) ran
    // so far: the renderer tells a drawing that painted nothing by it.
    uint64_t paintCount() const;

  private:
    Canvas(Bitmap pixels, double scale);

    struct Impl;
    std::unique_ptr<Impl> d_;
    Size size_;
    double scale_;
};

}  // namespace gfx
