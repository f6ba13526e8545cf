#include "src/Common/tools/CommonEnvironment.h"

namespace {

std::function<void(const std::string&, bool)>& playBundleSoundHook() {
    static std::function<void(const std::string&, bool)> hook;
    return hook;
}

}  // namespace

void CommonEnvironment::setPlayBundleSound(
    std::function<void(const std::string& name, bool mutedBySystem)> hook) {
    playBundleSoundHook() = std::move(hook);
}

void CommonEnvironment::playBundleSound(const std::string& name, bool mutedBySystem) {
    if (const auto& hook = playBundleSoundHook()) hook(name, mutedBySystem);
}

void CommonEnvironment::resetForTesting() {
    playBundleSoundHook() = nullptr;
}
