#pragma once
// GestureManager: swipe, pinch and free-drag gestures for page views. A swipe posts
// "DidPageSwiped" (object: none, user info {"SwipeDirectionKey": 0 for left, 1 for right}), which
// the page engines turn into page turns. Every operation turns on the view's user interaction
// (the free pan leaves it as it is).

#include <memory>

#include "gfx/Geometry.h"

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

    // The uniform scale a pinch-in gives a view of this (untransformed) size so that it fits the
    // 1024 x 768 landscape tablet screen: by height when taller than 768, else by width when
    // wider than 1024, else 1.
    static double fitFactorForSize(gfx::Size size);
};
