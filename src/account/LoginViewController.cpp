#include "src/account/LoginViewController.h"

#include "gfx/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

void LoginViewController::viewDidLoad() {
    // A plain form until the accounts subsystem draws the real one: the name, the password and
    // the login button in the middle of the screen.
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const auto bounds = root->bounds();
    const double w = 320, x = (bounds.width() - w) / 2, top = bounds.height() / 2 - 110;
    auto title = ui::Label::create(gfx::Rect(x, top, w, 44));
    title->setText("Pelinor");
    title->setFont(gfx::Font("PingFangSC-Medium", 32));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                               ui::Autoresizing::FlexibleRightMargin);
    root->addSubview(title);
    const char* placeholders[] = {"用户名", "密码"};
    for (int i = 0; i < 2; ++i) {
        auto field = ui::TextField::create(gfx::Rect(x, top + 64 + i * 54, w, 40));
        field->setPlaceholder(placeholders[i]);
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setSecureTextEntry(i == 1);
        field->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                   ui::Autoresizing::FlexibleRightMargin);
        root->addSubview(field);
    }
}
