/*
 * Two hooks live in function-local statics and are reached through accessors, so each exists from
 * its first use whatever the start-up order. Playing goes through the matching hook. An effect
 * without a hook of its own falls back to the bundle sound path, which does nothing when that hook
 * is empty too.
 */
#include "src/Common/tools/CommonEnvironment.h"

#include "base/TestReset.h"

namespace {

std::function<void(const std::string&, bool)>& playBundleSoundHook() {
    static std::function<void(const std::string&, bool)> hook;
    static const base::TestResetRegistration registration(
        "CommonEnvironment", base::ResetLayer::App, [] { CommonEnvironment::resetForTesting(); });
    return hook;
}

std::function<void(const std::string&)>& playEffectHook() {
    static std::function<void(const std::string&)> hook;
    playBundleSoundHook();  // registers the reset of both
    return hook;
}

}  // namespace

void CommonEnvironment::setPlayBundleSound(
    std::function<void(const std::string& name, bool mutedBySystem)> hook) {
    playBundleSoundHook() = std::move(hook);
}

void CommonEnvironment::playBundleSound(const std::string& name, bool mutedBySystem) {
    // The hook runs in place through a reference, so it must not replace itself while it is
    // running.
    if (const auto& hook = playBundleSoundHook()) hook(name, mutedBySystem);
}

void CommonEnvironment::setPlayEffect(std::function<void(const std::string& name)> hook) {
    playEffectHook() = std::move(hook);
}

void CommonEnvironment::playEffect(const std::string& name) {
    if (const auto& hook = playEffectHook()) {
        hook(name);
        return;
    }
    playBundleSound(name, false);
}

void CommonEnvironment::resetForTesting() {
    playBundleSoundHook() = nullptr;
    playEffectHook() = nullptr;
}
