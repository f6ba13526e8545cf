#pragma once
// gfx::Path: a vector outline (move, line, quadratic and cubic curves, arcs, close) in points on
// a y-down plane. Shape layers, shadow paths, clips and canvas drawing all use it. Arcs with
// `clockwise` true run with increasing angle, which is clockwise on screen.

#include <memory>
#include <vector>

#include "gfx/AffineTransform.h"
#include "gfx/Geometry.h"

namespace gfx {

enum class FillRule { NonZero, EvenOdd };

class Path {
  public:
    enum class Op { Move, Line, Quad, Cubic, Arc, Close };
    struct Element {
        Op op;
        Point p[3];         // Move/Line: p[0]; Quad: control p[0], end p[1]; Cubic: c1, c2, end
        double radius = 0;  // Arc: centre p[0]
        double start = 0, end = 0;
        bool clockwise = true;
    };

    Path() = default;
    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path ellipse(const Rect& r);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    // An arc of a circle; a line joins it to the current point if there is one.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    // Per-corner radii: top-left, top-right, bottom-right, bottom-left.
    void addRoundedRect(const Rect& r, double topLeft, double topRight, double bottomRight,
                        double bottomLeft);
    void addEllipse(const Rect& r);
    void addPath(const Path& other);
    void close();

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // Every point transformed (arcs become curves).
    Path transformed(const AffineTransform& t) const;
    // The smallest rect holding the outline (null when empty).
    Rect boundingBox() const;
    bool contains(Point p, FillRule rule = FillRule::NonZero) const;

    // Appends the outline to a cairo_t (passed as void* to keep cairo out of this header).
    void appendToNative(void* cairoContext) const;

  private:
    std::vector<Element> elements_;
};

}  // namespace gfx
