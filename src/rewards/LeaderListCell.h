#pragma once
// LeaderListCell: one row of a class score list (the rankings at the end of a run, the leader
// board): place, round avatar, name and score, a mark on the student's own row and a separator
// line. Colours follow the row's case: white on the dark ranking panels, black on the white
// leader board, the own row inverted in each.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class LeaderListCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "LeaderListCell";
    static std::shared_ptr<LeaderListCell> create();
    LeaderListCell();
    std::string className() const override { return "LeaderListCell"; }

    // Fills the row; `isOnlyShowRankList` is the white plain-list form of the leader board.
    void fillCellWithName_score_headImageString_index_isSelf_isOnlyShowRankList(
        const std::string& name, const std::string& score, const std::string& headImageString,
        std::int64_t index, bool isSelf, bool isOnlyShowRankList);

    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<ui::Label>& indexLabel() const { return indexLabel_; }
    const std::shared_ptr<ui::View>& markView() const { return markView_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    void setUp() override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> scoreLabel_;
    std::shared_ptr<ui::Label> indexLabel_;
    std::shared_ptr<ui::View> markView_;
    std::shared_ptr<ui::View> lineView_;
};
