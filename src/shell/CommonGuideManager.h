#pragma once
// CommonGuideManager: the introduction shown with the first-run choice of edition. It shows its
// guide pages over a view and, when the user drags past the last page, fades the guide out and
// runs `didGuideEnded`. The pages themselves come with the start-up guide; a guide without pages
// ends as soon as it is shown.

#include <functional>
#include <memory>

#include "base/Value.h"

namespace ui {
class View;
}

class CommonGuideManager : public std::enable_shared_from_this<CommonGuideManager> {
  public:
    void initContent();
    void showGuide(const std::shared_ptr<ui::View>& view);
    // Fades the guide out in 0.5 s, removes it, then runs didGuideEnded.
    void didOverPageEdge();
    void setDidGuideEnded(std::function<void()> block) { didGuideEnded_ = std::move(block); }
    const base::Value& guideInfos() const { return guideInfos_; }

  private:
    base::Value guideInfos_ = base::Value::array();
    std::shared_ptr<ui::View> container_;
    std::function<void()> didGuideEnded_;
};
