/*
 * Turns PCM samples into an AMR file image and back by feeding the opencore-amrnb library one
 * 160-sample frame at a time. The image is the magic followed by packets that each start with a
 * header byte, and decoding finds the next packet from the type in that byte. The file conversions
 * wrap these two steps with reading, mixing to mono, resampling and writing.
 */
#include "media/AmrCodec.h"

extern "C" {
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
}

#include <cstring>

#include "base/FileManager.h"
#include "media/AudioFormat.h"
#include "media/PcmFile.h"
#include "media/detail/Decoders.h"

namespace media {

namespace {

constexpr char kMagic[] = "#!AMR\n";
// Leaves out the string's terminating zero, which must not reach the file.
constexpr std::size_t kMagicSize = 6;
// Bytes of speech data after the one-byte frame header, by frame type (RFC 4867, 5.3).
constexpr int kFrameBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};

}  // namespace

// Returns an empty vector if the encoder cannot be created; empty input gives just the 6-byte
// magic.
std::vector<std::uint8_t> AmrCodec::encode(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out(kMagic, kMagic + kMagicSize);
    void* enc = Encoder_Interface_init(0);
    if (!enc) return {};
    short frame[kFrameSamples];
    unsigned char packet[64];
    for (std::size_t at = 0; at < samples.size(); at += kFrameSamples) {
        std::size_t n = std::min<std::size_t>(kFrameSamples, samples.size() - at);
        // Clearing first pads a short last frame with silence: 200 samples make two frames, the
        // second with 40 samples and 120 zeros.
        std::memset(frame, 0, sizeof frame);
        std::memcpy(frame, samples.data() + at, n * sizeof(short));
        int bytes = Encoder_Interface_Encode(enc, MR122, frame, packet, 0);
        if (bytes > 0 && bytes <= int(sizeof packet)) out.insert(out.end(), packet, packet + bytes);
    }
    Encoder_Interface_exit(enc);
    return out;
}

std::optional<std::vector<std::int16_t>> AmrCodec::decode(const std::uint8_t* bytes,
                                                          std::size_t size) {
    if (!bytes || size < kMagicSize || std::memcmp(bytes, kMagic, kMagicSize) != 0)
        return std::nullopt;
    void* dec = Decoder_Interface_init();
    if (!dec) return std::nullopt;
    std::vector<std::int16_t> out;
    // 30 minutes at 8000 Hz is 14,400,000 samples, or 90,000 frames. Input beyond that is cut off
    // and still counts as success.
    std::size_t maxSamples = std::size_t(kMaxDecodedSeconds * kSampleRate);
    short frame[kFrameSamples];
    bool damaged = false;
    for (std::size_t at = kMagicSize; at < size && out.size() < maxSamples;) {
        // The type sits in bits 3 to 6. A header of 0x3C gives type 7, so the packet is 1 + 31 =
        // 32 bytes long.
        int type = (bytes[at] >> 3) & 0x0F;
        std::size_t length = 1 + std::size_t(kFrameBytes[type]);
        // Types 12-14 are reserved; 15 is "no data" and has only the header byte.
        if ((type >= 12 && type <= 14) || at + length > size) {
            damaged = true;
            break;
        }
        // The decoder reads up to the largest frame; give it a padded copy, never the tail.
        unsigned char packet[32] = {};
        // length is at most 32, the size of packet, because the largest entry in kFrameBytes is
        // 31.
        std::memcpy(packet, bytes + at, length);
        Decoder_Interface_Decode(dec, packet, frame, 0);
        out.insert(out.end(), frame, frame + kFrameSamples);
        at += length;
    }
    // Released before the damage check so that both outcomes free the decoder.
    Decoder_Interface_exit(dec);
    // A cut or corrupted frame means the message is not what was sent: fail rather than play part.
    if (damaged) return std::nullopt;
    return out;
}

std::optional<PcmBuffer> detail::decodeAmr(const std::uint8_t* bytes, std::size_t size) {
    auto samples = AmrCodec::decode(bytes, size);
    if (!samples) return std::nullopt;
    PcmBuffer pcm;
    pcm.sampleRate = AmrCodec::kSampleRate;
    pcm.channels = 1;
    pcm.samples = std::move(*samples);
    return pcm;
}

bool AmrCodec::wavToAmr(const std::string& wavPath, const std::string& amrPath) {
    auto pcm = decodeAudioFile(wavPath);
    if (!pcm) return false;
    // Mixing comes first because resampleMono treats neighbouring samples as neighbours in time,
    // which interleaved channels are not.
    auto mono = resampleMono(toMono(*pcm), pcm->sampleRate, kSampleRate);
    auto amr = encode(mono);
    // No more than the magic for real samples means that the encoder failed or produced no
    // packets, so no file is written.
    if (amr.size() <= kMagicSize && !mono.empty()) return false;
    return base::FileManager::writeFileAtomically(amrPath, amr);
}

bool AmrCodec::amrToWav(const std::string& amrPath, const std::string& wavPath) {
    auto bytes = readFileBytes(amrPath);
    if (!bytes) return false;
    auto samples = decode(bytes->data(), bytes->size());
    if (!samples) return false;
    return writePcmFile(wavPath, *samples, kSampleRate);
}

}  // namespace media
