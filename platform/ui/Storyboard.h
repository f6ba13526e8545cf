#pragma once
// ui::Storyboard: scenes by name. The app's screens that were once drawn in interface files
// are built in code; each builder is registered under its storyboard's name and the scene's
// identifier, and the storyboard makes a fresh controller on every request:
//
//   ui::Storyboard::registerScene("SettingStoryboard", "SplitSetting", [] { return ...; });
//   auto sb = ui::Storyboard::storyboardWithName("SettingStoryboard");
//   auto vc = sb->instantiateViewControllerWithIdentifier("SplitSetting");
//
// The initial scene is the one registered with `initial` set, else the first registered.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class ViewController;

class Storyboard : public std::enable_shared_from_this<Storyboard> {
  public:
    using Builder = std::function<std::shared_ptr<ViewController>()>;

    // Replaces a scene registered under the same names.
    static void registerScene(const std::string& storyboard, const std::string& identifier,
                              Builder builder, bool initial = false);
    static bool hasScene(const std::string& storyboard, const std::string& identifier);
    // Forgets every registration.
    static void resetForTesting();

    // nullptr when nothing is registered under the name.
    static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);

    const std::string& name() const { return name_; }
    // A new controller for the scene; nullptr for an unknown identifier (or a builder that
    // made none). The controller's storyboard() is this one.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(
        const std::string& identifier);
    std::shared_ptr<ViewController> instantiateInitialViewController();
    std::vector<std::string> sceneIdentifiers() const;

    explicit Storyboard(std::string name) : name_(std::move(name)) {}

  private:
    std::string name_;
};

}  // namespace ui
