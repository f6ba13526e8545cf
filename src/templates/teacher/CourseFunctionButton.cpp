/*
 * Wraps single buttons in typed views and keeps a row of them ordered and positioned against a
 * container. Each accepted add and each removal by type ends in a fresh layout, so positions
 * follow the list. The setters for container, span, offset and position type only store their
 * value, so a later placeButtons call is needed for them to show. Adding a wrapper does not put it
 * into the container's view tree, while removing one does take it out of its superview.
 */
#include "src/templates/teacher/CourseFunctionButton.h"

#include <algorithm>

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "ui/Button.h"

std::shared_ptr<CourseFunctionButton> CourseFunctionButton::create(
    const std::shared_ptr<ui::Button>& button) {
    auto wrapper = ui::View::make<CourseFunctionButton>(button ? button->bounds() : gfx::Rect{});
    wrapper->setUserInteractionEnabled(true);
    wrapper->button_ = button;
    if (button) PositionTools::placeView_atTheCenterOfTheView(button, wrapper);
    return wrapper;
}

CourseFunctionButtonManager::CourseFunctionButtonManager() {
    const double scale = DeviceTools::getUIScale();
    itemSpan_ = 34 * scale;
    offsetFromRight_ = {40 * scale, 38 * scale};
}

void CourseFunctionButtonManager::addButton(const std::shared_ptr<CourseFunctionButton>& button) {
    if (!button) return;
    auto at = buttonList_.begin();
    // The list is sorted, so an equal type is met before any larger one. With types 1, 4 and 7 in
    // the list, a 5 passes 1 and 4, stops at 7 and goes in before it. Set the type before adding,
    // because a later setType does not reorder the list.
    for (; at != buttonList_.end(); ++at) {
        // One button per kind: a second one of a kind stays out, the first keeps its place.
        if ((*at)->type() == button->type()) return;
        if ((*at)->type() > button->type()) break;
    }
    buttonList_.insert(at, button);
    placeButtons();
}

void CourseFunctionButtonManager::addButtons(
    const std::vector<std::shared_ptr<CourseFunctionButton>>& buttons) {
    for (const auto& b : buttons) addButton(b);
}

void CourseFunctionButtonManager::removeButton(const std::shared_ptr<CourseFunctionButton>& b) {
    if (b) removeButtonByType(b->type());
}

void CourseFunctionButtonManager::removeButtonByType(int type) {
    const auto at = std::find_if(buttonList_.begin(), buttonList_.end(),
                                 [type](const auto& b) { return b->type() == type; });
    if (at != buttonList_.end()) {
        (*at)->removeFromSuperview();
        buttonList_.erase(at);
    }
    placeButtons();
}

void CourseFunctionButtonManager::replaceButtonByType(
    int type, const std::shared_ptr<CourseFunctionButton>& button) {
    // The removal must come first, since addButton turns away a type that is already listed. The
    // new button is placed by its own type, not by the one passed here, and a null button leaves
    // just the removal.
    removeButtonByType(type);
    addButton(button);
}

void CourseFunctionButtonManager::placeButtons() {
    auto container = container_.lock();
    if (!container || buttonList_.empty()) return;
    // The highest kind sits in the corner; the others line up to its left in type order.
    const auto& last = buttonList_.back();
    if (positionType_ == 1) {
        PositionTools::placeView_atTheRightTopOfTheView_offset(last, container, offsetFromRight_);
    } else {
        PositionTools::placeView_atTheRightBottomOfTheView_offset(last, container,
                                                                  offsetFromRight_);
    }
    // Runs from the second last button down to the first, so each one's right-hand neighbour is
    // already in place. With three buttons the body sees 1, then 0; with one it does not run. An
    // empty list would wrap the unsigned start value, which the return above prevents.
    for (std::size_t i = buttonList_.size() - 1; i-- > 0;) {
        PositionTools::placeView_toTheLeftOfTheView_span(buttonList_[i], buttonList_[i + 1],
                                                         static_cast<float>(itemSpan_));
    }
}

void CourseFunctionButtonManager::hide() {
    for (const auto& b : buttonList_) b->setHidden(true);
}

void CourseFunctionButtonManager::show() {
    for (const auto& b : buttonList_) b->setHidden(false);
}
