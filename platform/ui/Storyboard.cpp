/*
 * Keeps one process-wide table, guarded by a mutex, from a storyboard name to an ordered list of
 * scene builders, and makes controllers from it. A Storyboard object holds just its name and looks
 * the table up again on each request, so scenes registered or replaced later also reach
 * storyboards handed out earlier. To make a controller, the builder is copied out under the lock
 * and run after the lock is released.
 */
#include "ui/Storyboard.h"

#include <map>
#include <mutex>

#include "base/TestReset.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

struct Scene {
    std::string identifier;
    Storyboard::Builder builder;
    bool initial = false;
};

// The vector keeps registration order, which instantiateInitialViewController relies on for its
// fallback to the first scene.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::vector<Scene>> boards;
};

// A function-local static is built on first use, so static initialisers in other source files can
// register scenes whatever order they run in.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier,
                               Builder builder, bool initial) {
    if (!builder) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto& scenes = r.boards[storyboard];
    // Clearing the flags first leaves at most one initial scene per storyboard; the latest
    // registration that asks for it wins.
    if (initial)
        for (auto& s : scenes) s.initial = false;
    for (auto& s : scenes)
        if (s.identifier == identifier) {
            // Replacing in place keeps the scene's position. A scene that was initial stays
            // initial even when registered again with the flag off.
            s.builder = std::move(builder);
            s.initial = s.initial || initial;
            return;
        }
    scenes.push_back({identifier, std::move(builder), initial});
}

bool Storyboard::hasScene(const std::string& storyboard, const std::string& identifier) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.boards.find(storyboard);
    if (it == r.boards.end()) return false;
    for (auto& s : it->second)
        if (s.identifier == identifier) return true;
    return false;
}

void Storyboard::resetForTesting() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.boards.clear();
}
static const base::TestResetRegistration storyboardReset("Storyboard", base::ResetLayer::Ui,
                                                         [] { Storyboard::resetForTesting(); });

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.boards.count(name)) return nullptr;
    return std::make_shared<Storyboard>(name);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) {
    Builder builder;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.boards.find(name_);
        if (it == r.boards.end()) return nullptr;
        for (auto& s : it->second)
            if (s.identifier == identifier) builder = s.builder;
    }
    if (!builder) return nullptr;
    // Built outside the lock: a builder may instantiate other scenes.
    auto vc = builder();
    if (vc) vc->setStoryboard(weak_from_this());
    return vc;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
    // The identifier is copied and the lock released before the call below, which takes the same
    // non-recursive mutex and would otherwise deadlock.
    std::string id;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.boards.find(name_);
        if (it == r.boards.end() || it->second.empty()) return nullptr;
        id = it->second.front().identifier;
        for (auto& s : it->second)
            if (s.initial) id = s.identifier;
    }
    return instantiateViewControllerWithIdentifier(id);
}

std::vector<std::string> Storyboard::sceneIdentifiers() const {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    if (auto it = r.boards.find(name_); it != r.boards.end())
        for (auto& s : it->second) out.push_back(s.identifier);
    return out;
}

}  // namespace ui
