#include "gfx/ImageCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace gfx::codec {
namespace {

// The byte order of a pixel word in memory: libpng and libjpeg write bytes, the bitmap holds
// 0xAARRGGBB words.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The decoder's own limit on a side, and the caller's on the whole picture.
constexpr uint64_t kMaxSide = 16384;
bool tooLarge(uint64_t width, uint64_t height, const DecodeLimits& limits) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return true;
    return limits.maxSourcePixels > 0 && width * height > uint64_t(limits.maxSourcePixels);
}

bool quarterTurned(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size a picture of `source` pixels (as stored; `turned` when it shows turned a quarter) is
// decoded at under `limits`: the box covered (or fitted), proportions kept, never larger.
PixelSize decodedSize(PixelSize source, const DecodeLimits& limits, bool turned) {
    int boxWidth = limits.maxPixelWidth, boxHeight = limits.maxPixelHeight;
    if (turned) std::swap(boxWidth, boxHeight);
    if (boxWidth <= 0 || boxHeight <= 0) return source;
    const double sx = double(boxWidth) / source.width, sy = double(boxHeight) / source.height;
    const double s = limits.fit ? std::min(sx, sy) : std::max(sx, sy);
    if (s >= 1) return source;
    auto side = [s](int n) { return std::clamp(static_cast<int>(std::ceil(n * s - 1e-6)), 1, n); };
    return {side(source.width), side(source.height)};
}

void premultiply(uint32_t* px, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = px[i];
        const uint32_t a = v >> 24;
        if (a == 255) continue;
        auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
        px[i] =
            (a << 24) | (pm((v >> 16) & 0xFF) << 16) | (pm((v >> 8) & 0xFF) << 8) | pm(v & 0xFF);
    }
}

// Averages rows of premultiplied pixels, handed over top to bottom, into a smaller bitmap: each
// output pixel is the mean of the source pixels it covers. Holds one row of sums.
class Shrinker {
  public:
    Shrinker(PixelSize source, PixelSize target)
        : sourceHeight_(source.height),
          target_(target),
          columnStart_(size_t(target.width) + 1),
          sums_(size_t(target.width) * 4),
          out_(target.width, target.height) {
        // Output column x averages source columns columnStart_[x] .. columnStart_[x + 1] - 1.
        for (int x = 0; x <= target.width; ++x)
            columnStart_[x] =
                static_cast<int>((int64_t(x) * source.width + target.width - 1) / target.width);
    }

    void addRow(const uint32_t* row) {
        const int band = static_cast<int>(int64_t(y_++) * target_.height / sourceHeight_);
        if (band != band_) flush();
        band_ = band;
        for (int x = 0; x < target_.width; ++x) {
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int i = columnStart_[x], end = columnStart_[x + 1]; i < end; ++i) {
                const uint32_t v = row[i];
                a += v >> 24;
                r += (v >> 16) & 0xFF;
                g += (v >> 8) & 0xFF;
                b += v & 0xFF;
            }
            uint64_t* sum = &sums_[size_t(x) * 4];
            sum[0] += a;
            sum[1] += r;
            sum[2] += g;
            sum[3] += b;
        }
        ++rows_;
    }

    Bitmap finish() {
        flush();
        return std::move(out_);
    }

  private:
    void flush() {
        if (rows_ == 0) return;
        uint32_t* out = out_.data() + size_t(band_) * target_.width;
        for (int x = 0; x < target_.width; ++x) {
            const uint64_t n = uint64_t(columnStart_[x + 1] - columnStart_[x]) * rows_;
            uint64_t* sum = &sums_[size_t(x) * 4];
            auto mean = [n](uint64_t v) { return static_cast<uint32_t>((v + n / 2) / n); };
            out[x] = mean(sum[0]) << 24 | mean(sum[1]) << 16 | mean(sum[2]) << 8 | mean(sum[3]);
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
        rows_ = 0;
    }

    int sourceHeight_;
    PixelSize target_;
    std::vector<int> columnStart_;
    std::vector<uint64_t> sums_;  // alpha, red, green, blue per output column
    Bitmap out_;
    int y_ = 0;
    int band_ = 0;
    uint64_t rows_ = 0;
};

Bitmap shrink(const Bitmap& full, PixelSize target) {
    Shrinker shrinker({full.width(), full.height()}, target);
    for (int y = 0; y < full.height(); ++y) shrinker.addRow(full.data() + size_t(y) * full.width());
    return shrinker.finish();
}

// An interlaced picture cannot be read row by row; one scaled down is decoded whole first when
// it is no larger than this (64 MB of pixels), else refused.
constexpr uint64_t kMostInterlacedPixels = 16u << 20;

// Row-by-row PNG reading (libpng's full interface) for a picture decoded smaller than it is.
struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;
};

void pngReadBytes(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "truncated");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}
void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngQuiet(png_structp, png_const_charp) {}

// What the row-by-row reading keeps lives on the heap: a failure jumps past this frame.
struct PngRows {
    PngSource source;
    std::vector<uint32_t> row;
    std::optional<Shrinker> shrinker;
};

// Nothing for damaged input, and for an interlaced picture (`interlaced` set).
std::optional<Decoded> decodePngRows(const uint8_t* bytes, size_t size, PixelSize target,
                                     bool& interlaced) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    auto* state = new PngRows{{bytes, size}, {}, {}};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete state;
        return std::nullopt;
    }
    png_set_read_fn(png, &state->source, pngReadBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &color, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE) {
        interlaced = true;
        png_error(png, "interlaced");
    }
    // Every kind of PNG as 8-bit words of alpha and colour.
    png_set_expand(png);
    png_set_scale_16(png);
    if (!(color & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    const bool alpha = (color & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (kLittleEndian) {
        png_set_bgr(png);
        if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        if (alpha)
            png_set_swap_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "layout");
    state->row.resize(width);
    state->shrinker.emplace(PixelSize{int(width), int(height)}, target);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(state->row.data()), nullptr);
        if (alpha) premultiply(state->row.data(), width);
        state->shrinker->addRow(state->row.data());
    }
    Decoded d;
    d.pixels = state->shrinker->finish();
    d.sourceWidth = int(width);
    d.sourceHeight = int(height);
    png_destroy_read_struct(&png, &info, nullptr);
    delete state;
    return d;
}

std::optional<Decoded> decodePng(const uint8_t* bytes, size_t size, const DecodeLimits& limits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return std::nullopt;
    image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    if (tooLarge(image.width, image.height, limits)) {
        png_image_free(&image);
        return std::nullopt;
    }
    const PixelSize source{int(image.width), int(image.height)};
    const PixelSize target = decodedSize(source, limits, false);
    if (target != source) {
        png_image_free(&image);
        bool interlaced = false;
        auto rows = decodePngRows(bytes, size, target, interlaced);
        if (rows || !interlaced || uint64_t(source.width) * source.height > kMostInterlacedPixels)
            return rows;
        auto full = decodePng(bytes, size, DecodeLimits{});
        if (full) full->pixels = shrink(full->pixels, target);
        return full;
    }
    // Straight into the bitmap's words, then premultiplied in place: no second buffer.
    Decoded d;
    d.pixels = Bitmap(source.width, source.height);
    d.sourceWidth = source.width;
    d.sourceHeight = source.height;
    if (!png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    premultiply(d.pixels.data(), size_t(image.width) * image.height);
    return d;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

ImageOrientation exifOrientation(jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 14) continue;
        const uint8_t* p = m->data;
        if (std::memcmp(p, "Exif\0\0", 6) != 0) continue;
        const uint8_t* tiff = p + 6;
        size_t len = m->data_length - 6;
        bool le = tiff[0] == 'I';
        auto u16 = [&](size_t off) -> unsigned {
            if (off + 2 > len) return 0;
            return le ? tiff[off] | (tiff[off + 1] << 8) : (tiff[off] << 8) | tiff[off + 1];
        };
        auto u32 = [&](size_t off) -> size_t {
            if (off + 4 > len) return 0;
            return le ? size_t(tiff[off]) | (size_t(tiff[off + 1]) << 8) |
                            (size_t(tiff[off + 2]) << 16) | (size_t(tiff[off + 3]) << 24)
                      : (size_t(tiff[off]) << 24) | (size_t(tiff[off + 1]) << 16) |
                            (size_t(tiff[off + 2]) << 8) | size_t(tiff[off + 3]);
        };
        size_t ifd = u32(4);
        unsigned count = u16(ifd);
        for (unsigned i = 0; i < count; ++i) {
            size_t entry = ifd + 2 + i * 12;
            if (entry + 12 > len) break;
            if (u16(entry) != 0x0112) continue;
            switch (u16(entry + 8)) {
                case 2:
                    return ImageOrientation::UpMirrored;
                case 3:
                    return ImageOrientation::Down;
                case 4:
                    return ImageOrientation::DownMirrored;
                case 5:
                    return ImageOrientation::LeftMirrored;
                case 6:
                    return ImageOrientation::Right;
                case 7:
                    return ImageOrientation::RightMirrored;
                case 8:
                    return ImageOrientation::Left;
                default:
                    return ImageOrientation::Up;
            }
        }
    }
    return ImageOrientation::Up;
}

// What the JPEG decoding keeps lives on the heap: a failure jumps past this frame.
struct JpegState {
    Decoded decoded;
    std::vector<uint32_t> row;
    std::optional<Shrinker> shrinker;
};

std::optional<Decoded> decodeJpeg(const uint8_t* bytes, size_t size, const DecodeLimits& limits) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    // Everything the jump may skip lives outside this frame's automatic objects.
    auto* state = new JpegState();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        delete state;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (tooLarge(info.image_width, info.image_height, limits)) std::longjmp(err.jump, 1);
    Decoded& result = state->decoded;
    result.orientation = exifOrientation(info);
    result.sourceWidth = static_cast<int>(info.image_width);
    result.sourceHeight = static_cast<int>(info.image_height);
    const PixelSize target = decodedSize({result.sourceWidth, result.sourceHeight}, limits,
                                         quarterTurned(result.orientation));
    // libjpeg scales by a half, a quarter or an eighth as it decodes: the smallest of these that
    // still covers the target, the rest by averaging.
    for (unsigned denom : {8u, 4u, 2u}) {
        if ((info.image_width + denom - 1) / denom >= unsigned(target.width) &&
            (info.image_height + denom - 1) / denom >= unsigned(target.height)) {
            info.scale_num = 1;
            info.scale_denom = denom;
            break;
        }
    }
    // Opaque words with the alpha byte set by the decoder.
    info.out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);
    const PixelSize output{int(info.output_width), int(info.output_height)};
    if (output == target) {
        // Straight into the bitmap.
        result.pixels = Bitmap(output.width, output.height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(
                result.pixels.data() + size_t(info.output_scanline) * info.output_width)};
            if (jpeg_read_scanlines(&info, rows, 1) != 1) std::longjmp(err.jump, 1);
        }
    } else {
        state->row.resize(info.output_width);
        state->shrinker.emplace(output, target);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(state->row.data())};
            if (jpeg_read_scanlines(&info, rows, 1) != 1) std::longjmp(err.jump, 1);
            state->shrinker->addRow(state->row.data());
        }
        result.pixels = state->shrinker->finish();
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    Decoded d = std::move(result);
    delete state;
    return d;
}

}  // namespace

std::optional<Decoded> decode(const uint8_t* bytes, size_t size, const DecodeLimits& limits) {
    if (!bytes || size < 4) return std::nullopt;
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    if (std::memcmp(bytes, png, 4) == 0) return decodePng(bytes, size, limits);
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(bytes, size, limits);
    return std::nullopt;
}

std::vector<uint8_t> encodePng(const Bitmap& pixels) {
    if (pixels.empty()) return {};
    // libpng reads the bitmap's words as they lie in memory (BGRA bytes on a little-endian
    // machine). Opaque pixels are the same premultiplied or not, so an opaque bitmap (a
    // screenshot, a photo) is handed over as it is; otherwise the colours are un-premultiplied
    // into a copy of the words.
    const size_t count = size_t(pixels.width()) * pixels.height();
    const uint32_t* in = pixels.data();
    const bool opaque = std::all_of(in, in + count, [](uint32_t v) { return v >> 24 == 255; });
    std::unique_ptr<uint32_t[]> straight;
    if (!opaque) {
        straight.reset(new (std::nothrow) uint32_t[count]);
        if (!straight) return {};
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v = in[i], a = v >> 24;
            if (a == 255) {
                straight[i] = v;
                continue;
            }
            auto un = [a](uint32_t c) {
                return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0;
            };
            straight[i] = (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) |
                          un(v & 0xFF);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width());
    image.height = static_cast<png_uint_32>(pixels.height());
    image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    // One compression pass into a buffer of the worst-case size. It is left uninitialised, so
    // only the pages the compressed bytes reach are ever touched.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
    if (!buffer) return {};
    if (!png_image_write_to_memory(&image, buffer.get(), &size, 0,
                                   opaque ? static_cast<const void*>(in) : straight.get(), 0,
                                   nullptr))
        return {};
    return std::vector<uint8_t>(buffer.get(), buffer.get() + size);
}

std::vector<uint8_t> encodeJpeg(const Bitmap& pixels, int quality) {
    if (pixels.empty()) return {};
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width());
    info.image_height = static_cast<JDIMENSION>(pixels.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    row.resize(size_t(pixels.width()) * 3);
    while (info.next_scanline < info.image_height) {
        const uint32_t* in = pixels.data() + size_t(info.next_scanline) * pixels.width();
        for (int x = 0; x < pixels.width(); ++x) {
            row[x * 3] = (in[x] >> 16) & 0xFF;  // premultiplied: composited over black
            row[x * 3 + 1] = (in[x] >> 8) & 0xFF;
            row[x * 3 + 2] = in[x] & 0xFF;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

}  // namespace gfx::codec
