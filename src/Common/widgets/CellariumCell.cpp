/*
 * Handles a tap on the cell as a whole: the recogniser calls cellPressed, which updates the
 * selection and veil before passing the tap on. The background picture goes to the bottom of the
 * stack and the veil to the top; both are made on first need and then reused.
 */
#include "src/Common/widgets/CellariumCell.h"

#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

CellariumCell::~CellariumCell() = default;

void CellariumCell::setUp() {
    ui::View::setUp();
    // Runs before tap_ exists, and a selection set inside it is reset at the end of setUp().
    createBackgroundView();
    setUserInteractionEnabled(true);
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->addTarget_action(sharedAs<CellariumCell>(), &CellariumCell::cellPressed);
    addGestureRecognizer(tap_);
    isSelected_ = false;
}

void CellariumCell::didAddSubview(ui::View* subview) {
    ui::View::didAddSubview(subview);
    // This overrides the veil's own setting as well, so a tap on a veiled cell still counts as the
    // cell's.
    subview->setUserInteractionEnabled(false);
    subview->setExclusiveTouch(false);
}

void CellariumCell::setBackgroundImage() {
    if (!backgroundImageView_) backgroundImageView_ = ui::ImageView::create(bounds());
    backgroundImageView_->setFrame(gfx::Rect(0, 0, bounds().width(), bounds().height()));
    backgroundImageView_->setImage(backgroundImage_);
    backgroundImageView_->setCenter(gfx::Point(bounds().midX(), bounds().midY()));
    insertSubview_atIndex(backgroundImageView_, 0);
}

void CellariumCell::showVeil() {
    if (!maskView_) {
        maskView_ = ui::View::create(gfx::Rect(0, 0, bounds().width(), bounds().height()));
        maskView_->setBackgroundColor(gfx::Color::black());
        maskView_->setAlpha(kVeilAlpha);
        maskView_->setUserInteractionEnabled(true);
        maskView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                       ui::Autoresizing::FlexibleHeight);
    }
    // A cell shown as chosen while it is made may not have its size yet: the veil covers the
    // cell as it is now and follows later changes.
    maskView_->setBounds(gfx::Rect(0, 0, bounds().width(), bounds().height()));
    // Adding the veil again also raises it above subviews that arrived since.
    addSubview(maskView_);
    maskView_->setCenter(gfx::Point(bounds().midX(), bounds().midY()));
}

void CellariumCell::hideVeil() {
    if (maskView_) maskView_->removeFromSuperview();
}

void CellariumCell::cellPressed(ui::GestureRecognizer& sender) {
    (void)sender;
    if (isToggle_) {
        isSelected_ = !isSelected_;
        if (isSelected_)
            showVeil();
        else
            hideVeil();
    }
    // Comes last, so the delegate reads the new selection from the cell.
    if (auto d = delegate()) d->didCellIsPressed(*this);
}
