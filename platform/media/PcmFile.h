#pragma once
// media::PcmFileWriter: mono signed 16-bit little-endian PCM written as it arrives, in the
// container the file name's extension asks for (".caf", ".wav", ".aif"/".aiff"; anything else is
// WAV). Recorders use it; the file is complete and readable after close().
//
// media::soundFileInfo: what a sound file's header says (tests read recordings back with it).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/AudioFormat.h"

namespace media {

class PcmFileWriter {
  public:
    // nullptr when the file cannot be created (missing folder, no permission, bad rate).
    static std::unique_ptr<PcmFileWriter> open(const std::string& path, int sampleRate);
    ~PcmFileWriter();

    bool write(const std::int16_t* samples, std::size_t count);
    void close();
    std::size_t framesWritten() const { return frames_; }

  private:
    PcmFileWriter() = default;
    void* file_ = nullptr;  // SNDFILE*
    std::size_t frames_ = 0;
};

bool writePcmFile(const std::string& path, const std::vector<std::int16_t>& mono, int sampleRate);

struct SoundFileInfo {
    ContainerFormat format = ContainerFormat::Unknown;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    bool pcm16 = false;         // linear PCM, 16 bits a sample
    bool littleEndian = false;  // as stored in the file
};
std::optional<SoundFileInfo> soundFileInfo(const std::string& path);

}  // namespace media
