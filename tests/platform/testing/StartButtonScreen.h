#pragma once
// The small screen that the script runner and the desktop window are driven against: a key
// window with a "Start" button that counts its presses and a text field below it.

#include <memory>

#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/Window.h"

struct StartButtonScreen {
    void build() {
        using namespace ui;
        window = Window::create();
        window->makeKeyAndVisible();
        button = Button::create({20, 20, 200, 44});
        button->setTitle_forState("Start", ControlState::Normal);
        button->addAction([this](Control&) { ++presses; }, ControlEvent::TouchUpInside);
        field = TextField::create({20, 100, 300, 40});
        window->addSubview(button);
        window->addSubview(field);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::TextField> field;
    int presses = 0;
};
