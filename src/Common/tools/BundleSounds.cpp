#include "src/Common/tools/BundleSounds.h"

#include "base/TestReset.h"

namespace {
std::shared_ptr<BundleSounds>& installedSounds() {
    static std::shared_ptr<BundleSounds> sounds;
    // Registered here, where every user of the sounds passes, so that it is linked with them.
    static const base::TestResetRegistration reset("BundleSounds", base::ResetLayer::App,
                                                   [] { installedSounds().reset(); });
    return sounds;
}
}  // namespace

BundleSounds* BundleSounds::current() {
    return installedSounds().get();
}

void BundleSounds::install(std::shared_ptr<BundleSounds> sounds) {
    installedSounds() = std::move(sounds);
}
