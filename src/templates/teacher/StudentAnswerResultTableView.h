#pragma once
// StudentAnswerResultTableView: the panel that lists, for one exam question, which students of
// the class chose option A, B, C or D, and who did not answer: five columns of names, each under
// a header with the option's picture (green for a right option, red otherwise) and the count.
// The panel can be dragged about freely.

#include <memory>
#include <vector>

#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class StudentAnswerResultTableView : public ui::View,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    static constexpr int kColumnCount = 5;
    static constexpr double kRowHeight = 30;

    // info: {"answerMemberList": up to five name lists, "rightAnswerIndex": right option indexes}.
    static std::shared_ptr<StudentAnswerResultTableView> create(const gfx::Rect& frame,
                                                                const base::Value& info);
    StudentAnswerResultTableView(const gfx::Rect& frame, base::Value info)
        : ui::View(frame), info_(std::move(info)) {}
    std::string className() const override { return "StudentAnswerResultTableView"; }

    const base::Value& info() const { return info_; }
    const std::vector<std::shared_ptr<ui::TableView>>& tables() const { return tables_; }
    // The header picture name of column i: "<i>-green.png" for a right option, else "<i>-red.png".
    std::string headerImageName(int column) const;
    const std::vector<std::shared_ptr<ui::ImageView>>& headerImages() const {
        return headerImages_;
    }
    const std::vector<std::shared_ptr<ui::Label>>& countLabels() const { return countLabels_; }

    // Table data source and delegate of the five columns (tag = column).
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  protected:
    void setUp() override;

  private:
    base::Value namesOfColumn(int column) const;

    base::Value info_;
    std::vector<std::shared_ptr<ui::TableView>> tables_;
    std::vector<std::shared_ptr<ui::ImageView>> headerImages_;
    std::vector<std::shared_ptr<ui::Label>> countLabels_;
};
