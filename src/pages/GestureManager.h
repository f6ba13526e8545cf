#pragma once
// GestureManager: swipe, pinch and free-drag gestures for page views. A swipe posts
// "DidPageSwiped" (object: none, user info {"SwipeDirectionKey": 0 for left, 1 for right}), which
// the page engines turn into page turns. Every operation turns on the view's user interaction
// (the free pan leaves it as it is).

#include <memory>

namespace ui {
class View;
}

class GestureManager {
  public:
    static void addSwipeLeftGesture(const std::shared_ptr<ui::View>& view);
    static void addSwipeRightGesture(const std::shared_ptr<ui::View>& view);
    // Left first, then right.
    static void addSwipeGesture(const std::shared_ptr<ui::View>& view);
    static void addPinchGesture(const std::shared_ptr<ui::View>& view);
    static void addFreePanGesture(const std::shared_ptr<ui::View>& view);
};
