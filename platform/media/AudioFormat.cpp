/*
 * Identifies a sound by its leading bytes, hands it to the matching decoder and checks the result
 * before returning it. decodeAudioFile reads the whole file and then takes the same path as bytes
 * already in memory. The mono mixer and the resampler are separate steps that callers apply to the
 * decoded samples, mixer first.
 */
#include "media/AudioFormat.h"

#include <cstring>
#include <fstream>

#include "media/detail/Decoders.h"

namespace media {

std::string_view formatName(ContainerFormat format) {
    switch (format) {
        case ContainerFormat::Wav:
            return "wav";
        case ContainerFormat::Aiff:
            return "aiff";
        case ContainerFormat::Caf:
            return "caf";
        case ContainerFormat::Mp3:
            return "mp3";
        case ContainerFormat::Mp4:
            return "mp4";
        case ContainerFormat::Amr:
            return "amr";
        case ContainerFormat::Unknown:
            break;
    }
    return "unknown";
}

namespace {

// The length test comes before memcmp, so a short buffer is a mismatch and is not read past its
// end.
bool startsWith(const std::uint8_t* b, std::size_t n, std::size_t at, const char* magic) {
    std::size_t len = std::strlen(magic);
    return n >= at + len && std::memcmp(b + at, magic, len) == 0;
}

// An MPEG audio frame header: 11 sync bits, a valid version, layer III, a bitrate index that is
// neither free nor bad and a valid sample-rate index.
bool isMpegAudioFrame(const std::uint8_t* b, std::size_t n, std::size_t at) {
    if (n < at + 4) return false;
    std::uint8_t h1 = b[at + 1], h2 = b[at + 2];
    // The sync bits are the whole first byte and the top three bits of the second. FF FB 90 passes
    // all the tests: version bits 3, layer bits 1, bitrate index 9, rate index 0.
    if (b[at] != 0xFF || (h1 & 0xE0) != 0xE0) return false;
    if (((h1 >> 3) & 3) == 1) return false;  // reserved version
    if (((h1 >> 1) & 3) == 0) return false;  // reserved layer
    int bitrate = h2 >> 4, rate = (h2 >> 2) & 3;
    return bitrate != 0 && bitrate != 15 && rate != 3;
}

}  // namespace

ContainerFormat sniffFormat(const std::uint8_t* b, std::size_t n) {
    if (!b || n < 4) return ContainerFormat::Unknown;
    if (startsWith(b, n, 0, "RIFF") && startsWith(b, n, 8, "WAVE")) return ContainerFormat::Wav;
    if (startsWith(b, n, 0, "FORM") && (startsWith(b, n, 8, "AIFF") || startsWith(b, n, 8, "AIFC")))
        return ContainerFormat::Aiff;
    if (startsWith(b, n, 0, "caff")) return ContainerFormat::Caf;
    if (startsWith(b, n, 0, "#!AMR\n")) return ContainerFormat::Amr;
    // An MP4 file starts with a four-byte box size, so its type is at offset 4.
    if (startsWith(b, n, 4, "ftyp")) return ContainerFormat::Mp4;
    // Each size byte carries 7 bits: 00 00 02 01 is 2 * 128 + 1 = 257, which with the 10-byte tag
    // header puts the audio at offset 267.
    if (startsWith(b, n, 0, "ID3") && n >= 10) {
        // Skip the ID3v2 tag (syncsafe size) and require a frame after it when the bytes reach.
        std::size_t tag =
            10 + ((std::size_t(b[6] & 0x7F) << 21) | (std::size_t(b[7] & 0x7F) << 14) |
                  (std::size_t(b[8] & 0x7F) << 7) | std::size_t(b[9] & 0x7F));
        if (b[5] & 0x10) tag += 10;  // footer
        // The tag runs past the bytes at hand, so there is no frame to check and the ID3 mark
        // alone decides.
        if (tag >= n) return ContainerFormat::Mp3;
        // The search tolerates up to 4096 bytes between the tag and the first frame, such as
        // padding.
        for (std::size_t i = tag; i < n && i < tag + 4096; ++i)
            if (isMpegAudioFrame(b, n, i)) return ContainerFormat::Mp3;
        return ContainerFormat::Unknown;
    }
    // A bare MPEG stream: two consecutive frame headers would be stricter, but a leading one with
    // every field valid is already rare in other data.
    if (isMpegAudioFrame(b, n, 0)) return ContainerFormat::Mp3;
    return ContainerFormat::Unknown;
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so this position is the file size, and the limit is
    // checked before memory is allocated.
    auto end = in.tellg();
    if (end < 0 || std::size_t(end) > limit) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(end));
    in.seekg(0);
    // An empty file skips the read and gives an empty vector, not nullopt; decodeAudio then
    // rejects it.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), end)) return std::nullopt;
    return bytes;
}

std::optional<PcmBuffer> decodeAudio(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0 || size > kMaxEncodedBytes) return std::nullopt;
    std::optional<PcmBuffer> pcm;
    switch (sniffFormat(bytes, size)) {
        case ContainerFormat::Wav:
        case ContainerFormat::Aiff:
        case ContainerFormat::Caf:
            pcm = detail::decodeWithSndfile(bytes, size);
            break;
        case ContainerFormat::Mp3:
            pcm = detail::decodeWithMpg123(bytes, size);
            break;
        case ContainerFormat::Mp4:
            pcm = detail::decodeWithFfmpeg(bytes, size);
            break;
        case ContainerFormat::Amr:
            pcm = detail::decodeAmr(bytes, size);
            break;
        case ContainerFormat::Unknown:
            return std::nullopt;
    }
    // One check for all decoders, so callers can divide by the rate and channel count and rely on
    // at least one frame.
    if (!pcm || pcm->sampleRate <= 0 || pcm->channels <= 0 || pcm->channels > kMaxChannels ||
        pcm->frames() == 0)
        return std::nullopt;
    return pcm;
}

std::optional<PcmBuffer> decodeAudioFile(const std::string& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return decodeAudio(*bytes);
}

std::vector<std::int16_t> toMono(const PcmBuffer& pcm) {
    if (pcm.channels <= 1) return pcm.samples;
    // frames() rounds down, so samples of an incomplete last frame are dropped.
    std::vector<std::int16_t> mono(pcm.frames());
    for (std::size_t f = 0; f < mono.size(); ++f) {
        int sum = 0;
        for (int c = 0; c < pcm.channels; ++c) sum += pcm.samples[f * pcm.channels + c];
        // The average of 16-bit values fits in 16 bits again; division truncates toward zero, so 5
        // and -2 give 1.
        mono[f] = std::int16_t(sum / pcm.channels);
    }
    return mono;
}

std::vector<std::int16_t> resampleMono(const std::vector<std::int16_t>& mono, int fromRate,
                                       int toRate) {
    // Bad rates are not an error here: the samples come back unchanged.
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate || mono.empty()) return mono;
    std::size_t outFrames = std::size_t(double(mono.size()) * toRate / fromRate);
    std::vector<std::int16_t> out(outFrames);
    // Input samples per output sample. From 44100 to 8000 Hz it is 5.5125, so output 1 blends
    // 0.4875 of sample 5 with 0.5125 of sample 6.
    double step = double(fromRate) / toRate;
    for (std::size_t i = 0; i < outFrames; ++i) {
        double pos = i * step;
        std::size_t a = std::size_t(pos);
        // The last sample has no right neighbour and is blended with itself.
        std::size_t b = a + 1 < mono.size() ? a + 1 : a;
        double t = pos - double(a);
        out[i] = std::int16_t(mono[a] * (1 - t) + mono[b] * t);
    }
    return out;
}

}  // namespace media
