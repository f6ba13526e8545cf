#include "gfx/ImageCodec.h"

#include <algorithm>
#include <bit>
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

std::optional<Decoded> decodePng(const uint8_t* bytes, size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return std::nullopt;
    image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Straight into the bitmap's words, then premultiplied in place: no second buffer.
    Decoded d;
    d.pixels = Bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    uint32_t* px = d.pixels.data();
    const size_t count = size_t(image.width) * image.height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = px[i];
        const uint32_t a = v >> 24;
        if (a == 255) continue;
        auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
        px[i] =
            (a << 24) | (pm((v >> 16) & 0xFF) << 16) | (pm((v >> 8) & 0xFF) << 8) | pm(v & 0xFF);
    }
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

std::optional<Decoded> decodeJpeg(const uint8_t* bytes, size_t size) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    // Everything the jump may skip lives outside this frame's automatic objects.
    auto* result = new Decoded();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        delete result;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > 16384 ||
        info.image_height > 16384)
        std::longjmp(err.jump, 1);
    // Opaque words with the alpha byte set by the decoder, written straight into the bitmap.
    info.out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);
    result->orientation = exifOrientation(info);
    result->pixels =
        Bitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(
            result->pixels.data() + size_t(info.output_scanline) * info.output_width)};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) std::longjmp(err.jump, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    Decoded d = std::move(*result);
    delete result;
    return d;
}

}  // namespace

std::optional<Decoded> decode(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 4) return std::nullopt;
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    if (std::memcmp(bytes, png, 4) == 0) return decodePng(bytes, size);
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(bytes, size);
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
