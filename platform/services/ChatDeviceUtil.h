#pragma once
// services::ChatDeviceUtil: the chat kit's device helpers: the new-message sound and the vibration.
// The sound is a short two-note chime made in the process and played on the shared audio output:
// heard on the desktop's sound device in a window, mixed into the silent sink (or a test's
// capture) headless. A desktop has no vibration motor, so the vibration only records that it was
// asked for; the sound stands for both. Each call is recorded (CallRecord "ChatDeviceUtil") and
// the sounds' clock times are kept; tests read them back. Main thread only.

#include <vector>

namespace services {

class ChatDeviceUtil {
  public:
    ChatDeviceUtil() = delete;
    static constexpr double kNewMessageSoundSeconds = 0.45;

    static void playNewMessageSound();
    static void playVibration();
    // Clock times of the sounds played since the last reset.
    static const std::vector<double>& soundTimes();
    static void resetForTesting();
};

}  // namespace services
