/*
 * Fills in tab items and calls notifyChanged when the selected image, badge or title offset is
 * set, so that a change can reach whoever shows the item.
 */
#include "ui/TabBarItem.h"

namespace ui {

TabBarItem::TabBarItem(const std::string& title, gfx::ImagePtr image, gfx::ImagePtr selectedImage)
    : selectedImage_(std::move(selectedImage)) {
    setTitle(title);
    setImage(std::move(image));
}

std::shared_ptr<TabBarItem> TabBarItem::createWithTabBarSystemItem(TabBarSystemItem item, int tag) {
    static const char* const titles[] = {"More",    "Favorites", "Featured",    "Top Rated",
                                         "Recents", "Contacts",  "History",     "Bookmarks",
                                         "Search",  "Downloads", "Most Recent", "Most Viewed"};
    auto t = std::make_shared<TabBarItem>();
    int i = int(item);
    // The titles follow the enum's order, so TopRated (3) gives "Top Rated". A value outside the
    // table leaves the title unset.
    if (i >= 0 && i < int(std::size(titles))) t->setTitle(titles[i]);
    t->setTag(tag);
    return t;
}

gfx::ImagePtr TabBarItem::selectedImage() const {
    return selectedImage_ ? selectedImage_ : image();
}

void TabBarItem::setSelectedImage(gfx::ImagePtr image) {
    selectedImage_ = std::move(image);
    notifyChanged();
}

void TabBarItem::setBadgeValue(const std::string& value) {
    // An equal value returns early and sends no change notice.
    if (value == badgeValue_) return;
    badgeValue_ = value;
    notifyChanged();
}

void TabBarItem::setTitlePositionAdjustment(gfx::Point offset) {
    titleOffset_ = offset;
    notifyChanged();
}

}  // namespace ui
