/*
 * Builds small bitmaps in code, sends them through encoding, decoding, named lookup, scaling,
 * cropping and turning, and compares the resulting pixels and sizes. Bitmaps hold pixels, while an
 * Image adds a scale and an orientation, so many checks set pixel counts against sizes in points.
 * The named-lookup tests share the process-wide main bundle and picture cache: they save the
 * bundle path, point it at a temporary folder, clear the cache, and undo both at the end. Work
 * done on other threads is joined, or waited for on the main run loop, before its results are
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/Image.h"
#include "gfx/ImageLookup.h"

using gfx::Bitmap;
using gfx::Color;
using gfx::Image;
using gfx::ImageOrientation;

namespace {

// 4 x 2 pixels: left half red, right half half-transparent blue.
Bitmap sample() {
    // Covers both an opaque and a translucent colour, and the halves differ, so lost alpha or
    // shifted columns show up in the comparisons.
    Bitmap b(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) b.setPixel(x, y, x < 2 ? Color::red() : Color(0, 0, 1, 0.5));
    return b;
}

// Compares unpremultiplied-looking components within a tolerance because 8-bit storage cannot hold
// every value: 0.5 lies between 127/255 and 128/255.
void expectImageColorNear(Color a, Color b, double tol = 0.02) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}

// Folder that lives as long as the object. The process id keeps test processes running side by
// side apart, but two TempDir objects in one process name the same folder, so the first one
// destroyed would empty it for the other.
struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("gfx-image-" + std::to_string(::getpid()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(Image, PngRoundTripKeepsPixelsAndAlpha) {
    auto image = Image::fromBitmap(sample(), 2);
    auto png = image->pngData();
    ASSERT_FALSE(png.empty());
    auto back = Image::fromData(png, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 4);
    EXPECT_EQ(back->pixelHeight(), 2);
    // Size is in points: 4 x 2 pixels at scale 2 give 2 x 1.
    EXPECT_EQ(back->size(), gfx::Size(2, 1));
    expectImageColorNear(back->bitmap().pixel(0, 0), Color::red());
    expectImageColorNear(back->bitmap().pixel(3, 1), Color(0, 0, 1, 0.5));

    // An opaque bitmap goes to the encoder as it lies in memory: still 8-bit RGBA (colour type
    // 6) in the file, every channel back exactly and in its place.
    Bitmap opaque(3, 2);
    // Alpha is the top byte, FF in every word. The first word has a different value in each colour
    // channel, so swapping any two of them would be noticed.
    const uint32_t words[] = {0xFF102030, 0xFFFF0000, 0xFF00FF00,
                              0xFF0000FF, 0xFFFFFFFF, 0xFF000000};
    std::copy(std::begin(words), std::end(words), opaque.data());
    auto opaquePng = Image::fromBitmap(opaque)->pngData();
    // The fixed offsets below follow from the PNG layout: 8 bytes of signature, 4 of chunk length,
    // 4 of chunk type, then 4 each for width and height, which puts the bit depth at 24. Stopping
    // here on a short result keeps the indexing in range.
    ASSERT_GT(opaquePng.size(), 26u);
    EXPECT_EQ(opaquePng[24], 8);  // bit depth
    EXPECT_EQ(opaquePng[25], 6);  // colour type: RGBA
    auto opaqueBack = Image::fromData(opaquePng);
    ASSERT_TRUE(opaqueBack);
    ASSERT_EQ(opaqueBack->pixelWidth(), 3);
    EXPECT_TRUE(std::equal(std::begin(words), std::end(words), opaqueBack->bitmap().data()));
}

TEST(Image, JpegRoundTripIsCloseAndQualityMatters) {
    Bitmap b(32, 32);
    // A smooth ramp, red growing with x and green with y up to 248/255, gives the encoder content
    // whose size depends on quality.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) b.setPixel(x, y, Color((x * 8) / 255.0, (y * 8) / 255.0, 0.5));
    auto image = Image::fromBitmap(b);
    auto high = image->jpegData(1.0), low = image->jpegData(0.1);
    ASSERT_FALSE(high.empty());
    EXPECT_LT(low.size(), high.size());
    auto back = Image::fromData(high);
    ASSERT_TRUE(back);
    // JPEG is lossy, so exact equality cannot be asked for; 0.03 allows between 7 and 8 steps of
    // 255.
    expectImageColorNear(back->bitmap().pixel(16, 16), b.pixel(16, 16), 0.03);
    // JPEG stores no alpha, so a decoded pixel has to come back fully opaque.
    EXPECT_EQ(back->bitmap().pixel(5, 5).a, 1.0);
}

TEST(Image, DamagedInputGivesNothing) {
    // Begins like a PNG signature and then departs from it, so a check of the first four bytes
    // alone would not be enough.
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(Image::fromData(junk));
    // The start-of-image and first segment markers of a JPEG, with no picture after them.
    std::vector<uint8_t> jpegHead = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
    EXPECT_FALSE(Image::fromData(jpegHead));
    auto png = Image::fromBitmap(sample())->pngData();
    // The remaining half still has a valid signature, so the damage only shows once decoding reads
    // further.
    png.resize(png.size() / 2);  // truncated
    EXPECT_FALSE(Image::fromData(png));
    EXPECT_FALSE(Image::fromData(std::vector<uint8_t>{}));
    EXPECT_FALSE(Image::fromFile("/nonexistent/file.png"));
}

TEST(Image, ScaleFromNameAndBundleLookup) {
    EXPECT_EQ(gfx::scaleFromFileName("/a/b/icon@2x.png"), 2);
    // The scale is still found when a device suffix follows it.
    EXPECT_EQ(gfx::scaleFromFileName("icon@3x~ipad.png"), 3);
    // Only the last path component counts: "@2x" in a folder name leaves the scale at 1.
    EXPECT_EQ(gfx::scaleFromFileName("/x@2x/icon.png"), 1);

    TempDir dir;
    auto png = Image::fromBitmap(Bitmap(40, 20))->pngData();
    auto write = [&](const std::string& name) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anything looks it up.
        std::ofstream(dir.path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    };
    write("button@2x.png");
    write("plain.png");
    write("photo.jpg");
    std::ofstream(dir.path / "broken.png") << "not a png";

    auto& bundle = base::Bundle::main();
    std::string previous = bundle.path();
    bundle.setPath(dir.path.string());
    // Without this, a name cached by an earlier test could be answered from another folder.
    Image::clearNamedCache();

    auto button = Image::imageNamed("button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->scale(), 2);
    // The 40 x 20 pixel file at scale 2 measures 20 x 10 points.
    EXPECT_EQ(button->size(), gfx::Size(20, 10));
    EXPECT_EQ(button->name(), "button");
    auto plain = Image::imageNamed("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1);
    EXPECT_TRUE(Image::imageNamed("plain.png"));
    EXPECT_TRUE(Image::imageNamed("photo"));  // PNG bytes under a .jpg name read by content
    EXPECT_FALSE(Image::imageNamed("broken"));
    EXPECT_FALSE(Image::imageNamed("missing"));
    // Compares pointers, not pixels: the second lookup must hand back the same object.
    EXPECT_EQ(Image::imageNamed("button"), button);  // cached
    // Looked up without decoding: a damaged file counts, a missing one does not.
    EXPECT_TRUE(gfx::hasImageNamed("plain"));
    EXPECT_TRUE(gfx::hasImageNamed("photo.jpg"));
    EXPECT_TRUE(gfx::hasImageNamed("broken"));
    EXPECT_FALSE(gfx::hasImageNamed("missing"));

    // Later tests need the earlier path back, and the cache must not go on answering with pictures
    // from a folder that is deleted when dir goes out of scope.
    bundle.setPath(previous);
    Image::clearNamedCache();
}

// A picture decoded ahead on a worker is the one imageNamed answers, whichever of the worker and
// the screen's lookups gets to it first; names that give no picture still give none.
TEST(Image, PrefetchedPictureIsTheOneLookedUp) {
    TempDir dir;
    Bitmap big(300, 200);
    big.fill(Color(0, 0.5, 0, 1));
    const auto png = Image::fromBitmap(std::move(big))->pngData();
    for (const char* name : {"first@2x.png", "second.png", "third.png"})
        std::ofstream(dir.path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    std::ofstream(dir.path / "broken.png") << "not a png";

    auto& bundle = base::Bundle::main();
    const std::string previous = bundle.path();
    bundle.setPath(dir.path.string());
    Image::clearNamedCache();

    for (const char* name : {"first", "second", "third", "broken", "missing"})
        gfx::prefetchImageNamed(name);
    gfx::prefetchImageNamed("first");  // asked twice: still decoded once
    // Several threads ask at once while the workers may still be decoding.
    std::vector<gfx::ImagePtr> seen(4);
    std::vector<std::thread> lookups;
    for (auto& slot : seen) lookups.emplace_back([&slot] { slot = Image::imageNamed("second"); });
    auto first = Image::imageNamed("first");
    // Joining comes before the first ASSERT, which returns on failure: destroying a thread that is
    // still joinable would end the process. It also makes the slots ready to read.
    for (auto& t : lookups) t.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scale(), 2);
    EXPECT_EQ(first->size(), gfx::Size(150, 100));
    EXPECT_EQ(first->name(), "first");
    // The last pixel of the last row shows that the picture handed out was decoded to its end.
    expectImageColorNear(first->bitmap().pixel(299, 199), Color(0, 0.5, 0, 1));
    for (const auto& image : seen) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image, seen.front());  // one picture, not one per lookup
    }
    EXPECT_FALSE(Image::imageNamed("broken"));
    EXPECT_FALSE(Image::imageNamed("missing"));
    EXPECT_EQ(Image::imageNamed("first"), first);  // cached
    // Taken from a worker that may still be decoding it, then from the cache.
    auto third = Image::imageNamed("third");
    ASSERT_TRUE(third);
    EXPECT_EQ(Image::imageNamed("third"), third);

    bundle.setPath(previous);
    Image::clearNamedCache();
}

TEST(Image, DerivedImages) {
    auto image = Image::fromBitmap(sample(), 1);
    auto half = image->withScale(2);
    EXPECT_EQ(half->size(), gfx::Size(2, 1));
    EXPECT_EQ(&half->bitmap(), &image->bitmap());  // pixels shared

    // Of the 10 x 10 request only x 2 to 4 and y 0 to 2 overlap the image, which leaves the 2 x 2
    // blue half.
    auto crop = image->cropped({2, 0, 10, 10});  // clipped to the image
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->pixelWidth(), 2);
    expectImageColorNear(crop->bitmap().pixel(0, 0), Color(0, 0, 1, 0.5));
    // A rectangle with no overlap gives no image instead of an empty one.
    EXPECT_FALSE(image->cropped({10, 10, 2, 2}));

    auto big = image->resized({8, 4});
    EXPECT_EQ(big->pixelWidth(), 8);
    expectImageColorNear(big->bitmap().pixel(0, 0), Color::red());

    // The smaller ratio wins: min(2/4, 2/2) = 0.5 turns 4 x 2 into 2 x 1.
    auto fit = image->aspectFit({2, 2});
    EXPECT_EQ(fit->size(), gfx::Size(2, 1));
    // The larger ratio wins: max(2/4, 2/2) = 1 keeps 4 x 2, and one column is cut from each side,
    // leaving columns 1 and 2.
    auto fill = image->aspectFill({2, 2});
    EXPECT_EQ(fill->size(), gfx::Size(2, 2));  // centre kept: left half red, right half blue
    expectImageColorNear(fill->bitmap().pixel(0, 0), Color::red(), 0.2);
    EXPECT_NEAR(fill->bitmap().pixel(1, 1).b, 1.0, 0.2);

    auto caps = image->resizable({1, 1, 0, 1});
    EXPECT_TRUE(caps->isResizable());
    // The original is left unchanged; the derived image carries the new setting.
    EXPECT_FALSE(image->isResizable());
    auto tmpl = image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(tmpl->renderingMode(), gfx::ImageRenderingMode::AlwaysTemplate);
}

TEST(Image, OrientationTurnsDisplayedPixels) {
    Bitmap b(3, 2);  // only the stored top-left pixel is white
    // One marked corner is enough to tell the orientations apart. Right, for example, is a quarter
    // turn clockwise: 3 x 2 becomes 2 x 3 and the top-left corner moves to the top right, (1, 0).
    b.setPixel(0, 0, Color::white());
    struct Case {
        ImageOrientation o;
        gfx::Size size;
        int x, y;  // where the white pixel shows
    } cases[] = {
        {ImageOrientation::Up, {3, 2}, 0, 0},
        {ImageOrientation::Down, {3, 2}, 2, 1},
        {ImageOrientation::Right, {2, 3}, 1, 0},
        {ImageOrientation::Left, {2, 3}, 0, 2},
        {ImageOrientation::UpMirrored, {3, 2}, 2, 0},
        {ImageOrientation::RightMirrored, {2, 3}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.o));
        auto image = Image::fromBitmap(b, 1, c.o);
        EXPECT_EQ(image->size(), c.size);
        // Adding 0.5 samples the middle of the displayed pixel; at scale 1 points and pixels
        // coincide.
        EXPECT_EQ(image->colorAt({c.x + 0.5, c.y + 0.5}), Color::white());
        auto up = image->upright();
        EXPECT_EQ(up->orientation(), ImageOrientation::Up);
        EXPECT_EQ(up->bitmap().pixel(c.x, c.y), Color::white());
        // No orientation is passed when decoding, so the turn has to survive in the encoded PNG
        // itself.
        auto decoded = Image::fromData(image->pngData());
        EXPECT_EQ(decoded->bitmap().pixel(c.x, c.y), Color::white());
    }
}

TEST(Bitmap, BoxBlurSpreadsAndKeepsTotal) {
    Bitmap b(21, 21);
    b.setPixel(10, 10, Color::white());
    b.boxBlur(2, 1);
    // Radius 2 reaches two pixels each way, so (12, 12) is the far corner of the box around (10,
    // 10).
    EXPECT_GT(b.pixel(12, 12).a, 0);
    EXPECT_EQ(b.pixel(13, 10).a, 0);  // outside the 5x5 box
    EXPECT_LT(b.argb(10, 10) >> 24, 255u);
    Bitmap flat(5, 5);
    flat.fill(Color(0.2, 0.4, 0.6, 1));
    Bitmap before = flat;
    // Radius 3 makes a box 7 wide, larger than the 5 x 5 bitmap, so every pixel's average depends
    // on how the edges are handled.
    flat.boxBlur(3);
    EXPECT_EQ(flat, before);  // a flat field stays flat (edges repeat)
    auto bytes = before.rgbaBytes();
    EXPECT_EQ(Bitmap::fromRgbaBytes(5, 5, bytes.data()), before);
}

// Pictures decoded on a worker arrive on the main run loop, good or bad; nothing arrives before
// the loop turns.
TEST(Image, DecodesOnAWorkerAndAnswersOnTheMainLoop) {
    base::RunLoop::resetForTesting();
    auto png = Image::fromBitmap(sample(), 2)->pngData();
    auto dir = std::filesystem::temp_directory_path() / "pelinor_image_async";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "sample@2x.png").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    struct Answer {
        bool arrived = false;
        bool onMainThread = false;
        gfx::ImagePtr image;
    };
    Answer fromBytes, fromFile, fromJunk, fromMissing;
    // Makes a callback that records into the given Answer by reference, so each Answer must
    // outlive its request; waiting for all four below ensures that on the passing path.
    auto keep = [](Answer& a) {
        return [&a](gfx::ImagePtr image) {
            a.arrived = true;
            a.onMainThread = base::RunLoop::main().isMainThread();
            a.image = std::move(image);
        };
    };
    Image::decodeAsync(png, 2, keep(fromBytes));
    // Scale 0 leaves the choice to the file name, whereas the other calls state theirs.
    Image::fromFileAsync(file, 0, keep(fromFile));
    Image::decodeAsync({1, 2, 3, 4, 5}, 1, keep(fromJunk));
    Image::fromFileAsync((dir / "missing.png").string(), 1, keep(fromMissing));
    // Holds even if a worker has already finished, since callbacks are delivered only when the
    // main loop runs.
    EXPECT_FALSE(fromBytes.arrived);
    // Failures must call back too: if junk or a missing file were dropped silently, this condition
    // would never become true.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] {
        return fromBytes.arrived && fromFile.arrived && fromJunk.arrived && fromMissing.arrived;
    }));
    for (const Answer* a : {&fromBytes, &fromFile, &fromJunk, &fromMissing})
        EXPECT_TRUE(a->onMainThread);
    ASSERT_TRUE(fromBytes.image);
    EXPECT_EQ(fromBytes.image->size(), gfx::Size(2, 1));
    ASSERT_TRUE(fromFile.image);
    EXPECT_EQ(fromFile.image->scale(), 2);  // from the "@2x" in the name
    // Both came from the same PNG bytes, so the pixels match exactly even though the images are
    // separate.
    EXPECT_EQ(fromFile.image->bitmap(), fromBytes.image->bitmap());
    EXPECT_FALSE(fromJunk.image);
    EXPECT_FALSE(fromMissing.image);
    std::filesystem::remove_all(dir);
}
