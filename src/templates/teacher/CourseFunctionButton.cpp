#include "src/templates/teacher/CourseFunctionButton.h"

#include "ui/Button.h"

std::shared_ptr<CourseFunctionButton> CourseFunctionButton::create(
    const std::shared_ptr<ui::Button>& button) {
    auto wrapper = ui::View::make<CourseFunctionButton>(button ? button->bounds() : gfx::Rect{});
    wrapper->button_ = button;
    if (button) wrapper->addSubview(button);
    return wrapper;
}

CourseFunctionButtonManager::CourseFunctionButtonManager() = default;

void CourseFunctionButtonManager::addButton(const std::shared_ptr<CourseFunctionButton>& button) {
    if (button) buttonList_.push_back(button);
}
void CourseFunctionButtonManager::addButtons(
    const std::vector<std::shared_ptr<CourseFunctionButton>>& buttons) {
    for (const auto& b : buttons) addButton(b);
}
void CourseFunctionButtonManager::removeButton(const std::shared_ptr<CourseFunctionButton>& b) {
    if (b) removeButtonByType(b->type());
}
void CourseFunctionButtonManager::removeButtonByType(int) {}
void CourseFunctionButtonManager::replaceButtonByType(
    int type, const std::shared_ptr<CourseFunctionButton>& button) {
    removeButtonByType(type);
    addButton(button);
}
void CourseFunctionButtonManager::placeButtons() {}
void CourseFunctionButtonManager::hide() {}
void CourseFunctionButtonManager::show() {}
