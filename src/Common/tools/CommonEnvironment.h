#pragma once
// CommonEnvironment: the one thing the app-wide tools and widgets at the bottom of src/ ask of the
// media layer above them, as a hook it sets at launch (PLEAudioManager::registerCommonEnvironment;
// tests set their own): short bundle sounds on the app's shared players. Until a hook is set no
// sound plays. Main thread; set before use.

#include <functional>
#include <string>

class CommonEnvironment {
  public:
    CommonEnvironment() = delete;

    // media (PLEAudioManager): plays a short bundle sound by file name, silenced by the device's
    // mute switch when `mutedBySystem`; unset: no sound.
    static void setPlayBundleSound(
        std::function<void(const std::string& name, bool mutedBySystem)> hook);
    static void playBundleSound(const std::string& name, bool mutedBySystem);

    // media (PLEAudioManager): plays a bundle sound once on the one-shot effect player, beside a
    // voice that may be playing (the countdown clock's tick and end); unset: the bundle sound
    // hook above plays it, not muted.
    static void setPlayEffect(std::function<void(const std::string& name)> hook);
    static void playEffect(const std::string& name);

    // Forgets the hooks.
    static void resetForTesting();
};
