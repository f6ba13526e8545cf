#pragma once
// media::sniffFormat: the container of a sound or video told from its first bytes. Course sounds
// and videos are stored under suffixless names, so the name never decides how bytes are decoded.
//
// media::PcmBuffer and decodeAudio: a whole sound decoded to interleaved signed 16-bit samples.
// Decoding is bounded (input size and decoded length) and every library result is checked, so
// damaged or hostile bytes give std::nullopt, never a crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

enum class ContainerFormat { Unknown, Wav, Aiff, Caf, Mp3, Mp4, Amr };

std::string_view formatName(ContainerFormat format);
ContainerFormat sniffFormat(const std::uint8_t* bytes, std::size_t size);
inline ContainerFormat sniffFormat(const std::vector<std::uint8_t>& bytes) {
    return sniffFormat(bytes.data(), bytes.size());
}

struct PcmBuffer {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// Limits that keep hostile input from exhausting memory: course sounds are minutes long.
inline constexpr std::size_t kMaxEncodedBytes = 512u * 1024 * 1024;
inline constexpr double kMaxDecodedSeconds = 30 * 60;
inline constexpr int kMaxChannels = 8;

std::optional<PcmBuffer> decodeAudio(const std::uint8_t* bytes, std::size_t size);
inline std::optional<PcmBuffer> decodeAudio(const std::vector<std::uint8_t>& bytes) {
    return decodeAudio(bytes.data(), bytes.size());
}
std::optional<PcmBuffer> decodeAudioFile(const std::string& path);

// Whole-file reads with the same size bound (nullopt when missing, unreadable or too large).
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path,
                                                       std::size_t limit = kMaxEncodedBytes);

// Linear-interpolation resampling and channel mixing to mono; good enough for speech and
// metering, which is all the capture path needs.
std::vector<std::int16_t> toMono(const PcmBuffer& pcm);
std::vector<std::int16_t> resampleMono(const std::vector<std::int16_t>& mono, int fromRate,
                                       int toRate);

}  // namespace media
