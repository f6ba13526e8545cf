#pragma once
// CourseOptionListViewController: the course screen's "操作" menu. The normal menu offers the
// word slide show ("观看幻灯片"), bringing back deleted pages ("恢复被删除的页面") and, when
// remarks are allowed, "备注" and "删除本页"; the after-class test's menu offers
// "更新考试题目信息". After a row of the normal menu the screen's optionSelected closes the menu.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/ViewController.h"

class CourseOptionListViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "CourseOptionCell";

    CourseOptionListViewController(ui::TableViewStyle style, bool isExam)
        : style_(style), isExam_(isExam) {}
    static std::shared_ptr<CourseOptionListViewController> initWithStyle_isExam(
        ui::TableViewStyle style, bool isExam) {
        return ui::ViewController::make<CourseOptionListViewController>(style, isExam);
    }
    std::string className() const override { return "CourseOptionListViewController"; }

    void setPlaySlide(std::function<void()> cb) { playSlide_ = std::move(cb); }
    void setRecoverPage(std::function<void()> cb) { recoverPage_ = std::move(cb); }
    void setOptionSelected(std::function<void()> cb) { optionSelected_ = std::move(cb); }
    bool isExam() const { return isExam_; }
    // The texts of the rows, in order.
    std::vector<std::string> rowTitles() const;

    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    // The after-class test reopens on fresh exam questions.
    void updateExamInfo();
    void popSelf();

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    ui::TableViewStyle style_;
    bool isExam_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    std::function<void()> playSlide_;
    std::function<void()> recoverPage_;
    std::function<void()> optionSelected_;
};
