#include "src/pages/GestureManager.h"

// Placeholder bodies so pages link; the gestures' own work replaces them.
void GestureManager::addSwipeLeftGesture(const std::shared_ptr<ui::View>&) {}
void GestureManager::addSwipeRightGesture(const std::shared_ptr<ui::View>&) {}
void GestureManager::addSwipeGesture(const std::shared_ptr<ui::View>&) {}
void GestureManager::addPinchGesture(const std::shared_ptr<ui::View>&) {}
void GestureManager::addFreePanGesture(const std::shared_ptr<ui::View>&) {}
