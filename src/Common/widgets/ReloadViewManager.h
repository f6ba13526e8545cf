#pragma once
// ReloadViewManager: a transparent cover over a container with a one-line failure message;
// tapping anywhere on it removes it and then runs the caller's retry block (once per cover).

#include <functional>
#include <memory>
#include <string>

#include "gfx/Geometry.h"

namespace ui {
class Label;
class View;
}  // namespace ui

class ReloadViewManager : public std::enable_shared_from_this<ReloadViewManager> {
  public:
    void createReloadViewWithContainer_tapped(const std::shared_ptr<ui::View>& container,
                                              std::function<void()> tapped);
    // The message tells a failed load ("加载出错啦，点击屏幕重试") from a missing network.
    void createReloadViewWithContainer_msgframe_tapped(const std::shared_ptr<ui::View>& container,
                                                       const gfx::Rect& msgFrame,
                                                       std::function<void()> tapped);
    void createReloadViewWithContainer_msg_msgframe_tapped(
        const std::shared_ptr<ui::View>& container, const std::string& msg,
        const gfx::Rect& msgFrame, std::function<void()> tapped);
    void hideReloadView();
    void reloadViewTapped();

    const std::function<void()>& reloadViewDidTapped() const { return reloadViewDidTapped_; }
    void setReloadViewDidTapped(std::function<void()> block) {
        reloadViewDidTapped_ = std::move(block);
    }
    const std::shared_ptr<ui::View>& reloadView() const { return reloadView_; }
    const std::shared_ptr<ui::Label>& loadFailMsgLabel() const { return loadFailMsgLabel_; }

  private:
    std::shared_ptr<ui::View> reloadView_;
    std::shared_ptr<ui::Label> loadFailMsgLabel_;
    std::function<void()> reloadViewDidTapped_;
};
