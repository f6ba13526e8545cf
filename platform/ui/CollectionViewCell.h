#pragma once
// ui::CollectionViewCell: one item of a collection view. Apps put their views in contentView;
// the optional background and selected-background views sit behind it (the latter only while
// the cell is selected or highlighted).

#include <memory>

#include "ui/CollectionReusableView.h"

namespace ui {

class CollectionViewCell : public CollectionReusableView {
  public:
    static std::shared_ptr<CollectionViewCell> create(const gfx::Rect& frame = {}) {
        return make<CollectionViewCell>(frame);
    }
    explicit CollectionViewCell(const gfx::Rect& frame = {}) : CollectionReusableView(frame) {}
    std::string className() const override { return "CollectionViewCell"; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    bool selected() const { return selected_; }
    virtual void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    bool highlighted() const { return highlighted_; }
    virtual void setHighlighted(bool on);

    // Clears selection and highlight.
    void prepareForReuse() override;
    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    void updateBackgrounds();

    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
