/*
 * Pins down the rectangle arithmetic: edges, intersection, union, insetting, rounding outwards and
 * containment. Two rules run through the tests. A negative width or height describes the same area
 * as its standardised form, so results are given for that form, and the null rect means "no
 * rectangle", which is different from one of zero size. Operations pass null on or ignore it, and
 * never turn it into a rect at the origin.
 */
#include <gtest/gtest.h>

#include "gfx/Geometry.h"

using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;

TEST(Geometry, StandardisedEdgesOfNegativeSizes) {
    // Expected values are the edges after standardising. For {10, 20, -30, 40} the x edges are 10
    // - 30 = -20 and 10, so the width reads 30 rather than -30.
    struct Case {
        Rect r;
        double minX, minY, maxX, maxY, w, h;
    } cases[] = {
        {{10, 20, 30, 40}, 10, 20, 40, 60, 30, 40},
        {{10, 20, -30, 40}, -20, 20, 10, 60, 30, 40},
        {{10, 20, 30, -40}, 10, -20, 40, 20, 30, 40},
        {{0, 0, -5, -5}, -5, -5, 0, 0, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.r);
        EXPECT_EQ(c.r.minX(), c.minX);
        EXPECT_EQ(c.r.minY(), c.minY);
        EXPECT_EQ(c.r.maxX(), c.maxX);
        EXPECT_EQ(c.r.maxY(), c.maxY);
        EXPECT_EQ(c.r.width(), c.w);
        EXPECT_EQ(c.r.height(), c.h);
        EXPECT_EQ(c.r.midX(), (c.minX + c.maxX) / 2);
        EXPECT_EQ(c.r.standardized(), Rect(c.minX, c.minY, c.w, c.h));
    }
}

TEST(Geometry, IntersectionAndUnion) {
    struct Case {
        Rect a, b, intersection, unionRect;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, Rect::null(), {0, 0, 25, 25}},
        // Touching edges do not overlap.
        {{0, 0, 10, 10}, {10, 0, 10, 10}, Rect::null(), {0, 0, 20, 10}},
        // Negative sizes are standardised first.
        {{10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        // A null operand: no intersection, union ignores it.
        {Rect::null(), {1, 2, 3, 4}, Rect::null(), {1, 2, 3, 4}},
        {{1, 2, 3, 4}, Rect::null(), Rect::null(), {1, 2, 3, 4}},
        // An empty (zero-size) rect still extends the union.
        {{0, 0, 0, 0}, {5, 5, 5, 5}, Rect::null(), {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
        // Both operations are tried in both orders, since neither may depend on which rect is the
        // receiver.
        EXPECT_EQ(c.a.intersection(c.b), c.intersection);
        EXPECT_EQ(c.b.intersection(c.a), c.intersection);
        // intersects() must agree with intersection(): a result of no area, as with touching
        // edges, is null and not a zero-width rect.
        EXPECT_EQ(c.a.intersects(c.b), !c.intersection.isNull());
        EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
        EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
    }
    EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
}

TEST(Geometry, InsetOffsetIntegral) {
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(2, 3), Rect(2, 3, 6, 14));
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(-2, -3), Rect(-2, -3, 14, 26));
    // Standardised first to x from 0 to 10, then inset to 2 through 8, hence the width of 6.
    EXPECT_EQ(Rect(10, 0, -10, 20).insetBy(2, 3), Rect(2, 3, 6, 14));
    EXPECT_TRUE(Rect(0, 0, 10, 20).insetBy(6, 0).isNull());  // turned inside out
    // Shrinking to exactly nothing still keeps a position; only going past zero, like 10 - 12
    // above, gives null.
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(5, 10), Rect(5, 10, 0, 0));
    EXPECT_TRUE(Rect::null().insetBy(1, 1).isNull());

    EXPECT_EQ(Rect(1, 2, 3, 4).offsetBy(-1, 10), Rect(0, 12, 3, 4));
    EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());

    // Minimum edges round down and maximum edges round up. {1.2, -1.2, 2.6, 0.4} spans x 1.2 to
    // 3.8 and y -1.2 to -0.8, which becomes 1 to 4 and -2 to 0.
    struct Case {
        Rect in, out;
    } integral[] = {
        {{0.5, 0.5, 1, 1}, {0, 0, 2, 2}},
        {{1.2, -1.2, 2.6, 0.4}, {1, -2, 3, 2}},
        {{3, 4, 5, 6}, {3, 4, 5, 6}},
        {{2.5, 2.5, -1, -1}, {1, 1, 2, 2}},
    };
    for (const auto& c : integral) EXPECT_EQ(c.in.integral(), c.out) << c.in;
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(Geometry, ContainsAndEmptiness) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point(0, 0)));
    EXPECT_TRUE(r.contains(Point(9.99, 5)));
    EXPECT_FALSE(r.contains(Point(10, 5)));  // right edge is outside
    EXPECT_FALSE(r.contains(Point(5, 10)));
    EXPECT_FALSE(r.contains(Point(-0.01, 5)));
    EXPECT_TRUE(Rect(10, 10, -10, -10).contains(Point(5, 5)));
    EXPECT_FALSE(Rect::null().contains(Point(0, 0)));

    // For a rect argument the far edges may coincide, although a point on them is outside.
    EXPECT_TRUE(r.contains(Rect(0, 0, 10, 10)));
    EXPECT_TRUE(r.contains(Rect(2, 2, 3, 3)));
    EXPECT_FALSE(r.contains(Rect(5, 5, 10, 1)));
    EXPECT_FALSE(r.contains(Rect::null()));

    EXPECT_TRUE(Rect(5, 5, 0, 10).isEmpty());
    EXPECT_TRUE(Rect::null().isEmpty());
    // Emptiness is judged on the standardised size, so this is a 1 by 1 area.
    EXPECT_FALSE(Rect(5, 5, -1, -1).isEmpty());
    EXPECT_FALSE(Rect::zero().isNull());
    EXPECT_NE(Rect::null(), Rect::zero());
}

TEST(Geometry, EdgeInsets) {
    // The insets are given as top, left, bottom, right: x = 10, y = 5, width 100 - 10 - 20 = 70,
    // height 50 - 5 - 15 = 30.
    EXPECT_EQ(gfx::insetRect({0, 0, 100, 50}, EdgeInsets(5, 10, 15, 20)), Rect(10, 5, 70, 30));
    EXPECT_EQ(gfx::insetRect({0, 0, 100, 50}, EdgeInsets(-5, -5, -5, -5)), Rect(-5, -5, 110, 60));
    // Insets larger than the rect leave a negative size the caller can see.
    EXPECT_EQ(gfx::insetRect({0, 0, 10, 10}, EdgeInsets(0, 8, 0, 8)).size.width, -6);
    EXPECT_TRUE(EdgeInsets().isZero());
}
