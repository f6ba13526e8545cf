#pragma once
// ui::RefreshControl: pull to refresh for a vertical scroll view. Attached to a scroll view it
// sits just above the content; a drag that pulls the content down past the trigger distance and
// is released there starts refreshing: the spinner turns, the content stays lowered by the
// control's height, and the control sends ValueChanged. The owner calls endRefreshing when its
// work is done. It listens to the scroll view's own pan recogniser, so the scroll view keeps its
// delegate for whoever else needs it.

#include <memory>

#include "ui/Control.h"

namespace ui {

class ActivityIndicatorView;
class ScrollView;

class RefreshControl : public Control {
  public:
    static constexpr double kHeight = 60;
    // How far past the top the content must be pulled for a release to refresh.
    static constexpr double kTriggerDistance = 60;

    static std::shared_ptr<RefreshControl> create() { return make<RefreshControl>(); }
    RefreshControl() : Control(gfx::Rect{0, -kHeight, 0, kHeight}) {}
    ~RefreshControl() override;
    std::string className() const override { return "RefreshControl"; }

    // Adds the control to the scroll view (removing it from one it was on).
    void attachToScrollView(const std::shared_ptr<ScrollView>& scrollView);
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }

    bool isRefreshing() const { return refreshing_; }
    // Shows the refreshing state without sending ValueChanged.
    void beginRefreshing();
    void endRefreshing();
    const std::shared_ptr<ActivityIndicatorView>& spinner() const { return spinner_; }

    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    void handlePan(int state);
    void detach();

    std::weak_ptr<ScrollView> scrollView_;
    int panToken_ = -1;
    bool armed_ = false;
    bool refreshing_ = false;
    double insetAdded_ = 0;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace ui
