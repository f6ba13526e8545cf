#pragma once
// NavigationLoadingManager: a small spinner box a screen places in or near its navigation bar
// and starts and stops. The box and the spinner are made once and kept.

#include <memory>

namespace ui {
class ActivityIndicatorView;
class BarButtonItem;
class View;
}  // namespace ui

class NavigationLoadingManager {
  public:
    void initLoadingView();
    std::shared_ptr<ui::View> createLodingView();
    std::shared_ptr<ui::BarButtonItem> createLodingViewAsButtonItem();
    void startLoadingAnimation();
    void stopLoadingAnimation();
    bool isAnimating() const;

    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& loadingView() const { return loadingView_; }

  private:
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
};
