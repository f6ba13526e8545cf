#pragma once
// DidSelectExamItemViewController: what the teacher has selected so far for the current lesson's
// exam, one row per selection (rule and item type) grouped by type in the order multiple choice,
// cloze, reading, each with its item count. A row shows that selection's items on the making
// screen, "查看全部(n)" the whole selection; swiping a row deletes that one selection (the same
// rule under another type stays). The store is read once, when the view loads; every change made
// here posts "MsgQuestionSelectStateChanged".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/exam/data/SelectedExamInfo.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {
class BarButtonItem;
}

class DidSelectExamItemViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
  public:
    using DidSelectRule = std::function<void(const std::string& rule, std::int64_t type)>;

    static std::shared_ptr<DidSelectExamItemViewController> create() {
        return ui::ViewController::make<DidSelectExamItemViewController>();
    }
    std::string className() const override { return "DidSelectExamItemViewController"; }

    void setDidSelectRule(DidSelectRule cb) { didSelectRule_ = std::move(cb); }

    void removeAllItems();
    std::int64_t getTotalItemCount() const;
    static std::int64_t getTotalItemCountByTypaArray(const std::vector<SelectedExamInfo>& records);
    std::string getCheckAllButtonTitle() const;
    void didSelectAll();
    const std::vector<std::string>& typeStringArray() const { return typeStringArray_; }
    const std::shared_ptr<ui::BarButtonItem>& checkAllButton() const { return checkAllButton_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void loadView() override;
    void viewDidLoad() override;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&,
                                                                 std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<bool> tableView_canEditRowAtIndexPath(ui::TableView&,
                                                        const ui::IndexPath&) override {
        return true;
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView,
                                                        ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, std::size_t) override {
        return 44;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

  private:
    std::vector<SelectedExamInfo>* recordsOfSection(std::size_t section);
    void rebuildTitles();
    void updateTableView();

    std::vector<SelectedExamInfo> multipleChoiceExamTypeArray_;
    std::vector<SelectedExamInfo> clozeTestExamTypeArray_;
    std::vector<SelectedExamInfo> readingComprehensionExamTypeArray_;
    std::vector<std::string> typeStringArray_;
    std::shared_ptr<ui::BarButtonItem> checkAllButton_;
    std::shared_ptr<ui::TableView> tableView_;
    DidSelectRule didSelectRule_;
};
