/*
 * Stores an item's shared properties and tells the observing bar about edits. Title and enabled
 * skip the notification when nothing changes; the other setters here notify on every call.
 */
#include "ui/BarItem.h"

namespace ui {

void BarItem::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    notifyChanged();
}

void BarItem::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    notifyChanged();
}

void BarItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    notifyChanged();
}

void BarItem::setImageInsets(gfx::EdgeInsets insets) {
    imageInsets_ = insets;
    notifyChanged();
}

void BarItem::setTitleTextAttributes_forState(const gfx::TextAttributes& attributes,
                                              std::uint32_t state) {
    titleAttributes_[state] = attributes;
    notifyChanged();
}

// Tries only the exact state, then normal: state 5 with an entry for 4 alone does not use it.
gfx::TextAttributes BarItem::titleTextAttributesForState(std::uint32_t state) const {
    if (auto it = titleAttributes_.find(state); it != titleAttributes_.end()) return it->second;
    if (auto it = titleAttributes_.find(0); it != titleAttributes_.end()) return it->second;
    return {};
}

}  // namespace ui
