/*
 * Paints a colour gradient across the layer's bounds through cairo, then lets the base class draw
 * on top. The key-path methods give the gradient's two end points names of their own, so a value
 * set through them shows in the next draw; other key paths go on to the base class.
 */
#include "gfx/GradientLayer.h"

#include <cairo.h>

#include <cmath>

#include "gfx/Canvas.h"

namespace gfx {

void GradientLayer::draw(Canvas& canvas) const {
    const GradientLayer& g = *this;
    const auto& colors = g.colors();
    if (colors.empty()) {
        Layer::draw(canvas);
        return;
    }
    auto* cr = static_cast<cairo_t*>(canvas.beginNativeDrawing());
    Rect b = g.bounds();
    // Unit points scale with the bounds: in a 200 by 100 box at the origin, (0.5, 1) becomes (100,
    // 100).
    auto at = [&](Point unit) {
        return Point(b.minX() + unit.x * b.width(), b.minY() + unit.y * b.height());
    };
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
        // Locations count only when there is one per colour. Otherwise three colours fall at 0,
        // 0.5 and 1; a lone colour takes 0, which avoids dividing by zero.
        double t = locs.size() == colors.size() ? locs[i]
                   : colors.size() == 1         ? 0
                                                : double(i) / double(colors.size() - 1);
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(pat, t, c.r, c.g, c.b, c.a);
    }
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    canvas.endNativeDrawing();
    Layer::draw(canvas);
}

AnimationValue GradientLayer::valueForKeyPath(std::string_view k) const {
    if (k == "startPoint") return startPoint_;
    if (k == "endPoint") return endPoint_;
    return Layer::valueForKeyPath(k);
}

bool GradientLayer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    if (k == "startPoint")
        startPoint_ = v.point();
    else if (k == "endPoint")
        endPoint_ = v.point();
    else
        return Layer::setValueForKeyPath(k, v);
    return true;
}

}  // namespace gfx
