#include "media/DesktopAudio.h"

#include <SDL2/SDL.h>

#include "base/Log.h"
#include "base/Settings.h"
#include "media/AudioOutput.h"
#include "media/Microphone.h"

namespace media {

DesktopAudio::Devices DesktopAudio::start() {
    Devices devices;
    // Held while the devices are looked at; each open device keeps its own reference.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        base::logWarning() << "Audio: no sound device (" << SDL_GetError()
                           << "); sounds play silently and there is no microphone";
        return devices;
    }
    devices.output = AudioOutput::shared().enableDeviceOutput();
    if (!devices.output)
        base::logWarning() << "Audio: cannot open the sound device (" << SDL_GetError()
                           << "); sounds play silently";
    if (base::Settings::string("media.microphoneFile").empty()) {
        // -1 means the driver cannot list its devices; its default one is tried when needed.
        if (SDL_GetNumAudioDevices(1) != 0) {
            Microphone::shared().setCaptureDeviceEnabled(true);
            devices.capture = true;
        } else {
            base::logWarning() << "Audio: no capture device; recording is unavailable";
        }
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return devices;
}

void DesktopAudio::stop() {
    AudioOutput::shared().disableDeviceOutput();
    Microphone::shared().setCaptureDeviceEnabled(false);
}

}  // namespace media
