/*
 * Drives the app's user interface from tests and scripts: it finds views by what they show, sends
 * touches at points and takes pictures of the screen. Lookups lay out the windows, then walk them
 * front to back, so a single result is the frontmost match. Gestures turn a view into a point,
 * send touch events to window() and let the main run loop move between them, ending with the loop
 * idle. The driver keeps only an optional window: with one, lookups, touches and pictures stay
 * inside it; without one, they follow the application's current windows.
 */
#include "testing/UIDriver.h"

#include "ui/TouchRouter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "gfx/Animation.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/TouchDispatch.h"
#include "ui/Window.h"

namespace ui::testing {

namespace {

// An animation still moving towards an end: one kept on its layer after the end (to hold the end
// value) no longer moves, and one repeating forever (a blinking light, a pulsing ring) never
// comes to rest, so waiting for it would only let the clock run on under the screen.
bool anyMotion(const gfx::Layer& layer, double now) {
    if (layer.hasAnimationsEndingAfter(now)) return true;
    // One moving layer anywhere in the tree is enough, so the walk stops at the first it meets.
    for (const auto& sub : layer.sublayers())
        if (sub && anyMotion(*sub, now)) return true;
    return false;
}

}  // namespace

UIDriver::UIDriver(std::shared_ptr<Window> window) : window_(std::move(window)) {
    // Taps need the touch router even on screens without a control or recognizer.
    TouchRouter::installIfNeeded();
}

// Without a window of its own the driver asks for the key window on each call, so it follows a
// change of key window between two steps. The result may be null, which the gestures report as
// false.
std::shared_ptr<Window> UIDriver::window() const {
    if (window_) return window_;
    return Application::sharedApplication().keyWindow();
}

std::vector<std::shared_ptr<Window>> UIDriver::searchWindows() const {
    // A window given to the driver is searched even while it is hidden; collect() then finds
    // nothing in it.
    if (window_) return {window_};
    auto all = Application::sharedApplication().windows();
    std::vector<std::shared_ptr<Window>> shown;
    for (auto& w : all)
        if (!w->isHidden()) shown.push_back(w);
    // The sort has to be stable: the reversal below relies on windows of equal level still being
    // in the application's order. With A and B at level 0 and C at level 1, listed A, B, C, the
    // sort gives C, A, B and the reversal within level 0 gives C, B, A.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a->windowLevel() > b->windowLevel();
    });
    // Within a level, the later window is on top.
    for (auto it = shown.begin(); it != shown.end();) {
        auto end = std::find_if(it, shown.end(), [&](const auto& w) {
            return w->windowLevel() != (*it)->windowLevel();
        });
        std::reverse(it, end);
        it = end;
    }
    return shown;
}

// Climbs from the view to its root: a hidden or nearly transparent ancestor hides it, and the root
// must be a Window, so a detached view is not visible. Being covered, clipped or scrolled out of
// sight is not looked at.
bool UIDriver::isVisible(const View& view) {
    const View* v = &view;
    while (v) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        auto s = v->superview();
        if (!s) return dynamic_cast<const Window*>(v) != nullptr;
        v = s.get();
    }
    return false;
}

namespace {
// Later subviews are drawn on top, so they are visited first, and a parent comes after its
// children: P holding A and B yields B, A, P. A label inside a control with the same text is
// therefore found before the control. A hidden view cuts off its whole subtree. Alpha is tested
// view by view, not multiplied down the tree.
void collect(const std::shared_ptr<View>& v, const UIDriver::Predicate& p,
             std::vector<std::shared_ptr<View>>& out) {
    if (v->isHidden() || v->alpha() < 0.01) return;
    const auto& subs = v->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) collect(*it, p, out);
    if (p(*v)) out.push_back(v);
}
}  // namespace

std::vector<std::shared_ptr<View>> UIDriver::findViews(const Predicate& predicate) const {
    layout();  // what a user sees is what the next display pass lays out (table cells, bars)
    std::vector<std::shared_ptr<View>> out;
    for (auto& w : searchWindows()) collect(w, predicate, out);
    return out;
}

std::shared_ptr<View> UIDriver::findView(const Predicate& predicate) const {
    auto all = findViews(predicate);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<View>> UIDriver::findViewsByText(std::string_view text,
                                                             bool contains) const {
    // Views without text never match, and neither does an empty search text in either mode. "Log
    // in" finds "Log in with a code" only when `contains` is set.
    return findViews([&](const View& v) {
        std::string t = v.accessibilityText();
        return contains ? (!text.empty() && t.find(text) != std::string::npos)
                        : t == text && !t.empty();
    });
}

std::shared_ptr<View> UIDriver::findViewByText(std::string_view text, bool contains) const {
    auto all = findViewsByText(text, contains);
    return all.empty() ? nullptr : all.front();
}

std::shared_ptr<View> UIDriver::findViewByClass(std::string_view name) const {
    return findView([&](const View& v) { return v.className() == name; });
}

std::vector<std::shared_ptr<View>> UIDriver::findViewsByClass(std::string_view name) const {
    return findViews([&](const View& v) { return v.className() == name; });
}

std::shared_ptr<View> UIDriver::findViewByTag(int tag) const {
    return findView([&](const View& v) { return v.tag() == tag; });
}

std::shared_ptr<View> UIDriver::findViewByAccessibilityIdentifier(std::string_view id) const {
    return findView([&](const View& v) { return v.accessibilityIdentifier() == id; });
}

std::vector<std::string> UIDriver::visibleTexts() const {
    std::vector<std::string> out;
    // Two views reporting the same text give two entries, front to back like the search.
    for (auto& v : findViews([](const View& v) { return !v.accessibilityText().empty(); }))
        out.push_back(v->accessibilityText());
    return out;
}

void UIDriver::runFor(double seconds) const {
    base::RunLoop::main().runFor(seconds);
}

bool UIDriver::settle(const std::function<bool()>& condition, double realSeconds) const {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration<double>(realSeconds * base::realTimeLimitScale());
    // Each round alternates waiting for work from outside with 0.1 s of loop time, so both answers
    // and timers can make the condition true. The check after the loop counts a condition met in
    // the last round, and is the only one when realSeconds is zero.
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        base::RunLoop::main().runUntil(condition, 0.05);
        runFor(0.1);
    }
    return condition();
}

void UIDriver::runUntilIdle() const {
    base::RunLoop::main().runUntilIdle();
}

bool UIDriver::settleScreen(double clockSeconds, double realSeconds) const {
    auto& loop = base::RunLoop::main();
    auto still = [this] {
        for (const auto& w : searchWindows())
            if (anyMotion(*w->layer(), gfx::mediaTime())) return false;
        // A turning spinner (a loading box) waits for what it loads.
        return !findView([](const View& v) {
            // The class name must be compared first: the static_cast checks nothing itself.
            return v.className() == "ActivityIndicatorView" &&
                   static_cast<const ActivityIndicatorView&>(v).isAnimating();
        });
    };
    loop.runUntilIdle();
    // The budget starts after the loop has gone idle, so work already queued can start its
    // animations first. Whichever of the two limits runs out first ends the wait with false.
    const double until = loop.now() + clockSeconds;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration<double>(realSeconds * base::realTimeLimitScale());
    while (!still()) {
        if (loop.now() >= until || std::chrono::steady_clock::now() >= end) return false;
        // Answers from other threads (a loading box waits for one) arrive in real time; the
        // animations move with the loop's clock.
        loop.runUntil(still, 0.01);
        // Asked again because the wait above may have brought the screen to rest; the clock then
        // stays where it is. Otherwise it moves by one frame at 60 per second.
        if (!still()) loop.runFor(1.0 / 60);
    }
    return true;
}

void UIDriver::layout() const {
    for (auto& w : searchWindows()) w->layoutIfNeeded();
}

gfx::Point UIDriver::windowCenterOf(const View& view) {
    gfx::Rect b = view.bounds();
    return view.convertPoint_toView(b.center(), nullptr);
}

// True means the touches were sent, not that a view reacted. Each touch carries its tap's number:
// for two taps, 1 goes down and up, then 2, with 0.05 s between events, 0.15 s in all. No time is
// added after the last one.
bool UIDriver::tapAt(gfx::Point p, int taps) const {
    auto dispatch = TouchDispatch::installed();
    auto w = window();
    if (!dispatch || !w) return false;
    for (int i = 1; i <= taps; ++i) {
        dispatch->dispatch(*w, {{1, TouchPhase::Began, p, i}});
        runFor(0.05);
        dispatch->dispatch(*w, {{1, TouchPhase::Ended, p, i}});
        runFor(i < taps ? 0.05 : 0.0);
    }
    runUntilIdle();
    return true;
}

bool UIDriver::tap(const std::shared_ptr<View>& view, int taps) const {
    if (!view || !isVisible(*view)) return false;
    // The touches go to window() in window coordinates, so a view in another window needs a driver
    // made for that window.
    return tapAt(windowCenterOf(*view), taps);
}

bool UIDriver::tapText(std::string_view text) const {
    return tap(findViewByText(text), 1);
}

bool UIDriver::longPress(const std::shared_ptr<View>& view, double seconds) const {
    auto dispatch = TouchDispatch::installed();
    auto w = window();
    if (!dispatch || !w || !view || !isVisible(*view)) return false;
    // The point is fixed before the press, so the touch stays put if the view moves while the
    // clock runs.
    gfx::Point p = windowCenterOf(*view);
    dispatch->dispatch(*w, {{1, TouchPhase::Began, p, 1}});
    runFor(seconds);
    dispatch->dispatch(*w, {{1, TouchPhase::Ended, p, 1}});
    runUntilIdle();
    return true;
}

bool UIDriver::swipe(gfx::Point from, gfx::Point to, double seconds, int steps) const {
    auto dispatch = TouchDispatch::installed();
    auto w = window();
    if (!dispatch || !w) return false;
    // At least one step, as the time and the path are divided by it.
    steps = std::max(steps, 1);
    dispatch->dispatch(*w, {{1, TouchPhase::Began, from, 1}});
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move, giving the drag a steady speed: 120 points in 0.15 s and 6
        // steps is 20 points every 0.025 s. The last move already lands on `to`, and the touch
        // ends there with no further time passing.
        runFor(seconds / steps);
        double t = double(i) / steps;
        dispatch->dispatch(*w, {{1, TouchPhase::Moved, from + (to - from) * t, 1}});
    }
    dispatch->dispatch(*w, {{1, TouchPhase::Ended, to, 1}});
    runUntilIdle();
    return true;
}

bool UIDriver::shake() const {
    auto dispatch = TouchDispatch::installed();
    auto w = window();
    if (!dispatch || !w) return false;
    dispatch->dispatchShake(*w);
    runUntilIdle();
    return true;
}

gfx::ImagePtr UIDriver::screenshot(double scale) const {
    gfx::Renderer::Options o;
    o.scale = scale > 0 ? scale : Screen::mainScreen().scale();
    o.opaque = true;
    if (window_) {
        window_->layoutIfNeeded();
        return gfx::Renderer::render(*window_->layer(), o);
    }
    // searchWindows() lists front to back; the picture is painted back to front.
    auto shown = searchWindows();
    if (shown.empty()) return nullptr;
    std::reverse(shown.begin(), shown.end());
    // These are bare pointers; `shown` keeps the windows alive until the picture is rendered.
    std::vector<const gfx::Layer*> layers;
    for (const auto& w : shown) {
        w->layoutIfNeeded();
        layers.push_back(w->layer().get());
    }
    // The picture is the key window's size: the screen's, but for a test's smaller window.
    auto key = window();
    const gfx::Size size = key ? key->frame().size : Screen::mainScreen().bounds().size;
    return gfx::Renderer::renderStack(layers, size, o);
}

bool UIDriver::screenshot(const std::string& pngPath, double scale) const {
    auto image = screenshot(scale);
    // With no window shown there is no image, and the result is false without a file being
    // written.
    return image && image->writePng(pngPath);
}

}  // namespace ui::testing
