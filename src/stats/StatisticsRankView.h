#pragma once
// StatisticsRankView: a class's score ranking in the statistics screen: for a class (type 0) a
// podium of the first three above the table, for a student (type 1) the table scrolled to the
// student's own row, which is tinted. The list comes ranked; a row's place is its position plus
// one. Choosing a row opens that student's card.

#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class Student;

class StatisticsRankCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "statisticRankCellId";
    static std::shared_ptr<StatisticsRankCell> create();
    StatisticsRankCell();
    std::string className() const override { return "StatisticsRankCell"; }

    const std::shared_ptr<ui::Label>& placeLabel() const { return placeLabel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<ui::ImageView>& avatar() const { return avatar_; }

  private:
    std::shared_ptr<ui::Label> placeLabel_;
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> scoreLabel_;
};

class StatisticsRankView : public ui::View,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    static std::shared_ptr<StatisticsRankView> create(const gfx::Rect& frame) {
        return ui::View::make<StatisticsRankView>(frame);
    }
    explicit StatisticsRankView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "StatisticsRankView"; }

    void setType(std::int64_t t) { type_ = t; }
    void setStudent(std::shared_ptr<Student> s) { student_ = std::move(s); }
    void setClassId(std::string c) { classId_ = std::move(c); }

    void createRankViewWithDataArray_tableFrame(const base::Value& list, const gfx::Rect& frame);
    // The row of the student (type 1), or -1.
    std::int64_t getCurrentStudentRank() const;
    base::Value getStudentByRankIndex(std::int64_t index) const;
    static std::string getNameByDictionary(const base::Value& row);

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The podium's place views, first to third (those that exist).
    const std::vector<std::shared_ptr<ui::View>>& podium() const { return podium_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return list_.count();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return 73.0;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

  private:
    void createRankTableView();
    void createChampionShipView();

    std::int64_t type_ = 0;
    std::shared_ptr<Student> student_;
    std::string classId_;
    base::Value list_ = base::Value::array();
    gfx::Rect tableFrame_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<ui::View>> podium_;
};
