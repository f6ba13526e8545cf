#pragma once
// ESSegmentedControl: the bordered tab row the course screen puts in its navigation bar's title
// position, one item per page type. It is the platform's segmented control with the screen's
// look (item width, font, unselected text colour) and a choice callback.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/SegmentedControl.h"

class ESSegmentedControl : public ui::SegmentedControl {
  public:
    // Items of `itemWidth` points, `height` high, titled in order, with the system font of
    // `fontSize`; `selected` is the item shown as chosen.
    static std::shared_ptr<ESSegmentedControl> create(const std::vector<std::string>& titles,
                                                      double itemWidth, double height,
                                                      double fontSize, int selected);
    explicit ESSegmentedControl(const gfx::Rect& frame = {}) : ui::SegmentedControl(frame) {}
    std::string className() const override { return "ESSegmentedControl"; }

    // Runs with the chosen item's index when the user chooses another item.
    void setDidSelectItem(std::function<void(int index)> cb) { didSelectItem_ = std::move(cb); }

  private:
    std::function<void(int)> didSelectItem_;
};
