#pragma once
// StudentBehaviorCell: one row of the end-of-lesson star list: the student's round avatar, name,
// and a strip of nine stars cut to the count; above nine the whole strip shows with the count
// written beside it.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class StudentBehaviorCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "starsCellId";
    static std::shared_ptr<StudentBehaviorCell> initWithStyle_reuseIdentifier(
        ui::TableViewCellStyle style, const std::string& identifier) {
        return make<StudentBehaviorCell>(style, identifier);
    }
    StudentBehaviorCell(ui::TableViewCellStyle style, const std::string& identifier)
        : ui::TableViewCell(style, identifier) {}
    std::string className() const override { return "StudentBehaviorCell"; }

    // Avatar address, name, stars.
    void fillCellsWithImage_name_starCount(const std::string& url, const std::string& name,
                                           std::int64_t starCount);
    // Before a reused row is filled again.
    void clearAvatarAndStarLabel();

    const std::shared_ptr<ui::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& starLabel() const { return starLabel_; }
    const std::shared_ptr<ui::View>& starBackView() const { return starBackView_; }
    double starsViewWidth() const { return starsViewWidth_; }

  protected:
    void setUp() override;

  private:
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> starLabel_;
    std::shared_ptr<ui::View> starBackView_;
    double starsViewWidth_ = 0;
};
