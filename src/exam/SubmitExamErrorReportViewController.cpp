/*
 * Builds a fixed-size form in code: one text field above one button, placed by arithmetic from a
 * single size constant. The controller keeps both controls as members, and a tap on the button
 * comes back to it through a weak reference.
 */
#include "src/exam/SubmitExamErrorReportViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

void SubmitExamErrorReportViewController::viewDidLoad() {
    setTitle("提交错误报告");
    // Laid out below the bar of the popover's navigation.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // The view's frame and the preferred content size both use this value, so the popover matches
    // the layout.
    const gfx::Size size{260, 260};
    view()->setFrame(gfx::Rect{0, 0, size.width, size.height});
    view()->setBackgroundColor(gfx::Color::white());
    setPreferredContentSize(size);

    // Centred: (260 - 240) / 2 = 10 on each side. The height is 260 - 80 = 180, so the field ends
    // at y = 190, 20 above the button.
    errorReportTextField_ =
        ui::TextField::create(gfx::Rect{(size.width - 240) / 2, 10, 240, size.height - 80});
    errorReportTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    errorReportTextField_->setPlaceholder("请输入报告");
    errorReportTextField_->setFont(gfx::Font::systemFont(30));
    errorReportTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    errorReportTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    errorReportTextField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
    errorReportTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    view()->addSubview(errorReportTextField_);

    submitButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    submitButton_->setFrame(gfx::Rect{(size.width - 120) / 2, size.height - 10 - 40, 120, 40});
    submitButton_->setTitle_forState("提交", ui::ControlState::Normal);
    submitButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    submitButton_->titleLabel()->setFont(gfx::Font::systemFont(26));
    // The controller owns the button and the button owns its action, so a strong capture would
    // keep both alive forever.
    std::weak_ptr<SubmitExamErrorReportViewController> weakSelf =
        sharedAs<SubmitExamErrorReportViewController>();
    submitButton_->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->submitReport();
        },
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(submitButton_);
}
