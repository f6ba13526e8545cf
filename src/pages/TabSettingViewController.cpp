#include "src/pages/TabSettingViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

void TabSettingViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const double width = root->bounds().width();
    auto tab = ui::Label::create(gfx::Rect{0, 20, width, 44});
    tab->setText("删除页设置");
    tab->setTextAlignment(gfx::TextAlignment::Center);
    tab->setFont(gfx::Font::systemFont(18));
    root->addSubview(tab);

    std::weak_ptr<TabSettingViewController> weak = sharedAs<TabSettingViewController>();
    auto addButton = [&](const char* title, gfx::Rect frame,
                         void (TabSettingViewController::*fn)()) {
        auto button = ui::Button::create(frame);
        button->setTitle_forState(std::string(title), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        button->addAction(
            [weak, fn](ui::Control&) {
                if (auto self = weak.lock()) ((*self).*fn)();
            },
            ui::ControlEvent::TouchUpInside);
        root->addSubview(button);
    };
    addButton("关闭", gfx::Rect{10, 20, 60, 44}, &TabSettingViewController::close);
    addButton("恢复", gfx::Rect{width - 70, 20, 60, 44}, &TabSettingViewController::restorePages);
}

void TabSettingViewController::restorePages() {
    const auto keepAlive = sharedAs<TabSettingViewController>();
    if (didRestorePages_) didRestorePages_();
    close();
}

void TabSettingViewController::close() {
    dismissViewControllerAnimated(true);
}
