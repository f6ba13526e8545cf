#pragma once
// ui::TabBarItem: a tab of a tab bar: title, image, the image shown while selected, a badge
// and per-state title attributes (from BarItem). Images in the automatic rendering mode are
// drawn as a template in the bar's tint; images in the original mode keep their colours.

#include <memory>
#include <string>

#include "ui/BarItem.h"

namespace ui {

enum class TabBarSystemItem {
    More = 0,
    Favorites,
    Featured,
    TopRated,
    Recents,
    Contacts,
    History,
    Bookmarks,
    Search,
    Downloads,
    MostRecent,
    MostViewed,
};

class TabBarItem : public BarItem {
  public:
    TabBarItem() = default;
    TabBarItem(const std::string& title, gfx::ImagePtr image,
               gfx::ImagePtr selectedImage = nullptr);
    static std::shared_ptr<TabBarItem> create(const std::string& title, gfx::ImagePtr image,
                                              gfx::ImagePtr selectedImage = nullptr) {
        return std::make_shared<TabBarItem>(title, std::move(image), std::move(selectedImage));
    }
    static std::shared_ptr<TabBarItem> createWithTabBarSystemItem(TabBarSystemItem item, int tag);

    // The image while selected; the plain image when none.
    gfx::ImagePtr selectedImage() const;
    void setSelectedImage(gfx::ImagePtr image);
    // Empty: no badge.
    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::string& value);

    gfx::Point titlePositionAdjustment() const { return titleOffset_; }
    void setTitlePositionAdjustment(gfx::Point offset);

  private:
    gfx::ImagePtr selectedImage_;
    std::string badgeValue_;
    gfx::Point titleOffset_;
};

}  // namespace ui
