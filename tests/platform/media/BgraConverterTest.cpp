// Decoded pictures become bitmap pixels through FFmpeg's scaler, whose vector code writes whole
// blocks: a width that is not a multiple of its block (the help film is 360 x 640) must still
// leave every word after the picture's pixels as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "media/detail/Ffmpeg.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media::detail {
namespace {

// A picture of one colour: limited-range YUV for pure red, or red bytes in a packed format.
FramePtr redPicture(int width, int height, AVPixelFormat format) {
    FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    if (format == AV_PIX_FMT_RGB24) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = frame->data[0] + y * frame->linesize[0] + 3 * x;
                p[0] = 255, p[1] = 0, p[2] = 0;
            }
        return frame;
    }
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    for (int y = 0; y < height; ++y)
        std::fill_n(frame->data[0] + y * frame->linesize[0], width, std::uint8_t(81));
    for (int y = 0; y < chromaHeight; ++y) {
        std::fill_n(frame->data[1] + y * frame->linesize[1], chromaWidth, std::uint8_t(90));
        std::fill_n(frame->data[2] + y * frame->linesize[2], chromaWidth, std::uint8_t(240));
    }
    return frame;
}

TEST(BgraConverter, WritesOnlyThePixelsOfThePictureWhateverItsWidth) {
    constexpr std::size_t kGuardWords = 1024;
    constexpr std::uint32_t kGuard = 0x5A5A5A5Au;
    struct Case {
        int width, height;
        AVPixelFormat format;
    } cases[] = {
        {360, 640, AV_PIX_FMT_YUV420P},  // the help film
        {362, 10, AV_PIX_FMT_YUV420P},  {17, 9, AV_PIX_FMT_YUV420P}, {1, 1, AV_PIX_FMT_YUV420P},
        {640, 360, AV_PIX_FMT_YUV420P}, {301, 7, AV_PIX_FMT_RGB24},
    };
    BgraConverter converter;  // one converter for every size, as a film that changes size has
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " " << av_get_pix_fmt_name(c.format));
        FramePtr picture = redPicture(c.width, c.height, c.format);
        ASSERT_TRUE(picture);
        const std::size_t count = std::size_t(c.width) * std::size_t(c.height);
        std::vector<std::uint32_t> pixels(count + kGuardWords, kGuard);
        ASSERT_TRUE(converter.convert(*picture, pixels.data()));
        std::size_t damaged = 0;
        for (std::size_t i = count; i < pixels.size(); ++i) damaged += pixels[i] != kGuard;
        EXPECT_EQ(damaged, 0u) << "words written past the picture";
        for (std::uint32_t argb : {pixels[0], pixels[count - 1]}) {
            EXPECT_EQ(argb >> 24, 0xFFu);
            EXPECT_GE((argb >> 16) & 0xFF, 0xF0u);
            EXPECT_LE((argb >> 8) & 0xFF, 0x10u);
            EXPECT_LE(argb & 0xFF, 0x10u);
        }
    }
}

}  // namespace
}  // namespace media::detail
