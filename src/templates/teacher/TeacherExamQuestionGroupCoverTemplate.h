#pragma once
// TeacherExamQuestionGroupCoverTemplate: the cover in front of each run of exam items of one kind.
// It names the group and how many items follow ("共%@道题"); in front of multiple-choice items it
// also offers the order of the run: "正常排序" or "按照错误率排序" (the class's error rate).
//
// A plain view, not a teacher template: no function buttons, remark, review sign or item
// selection. The page engine listens for "MsgSortMethod" (no object, user info "SortMethodKey":
// 0 normal, 1 by error rate) and rebuilds its page list, hiding the shared loading indicator.
// Every cover announces normal order 0.1 s after it is made, so arriving at a group starts it in
// normal order and refreshes the class's results; the checkmark therefore starts on normal order
// too, whatever order the previous visit chose.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class Label;
class TableViewCell;
}  // namespace ui

class TeacherExamQuestionGroupCoverTemplate : public ui::View,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate {
  public:
    static constexpr const char* kNormalOrderTitle = "正常排序";
    static constexpr const char* kErrorRateOrderTitle = "按照错误率排序";

    static std::shared_ptr<TeacherExamQuestionGroupCoverTemplate> create(const gfx::Rect& frame,
                                                                         const base::Value& info);
    static std::shared_ptr<TeacherExamQuestionGroupCoverTemplate> initWithFrame_withInfo(
        const gfx::Rect& frame, const base::Value& info) {
        return create(frame, info);
    }
    TeacherExamQuestionGroupCoverTemplate(const gfx::Rect& frame, base::Value info)
        : ui::View(frame), info_(std::move(info)) {}
    ~TeacherExamQuestionGroupCoverTemplate() override;
    std::string className() const override { return "TeacherExamQuestionGroupCoverTemplate"; }

    // "共%@道题" with "itemCount", given as a number or as text.
    static std::string itemCountText(const base::Value& info);
    static void notifySelectedSortMethod(std::int32_t method);

    // ui::TableViewDataSource
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    const base::Value& info() const { return info_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    // Null unless the group is of multiple-choice items.
    const std::shared_ptr<ui::TableView>& sortMethodTable() const { return sortMethodTable_; }
    std::int32_t currentSortMethod() const { return currentSortMethod_; }

  protected:
    void setUp() override;
    void createSortMethodTable();

  private:
    base::Value info_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::TableView> sortMethodTable_;
    std::shared_ptr<ui::View> sortMethodBackdrop_;
    std::int32_t currentSortMethod_ = 0;
};
