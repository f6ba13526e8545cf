#pragma once
// services::ChatDeviceUtil: the chat kit's device helpers: the new-message sound and the vibration.
// A Linux desktop has no vibration motor and the headless app no speaker, so both are recorded
// (CallRecord "ChatDeviceUtil") with the clock time they were asked at; tests read them back.

#include <vector>

namespace services {

class ChatDeviceUtil {
  public:
    ChatDeviceUtil() = delete;
    static void playNewMessageSound();
    static void playVibration();
    // Clock times of the sounds played since the last reset.
    static const std::vector<double>& soundTimes();
    static void resetForTesting();
};

}  // namespace services
