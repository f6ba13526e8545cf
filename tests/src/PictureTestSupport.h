#pragma once
// What a written picture must show, for the tests that write one for review: its size in pixels,
// more than one colour (not blank), and given colours at given pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace picturetest {

// `size` in pixels, more than one colour (not blank), and `colour` at each of `points` (pixel
// coordinates; each channel within 8 of it).
inline void expectPicture(const std::string& path, gfx::Size size,
                          const std::vector<std::pair<gfx::Point, gfx::Color>>& points = {}) {
    auto image = gfx::Image::fromFile(path, 1);
    ASSERT_TRUE(image) << path << " was not written";
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(size.width)) << path;
    EXPECT_EQ(image->pixelHeight(), static_cast<int>(size.height)) << path;
    const gfx::Color first = image->colorAt({0, 0});
    bool varied = false;
    for (int y = 0; y < image->pixelHeight() && !varied; y += 7) {
        for (int x = 0; x < image->pixelWidth() && !varied; x += 7)
            varied = !(image->colorAt({static_cast<double>(x), static_cast<double>(y)}) == first);
    }
    EXPECT_TRUE(varied) << path << " is blank";
    for (const auto& [point, colour] : points) {
        const gfx::Color got = image->colorAt(point);
        const auto near = [](double a, double b) { return std::abs(a - b) * 255 <= 8; };
        EXPECT_TRUE(near(got.r, colour.r) && near(got.g, colour.g) && near(got.b, colour.b))
            << path << " at " << point.x << "," << point.y << ": " << got.r * 255 << ","
            << got.g * 255 << "," << got.b * 255;
    }
}

}  // namespace picturetest
