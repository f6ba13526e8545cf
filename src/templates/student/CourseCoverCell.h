#pragma once
// CourseCoverCell: one row of the student's course cover: a part of the course with its mark.
// A finished row shows a filled round mark with a tick; an unfinished first row an empty ring in
// the part's colour; any other unfinished row a closed or open lock instead of a mark. The title
// and the mark take the part's colour when the row is finished or first, grey otherwise.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CourseCoverCell : public ui::TableViewCell {
  public:
    static constexpr const char* kFinishedImage = "course_cover_section_finished";
    static constexpr const char* kLockImage = "course_cover_lock";
    static constexpr const char* kUnlockImage = "course_cover_unlock";

    // `markColor` none: the row has no colour of its own (drawn grey).
    static std::shared_ptr<CourseCoverCell> initWithTitle_markColor_isFinished_isLocked_showLock(
        const std::string& title, const std::optional<gfx::Color>& markColor, bool isFinished,
        bool isLocked, bool showLock);
    CourseCoverCell(std::string title, std::optional<gfx::Color> markColor, bool isFinished,
                    bool isLocked, bool showLock);
    std::string className() const override { return "CourseCoverCell"; }

    void layoutSubviews() override;

    // The colour of the title and the mark.
    gfx::Color markTint() const;
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // The round mark (finished or first row), or nullptr.
    const std::shared_ptr<ui::View>& markView() const { return markView_; }
    // The tick in the mark or the lock picture, or nullptr.
    const std::shared_ptr<ui::ImageView>& markImageView() const { return markImageView_; }
    bool isFinished() const { return finished_; }
    bool isLocked() const { return locked_; }
    bool showsLock() const { return showLock_; }

  protected:
    void setUp() override;

  private:
    std::string title_;
    std::optional<gfx::Color> markColor_;
    bool finished_ = false;
    bool locked_ = false;
    bool showLock_ = false;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> markView_;
    std::shared_ptr<ui::ImageView> markImageView_;
};
