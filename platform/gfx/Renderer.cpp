#include "gfx/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "gfx/Animation.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/EmitterLayer.h"
#include "gfx/GradientLayer.h"
#include "gfx/Layer.h"
#include "gfx/Path.h"
#include "gfx/ShapeLayer.h"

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

void setColor(cairo_t* cr, const Color& c, double alpha = 1) {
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
    setColor(cr, l.shadowColor(), l.shadowOpacity());
    cairo_mask_surface(cr, surf, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(surf);
}

Rect gravityRect(ContentsGravity g, const Rect& b, Size img) {
    if (img.width <= 0 || img.height <= 0) return b;
    double w = img.width, h = img.height;
    switch (g) {
    case ContentsGravity::Resize: return b;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
        double sx = b.width() / w, sy = b.height() / h;
        double sc = g == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        w *= sc;
        h *= sc;
        return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    }
    default: break;
    }
    double x = b.midX() - w / 2, y = b.midY() - h / 2;
    switch (g) {
    case ContentsGravity::Top: y = b.minY(); break;
    case ContentsGravity::Bottom: y = b.maxY() - h; break;
    case ContentsGravity::Left: x = b.minX(); break;
    case ContentsGravity::Right: x = b.maxX() - w; break;
    case ContentsGravity::TopLeft: x = b.minX(); y = b.minY(); break;
    case ContentsGravity::TopRight: x = b.maxX() - w; y = b.minY(); break;
    case ContentsGravity::BottomLeft: x = b.minX(); y = b.maxY() - h; break;
    case ContentsGravity::BottomRight: x = b.maxX() - w; y = b.maxY() - h; break;
    default: break;
    }
    return {x, y, w, h};
}

// Emits the part of a flattened path between fractions [from, to] of its length.
void partialPath(cairo_t* cr, const Path& path, double from, double to) {
    cairo_new_path(cr);
    path.appendToNative(cr);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    struct Seg { Point a, b; double len; };
    std::vector<Seg> segs;
    Point cur, start;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO: cur = start = {d[1].point.x, d[1].point.y}; break;
        case CAIRO_PATH_LINE_TO: {
            Point p{d[1].point.x, d[1].point.y};
            segs.push_back({cur, p, cur.distanceTo(p)});
            cur = p;
            break;
        }
        case CAIRO_PATH_CLOSE_PATH:
            segs.push_back({cur, start, cur.distanceTo(start)});
            cur = start;
            break;
        default: break;
        }
    }
    cairo_path_destroy(flat);
    double total = 0;
    for (auto& s : segs) total += s.len;
    double a = std::clamp(from, 0.0, 1.0) * total, b = std::clamp(to, 0.0, 1.0) * total;
    if (b <= a) return;
    double pos = 0;
    bool drawing = false;
    Point last{1e300, 1e300};
    for (auto& s : segs) {
        double s0 = pos, s1 = pos + s.len;
        pos = s1;
        if (s1 <= a || s0 >= b || s.len <= 0) continue;
        double t0 = std::max(0.0, (a - s0) / s.len), t1 = std::min(1.0, (b - s0) / s.len);
        Point p0 = s.a + (s.b - s.a) * t0, p1 = s.a + (s.b - s.a) * t1;
        if (!drawing || !(p0 == last)) cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        drawing = true;
        last = p1;
    }
}

void drawShape(cairo_t* cr, const ShapeLayer& s) {
    if (!s.path()) return;
    const Path& path = *s.path();
    if (!s.fillColor().isClear()) {
        cairo_new_path(cr);
        path.appendToNative(cr);
        cairo_set_fill_rule(cr, s.fillRule() == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                   : CAIRO_FILL_RULE_WINDING);
        setColor(cr, s.fillColor());
        cairo_fill(cr);
    }
    if (!s.strokeColor().isClear() && s.lineWidth() > 0) {
        if (s.strokeStart() <= 0 && s.strokeEnd() >= 1) {
            cairo_new_path(cr);
            path.appendToNative(cr);
        } else {
            partialPath(cr, path, s.strokeStart(), s.strokeEnd());
        }
        cairo_set_line_width(cr, s.lineWidth());
        cairo_set_line_cap(cr, s.lineCap() == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                               : s.lineCap() == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, s.lineJoin() == LineJoin::Round    ? CAIRO_LINE_JOIN_ROUND
                                : s.lineJoin() == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                  : CAIRO_LINE_JOIN_MITER);
        setColor(cr, s.strokeColor());
        cairo_stroke(cr);
    }
}

void drawGradient(cairo_t* cr, const GradientLayer& g) {
    const auto& colors = g.colors();
    if (colors.empty()) return;
    Rect b = g.bounds();
    auto at = [&](Point unit) { return Point(b.minX() + unit.x * b.width(), b.minY() + unit.y * b.height()); };
    Point p0 = at(g.startPoint()), p1 = at(g.endPoint());
    cairo_pattern_t* pat;
    if (g.type() == GradientType::Radial) {
        double r = std::hypot(p1.x - p0.x, p1.y - p0.y);
        pat = cairo_pattern_create_radial(p0.x, p0.y, 0, p0.x, p0.y, r);
    } else {
        pat = cairo_pattern_create_linear(p0.x, p0.y, p1.x, p1.y);
    }
    const auto& locs = g.locations();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        double t = locs.size() == colors.size() ? locs[i]
                   : colors.size() == 1        ? 0
                                               : double(i) / double(colors.size() - 1);
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(pat, t, c.r, c.g, c.b, c.a);
    }
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

// A deterministic snapshot of the particles alive now: particles are born at regular intervals
// of 1/birthRate; each takes its random variations from a generator seeded by its birth index.
void drawCells(Ctx& ctx, const EmitterLayer& e, const std::vector<std::shared_ptr<EmitterCell>>& cells,
               Point origin, double now) {
    for (const auto& cell : cells) {
        if (!cell || !cell->enabled) continue;
        double rate = cell->birthRate * e.birthRate();
        double life = cell->lifetime * e.lifetime();
        if (rate <= 0 || life <= 0) continue;
        double maxLife = life + cell->lifetimeRange;
        double start = e.emitterStartTime() > 0 ? e.emitterStartTime() : now - maxLife;
        long first = long(std::ceil((now - maxLife - start) * rate));
        long last = long(std::floor((now - start) * rate));
        first = std::max(first, 0L);
        if (last - first > 400) first = last - 400;  // a bounded snapshot
        for (long k = first; k <= last; ++k) {
            std::mt19937 gen(unsigned(k * 2654435761u) ^ e.seed() ^ unsigned(std::hash<std::string>{}(cell->name)));
            std::uniform_real_distribution<double> u(-1, 1);
            double born = start + double(k) / rate;
            double age = now - born;
            double lifetime = life + cell->lifetimeRange * u(gen);
            if (age < 0 || age > lifetime) continue;
            Point p = origin;
            Size es = e.emitterSize();
            if (e.emitterShape() != EmitterShape::Point) {
                p.x += es.width / 2 * u(gen);
                p.y += es.height / 2 * u(gen);
            }
            double angle = cell->emissionLongitude + cell->emissionRange * u(gen);
            double v = (cell->velocity + cell->velocityRange * u(gen)) * e.velocity();
            p.x += std::cos(angle) * v * age + 0.5 * cell->xAcceleration * age * age;
            p.y += std::sin(angle) * v * age + 0.5 * cell->yAcceleration * age * age;
            double scale = std::max(0.0, (cell->scale + cell->scaleRange * u(gen) + cell->scaleSpeed * age) * e.scale());
            double alpha = std::clamp(cell->color.a + cell->alphaRange * u(gen) + cell->alphaSpeed * age, 0.0, 1.0);
            double rot = (cell->spin + cell->spinRange * u(gen)) * e.spin() * age;
            if (alpha <= 0 || scale <= 0) continue;
            cairo_save(ctx.cr);
            cairo_translate(ctx.cr, p.x, p.y);
            cairo_rotate(ctx.cr, rot);
            cairo_scale(ctx.cr, scale, scale);
            if (cell->contents) {
                Size sz = cell->contents->size();
                Color tint = cell->color;
                beginCanvasDrawing(ctx);
                ctx.canvas.drawImage(*cell->contents, Rect(-sz.width / 2, -sz.height / 2, sz.width, sz.height), alpha);
                ctx.canvas.restore();
                (void)tint;
            } else {
                cairo_arc(ctx.cr, 0, 0, 2, 0, 2 * M_PI);
                setColor(ctx.cr, cell->color.withAlpha(1), alpha);
                cairo_fill(ctx.cr);
            }
            cairo_restore(ctx.cr);
            if (!cell->emitterCells.empty()) drawCells(ctx, e, cell->emitterCells, p, now);
        }
    }
}

void drawBody(Ctx& ctx, const Layer& model, const Layer& l) {
    cairo_t* cr = ctx.cr;
    const Rect b = l.bounds();
    const double opacity = std::clamp(l.opacity(), 0.0, 1.0);
    const bool group = opacity < 1 || l.mask();
    if (group) cairo_push_group(cr);

    if (l.shadowOpacity() > 0 && !l.shadowColor().isClear()) {
        if (l.shadowPath()) drawShadow(cr, l, l.shadowPath().get());
        else if (!l.backgroundColor().isClear()) drawShadow(cr, l, nullptr);
    }
    if (!l.backgroundColor().isClear()) {
        roundedRect(cr, b, l.cornerRadius());
        setColor(cr, l.backgroundColor());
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
        if (img->orientation() >= ImageOrientation::Left && img->orientation() <= ImageOrientation::Right)
            imgSize = img->size() * (img->scale() / cs);
        Rect r = gravityRect(l.contentsGravity(), b, imgSize);
        beginCanvasDrawing(ctx);
        ctx.canvas.drawImage(*img, r);
        ctx.canvas.restore();
    }
    if (auto shape = dynamic_cast<const ShapeLayer*>(&l)) {
        drawShape(cr, *shape);
    } else if (auto grad = dynamic_cast<const GradientLayer*>(&l)) {
        drawGradient(cr, *grad);
    } else if (auto emitter = dynamic_cast<const EmitterLayer*>(&l)) {
        drawCells(ctx, *emitter, emitter->emitterCells(), emitter->emitterPosition(), mediaTime());
    }
    if (model.hasDrawHook() || typeid(model) != typeid(Layer)) {
        cairo_save(cr);
        cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
        cairo_clip(cr);
        beginCanvasDrawing(ctx);
        model.drawContent(ctx.canvas);
        ctx.canvas.restore();
        cairo_restore(cr);
    }
    const_cast<Layer&>(model).displayDone();

    if (!model.sublayers().empty()) {
        if (!l.sublayerTransform().isIdentity()) {
            Point a{b.minX() + l.anchorPoint().x * b.width(), b.minY() + l.anchorPoint().y * b.height()};
            cairo_translate(cr, a.x, a.y);
            applyTransform(cr, l.sublayerTransform().affine());
            cairo_translate(cr, -a.x, -a.y);
        }
        std::vector<const Layer*> order;
        for (const auto& s : model.sublayers()) order.push_back(s.get());
        std::stable_sort(order.begin(), order.end(),
                         [](const Layer* x, const Layer* y) { return x->zPosition() < y->zPosition(); });
        for (const Layer* s : order) drawLayerIn(ctx, *s);
    }
    cairo_restore(cr);

    if (l.borderWidth() > 0 && !l.borderColor().isClear()) {
        double w = l.borderWidth();
        Rect inner = b.insetBy(w / 2, w / 2);
        if (!inner.isNull()) {
            roundedRect(cr, inner, std::max(0.0, l.cornerRadius() - w / 2));
            cairo_set_line_width(cr, w);
            setColor(cr, l.borderColor());
            cairo_stroke(cr);
        }
    }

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
    return canvas.makeImage();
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

ImagePtr Renderer::renderStack(const std::vector<const Layer*>& layers, Size size,
                               const Options& options) {
    return renderOnCanvas(size, options, [&](Ctx& ctx) {
        for (const Layer* layer : layers)
            if (layer) drawLayerIn(ctx, *layer);
    });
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
