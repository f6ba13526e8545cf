/*
 * Builds a cell's content view and keeps up to two background views behind it. Every setter and
 * state change goes through updateBackgrounds, which adds or removes the views as needed and then
 * lays them out. setUp must run before any of this, because layout uses contentView_ without a
 * null check.
 */
#include "ui/CollectionViewCell.h"

namespace ui {

namespace {
// The content view of a collection cell; its class name is the one the app's checks look for.
class CollectionViewCellContentView : public View {
  public:
    using View::View;
    std::string className() const override { return "CollectionViewCellContentView"; }
};
}  // namespace

void CollectionViewCell::setUp() {
    CollectionReusableView::setUp();
    contentView_ = make<CollectionViewCellContentView>(bounds());
    contentView_->setBackgroundColor(gfx::Color::clear());
    contentView_->setOpaque(false);
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    // Detaching first also covers passing the same view again: updateBackgrounds then finds it
    // without this cell as superview and inserts it anew. Null simply leaves no background.
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    updateBackgrounds();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateBackgrounds();
}

void CollectionViewCell::setSelected(bool on) {
    selected_ = on;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool on) {
    highlighted_ = on;
    updateBackgrounds();
}

void CollectionViewCell::prepareForReuse() {
    // Writes the fields directly, so the views are updated once and subclass overrides of
    // setSelected and setHighlighted do not run.
    selected_ = highlighted_ = false;
    updateBackgrounds();
}

// Order from the back: background, selected background (while shown), content.
void CollectionViewCell::updateBackgrounds() {
    if (backgroundView_ && backgroundView_->superview().get() != this)
        insertSubview_atIndex(backgroundView_, 0);
    if (selectedBackgroundView_) {
        // Either state is enough: a selected cell whose highlight ends keeps this view.
        bool show = selected_ || highlighted_;
        if (show && selectedBackgroundView_->superview().get() != this)
            insertSubview_belowSubview(selectedBackgroundView_, contentView_);
        else if (!show && selectedBackgroundView_->superview().get() == this)
            selectedBackgroundView_->removeFromSuperview();
    }
    setNeedsLayout();
    // Sizes a newly inserted view right away instead of waiting for the next layout pass. The call
    // is virtual, so a subclass override runs on each state change too.
    layoutSubviews();
}

void CollectionViewCell::layoutSubviews() {
    gfx::Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

}  // namespace ui
