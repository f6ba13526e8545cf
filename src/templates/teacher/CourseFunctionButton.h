#pragma once
// CourseFunctionButton and CourseFunctionButtonManager: the small row of function buttons in a
// page's corner. A CourseFunctionButton wraps one button with its kind (type); the manager keeps
// a page's buttons sorted by type, at most one per type, and lays them out from the corner
// leftwards, so pages that add and remove buttons at run time keep a stable arrangement.
// Types, left to right: 0 video play, 1 question, 2 footnotes, 3 listen, 4 article text,
// 5 compare, 6 sentence/explanation switch, 7 caption, 8 reference answer, 9 page information.

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
}

class CourseFunctionButton : public ui::View {
  public:
    // The wrapper takes the button's bounds as its frame and holds the button centred.
    static std::shared_ptr<CourseFunctionButton> create(const std::shared_ptr<ui::Button>& button);
    explicit CourseFunctionButton(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "CourseFunctionButton"; }

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::shared_ptr<ui::Button>& button() const { return button_; }

  private:
    int type_ = 0;
    std::shared_ptr<ui::Button> button_;
};

class CourseFunctionButtonManager {
  public:
    CourseFunctionButtonManager();

    void addButton(const std::shared_ptr<CourseFunctionButton>& button);
    void addButtons(const std::vector<std::shared_ptr<CourseFunctionButton>>& buttons);
    void removeButton(const std::shared_ptr<CourseFunctionButton>& button);
    void removeButtonByType(int type);
    void replaceButtonByType(int type, const std::shared_ptr<CourseFunctionButton>& button);
    // Lays the row out from the container's corner; nothing once the container is gone.
    void placeButtons();
    void hide();
    void show();

    const std::vector<std::shared_ptr<CourseFunctionButton>>& buttonList() const {
        return buttonList_;
    }
    std::shared_ptr<ui::View> container() const { return container_.lock(); }
    void setContainer(const std::shared_ptr<ui::View>& container) { container_ = container; }
    double itemSpan() const { return itemSpan_; }
    void setItemSpan(double span) { itemSpan_ = span; }
    gfx::Size offsetFromRight() const { return offsetFromRight_; }
    void setOffsetFromRight(gfx::Size offset) { offsetFromRight_ = offset; }
    // 0: the row sits at the bottom-right corner; 1: at the top-right corner.
    int positionType() const { return positionType_; }
    void setPositionType(int type) { positionType_ = type; }

  private:
    std::vector<std::shared_ptr<CourseFunctionButton>> buttonList_;
    std::weak_ptr<ui::View> container_;
    double itemSpan_ = 34;
    gfx::Size offsetFromRight_{40, 38};
    int positionType_ = 0;
};
