#pragma once
// services::ChatDeviceManager: the chat kit's voice recorder. It records the shared microphone at
// 8 kHz into a WAV under the chat folder of the caches ("<caches>/ChatVoice/<name>.wav") and, on
// stop, encodes it as AMR-NB beside it ("<name>.amr"), answering the path and the whole seconds.
// A recording shorter than one second, or one that never started, is an error and leaves no file.
// Names are made by the caller from digits; anything else is refused. A recording is interrupted
// when the application stops being active while it runs: it is cancelled (no file is left) and
// every delegate hears didInterruptionRecordAudio. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"

namespace media {
class AudioRecorder;
}

namespace services {

class ChatDeviceManagerDelegate {
  public:
    virtual ~ChatDeviceManagerDelegate() = default;
    // The recording was interrupted and has been cancelled.
    virtual void didInterruptionRecordAudio() {}
};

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

    // Delegates are held weakly; one that has gone is skipped.
    void addDelegate(const std::shared_ptr<ChatDeviceManagerDelegate>& delegate);
    void removeDelegate(const ChatDeviceManagerDelegate* delegate);

  private:
    void interruptRecording();

    std::shared_ptr<media::AudioRecorder> recorder_;
    std::string name_;
    std::vector<std::weak_ptr<ChatDeviceManagerDelegate>> delegates_;
    base::ObserverToken interruption_;  // observes the application while a recording runs
};

}  // namespace services
