/*
 * Records a path as a list of drawing elements and hands it to cairo only when geometry is needed.
 * The add functions append to elements_ and compute nothing beyond corner points and control
 * points. appendToNative replays the list into a cairo context, and transformed, boundingBox and
 * contains each replay it into a throwaway context and let cairo do the math. Element order
 * matters, because lines, curves and arcs continue from wherever the previous element ended.
 */
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

namespace gfx {

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

void Path::moveTo(Point p) {
    elements_.push_back({Op::Move, {p}});
}
void Path::lineTo(Point p) {
    elements_.push_back({Op::Line, {p}});
}
void Path::quadCurveTo(Point c, Point e) {
    elements_.push_back({Op::Quad, {c, e}});
}
void Path::curveTo(Point c1, Point c2, Point e) {
    elements_.push_back({Op::Cubic, {c1, c2, e}});
}
void Path::close() {
    elements_.push_back({Op::Close, {}});
}

// Angles are in radians and stored as given; they are interpreted only on replay. With y pointing
// down, as the corners of addRoundedRect assume, clockwise means increasing angles.
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Element e{Op::Arc, {center}};
    e.radius = radius;
    e.start = startAngle;
    e.end = endAngle;
    e.clockwise = clockwise;
    elements_.push_back(e);
}

// A null rect adds nothing, but a zero-sized one still adds its five elements. The corners run in
// the same direction as in the rounded rect and ellipse, so nested shapes fill solid under the
// winding rule and need even-odd to leave a hole.
void Path::addRect(const Rect& r0) {
    if (r0.isNull()) return;
    Rect r = r0.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& r, double radius) {
    addRoundedRect(r, radius, radius, radius, radius);
}

void Path::addRoundedRect(const Rect& r0, double tl, double tr, double br, double bl) {
    if (r0.isNull()) return;
    Rect r = r0.standardized();
    // No radius may exceed half the shorter side, or neighbouring corners would overlap: in a 100
    // by 40 rect, a radius of 30 becomes 20. Negative radii become 0, which leaves a square corner
    // without an arc.
    double limit = std::min(r.width(), r.height()) / 2;
    auto fix = [&](double v) { return std::clamp(v, 0.0, limit); };
    tl = fix(tl), tr = fix(tr), br = fix(br), bl = fix(bl);
    moveTo({r.minX() + tl, r.minY()});
    lineTo({r.maxX() - tr, r.minY()});
    if (tr > 0) addArc({r.maxX() - tr, r.minY() + tr}, tr, -M_PI / 2, 0, true);
    lineTo({r.maxX(), r.maxY() - br});
    if (br > 0) addArc({r.maxX() - br, r.maxY() - br}, br, 0, M_PI / 2, true);
    lineTo({r.minX() + bl, r.maxY()});
    if (bl > 0) addArc({r.minX() + bl, r.maxY() - bl}, bl, M_PI / 2, M_PI, true);
    lineTo({r.minX(), r.minY() + tl});
    if (tl > 0) addArc({r.minX() + tl, r.minY() + tl}, tl, M_PI, 1.5 * M_PI, true);
    close();
}

void Path::addEllipse(const Rect& r0) {
    if (r0.isNull() || r0.isEmpty()) return;
    Rect r = r0.standardized();
    // Four cubic quarters (k = 4/3 (sqrt 2 - 1)).
    const double k = 0.5522847498307936;
    // Control points sit k times the radius from each quarter's ends: a 200 by 100 rect has radii
    // 100 and 50, giving offsets of about 55.2 and 27.6.
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    close();
}

// No move is inserted between the two lists, so if the other path starts with a line, it continues
// this path's last subpath.
void Path::addPath(const Path& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

// Adds to whatever path the context already holds, under the matrix set at that moment; native
// must be a cairo_t.
void Path::appendToNative(void* native) const {
    auto* cr = static_cast<cairo_t*>(native);
    for (const auto& e : elements_) {
        switch (e.op) {
            case Op::Move:
                cairo_move_to(cr, e.p[0].x, e.p[0].y);
                break;
            case Op::Line:
                cairo_line_to(cr, e.p[0].x, e.p[0].y);
                break;
            case Op::Quad: {
                double x0, y0;
                // Cairo has only cubic curves, so the quad is raised to one, which needs its start
                // point. With no current point, the control point serves as the start. From (0,0)
                // via (30,60) to (60,0), the cubic controls become (20,40) and (40,40).
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, e.p[0].x, e.p[0].y);
                cairo_get_current_point(cr, &x0, &y0);
                Point c = e.p[0], p = e.p[1];
                cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0),
                               p.x + 2.0 / 3 * (c.x - p.x), p.y + 2.0 / 3 * (c.y - p.y), p.x, p.y);
                break;
            }
            case Op::Cubic:
                cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
                break;
            case Op::Arc:
                // Cairo first draws a line from the current point, if there is one, to the start
                // of the arc.
                if (e.clockwise)
                    cairo_arc(cr, e.p[0].x, e.p[0].y, e.radius, e.start, e.end);
                else
                    cairo_arc_negative(cr, e.p[0].x, e.p[0].y, e.radius, e.start, e.end);
                break;
            case Op::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

namespace {
// A 1 by 1 surface is enough because only path queries run on it, and these ignore surface size
// and clipping.
struct Scratch {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~Scratch() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};
}  // namespace

Path Path::transformed(const AffineTransform& t) const {
    Scratch s;
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_set_matrix(s.cr, &m);
    appendToNative(s.cr);
    // Points were transformed as they were appended. Copying maps them back through the current
    // matrix, so without this reset the transform would cancel out.
    cairo_identity_matrix(s.cr);
    cairo_path_t* flat = cairo_copy_path(s.cr);
    Path out;
    // Each record is a header followed by its points, so length steps to the next header and
    // points start at d[1]. Arcs and quads come back as cubics.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                out.moveTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_LINE_TO:
                out.lineTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_CURVE_TO:
                out.curveTo({d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y},
                            {d[3].point.x, d[3].point.y});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                out.close();
                break;
        }
    }
    cairo_path_destroy(flat);
    return out;
}

Rect Path::boundingBox() const {
    // An empty path gives the null rect, distinct from a zero-sized box at the origin.
    if (elements_.empty()) return Rect::null();
    Scratch s;
    appendToNative(s.cr);
    double x0, y0, x1, y1;
    cairo_path_extents(s.cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Open subpaths count as closed, as they do when filled.
bool Path::contains(Point p, FillRule rule) const {
    Scratch s;
    appendToNative(s.cr);
    cairo_set_fill_rule(
        s.cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    return cairo_in_fill(s.cr, p.x, p.y);
}

}  // namespace gfx
