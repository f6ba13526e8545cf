#pragma once
// media::AmrCodec: AMR-NB (the "#!AMR\n" single-channel file format) to and from 8 kHz mono
// 16-bit PCM. Chat voice messages travel as AMR; recordings are made as 8 kHz WAV and converted.
// A WAV at another rate is resampled to 8 kHz first. Damaged input gives false / nullopt.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

class AmrCodec {
  public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kFrameSamples = 160;  // 20 ms

    // 8 kHz mono samples to an AMR file image (12.2 kbit/s).
    static std::vector<std::uint8_t> encode(const std::vector<std::int16_t>& samples8k);
    // An AMR file image to 8 kHz mono samples.
    static std::optional<std::vector<std::int16_t>> decode(const std::uint8_t* bytes,
                                                           std::size_t size);

    static bool wavToAmr(const std::string& wavPath, const std::string& amrPath);
    static bool amrToWav(const std::string& amrPath, const std::string& wavPath);
};

}  // namespace media
