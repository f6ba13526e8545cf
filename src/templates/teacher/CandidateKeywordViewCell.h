#pragma once
// CandidateKeywordViewCell: one keyword of the keyword page: a tick box and the word right of it,
// bold while ticked and thin while not. A tap on either flips the state and posts
// "DidSelectCandidateKeyword" (no object; "SelectCandidateKeywordStatus": the new state,
// "CandidateKeyword": the word). A word wider than the room beside the box shrinks to fit.

#include <memory>
#include <string>

#include "gfx/Font.h"
#include "ui/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CandidateKeywordViewCell : public ui::CollectionViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "CandidateKeywordCell";

    static std::shared_ptr<CandidateKeywordViewCell> create(const gfx::Rect& frame = {}) {
        return make<CandidateKeywordViewCell>(frame);
    }
    explicit CandidateKeywordViewCell(const gfx::Rect& frame = {})
        : ui::CollectionViewCell(frame) {}
    std::string className() const override { return "CandidateKeywordViewCell"; }

    const std::string& keyword() const { return keyword_; }
    void setKeyword(std::string keyword) { keyword_ = std::move(keyword); }
    // Ticked (the collection cell's own selection is a different thing and stays unused).
    bool ticked() const { return ticked_; }
    const gfx::Font& selectedFont() const { return selectedFont_; }
    const gfx::Font& unselectedFont() const { return unselectedFont_; }
    const std::shared_ptr<ui::ImageView>& selectFlagView() const { return selectFlagView_; }
    const std::shared_ptr<ui::Label>& keywordLabel() const { return keywordLabel_; }

    // Rebuilds the box and the label for the state.
    void createCanditateItem(bool ticked);
    void notifyToggleSelect();

  private:
    void createSelectFlag();
    void createKeywordLabel();

    std::string keyword_;
    bool ticked_ = false;
    gfx::Font selectedFont_;
    gfx::Font unselectedFont_;
    std::shared_ptr<ui::ImageView> selectFlagView_;
    std::shared_ptr<ui::Label> keywordLabel_;
};
