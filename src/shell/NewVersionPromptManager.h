#pragma once
// NewVersionPromptManager: after an update, shows one full-screen picture presenting the new
// version in a container the application delegate lays over the window; a tap fades it away.
// Each edition has its own subclass and shared object. Without the edition's picture in the
// bundle the guide ends at once.

#include <memory>
#include <string>

namespace ui {
class View;
}

class NewVersionPromptManager {
  public:
    virtual ~NewVersionPromptManager() = default;
    static NewVersionPromptManager& sharedInstance();

    void showNewVersionGuideInView(const std::shared_ptr<ui::View>& container);
    // Fades the container out in 1 s, then removes it.
    void endNewVersionGuide();
    void didOverPageEdge() { endNewVersionGuide(); }
    std::shared_ptr<ui::View> container() const { return container_; }

  protected:
    // The bundle picture of this edition and device.
    virtual std::string guidePictureName() const;

  private:
    std::shared_ptr<ui::View> container_;
};
