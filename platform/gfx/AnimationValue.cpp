/*
 * Does the arithmetic on animatable values: blending, adding and subtracting. Each function first
 * compares the kinds held by the two values and then works component by component. Transforms are
 * the exception: adding and subtracting them multiplies matrices, and blending two affine ones
 * goes through decompose and compose. Nothing here clamps, so t outside 0..1 extrapolates and
 * colour sums are passed on as they come.
 */
#include "gfx/AnimationValue.h"

#include <cmath>

namespace gfx {

namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

struct Parts {
    double sx, sy, rotation, tx, ty;
};

Parts decompose(const AffineTransform& m) {
    double sx = std::hypot(m.a, m.b);
    double rot = std::atan2(m.b, m.a);
    // Dividing the determinant by sx keeps the sign of a mirroring in sy. Scale (2, 3) turned by
    // 90 degrees has determinant 6 and sx 2, so sy is 3; scale (-1, 1) comes out as a half turn
    // with sy -1. Shear has no part of its own, so only scale, rotation and translation survive
    // the round trip. A vanishing sx falls back to the length of the second row.
    double sy = sx > 1e-12 ? m.determinant() / sx : std::hypot(m.c, m.d);
    return {sx, sy, rot, m.tx, m.ty};
}

// Translation comes last so that tx and ty reach the matrix unscaled and unrotated.
AffineTransform compose(const Parts& p) {
    return AffineTransform::makeScale(p.sx, p.sy)
        .concat(AffineTransform::makeRotation(p.rotation))
        .concat(AffineTransform::makeTranslation(p.tx, p.ty));
}

}  // namespace

AnimationValue AnimationValue::interpolate(const AnimationValue& a, const AnimationValue& b,
                                           double t) {
    if (a.v_.index() != b.v_.index()) return t < 0.5 ? a : b;
    if (a.isNumber()) return lerp(a.number(), b.number(), t);
    if (a.isPoint())
        return Point(lerp(a.point().x, b.point().x, t), lerp(a.point().y, b.point().y, t));
    if (a.isSize())
        return Size(lerp(a.size().width, b.size().width, t),
                    lerp(a.size().height, b.size().height, t));
    if (a.isRect()) {
        Rect x = a.rect(), y = b.rect();
        return Rect(lerp(x.origin.x, y.origin.x, t), lerp(x.origin.y, y.origin.y, t),
                    lerp(x.size.width, y.size.width, t), lerp(x.size.height, y.size.height, t));
    }
    if (a.isColor()) {
        Color x = a.color(), y = b.color();
        return Color(lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t));
    }
    if (a.isTransform()) {
        Transform3D x = a.transform(), y = b.transform();
        if (x.isAffine() && y.isAffine()) {
            // Blending the parts keeps a turning layer at its size; blending matrix entries would
            // shrink it midway. Angles lie between -pi and pi and are blended as plain numbers, so
            // a whole turn looks the same as no turn.
            Parts p = decompose(x.affine()), q = decompose(y.affine());
            Parts r{lerp(p.sx, q.sx, t), lerp(p.sy, q.sy, t), lerp(p.rotation, q.rotation, t),
                    lerp(p.tx, q.tx, t), lerp(p.ty, q.ty, t)};
            return Transform3D::fromAffine(compose(r));
        }
        Transform3D r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) r.at(i, j) = lerp(x.at(i, j), y.at(i, j), t);
        return r;
    }
    return a;
}

AnimationValue AnimationValue::add(const AnimationValue& a, const AnimationValue& b) {
    // Nil acts as zero on either side; when the kinds differ, a wins and b is ignored.
    if (a.isNil()) return b;
    if (b.isNil() || a.v_.index() != b.v_.index()) return a;
    if (a.isNumber()) return a.number() + b.number();
    if (a.isPoint()) return a.point() + b.point();
    if (a.isSize()) return Size(a.size().width + b.size().width, a.size().height + b.size().height);
    if (a.isRect()) {
        Rect x = a.rect(), y = b.rect();
        return Rect(x.origin.x + y.origin.x, x.origin.y + y.origin.y, x.size.width + y.size.width,
                    x.size.height + y.size.height);
    }
    if (a.isColor()) {
        Color x = a.color(), y = b.color();
        return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
    }
    if (a.isTransform()) return b.transform().concat(a.transform());
    return a;
}

AnimationValue AnimationValue::subtract(const AnimationValue& a, const AnimationValue& b) {
    if (b.isNil() || a.v_.index() != b.v_.index()) return a;
    if (a.isNumber()) return a.number() - b.number();
    if (a.isPoint()) return a.point() - b.point();
    if (a.isSize()) return Size(a.size().width - b.size().width, a.size().height - b.size().height);
    if (a.isRect()) {
        Rect x = a.rect(), y = b.rect();
        return Rect(x.origin.x - y.origin.x, x.origin.y - y.origin.y, x.size.width - y.size.width,
                    x.size.height - y.size.height);
    }
    if (a.isColor()) {
        Color x = a.color(), y = b.color();
        return Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
    }
    // Mirrors add, where b is the left factor: add(subtract(a, b), b) gives a back as long as b
    // can be inverted.
    if (a.isTransform()) return b.transform().inverted().concat(a.transform());
    return a;
}

}  // namespace gfx
