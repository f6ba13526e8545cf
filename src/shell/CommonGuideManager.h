#pragma once
// CommonGuideManager: the introduction shown with the first-run choice of edition: five pages,
// each a title, a subtitle and a picture, paged sideways. When the user drags forwards past the
// last page the guide fades out in 0.5 s, is removed and `didGuideEnded` runs. A guide without
// pages ends as soon as it is shown.

#include <functional>
#include <memory>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/shell/GuideInfo.h"

namespace ui {
class View;
}

class CommonGuideManager : public PLEUIScrollViewWithPageControlDelegate,
                           public std::enable_shared_from_this<CommonGuideManager> {
  public:
    static constexpr int kTitleTag = 1000;
    static constexpr int kSubtitleTag = 1001;
    static constexpr int kPictureTag = 1002;

    // Fills the page records (earlier ones are dropped first).
    void initContent();
    void showGuide(const std::shared_ptr<ui::View>& view);
    // One guide page, the size of the view the guide was shown in.
    std::shared_ptr<ui::View> createGuideView(const GuideInfo& info);
    // Fades the guide out in 0.5 s, removes it, then runs didGuideEnded.
    void didOverPageEdge() override;
    void setDidGuideEnded(std::function<void()> block) { didGuideEnded_ = std::move(block); }

    const std::vector<GuideInfo>& guideInfos() const { return guideInfos_; }
    const std::vector<std::shared_ptr<ui::View>>& guideViews() const { return guideViews_; }
    const std::shared_ptr<PLEUIScrollViewWithPageControl>& scrollView() const {
        return scrollView_;
    }

  private:
    // Fonts and offsets for the device and orientation; phones also need the picture's width.
    void workOutLayout(const GuideInfo& info);

    std::vector<GuideInfo> guideInfos_;
    std::vector<std::shared_ptr<ui::View>> guideViews_;
    std::shared_ptr<PLEUIScrollViewWithPageControl> scrollView_;
    std::shared_ptr<ui::View> emptyGuide_;  // what stands in for a guide without pages
    gfx::Rect frame_;
    gfx::Font titleFont_ = gfx::Font::systemFont(17);
    gfx::Font subtitleFont_ = gfx::Font::systemFont(14);
    double titleOffsetY_ = 0;
    double titleSubtitleSpan_ = 0;
    double pictureOffsetY_ = 0;
    double pictureScale_ = 1;
    std::function<void()> didGuideEnded_;
};
