#pragma once
// A 4x4 layer transform in the row-vector convention: a point (x, y, z, 1) is multiplied on the
// left, so the translation lives in m41..m43 and m34 holds the perspective term (commonly
// -1/distance, e.g. -0.002). `t1.concat(t2)` applies t1 first, then t2; `t.rotated(...)`,
// `t.scaled(...)` and `t.translated(...)` put the new step before t.

#include <cmath>
#include <ostream>

#include "gfx/AffineTransform.h"
#include "gfx/Geometry.h"

namespace gfx {

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static constexpr Transform3D identity() { return {}; }
    static constexpr Transform3D makeTranslation(double tx, double ty, double tz) {
        Transform3D t;
        t.m41 = tx;
        t.m42 = ty;
        t.m43 = tz;
        return t;
    }
    static constexpr Transform3D makeScale(double sx, double sy, double sz) {
        Transform3D t;
        t.m11 = sx;
        t.m22 = sy;
        t.m33 = sz;
        return t;
    }
    // Rotation by `angle` radians about the axis (x, y, z); a zero axis gives the identity.
    // About (0, 0, 1) it equals AffineTransform::makeRotation(angle).
    static Transform3D makeRotation(double angle, double x, double y, double z) {
        double len = std::sqrt(x * x + y * y + z * z);
        if (len < 1e-12) return {};
        x /= len;
        y /= len;
        z /= len;
        double s = std::sin(angle), c = std::cos(angle), t = 1 - c;
        Transform3D r;
        r.m11 = t * x * x + c;
        r.m12 = t * x * y + s * z;
        r.m13 = t * x * z - s * y;
        r.m21 = t * x * y - s * z;
        r.m22 = t * y * y + c;
        r.m23 = t * y * z + s * x;
        r.m31 = t * x * z + s * y;
        r.m32 = t * y * z - s * x;
        r.m33 = t * z * z + c;
        return r;
    }
    static constexpr Transform3D fromAffine(const AffineTransform& a) {
        Transform3D t;
        t.m11 = a.a;
        t.m12 = a.b;
        t.m21 = a.c;
        t.m22 = a.d;
        t.m41 = a.tx;
        t.m42 = a.ty;
        return t;
    }

    constexpr bool operator==(const Transform3D&) const = default;
    constexpr bool isIdentity() const { return *this == Transform3D(); }
    // True when the transform is a plain 2-D affine one (no z, no perspective).
    constexpr bool isAffine() const {
        return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 &&
               m34 == 0 && m43 == 0 && m44 == 1;
    }
    // True when points of the layer's plane (z = 0) are seen in perspective: their w depends
    // on where they are (or is not 1), so the plane cannot be drawn with the 2-D part alone.
    constexpr bool hasPerspective() const { return m14 != 0 || m24 != 0 || m44 != 1; }
    // The 2-D part (exact when isAffine()).
    constexpr AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }

    double at(int row, int col) const { return (&m11)[row * 4 + col]; }
    double& at(int row, int col) { return (&m11)[row * 4 + col]; }

    // This transform followed by `o`.
    Transform3D concat(const Transform3D& o) const {
        Transform3D r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    Transform3D translated(double tx, double ty, double tz) const {
        return makeTranslation(tx, ty, tz).concat(*this);
    }
    Transform3D scaled(double sx, double sy, double sz) const {
        return makeScale(sx, sy, sz).concat(*this);
    }
    Transform3D rotated(double angle, double x, double y, double z) const {
        return makeRotation(angle, x, y, z).concat(*this);
    }

    // The inverse; a transform that cannot be inverted is returned unchanged.
    Transform3D inverted() const {
        double m[4][8];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                m[i][j] = at(i, j);
                m[i][j + 4] = i == j ? 1 : 0;
            }
        for (int col = 0; col < 4; ++col) {
            int pivot = col;
            for (int r = col + 1; r < 4; ++r)
                if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
            if (std::fabs(m[pivot][col]) < 1e-12) return *this;
            if (pivot != col)
                for (int j = 0; j < 8; ++j) std::swap(m[pivot][j], m[col][j]);
            double p = m[col][col];
            for (int j = 0; j < 8; ++j) m[col][j] /= p;
            for (int r = 0; r < 4; ++r) {
                if (r == col) continue;
                double f = m[r][col];
                if (f == 0) continue;
                for (int j = 0; j < 8; ++j) m[r][j] -= f * m[col][j];
            }
        }
        Transform3D r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) r.at(i, j) = m[i][j + 4];
        return r;
    }

    struct Vec3 {
        double x = 0, y = 0, z = 0;
    };
    // Transforms (x, y, z) and divides by w (perspective). A point behind the eye (w <= 0) is
    // returned without the divide so callers never see infinities.
    Vec3 apply(double x, double y, double z = 0) const {
        double X = x * m11 + y * m21 + z * m31 + m41;
        double Y = x * m12 + y * m22 + z * m32 + m42;
        double Z = x * m13 + y * m23 + z * m33 + m43;
        double W = x * m14 + y * m24 + z * m34 + m44;
        if (W <= 1e-12) return {X, Y, Z};
        return {X / W, Y / W, Z / W};
    }
    Point apply(Point p) const {
        Vec3 v = apply(p.x, p.y, 0);
        return {v.x, v.y};
    }
    // The bounding box of the projected corners of a rectangle in the z = 0 plane.
    Rect apply(const Rect& r) const {
        if (r.isNull()) return r;
        return boundsOfPoints({apply(Point(r.minX(), r.minY())), apply(Point(r.maxX(), r.minY())),
                               apply(Point(r.minX(), r.maxY())), apply(Point(r.maxX(), r.maxY()))});
    }
};

inline std::ostream& operator<<(std::ostream& os, const Transform3D& t) {
    os << "[";
    for (int i = 0; i < 16; ++i) os << (i ? (i % 4 ? ", " : "; ") : "") << (&t.m11)[i];
    return os << "]";
}

}  // namespace gfx
