#pragma once
// SubmitExamErrorReportViewController: a small form on which a teacher types a report about a
// faulty exam item ("提交错误报告"), sized to fit a popover. Reports go nowhere yet: "提交" does
// nothing until the service has a place for them.

#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

class SubmitExamErrorReportViewController : public ui::ViewController {
  public:
    static std::shared_ptr<SubmitExamErrorReportViewController> create() {
        return ui::ViewController::make<SubmitExamErrorReportViewController>();
    }
    std::string className() const override { return "SubmitExamErrorReportViewController"; }

    void viewDidLoad() override;
    void submitReport() {}

    const std::shared_ptr<ui::TextField>& errorReportTextField() const {
        return errorReportTextField_;
    }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }

  private:
    std::shared_ptr<ui::TextField> errorReportTextField_;
    std::shared_ptr<ui::Button> submitButton_;
};
