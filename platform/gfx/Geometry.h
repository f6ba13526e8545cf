#pragma once
// Points, sizes, rectangles and edge insets in points (doubles), with the rectangle rules the
// app's layout code relies on:
//  - a rectangle with a negative width or height is read through its standardised form
//    (minX/maxX/..., intersection, union, contains, inset all standardise first);
//  - the null rectangle (origin at infinity, size zero) stands for "no rectangle": it is what
//    the intersection of disjoint rectangles gives, and union ignores it;
//  - an empty rectangle has zero width or height (or is null); it still has a position;
//  - contains(point) is half open: the left/top edges are inside, the right/bottom are not.

#include <cmath>
#include <limits>
#include <ostream>

namespace gfx {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}
    static constexpr Point zero() { return {}; }

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Point&) const = default;
    double distanceTo(Point o) const { return std::hypot(x - o.x, y - o.y); }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    static constexpr Size zero() { return {}; }

    constexpr Size operator*(double s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect null() {
        return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0,
                0};
    }
    // The rectangle that contains everything; union with it is itself.
    static constexpr Rect infinite() {
        constexpr double big = std::numeric_limits<double>::max() / 2;
        return {-big / 2, -big / 2, big, big};
    }

    // Memberwise equality (a null rect equals only a null rect).
    constexpr bool operator==(const Rect& o) const {
        if (isNull() || o.isNull()) return isNull() && o.isNull();
        return origin == o.origin && size == o.size;
    }

    constexpr bool isNull() const {
        return origin.x == std::numeric_limits<double>::infinity() ||
               origin.y == std::numeric_limits<double>::infinity();
    }
    constexpr bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // Same rectangle with a non-negative width and height.
    constexpr Rect standardized() const {
        if (isNull()) return *this;
        Rect r = *this;
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }

    constexpr double x() const { return origin.x; }
    constexpr double y() const { return origin.y; }
    constexpr double width() const { return size.width < 0 ? -size.width : size.width; }
    constexpr double height() const { return size.height < 0 ? -size.height : size.height; }
    constexpr double minX() const { return standardized().origin.x; }
    constexpr double minY() const { return standardized().origin.y; }
    constexpr double maxX() const { return minX() + width(); }
    constexpr double maxY() const { return minY() + height(); }
    constexpr double midX() const { return minX() + width() / 2; }
    constexpr double midY() const { return minY() + height() / 2; }
    constexpr Point center() const { return {midX(), midY()}; }

    constexpr Rect offsetBy(double dx, double dy) const {
        if (isNull()) return *this;
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    // Shrinks (positive d) or grows (negative d) on every side; null when it would turn inside out.
    constexpr Rect insetBy(double dx, double dy) const {
        if (isNull()) return *this;
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        r.size.width -= 2 * dx;
        r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0) return null();
        return r;
    }
    // The smallest rectangle with integer coordinates that contains this one.
    Rect integral() const {
        if (isNull()) return *this;
        Rect s = standardized();
        double x0 = std::floor(s.minX()), y0 = std::floor(s.minY());
        double x1 = std::ceil(s.maxX()), y1 = std::ceil(s.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The overlapping part; null when the rectangles do not overlap (touching edges do not
    // overlap) or either is null.
    constexpr Rect intersection(const Rect& o) const {
        if (isNull() || o.isNull()) return null();
        double x0 = max_(minX(), o.minX()), x1 = min_(maxX(), o.maxX());
        double y0 = max_(minY(), o.minY()), y1 = min_(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0) return null();
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The smallest rectangle containing both; a null operand is ignored.
    constexpr Rect unionWith(const Rect& o) const {
        if (isNull()) return o.standardized();
        if (o.isNull()) return standardized();
        double x0 = min_(minX(), o.minX()), x1 = max_(maxX(), o.maxX());
        double y0 = min_(minY(), o.minY()), y1 = max_(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool intersects(const Rect& o) const { return !intersection(o).isNull(); }
    constexpr bool contains(Point p) const {
        if (isNull()) return false;
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // True when `o` lies wholly inside (edges may coincide).
    constexpr bool contains(const Rect& o) const {
        if (isNull() || o.isNull()) return false;
        return o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() && o.maxY() <= maxY();
    }

  private:
    static constexpr double min_(double a, double b) { return a < b ? a : b; }
    static constexpr double max_(double a, double b) { return a > b ? a : b; }
};

// Distances inward from each edge of a rectangle.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r)
        : top(t), left(l), bottom(b), right(r) {}
    static constexpr EdgeInsets zero() { return {}; }
    constexpr bool operator==(const EdgeInsets&) const = default;
    constexpr bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
};

// The rectangle moved in by the insets (negative insets grow it). No standardising is done, as
// layout code subtracts insets from a frame and then reads the raw width.
constexpr Rect insetRect(const Rect& r, const EdgeInsets& in) {
    return {r.origin.x + in.left, r.origin.y + in.top, r.size.width - in.left - in.right,
            r.size.height - in.top - in.bottom};
}

// Near-equality for computed geometry.
inline bool nearlyEqual(double a, double b, double eps = 1e-9) {
    return std::fabs(a - b) <= eps;
}
inline bool nearlyEqual(const Rect& a, const Rect& b, double eps = 1e-9) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return nearlyEqual(a.origin.x, b.origin.x, eps) && nearlyEqual(a.origin.y, b.origin.y, eps) &&
           nearlyEqual(a.size.width, b.size.width, eps) &&
           nearlyEqual(a.size.height, b.size.height, eps);
}

// The smallest rectangle holding four points (the corners of a transformed rectangle).
inline Rect boundsOfPoints(const Point (&p)[4]) {
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::fmin(x0, q.x);
        x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y);
        y1 = std::fmax(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "{" << p.x << ", " << p.y << "}";
}
inline std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << "{" << s.width << ", " << s.height << "}";
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    if (r.isNull()) return os << "{null}";
    return os << "{" << r.origin << ", " << r.size << "}";
}
inline std::ostream& operator<<(std::ostream& os, const EdgeInsets& e) {
    return os << "{" << e.top << ", " << e.left << ", " << e.bottom << ", " << e.right << "}";
}

}  // namespace gfx
