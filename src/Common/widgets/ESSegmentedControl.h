#pragma once
// ESSegmentedControl: a single-choice row of ESSelectItem. A tap on any item of its group
// selects that item, unselects the others and runs whenSelectSegment with the item's index
// (again when the item was already chosen). The course screen puts one in its navigation bar's
// title position, one bordered item per page type.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/ESMultiSelectControl.h"

namespace base {
struct Notification;
}

class ESSegmentedControl : public ESMultiSelectControl {
  public:
    static std::shared_ptr<ESSegmentedControl> initWithFrame(const gfx::Rect& frame) {
        return make<ESSegmentedControl>(frame);
    }
    // A row of bordered items of `itemWidth` points, `height` high, titled in order, with the
    // system font of `fontSize`; `selected` is the item shown as chosen (-1: none). The row gets
    // a group of its own, so another selection row on the screen never hears its taps.
    static std::shared_ptr<ESSegmentedControl> create(const std::vector<std::string>& titles,
                                                      double itemWidth, double height,
                                                      double fontSize, int selected);
    explicit ESSegmentedControl(const gfx::Rect& frame) : ESMultiSelectControl(frame) {}
    ~ESSegmentedControl() override;
    std::string className() const override { return "ESSegmentedControl"; }

    void setWhenSelectSegment(std::function<void(std::int64_t)> block) {
        whenSelectSegment_ = std::move(block);
    }
    // Runs with the chosen item's index only when the choice changes.
    void setDidSelectItem(std::function<void(int index)> cb);
    void setMsgId(const base::Value& msgId) override;
    void handleItemIsTapped(const base::Notification& n);
    const std::string& msg() const { return msg_; }

    // The row read as a segmented control.
    std::size_t numberOfSegments() const { return itemArray().size(); }
    std::optional<std::string> titleForSegmentAtIndex(std::size_t index) const;
    int selectedSegmentIndex() const;

  protected:
    void setUp() override;

  private:
    void listen();

    std::string msg_ = notify::kMsgESSelectItemIsTapped;
    std::function<void(std::int64_t)> whenSelectSegment_;
};
