#include <gtest/gtest.h>

#include <cmath>

#include "gfx/AffineTransform.h"
#include "gfx/Transform3D.h"

using gfx::AffineTransform;
using gfx::Point;
using gfx::Rect;
using gfx::Transform3D;

namespace {
void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}
void expectNear(const AffineTransform& a, const AffineTransform& b) {
    EXPECT_NEAR(a.a, b.a, 1e-9);
    EXPECT_NEAR(a.b, b.b, 1e-9);
    EXPECT_NEAR(a.c, b.c, 1e-9);
    EXPECT_NEAR(a.d, b.d, 1e-9);
    EXPECT_NEAR(a.tx, b.tx, 1e-9);
    EXPECT_NEAR(a.ty, b.ty, 1e-9);
}
}  // namespace

TEST(AffineTransform, ConcatOrderAndStepHelpers) {
    auto s = AffineTransform::makeScale(2, 3);
    auto t = AffineTransform::makeTranslation(10, 20);
    // concat applies the receiver first.
    expectNear(s.concat(t).apply(Point(1, 1)), Point(12, 23));
    expectNear(t.concat(s).apply(Point(1, 1)), Point(22, 63));
    // translated(...) puts the translation before the existing scale.
    expectNear(s.translated(10, 20).apply(Point(1, 1)), Point(22, 63));
    expectNear(t.scaled(2, 3).apply(Point(1, 1)), Point(12, 23));
    // A quarter turn maps +x to +y (y-down screen: clockwise).
    expectNear(AffineTransform::makeRotation(M_PI / 2).apply(Point(1, 0)), Point(0, 1));
    expectNear(AffineTransform::identity().rotated(M_PI).apply(Point(1, 2)), Point(-1, -2));
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
    EXPECT_FALSE(s.isIdentity());
}

TEST(AffineTransform, InvertRoundTripsAndSingularStaysPut) {
    AffineTransform samples[] = {
        AffineTransform::makeScale(2, 0.5).rotated(0.3).translated(5, -7),
        AffineTransform(1, 2, 3, 4, 5, 6),
        AffineTransform::makeRotation(-1.1),
    };
    for (const auto& m : samples) {
        expectNear(m.concat(m.inverted()), AffineTransform::identity());
        expectNear(m.inverted().apply(m.apply(Point(3, 4))), Point(3, 4));
    }
    AffineTransform singular = AffineTransform::makeScale(0, 2);
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(AffineTransform, RectBoundingBoxSizeAndDecomposition) {
    auto rot = AffineTransform::makeRotation(M_PI / 4);
    Rect box = rot.apply(Rect(0, 0, 10, 10));
    double h = 10 * std::sqrt(2.0);
    EXPECT_NEAR(box.width(), h, 1e-9);
    EXPECT_NEAR(box.height(), h, 1e-9);
    EXPECT_NEAR(box.minX(), -h / 2, 1e-9);
    EXPECT_NEAR(box.minY(), 0, 1e-9);
    EXPECT_EQ(AffineTransform::makeScale(-1, 1).apply(Rect(1, 1, 2, 2)), Rect(-3, 1, 2, 2));
    EXPECT_TRUE(rot.apply(Rect::null()).isNull());
    // Sizes ignore translation.
    auto size = AffineTransform::makeTranslation(5, 5).scaled(2, 2).apply(gfx::Size(3, 4));
    EXPECT_EQ(size, gfx::Size(6, 8));

    auto m = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeRotation(0.5));
    EXPECT_NEAR(m.xScale(), 2, 1e-9);
    EXPECT_NEAR(m.yScale(), 3, 1e-9);
    EXPECT_NEAR(m.rotation(), 0.5, 1e-9);
    EXPECT_NEAR(AffineTransform::makeScale(1, -1).yScale(), -1, 1e-9);
}

TEST(Transform3D, MatchesAffineAndInverts) {
    auto r3 = Transform3D::makeRotation(0.7, 0, 0, 1);
    EXPECT_TRUE(r3.isAffine());
    expectNear(r3.affine(), AffineTransform::makeRotation(0.7));
    auto mixed = Transform3D::fromAffine(AffineTransform::makeScale(2, 2)).translated(3, 4, 0);
    expectNear(mixed.apply(Point(1, 1)), Point(8, 10));  // translate first, then scale
    expectNear(mixed.concat(mixed.inverted()).affine(), AffineTransform::identity());

    auto persp = Transform3D::makeRotation(0.4, 0, 1, 0);
    persp.m34 = -0.002;
    EXPECT_FALSE(persp.isAffine());
    // Projection is homogeneous: undoing it from the divided point recovers the original.
    auto inv = persp.inverted();
    auto v = persp.apply(30, 40, 0);
    auto back = inv.apply(v.x, v.y, v.z);
    EXPECT_NEAR(back.x, 30, 1e-9);
    EXPECT_NEAR(back.y, 40, 1e-9);
    EXPECT_NEAR(back.z, 0, 1e-9);
    EXPECT_EQ(Transform3D::makeScale(0, 1, 1).inverted(), Transform3D::makeScale(0, 1, 1));
    EXPECT_TRUE(Transform3D::makeRotation(1, 0, 0, 0).isIdentity());
}

TEST(Transform3D, PerspectiveDivide) {
    // A y-axis turn with perspective: the edge turned away from the viewer (z < 0) shrinks
    // towards the centre, the edge turned towards it grows.
    Transform3D t;
    t.m34 = -1.0 / 500;
    t = Transform3D::makeRotation(M_PI / 4, 0, 1, 0).concat(t);
    Point right = t.apply(Point(100, 0));
    Point left = t.apply(Point(-100, 0));
    double flat = 100 * std::cos(M_PI / 4);
    EXPECT_LT(std::fabs(right.x), flat);
    EXPECT_GT(std::fabs(left.x), flat);
    // Exact: x' = x cos / (1 + x sin / 500) for the right edge (z = -x sin).
    EXPECT_NEAR(right.x, flat / (1 + flat / 500), 1e-9);
    // Rotation about x moves y the same way.
    Point top = Transform3D::makeRotation(M_PI / 2, 1, 0, 0).apply(Point(0, 10));
    EXPECT_NEAR(top.y, 0, 1e-9);
    Rect box = t.apply(Rect(-100, -50, 200, 100));
    EXPECT_NEAR(box.minX(), left.x, 1e-9);
    EXPECT_GT(box.height(), 100);  // the near edge is taller than the original
}
