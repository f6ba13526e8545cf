#pragma once
// StatisticsEmptyDetailViewController: the right pane of the statistics screen before a report is
// chosen: a picture and a line saying where to choose one, centred in the pane.

#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class StatisticsEmptyDetailViewController : public ui::ViewController {
  public:
    static constexpr const char* kClassHint = "在左侧选择日期和课程，查看全班的学习报告";
    static constexpr const char* kStudentHint = "在左侧选择日期和课程，查看学生的成绩";

    // forStudent: the student's screen (its reports are the student's scores).
    static std::shared_ptr<StatisticsEmptyDetailViewController> create(bool forStudent);
    std::string className() const override { return "StatisticsEmptyDetailViewController"; }
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<ui::Label>& hintLabel() const { return hintLabel_; }

  private:
    bool forStudent_ = false;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> hintLabel_;
};
