/*
 * Draws paths, gradients, images and text into a bitmap through cairo. Path calls transform their
 * points as they arrive, and a fill, stroke or clip consumes the collected path. Fills, strokes,
 * gradients, images and text are handed as closures to Impl::perform, which runs them straight on
 * the target or first in a temporary layer when shadow, alpha or a mask is involved. Drawing
 * settings live in a stack of State values while the path clip lives in cairo's own stack, so save
 * and restore must move both. Large pixel buffers are recycled through a locked pool shared by the
 * canvases.
 */
#include "gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include <cairo.h>

#include "gfx/PangoSupport.h"
#include "gfx/TextLayout.h"
#include "gfx/TextUtf.h"

namespace gfx {

namespace {

// Offset and blur are in canvas points: perform multiplies them by the canvas scale but not by the
// current transform, so rotating the canvas does not turn the shadow.
struct ShadowState {
    bool on = false;
    Size offset;
    double blur = 0;
    Color color;
};

// The settings that save() copies whole. The mask is a shared pointer to constant data, so a copy
// costs one pointer and saved states may share a mask. The path clip is not here, as cairo keeps
// it.
struct State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10;
    double dashPhase = 0;
    std::vector<double> dash;
    double alpha = 1;
    ShadowState shadow;
    BlendMode blend = BlendMode::Normal;
    // Maps drawing coordinates to canvas points. The canvas scale is kept apart and applied after
    // it.
    AffineTransform ctm;
    std::shared_ptr<const std::vector<uint8_t>> mask;  // per device pixel, 255 = visible
};

cairo_operator_t toCairo(BlendMode m) {
    switch (m) {
        case BlendMode::Normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::SourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::DestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::DestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
    }
    return CAIRO_OPERATOR_OVER;
}

// cairo expects straight, not premultiplied, colour here, so the extra alpha is multiplied into
// the alpha component alone.
void setColor(cairo_t* c, const Color& col, double alpha = 1) {
    cairo_set_source_rgba(c, col.r, col.g, col.b, col.a * alpha);
}

// The surface borrows the bitmap's memory: the bitmap must outlive it and must not reallocate
// meanwhile. The const_cast lets constant image bitmaps be wrapped too; those are used purely as
// sources, never as drawing targets.
cairo_surface_t* surfaceFor(const Bitmap& b) {
    return cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(b.data())), CAIRO_FORMAT_ARGB32,
        b.width(), b.height(), b.stride());
}

// A rectangle of device pixels [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return std::max(0, x1 - x0); }
    int height() const { return std::max(0, y1 - y0); }
    bool empty() const { return width() == 0 || height() == 0; }
    // Cuts the box to a W x H canvas. {-5, 0, 10, 20} on 8 x 8 becomes {0, 0, 8, 8}; a box wholly
    // outside becomes all zeros, so later code sees one form of empty.
    PixelBox intersected(int W, int H) const {
        PixelBox b{std::max(x0, 0), std::max(y0, 0), std::min(x1, W), std::min(y1, H)};
        return b.empty() ? PixelBox{} : b;
    }
};

// Pixel storage of released frames. Rendering frame after frame of the same size (a window, a
// run of screenshots) takes its buffer back instead of faulting in megabytes of fresh pages.
// Images release their pixels on whatever thread drops them, so the pool has a lock.
class FramePool {
  public:
    static constexpr size_t kMinPixels = 256 * 1024;  // smaller bitmaps allocate cheaply
    static constexpr size_t kMaxSpares = 2;

    static FramePool& shared() {
        static auto* pool = new FramePool;  // never destroyed: images may die after exit starts
        return *pool;
    }
    std::vector<uint32_t> take(size_t pixels) {
        std::lock_guard lock(mutex_);
        for (auto it = spares_.begin(); it != spares_.end(); ++it) {
            // Accepts a spare of one to two times the wanted size. A request for 2 million pixels
            // takes a buffer of 2 to 4 million, so a small canvas does not tie up a huge one.
            if (it->capacity() < pixels || it->capacity() > pixels * 2) continue;
            std::vector<uint32_t> v = std::move(*it);
            spares_.erase(it);
            // The buffer still holds old pixels; the Bitmap constructor that receives it
            // overwrites them.
            return v;
        }
        return {};
    }
    void give(std::vector<uint32_t> storage) {
        // Storage below the limit is simply freed when the parameter goes out of scope.
        if (storage.capacity() < kMinPixels) return;
        std::lock_guard lock(mutex_);
        // A full pool drops its oldest spare, so buffers of a size no longer used make way for
        // current ones.
        if (spares_.size() >= kMaxSpares) spares_.erase(spares_.begin());
        spares_.push_back(std::move(storage));
    }

  private:
    std::mutex mutex_;
    std::vector<std::vector<uint32_t>> spares_;
};

}  // namespace

// The surface points into the memory of `pixels`, and `cr` draws on that surface. Anything that
// replaces the pixels must therefore destroy both first and set up new ones, as takeBitmap and
// takeImage do.
struct Canvas::Impl {
    Bitmap pixels;
    int width = 0, height = 0;  // device pixels
    uint64_t paints = 0;        // painting operations so far
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<State> states{State()};
    Path path;  // current path, in canvas points (transform already applied)
    double scale = 1;

    // The stack starts with one state and restore() refuses to pop the last, so back() is valid
    // here.
    State& state() { return states.back(); }

    // Starts from identity, so a closure can set its matrix on any context, whatever was there
    // before. A layer's device offset is not part of this matrix and survives the reset.
    void baseMatrix(cairo_t* c) const {
        cairo_identity_matrix(c);
        cairo_scale(c, scale, scale);
    }
    // cairo_transform puts the new matrix before the existing one: a point goes through the
    // current transform and then the scale. With a translation of 10 and scale 2, x = 5 becomes 15
    // and then pixel 30.
    void fullMatrix(cairo_t* c) {
        baseMatrix(c);
        const AffineTransform& t = state().ctm;
        cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
        cairo_transform(c, &m);
    }
    void strokeStyle(cairo_t* c) {
        const State& s = state();
        cairo_set_line_width(c, s.lineWidth);
        cairo_set_line_cap(c, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                              : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(c, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                               : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(c, s.miterLimit);
        // An empty dash list passes a count of 0, which cairo takes as a solid line.
        cairo_set_dash(c, s.dash.data(), static_cast<int>(s.dash.size()), s.dashPhase);
    }

    // Runs a drawing operation through the state's shadow, global alpha, mask and blend mode.
    // Shadow, alpha and mask need the operation's pixels on their own; they are drawn into a
    // temporary surface covering only the pixels the operation touches (plus the reach of the
    // shadow's blur), so the cost follows the size of what is drawn, not of the canvas.
    void perform(const std::function<void(cairo_t*)>& op) {
        // Counts calls, not visible results: a drawing that turns out empty is counted too.
        ++paints;
        State& s = state();
        cairo_operator_t oper = toCairo(s.blend);
        bool shadow = s.shadow.on && s.shadow.color.a > 0;
        // Without effects the operation goes straight to the target. The save and restore pair
        // undoes the matrix, source, operator and clip changes that the closure makes.
        if (!shadow && s.alpha >= 1 && !s.mask) {
            cairo_save(cr);
            cairo_set_operator(cr, oper);
            op(cr);
            cairo_restore(cr);
            return;
        }
        const int W = width, H = height;
        // Half the blur, in device pixels, is the box radius: blur 8 at scale 2 gives 8.
        const int radius = shadow ? static_cast<int>(std::lround(s.shadow.blur * scale / 2)) : 0;
        // Measuring runs the closure once and the layer runs it again, so a closure must give the
        // same drawing each time and must not consume what it captured.
        PixelBox box = inkBox(op, W, H);
        if (radius > 0 && !box.empty()) {
            // Three box passes reach 3 * radius; one more pixel of nothing keeps the blur's
            // repeated edge pixels empty, as they are around a drawing on the whole canvas.
            int spread = 3 * radius + 1;
            // Radius 2 widens the box by 7 pixels on each side before it is cut to the canvas
            // again.
            box = PixelBox{box.x0 - spread, box.y0 - spread, box.x1 + spread, box.y1 + spread}
                      .intersected(W, H);
        }
        // An empty drawing still goes through the operator: unbounded ones clear the clip.
        const int bw = std::max(1, box.width()), bh = std::max(1, box.height());
        // Scratch storage kept per thread: text with a shadow comes piece after piece.
        static thread_local std::vector<uint32_t> scratch;
        // The constructor clears the reused storage to transparent. Moving leaves scratch empty,
        // so this layer is its sole owner until the buffer is handed back at the end.
        Bitmap layer(bw, bh, std::move(scratch));
        if (!box.empty()) {
            cairo_surface_t* ls = surfaceFor(layer);
            // Lets the closure keep using canvas coordinates: canvas pixel (x0, y0) lands on layer
            // pixel (0, 0).
            cairo_surface_set_device_offset(ls, -box.x0, -box.y0);
            cairo_t* t = cairo_create(ls);
            cairo_set_antialias(t, cairo_get_antialias(cr));
            // The closure is drawn here without the target's clip or blend mode. Both take effect
            // when the layer is painted onto `cr`.
            op(t);
            cairo_destroy(t);
            // cairo must finish its writes before the code below reads the pixels directly.
            cairo_surface_flush(ls);
            cairo_surface_destroy(ls);
        }
        cairo_save(cr);
        // The layer is already in device pixels, so the target must not scale it a second time.
        // The clip set earlier stays where it was.
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, oper);
        if (shadow) {
            // The shadow is the layer's alpha, blurred, moved and tinted.
            Bitmap blurred;
            if (radius > 0) {
                // Blurs a copy, because the sharp layer is still to be painted over the shadow.
                blurred = layer;
                blurred.boxBlur(radius, 3);
            }
            const Bitmap& source = radius > 0 ? blurred : layer;
            int ox = static_cast<int>(std::lround(s.shadow.offset.width * scale));
            int oy = static_cast<int>(std::lround(s.shadow.offset.height * scale));
            // The shadow's target area: the layer box shifted by the offset and cut to the canvas.
            // With box.x0 = 10 and an offset of 4 it starts at 14.
            PixelBox moved =
                PixelBox{box.x0 + ox, box.y0 + oy, box.x0 + ox + bw, box.y0 + oy + bh}.intersected(
                    W, H);
            const int mw = std::max(1, moved.width()), mh = std::max(1, moved.height());
            cairo_surface_t* ms = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
            unsigned char* alpha = cairo_image_surface_get_data(ms);
            const int alphaStride = cairo_image_surface_get_stride(ms);
            cairo_surface_flush(ms);
            for (int y = moved.y0; y < moved.y1; ++y) {
                // moved is inside the shifted layer box, so every source pixel exists.
                const uint32_t* src =
                    source.data() + size_t(y - oy - box.y0) * bw + (moved.x0 - ox - box.x0);
                unsigned char* out = alpha + size_t(y - moved.y0) * alphaStride;
                const uint8_t* mrow = s.mask ? s.mask->data() + size_t(y) * W + moved.x0 : nullptr;
                for (int x = 0; x < moved.width(); ++x) {
                    uint32_t a = src[x] >> 24;
                    // The mask is read where the shadow lands, not where the shape was drawn.
                    if (mrow) a = a * mrow[x] / 255;
                    out[x] = static_cast<unsigned char>(a);
                }
            }
            cairo_surface_mark_dirty(ms);
            // The global alpha scales the shadow here, and the drawing itself in the final paint.
            setColor(cr, s.shadow.color, s.alpha);
            cairo_mask_surface(cr, ms, moved.x0, moved.y0);
            cairo_surface_destroy(ms);
        }
        // Masking the layer waits until the shadow is made. Done earlier, the shadow would take
        // the shape of the masked drawing instead of the whole one.
        if (s.mask && !box.empty()) {
            for (int y = box.y0; y < box.y1; ++y) {
                uint32_t* p = layer.data() + size_t(y - box.y0) * bw;
                const uint8_t* mrow = s.mask->data() + size_t(y) * W + box.x0;
                for (int x = 0; x < box.width(); ++x) {
                    // Colour is premultiplied, so the four channels shrink alike: 200 under mask
                    // level 128 becomes 200 * 128 / 255 = 100.
                    uint32_t m = mrow[x], v = p[x];
                    if (m == 255) continue;
                    uint32_t out = 0;
                    for (int c = 0; c < 4; ++c)
                        out |= ((((v >> (c * 8)) & 0xFF) * m / 255) << (c * 8));
                    p[x] = out;
                }
            }
        }
        cairo_surface_t* ls = surfaceFor(layer);
        // With the identity matrix in place, layer pixels land one to one on the canvas pixels
        // they were drawn for.
        cairo_set_source_surface(cr, ls, box.x0, box.y0);
        cairo_paint_with_alpha(cr, s.alpha);
        cairo_restore(cr);
        // Should the target keep a reference (a group, a recording), finishing makes it take
        // its own copy before the storage is reused.
        cairo_surface_finish(ls);
        cairo_surface_destroy(ls);
        // Layers of up to 1,048,576 pixels (4 MB) hand their buffer back for the next call on this
        // thread. A larger one is freed with the layer and leaves scratch empty.
        if (layer.width() * layer.height() <= kScratchLimit) scratch = layer.releaseStorage();
    }
    static constexpr int kScratchLimit = 1 << 20;  // larger drawings do not pin their memory

    // The canvas pixels `op` would touch: it is run once against a recording surface, which
    // measures its ink without painting.
    static PixelBox inkBox(const std::function<void(cairo_t*)>& op, int W, int H) {
        // Null extents make the recording unbounded, so ink outside the canvas is measured too and
        // cut off at the end.
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* t = cairo_create(rec);
        op(t);
        cairo_destroy(t);
        double x, y, w, h;
        cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
        cairo_surface_destroy(rec);
        // No ink gives the zero box, which makes perform skip the layer drawing but still run the
        // final paint.
        if (w <= 0 || h <= 0) return {};
        // A pixel of slack on each side: antialiasing may reach past the measured extents.
        auto lo = [](double v) { return static_cast<int>(std::max(-1e9, std::floor(v))) - 1; };
        // An upper edge of 7.1 becomes 9. The limit of 1e9 keeps the conversion to int defined
        // when a drawing reports enormous extents.
        auto hi = [](double v) { return static_cast<int>(std::min(1e9, std::ceil(v))) + 1; };
        return PixelBox{lo(x), lo(y), hi(x + w), hi(y + h)}.intersected(W, H);
    }

    // Stores the shape in canvas points, so a later change of transform does not move it.
    void addTransformed(const Path& p) {
        if (state().ctm.isIdentity())
            path.addPath(p);
        else
            path.addPath(p.transformed(state().ctm));
    }
};

Canvas::Canvas(Size size, bool opaque, double scale)
    : d_(std::make_unique<Impl>()), size_(size), scale_(scale > 0 ? scale : 1) {
    // The small tolerance absorbs rounding noise: 100 points at scale 1.1 compute to slightly more
    // than 110 and would otherwise give 111 pixels. An empty size still gets one pixel.
    int W = std::max(1, static_cast<int>(std::ceil(size.width * scale_ - 1e-9)));
    int H = std::max(1, static_cast<int>(std::ceil(size.height * scale_ - 1e-9)));
    d_->scale = scale_;
    size_t count = size_t(W) * size_t(H);
    // Opaque black or transparent from the start, each pixel written once.
    const uint32_t start = opaque ? 0xff000000u : 0u;
    d_->pixels = Bitmap(
        W, H,
        count >= FramePool::kMinPixels ? FramePool::shared().take(count) : std::vector<uint32_t>{},
        start);
    d_->width = W;
    d_->height = H;
    // Created once the pixels are in their final place, because the surface keeps their address.
    d_->surface = surfaceFor(d_->pixels);
    d_->cr = cairo_create(d_->surface);
}

Canvas::Canvas(Bitmap pixels, double scale)
    : d_(std::make_unique<Impl>()), scale_(scale > 0 ? scale : 1) {
    d_->scale = scale_;
    // Guarantees at least one pixel to draw on when the caller passes an empty bitmap.
    if (pixels.empty()) pixels = Bitmap(1, 1);
    d_->pixels = std::move(pixels);
    d_->width = d_->pixels.width();
    d_->height = d_->pixels.height();
    // The size in points follows from the pixels: 200 pixels at scale 2 are 100 points.
    size_ = Size(d_->width / scale_, d_->height / scale_);
    d_->surface = surfaceFor(d_->pixels);
    d_->cr = cairo_create(d_->surface);
}

// Takes over existing pixels without clearing them, so new drawing goes on top of their content.
std::unique_ptr<Canvas> Canvas::onPixels(Bitmap pixels, double scale) {
    return std::unique_ptr<Canvas>(new Canvas(std::move(pixels), scale));
}

// Hands the pixels over without copying. Context and surface go first because they point into the
// buffer; a 1 x 1 surface then takes their place so that later calls still have a context.
Bitmap Canvas::takeBitmap() {
    cairo_surface_flush(d_->surface);
    cairo_destroy(d_->cr);
    cairo_surface_destroy(d_->surface);
    Bitmap out = std::move(d_->pixels);
    // Moving a Bitmap empties its vector but leaves its width and height set, so a fresh one is
    // assigned to make empty() true.
    d_->pixels = Bitmap();
    d_->width = d_->height = 0;
    d_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    d_->cr = cairo_create(d_->surface);
    return out;
}

uint64_t Canvas::paintCount() const {
    return d_->paints;
}

// Gives out the raw context in drawing coordinates and counts as one paint. Shadow, alpha, mask
// and blend mode are not applied, as this bypasses perform; the clip is. Pair it with
// endNativeDrawing, which pops the saved cairo state.
void* Canvas::beginNativeDrawing() {
    ++d_->paints;
    cairo_save(d_->cr);
    d_->fullMatrix(d_->cr);
    return d_->cr;
}

void Canvas::endNativeDrawing() {
    cairo_restore(d_->cr);
}

// The body runs before the members are destroyed, so the surface is gone before the pixels it
// points into.
Canvas::~Canvas() {
    cairo_destroy(d_->cr);
    cairo_surface_destroy(d_->surface);
}

int Canvas::pixelWidth() const {
    return d_->width;
}
int Canvas::pixelHeight() const {
    return d_->height;
}
void* Canvas::nativeHandle() const {
    return d_->cr;
}

// Flushes pending drawing, then copies the pixels; the canvas can go on drawing without changing
// the copy.
Bitmap Canvas::bitmap() const {
    cairo_surface_flush(d_->surface);
    return d_->pixels;
}

ImagePtr Canvas::makeImage() const {
    return Image::fromBitmap(bitmap(), scale_);
}

// Unlike makeImage, this moves the pixels out instead of copying them, and it ends the canvas's
// useful drawing. A second call finds an empty bitmap and returns null.
ImagePtr Canvas::takeImage() {
    if (d_->pixels.empty()) return nullptr;
    cairo_surface_flush(d_->surface);
    cairo_destroy(d_->cr);
    cairo_surface_destroy(d_->surface);
    // The image owns the pixels now; when its last holder lets go they return to the pool.
    std::shared_ptr<Bitmap> owned(new Bitmap(std::move(d_->pixels)), [](Bitmap* b) {
        // releaseStorage moves the buffer out first, so the delete below frees just the empty
        // Bitmap.
        FramePool::shared().give(b->releaseStorage());
        delete b;
    });
    d_->pixels = Bitmap();
    d_->width = d_->height = 0;
    // What is drawn from here on lands nowhere.
    d_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    d_->cr = cairo_create(d_->surface);
    return std::make_shared<Image>(std::move(owned), scale_, ImageOrientation::Up);
}

// Pushes onto cairo's stack for the clip and onto `states` for the rest. The current path belongs
// to neither, so it carries on through save and restore.
void Canvas::save() {
    cairo_save(d_->cr);
    d_->states.push_back(d_->state());
}

void Canvas::restore() {
    if (d_->states.size() <= 1) return;  // unbalanced restore: ignored
    // Both stacks are popped together; popping one alone would pair the settings of one level with
    // the clip of another.
    d_->states.pop_back();
    cairo_restore(d_->cr);
}

void Canvas::translate(double dx, double dy) {
    concat(AffineTransform::makeTranslation(dx, dy));
}
void Canvas::scaleBy(double sx, double sy) {
    concat(AffineTransform::makeScale(sx, sy));
}
void Canvas::rotate(double angle) {
    concat(AffineTransform::makeRotation(angle));
}
// Changes the stored matrix and leaves cairo's alone, since the drawing code sets that anew when
// it runs. Points already in the path keep the transform they were added under.
void Canvas::concat(const AffineTransform& t) {
    d_->state().ctm = t.concat(d_->state().ctm);
}
AffineTransform Canvas::ctm() const {
    return d_->states.back().ctm;
}

void Canvas::setFillColor(const Color& c) {
    d_->state().fill = c;
}
void Canvas::setStrokeColor(const Color& c) {
    d_->state().stroke = c;
}
Color Canvas::fillColor() const {
    return d_->states.back().fill;
}
Color Canvas::strokeColor() const {
    return d_->states.back().stroke;
}
void Canvas::setLineWidth(double w) {
    d_->state().lineWidth = std::max(0.0, w);
}
void Canvas::setLineCap(LineCap cap) {
    d_->state().cap = cap;
}
void Canvas::setLineJoin(LineJoin join) {
    d_->state().join = join;
}
void Canvas::setMiterLimit(double limit) {
    d_->state().miterLimit = limit;
}
// Lengths {4, 0} are kept, while {0, 0}, {4, -1} and an empty list give a solid line.
void Canvas::setLineDash(double phase, std::vector<double> lengths) {
    // cairo rejects all-zero or negative dashes; treat them as solid.
    bool valid = !lengths.empty() &&
                 std::all_of(lengths.begin(), lengths.end(), [](double v) { return v >= 0; }) &&
                 std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    d_->state().dashPhase = phase;
    d_->state().dash = valid ? std::move(lengths) : std::vector<double>{};
}
void Canvas::setAlpha(double alpha) {
    d_->state().alpha = std::clamp(alpha, 0.0, 1.0);
}
void Canvas::setShadow(Size offset, double blur, const Color& color) {
    // A negative blur counts as 0, which still draws a shadow, with sharp edges.
    d_->state().shadow = {true, offset, std::max(0.0, blur), color};
}
void Canvas::clearShadow() {
    d_->state().shadow = {};
}
void Canvas::setBlendMode(BlendMode mode) {
    d_->state().blend = mode;
}

void Canvas::beginPath() {
    d_->path = Path();
}
void Canvas::moveTo(Point p) {
    d_->path.moveTo(d_->state().ctm.apply(p));
}
void Canvas::lineTo(Point p) {
    d_->path.lineTo(d_->state().ctm.apply(p));
}
void Canvas::quadCurveTo(Point c, Point e) {
    const auto& t = d_->state().ctm;
    d_->path.quadCurveTo(t.apply(c), t.apply(e));
}
void Canvas::curveTo(Point c1, Point c2, Point e) {
    const auto& t = d_->state().ctm;
    d_->path.curveTo(t.apply(c1), t.apply(c2), t.apply(e));
}
void Canvas::addArc(Point center, double radius, double a0, double a1, bool clockwise) {
    Path p;
    // Keep the join from the current point: the arc is appended after it.
    p.addArc(center, radius, a0, a1, clockwise);
    if (d_->state().ctm.isIdentity()) {
        d_->path.addPath(p);
        return;
    }
    Path t = p.transformed(d_->state().ctm);
    // transformed() starts with a move; turn it into a line when a path is under way.
    Path out;
    // Just the first element can turn from a move into a line; moves further on stay as they are.
    bool first = true;
    for (const auto& e : t.elements()) {
        if (first && e.op == Path::Op::Move && !d_->path.isEmpty())
            out.lineTo(e.p[0]);
        else if (e.op == Path::Op::Move)
            out.moveTo(e.p[0]);
        else if (e.op == Path::Op::Line)
            out.lineTo(e.p[0]);
        else if (e.op == Path::Op::Cubic)
            out.curveTo(e.p[0], e.p[1], e.p[2]);
        else if (e.op == Path::Op::Close)
            out.close();
        first = false;
    }
    d_->path.addPath(out);
}
void Canvas::addRect(const Rect& r) {
    d_->addTransformed(Path::rect(r));
}
void Canvas::addRoundedRect(const Rect& r, double radius) {
    d_->addTransformed(Path::roundedRect(r, radius));
}
void Canvas::addRoundedRect(const Rect& r, double tl, double tr, double br, double bl) {
    Path p;
    p.addRoundedRect(r, tl, tr, br, bl);
    d_->addTransformed(p);
}
void Canvas::addEllipse(const Rect& r) {
    d_->addTransformed(Path::ellipse(r));
}
void Canvas::addPath(const Path& path) {
    d_->addTransformed(path);
}
void Canvas::closePath() {
    d_->path.close();
}
bool Canvas::isPathEmpty() const {
    return d_->path.isEmpty();
}

void Canvas::fillPath(FillRule rule) {
    // Taking the path out leaves the canvas with an empty one, so the next shape starts fresh. The
    // local copy stays intact while perform runs the closure, possibly twice.
    Path p = std::move(d_->path);
    d_->path = Path();
    Color col = d_->state().fill;
    d_->perform([&](cairo_t* c) {
        // The path is already in canvas points. Using the full matrix here would apply the
        // transform twice.
        d_->baseMatrix(c);
        p.appendToNative(c);
        cairo_set_fill_rule(
            c, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setColor(c, col);
        cairo_fill(c);
    });
}

void Canvas::strokePath() {
    Path p = std::move(d_->path);
    d_->path = Path();
    Color col = d_->state().stroke;
    d_->perform([&](cairo_t* c) {
        d_->baseMatrix(c);
        p.appendToNative(c);
        d_->fullMatrix(c);  // line width and dashes follow the transform
        d_->strokeStyle(c);
        setColor(c, col);
        cairo_stroke(c);
    });
}

void Canvas::fillAndStrokePath(FillRule rule) {
    // fillPath empties the path, so a copy is put back for the stroke. These are two separate
    // paints: at alpha 0.5 the fill shows through the inner half of the line, and a shadow is cast
    // twice.
    Path keep = d_->path;
    fillPath(rule);
    d_->path = keep;
    strokePath();
}

// Replaces the current path, so a path under construction is lost. The fillRect and fillEllipse
// shortcuts share this effect, as do stroke and its shortcuts.
void Canvas::fill(const Path& path, FillRule rule) {
    beginPath();
    addPath(path);
    fillPath(rule);
}

void Canvas::stroke(const Path& path) {
    beginPath();
    addPath(path);
    strokePath();
}

void Canvas::fillRect(const Rect& r) {
    fill(Path::rect(r));
}
void Canvas::strokeRect(const Rect& r) {
    stroke(Path::rect(r));
}
void Canvas::fillEllipse(const Rect& r) {
    fill(Path::ellipse(r));
}
void Canvas::strokeEllipse(const Rect& r) {
    stroke(Path::ellipse(r));
}
void Canvas::strokeLine(Point a, Point b) {
    Path p;
    p.moveTo(a);
    p.lineTo(b);
    stroke(p);
}

// Sets the pixels to transparent, even on a canvas that began opaque. It bypasses perform, so
// alpha, mask, shadow and blend mode play no part, but the transform and the clip do.
void Canvas::clearRect(const Rect& r) {
    ++d_->paints;
    cairo_t* c = d_->cr;
    cairo_save(c);
    d_->fullMatrix(c);
    cairo_rectangle(c, r.minX(), r.minY(), r.width(), r.height());
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_fill(c);
    cairo_restore(c);
}

// Intersects the clip with the current path and consumes that path. There is no cairo_save around
// it, as the matching restore would undo the clip; a clip can shrink but grows back through
// restore() alone.
void Canvas::clip(FillRule rule) {
    Path p = std::move(d_->path);
    d_->path = Path();
    cairo_t* c = d_->cr;
    d_->baseMatrix(c);
    // Drops anything left on the context, which would otherwise become part of the clip.
    cairo_new_path(c);
    p.appendToNative(c);
    cairo_set_fill_rule(
        c, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(c);
}

void Canvas::clipToPath(const Path& path, FillRule rule) {
    beginPath();
    addPath(path);
    clip(rule);
}

void Canvas::clipToRect(const Rect& r) {
    clipToPath(Path::rect(r));
}

// Renders the mask image at canvas size under the current transform, turns each pixel into a level
// from 0 to 255 and multiplies that with any earlier mask. The result lives in the state, so from
// then on perform takes its layer route until a restore brings back a state without a mask.
void Canvas::clipToMask(const Rect& rect, const Image& mask) {
    int W = d_->width, H = d_->height;
    Bitmap drawn(W, H);
    cairo_surface_t* ds = surfaceFor(drawn);
    cairo_t* t = cairo_create(ds);
    ImagePtr up = mask.upright();
    cairo_surface_t* ms = surfaceFor(up->bitmap());
    d_->fullMatrix(t);
    cairo_translate(t, rect.minX(), rect.minY());
    // Makes the coordinates below image pixels: a 100-pixel image in a 50-point rectangle is
    // scaled by 0.5.
    cairo_scale(t, rect.width() / up->pixelWidth(), rect.height() / up->pixelHeight());
    cairo_set_source_surface(t, ms, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(t), CAIRO_FILTER_GOOD);
    // Repeats the border pixels, so smoothing does not fade the mask towards its own edges.
    cairo_pattern_set_extend(cairo_get_source(t), CAIRO_EXTEND_PAD);
    cairo_rectangle(t, 0, 0, up->pixelWidth(), up->pixelHeight());
    cairo_fill(t);
    cairo_destroy(t);
    cairo_surface_flush(ds);
    cairo_surface_destroy(ds);
    cairo_surface_destroy(ms);

    // Decides how to read the mask. A single pixel with alpha below 255 selects alpha; a fully
    // opaque image is read as brightness.
    bool opaque = true;
    for (int i = 0, n = up->pixelWidth() * up->pixelHeight(); i < n && opaque; ++i)
        opaque = (up->bitmap().data()[i] >> 24) == 255;
    auto m = std::make_shared<std::vector<uint8_t>>(size_t(W) * H);
    const auto* old = d_->state().mask.get();
    for (size_t i = 0; i < m->size(); ++i) {
        uint32_t v = drawn.data()[i];
        uint32_t a = v >> 24;
        uint32_t level = a;
        // The weights add up to 100, so white stays 255 and a grey of 128 stays 128.
        if (opaque) {
            // Brightness of the (premultiplied) grey; outside the mask rect it is 0.
            level = (((v >> 16) & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + (v & 0xFF) * 11) / 100;
        }
        // Masks combine by multiplication: 128 over an earlier 128 gives 64, and 0 in either hides
        // the pixel.
        if (old) level = level * (*old)[i] / 255;
        (*m)[i] = static_cast<uint8_t>(level);
    }
    // Installs a new vector instead of editing the old one, which saved states may still hold.
    d_->state().mask = m;
}

// Reads the clip in drawing coordinates. Under a rotation this is the box around the clip, larger
// than the clip itself. Image masks are not counted, since cairo does not know them.
Rect Canvas::clipBoundingBox() const {
    cairo_t* c = d_->cr;
    cairo_save(c);
    d_->fullMatrix(c);
    double x0, y0, x1, y1;
    cairo_clip_extents(c, &x0, &y0, &x1, &y1);
    cairo_restore(c);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
void addStops(cairo_pattern_t* p, const Gradient& g) {
    size_t n = g.colors.size();
    for (size_t i = 0; i < n; ++i) {
        // Colours without a location are spaced evenly by index: three of them land at 0, 0.5 and
        // 1. A lone colour sits at 0, which also avoids dividing by zero.
        double at = i < g.locations.size() ? g.locations[i] : (n > 1 ? double(i) / (n - 1) : 0);
        const Color& c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(p, std::clamp(at, 0.0, 1.0), c.r, c.g, c.b, c.a);
    }
}
}  // namespace

void Canvas::drawLinearGradient(const Gradient& g, Point start, Point end, bool before,
                                bool after) {
    if (g.colors.empty()) return;
    d_->perform([&](cairo_t* c) {
        d_->fullMatrix(c);
        cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        addStops(p, g);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        // Outside the start..end band only the requested sides are painted.
        double dx = end.x - start.x, dy = end.y - start.y, len = std::hypot(dx, dy);
        // The clip is needed just when a side is to stay unpainted. If start and end coincide
        // there is no direction to cut along, so none is made.
        if (len > 0 && !(before && after)) {
            const double big = 1e6;
            // The save covers the rotated matrix alone. A cairo path outlives the restore, so the
            // band keeps its angle, and clipping after the restore keeps the clip in force for the
            // paint.
            cairo_save(c);
            cairo_translate(c, start.x, start.y);
            cairo_rotate(c, std::atan2(dy, dx));
            // The rectangle runs along the gradient line from 0 to len, pushed out to 1e6 on a
            // requested side. With just `after` set it starts at 0 and is 1e6 wide.
            cairo_rectangle(c, before ? -big : 0, -big, (after ? big : len) - (before ? -big : 0),
                            2 * big);
            cairo_restore(c);
            cairo_clip(c);
        }
        cairo_set_source(c, p);
        cairo_paint(c);
        cairo_pattern_destroy(p);
    });
}

void Canvas::drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1,
                                bool /*before*/, bool after) {
    if (g.colors.empty()) return;
    d_->perform([&](cairo_t* c) {
        d_->fullMatrix(c);
        cairo_pattern_t* p = cairo_pattern_create_radial(c0.x, c0.y, r0, c1.x, c1.y, r1);
        addStops(p, g);
        // Padding continues the edge colour beyond the circles; without it that area is left
        // unpainted.
        cairo_pattern_set_extend(p, after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_set_source(c, p);
        cairo_paint(c);
        cairo_pattern_destroy(p);
    });
}

void Canvas::drawImage(const Image& image, const Rect& rect0, double alpha,
                       std::optional<Color> tint) {
    if (rect0.isNull() || rect0.isEmpty() || image.pixelWidth() == 0) return;
    Rect rect = rect0.standardized();
    // Holds the upright image for the whole call, because the surface made below borrows its
    // pixels.
    ImagePtr up = image.upright();
    const Bitmap& bm = up->bitmap();
    bool isTemplate = image.renderingMode() == ImageRenderingMode::AlwaysTemplate;
    // Matters for template images alone, where the image gives the shape and this the colour.
    // Without a tint the current fill colour is used.
    Color tintColor = tint.value_or(d_->state().fill);
    cairo_surface_t* src = surfaceFor(bm);
    double s = up->scale();
    int pw = bm.width(), ph = bm.height();

    // Draws source pixels [sx, sy, sw, sh] into the destination rect (points).
    auto cell = [&](cairo_t* c, double sx, double sy, double sw, double sh, Rect dst, bool tile) {
        // Skips cells without area, such as the left column when the left cap is 0. It also keeps
        // the divisions below away from zero.
        if (sw <= 0 || sh <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
        cairo_save(c);
        // The paint below has no bounds of its own, so the clip confines it to this cell.
        cairo_rectangle(c, dst.minX(), dst.minY(), dst.width(), dst.height());
        cairo_clip(c);
        // A sub-surface makes sampling stop at the cell's border, so smoothing does not pull in
        // colour from the neighbouring cells.
        cairo_surface_t* sub = cairo_surface_create_for_rectangle(src, sx, sy, sw, sh);
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(sub);
        cairo_matrix_t m;
        if (tile) {
            // Pattern matrices map destination to source. Scaling by s lets one point cover s
            // pixels, so tiles repeat at the image's natural size.
            cairo_matrix_init_scale(&m, s, s);
            cairo_matrix_translate(&m, -dst.minX(), -dst.minY());
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
        } else {
            // Stretches the cell over its target: 20 source pixels across 40 points advance 0.5
            // pixel per point. The translation below is applied first, so dst.minX() maps to
            // source 0.
            cairo_matrix_init_scale(&m, sw / dst.width(), sh / dst.height());
            cairo_matrix_translate(&m, -dst.minX(), -dst.minY());
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
        }
        cairo_pattern_set_matrix(pat, &m);
        cairo_pattern_set_filter(pat, CAIRO_FILTER_GOOD);
        if (isTemplate) {
            setColor(c, tintColor, alpha);
            cairo_mask(c, pat);
        } else {
            cairo_set_source(c, pat);
            cairo_paint_with_alpha(c, alpha);
        }
        cairo_pattern_destroy(pat);
        cairo_surface_destroy(sub);
        cairo_restore(c);
    };

    d_->perform([&](cairo_t* c) {
        d_->fullMatrix(c);
        if (!image.isResizable()) {
            cell(c, 0, 0, pw, ph, rect, false);
            return;
        }
        // Nine cells: corners keep their size, edges stretch one way, the middle both ways.
        EdgeInsets caps = image.capInsets();
        double sw = pw / s, sh = ph / s;
        // Caps are in points and must fit the image; left and top take their share first. On a
        // 10-point image, a left cap of 8 and a right cap of 5 become 8 and 2.
        caps.left = std::clamp(caps.left, 0.0, sw);
        caps.right = std::clamp(caps.right, 0.0, sw - caps.left);
        caps.top = std::clamp(caps.top, 0.0, sh);
        caps.bottom = std::clamp(caps.bottom, 0.0, sh - caps.top);
        // When the target is smaller than the caps, they shrink in proportion.
        double fx = std::min(1.0, rect.width() / std::max(1e-9, caps.left + caps.right));
        double fy = std::min(1.0, rect.height() / std::max(1e-9, caps.top + caps.bottom));
        // A 12-point target with caps of 10 and 10 gives a factor of 0.6: both shrink to 6 and the
        // middle, now without width, is skipped by `cell`.
        double dl = caps.left * fx, dr = caps.right * fx, dt = caps.top * fy, db = caps.bottom * fy;
        // Source edges are in pixels and use the full caps; destination edges are in points and
        // use the shrunk ones. A corner is therefore scaled down rather than cropped.
        double sxs[4] = {0, caps.left * s, pw - caps.right * s, double(pw)};
        double sys[4] = {0, caps.top * s, ph - caps.bottom * s, double(ph)};
        double dxs[4] = {rect.minX(), rect.minX() + dl, rect.maxX() - dr, rect.maxX()};
        double dys[4] = {rect.minY(), rect.minY() + dt, rect.maxY() - db, rect.maxY()};
        // Corners are excluded from tiling; the four edges and the middle repeat instead of
        // stretching.
        bool tile = image.resizingMode() == ImageResizingMode::Tile;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                cell(c, sxs[i], sys[j], sxs[i + 1] - sxs[i], sys[j + 1] - sys[j],
                     Rect(dxs[i], dys[j], dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]),
                     tile && (i == 1 || j == 1));
    });
    cairo_surface_destroy(src);
}

// Paints the backgrounds and then the glyphs, piece by piece. A background goes through fillRect,
// so it replaces the canvas's current path.
void Canvas::drawTextLayout(const TextLayout& layout, Point origin) {
    std::vector<TextPiece> pieces = layout.pieces();
    const auto& lines = layout.lines();
    // Backgrounds first, so neighbouring glyphs are not covered.
    for (const auto& p : pieces) {
        if (!p.attributes.backgroundColor) continue;
        const LineFragment& l = lines[p.line];
        save();
        setFillColor(*p.attributes.backgroundColor);
        // Keeps a canvas shadow from being cast by the background box; restore() brings it back
        // for the glyphs.
        clearShadow();
        // The height adds up to baseline + descent - top of the line. With top 10, baseline 22,
        // ascent 9 and descent 3 it is 12 + 3 = 15, so the box ends at 25.
        fillRect({origin.x + p.origin.x, origin.y + l.rect.minY(), p.width,
                  l.ascent + l.descent + (l.baseline - l.ascent - l.rect.minY())});
        restore();
    }
    // Guards the shared Pango context and is held until the last piece is drawn, as layouts are
    // used throughout the loop.
    std::lock_guard lock(pango::mutex());
    for (const auto& p : pieces) {
        const TextAttributes& a = p.attributes;
        std::string utf8 = utf::toUtf8(p.text);
        const bool underline = a.underlineStyle && *a.underlineStyle != UnderlineStyle::None;
        const bool strike = a.strikethroughStyle && *a.strikethroughStyle != UnderlineStyle::None;
        // Plain text the measurer shaped is drawn as it was shaped.
        PangoLayout* pl = underline || strike ? nullptr : pango::shaped(*a.font, utf8);
        // Taken for underlined or struck text, and when no shaped layout was available. The layout
        // is then built here from the font and text.
        if (!pl) {
            pl = pango_layout_new(pango::context());
            PangoFontDescription* desc = pango::newFontDescription(*a.font);
            pango_layout_set_font_description(pl, desc);
            pango_font_description_free(desc);
            pango_layout_set_single_paragraph_mode(pl, TRUE);
            pango_layout_set_text(pl, utf8.data(), static_cast<int>(utf8.size()));
            PangoAttrList* list = pango_attr_list_new();
            if (underline) {
                PangoUnderline u = *a.underlineStyle == UnderlineStyle::Double
                                       ? PANGO_UNDERLINE_DOUBLE
                                       : PANGO_UNDERLINE_SINGLE;
                pango_attr_list_insert(list, pango_attr_underline_new(u));
                // Without a colour of its own, the underline is drawn in the text colour. Pango
                // wants 16-bit channels, so 1.0 becomes 65535.
                if (a.underlineColor)
                    pango_attr_list_insert(
                        list, pango_attr_underline_color_new(guint16(a.underlineColor->r * 65535),
                                                             guint16(a.underlineColor->g * 65535),
                                                             guint16(a.underlineColor->b * 65535)));
            }
            if (strike) pango_attr_list_insert(list, pango_attr_strikethrough_new(TRUE));
            pango_layout_set_attributes(pl, list);
            // The layout holds its own reference to the list, so this one can go.
            pango_attr_list_unref(list);
        }
        // Pango positions a layout by its top, while the piece is placed by its baseline, so this
        // distance is subtracted below. A baseline at y = 30 with a distance of 12 puts the top at
        // 18.
        double baseline = pango_layout_get_baseline(pl) / double(PANGO_SCALE);
        Color color = a.foregroundColor.value_or(Color::black());

        save();
        // A piece without its own shadow keeps the one set on the canvas. The surrounding save and
        // restore stop one piece's shadow from reaching the next.
        if (a.shadow) setShadow(a.shadow->offset, a.shadow->blurRadius, a.shadow->color);
        d_->perform([&](cairo_t* c) {
            d_->fullMatrix(c);
            cairo_move_to(c, origin.x + p.origin.x, origin.y + p.origin.y - baseline);
            setColor(c, color);
            pango_cairo_show_layout(c, pl);
        });
        restore();
        // Shaped or newly built, the layout comes with a reference that this loop must give up.
        g_object_unref(pl);
    }
}

// Lays the text out in a container of the rectangle's size and draws it from the rectangle's
// origin, without setting a clip. The result is the area used, moved into the caller's
// coordinates.
Rect Canvas::drawAttributedText(const AttributedString& text, const Rect& rect,
                                const TextAttributes& defaults) {
    TextContainer container;
    container.size = rect.size;
    TextLayout layout(text, container, defaults);
    drawTextLayout(layout, rect.origin);
    return layout.usedRect().offsetBy(rect.minX(), rect.minY());
}

Rect Canvas::drawText(std::string_view utf8, const Rect& rect, const TextAttributes& attributes,
                      LineBreakMode mode) {
    TextAttributes a = attributes;
    ParagraphStyle ps = a.paragraphStyle.value_or(ParagraphStyle());
    // The line break mode argument counts just when the attributes bring no paragraph style;
    // otherwise the style's own mode wins.
    if (!a.paragraphStyle) ps.lineBreakMode = mode;
    a.paragraphStyle = ps;
    return drawAttributedText(AttributedString(utf8, a), rect);
}

}  // namespace gfx
