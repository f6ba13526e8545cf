#include "src/templates/teacher/PopupView.h"

std::shared_ptr<PopupView> PopupView::create(const base::Value& notes, const gfx::Rect& frame,
                                             std::weak_ptr<PopupViewDelegate> delegate) {
    return ui::View::make<PopupView>(frame, notes, std::move(delegate));
}

void PopupView::setUp() {
    ui::View::setUp();
    if (auto d = delegate_.lock()) d->didPopupViewShow();
}

void PopupView::handleTap() {
    auto keep = shared_from_this();
    removeFromSuperview();
    if (auto d = delegate_.lock()) d->didPopupViewDismiss();
}
