#pragma once
// gfx::Bitmap: a mutable grid of pixels for pixel work (blurs, masks, drawing targets). Pixels
// are 32-bit premultiplied ARGB words (alpha in the top byte), the layout cairo draws into, so a
// bitmap can be drawn on and wrapped as an image without conversion.

#include <cstdint>
#include <vector>

#include "gfx/Color.h"

namespace gfx {

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(int width, int height);  // transparent; negative sizes count as 0
    // A transparent bitmap that reuses `storage` (a released bitmap's pixels) when it is large
    // enough, so a frame of the same size does not allocate again.
    Bitmap(int width, int height, std::vector<uint32_t> storage);
    // The same, every pixel set to `pixel` (premultiplied ARGB) in the one pass.
    Bitmap(int width, int height, std::vector<uint32_t> storage, uint32_t pixel);
    // Gives the pixel storage away (for reuse); the bitmap is left empty.
    std::vector<uint32_t> releaseStorage();

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    int stride() const { return width_ * 4; }  // bytes per row
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }

    // Premultiplied ARGB word; 0 outside the bitmap.
    uint32_t argb(int x, int y) const;
    void setArgb(int x, int y, uint32_t v);
    // Straight (not premultiplied) colour of a pixel; clear outside the bitmap.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, const Color& c);
    void fill(const Color& c);

    // Premultiplied RGBA bytes, row by row, and back.
    std::vector<uint8_t> rgbaBytes() const;
    static Bitmap fromRgbaBytes(int width, int height, const uint8_t* premultipliedRgba);

    // A box blur of the given radius (pixels) repeated `passes` times (3 passes is close to a
    // Gaussian). Edges repeat the border pixels.
    void boxBlur(int radius, int passes = 3);

    bool operator==(const Bitmap&) const = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace gfx
