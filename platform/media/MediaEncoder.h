#pragma once
// media::MediaEncoder: writes PCM as MP3 or M4A (AAC) and makes small synthetic H.264 videos.
// The app itself never encodes these; tests and benchmarks make their sample files with it
// instead of downloading any. False when the codec is not available.

#include <string>

namespace media {

struct PcmBuffer;

class MediaEncoder {
  public:
    // The container comes from the extension: ".mp3" or ".m4a"/".mp4". The file is written even
    // when its name is later used without the extension.
    static bool writeAudio(const PcmBuffer& pcm, const std::string& path);
    // `seconds` of a moving colour pattern at `fps`, width x height (even numbers), as MP4.
    static bool writeVideo(const std::string& path, int width, int height, int fps, double seconds);
};

}  // namespace media
