/*
 * Stores an image as premultiplied ARGB words in one row-by-row vector, with pixel access, byte
 * conversion and a box blur on top. The constructors funnel into one that clamps the size and has
 * fillStorage write the start value, reusing the given storage when its capacity suffices. The
 * vector's length is kept equal to width times height, and releaseStorage resets all three
 * together so the buffer can serve another bitmap.
 */
#include "gfx/Bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace gfx {

namespace {

// Storage for `count` pixels set to `pixel`. A screen-sized bitmap asks for huge pages before
// its first write: its memory then arrives in a few faults instead of thousands of 4 KB ones,
// which are what a fresh full-screen picture mostly costs.
void fillStorage(std::vector<uint32_t>& pixels, size_t count, uint32_t pixel) {
    constexpr size_t kHugePage = size_t(2) << 20;
    // Applies from 4 MB up, so 1920 x 1080 (about 8.3 MB) qualifies. Storage that already has the
    // capacity keeps its pages.
    if (pixels.capacity() < count && count * sizeof(uint32_t) >= 2 * kHugePage) {
        pixels = {};
        // Reserving writes no pixels, which leaves room for the advice before assign touches the
        // memory.
        pixels.reserve(count);
        const auto start = reinterpret_cast<uintptr_t>(pixels.data());
        // Both ends are rounded inwards to 2 MB bounds, so the advice stays within this block. It
        // is a hint: if the call fails, the pixels still come out right.
        const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (start + count * sizeof(uint32_t)) & ~(kHugePage - 1);
        if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
    pixels.assign(count, pixel);
}

}  // namespace

Bitmap::Bitmap(int width, int height) : Bitmap(width, height, {}, 0u) {}

Bitmap::Bitmap(int width, int height, std::vector<uint32_t> storage)
    : Bitmap(width, height, std::move(storage), 0u) {}

Bitmap::Bitmap(int width, int height, std::vector<uint32_t> storage, uint32_t pixel)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(storage)) {
    // One zero side empties both, so a 0 x 5 bitmap equals a default one.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    fillStorage(pixels_, static_cast<size_t>(width_) * static_cast<size_t>(height_), pixel);
}

std::vector<uint32_t> Bitmap::releaseStorage() {
    width_ = height_ = 0;
    return std::exchange(pixels_, {});
}

uint32_t Bitmap::argb(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Bitmap::setArgb(int x, int y, uint32_t v) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = v;
}

Color Bitmap::pixel(int x, int y) const {
    uint32_t v = argb(x, y);
    double a = (v >> 24) / 255.0;
    // Alpha 0 has no colour to recover and would divide by zero. 0x80800000 gives alpha 128/255
    // and red 1.
    if (a == 0) return Color::clear();
    return {((v >> 16) & 0xFF) / 255.0 / a, ((v >> 8) & 0xFF) / 255.0 / a, (v & 0xFF) / 255.0 / a,
            a};
}

namespace {
uint32_t premultiply(const Color& c) {
    auto byte = [](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    // Colour is multiplied before rounding: red at alpha 0.5 gives 128 in both bytes, 0x80800000.
    return (byte(c.a) << 24) | (byte(c.r * c.a) << 16) | (byte(c.g * c.a) << 8) | byte(c.b * c.a);
}
}  // namespace

void Bitmap::setPixel(int x, int y, const Color& c) {
    setArgb(x, y, premultiply(c));
}

void Bitmap::fill(const Color& c) {
    std::fill(pixels_.begin(), pixels_.end(), premultiply(c));
}

std::vector<uint8_t> Bitmap::rgbaBytes() const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        uint32_t v = pixels_[i];
        out[i * 4] = (v >> 16) & 0xFF;
        out[i * 4 + 1] = (v >> 8) & 0xFF;
        out[i * 4 + 2] = v & 0xFF;
        out[i * 4 + 3] = v >> 24;
    }
    return out;
}

Bitmap Bitmap::fromRgbaBytes(int width, int height, const uint8_t* p) {
    // The source must hold width * height * 4 bytes; a zero or negative size reads none.
    Bitmap b(width, height);
    for (size_t i = 0; i < b.pixels_.size(); ++i)
        b.pixels_[i] = (uint32_t(p[i * 4 + 3]) << 24) | (uint32_t(p[i * 4]) << 16) |
                       (uint32_t(p[i * 4 + 1]) << 8) | p[i * 4 + 2];
    return b;
}

void Bitmap::boxBlur(int radius, int passes) {
    if (radius <= 0 || empty()) return;
    std::vector<uint32_t> tmp(pixels_.size());
    auto blurLine = [&](const uint32_t* src, uint32_t* dst, int count, int step) {
        int win = 2 * radius + 1;
        uint32_t sum[4] = {0, 0, 0, 0};
        auto at = [&](int i) {
            return src[static_cast<size_t>(std::clamp(i, 0, count - 1)) * step];
        };
        for (int i = -radius; i <= radius; ++i) {
            uint32_t v = at(i);
            for (int c = 0; c < 4; ++c) sum[c] += (v >> (c * 8)) & 0xFF;
        }
        for (int i = 0; i < count; ++i) {
            uint32_t out = 0;
            // Adding half the window rounds to nearest: radius 1 with sum 5 gives (5 + 1) / 3 = 2.
            for (int c = 0; c < 4; ++c) out |= ((sum[c] + win / 2) / win) << (c * 8);
            dst[static_cast<size_t>(i) * step] = out;
            // The window slides by one pixel, so the cost per pixel does not grow with the radius.
            // The unsigned difference may wrap, yet the sum stays right.
            uint32_t add = at(i + radius + 1), sub = at(i - radius);
            for (int c = 0; c < 4; ++c)
                sum[c] += ((add >> (c * 8)) & 0xFF) - ((sub >> (c * 8)) & 0xFF);
        }
    };
    // Rows go into tmp and columns come back, so each pass ends with its result in pixels_.
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < height_; ++y)
            blurLine(&pixels_[static_cast<size_t>(y) * width_],
                     &tmp[static_cast<size_t>(y) * width_], width_, 1);
        for (int x = 0; x < width_; ++x) blurLine(&tmp[x], &pixels_[x], height_, width_);
    }
}

}  // namespace gfx
