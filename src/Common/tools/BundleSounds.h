#pragma once
// BundleSounds: the one thing the app-wide tools and widgets at the bottom of src/ ask of the
// media layer above them: short bundle sounds on the app's shared players. The media layer
// implements it and installs it at launch (PLEAudioManager::registerBundleSounds); tests install
// their own. With none installed no sound plays. Main thread.

#include <memory>
#include <string>

class BundleSounds {
  public:
    virtual ~BundleSounds() = default;

    // Plays a short bundle sound by file name, silenced by the device's mute switch when
    // `mutedBySystem`.
    virtual void playBundleSound(const std::string& name, bool mutedBySystem) = 0;
    // Plays a bundle sound once on the one-shot effect player, beside a voice that may be playing
    // (the countdown clock's tick and end). A player without an effect player of its own plays it
    // as a bundle sound, not muted.
    virtual void playEffect(const std::string& name) { playBundleSound(name, false); }

    // The installed sounds (null before launch installs them); install(nullptr) removes them, as
    // does the test reset.
    static BundleSounds* current();
    static void install(std::shared_ptr<BundleSounds> sounds);
};
