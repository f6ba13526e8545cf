#pragma once
// ControlsPrepareAnimationInfo: one control waiting to fly into its parent (PelinorAnimator's
// flyInFromHorizontalEdge_swipeDirection): the control, the centre it flies to and the parent it
// flies into (needed for a fly-in from the right edge). View and parent are held weakly.

#include <memory>

#include "gfx/Geometry.h"

namespace ui {
class View;
}

class ControlsPrepareAnimationInfo {
  public:
    std::shared_ptr<ui::View> view() const { return view_.lock(); }
    void setView(const std::shared_ptr<ui::View>& view) { view_ = view; }
    gfx::Point targetPostion() const { return targetPostion_; }
    void setTargetPostion(gfx::Point point) { targetPostion_ = point; }
    std::shared_ptr<ui::View> parentView() const { return parentView_.lock(); }
    void setParentView(const std::shared_ptr<ui::View>& parent) { parentView_ = parent; }

  private:
    std::weak_ptr<ui::View> view_;
    gfx::Point targetPostion_;
    std::weak_ptr<ui::View> parentView_;
};
