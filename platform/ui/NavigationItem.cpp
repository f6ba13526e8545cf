/*
 * Keeps the content a navigation bar shows and calls the change observer, if one is installed,
 * after a setter has stored its value, so the observer reads the new state. The single-item
 * setters go through the list setters, which drop nulls before storing.
 */
#include "ui/NavigationItem.h"

#include "ui/BarButtonItem.h"

namespace ui {

// An equal title returns before the observer runs; the other setters here notify even when the
// value stays the same.
void NavigationItem::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    notifyChanged();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    notifyChanged();
}

void NavigationItem::setPrompt(const std::string& prompt) {
    prompt_ = prompt;
    notifyChanged();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    Items items;
    // A null item leaves the list empty, so passing nullptr clears the left side.
    if (item) items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(Items items, bool) {
    // With nulls erased, leftBarButtonItem() returns nullptr only for an empty list.
    std::erase(items, nullptr);
    left_ = std::move(items);
    notifyChanged();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    Items items;
    if (item) items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(Items items, bool) {
    std::erase(items, nullptr);
    right_ = std::move(items);
    notifyChanged();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    backItem_ = std::move(item);
    notifyChanged();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    hidesBackButton_ = hides;
    notifyChanged();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool on) {
    supplementBack_ = on;
    notifyChanged();
}

}  // namespace ui
