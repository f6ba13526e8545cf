#pragma once
// ui::testing::UIDriver: drives the app's windows the way a user would, for tests and the
// headless run: finds views by visible text, class name, tag or accessibility identifier,
// advances the main clock, feeds touches through the installed ui::TouchDispatch (the same
// path the desktop host uses) and takes screenshots through gfx::Renderer.
//
// Search order is front to back: later windows (by level, then creation) and later subviews
// first, so the first match is what a user would see on top.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace ui::testing {

class UIDriver {
  public:
    // Works on the key window (or, for searches, on every visible window) unless given one.
    explicit UIDriver(std::shared_ptr<Window> window = nullptr);

    std::shared_ptr<Window> window() const;

    // ---- Finding views (only visible ones: not hidden, alpha >= 0.01, in a shown window) ----
    using Predicate = std::function<bool(const View&)>;
    std::vector<std::shared_ptr<View>> findViews(const Predicate& predicate) const;
    std::shared_ptr<View> findView(const Predicate& predicate) const;
    // Views whose accessibilityText() equals `text` (or contains it, when `contains`).
    std::shared_ptr<View> findViewByText(std::string_view text, bool contains = false) const;
    std::vector<std::shared_ptr<View>> findViewsByText(std::string_view text,
                                                       bool contains = false) const;
    std::shared_ptr<View> findViewByClass(std::string_view className) const;
    std::vector<std::shared_ptr<View>> findViewsByClass(std::string_view className) const;
    std::shared_ptr<View> findViewByTag(int tag) const;
    std::shared_ptr<View> findViewByAccessibilityIdentifier(std::string_view id) const;
    bool hasText(std::string_view text) const { return findViewByText(text, true) != nullptr; }
    // Every visible text, front to back.
    std::vector<std::string> visibleTexts() const;
    // Not hidden, alpha >= 0.01 all the way up, and inside a visible window.
    static bool isVisible(const View& view);

    // ---- Time ----
    void runFor(double seconds) const;
    // For runs against a real service: lets the loop take its answers and the clock run the
    // animations, in turns, until `condition` holds; false when it still fails after
    // `realSeconds` of wall time (stretched by base::realTimeLimitScale()).
    bool settle(const std::function<bool()>& condition, double realSeconds = 10) const;
    void runUntilIdle() const;
    // Runs the loop until no layer of a shown window is animated (a window growing in, a page
    // sliding) and no spinner turns (a loading box waiting for an answer), so a picture shows
    // where things came to rest; false when something still moves after `clockSeconds` of loop
    // time or `realSeconds` of wall time (stretched by base::realTimeLimitScale()).
    bool settleScreen(double clockSeconds = 5, double realSeconds = 5) const;
    // Lays out every visible window.
    void layout() const;

    // ---- Touches (false when no TouchDispatch is installed or the view is not visible) ----
    bool tapAt(gfx::Point windowPoint, int taps = 1) const;
    bool tap(const std::shared_ptr<View>& view, int taps = 1) const;
    bool tapText(std::string_view text) const;
    bool longPress(const std::shared_ptr<View>& view, double seconds = 1.0) const;
    // A straight finger drag in window coordinates, in `steps` moves over `seconds`.
    bool swipe(gfx::Point from, gfx::Point to, double seconds = 0.2, int steps = 8) const;
    bool shake() const;
    // The centre of a view in its window's coordinates.
    static gfx::Point windowCenterOf(const View& view);

    // ---- Pictures ----
    // The screen at the screen's scale (2048 x 1536 pixels for the tablet): every shown window,
    // back to front, so alerts and loading boxes show over the app; only the driver's own window
    // when it was given one.
    gfx::ImagePtr screenshot(double scale = 0) const;
    bool screenshot(const std::string& pngPath, double scale = 0) const;

  private:
    std::vector<std::shared_ptr<Window>> searchWindows() const;
    std::shared_ptr<Window> window_;
};

}  // namespace ui::testing
