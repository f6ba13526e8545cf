#include "gfx/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>

#include "base/ConcurrentFor.h"
#include "gfx/Animation.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/EmitterLayer.h"
#include "gfx/GradientLayer.h"
#include "gfx/Layer.h"
#include "gfx/Path.h"
#include "gfx/ShapeLayer.h"
#include "gfx/Transition.h"

namespace gfx {

namespace {

struct Ctx {
    Canvas& canvas;
    cairo_t* cr;
    bool presentation;
};

void drawLayerIn(Ctx& ctx, const Layer& model);

// The canvas keeps its own transform (points to points, on top of its pixel scale); this puts
// the cairo user space of the moment into it so canvas drawing lands where the layer is.
void beginCanvasDrawing(Ctx& ctx) {
    cairo_matrix_t m;
    cairo_get_matrix(ctx.cr, &m);
    const double s = ctx.canvas.scale();
    ctx.canvas.save();
    ctx.canvas.concat(AffineTransform(m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s));
}

void setRenderColor(cairo_t* cr, const Color& c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
    cairo_new_path(cr);
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void applyTransform(cairo_t* cr, const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
}

double deviceScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
}

// A blurred silhouette of the current path, painted in `color` and moved by `offset`.
void drawShadow(cairo_t* cr, const Layer& l, const Path* path) {
    const Rect b = l.bounds();
    Rect box = path ? path->boundingBox() : b;
    if (box.isNull() || box.isEmpty()) return;
    double s = std::max(deviceScale(cr), 0.01);
    int radius = int(std::lround(l.shadowRadius() * s / 2));
    double margin = (radius * 3 + 2) / s;
    Rect area = box.insetBy(-margin, -margin);
    int pw = int(std::ceil(area.width() * s)), ph = int(std::ceil(area.height() * s));
    if (pw <= 0 || ph <= 0 || double(pw) * ph > 64e6) return;
    Bitmap bm(pw, ph);
    cairo_surface_t* surf = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bm.data()), CAIRO_FORMAT_ARGB32, pw, ph, bm.stride());
    cairo_t* c2 = cairo_create(surf);
    cairo_scale(c2, s, s);
    cairo_translate(c2, -area.minX(), -area.minY());
    if (path) {
        path->appendToNative(c2);
    } else {
        roundedRect(c2, b, l.cornerRadius());
    }
    cairo_set_source_rgba(c2, 0, 0, 0, 1);
    cairo_fill(c2);
    cairo_destroy(c2);
    cairo_surface_flush(surf);
    if (radius > 0) bm.boxBlur(radius, 3);
    cairo_surface_mark_dirty(surf);

    cairo_save(cr);
    cairo_translate(cr, l.shadowOffset().width, l.shadowOffset().height);
    cairo_translate(cr, area.minX(), area.minY());
    cairo_scale(cr, 1 / s, 1 / s);
    setRenderColor(cr, l.shadowColor(), l.shadowOpacity());
    cairo_mask_surface(cr, surf, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(surf);
}

Rect gravityRect(ContentsGravity g, const Rect& b, Size img) {
    if (img.width <= 0 || img.height <= 0) return b;
    double w = img.width, h = img.height;
    switch (g) {
        case ContentsGravity::Resize:
            return b;
        case ContentsGravity::ResizeAspect:
        case ContentsGravity::ResizeAspectFill: {
            double sx = b.width() / w, sy = b.height() / h;
            double sc = g == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
            w *= sc;
            h *= sc;
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        }
        default:
            break;
    }
    double x = b.midX() - w / 2, y = b.midY() - h / 2;
    switch (g) {
        case ContentsGravity::Top:
            y = b.minY();
            break;
        case ContentsGravity::Bottom:
            y = b.maxY() - h;
            break;
        case ContentsGravity::Left:
            x = b.minX();
            break;
        case ContentsGravity::Right:
            x = b.maxX() - w;
            break;
        case ContentsGravity::TopLeft:
            x = b.minX();
            y = b.minY();
            break;
        case ContentsGravity::TopRight:
            x = b.maxX() - w;
            y = b.minY();
            break;
        case ContentsGravity::BottomLeft:
            x = b.minX();
            y = b.maxY() - h;
            break;
        case ContentsGravity::BottomRight:
            x = b.maxX() - w;
            y = b.maxY() - h;
            break;
        default:
            break;
    }
    return {x, y, w, h};
}

// The pixels of a layer's draw(), kept from frame to frame until the layer asks to be
// redrawn. They are drawn on a bitmap of the layer's area in device pixels, with the layer's
// bounds at the same place within their first pixel as on the frame, and composited at whole
// pixel offsets, so a kept drawing lands on the pixels a fresh one would. A drawing that
// painted nothing is remembered as such and costs nothing. A layer too large to keep, under a
// rotation or an uneven scale, or clipping to its bounds (its clip would cover the edge pixels
// of a kept drawing a second time) is drawn directly.
constexpr double kMaxKeptPixels = 1 << 20;

void drawDirectly(Ctx& ctx, const Layer& model, double scale, Point phase) {
    beginCanvasDrawing(ctx);
    const uint64_t before = ctx.canvas.paintCount();
    model.draw(ctx.canvas);
    const bool painted = ctx.canvas.paintCount() != before;
    ctx.canvas.restore();
    if (painted || scale <= 0) {
        model.keepDrawnContent({});  // displayed; a scale of 0 never matches a later frame
        return;
    }
    Layer::DrawnContent nothing;
    nothing.scale = scale;
    nothing.phase = phase;
    nothing.bounds = model.bounds();
    model.keepDrawnContent(std::move(nothing));
}

void drawCachedContent(Ctx& ctx, const Layer& model) {
    cairo_matrix_t m;
    cairo_get_matrix(ctx.cr, &m);
    const double s = m.xx;
    const Rect b = model.bounds();
    // The canvas scale is part of what is drawn (shadow offsets and blurs are in points).
    if (m.xy != 0 || m.yx != 0 || m.xx != m.yy || std::fabs(s - ctx.canvas.scale()) > 1e-9 ||
        b.isEmpty()) {
        drawDirectly(ctx, model, 0, {});
        return;
    }
    // Where the bounds origin falls in device space: a whole pixel and a phase within it.
    const double dx = m.x0 + s * b.minX(), dy = m.y0 + s * b.minY();
    const double px = std::floor(dx + 1e-9), py = std::floor(dy + 1e-9);
    const Point phase{dx - px, dy - py};
    // Kept pixels never reach past the bounds: a layer wholly outside the clip (off screen, out
    // of the damaged areas, ahead of a curl's fold) is neither drawn nor composited. It keeps
    // asking to be drawn, so its area counts as damaged until it shows.
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(ctx.cr, &cx0, &cy0, &cx1, &cy1);
    const double e = 1 / s;  // the kept picture's edge pixels reach up to a pixel out
    if (b.maxX() + e <= cx0 || b.minX() - e >= cx1 || b.maxY() + e <= cy0 || b.minY() - e >= cy1)
        return;
    const Layer::DrawnContent* kept = model.drawnContent(s, phase);
    if (!kept) {
        const double w = std::ceil(phase.x + s * b.width() - 1e-9);
        const double h = std::ceil(phase.y + s * b.height() - 1e-9);
        if (w * h > kMaxKeptPixels) {
            drawDirectly(ctx, model, s, phase);
            return;
        }
        const int iw = std::max(1, int(w)), ih = std::max(1, int(h));
        // The last drawing's storage when it holds the new one and is not much larger: a layer
        // redrawn frame after frame, or a list's row shown again for another item of about its
        // size, does not go back to the allocator (nor fault in fresh pages).
        const auto* last = model.lastDrawnContent();
        Bitmap* old =
            last && last->pixels && last->pixels.use_count() == 1 ? last->pixels.get() : nullptr;
        const double had = old ? double(old->width()) * old->height() : 0;
        const double needed = double(iw) * ih;
        Bitmap storage;
        if (old && old->width() == iw && old->height() == ih) {
            storage = std::move(*old);
            storage.fill(Color::clear());
        } else if (had >= needed && had <= 2 * needed) {
            storage = Bitmap(iw, ih, old->releaseStorage());
        } else {
            storage = Bitmap(iw, ih);
        }
        auto canvas = Canvas::onPixels(std::move(storage), s);
        canvas->concat(
            AffineTransform::makeTranslation(phase.x / s - b.minX(), phase.y / s - b.minY()));
        model.draw(*canvas);
        Layer::DrawnContent fresh;
        fresh.scale = s;
        fresh.phase = phase;
        fresh.bounds = b;
        if (canvas->paintCount() > 0) fresh.pixels = std::make_shared<Bitmap>(canvas->takeBitmap());
        canvas.reset();
        model.keepDrawnContent(std::move(fresh));
        kept = model.drawnContent(s, phase);
        if (!kept) return;
    }
    if (!kept->pixels) return;  // draw() painted nothing
    const Bitmap& bm = *kept->pixels;
    // cairo wants a mutable pointer; the pixels are only read.
    cairo_surface_t* src = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bm.data())), CAIRO_FORMAT_ARGB32,
        bm.width(), bm.height(), bm.stride());
    cairo_save(ctx.cr);
    cairo_identity_matrix(ctx.cr);
    cairo_set_source_surface(ctx.cr, src, px, py);
    cairo_paint(ctx.cr);
    cairo_restore(ctx.cr);
    // Finished before the pixels can change: a group or recording target takes its own copy.
    cairo_surface_finish(src);
    cairo_surface_destroy(src);
}

// What the layer shows inside its shadow, opacity and mask: background, contents image, drawing,
// sublayers and border. A transition replaces this part.
void drawContent(Ctx& ctx, const Layer& model, const Layer& l) {
    cairo_t* cr = ctx.cr;
    const Rect b = l.bounds();
    if (!l.backgroundColor().isClear()) {
        roundedRect(cr, b, l.cornerRadius());
        setRenderColor(cr, l.backgroundColor());
        cairo_fill(cr);
    }

    cairo_save(cr);
    if (l.masksToBounds()) {
        roundedRect(cr, b, l.cornerRadius());
        cairo_clip(cr);
    }
    if (const auto& img = l.contents()) {
        double cs = l.contentsScale() > 0 ? l.contentsScale() : 1;
        Size imgSize{img->pixelWidth() / cs, img->pixelHeight() / cs};
        if (img->orientation() >= ImageOrientation::Left &&
            img->orientation() <= ImageOrientation::Right)
            imgSize = img->size() * (img->scale() / cs);
        Rect r = gravityRect(l.contentsGravity(), b, imgSize);
        beginCanvasDrawing(ctx);
        ctx.canvas.drawImage(*img, r);
        ctx.canvas.restore();
    }
    if (model.cachesContent() && l.masksToBounds()) {
        drawDirectly(ctx, model, 0, {});
    } else if (model.cachesContent()) {
        drawCachedContent(ctx, model);
    } else {
        // Shape, gradient and emitter layers draw their values of the moment.
        beginCanvasDrawing(ctx);
        l.draw(ctx.canvas);
        ctx.canvas.restore();
    }

    if (!model.sublayers().empty()) {
        if (!l.sublayerTransform().isIdentity()) {
            Point a{b.minX() + l.anchorPoint().x * b.width(),
                    b.minY() + l.anchorPoint().y * b.height()};
            cairo_translate(cr, a.x, a.y);
            applyTransform(cr, l.sublayerTransform().affine());
            cairo_translate(cr, -a.x, -a.y);
        }
        std::vector<const Layer*> order;
        for (const auto& s : model.sublayers()) order.push_back(s.get());
        std::stable_sort(order.begin(), order.end(), [](const Layer* x, const Layer* y) {
            return x->zPosition() < y->zPosition();
        });
        for (const Layer* s : order) drawLayerIn(ctx, *s);
    }
    cairo_restore(cr);

    if (l.borderWidth() > 0 && !l.borderColor().isClear()) {
        double w = l.borderWidth();
        Rect inner = b.insetBy(w / 2, w / 2);
        if (!inner.isNull()) {
            roundedRect(cr, inner, std::max(0.0, l.cornerRadius() - w / 2));
            cairo_set_line_width(cr, w);
            setRenderColor(cr, l.borderColor());
            cairo_stroke(cr);
        }
    }
}

// ---- Transitions ----
// The old content is the picture the transition took when it was added; the new content is the
// layer's content drawn now (its sublayers mid-way in their own animations). Both are composited
// inside the layer's bounds at the transition's eased progress p (0 = old, 1 = new).

// Where the new content starts (offset at p = 0) for a push, moveIn or reveal from `subtype`.
Point entryOffset(const std::string& subtype, const Rect& b) {
    if (subtype == TransitionSubtype::FromRight) return {b.width(), 0};
    if (subtype == TransitionSubtype::FromTop) return {0, -b.height()};
    if (subtype == TransitionSubtype::FromBottom) return {0, b.height()};
    return {-b.width(), 0};  // fromLeft, also when no side is named
}

struct Faces {
    cairo_t* cr;
    Rect bounds;
    cairo_surface_t* old = nullptr;  // null when the layer showed nothing before
    double oldScale = 1;
    bool oldOpaque = false;  // every pixel of `old` is opaque
    cairo_pattern_t* fresh = nullptr;
    // Without `fresh`: draws the new content straight onto the target (a transition that shows
    // it once, whole and unfaded, needs no copy of it).
    std::function<void()> drawFresh;

    // Paints the old content moved by `offset` under the current transform.
    void paintOld(Point offset, double alpha = 1) const {
        if (!old) return;
        cairo_save(cr);
        cairo_translate(cr, bounds.minX() + offset.x, bounds.minY() + offset.y);
        cairo_scale(cr, 1 / oldScale, 1 / oldScale);
        cairo_set_source_surface(cr, old, 0, 0);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    // Fills the current path with one face (the old content, or the new one) mapped by `map`
    // (content coordinates to layer coordinates; none: in place), sampled with `filter`.
    void fillFace(bool oldFace, const cairo_matrix_t* map, cairo_filter_t filter) const {
        if (oldFace ? !old : !(fresh || drawFresh)) {
            cairo_new_path(cr);
            return;
        }
        cairo_save(cr);
        if (!oldFace && !fresh) {
            cairo_clip(cr);
            if (map) cairo_transform(cr, map);
            drawFresh();
            cairo_restore(cr);
            return;
        }
        if (map) cairo_transform(cr, map);
        if (oldFace) {
            cairo_translate(cr, bounds.minX(), bounds.minY());
            cairo_scale(cr, 1 / oldScale, 1 / oldScale);
            cairo_set_source_surface(cr, old, 0, 0);
        } else {
            cairo_set_source(cr, fresh);
        }
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_fill(cr);  // the path keeps the place it was given in
        cairo_restore(cr);
    }
    void paintNew(Point offset, double alpha = 1) const {
        cairo_save(cr);
        cairo_translate(cr, offset.x, offset.y);
        if (fresh) {
            cairo_set_source(cr, fresh);
            cairo_paint_with_alpha(cr, alpha);
        } else if (drawFresh) {
            drawFresh();
        }
        cairo_restore(cr);
    }
};

// A picture over the same pixels as `surface` (an image surface, device offset kept), for use on
// another thread: cairo and pixman count their references to a picture without locks, so each
// thread reads a shared picture through a wrapper of its own. Null when `surface` is not an image.
cairo_surface_t* wrapImage(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return nullptr;
    cairo_surface_t* w = cairo_image_surface_create_for_data(
        data, cairo_image_surface_get_format(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(surface, &dx, &dy);
    cairo_surface_set_device_offset(w, dx, dy);
    return w;
}

// fill(faces, i) for the pieces 0 .. count - 1 of a face drawn onto f.cr's target, spread over
// several cores. Each core draws through a copy of `f` with a cairo context of its own onto the
// target's pixels (the same matrix and clip) and wrappers of its own of both pictures. The
// pieces must cover device pixels no other piece covers. On one context, in order, when the
// target's pixels or the pictures cannot be shared (not images in memory, a clip that is not
// a list of rectangles, new content drawn straight onto the target).
void fillApart(const Faces& f, int count, const std::function<void(const Faces&, int)>& fill) {
    cairo_t* cr = f.cr;
    const int width = base::concurrentForWidth();
    const int contexts = width > 1 ? std::min(count, 2 * width) : 1;
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_surface_t* freshSurface = nullptr;
    const bool shareable =
        contexts > 1 && !f.drawFresh &&
        cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        (!f.old || cairo_surface_get_type(f.old) == CAIRO_SURFACE_TYPE_IMAGE) &&
        (!f.fresh || (cairo_pattern_get_type(f.fresh) == CAIRO_PATTERN_TYPE_SURFACE &&
                      cairo_pattern_get_surface(f.fresh, &freshSurface) == CAIRO_STATUS_SUCCESS &&
                      cairo_surface_get_type(freshSurface) == CAIRO_SURFACE_TYPE_IMAGE));
    cairo_rectangle_list_t* clip = nullptr;
    if (shareable) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        clip = cairo_copy_clip_rectangle_list(cr);
        cairo_restore(cr);
    }
    if (!clip || clip->status != CAIRO_STATUS_SUCCESS) {
        if (clip) cairo_rectangle_list_destroy(clip);
        for (int i = 0; i < count; ++i) fill(f, i);
        return;
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* pixels = wrapImage(target);
    std::vector<Faces> copies(std::size_t(contexts), f);
    for (Faces& c : copies) {
        c.cr = cairo_create(pixels);
        for (int i = 0; i < clip->num_rectangles; ++i) {
            const cairo_rectangle_t& r = clip->rectangles[i];
            cairo_rectangle(c.cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(c.cr);
        cairo_set_matrix(c.cr, &m);
        c.old = wrapImage(f.old);
        if (f.fresh) {
            cairo_surface_t* w = wrapImage(freshSurface);
            c.fresh = cairo_pattern_create_for_surface(w);
            cairo_surface_destroy(w);
            cairo_matrix_t pm;
            cairo_pattern_get_matrix(f.fresh, &pm);
            cairo_pattern_set_matrix(c.fresh, &pm);
            cairo_pattern_set_extend(c.fresh, cairo_pattern_get_extend(f.fresh));
            cairo_pattern_set_filter(c.fresh, cairo_pattern_get_filter(f.fresh));
        }
    }
    cairo_rectangle_list_destroy(clip);
    base::concurrentFor(contexts, [&](int k) {
        const Faces& c = copies[std::size_t(k)];
        for (int i = count * k / contexts; i < count * (k + 1) / contexts; ++i) fill(c, i);
        cairo_surface_flush(cairo_get_target(c.cr));
    });
    for (Faces& c : copies) {
        cairo_destroy(c.cr);
        if (c.old) cairo_surface_destroy(c.old);
        if (c.fresh) cairo_pattern_destroy(c.fresh);
    }
    cairo_surface_finish(pixels);
    cairo_surface_destroy(pixels);
    cairo_surface_mark_dirty(target);
}

// The part of the convex polygon `poly` where dot(u, x) >= s (or < s when `below`).
std::vector<Point> cutPolygon(const std::vector<Point>& poly, Point u, double s, bool below) {
    auto side = [&](Point x) {
        double d = u.x * x.x + u.y * x.y - s;
        return below ? -d : d;
    };
    std::vector<Point> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Point a = poly[i], b = poly[(i + 1) % poly.size()];
        double da = side(a), db = side(b);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            double t = da / (da - db);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

// The part of `r` where dot(u, x) >= s (or < s when `below`), as a polygon.
std::vector<Point> halfPlane(const Rect& r, Point u, double s, bool below) {
    return cutPolygon(
        {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}}, u,
        s, below);
}

void polygonPath(cairo_t* cr, const std::vector<Point>& poly) {
    cairo_new_path(cr);
    for (std::size_t i = 0; i < poly.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, poly[i].x, poly[i].y);
        else
            cairo_line_to(cr, poly[i].x, poly[i].y);
    }
    cairo_close_path(cr);
}

// A smooth pattern (a gradient) painted over `area` at one sample per few device pixels and
// stretched back with bilinear filtering: the gradient is then worked out for one pixel in 64 of
// the area, and the stretch takes the compositor's fast path for scaled images. Linear gradients
// come back within a level of the exact ones. Null when the target's transform is not a plain
// scale (the caller then fills with the pattern itself).
cairo_pattern_t* coarseCopy(cairo_t* cr, cairo_pattern_t* smooth, const std::vector<Point>& area) {
    constexpr double kDevicePixelsPerSample = 8;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || area.empty()) return nullptr;
    const double stepX = kDevicePixelsPerSample / m.xx, stepY = kDevicePixelsPerSample / m.yy;
    double minX = area[0].x, minY = area[0].y, maxX = minX, maxY = minY;
    for (const Point& p : area) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // One sample of margin on each side, so the edges are stretched from samples of their own.
    minX -= stepX;
    minY -= stepY;
    const int width = int(std::ceil((maxX - minX) / stepX)) + 2;
    const int height = int(std::ceil((maxY - minY) / stepY)) + 2;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    cairo_surface_t* samples = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(samples) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(samples);
        return nullptr;
    }
    cairo_t* painter = cairo_create(samples);
    cairo_scale(painter, 1 / stepX, 1 / stepY);
    cairo_translate(painter, -minX, -minY);
    cairo_set_operator(painter, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(painter, smooth);
    cairo_paint(painter);
    cairo_destroy(painter);
    cairo_pattern_t* stretched = cairo_pattern_create_for_surface(samples);
    cairo_surface_destroy(samples);  // the pattern keeps it
    cairo_matrix_t toSamples;
    cairo_matrix_init_scale(&toSamples, 1 / stepX, 1 / stepY);
    cairo_matrix_translate(&toSamples, -minX, -minY);
    cairo_pattern_set_matrix(stretched, &toSamples);
    cairo_pattern_set_extend(stretched, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(stretched, CAIRO_FILTER_BILINEAR);
    return stretched;
}

// x -> m(x) for each point.
std::vector<Point> mapPoints(const cairo_matrix_t& m, const std::vector<Point>& poly) {
    std::vector<Point> out;
    out.reserve(poly.size());
    for (Point x : poly) {
        double xx = x.x, yy = x.y;
        cairo_matrix_transform_point(&m, &xx, &yy);
        out.push_back({xx, yy});
    }
    return out;
}

// `first` applied, then `second`.
cairo_matrix_t thenApply(const cairo_matrix_t& first, const cairo_matrix_t& second) {
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &first, &second);
    return m;
}

// A flip in perspective: the face turns about the middle line of the bounds (vertical, or
// horizontal for flips from the top and bottom), the old face away for the first half, the new
// face in for the second. The eye is two sizes of the layer away from it, and the face recedes
// as it turns so that its near edge keeps to the bounds. `sign` -1 brings the left (top) edge
// of the old face towards the eye, +1 the right (bottom) edge.
// Perspective is not affine: the face is drawn in strips across the turning direction, each
// mapped by the scale of its middle, so no strip's corner is off by more than about a device
// pixel. Where the plane's axes run along the device's, the strips meet at whole device pixels
// and the scale changes by the same step in each; a strip is then filled as the rectangle of
// whole pixel rows that all its columns cover (the compositor's fast path for a scaled
// picture) and the two slivers above and below it, instead of as one slanted shape.
// How the current matrix of `cr` maps two worked-out axes to device pixels when each runs along
// a device axis: pixels per unit and offset along the first (a) and the second (b). All 0 when the
// matrix turns or shears them.
struct DeviceAxes {
    double sa = 0, oa = 0, sb = 0, ob = 0;
};
DeviceAxes deviceAxes(cairo_t* cr) {
    cairo_matrix_t md;
    cairo_get_matrix(cr, &md);
    if (md.xy == 0 && md.yx == 0) return {md.xx, md.x0, md.yy, md.y0};
    if (md.xx == 0 && md.yy == 0) return {md.yx, md.y0, md.xy, md.x0};
    return {};
}

void drawFlip(const Faces& f, double p, bool vertical, double sign) {
    cairo_t* cr = f.cr;
    const bool oldFace = p < 0.5;
    const double angle = oldFace ? M_PI * p : M_PI * p - M_PI;  // the face's turn from face-on
    const double c = std::cos(angle), sn = std::sin(angle);
    if (c < 1e-4) return;  // edge-on
    // Worked out across x; a vertical flip swaps the axes on the way in and out.
    cairo_matrix_t swap;
    cairo_matrix_init(&swap, 0, 1, 1, 0, 0, 0);
    const Rect b = vertical
                       ? Rect{f.bounds.minY(), f.bounds.minX(), f.bounds.height(), f.bounds.width()}
                       : f.bounds;
    const double hw = b.width() / 2, hh = b.height() / 2, cx = b.midX(), cy = b.midY();
    if (hw <= 0 || hh <= 0) return;
    const double eye = 2 * std::max(b.width(), b.height());
    const double recede = hw * std::fabs(sn);
    const double sigma = sign * sn;
    // The scale of the face's column at X from the middle, seen from the eye.
    auto scaleAt = [&](double X) { return eye / (eye + recede - sigma * X); };
    const double dev = std::max(deviceScale(cr), 1e-3);
    const double spread = std::fabs(scaleAt(hw) - scaleAt(-hw));
    const int strips = std::clamp(int(std::ceil(hh * dev * spread)) + 1, 1, 512);
    cairo_save(cr);
    if (vertical) cairo_transform(cr, &swap);
    // The strip of the face between columns X0 and X1, seen between x0 and x1 (past x1 by
    // `reach`); with rows > 0, the rectangle of whole device rows is filled apart.
    auto fillStrip = [&](const Faces& g, double X0, double X1, double x0, double x1, double reach,
                         bool rows, double rowScale, double rowOffset) {
        cairo_t* cr = g.cr;
        const double k0 = scaleAt(X0), k1 = scaleAt(X1), km = scaleAt((X0 + X1) / 2);
        const double sx = (x1 - x0) / (X1 - X0);
        cairo_matrix_t strip;
        cairo_matrix_init(&strip, sx, 0, 0, km, x0 - (cx + X0) * sx, cy - cy * km);
        const cairo_matrix_t map = vertical ? thenApply(swap, strip) : strip;
        const double x1e = x1 + reach;
        const double kmin = std::min(k0, k1), kmax = std::max(k0, k1);
        const double top =
            rows
                ? (std::ceil(rowScale * (cy - hh * kmin) + rowOffset - 1e-9) - rowOffset) / rowScale
                : 0;
        const double bottom =
            rows ? (std::floor(rowScale * (cy + hh * kmin) + rowOffset + 1e-9) - rowOffset) /
                       rowScale
                 : 0;
        if (!rows || bottom <= top) {
            cairo_new_path(cr);
            cairo_move_to(cr, x0, cy - hh * k0);
            cairo_line_to(cr, x1e, cy - hh * k1);
            cairo_line_to(cr, x1e, cy + hh * k1);
            cairo_line_to(cr, x0, cy + hh * k0);
            cairo_close_path(cr);
            g.fillFace(oldFace, &map, CAIRO_FILTER_BILINEAR);
            return;
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, x0, top, x1e - x0, bottom - top);
        g.fillFace(oldFace, &map, CAIRO_FILTER_BILINEAR);
        if (top > cy - hh * kmax) {
            cairo_new_path(cr);
            cairo_move_to(cr, x0, cy - hh * k0);
            cairo_line_to(cr, x1e, cy - hh * k1);
            cairo_line_to(cr, x1e, top);
            cairo_line_to(cr, x0, top);
            cairo_close_path(cr);
            g.fillFace(oldFace, &map, CAIRO_FILTER_BILINEAR);
        }
        if (bottom < cy + hh * kmax) {
            cairo_new_path(cr);
            cairo_move_to(cr, x0, bottom);
            cairo_line_to(cr, x1e, bottom);
            cairo_line_to(cr, x1e, cy + hh * k1);
            cairo_line_to(cr, x0, cy + hh * k0);
            cairo_close_path(cr);
            g.fillFace(oldFace, &map, CAIRO_FILTER_BILINEAR);
        }
    };
    // Device pixels per unit and offset along the worked-out x (a) and y (b), when each runs
    // along a device axis the same way.
    const DeviceAxes axes = deviceAxes(cr);
    const double sa = axes.sa, oa = axes.oa, sbb = axes.sb, ob = axes.ob;
    if (sa > 0 && sbb > 0) {
        // Strip ends at whole device pixels, at about equal steps of the scale; the column of
        // the face seen at each end is the exact inverse of x = X c scaleAt(X).
        auto columnAt = [&](double x) {
            const double d = x - cx;
            return d * (eye + recede) / (c * eye + d * sigma);
        };
        const double kl = scaleAt(-hw), kr = scaleAt(hw);
        const double endDevice = sa * (cx + hw * c * kr) + oa;
        double X0 = -hw, d0 = sa * (cx - hw * c * kl) + oa;
        // Strips between whole device columns: each covers pixels of its own.
        struct Strip {
            double X0, X1, x0, x1;
        };
        std::vector<Strip> list;
        list.reserve(std::size_t(strips));
        for (int i = 1; i <= strips; ++i) {
            double X1 = hw, d1 = endDevice;
            if (i < strips) {
                const double k = kl + (kr - kl) * i / strips;
                const double Xk = (eye + recede - eye / k) / sigma;
                d1 = std::round(sa * (cx + Xk * c * scaleAt(Xk)) + oa);
                if (d1 <= d0 || d1 >= endDevice) continue;
                X1 = columnAt((d1 - oa) / sa);
            }
            list.push_back({X0, X1, (d0 - oa) / sa, (d1 - oa) / sa});
            X0 = X1;
            d0 = d1;
        }
        fillApart(f, int(list.size()), [&](const Faces& g, int i) {
            const Strip& st = list[std::size_t(i)];
            fillStrip(g, st.X0, st.X1, st.x0, st.x1, 0, true, sbb, ob);
        });
    } else {
        const double overlap = 1 / dev;  // the next strip paints over the seam
        for (int i = 0; i < strips; ++i) {
            const double X0 = -hw + 2 * hw * i / strips, X1 = -hw + 2 * hw * (i + 1) / strips;
            fillStrip(f, X0, X1, cx + X0 * c * scaleAt(X0), cx + X1 * c * scaleAt(X1),
                      i + 1 < strips ? overlap : 0, false, 1, 0);
        }
    }
    cairo_restore(cr);
}

void fillPolygon(cairo_t* cr, const std::vector<Point>& poly, double r, double g, double b,
                 double a) {
    if (poly.size() < 3 || a <= 0) return;
    polygonPath(cr, poly);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_fill(cr);
}

// Widens [lo, hi] by where the row at y crosses the convex polygon `poly`.
void rowSpan(const std::vector<Point>& poly, double y, double& lo, double& hi) {
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], c = poly[(i + 1) % poly.size()];
        if ((a.y <= y) == (c.y <= y)) continue;
        const double x = a.x + (y - a.y) / (c.y - a.y) * (c.x - a.x);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
}

// The shading of the roll at angle th (radians from where the paper leaves the page): the
// back of the paper on the upper half, lit from above, dark at the outer edge and bright on top;
// the face seen from inside on the lower half, darkening as it turns away from the light.
double backLight(double th) {
    return 0.58 + 0.42 * -std::cos(th);
}
double faceShade(double th) {
    return 0.5 * (1 - std::cos(th));
}

// The roll of drawCurl (paper behind the fold s at angle t / r around the cylinder), in strips
// of about two device pixels of paper, each an affine picture: for any transform.
void drawRollStrips(const Faces& f, bool face, const Rect& b, Point u, double s, double r,
                    double dev) {
    cairo_t* cr = f.cr;
    const int steps = std::clamp(int(std::ceil(r * dev * M_PI / 2 / 2)), 3, 96);
    const double seam = 1 / (dev * r);  // a device pixel of paper, as an angle
    auto rollStrip = [&](double th0, double th1, bool upper) {
        const double ws0 = -r * th0, ws1 = -r * th1;
        const double wd0 = -r * std::sin(th0), wd1 = -r * std::sin(th1);
        const auto source =
            cutPolygon(halfPlane(b, u, s + ws1 - r * seam, false), u, s + ws0, true);
        if (source.size() < 3) return;
        // Paper between the two angles moves along u, squeezed to its seen width (mirrored on
        // the upper half): w -> wd0 + c (w - ws0).
        const double c = (wd1 - wd0) / (ws1 - ws0), k = c - 1;
        const double off = k * (-s - ws0) + wd0 - ws0;
        cairo_matrix_t m;
        cairo_matrix_init(&m, 1 + k * u.x * u.x, k * u.x * u.y, k * u.x * u.y, 1 + k * u.y * u.y,
                          off * u.x, off * u.y);
        const auto seen = mapPoints(m, source);
        polygonPath(cr, seen);
        f.fillFace(face, &m, CAIRO_FILTER_FAST);
        const double th = (th0 + th1) / 2;
        if (upper) {
            // The back of the paper, lit from above: dark at the outer edge, bright on top.
            const double light = backLight(th);
            fillPolygon(cr, seen, 0.97 * light, 0.97 * light, 0.95 * light, 0.86);
        } else {
            // The face, seen from inside the roll, turning away from the light.
            fillPolygon(cr, seen, 0, 0, 0, faceShade(th));
        }
    };
    for (int i = 0; i < steps; ++i)
        rollStrip(M_PI / 2 * i / steps, M_PI / 2 * (i + 1) / steps, false);
    for (int i = 0; i < steps; ++i)
        rollStrip(M_PI / 2 + M_PI / 2 * i / steps, M_PI / 2 + M_PI / 2 * (i + 1) / steps, true);
}

// The same roll, and the part lying flat on its back ahead of it (up to backLength from the
// fold), worked out for each device pixel on an upright scale: drawn as strips and mirrored
// polygons they would cost a pass over each one's whole bounding box. Each pixel finds the paper
// above it (the flat back, the upper half of the cylinder, else the lower) and samples the
// curling face there. False when the transform is not an upright scale or the face's pixels
// cannot be read; the caller then draws strips.
bool drawRollPixels(const Faces& f, bool face, const Rect& b, Point u, double s, double r,
                    double backLength) {
    cairo_t* cr = f.cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.xx != m.yy || r <= 0) return false;
    const double scale = m.xx;
    // The face's pixels, and where a point of the layer falls in them.
    cairo_surface_t* pixels = nullptr;
    double faceScale = 1;
    if (face) {
        if (!f.old) return true;  // nothing was shown before: no paper to roll
        pixels = cairo_surface_reference(f.old);
        faceScale = f.oldScale;
    } else {
        if (!f.fresh) return false;
        const int w = int(std::ceil(b.width() * scale)), h = int(std::ceil(b.height() * scale));
        if (w <= 0 || h <= 0) return true;
        pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* c2 = cairo_create(pixels);
        cairo_scale(c2, scale, scale);
        cairo_translate(c2, -b.minX(), -b.minY());
        cairo_set_source(c2, f.fresh);
        cairo_paint(c2);
        cairo_destroy(c2);
        faceScale = scale;
    }
    cairo_surface_flush(pixels);
    const auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(pixels));
    const int sw = cairo_image_surface_get_width(pixels),
              sh = cairo_image_surface_get_height(pixels);
    const int sstride = cairo_image_surface_get_stride(pixels) / 4;
    if (!src || sw <= 0 || sh <= 0) {
        cairo_surface_destroy(pixels);
        return true;
    }

    // The band's device pixels: the page where -r <= w <= backLength, within the clip.
    const double wEnd = std::max(0.0, backLength);
    const auto band = cutPolygon(halfPlane(b, u, s - r, false), u, s + wEnd, true);
    if (band.size() < 3) {
        cairo_surface_destroy(pixels);
        return true;
    }
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Point p : band) {
        x0 = std::min(x0, p.x * scale + m.x0);
        x1 = std::max(x1, p.x * scale + m.x0);
        y0 = std::min(y0, p.y * scale + m.y0);
        y1 = std::max(y1, p.y * scale + m.y0);
    }
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const int px0 = int(std::floor(std::max(x0, cx0 * scale + m.x0)));
    const int py0 = int(std::floor(std::max(y0, cy0 * scale + m.y0)));
    const int px1 = int(std::ceil(std::min(x1, cx1 * scale + m.x0)));
    const int py1 = int(std::ceil(std::min(y1, cy1 * scale + m.y0)));
    if (px1 <= px0 || py1 <= py0) {
        cairo_surface_destroy(pixels);
        return true;
    }
    // Drawn straight onto the target's pixels when they can be reached and the clip is a list
    // of rectangles (the damaged areas, the bounds); else onto a picture of the band's box
    // painted over the target.
    std::vector<std::array<int, 4>> clips;  // device pixels: x0, y0, x1, y1
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_surface_t* out = nullptr;
    std::uint32_t* dst = nullptr;
    int dstride = 0, ox = 0, oy = 0;  // ox, oy: where device pixel (0, 0) lies in `dst`
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        (cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 ||
         cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24)) {
        if (cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr)) {
            if (list->status == CAIRO_STATUS_SUCCESS) {
                double dx = 0, dy = 0;
                cairo_surface_get_device_offset(target, &dx, &dy);
                cairo_surface_flush(target);
                dst = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
                dstride = cairo_image_surface_get_stride(target) / 4;
                ox = int(std::lround(dx));
                oy = int(std::lround(dy));
                const int tw = cairo_image_surface_get_width(target);
                const int th = cairo_image_surface_get_height(target);
                for (int i = 0; i < list->num_rectangles; ++i) {
                    const cairo_rectangle_t& c = list->rectangles[i];
                    std::array<int, 4> r4{
                        std::max({px0, int(std::ceil(c.x * scale + m.x0 - 1e-6)), -ox}),
                        std::max({py0, int(std::ceil(c.y * scale + m.y0 - 1e-6)), -oy}),
                        std::min(
                            {px1, int(std::floor((c.x + c.width) * scale + m.x0 + 1e-6)), tw - ox}),
                        std::min({py1, int(std::floor((c.y + c.height) * scale + m.y0 + 1e-6)),
                                  th - oy})};
                    if (r4[0] < r4[2] && r4[1] < r4[3]) clips.push_back(r4);
                }
            }
            cairo_rectangle_list_destroy(list);
        }
    }
    if (!dst) {
        out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px1 - px0, py1 - py0);
        dst = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out));
        dstride = cairo_image_surface_get_stride(out) / 4;
        ox = -px0;
        oy = -py0;
        clips = {{px0, py0, px1, py1}};
    }
    // Paper over what is there (premultiplied).
    auto put = [](std::uint32_t& d, std::uint32_t pixel) {
        const std::uint32_t a = pixel >> 24;
        if (a == 255) {
            d = pixel;
            return;
        }
        const std::uint32_t keep = 255 - a;
        const std::uint32_t rb = ((d & 0xff00ff) * keep + 0x800080) >> 8 & 0xff00ff;
        const std::uint32_t ag = ((d >> 8 & 0xff00ff) * keep + 0x800080) >> 8 & 0xff00ff;
        d = pixel + (rb | ag << 8);
    };

    // Per step of w (a quarter of a device pixel): the angles of the two halves seen there and
    // their shading, in fixed point.
    const int steps = std::max(2, int(std::ceil(r * scale * 4)));
    struct Step {
        float tUpper, tLower;                 // paper distance behind the fold
        std::uint32_t lightUpper, keepLower;  // 0..256
    };
    std::vector<Step> table(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double w = -r + r * i / steps;  // -r .. 0
        const double lower = std::asin(std::clamp(-w / r, 0.0, 1.0));
        const double upper = M_PI - lower;
        table[std::size_t(i)] = {float(r * upper), float(r * lower),
                                 std::uint32_t(std::lround(256 * backLight(upper))),
                                 std::uint32_t(std::lround(256 * (1 - faceShade(lower))))};
    }
    // The back of the paper: 86% paper over the print showing through.
    const std::uint32_t paperAlpha = 220;            // of 256
    const std::uint32_t paper[3] = {247, 247, 242};  // r, g, b
    const double inv = 1 / scale;
    const float fx0 = float(b.minX()), fy0 = float(b.minY());
    const float fs = float(faceScale);
    const float ux = float(u.x), uy = float(u.y), fr = float(r);
    const float tableScale = float(steps / r);
    // The face's pixel under a point of the layer; false off the page.
    auto sample = [&](float x, float y, std::uint32_t& pixel) {
        const float sx = (x - fx0) * fs, sy = (y - fy0) * fs;
        if (!(sx >= 0 && sy >= 0 && sx < float(sw) && sy < float(sh))) return false;
        pixel = src[std::size_t(sy) * std::size_t(sstride) + std::size_t(sx)];
        return true;
    };
    // The print showing faintly through paper lit by `light` (of 256).
    // Both byte lanes of a word at once: red and blue, then alpha and green. The paper's share
    // for a light is worked out once; keep + paperAlpha = 256, so no lane can overflow.
    auto paperShare = [&](std::uint32_t light) {
        auto lit = [&](int c) { return (paper[c] * std::min<std::uint32_t>(light, 256) >> 8); };
        return std::pair<std::uint32_t, std::uint32_t>{
            (lit(0) * paperAlpha) << 16 | lit(2) * paperAlpha,
            (255 * paperAlpha) << 16 | lit(1) * paperAlpha};
    };
    const auto flatPaper = paperShare(256);
    auto backOfPaper = [&](std::uint32_t pixel, const std::pair<std::uint32_t, std::uint32_t>& p) {
        const std::uint32_t keep = 256 - paperAlpha;
        const std::uint32_t rb = ((pixel & 0xff00ff) * keep + p.first) >> 8 & 0xff00ff;
        const std::uint32_t ag = ((pixel >> 8 & 0xff00ff) * keep + p.second) & 0xff00ff00;
        return rb | ag;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> upperPaper;
    upperPaper.reserve(table.size());
    for (const Step& st : table) upperPaper.push_back(paperShare(st.lightUpper));
    const float wFrom = -fr;
    // The roll's band and the flat back as polygons of the layer.
    const auto roll = cutPolygon(halfPlane(b, u, s - r, false), u, s, true);
    const double flip = 2 * s - M_PI * r;
    cairo_matrix_t mirror;
    cairo_matrix_init(&mirror, 1 - 2 * u.x * u.x, -2 * u.x * u.y, -2 * u.x * u.y, 1 - 2 * u.y * u.y,
                      flip * u.x, flip * u.y);
    const auto backSource = halfPlane(b, u, s - M_PI * r, true);
    const auto back =
        wEnd > 0 && backSource.size() >= 3 ? mapPoints(mirror, backSource) : std::vector<Point>{};
    // Rows are independent: each writes only its own pixels.
    auto drawRow = [&](const std::array<int, 4>& clip, int py) {
        std::uint32_t* row = dst + std::size_t(py + oy) * dstride + ox;
        const double Y = (py + 0.5 - m.y0) * inv;
        // Only the row's pixels under the flat back or in the roll's band are visited.
        // The paper lying on its back: its source moves linearly along the row.
        double blo = 1e300, bhi = -1e300;
        rowSpan(back, Y, blo, bhi);
        if (blo <= bhi) {
            const int from = std::max(clip[0], int(std::floor(blo * scale + m.x0)) - 1);
            const int to = std::min(clip[2], int(std::ceil(bhi * scale + m.x0)) + 1);
            const double X0 = (from + 0.5 - m.x0) * inv;
            const double w0 = u.x * X0 + u.y * Y - s;
            const double d0 = -2 * w0 - M_PI * r;
            double fx = (X0 + d0 * u.x - b.minX()) * faceScale;
            double fy = (Y + d0 * u.y - b.minY()) * faceScale;
            const double dfx = inv * (1 - 2 * u.x * u.x) * faceScale;
            const double dfy = inv * (-2 * u.x * u.y) * faceScale;
            for (int px = from; px < to; ++px, fx += dfx, fy += dfy) {
                if (!(fx >= 0 && fy >= 0 && fx < sw && fy < sh)) continue;
                put(row[px],
                    backOfPaper(src[std::size_t(fy) * std::size_t(sstride) + std::size_t(fx)],
                                flatPaper));
            }
        }
        // The roll.
        double lo = 1e300, hi = -1e300;
        rowSpan(roll, Y, lo, hi);
        if (lo > hi) return;
        const int from = std::max(clip[0], int(std::floor(lo * scale + m.x0)) - 1);
        const int to = std::min(clip[2], int(std::ceil(hi * scale + m.x0)) + 1);
        if (from >= to) return;
        const double X0 = (from + 0.5 - m.x0) * inv;
        float X = float(X0), w = float(u.x * X0 + u.y * Y - s);
        const float fY = float(Y), dX = float(inv), dw = float(u.x * inv);
        for (int px = from; px < to; ++px, X += dX, w += dw) {
            if (w < wFrom || w > 0) continue;
            std::uint32_t pixel;
            const std::size_t at = std::size_t(int((w + fr) * tableScale + 0.5f));
            const Step& st = table[at];
            // The upper half lies over the lower: the back of the paper when there is paper.
            float d = -st.tUpper - w;
            if (sample(X + d * ux, fY + d * uy, pixel)) {
                put(row[px], backOfPaper(pixel, upperPaper[at]));
                continue;
            }
            d = -st.tLower - w;
            if (sample(X + d * ux, fY + d * uy, pixel)) {
                const std::uint32_t k = st.keepLower;
                put(row[px], ((pixel >> 24) << 24) | ((((pixel >> 16) & 255) * k >> 8) << 16) |
                                 ((((pixel >> 8) & 255) * k >> 8) << 8) | ((pixel & 255) * k >> 8));
            }
        }
    };
    constexpr int kRowsAPiece = 24;
    struct Piece {
        const std::array<int, 4>* clip;
        int from, to;
    };
    std::vector<Piece> pieces;
    for (const auto& clip : clips)
        for (int py = clip[1]; py < clip[3]; py += kRowsAPiece)
            pieces.push_back({&clip, py, std::min(clip[3], py + kRowsAPiece)});
    base::concurrentFor(int(pieces.size()), [&](int i) {
        const Piece& piece = pieces[std::size_t(i)];
        for (int py = piece.from; py < piece.to; ++py) drawRow(*piece.clip, py);
    });
    if (out) {
        cairo_surface_mark_dirty(out);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, out, px0, py0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(out);
    } else {
        for (const auto& clip : clips)
            cairo_surface_mark_dirty_rectangle(target, clip[0] + ox, clip[1] + oy,
                                               clip[2] - clip[0], clip[3] - clip[1]);
    }
    cairo_surface_destroy(pixels);
    return true;
}

// Clips to the part of `b` behind the fold (where dot(u, x) < s, for u pointing up), widened to
// whole device pixels in columns of a few pixels and reaching at least two device pixels past
// the fold. Nothing is clipped unless the transform is an upright scale.
void clipBehindFold(cairo_t* cr, const Rect& b, Point u, double s) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || u.y >= 0) return;
    constexpr int kColumns = 32;     // device pixels
    constexpr double kMargin = 2.5;  // device pixels past the fold, upwards
    const int x0 = int(std::floor(b.minX() * m.xx + m.x0));
    const int x1 = int(std::ceil(b.maxX() * m.xx + m.x0));
    const double bottom = std::ceil(b.maxY() * m.yy + m.y0);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (int x = x0; x < x1; x += kColumns) {
        const int xe = std::min(x1, x + kColumns);
        // The fold's height at the column's two ends: u.x x + u.y y = s.
        const double y0 = (s - u.x * (x - m.x0) / m.xx) / u.y;
        const double y1 = (s - u.x * (xe - m.x0) / m.xx) / u.y;
        const double top = std::floor(std::min(y0, y1) * m.yy + m.y0 - kMargin);
        if (top < bottom) cairo_rectangle(cr, x, top, xe - x, bottom - top);
    }
    cairo_set_matrix(cr, &m);
    cairo_clip(cr);
}

// draw(faces) in bands of the clip's device rows, each band clipped to its rows, on several
// cores as fillApart gives them out (one band after another on f's own context where it cannot).
void fillRowBands(const Faces& f, const std::function<void(const Faces&)>& draw) {
    double x0, y0, x1, y1;
    cairo_save(f.cr);
    cairo_identity_matrix(f.cr);
    cairo_clip_extents(f.cr, &x0, &y0, &x1, &y1);
    cairo_restore(f.cr);
    constexpr int kMinRows = 64;
    const int top = int(std::floor(y0)), rows = int(std::ceil(y1)) - top;
    const int bands = std::clamp(rows / kMinRows, 1, 2 * base::concurrentForWidth());
    if (bands == 1) {
        draw(f);
        return;
    }
    fillApart(f, bands, [&](const Faces& g, int i) {
        cairo_t* cr = g.cr;
        cairo_save(cr);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_identity_matrix(cr);
        const int from = top + rows * i / bands, to = top + rows * (i + 1) / bands;
        cairo_rectangle(cr, std::floor(x0), from, std::ceil(x1) - std::floor(x0), to - from);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
        draw(g);
        cairo_restore(cr);
    });
}

// A page curl: the curling page rolls up from its bottom right corner around a cylinder whose
// axis (the fold) sweeps up and to the left across the page, and lies flat, back up, over the
// part still down beyond the roll. Seen from above: in front of the fold the page lies flat;
// behind it the page beneath shows, shaded next to the roll. On the roll the lower half shows
// the page's face from the inside, darkening as it turns away, and the upper half its back,
// lit from above and darkest at the roll's outer edge; the back of the paper lets the print
// show through faintly, mirrored. At the end the roll has left the page.
// With w the distance from the fold (positive ahead of it) and t = -w the paper's distance
// behind it before it lifted: paper at t lies at angle t / r on the cylinder, seen at
// w = -r sin(t / r), and past half a turn flat at w = t - pi r.
void drawCurl(const Faces& f, double p, bool curlingIsOld) {
    cairo_t* cr = f.cr;
    const Rect& b = f.bounds;
    const Point u{-0.28, -0.96};  // the way the fold travels (unit length)
    auto dot = [&](Point x) { return u.x * x.x + u.y * x.y; };
    const double dmin = dot({b.maxX(), b.maxY()}), dmax = dot({b.minX(), b.minY()});
    const double r = std::clamp(std::min(b.width(), b.height()) * 0.08, 2.0, 64.0);
    const double s = dmin + p * (dmax - dmin + M_PI * r);
    const double dev = std::max(deviceScale(cr), 1e-3);
    const bool face = curlingIsOld;  // the curling page's face; the other lies beneath
    const auto flat = halfPlane(b, u, s, false);
    if (face && f.oldOpaque && flat.size() >= 3) {
        // Nothing shows through the flat part of an opaque page: the page beneath is drawn
        // only behind the fold (and a little past it, under the flat part's soft edge).
        cairo_save(cr);
        clipBehindFold(cr, b, u, s);
        f.paintNew({});
        cairo_restore(cr);
    } else {
        face ? f.paintNew({}) : f.paintOld({});
    }
    // How far through the turn: shadows and shading grow in at the start and fade at the end.
    const double presence = std::clamp(std::min(s - dmin, dmax + M_PI * r - s) / r, 0.0, 1.0);
    // The part lying flat on its back: paper more than half a turn behind the fold, mirrored
    // over it and moved on by the roll's half circumference: w -> -w - pi r.
    const double flip = 2 * s - M_PI * r;
    cairo_matrix_t mirror;
    cairo_matrix_init(&mirror, 1 - 2 * u.x * u.x, -2 * u.x * u.y, -2 * u.x * u.y, 1 - 2 * u.y * u.y,
                      flip * u.x, flip * u.y);
    const auto backSource = halfPlane(b, u, s - M_PI * r, true);
    const auto back = backSource.size() >= 3 ? mapPoints(mirror, backSource) : std::vector<Point>{};

    // The flat part and the shadows, in bands of rows on several cores: they need only the
    // curling page's picture.
    Faces sheet = f;
    if (face) {
        sheet.fresh = nullptr;
        sheet.drawFresh = nullptr;
    }
    fillRowBands(sheet, [&](const Faces& g) {
        cairo_t* cr = g.cr;
        if (flat.size() >= 3) {
            polygonPath(cr, flat);
            g.fillFace(face, nullptr, CAIRO_FILTER_FAST);
        }

        // The roll's shadow on the page beneath, just beyond its outer edge, fading over a few
        // points. Only the strip it darkens is filled: beyond it the gradient is clear.
        const double shadowLength = r * 0.9;
        const auto strip = cutPolygon(halfPlane(b, u, s - r - shadowLength, false), u, s - r, true);
        if (strip.size() >= 3 && presence > 0) {
            const Point edge{u.x * (s - r), u.y * (s - r)};
            cairo_pattern_t* shade = cairo_pattern_create_linear(
                edge.x, edge.y, edge.x - u.x * shadowLength, edge.y - u.y * shadowLength);
            cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.42 * presence);
            cairo_pattern_add_color_stop_rgba(shade, 0.4, 0, 0, 0, 0.16 * presence);
            cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
            cairo_pattern_t* coarse = coarseCopy(cr, shade, strip);
            polygonPath(cr, strip);
            cairo_set_source(cr, coarse ? coarse : shade);
            cairo_fill(cr);
            if (coarse) cairo_pattern_destroy(coarse);
            cairo_pattern_destroy(shade);
        }

        // The flat back's shadow on the flat page ahead of the fold.
        if (back.size() >= 3 && flat.size() >= 3) {
            cairo_save(cr);
            polygonPath(cr, flat);
            cairo_clip(cr);
            cairo_translate(cr, 3, 4);
            fillPolygon(cr, back, 0, 0, 0, 0.16 * presence);
            cairo_restore(cr);
        }
    });

    // The flat back reaches as far ahead of the fold as the paper lifted beyond half a turn.
    const double backLength = back.size() >= 3 ? (s - dmin) - M_PI * r : 0;
    if (drawRollPixels(f, face, b, u, s, r, backLength)) return;
    drawRollStrips(f, face, b, u, s, r, dev);
    if (back.size() >= 3) {
        polygonPath(cr, back);
        f.fillFace(face, &mirror, CAIRO_FILTER_FAST);  // seen through the paper from behind
        fillPolygon(cr, back, 0.97, 0.97, 0.95, 0.86);
    }
}

// The genie effect: the layer's content pulled into `target` (layer coordinates) through the
// target's edge named by `subtype`, at progress q (0 = whole, 1 = gone). For the first two
// fifths the sides bend in towards the target's ends, narrowest next to it; then the content
// slides along the bent sides into the target and vanishes there. Worked out with the flow
// running down (b) and the sides across (a), as for a target above the layer, and turned to
// the named edge; drawn in strips across the flow, each mapped by the width at its middle.
void drawGenie(const Faces& f, double q, Rect target, const std::string& subtype) {
    cairo_t* cr = f.cr;
    cairo_matrix_t toLayer;  // (a, b) -> layer
    if (subtype == TransitionSubtype::FromTop)
        cairo_matrix_init(&toLayer, 1, 0, 0, -1, 0, 0);
    else if (subtype == TransitionSubtype::FromRight)
        cairo_matrix_init(&toLayer, 0, 1, 1, 0, 0, 0);
    else if (subtype == TransitionSubtype::FromLeft)
        cairo_matrix_init(&toLayer, 0, 1, -1, 0, 0, 0);
    else
        cairo_matrix_init_identity(&toLayer);
    cairo_matrix_t toFlow = toLayer;
    cairo_matrix_invert(&toFlow);
    auto inFlow = [&](const Rect& r) {
        const auto pts = mapPoints(toFlow, {{r.minX(), r.minY()},
                                            {r.maxX(), r.minY()},
                                            {r.minX(), r.maxY()},
                                            {r.maxX(), r.maxY()}});
        Rect out{pts[0].x, pts[0].y, 0, 0};
        for (const Point& x : pts) out = out.unionWith(Rect{x.x, x.y, 0, 0});
        return out;
    };
    const Rect v = inFlow(f.bounds), t = inFlow(target);
    const double edge = std::min(t.maxY(), v.minY());  // where the content vanishes
    const double length = v.maxY() - edge;
    if (length <= 0 || v.width() <= 0) return;
    auto smooth = [](double x) {
        x = std::clamp(x, 0.0, 1.0);
        return x * x * (3 - 2 * x);
    };
    const double bend = smooth(q / 0.4), slide = smooth((q - 0.4) / 0.6) * length;
    // The sides at flow position y (as seen): from the target's ends next to it to the
    // layer's sides a length away.
    auto sides = [&](double y) {
        const double w = 1 - bend * (1 - smooth((y - edge) / length));
        return std::pair<double, double>{t.minX() + (v.minX() - t.minX()) * w,
                                         t.maxX() + (v.maxX() - t.maxX()) * w};
    };
    const double from = std::max(v.minY(), edge + slide), to = v.maxY();  // content still out
    if (to - from <= 1e-9) return;
    const double dev = std::max(deviceScale(cr), 1e-3);
    // Enough strips that the sides bend by at most about a device pixel within one.
    double turn = 0;
    {
        auto last = sides(from - slide);
        for (int i = 1; i <= 32; ++i) {
            auto now = sides(from - slide + (to - from) * i / 32);
            turn = std::max(
                turn, std::fabs(now.first - last.first) + std::fabs(now.second - last.second));
            last = now;
        }
    }
    const int strips = std::clamp(int(std::ceil(turn * 32 * dev / 2)) + 1, 1, 384);
    cairo_save(cr);
    cairo_transform(cr, &toLayer);
    // Device pixels per unit and offset across the flow (a) and along it (b), when each runs
    // along a device axis.
    const DeviceAxes axes = deviceAxes(cr);
    const double sa = axes.sa, oa = axes.oa, sbb = axes.sb, ob = axes.ob;
    const bool aligned = sa != 0 && sbb != 0;
    // The strip seen between s0 and s1 (filled on to s1e). When the axes are the device's, its
    // ends are whole device rows: it is filled as the rectangle of whole pixel columns inside
    // both its ends' sides (the compositor's fast path for a scaled picture) and the slivers
    // beside it.
    auto fillStrip = [&](const Faces& g, double s0, double s1, double s1e) {
        cairo_t* cr = g.cr;
        const auto a0 = sides(s0), a1 = sides(s1e), am = sides((s0 + s1) / 2);
        const double sx = (am.second - am.first) / v.width();
        cairo_matrix_t strip;
        cairo_matrix_init(&strip, sx, 0, 0, 1, am.first - v.minX() * sx, -slide);
        const cairo_matrix_t map = thenApply(toFlow, strip);
        double in0 = 0, in1 = 0;  // the inner columns, across the flow
        if (aligned) {
            const double lo = std::max(a0.first, a1.first), hi = std::min(a0.second, a1.second);
            const double d0 = sa * lo + oa, d1 = sa * hi + oa;
            const double p0 = std::ceil(std::min(d0, d1) - 1e-9),
                         p1 = std::floor(std::max(d0, d1) + 1e-9);
            in0 = std::min((p0 - oa) / sa, (p1 - oa) / sa);
            in1 = std::max((p0 - oa) / sa, (p1 - oa) / sa);
        }
        if (!aligned || !(in1 > in0)) {
            cairo_new_path(cr);
            cairo_move_to(cr, a0.first, s0);
            cairo_line_to(cr, a0.second, s0);
            cairo_line_to(cr, a1.second, s1e);
            cairo_line_to(cr, a1.first, s1e);
            cairo_close_path(cr);
            g.fillFace(false, &map, CAIRO_FILTER_BILINEAR);
            return;
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, in0, s0, in1 - in0, s1e - s0);
        g.fillFace(false, &map, CAIRO_FILTER_BILINEAR);
        if (std::min(a0.first, a1.first) < in0) {
            cairo_new_path(cr);
            cairo_move_to(cr, a0.first, s0);
            cairo_line_to(cr, in0, s0);
            cairo_line_to(cr, in0, s1e);
            cairo_line_to(cr, a1.first, s1e);
            cairo_close_path(cr);
            g.fillFace(false, &map, CAIRO_FILTER_BILINEAR);
        }
        if (std::max(a0.second, a1.second) > in1) {
            cairo_new_path(cr);
            cairo_move_to(cr, in1, s0);
            cairo_line_to(cr, a0.second, s0);
            cairo_line_to(cr, a1.second, s1e);
            cairo_line_to(cr, in1, s1e);
            cairo_close_path(cr);
            g.fillFace(false, &map, CAIRO_FILTER_BILINEAR);
        }
    };
    const double seenFrom = from - slide, seenTo = to - slide;  // where the content is seen
    if (aligned) {
        // Strip ends at whole device rows.
        const double end = sbb * seenTo + ob;
        double s0 = seenFrom, d0 = sbb * seenFrom + ob;
        // Strips between whole device rows: each covers pixels of its own.
        std::vector<std::pair<double, double>> list;
        list.reserve(std::size_t(strips));
        for (int i = 1; i <= strips; ++i) {
            double s1 = seenTo, d1 = end;
            if (i < strips) {
                d1 = std::round(sbb * (seenFrom + (seenTo - seenFrom) * i / strips) + ob);
                if ((d1 - d0) * sbb <= 0 || (end - d1) * sbb <= 0) continue;
                s1 = (d1 - ob) / sbb;
            }
            list.emplace_back(s0, s1);
            s0 = s1;
            d0 = d1;
        }
        fillApart(f, int(list.size()), [&](const Faces& g, int i) {
            const auto& [s0, s1] = list[std::size_t(i)];
            fillStrip(g, s0, s1, s1);
        });
    } else {
        const double overlap = 1 / dev;
        for (int i = 0; i < strips; ++i) {
            const double s0 = seenFrom + (seenTo - seenFrom) * i / strips,
                         s1 = seenFrom + (seenTo - seenFrom) * (i + 1) / strips;
            fillStrip(f, s0, s1, i + 1 < strips ? s1 + overlap : s1);
        }
    }
    cairo_restore(cr);
}

// The layer's content drawn apart, as cairo_push_group would draw it (the device area inside the
// clip, at the same pixels), onto a canvas whose pixels come back to the frame pool afterwards:
// a group is a fresh allocation each frame, its megabytes of pages faulted in anew. Sets
// `pattern` to the picture placed as a popped group's is. Null (nothing drawn) unless the
// transform is an upright scale onto an image without a device offset.
std::unique_ptr<Canvas> drawContentApart(Ctx& ctx, const Layer& model, const Layer& l,
                                         cairo_pattern_t*& pattern) {
    cairo_t* cr = ctx.cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return nullptr;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0) return nullptr;
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const int px0 = std::max(0, int(std::floor(x0 * m.xx + m.x0)));
    const int py0 = std::max(0, int(std::floor(y0 * m.yy + m.y0)));
    const int px1 =
        std::min(cairo_image_surface_get_width(target), int(std::ceil(x1 * m.xx + m.x0)));
    const int py1 =
        std::min(cairo_image_surface_get_height(target), int(std::ceil(y1 * m.yy + m.y0)));
    if (px1 <= px0 || py1 <= py0) return nullptr;
    const double s = ctx.canvas.scale();
    auto canvas = std::make_unique<Canvas>(Size{(px1 - px0) / s, (py1 - py0) / s}, false, s);
    if (canvas->pixelWidth() != px1 - px0 || canvas->pixelHeight() != py1 - py0) return nullptr;
    auto* apart = static_cast<cairo_t*>(canvas->nativeHandle());
    cairo_matrix_t shifted = m;
    shifted.x0 -= px0;
    shifted.y0 -= py0;
    cairo_set_matrix(apart, &shifted);
    Ctx inner{*canvas, apart, ctx.presentation};
    drawContent(inner, model, l);
    cairo_surface_flush(cairo_get_target(apart));
    pattern = cairo_pattern_create_for_surface(cairo_get_target(apart));
    cairo_pattern_set_matrix(pattern, &shifted);
    return canvas;
}

void drawTransition(Ctx& ctx, const Layer& model, const Layer& l,
                    const Layer::TransitionState& st) {
    cairo_t* cr = ctx.cr;
    const Transition& t = *st.transition;
    const double p = st.progress;
    const Rect b = l.bounds();
    const std::string& type = t.type();
    const Point entry = entryOffset(t.subtype(), b);
    Point newAt{entry.x * (1 - p), entry.y * (1 - p)};
    Point oldAt{-entry.x * p, -entry.y * p};

    // The new content is drawn straight onto the target when the transition shows it once,
    // whole and unfaded, on an upright scale: a curl up, and slides moved by whole device
    // pixels (so the kept drawings of its layers stay valid from frame to frame). The others
    // take a copy to fade, fold or stretch; the first half of a flip shows only the old face.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.xx == m.yy;
    const bool slides = type == TransitionType::Push || type == TransitionType::MoveIn ||
                        type == TransitionType::Reveal;
    const bool flip = t.isFlip();
    const bool direct = upright && (type == TransitionType::CurlUp || slides);
    Faces f{cr, b, nullptr, 1, false, nullptr, {}};
    cairo_surface_t* freshPicture = nullptr;
    std::unique_ptr<Canvas> apart;  // holds the pixels of `fresh` when drawn apart
    if (flip && p < 0.5) {
        // The first half shows only the old face.
    } else if (const auto& pic = t.newSnapshot();
               flip && pic && pic->pixelWidth() > 0 && pic->pixelHeight() > 0 && b.width() > 0) {
        // The new face as pictured when the change was made.
        const Bitmap& bm = pic->bitmap();
        freshPicture = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bm.data())), CAIRO_FORMAT_ARGB32,
            bm.width(), bm.height(), bm.stride());
        f.fresh = cairo_pattern_create_for_surface(freshPicture);
        const double s = bm.width() / b.width();
        cairo_matrix_t toPixels;
        cairo_matrix_init_scale(&toPixels, s, s);
        cairo_matrix_translate(&toPixels, -b.minX(), -b.minY());
        cairo_pattern_set_matrix(f.fresh, &toPixels);
    } else if (direct) {
        // Where the new content enters, to whole device pixels; a pushed old page keeps to
        // its edge.
        newAt = {std::round(newAt.x * m.xx) / m.xx, std::round(newAt.y * m.yy) / m.yy};
        if (type == TransitionType::Push) oldAt = {newAt.x - entry.x, newAt.y - entry.y};
        f.drawFresh = [&] { drawContent(ctx, model, l); };
    } else if (!(apart = drawContentApart(ctx, model, l, f.fresh))) {
        cairo_push_group(cr);
        drawContent(ctx, model, l);
        f.fresh = cairo_pop_group(cr);
    }
    if (const auto& snap = t.snapshot();
        snap && snap->pixelWidth() > 0 && snap->pixelHeight() > 0) {
        const Bitmap& bm = snap->bitmap();
        // cairo wants a mutable pointer; the pixels are only read.
        f.old = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bm.data())), CAIRO_FORMAT_ARGB32,
            bm.width(), bm.height(), bm.stride());
        f.oldScale = b.width() > 0 ? bm.width() / b.width() : 1;
        f.oldOpaque = t.snapshotIsOpaque();
    }

    cairo_save(cr);
    // A genie reaches out of the bounds to its rectangle; everything else stays inside them.
    if (!t.isGenie()) {
        cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
        cairo_clip(cr);
    }
    if (type == TransitionType::Fade) {
        // A true cross-fade: the two weighted contents added, so nothing darkens mid-way.
        cairo_push_group(cr);
        f.paintOld({}, 1 - p);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        f.paintNew({}, p);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    } else if (type == TransitionType::Push) {
        f.paintOld(oldAt);
        f.paintNew(newAt);
    } else if (type == TransitionType::MoveIn) {
        f.paintOld({});
        f.paintNew(newAt);
    } else if (type == TransitionType::Reveal) {
        f.paintNew({});
        f.paintOld(oldAt);
    } else if (flip) {
        const bool vertical =
            type == TransitionType::FlipFromTop || type == TransitionType::FlipFromBottom;
        const bool leading =
            type == TransitionType::FlipFromLeft || type == TransitionType::FlipFromTop;
        drawFlip(f, p, vertical, leading ? -1 : 1);
    } else if (type == TransitionType::CurlUp) {
        drawCurl(f, p, true);
    } else if (type == TransitionType::CurlDown) {
        // The new page rolls down over the old one: the curl up played backwards.
        drawCurl(f, 1 - p, false);
    } else if (t.isGenie()) {
        const Rect target = t.genieRectInLayer(l);
        if (!target.isNull())
            drawGenie(f, type == TransitionType::GenieInto ? p : 1 - p, target, t.subtype());
    } else {
        f.paintNew({});
    }
    cairo_restore(cr);

    if (f.fresh) cairo_pattern_destroy(f.fresh);
    if (apart) {
        // Finished before its pixels go back to the pool: a group or recording target takes
        // its own copy.
        cairo_surface_finish(cairo_get_target(static_cast<cairo_t*>(apart->nativeHandle())));
        apart->takeImage();
    }
    if (freshPicture) {
        cairo_surface_finish(freshPicture);
        cairo_surface_destroy(freshPicture);
    }
    if (f.old) {
        // Finished before the picture can go: a group or recording target takes its own copy.
        cairo_surface_finish(f.old);
        cairo_surface_destroy(f.old);
    }
}

void drawBody(Ctx& ctx, const Layer& model, const Layer& l) {
    cairo_t* cr = ctx.cr;
    const double opacity = std::clamp(l.opacity(), 0.0, 1.0);
    const bool group = opacity < 1 || l.mask();
    if (group) cairo_push_group(cr);

    if (l.shadowOpacity() > 0 && !l.shadowColor().isClear()) {
        if (l.shadowPath())
            drawShadow(cr, l, l.shadowPath().get());
        else if (!l.backgroundColor().isClear())
            drawShadow(cr, l, nullptr);
    }
    if (auto shown = ctx.presentation ? model.presentationTransition() : std::nullopt;
        shown && shown->progress < 1)
        drawTransition(ctx, model, l, *shown);
    else
        drawContent(ctx, model, l);

    if (l.mask()) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_push_group(cr);
        drawLayerIn(ctx, *l.mask());
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_push_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
        cairo_pattern_destroy(content);
        cairo_pattern_destroy(mask);
    } else if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
}

// A layer whose transform shows its plane in perspective (a tilt or turn with m34): its body is
// drawn flat onto a picture at the resolution its nearest part is seen with, then laid on the
// target in strips along lines of equal depth. Within one strip the perspective is nearly
// affine, so each strip is one affine picture of it, fitted exactly on the strip's middle line;
// there are enough strips that no corner is off by more than about a device pixel. Only the
// bounds are pictured (a shadow or sublayer reaching outside them is cut off), and the part of
// the plane behind the eye is left out. `a` is the anchor in the layer's bounds coordinates; the
// current transform is that of the superlayer, moved to the layer's position.
void drawInPerspective(Ctx& ctx, const Layer& model, const Layer& l, Point a) {
    cairo_t* cr = ctx.cr;
    const Transform3D& t = l.transform();
    const Rect b = l.bounds();
    if (b.isEmpty()) return;
    // w(p) = g . (p - a) + m44 for a point p of the bounds.
    const double gx = t.m14, gy = t.m24, g = std::hypot(gx, gy);
    const double w0 = t.m44 - gx * a.x - gy * a.y;  // w at the bounds' origin of coordinates
    auto depth = [&](Point p) { return gx * p.x + gy * p.y + w0; };
    auto seen = [&](Point p) {
        const double x = p.x - a.x, y = p.y - a.y, w = depth(p);
        return Point{(x * t.m11 + y * t.m21 + t.m41) / w, (x * t.m12 + y * t.m22 + t.m42) / w};
    };
    constexpr double kNearest = 1e-3;                             // w of the nearest part drawn
    const Point u = g > 0 ? Point{gx / g, gy / g} : Point{1, 0};  // towards growing w
    const Point v{-u.y, u.x};                                     // along equal w
    std::vector<Point> face{
        {b.minX(), b.minY()}, {b.maxX(), b.minY()}, {b.maxX(), b.maxY()}, {b.minX(), b.maxY()}};
    if (g > 0)
        face = cutPolygon(face, u, (kNearest - w0) / g, false);
    else if (w0 < kNearest)
        return;
    if (face.size() < 3) return;
    double sMin = 1e300, sMax = -1e300, wMin = 1e300, wMax = -1e300;
    for (Point p : face) {
        const double sp = u.x * p.x + u.y * p.y, w = depth(p);
        sMin = std::min(sMin, sp);
        sMax = std::max(sMax, sp);
        wMin = std::min(wMin, w);
        wMax = std::max(wMax, w);
    }
    // The picture's pixels per point: the device's, times the largest stretch of the plane seen
    // (its nearest part), in quarter steps so that a slowly turning layer keeps the drawings of
    // its sublayers from frame to frame; at most 4096 pixels a side.
    const double dev = std::max(deviceScale(cr), 1e-3);
    const double stretch =
        std::max(std::hypot(t.m11, t.m12), std::hypot(t.m21, t.m22)) / std::max(wMin, kNearest);
    double scale = std::ceil(dev * std::max(stretch, 1e-3) * 4) / 4;
    scale = std::min(scale, 4096 / std::max(b.width(), b.height()));
    if (scale <= 0) return;
    Canvas canvas(b.size, false, scale);
    auto* pc = static_cast<cairo_t*>(canvas.nativeHandle());
    Ctx pictureCtx{canvas, pc, ctx.presentation};
    cairo_save(pc);
    cairo_scale(pc, canvas.scale(), canvas.scale());
    cairo_translate(pc, -b.minX(), -b.minY());
    drawBody(pictureCtx, model, l);
    cairo_restore(pc);
    cairo_surface_t* picture = cairo_get_target(pc);
    cairo_surface_flush(picture);

    // Strips: enough that w changes across one by less than a device pixel's worth of the
    // picture's largest extent.
    const double extent = scale * std::max(b.width(), b.height());
    const int strips =
        std::clamp(int(std::ceil(extent * (wMax / std::max(wMin, kNearest) - 1))) + 1, 1, 256);
    // Each strip reaches a device pixel into the next where the plane is seen smallest (its far
    // part), so the next one's soft edge lies over paper, not over what is behind.
    const double far =
        std::min(std::hypot(t.m11, t.m12), std::hypot(t.m21, t.m22)) / std::max(wMax, kNearest);
    const double overlap = 1.5 / (dev * std::max(far, 1e-3));
    for (int i = 0; i < strips; ++i) {
        const double s0 = sMin + (sMax - sMin) * i / strips;
        const double s1 = sMin + (sMax - sMin) * (i + 1) / strips;
        const auto strip =
            cutPolygon(cutPolygon(face, u, s0, false), u, i + 1 < strips ? s1 + overlap : s1, true);
        if (strip.size() < 3) continue;
        // The affine map that is exact at the strip's centre q0, along the line of equal depth
        // through it (q1), and half way to its far edge (q2).
        Point q0{0, 0};
        for (Point p : strip) q0 = {q0.x + p.x / strip.size(), q0.y + p.y / strip.size()};
        const double along = std::max(b.width(), b.height()),
                     across = std::max((s1 - s0) / 2, 1e-6);
        const Point q1{q0.x + v.x * along, q0.y + v.y * along};
        const Point q2{q0.x + u.x * across, q0.y + u.y * across};
        const Point r0 = seen(q0), r1 = seen(q1), r2 = seen(q2);
        const Point av{(r1.x - r0.x) / along, (r1.y - r0.y) / along};
        const Point au{(r2.x - r0.x) / across, (r2.y - r0.y) / across};
        cairo_matrix_t map;
        map.xx = au.x * u.x + av.x * v.x;
        map.xy = au.x * u.y + av.x * v.y;
        map.yx = au.y * u.x + av.y * v.x;
        map.yy = au.y * u.y + av.y * v.y;
        map.x0 = r0.x - (map.xx * q0.x + map.xy * q0.y);
        map.y0 = r0.y - (map.yx * q0.x + map.yy * q0.y);
        std::vector<Point> shown;
        shown.reserve(strip.size());
        for (Point p : strip) shown.push_back(seen(p));
        cairo_save(cr);
        polygonPath(cr, shown);
        cairo_transform(cr, &map);
        cairo_translate(cr, b.minX(), b.minY());
        cairo_scale(cr, 1 / canvas.scale(), 1 / canvas.scale());
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void drawLayerIn(Ctx& ctx, const Layer& model) {
    std::shared_ptr<Layer> presented;
    if (ctx.presentation && model.hasAnimations()) presented = model.presentationLayer();
    const Layer& l = presented ? *presented : model;
    if (l.isHidden() || l.opacity() <= 0) return;
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    const Rect b = l.bounds();
    Point a{b.minX() + l.anchorPoint().x * b.width(), b.minY() + l.anchorPoint().y * b.height()};
    cairo_translate(cr, l.position().x, l.position().y);
    if (l.transform().hasPerspective()) {
        drawInPerspective(ctx, model, l, a);
        cairo_restore(cr);
        return;
    }
    if (!l.transform().isIdentity()) {
        AffineTransform t = l.transform().affine();
        if (std::fabs(t.determinant()) < 1e-12) {  // edge-on or scaled to nothing: invisible
            cairo_restore(cr);
            return;
        }
        applyTransform(cr, t);
    }
    cairo_translate(cr, -a.x, -a.y);
    drawBody(ctx, model, l);
    cairo_restore(cr);
}

// A fresh canvas of `size` points at the options' scale, drawn by draw(ctx) in points; null for
// an empty size.
template <class Draw>
ImagePtr renderOnCanvas(Size size, const Renderer::Options& options, Draw&& draw) {
    if (size.width <= 0 || size.height <= 0) return nullptr;
    Canvas canvas(size, options.opaque, options.scale > 0 ? options.scale : 1);
    auto* cr = static_cast<cairo_t*>(canvas.nativeHandle());
    Ctx ctx{canvas, cr, options.presentation};
    cairo_save(cr);
    cairo_scale(cr, canvas.scale(), canvas.scale());
    draw(ctx);
    cairo_restore(cr);
    return canvas.takeImage();
}

}  // namespace

ImagePtr Renderer::render(const Layer& layer, const Options& options) {
    return renderOnCanvas(layer.bounds().size, options, [&](Ctx& ctx) {
        cairo_translate(ctx.cr, -layer.bounds().minX(), -layer.bounds().minY());
        std::shared_ptr<Layer> presented;
        if (options.presentation && layer.hasAnimations()) presented = layer.presentationLayer();
        const Layer& l = presented ? *presented : layer;
        if (!l.isHidden()) drawBody(ctx, layer, l);
    });
}

ImagePtr Renderer::renderContent(const Layer& layer, double scale) {
    Options options;
    options.scale = scale;
    return renderOnCanvas(layer.bounds().size, options, [&](Ctx& ctx) {
        cairo_translate(ctx.cr, -layer.bounds().minX(), -layer.bounds().minY());
        std::shared_ptr<Layer> presented;
        if (layer.hasAnimations()) presented = layer.presentationLayer();
        const Layer& l = presented ? *presented : layer;
        if (l.isHidden()) return;
        if (auto shown = layer.presentationTransition(); shown && shown->progress < 1)
            drawTransition(ctx, layer, l, *shown);
        else
            drawContent(ctx, layer, l);
    });
}

ImagePtr Renderer::renderStack(const std::vector<const Layer*>& layers, Size size,
                               const Options& options) {
    return renderOnCanvas(size, options, [&](Ctx& ctx) {
        for (const Layer* layer : layers)
            if (layer) drawLayerIn(ctx, *layer);
    });
}

namespace {

// Whether the first thing drawn of the tree under `top` (placed on the screen by its own
// frame) is an opaque fill over every one of `areas` (device pixels at `scale`): the layers on
// the way to it, each the first drawn of its siblings, paint nothing of their own (a drawing
// kept as empty counts as nothing), and neither turn, fade, mask, shadow nor animate. Then what
// the areas held before cannot show.
bool opensWithOpaqueFill(const Layer& top, const std::vector<Rect>& areas, double scale) {
    const Layer* l = &top;
    Point origin{0, 0};  // where the superlayer's bounds origin is on the screen
    Rect clip{-1e9, -1e9, 2e9, 2e9};
    for (int depth = 0; l && depth < 32; ++depth) {
        if (l->hasAnimations() || l->isHidden() || l->opacity() < 1 || l->mask() ||
            !l->transform().isIdentity() || l->shadowOpacity() > 0 || l->className() != "Layer")
            return false;
        const Rect b = l->bounds();
        const Point at{origin.x + l->position().x - l->anchorPoint().x * b.width(),
                       origin.y + l->position().y - l->anchorPoint().y * b.height()};
        const Rect shown{at.x, at.y, b.width(), b.height()};
        if (l->backgroundColor().a >= 1 && l->cornerRadius() <= 0) {
            const Rect cover = shown.intersection(clip);
            if (cover.isNull()) return false;
            for (const Rect& r : areas)
                if (r.minX() < cover.minX() * scale || r.minY() < cover.minY() * scale ||
                    r.maxX() > cover.maxX() * scale || r.maxY() > cover.maxY() * scale)
                    return false;
            return true;
        }
        if (!l->backgroundColor().isClear() || l->contents() ||
            !l->sublayerTransform().isIdentity())
            return false;
        if (l->hasDrawHook()) {
            // Its draw() painted nothing last time, at this scale and pixel phase, and was not
            // asked to draw again.
            const double dx = at.x * scale, dy = at.y * scale;
            const Point phase{dx - std::floor(dx + 1e-9), dy - std::floor(dy + 1e-9)};
            const Layer::DrawnContent* kept = l->drawnContent(scale, phase);
            if (!kept || kept->pixels) return false;
        }
        if (l->masksToBounds()) {
            if (l->cornerRadius() > 0) return false;
            clip = clip.intersection(shown);
            if (clip.isNull()) return false;
        }
        const Layer* first = nullptr;  // drawn first: the earliest of the lowest zPosition
        for (const auto& sub : l->sublayers())
            if (sub && (!first || sub->zPosition() < first->zPosition())) first = sub.get();
        origin = {at.x - b.minX(), at.y - b.minY()};
        l = first;
    }
    return false;
}

}  // namespace

void Renderer::renderStackInto(Bitmap& frame, const std::vector<const Layer*>& layers, Size size,
                               const std::vector<Rect>& pixelAreas, const Options& options) {
    const double scale = options.scale > 0 ? options.scale : 1;
    if (size.width <= 0 || size.height <= 0) return;
    const int w = std::max(1, int(std::ceil(size.width * scale - 1e-9)));
    const int h = std::max(1, int(std::ceil(size.height * scale - 1e-9)));
    std::vector<Rect> areas = pixelAreas;
    if (frame.width() != w || frame.height() != h) {
        frame = Bitmap(w, h);
        areas = {Rect{0, 0, double(w), double(h)}};
    }
    auto canvas = Canvas::onPixels(std::move(frame), scale);
    auto* cr = static_cast<cairo_t*>(canvas->nativeHandle());
    cairo_save(cr);
    cairo_new_path(cr);
    std::vector<Rect> drawn;
    for (const Rect& r : areas) {
        const Rect px = r.integral().intersection({0, 0, double(w), double(h)});
        if (px.isNull() || px.isEmpty()) continue;
        cairo_rectangle(cr, px.minX(), px.minY(), px.width(), px.height());
        drawn.push_back(px);
    }
    cairo_clip(cr);
    // The areas start as renderStack's canvas does: black when opaque, clear otherwise (unless
    // the first thing drawn covers them with an opaque fill anyway).
    if (layers.empty() || !layers[0] || !opensWithOpaqueFill(*layers[0], drawn, scale)) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, options.opaque ? 1 : 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_scale(cr, scale, scale);
    Ctx ctx{*canvas, cr, options.presentation};
    for (const Layer* layer : layers)
        if (layer) drawLayerIn(ctx, *layer);
    cairo_restore(cr);
    frame = canvas->takeBitmap();
}

bool Renderer::renderToPng(const Layer& layer, const std::string& path, const Options& options) {
    auto image = render(layer, options);
    return image && image->writePng(path);
}

void Renderer::drawLayer(Canvas& canvas, const Layer& layer, bool presentation) {
    Ctx ctx{canvas, static_cast<cairo_t*>(canvas.nativeHandle()), presentation};
    drawLayerIn(ctx, layer);
}

}  // namespace gfx
