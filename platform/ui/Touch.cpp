/*
 * Holds the state of one finger in window coordinates and converts it to a view's coordinates on
 * request. Window, view and recognisers are held weakly, so a touch keeps none of them alive.
 */
#include "ui/Touch.h"

#include <algorithm>

#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

Touch::Touch(int identifier, std::shared_ptr<Window> window, std::shared_ptr<View> view,
             gfx::Point location, double timestamp, int tapCount)
    : identifier_(identifier),
      window_(window),
      view_(view),
      location_(location),
      previous_(location),
      timestamp_(timestamp),
      tapCount_(tapCount) {}

gfx::Point Touch::convert(gfx::Point windowPoint, const View* view) const {
    if (!view) return windowPoint;
    return view->convertPoint_fromView(windowPoint, nullptr);
}

gfx::Point Touch::locationInView(const View* view) const {
    return convert(location_, view);
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    return convert(previous_, view);
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (auto& w : recognizers_)
        if (auto r = w.lock()) out.push_back(r);
    return out;
}

// The old location moves to previous_ before it is overwritten, so a second update at the same
// point leaves both equal and the distance moved zero.
void Touch::update(TouchPhase phase, gfx::Point location, double timestamp) {
    previous_ = location_;
    location_ = location;
    phase_ = phase;
    timestamp_ = timestamp;
}

// Adding a recogniser twice has no effect, so it appears once in the list.
void Touch::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    for (auto& w : recognizers_)
        if (w.lock() == recognizer) return;
    recognizers_.push_back(recognizer);
}

}  // namespace ui
