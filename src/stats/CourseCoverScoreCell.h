#pragma once
// CourseCoverScoreCell: one student's row of a lesson report: the name (a tap opens the student's
// card through "MsgStudentAreaClicked"), a score bar drawn against the width of the score scale
// with the score at its end, or the finish state ("未完成", "正在学习") instead of a score, or for
// speech rows the share understood ("85%") right of the scale.

#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CourseCoverScoreCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "scoreCellId";

    static std::shared_ptr<CourseCoverScoreCell> create() {
        return ui::View::make<CourseCoverScoreCell>();
    }
    CourseCoverScoreCell();
    std::string className() const override { return "CourseCoverScoreCell"; }

    // The row, the bar picture of the statistic and the width of the score scale.
    void fillSubViewsWith_imageName_width(const base::Value& row, const std::string& imageName,
                                          double width);
    // Posts "MsgStudentAreaClicked" with {"StudentInfo": the row}.
    void showStudentDetail();

    const base::Value& row() const { return row_; }
    const std::string& recordMaxScore() const { return recordMaxScore_; }
    void setRecordMaxScore(std::string score) { recordMaxScore_ = std::move(score); }
    void setNameColor(const gfx::Color& color);
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::View>& scoreBackView() const { return scoreBackView_; }
    const std::shared_ptr<ui::ImageView>& scoreImageView() const { return scoreImageView_; }
    const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<ui::Label>& finishLabel() const { return finishLabel_; }

  protected:
    void setUp() override;

  private:
    base::Value row_;
    std::string recordMaxScore_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::View> scoreBackView_;
    std::shared_ptr<ui::ImageView> scoreImageView_;
    std::shared_ptr<ui::Label> scoreLabel_;
    std::shared_ptr<ui::Label> finishLabel_;
};
