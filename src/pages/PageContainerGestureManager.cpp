#include "src/pages/PageContainerGestureManager.h"

#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"

// Placeholder bodies so pages link; the gestures' own work replaces them.
std::shared_ptr<PageContainerGestureManager> PageContainerGestureManager::create(
    const std::shared_ptr<ui::ViewController>& target) {
    return std::make_shared<PageContainerGestureManager>(target);
}
PageContainerGestureManager::PageContainerGestureManager(
    const std::shared_ptr<ui::ViewController>& target)
    : targetViewController_(target), drawingPanelContainer_(target) {}
PageContainerGestureManager::~PageContainerGestureManager() = default;
void PageContainerGestureManager::addGestures() {}
void PageContainerGestureManager::removeGestures() {}
std::shared_ptr<ui::TapGestureRecognizer> PageContainerGestureManager::getDoubleTap() const {
    return nullptr;
}
void PageContainerGestureManager::handleSingleTap() {
    if (didSingleTapped_) didSingleTapped_();
}
void PageContainerGestureManager::handleDoubleTapped() {
    if (didDoubleTapped_) didDoubleTapped_();
}
