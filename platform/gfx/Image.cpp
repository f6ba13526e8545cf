/*
 * Decodes pictures, caches the ones looked up by name, and derives new ones by copying an existing
 * image and changing the copy before it is shared as const. Loading keeps the stored pixels and
 * only records the orientation; the turn happens later, in sourcePixel and uprightPixels, when a
 * colour, an encoding or a redraw needs the displayed picture. Named lookups go through two maps
 * guarded by one mutex: finished pictures, and prefetches not finished yet. Each prefetch also has
 * its own mutex for claiming the decode and waiting for it. Decoding itself runs with neither
 * mutex held.
 */
#include "gfx/Image.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <cairo.h>

#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/ImageCodec.h"
#include "gfx/ImageLookup.h"

namespace gfx {
namespace {

// True for the quarter-turn orientations, whose displayed width is the stored height. size() and
// uprightPixels both rely on this to agree on the displayed shape.
bool swapsAxes(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

// The stored pixel shown at displayed pixel (dx, dy); w, h are the stored dimensions.
void sourcePixel(ImageOrientation o, int w, int h, int dx, int dy, int& sx, int& sy) {
    // The mapping runs backwards, from displayed to stored, so a loop over the output fills each
    // pixel exactly once. With a stored 4 x 2 picture and Right, displayed (0, 0) reads stored (0,
    // 1): the bottom-left corner moves to the top left, which is a clockwise turn. The case must
    // agree with swapsAxes, or indices run past the stored size.
    switch (o) {
        case ImageOrientation::Up:
            sx = dx;
            sy = dy;
            break;
        case ImageOrientation::Down:
            sx = w - 1 - dx;
            sy = h - 1 - dy;
            break;
        case ImageOrientation::Left:
            sx = w - 1 - dy;
            sy = dx;
            break;
        case ImageOrientation::Right:
            sx = dy;
            sy = h - 1 - dx;
            break;
        case ImageOrientation::UpMirrored:
            sx = w - 1 - dx;
            sy = dy;
            break;
        case ImageOrientation::DownMirrored:
            sx = dx;
            sy = h - 1 - dy;
            break;
        case ImageOrientation::LeftMirrored:
            sx = w - 1 - dy;
            sy = h - 1 - dx;
            break;
        case ImageOrientation::RightMirrored:
            sx = dy;
            sy = dx;
            break;
    }
}

Bitmap uprightPixels(const Bitmap& src, ImageOrientation o) {
    // Nothing to turn, but the caller still gets a Bitmap of its own by value.
    if (o == ImageOrientation::Up) return src;
    int w = src.width(), h = src.height();
    // W and H are the displayed dimensions; sourcePixel below still takes the stored w and h.
    int W = swapsAxes(o) ? h : w, H = swapsAxes(o) ? w : h;
    Bitmap out(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int sx, sy;
            sourcePixel(o, w, h, x, y, sx, sy);
            out.setArgb(x, y, src.argb(sx, sy));
        }
    return out;
}

// Draws `src` scaled into a new bitmap of (W x H) pixels, placing it at (ox, oy) with size
// (dw x dh) pixels; what falls outside is cut.
Bitmap redraw(const Bitmap& src, int W, int H, double ox, double oy, double dw, double dh) {
    Bitmap out(W, H);
    if (out.empty() || src.empty()) return out;
    // Both surfaces borrow the bitmaps' memory, so they must be destroyed before the bitmaps go.
    // The const_cast is there because cairo takes a non-const pointer; this surface serves only as
    // a source and is not drawn on.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(src.data())), CAIRO_FORMAT_ARGB32,
        src.width(), src.height(), src.stride());
    cairo_surface_t* d = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(out.data()), CAIRO_FORMAT_ARGB32, W, H, out.stride());
    cairo_t* cr = cairo_create(d);
    // Translating before scaling keeps ox and oy in output pixels; in the other order they would
    // be scaled too. After both calls the drawing units are source pixels, which is why the
    // rectangle below has the source's size.
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, dw / src.width(), dh / src.height());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels for the filter. Without it, samples beyond the border would
    // be transparent and the picture's edges would fade when scaled.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, src.width(), src.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    // Finishes pending drawing into `out` before its pixels are read directly.
    cairo_surface_flush(d);
    cairo_surface_destroy(d);
    cairo_surface_destroy(s);
    return out;
}

// Guards namedCache() and pendingNamed(). Hold it for lookups and changes only, not while
// decoding, or every named lookup would wait for one picture.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, ImagePtr>& namedCache() {
    static std::map<std::string, ImagePtr> c;
    return c;
}
// A named picture whose decoding was asked for ahead (prefetchImageNamed): decoded once, by the
// worker or by the first imageNamed that finds it not yet started; others wait for the result.
struct PendingNamed {
    // Guards the fields below. `claimed` is set before decoding and `done` after it, and neither
    // goes back to false; `image` is ready to read once `done` is true, and may be null when
    // nothing decoded.
    std::mutex mutex;
    std::condition_variable finished;
    bool claimed = false;
    bool done = false;
    ImagePtr image;
};
// Guarded by cacheMutex(); an entry leaves once its picture is in the cache (or was not found).
std::map<std::string, std::shared_ptr<PendingNamed>>& pendingNamed() {
    static std::map<std::string, std::shared_ptr<PendingNamed>> p;
    return p;
}
double& preferredScaleSetting() {
    static double s = 2;
    return s;
}

// Only a known picture extension counts, in any case: "a.PNG" gives true, while "v1.2" gives false
// and is treated as a bare name to which suffixes are added.
bool hasImageExtension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "jpg" || ext == "jpeg";
}

}  // namespace

double scaleFromFileName(std::string_view path) {
    auto slash = path.rfind('/');
    // Only the last path component is searched, so a folder called "art@2x" does not change the
    // scale of the files inside it.
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (int s = 2; s <= 3; ++s) {
        std::string tag = "@" + std::to_string(s) + "x";
        if (file.find(tag) != std::string_view::npos) return s;
    }
    return 1;
}

namespace {
// An unopenable file gives nullopt, while an empty file gives an empty vector and is left for the
// decoder to judge.
std::optional<std::vector<uint8_t>> readImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}
}  // namespace

// Null pixels become an empty bitmap, so pixels_ can be dereferenced everywhere without a check. A
// scale that is not above zero becomes 1, because size() divides by it.
Image::Image(std::shared_ptr<const Bitmap> pixels, double scale, ImageOrientation orientation)
    : pixels_(pixels ? std::move(pixels) : std::make_shared<const Bitmap>()),
      scale_(scale > 0 ? scale : 1),
      orientation_(orientation) {}

ImagePtr Image::fromBitmap(Bitmap pixels, double scale, ImageOrientation orientation) {
    if (pixels.empty()) return nullptr;
    return std::make_shared<Image>(std::make_shared<const Bitmap>(std::move(pixels)), scale,
                                   orientation);
}

// The scale correction works on the width ratio: a source 4000 pixels wide, decoded to 1000 at
// scale 2, gets scale 0.5 and still measures 2000 points.
ImagePtr imageFromData(const void* bytes, size_t size, double scale, const DecodeLimits& limits) {
    auto decoded = codec::decode(static_cast<const uint8_t*>(bytes), size, limits);
    if (!decoded) return nullptr;
    // A picture decoded smaller than it is keeps its size in points: fewer pixels per point.
    if (decoded->sourceWidth > decoded->pixels.width() && decoded->sourceWidth > 0)
        scale *= double(decoded->pixels.width()) / decoded->sourceWidth;
    return Image::fromBitmap(std::move(decoded->pixels), scale, decoded->orientation);
}

// Like Image::fromFile, but with the caller's limits, and the result carries no name.
ImagePtr imageFromFile(const std::string& path, double scale, const DecodeLimits& limits) {
    auto bytes = readImageFile(path);
    if (!bytes) return nullptr;
    return imageFromData(bytes->data(), bytes->size(), scale > 0 ? scale : scaleFromFileName(path),
                         limits);
}

ImagePtr Image::fromData(const void* bytes, size_t size, double scale) {
    return imageFromData(bytes, size, scale, DecodeLimits{});
}

ImagePtr Image::fromData(const std::vector<uint8_t>& bytes, double scale) {
    return fromData(bytes.data(), bytes.size(), scale);
}

ImagePtr Image::fromFile(const std::string& path, double scale) {
    auto bytes = readImageFile(path);
    if (!bytes) return nullptr;
    auto image = fromData(*bytes, scale > 0 ? scale : scaleFromFileName(path));
    if (!image) return nullptr;
    // `image` points to a const Image, so the name is set on a copy; the copy shares the pixels
    // through pixels_.
    auto copy = std::make_shared<Image>(*image);
    copy->name_ = path;
    return copy;
}

namespace {
// Decodes with `decode` on a worker and hands the result to `done` on the main run loop.
void decodeOnWorker(std::function<ImagePtr()> decode, std::function<void(ImagePtr)> done) {
    // The lambda is mutable so that `done` can be moved on into the posted task; in a const lambda
    // the move would silently copy it.
    base::DispatchQueue::global().async(
        [decode = std::move(decode), done = std::move(done)]() mutable {
            ImagePtr image = decode();
            base::RunLoop::main().post([image = std::move(image), done = std::move(done)] {
                // A failed decode is reported as a null image, and an empty `done` just drops the
                // result.
                if (done) done(image);
            });
        });
}
}  // namespace

// The bytes are moved into the task, so the worker does not depend on a buffer of the caller.
void Image::decodeAsync(std::vector<uint8_t> bytes, double scale,
                        std::function<void(ImagePtr)> done) {
    decodeOnWorker([bytes = std::move(bytes), scale] { return fromData(bytes, scale); },
                   std::move(done));
}

void Image::fromFileAsync(std::string path, double scale, std::function<void(ImagePtr)> done) {
    decodeOnWorker([path = std::move(path), scale] { return fromFile(path, scale); },
                   std::move(done));
}

void imageFromFileAsync(std::string path, double scale, const DecodeLimits& limits,
                        std::function<void(ImagePtr)> done) {
    decodeOnWorker(
        [path = std::move(path), scale, limits] { return imageFromFile(path, scale, limits); },
        std::move(done));
}

namespace {
// The bundle files imageNamed tries for `name`, in order, that exist.
std::vector<std::string> namedImagePaths(std::string_view name) {
    const base::Bundle& bundle = base::Bundle::main();
    std::vector<std::string> candidates;
    if (hasImageExtension(name)) {
        candidates.emplace_back(name);
    } else {
        std::string n(name);
        // The order decides which file wins. Preferred 3 tries @3x.png, @2x.png, .png, @3x.jpg,
        // .jpg; preferred 1 tries @2x.png, .png, .jpg. A fractional setting is rounded first, so
        // 2.6 looks for @3x.
        int preferred = static_cast<int>(std::lround(preferredScaleSetting()));
        if (preferred > 1) candidates.push_back(n + "@" + std::to_string(preferred) + "x.png");
        if (preferred != 2) candidates.push_back(n + "@2x.png");
        candidates.push_back(n + ".png");
        if (preferred > 1) candidates.push_back(n + "@" + std::to_string(preferred) + "x.jpg");
        candidates.push_back(n + ".jpg");
    }
    std::vector<std::string> paths;
    for (const auto& file : candidates) {
        std::string path = bundle.pathForResource(file);
        if (path.empty())
            path = bundle.pathForResource(file, {}, "images");  // the app's drawn pictures
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}
}  // namespace

namespace {
// The bundle path is part of the key, so equal names in different bundles stay apart.
// hasImageNamed builds the same key by hand; change both together.
std::string namedKey(std::string_view name) {
    return base::Bundle::main().path() + '\x01' + std::string(name);
}

// Decodes a pending picture unless another thread has claimed it; true when this one did.
template <typename Decode>
bool decodePending(PendingNamed& pending, const std::string& key, Decode decode) {
    {
        // Claiming is a test and set under the lock, so exactly one thread goes on to decode. The
        // lock is released before cacheMutex() is taken, so the two are not nested here.
        std::lock_guard lock(pending.mutex);
        if (pending.claimed) return false;
        pending.claimed = true;
    }
    ImagePtr image = decode();
    {
        // Caching the picture and removing the pending entry happen under one lock, so a lookup
        // cannot fall between them and start a second decode. A failed decode leaves no trace in
        // either map, so a later call tries again.
        std::lock_guard lock(cacheMutex());
        if (image) namedCache().emplace(key, image);
        pendingNamed().erase(key);
    }
    {
        // Waiters test `done` under this mutex, so setting it here means that no wakeup can be
        // missed.
        std::lock_guard lock(pending.mutex);
        pending.image = std::move(image);
        pending.done = true;
    }
    pending.finished.notify_all();
    return true;
}
}  // namespace

void prefetchImageNamed(std::string_view name) {
    if (name.empty()) return;
    const std::string key = namedKey(name);
    {
        std::lock_guard lock(cacheMutex());
        // The check and the insertion share one lock, so two simultaneous prefetches of a name
        // queue one job.
        if (namedCache().count(key) || pendingNamed().count(key)) return;
        pendingNamed()[key] = std::make_shared<PendingNamed>();
    }
    // imageNamed decodes it there, as the first to find it not yet started.
    base::DispatchQueue::global().async([name = std::string(name)] { Image::imageNamed(name); });
}

ImagePtr Image::imageNamed(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string key = namedKey(name);
    std::shared_ptr<PendingNamed> pending;
    {
        std::lock_guard lock(cacheMutex());
        if (auto it = namedCache().find(key); it != namedCache().end()) return it->second;
        // Copying the shared_ptr keeps the entry alive for waiting after decodePending has erased
        // it from the map.
        if (auto it = pendingNamed().find(key); it != pendingNamed().end()) pending = it->second;
    }
    // The first of the bundle files for `name` that decodes, named after it.
    const auto decode = [name]() -> ImagePtr {
        for (const auto& path : namedImagePaths(name)) {
            // No scale is passed, so it comes from the file name. A file that exists but does not
            // decode falls through to the next candidate.
            auto image = fromFile(path);
            if (!image) continue;
            auto named = std::make_shared<Image>(*image);
            // Replaces the path set by fromFile with the name that was asked for.
            named->name_ = std::string(name);
            return named;
        }
        return nullptr;
    };
    if (pending) {
        // Decoded ahead: taken when done, decoded here when no worker has started it yet.
        decodePending(*pending, key, decode);
        // If this thread did the decoding, `done` is already true and the wait returns at once;
        // otherwise it blocks until the claiming thread finishes.
        std::unique_lock lock(pending->mutex);
        pending->finished.wait(lock, [&] { return pending->done; });
        return pending->image;
    }
    // Without a prefetch nothing is claimed, so two threads may decode the same name at once; each
    // returns its own picture and the later one stays in the cache.
    ImagePtr found = decode();
    if (found) {
        std::lock_guard lock(cacheMutex());
        namedCache()[key] = found;
    }
    return found;
}

bool hasImageNamed(std::string_view name) {
    if (name.empty()) return false;
    {
        std::lock_guard lock(cacheMutex());
        const std::string key = base::Bundle::main().path() + '\x01' + std::string(name);
        if (namedCache().count(key)) return true;
    }
    // Looks for files without decoding them, so true does not promise that imageNamed can read the
    // picture.
    return !namedImagePaths(name).empty();
}

// Callers' pictures live on through their own pointers. Pending prefetches are left in place and
// add their pictures when they finish.
void Image::clearNamedCache() {
    std::lock_guard lock(cacheMutex());
    namedCache().clear();
}

double Image::preferredScale() {
    return preferredScaleSetting();
}

void Image::setPreferredScale(double scale) {
    preferredScaleSetting() = scale > 0 ? scale : 2;
    // Cache keys do not contain the scale, so the old entries must go before names can resolve to
    // files of the new one.
    clearNamedCache();
}

Size Image::size() const {
    // The swap comes after the division: 400 x 200 stored pixels at scale 2, turned Right, measure
    // 100 x 200 points.
    double w = pixels_->width() / scale_, h = pixels_->height() / scale_;
    return swapsAxes(orientation_) ? Size(h, w) : Size(w, h);
}

Color Image::colorAt(Point p) const {
    // Rounding down instead of truncating keeps a coordinate such as -0.2 from landing on pixel 0.
    int dx = static_cast<int>(std::floor(p.x * scale_)),
        dy = static_cast<int>(std::floor(p.y * scale_));
    int sx, sy;
    sourcePixel(orientation_, pixels_->width(), pixels_->height(), dx, dy, sx, sy);
    return pixels_->pixel(sx, sy);
}

std::vector<uint8_t> Image::pngData() const {
    if (orientation_ == ImageOrientation::Up) return codec::encodePng(*pixels_);
    return codec::encodePng(uprightPixels(*pixels_, orientation_));
}

std::vector<uint8_t> Image::jpegData(double quality) const {
    // Quality becomes a whole percentage from 1 to 100: 0.8 gives 80, and 0 or less gives 1.
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    return codec::encodeJpeg(uprightPixels(*pixels_, orientation_), std::max(1, q));
}

bool Image::writePng(const std::string& path) const {
    auto bytes = pngData();
    // With nothing encoded it returns before touching the file, so an existing one is kept.
    if (bytes.empty()) return false;
    return base::FileManager::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Only the point size changes, as the pixels are shared: 200 pixels measure 100 points at scale 2
// and 200 at scale 1. Leaving out the orientation keeps the current one.
ImagePtr Image::withScale(double scale, std::optional<ImageOrientation> orientation) const {
    auto copy = std::make_shared<Image>(*this);
    copy->scale_ = scale > 0 ? scale : 1;
    if (orientation) copy->orientation_ = *orientation;
    return copy;
}

ImagePtr Image::upright() const {
    if (orientation_ == ImageOrientation::Up) return std::make_shared<Image>(*this);
    auto copy = std::make_shared<Image>(*this);
    // Width and height now swap in the pixels instead of in size(), so the size in points stays
    // the same.
    copy->pixels_ = std::make_shared<const Bitmap>(uprightPixels(*pixels_, orientation_));
    copy->orientation_ = ImageOrientation::Up;
    return copy;
}

ImagePtr Image::cropped(const Rect& pointRect) const {
    // The rectangle is in displayed points, so the pixels are turned first. At scale 2, a 20 x 20
    // rectangle at (10, 10) takes 40 x 40 pixels from (20, 20).
    Bitmap up = uprightPixels(*pixels_, orientation_);
    Rect px = Rect(pointRect.minX() * scale_, pointRect.minY() * scale_, pointRect.width() * scale_,
                   pointRect.height() * scale_)
                  .integral()
                  .intersection(Rect(0, 0, up.width(), up.height()));
    // This check also ensures that `out` has pixels, so fromBitmap below does not return null and
    // can be dereferenced.
    if (px.isNull() || px.isEmpty()) return nullptr;
    int x0 = static_cast<int>(px.minX()), y0 = static_cast<int>(px.minY());
    Bitmap out(static_cast<int>(px.width()), static_cast<int>(px.height()));
    for (int y = 0; y < out.height(); ++y)
        std::copy_n(up.data() + size_t(y0 + y) * up.width() + x0, out.width(),
                    out.data() + size_t(y) * out.width());
    auto image = fromBitmap(std::move(out), scale_);
    auto copy = std::make_shared<Image>(*image);
    // Only the rendering mode is carried over; cap insets, resizing mode and name start at their
    // defaults.
    copy->renderingMode_ = renderingMode_;
    return copy;
}

ImagePtr Image::resized(Size size, double scale) const {
    if (scale <= 0) scale = scale_;
    // Pixels are whole, so the result may differ slightly from the request: 10.3 points at scale 2
    // become 21 pixels, which size() reports as 10.5.
    int W = static_cast<int>(std::lround(size.width * scale));
    int H = static_cast<int>(std::lround(size.height * scale));
    if (W <= 0 || H <= 0) return nullptr;
    Bitmap up = uprightPixels(*pixels_, orientation_);
    // The result is a fresh upright image, without the caps, rendering mode or name of this one.
    return fromBitmap(redraw(up, W, H, 0, 0, W, H), scale);
}

ImagePtr Image::aspectFit(Size size, double scale) const {
    Size s = this->size();
    if (s.isEmpty() || size.isEmpty()) return nullptr;
    // The smaller ratio makes both sides fit: 400 x 200 points into 100 x 100 gives 0.25, hence
    // 100 x 50.
    double f = std::min(size.width / s.width, size.height / s.height);
    return resized({s.width * f, s.height * f}, scale);
}

ImagePtr Image::aspectFill(Size size, double scale) const {
    if (scale <= 0) scale = scale_;
    Size s = this->size();
    int W = static_cast<int>(std::lround(size.width * scale));
    int H = static_cast<int>(std::lround(size.height * scale));
    if (s.isEmpty() || W <= 0 || H <= 0) return nullptr;
    // The larger ratio covers both sides, and including the scale makes dw and dh pixels. For 400
    // x 200 points into 100 x 100 at scale 2, f is 1, the drawing is 400 x 200 on a 200 x 200
    // bitmap, and the x offset of -100 cuts both sides equally.
    double f = std::max(size.width / s.width, size.height / s.height) * scale;
    double dw = s.width * f, dh = s.height * f;
    Bitmap up = uprightPixels(*pixels_, orientation_);
    return fromBitmap(redraw(up, W, H, (W - dw) / 2, (H - dh) / 2, dw, dh), scale);
}

ImagePtr Image::scaledToWidth(double width) const {
    Size s = size();
    // The empty check comes first because the next line divides by the width.
    if (s.isEmpty() || width <= 0) return nullptr;
    return resized({width, s.height * width / s.width});
}

ImagePtr Image::scaledToHeight(double height) const {
    Size s = size();
    if (s.isEmpty() || height <= 0) return nullptr;
    return resized({s.width * height / s.height, height});
}

ImagePtr Image::resizable(EdgeInsets caps, ImageResizingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = caps;
    copy->resizingMode_ = mode;
    return copy;
}

ImagePtr Image::stretchable(int leftCapWidth, int topCapHeight) const {
    // The stretched middle is one point wide; the right and bottom caps mirror the given ones.
    Size s = size();
    // A 20 point wide image with a left cap of 9 gets a right cap of 10, leaving 1 point to
    // stretch. A cap of 0 leaves the whole axis stretchable, and a cap wider than the image gives
    // 0 instead of a negative inset.
    double right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
    double bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
    return resizable(EdgeInsets(topCapHeight, leftCapWidth, bottom, right),
                     ImageResizingMode::Stretch);
}

ImagePtr Image::withRenderingMode(ImageRenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

}  // namespace gfx
