/*
 * Picks out of the event's touch list those that match a view, window or recogniser by address,
 * returning new sets in the list's order; no match gives an empty set.
 */
#include "ui/Event.h"

#include <algorithm>

#include "ui/GestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (auto& t : touches_)
        if (t->view().get() == view) out.push_back(t);
    return out;
}

TouchSet Event::touchesForWindow(const Window* window) const {
    TouchSet out;
    for (auto& t : touches_)
        if (t->window().get() == window) out.push_back(t);
    return out;
}

// A touch may feed several recognisers at once, so the same touch can be returned for more than
// one.
TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchSet out;
    for (auto& t : touches_) {
        auto rs = t->gestureRecognizers();
        if (std::any_of(rs.begin(), rs.end(), [&](auto& r) { return r.get() == recognizer; }))
            out.push_back(t);
    }
    return out;
}

}  // namespace ui
