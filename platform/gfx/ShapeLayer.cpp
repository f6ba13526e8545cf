/*
 * Paints a path through cairo in two passes, fill and then stroke, and lets animations read and
 * write the stroke and colour values by name. The cairo context is borrowed from the canvas
 * between beginNativeDrawing() and endNativeDrawing(), so every cairo call has to sit between that
 * pair. A stroke over the whole length uses the path as it is, while a shorter one goes through a
 * helper that measures the path and emits the wanted stretch. Key paths not handled here, and the
 * drawing hook, fall through to Layer.
 */
#include "gfx/ShapeLayer.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

namespace gfx {

namespace {

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Emits the part of a flattened path between fractions [from, to] of its length.
void partialPath(cairo_t* cr, const Path& path, double from, double to) {
    cairo_new_path(cr);
    path.appendToNative(cr);
    // Curves come back as short straight segments, so lengths can be summed. The path is loaded
    // into cr just to be copied, then cleared so the full outline is not stroked with the part.
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    struct Seg {
        Point a, b;
        double len;
    };
    std::vector<Seg> segs;
    Point cur, start;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                cur = start = {d[1].point.x, d[1].point.y};
                break;
            case CAIRO_PATH_LINE_TO: {
                Point p{d[1].point.x, d[1].point.y};
                segs.push_back({cur, p, cur.distanceTo(p)});
                cur = p;
                break;
            }
            case CAIRO_PATH_CLOSE_PATH:
                // The closing edge counts towards the length like a drawn one.
                segs.push_back({cur, start, cur.distanceTo(start)});
                cur = start;
                break;
            default:
                break;
        }
    }
    cairo_path_destroy(flat);
    double total = 0;
    for (auto& s : segs) total += s.len;
    // Fractions become distances: with a total of 200, 0.25 to 0.75 gives a = 50 and b = 150.
    double a = std::clamp(from, 0.0, 1.0) * total, b = std::clamp(to, 0.0, 1.0) * total;
    // Leaves the current path empty, so the caller's stroke paints nothing.
    if (b <= a) return;
    double pos = 0;
    bool drawing = false;
    Point last{1e300, 1e300};
    for (auto& s : segs) {
        double s0 = pos, s1 = pos + s.len;
        pos = s1;
        // Skipping zero-length segments also keeps the divisions below from dividing by zero.
        if (s1 <= a || s0 >= b || s.len <= 0) continue;
        double t0 = std::max(0.0, (a - s0) / s.len), t1 = std::min(1.0, (b - s0) / s.len);
        Point p0 = s.a + (s.b - s.a) * t0, p1 = s.a + (s.b - s.a) * t1;
        // A new subpath starts only at a gap; touching segments stay connected and get line joins
        // instead of caps.
        if (!drawing || !(p0 == last)) cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        drawing = true;
        last = p1;
    }
}

}  // namespace

void ShapeLayer::draw(Canvas& canvas) const {
    if (!path_) {
        Layer::draw(canvas);
        return;
    }
    const ShapeLayer& s = *this;
    const Path& path = *path_;
    auto* cr = static_cast<cairo_t*>(canvas.beginNativeDrawing());
    if (!s.fillColor().isClear()) {
        cairo_new_path(cr);
        path.appendToNative(cr);
        cairo_set_fill_rule(cr, s.fillRule() == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                  : CAIRO_FILL_RULE_WINDING);
        setColor(cr, s.fillColor());
        cairo_fill(cr);
    }
    if (!s.strokeColor().isClear() && s.lineWidth() > 0) {
        // The untouched path keeps its curves and closed corners, which the partial one replaces
        // with open straight pieces.
        if (s.strokeStart() <= 0 && s.strokeEnd() >= 1) {
            // cairo_fill() consumed the path, so it has to be added again.
            cairo_new_path(cr);
            path.appendToNative(cr);
        } else {
            partialPath(cr, path, s.strokeStart(), s.strokeEnd());
        }
        cairo_set_line_width(cr, s.lineWidth());
        cairo_set_line_cap(cr, s.lineCap() == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                               : s.lineCap() == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, s.lineJoin() == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                : s.lineJoin() == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                  : CAIRO_LINE_JOIN_MITER);
        setColor(cr, s.strokeColor());
        cairo_stroke(cr);
    }
    canvas.endNativeDrawing();
    Layer::draw(canvas);  // a hook, if one was set, paints over the shape
}

AnimationValue ShapeLayer::valueForKeyPath(std::string_view k) const {
    if (k == "strokeStart") return strokeStart_;
    if (k == "strokeEnd") return strokeEnd_;
    if (k == "lineWidth") return lineWidth_;
    if (k == "fillColor") return fillColor_;
    if (k == "strokeColor") return strokeColor_;
    return Layer::valueForKeyPath(k);
}

bool ShapeLayer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    // Values are stored unclamped; stroke fractions outside 0..1 are limited when drawing.
    if (k == "strokeStart")
        strokeStart_ = v.number();
    else if (k == "strokeEnd")
        strokeEnd_ = v.number();
    else if (k == "lineWidth")
        lineWidth_ = v.number();
    else if (k == "fillColor")
        fillColor_ = v.color();
    else if (k == "strokeColor")
        strokeColor_ = v.color();
    else
        return Layer::setValueForKeyPath(k, v);
    return true;
}

}  // namespace gfx
