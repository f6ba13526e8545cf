#pragma once
// UIView_WithGesture: gesture blocks on any view. whenTapped runs a block on a single tap that
// waits for a double tap to fail, so a double tap on the same view (zooming, the course screen's
// own double taps) never also counts as a tap. Free functions named after the view category.

#include <functional>
#include <memory>

namespace ui {
class View;
class TapGestureRecognizer;
}  // namespace ui

namespace UIView_WithGesture {

// Turns user interaction on and adds the two recognisers (a single tap that requires the double
// tap to fail). The block is held by the recogniser, so it must not hold the view strongly.
// Answers the single-tap recogniser; nullptr (and nothing added) without a view or a block.
std::shared_ptr<ui::TapGestureRecognizer> whenTapped(const std::shared_ptr<ui::View>& view,
                                                     std::function<void()> block);

}  // namespace UIView_WithGesture
