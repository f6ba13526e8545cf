/*
 * Attaches a pan recogniser whose handler, on each Changed state, adds the finger's translation to
 * the centre of the view it sits on. The other gesture states move nothing, so the view stays
 * where the last change left it.
 */
#include "src/Common/widgets/FreePanGestureRecognizer.h"

#include "ui/View.h"

namespace {

void followFinger(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Changed) return;
    auto view = recognizer.view();
    if (!view) return;
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    // Measured in the superview, where the centre lives, so a moved or turned view still follows.
    const gfx::Point t = pan.translationInView(view->superview().get());
    const gfx::Point c = view->center();
    view->setCenter({c.x + t.x, c.y + t.y});
    // Zeroing makes the next translation count from here; without it, moves of 5 and then 3 points
    // would shift the centre by 5 and then by 8.
    pan.setTranslation_inView({0, 0}, view->superview().get());
}

}  // namespace

FreePanGestureRecognizer::FreePanGestureRecognizer() : ui::PanGestureRecognizer(&followFinger) {}

std::shared_ptr<FreePanGestureRecognizer> FreePanGestureRecognizer::addToView(
    const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    auto pan = std::make_shared<FreePanGestureRecognizer>();
    view->addGestureRecognizer(pan);
    return pan;
}
