// Decoding under limits: a picture larger than the box it is shown in is scaled down as it is
// read, never held at its own size, with the colours of the pixels each output pixel covers; a
// picture over the pixel cap is refused before any of it is decoded.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/Image.h"
#include "gfx/ImageCodec.h"

namespace {

using gfx::Bitmap;
using gfx::Color;
using gfx::DecodeLimits;

// A PNG written with libpng's row interface, so a picture far larger than memory should hold is
// made a row at a time: `row(y, bytes)` fills row y in the given format.
struct RowsPngSpec {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGBA;
    bool interlaced = false;
};

template <typename Row>
std::vector<uint8_t> writeRowsPng(const RowsPngSpec& spec, Row row) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> bytes(png_get_rowbytes(png, info));
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < spec.height; ++y) {
            row(y, bytes.data());
            png_write_row(png, bytes.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// 16000 x 16000 pixels of 1-bit grey, the left half black and the right half white: a few
// hundred kilobytes as a file, a gigabyte of pixels decoded at its own size.
std::vector<uint8_t> decodeHugeGreyPng() {
    return writeRowsPng({16000, 16000, 1, PNG_COLOR_TYPE_GRAY}, [](int, uint8_t* bytes) {
        std::memset(bytes, 0x00, 1000);
        std::memset(bytes + 1000, 0xFF, 1000);
    });
}

// RGBA rows: the left half opaque red, the right half blue at half alpha.
std::vector<uint8_t> decodeHalvesPng(int width, int height, bool interlaced) {
    return writeRowsPng({width, height, 8, PNG_COLOR_TYPE_RGBA, interlaced},
                        [width](int, uint8_t* bytes) {
                            for (int x = 0; x < width; ++x) {
                                const uint8_t red[] = {255, 0, 0, 255}, blue[] = {0, 0, 255, 128};
                                std::memcpy(bytes + 4 * x, x < width / 2 ? red : blue, 4);
                            }
                        });
}

void expectDecodedColorNear(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 0.02);
    EXPECT_NEAR(a.g, b.g, 0.02);
    EXPECT_NEAR(a.b, b.b, 0.02);
    EXPECT_NEAR(a.a, b.a, 0.02);
}

DecodeLimits decodeBox(int width, int height, bool fit = false, long long maxSourcePixels = 0) {
    DecodeLimits limits;
    limits.maxPixelWidth = width;
    limits.maxPixelHeight = height;
    limits.fit = fit;
    limits.maxSourcePixels = maxSourcePixels;
    return limits;
}

}  // namespace

TEST(ImageDecodeLimits, AHugePictureIsDecodedAtTheSizeItIsShown) {
    const auto png = decodeHugeGreyPng();
    ASSERT_FALSE(png.empty());
    ASSERT_LT(png.size(), 2'000'000u);

    // For a 200 x 200 view the decoder hands back 200 x 200 pixels, not 16000 x 16000, and the
    // image keeps the picture's size in points: the pixels are fewer, the picture is the same.
    const auto image = gfx::imageFromData(png.data(), png.size(), 1, decodeBox(200, 200));
    ASSERT_TRUE(image);
    const Bitmap& pixels = image->bitmap();
    EXPECT_EQ(pixels.width(), 200);
    EXPECT_EQ(pixels.height(), 200);
    EXPECT_NEAR(image->size().width, 16000, 1e-6);
    EXPECT_NEAR(image->size().height, 16000, 1e-6);
    expectDecodedColorNear(pixels.pixel(0, 0), Color::black());
    expectDecodedColorNear(pixels.pixel(99, 199), Color::black());
    expectDecodedColorNear(pixels.pixel(100, 0), Color::white());
    expectDecodedColorNear(pixels.pixel(199, 199), Color::white());

    // Over a pixel cap it is refused, as unreadable input is.
    EXPECT_FALSE(
        gfx::codec::decode(png.data(), png.size(), decodeBox(200, 200, false, 64'000'000)));
    EXPECT_FALSE(gfx::imageFromData(png.data(), png.size(), 1, decodeBox(0, 0, false, 64'000'000)));
}

TEST(ImageDecodeLimits, SizesAndColoursUnderABox) {
    // A JPEG of 1600 x 1200 (libjpeg shrinks it an eighth or a quarter while decoding, the
    // averaging does the rest) and PNGs with alpha, plain and interlaced.
    Bitmap photo(1600, 1200);
    const Color jpegLeft(0.2, 0.6, 0.2), jpegRight(0.9, 0.9, 0.1);
    photo.setPixel(0, 0, jpegLeft);
    photo.setPixel(1, 0, jpegRight);
    const uint32_t leftWord = photo.argb(0, 0), rightWord = photo.argb(1, 0);
    for (int y = 0; y < photo.height(); ++y) {
        uint32_t* row = photo.data() + size_t(y) * photo.width();
        std::fill(row, row + 800, leftWord);
        std::fill(row + 800, row + 1600, rightWord);
    }
    const auto jpeg = gfx::Image::fromBitmap(photo)->jpegData(0.9);
    const auto halves = decodeHalvesPng(600, 300, false);
    const auto interlaced = decodeHalvesPng(600, 300, true);
    const Color left = Color::red(), right(0, 0, 1, 128 / 255.0);

    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
        DecodeLimits limits;
        int width, height;
        Color left, right;
    };
    const Case cases[] = {
        {"jpeg fit to an eighth", jpeg, decodeBox(200, 200, true), 200, 150, jpegLeft, jpegRight},
        {"jpeg fit, a quarter then averaged", jpeg, decodeBox(300, 300, true), 300, 225, jpegLeft,
         jpegRight},
        {"jpeg covering a box", jpeg, decodeBox(200, 200), 267, 200, jpegLeft, jpegRight},
        {"jpeg in a larger box", jpeg, decodeBox(4000, 4000), 1600, 1200, jpegLeft, jpegRight},
        {"png covering a box", halves, decodeBox(100, 100), 200, 100, left, right},
        {"png fit in a box", halves, decodeBox(100, 100, true), 100, 50, left, right},
        {"png without a box", halves, DecodeLimits{}, 600, 300, left, right},
        {"interlaced png", interlaced, decodeBox(100, 100, true), 100, 50, left, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = gfx::codec::decode(c.bytes.data(), c.bytes.size(), c.limits);
        ASSERT_TRUE(decoded);
        const Bitmap& pixels = decoded->pixels;
        EXPECT_EQ(pixels.width(), c.width);
        EXPECT_EQ(pixels.height(), c.height);
        expectDecodedColorNear(pixels.pixel(2, pixels.height() / 2), c.left);
        expectDecodedColorNear(pixels.pixel(pixels.width() - 3, pixels.height() / 2), c.right);
    }

    // A damaged picture under a box is refused as it is without one.
    auto cut = halves;
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(gfx::codec::decode(cut.data(), cut.size(), decodeBox(100, 100)));
}
