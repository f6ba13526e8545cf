#pragma once
// CourseHistoryCell: a course of the student's course lists: the title, the "难度" label with its
// row of five stars (a clipping view over the empty stars holds the full ones, so a difficulty
// shows as a share of five), and the type label, which moves up under the title while the
// difficulty row is hidden.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class CourseHistoryCell : public ui::TableViewCell {
  public:
    static std::shared_ptr<CourseHistoryCell> initWithCourseStyle_reuseIdentifier(
        int courseStyle, const std::string& reuseIdentifier);
    CourseHistoryCell(int courseStyle, const std::string& reuseIdentifier);
    std::string className() const override { return "CourseHistoryCell"; }

    void initUI();
    void showDifficultyView();
    void hideDifficultyView();
    void setOriTypeLabelPosition();
    void resetTypeLabelPosition();
    // The full stars' width for a difficulty of 0 to 5 (hidden row at 0 or less).
    void setDifficulty(double difficulty);

    int courseStyle() const { return courseStyle_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& difficultLabel() const { return difficultLabel_; }
    const std::shared_ptr<ui::View>& difficultImageView() const { return difficultImageView_; }
    const std::shared_ptr<ui::View>& difficultyView() const { return difficultyView_; }
    const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }

  private:
    int courseStyle_ = 0;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> difficultLabel_;
    std::shared_ptr<ui::View> difficultImageView_;
    std::shared_ptr<ui::View> difficultyView_;
    std::shared_ptr<ui::Label> typeLabel_;
};
