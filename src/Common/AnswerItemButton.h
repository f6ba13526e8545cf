#pragma once
// AnswerItemButton: the answer-option button of the page templates. A custom-type platform button
// that the view builders make from two pictures or from a title; the templates later mark it as
// right, wrong or selected. A shared widget, made by PLEUICreator below every template.

#include "ui/Button.h"

class AnswerItemButton : public ui::Button {
  public:
    static std::shared_ptr<AnswerItemButton> create(const gfx::Rect& frame = {}) {
        return ui::View::make<AnswerItemButton>(frame, ui::ButtonType::Custom);
    }
    explicit AnswerItemButton(const gfx::Rect& frame = {},
                              ui::ButtonType type = ui::ButtonType::Custom)
        : ui::Button(frame, type) {}
    std::string className() const override { return "AnswerItemButton"; }
};
