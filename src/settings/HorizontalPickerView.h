#pragma once
// HorizontalPickerView: a narrow picker whose items stand in a row: the chosen one in the middle
// under a magnifying ring, drawn larger, its neighbours peeking in at the sides. Tapping a
// neighbour or dragging the row sideways chooses another item; `onSelect` then gets its index.
// Setting the selection from code sends nothing.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Label;
}

class HorizontalPickerView : public ui::View {
  public:
    static std::shared_ptr<HorizontalPickerView> create(const gfx::Rect& frame,
                                                        std::vector<std::string> titles);
    HorizontalPickerView(const gfx::Rect& frame, std::vector<std::string> titles)
        : ui::View(frame), titles_(std::move(titles)) {}
    std::string className() const override { return "HorizontalPickerView"; }

    // The room left at each side for the neighbours to peek in.
    void setPeekInset(double inset);
    std::size_t selectedIndex() const { return selected_; }
    void selectItem(std::size_t index);
    std::function<void(std::size_t)> onSelect;

    const std::vector<std::shared_ptr<ui::Label>>& itemLabels() const { return labels_; }

  protected:
    void setUp() override;
    void layoutSubviews() override;

  private:
    double itemWidth() const;
    void choose(std::size_t index);

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
    std::shared_ptr<ui::View> ring_;
    std::size_t selected_ = 0;
    double peekInset_ = 35;
};
