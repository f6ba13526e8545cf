#pragma once
// NewVersionPromptManager: after an update, shows one full-screen picture presenting the new
// version in a container the application delegate lays over the window; a tap fades it away.
// Each edition has its own subclass and shared object; the student one adds the first-run
// prompt. Without the picture in the bundle the guide ends at once.

#include <memory>
#include <string>

namespace ui {
class View;
class ViewController;
}  // namespace ui

class NewVersionPromptManager {
  public:
    virtual ~NewVersionPromptManager() = default;
    static NewVersionPromptManager& sharedInstance();

    // The bundle picture for this device and edition.
    static std::string guidePictureName();

    void showNewVersionGuideInView(const std::shared_ptr<ui::View>& container);
    // Fades the container out in 1 s, then removes it.
    void endNewVersionGuide();
    void didOverPageEdge() { endNewVersionGuide(); }
    // The base only remembers the screen; the student edition also runs its first-run prompt.
    virtual void showNewVersionPromptInTargetController(
        const std::shared_ptr<ui::ViewController>& controller);

    std::shared_ptr<ui::View> contentView() const { return contentView_; }
    std::shared_ptr<ui::View> container() const { return contentView_; }
    std::shared_ptr<ui::ViewController> targetController() const {
        return targetController_.lock();
    }

  protected:
    std::weak_ptr<ui::ViewController> targetController_;

  private:
    std::shared_ptr<ui::View> contentView_;
};
