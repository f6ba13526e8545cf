#pragma once
// A 2-D affine transform in the row-vector convention the app's view code expects:
//   x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
// `t1.concat(t2)` applies t1 first, then t2. `t.scaled(...)`, `t.rotated(...)` and
// `t.translated(...)` put the new step before t (the current transform is "scaled by s").

#include <cmath>
#include <ostream>

#include "gfx/Geometry.h"

namespace gfx {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeScale(double sx, double sy) {
        return {sx, 0, 0, sy, 0, 0};
    }
    static constexpr AffineTransform makeTranslation(double x, double y) {
        return {1, 0, 0, 1, x, y};
    }
    // Positive angles (radians) turn +x towards +y (clockwise on a y-down screen).
    static AffineTransform makeRotation(double angle) {
        double s = std::sin(angle), co = std::cos(angle);
        return {co, s, -s, co, 0, 0};
    }

    constexpr bool isIdentity() const { return *this == AffineTransform(); }
    constexpr bool operator==(const AffineTransform&) const = default;

    // This transform followed by `o`.
    constexpr AffineTransform concat(const AffineTransform& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
                c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    constexpr AffineTransform scaled(double sx, double sy) const {
        return makeScale(sx, sy).concat(*this);
    }
    constexpr AffineTransform translated(double x, double y) const {
        return makeTranslation(x, y).concat(*this);
    }
    AffineTransform rotated(double angle) const { return makeRotation(angle).concat(*this); }

    constexpr double determinant() const { return a * d - b * c; }
    // The inverse; a transform that cannot be inverted is returned unchanged.
    AffineTransform inverted() const {
        double det = determinant();
        if (std::fabs(det) < 1e-12) return *this;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
    }

    constexpr Point apply(Point p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // Sizes are vectors: no translation; the result may be negative.
    constexpr Size apply(Size s) const {
        return {a * s.width + c * s.height, b * s.width + d * s.height};
    }
    // The bounding box of the transformed corners; null stays null.
    Rect apply(const Rect& r) const {
        if (r.isNull()) return r;
        return boundsOfPoints({apply(Point(r.minX(), r.minY())), apply(Point(r.maxX(), r.minY())),
                               apply(Point(r.minX(), r.maxY())), apply(Point(r.maxX(), r.maxY()))});
    }

    // Decomposition for transforms made of scale, rotation and translation.
    double xScale() const { return std::hypot(a, b); }
    double yScale() const {
        double s = std::hypot(c, d);
        return determinant() < 0 ? -s : s;
    }
    double rotation() const { return std::atan2(b, a); }
};

inline std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
    return os << "[" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", "
              << t.ty << "]";
}

}  // namespace gfx
