#pragma once
// ProgressWrapper: the one shared loading overlay of the app, laid over a view while a request,
// a download or a long operation runs, with an optional title the caller can change meanwhile.
// Showing it in a second view moves it there; a hide from any caller ends it for everybody.

#include <memory>
#include <optional>
#include <string>

#include "ui/ProgressHUD.h"

class ProgressWrapper : public ui::ProgressHUDDelegate,
                        public std::enable_shared_from_this<ProgressWrapper> {
  public:
    static std::shared_ptr<ProgressWrapper> sharedProgressWrapper();
    static void resetForTesting();
    // Whether the shared wrapper has been made (callers that only hide need not make it).
    static bool exists();

    ProgressWrapper();
    ~ProgressWrapper() override;

    void addloadingAnimation(const std::shared_ptr<ui::View>& view);
    void addloadingAnimation_andTitle(const std::shared_ptr<ui::View>& view,
                                      const std::optional<std::string>& title);
    void setTitle(const std::string& title);
    // Hides the overlay at once, without animation.
    void hide();
    void hudWasHidden(ui::ProgressHUD& hud) override;

    const std::shared_ptr<ui::ProgressHUD>& progress() const { return progress_; }
    void setProgress(std::shared_ptr<ui::ProgressHUD> hud) { progress_ = std::move(hud); }

  private:
    std::shared_ptr<ui::ProgressHUD> progress_;
};
