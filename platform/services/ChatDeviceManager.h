#pragma once
// services::ChatDeviceManager: the chat kit's voice recorder. It records the shared microphone at
// 8 kHz into a WAV under the chat folder of the caches ("<caches>/ChatVoice/<name>.wav") and, on
// stop, encodes it as AMR-NB beside it ("<name>.amr"), answering the path and the whole seconds.
// A recording shorter than one second, or one that never started, is an error and leaves no file.
// Names are made by the caller from digits; anything else is refused. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace media {
class AudioRecorder;
}

namespace services {

class ChatDeviceManager {
  public:
    static ChatDeviceManager& sharedInstance();
    static void resetForTesting();

    // Starts recording under `name` (letters and digits only). nullopt: started; else the error.
    std::optional<std::string> startRecordingWithFileName(const std::string& name);
    struct Recorded {
        std::string path;  // the AMR file
        int duration = 0;  // whole seconds
        std::optional<std::string> error;
    };
    Recorded stopRecording();
    void cancelCurrentRecording();
    bool isRecording() const;
    static std::string voiceFolder();

  private:
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::string name_;
};

}  // namespace services
