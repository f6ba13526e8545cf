#pragma once
// TeacherCell: a teacher's row in the student's teacher list and application history: a round
// 40-point avatar 20 points from the left, the name label beside it, and the cell's own detail
// text on the right (the value-1 style).

#include <memory>
#include <optional>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TeacherCell : public ui::TableViewCell {
  public:
    static std::shared_ptr<TeacherCell> create(const std::string& reuseIdentifier) {
        return make<TeacherCell>(reuseIdentifier);
    }
    explicit TeacherCell(const std::string& reuseIdentifier);
    std::string className() const override { return "TeacherCell"; }

    // Both are made with the first use of either.
    const std::shared_ptr<ui::ImageView>& avatarImageView() {
        if (!avatarImageView_) build();
        return avatarImageView_;
    }
    const std::shared_ptr<ui::Label>& nameLabel() {
        if (!nameLabel_) build();
        return nameLabel_;
    }
    // The avatar from the service's "figure_url" (the default figure until it has come, and when
    // there is none).
    void setFigureUrl(const std::optional<std::string>& figureUrl);

  private:
    void build();
    std::shared_ptr<ui::ImageView> avatarImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
};
