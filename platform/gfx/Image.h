#pragma once
// gfx::Image: an immutable picture with a scale (pixels per point) and an orientation. Its size
// in points is its pixel size divided by the scale (width and height swap for the quarter-turn
// orientations). Images load from PNG or JPEG files and bytes, from the app bundle by name,
// encode to PNG and JPEG, and derive new images (new scale, crop, resize, aspect fit/fill,
// upright, resizable caps, rendering mode). Derived images share pixels where they can.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Geometry.h"

namespace gfx {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

enum class ImageOrientation {
    Up,
    Down,   // turned 180 degrees
    Left,   // turned 90 degrees counter-clockwise
    Right,  // turned 90 degrees clockwise
    UpMirrored,
    DownMirrored,
    LeftMirrored,
    RightMirrored,
};

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };
enum class ImageResizingMode { Tile, Stretch };

class Image {
  public:
    // --- Making images (nullptr when the input is missing or not a readable PNG/JPEG).
    // `scale` 0 takes the scale from an "@2x"/"@3x" in the file name, else 1.
    static ImagePtr fromFile(const std::string& path, double scale = 0);
    static ImagePtr fromData(const std::vector<uint8_t>& bytes, double scale = 1);
    static ImagePtr fromData(const void* bytes, size_t size, double scale = 1);
    static ImagePtr fromBitmap(Bitmap pixels, double scale = 1,
                               ImageOrientation orientation = ImageOrientation::Up);
    // The same decoding on a worker of base::DispatchQueue::global(), for pictures that would
    // stall the main thread: `done` runs on the main run loop with the image (null when the
    // input is missing or unreadable). The worker holds nothing but its own bytes or path.
    static void decodeAsync(std::vector<uint8_t> bytes, double scale,
                            std::function<void(ImagePtr)> done);
    static void fromFileAsync(std::string path, double scale, std::function<void(ImagePtr)> done);
    // A picture of the app bundle by name: "name@2x.png", "name.png", "name@2x.jpg", "name.jpg"
    // (or the name as given when it has an extension). Results are cached per bundle and name.
    static ImagePtr imageNamed(std::string_view name);
    static void clearNamedCache();
    // The scale tried first by imageNamed ("@<n>x"); the device profile sets it. Default 2.
    static void setPreferredScale(double scale);
    static double preferredScale();

    // --- Properties
    int pixelWidth() const { return pixels_->width(); }
    int pixelHeight() const { return pixels_->height(); }
    double scale() const { return scale_; }
    Size size() const;  // points, as displayed (orientation applied)
    ImageOrientation orientation() const { return orientation_; }
    const Bitmap& bitmap() const { return *pixels_; }  // stored pixels, not turned
    // The pixel under a point of the displayed image (orientation applied), straight colour.
    Color colorAt(Point p) const;
    const std::string& name() const { return name_; }  // bundle name or file path, if any

    EdgeInsets capInsets() const { return capInsets_; }
    ImageResizingMode resizingMode() const { return resizingMode_; }
    bool isResizable() const { return !capInsets_.isZero(); }
    ImageRenderingMode renderingMode() const { return renderingMode_; }

    // --- Encoding (the upright picture; JPEG has no alpha, so clear pixels become black).
    std::vector<uint8_t> pngData() const;
    std::vector<uint8_t> jpegData(double quality) const;  // quality 0..1
    bool writePng(const std::string& path) const;

    // --- Derived images
    ImagePtr withScale(double scale, std::optional<ImageOrientation> orientation = {}) const;
    ImagePtr cropped(const Rect& pointRect) const;  // clipped to the image; nullptr when empty
    // Redrawn at a new size in points (at `scale`, 0 = this image's scale).
    ImagePtr resized(Size size, double scale = 0) const;
    ImagePtr aspectFit(Size size, double scale = 0) const;   // whole image inside, size may shrink
    ImagePtr aspectFill(Size size, double scale = 0) const;  // fills `size`, centre kept, rest cut
    ImagePtr scaledToWidth(double width) const;
    ImagePtr scaledToHeight(double height) const;
    ImagePtr upright() const;  // pixels turned so the orientation is Up
    ImagePtr resizable(EdgeInsets caps, ImageResizingMode mode = ImageResizingMode::Stretch) const;
    ImagePtr stretchable(int leftCapWidth, int topCapHeight) const;
    ImagePtr withRenderingMode(ImageRenderingMode mode) const;

    Image(std::shared_ptr<const Bitmap> pixels, double scale, ImageOrientation orientation);

  private:
    std::shared_ptr<const Bitmap> pixels_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    EdgeInsets capInsets_;
    ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
    std::string name_;
};

// The scale an image file name asks for: 2 for "a@2x.png", 3 for "a@3x~ipad.png", else 1.
double scaleFromFileName(std::string_view path);

}  // namespace gfx
