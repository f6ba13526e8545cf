#pragma once
// ui::CollectionReusableView: a view a collection view shows and recycles: supplementary views
// (section headers and footers) directly, and item cells through CollectionViewCell. It knows
// its reuse identifier and is told its layout attributes before it shows.

#include <string>

#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/View.h"

namespace ui {

class CollectionReusableView : public View {
  public:
    explicit CollectionReusableView(const gfx::Rect& frame = {}) : View(frame) {}
    std::string className() const override { return "CollectionReusableView"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called by the collection view before the view is handed out again.
    virtual void prepareForReuse() {}
    // Takes the frame, alpha, visibility and z-order of the attributes.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

    // ---- Called by the collection view ----
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }

  private:
    std::string reuseIdentifier_;
};

}  // namespace ui
