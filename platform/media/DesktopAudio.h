#pragma once
// media::DesktopAudio: the sound of a session that shows a desktop window. start() sends the mix
// of playing players to the desktop's default output device and lets the microphone hear the
// default capture device, unless a microphone file is set (it stays the source: scenarios feed
// spoken answers that way in a window too). A machine without a sound device keeps the silent,
// clock-driven sink, and one without a capture device keeps no microphone (recording fails
// cleanly); each says so in one log line and the app runs on. Headless sessions never call it.
// Main thread only.

namespace media {

class DesktopAudio {
  public:
    struct Devices {
        bool output = false;   // players are heard on the output device
        bool capture = false;  // the microphone hears the capture device
    };
    static Devices start();
    // Back to the silent sink and no capture device (the app's end, tests).
    static void stop();
};

}  // namespace media
