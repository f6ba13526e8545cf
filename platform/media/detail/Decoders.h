#pragma once
// The per-library decoders behind media::decodeAudio. Each one checks every library result and
// stops at kMaxDecodedSeconds; the caller has already sniffed the container.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "media/AudioFormat.h"

namespace media::detail {

std::optional<PcmBuffer> decodeWithSndfile(const std::uint8_t* bytes, std::size_t size);
std::optional<PcmBuffer> decodeWithMpg123(const std::uint8_t* bytes, std::size_t size);
std::optional<PcmBuffer> decodeWithFfmpeg(const std::uint8_t* bytes, std::size_t size);
std::optional<PcmBuffer> decodeAmr(const std::uint8_t* bytes, std::size_t size);

inline std::size_t maxFramesFor(int sampleRate) {
    return sampleRate > 0 ? std::size_t(kMaxDecodedSeconds * sampleRate) : 0;
}

}  // namespace media::detail
