#pragma once
// SentenceUnitManager: the units of one sentence on the logic-tree face, where each goes and the
// order they appear in. Each showOneUnit() reveals the next unit below the previous one (a
// branch indented by its depth), enlarged, with a down arrow where the trunk goes on after its
// branches, the prompt "显示下一部分" under it, and on the last unit the sentence's end mark.
//
// The last unit stays enlarged when the sentence is complete: nothing after it shrinks it, and
// the tap that finds every unit shown freezes every unit at the size it has, so the finished
// sentence ends on its largest, marked unit. Its end mark is appended to both copies and both
// are refitted, so the mark never wraps out of sight.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {
class ImageView;
class Label;
class TextView;
class View;
}  // namespace ui
class SentenceUnitView;

class SentenceUnitManagerDelegate {
  public:
    virtual ~SentenceUnitManagerDelegate() = default;
    // `bottom` is the bottom y of the newest unit's visible text in the container.
    virtual void didShowOneUnit(float bottom) = 0;
};

class SentenceUnitManager {
  public:
    explicit SentenceUnitManager(const std::string& info);
    static std::shared_ptr<SentenceUnitManager> initWithInfo(const std::string& info) {
        return std::make_shared<SentenceUnitManager>(info);
    }

    std::int64_t getUnitCount() const { return static_cast<std::int64_t>(units_.size()); }
    void setPageIndex(std::int32_t index);
    void setEndFlag(std::string flag) { endFlag_ = std::move(flag); }
    bool showFirstUnit();
    // Reveals the next unit; false (and every unit's size frozen) when all are shown.
    bool showOneUnit();
    // The enlarged copy of the newest unit.
    std::shared_ptr<ui::TextView> currentLogicTreeView() const;
    void clearMenu();

    static bool isValidSentenceInfo(const std::string& line);
    gfx::Point getUnitCenter(std::int32_t previous) const;
    bool needShowDownArrow(std::int32_t index);
    std::shared_ptr<SentenceUnitView> getLastTrunkUnit(std::int32_t index) const;
    // Drops trailing blanks and new lines, then appends the end mark in red "Georgia".
    void setNewStringWithEndFlagByTextView_flagSize(const std::shared_ptr<ui::TextView>& textView,
                                                    double flagSize) const;

    const std::vector<std::shared_ptr<SentenceUnitView>>& sentenceUnitViewArray() const {
        return units_;
    }
    const std::vector<std::shared_ptr<ui::ImageView>>& arrowArray() const { return arrows_; }
    const std::shared_ptr<ui::Label>& indicatorLabel() const { return indicatorLabel_; }
    std::int32_t currentUnitIndex() const { return currentUnitIndex_; }

    std::shared_ptr<ui::View> container() const { return container_.lock(); }
    void setContainer(std::weak_ptr<ui::View> v) { container_ = std::move(v); }
    gfx::Point startPoint() const { return startPoint_; }
    void setStartPoint(gfx::Point p) { startPoint_ = p; }
    void setDelegate(std::weak_ptr<SentenceUnitManagerDelegate> d) { delegate_ = std::move(d); }

  private:
    std::vector<std::shared_ptr<SentenceUnitView>> units_;
    std::vector<std::shared_ptr<ui::ImageView>> arrows_;
    std::int32_t currentUnitIndex_ = 0;
    float lastTrunkUnitBottomY_ = 0;
    std::string endFlag_;
    std::shared_ptr<ui::Label> indicatorLabel_;
    std::int32_t pageIndex_ = 0;
    std::weak_ptr<ui::View> container_;
    gfx::Point startPoint_;
    std::weak_ptr<SentenceUnitManagerDelegate> delegate_;
};
