#pragma once
// Shared ffmpeg plumbing: a demuxer reading from memory, with every handle released by RAII.
// Only .cpp files of this module include it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstdint>
#include <memory>

namespace media::detail {

// Demuxes bytes held by the caller (they must outlive the object).
class MemoryDemuxer {
  public:
    MemoryDemuxer(const std::uint8_t* bytes, std::size_t size);
    ~MemoryDemuxer();
    MemoryDemuxer(const MemoryDemuxer&) = delete;
    MemoryDemuxer& operator=(const MemoryDemuxer&) = delete;

    bool ok() const { return format_ != nullptr; }
    AVFormatContext* format() const { return format_; }
    // Opens a decoder for the best stream of the type; returns the stream index or -1.
    int openDecoder(AVMediaType type, AVCodecContext** decoder) const;

  private:
    static int read(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    const std::uint8_t* bytes_;
    std::int64_t size_;
    std::int64_t pos_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
};

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// Opens a decoder for the best stream of the type in an opened input; returns the stream index
// (with `decoder` set) or -1.
int openBestDecoder(AVFormatContext* format, AVMediaType type, CodecContextPtr& decoder);

// Turns decoded pictures into opaque BGRA pixels of their own size (on a little-endian machine,
// the ARGB words of gfx::Bitmap). The scaler's vector code writes whole blocks and may run past
// the end of a row whose width is not a multiple of its block, and it expects rows aligned for
// it: it draws into a frame of FFmpeg's own alignment and padding, and the rows are copied out
// from there. Keeps its scaler for the next picture of the same size and format.
class BgraConverter {
  public:
    BgraConverter() = default;
    ~BgraConverter();
    BgraConverter(const BgraConverter&) = delete;
    BgraConverter& operator=(const BgraConverter&) = delete;

    // Writes frame.width x frame.height pixels, rows `frame.width` words apart, alpha set.
    // False (and nothing written) when the picture cannot be converted.
    bool convert(const AVFrame& frame, std::uint32_t* pixels);

  private:
    SwsContext* sws_ = nullptr;
    FramePtr bgra_;
};

}  // namespace media::detail
