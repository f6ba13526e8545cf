#pragma once
// ui::BarItem: what bar button items and tab bar items share: a title, an image, enabled, a
// tag and title text attributes per control state. The bar that shows an item registers a
// change observer so that edits to the item show at once.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace ui {

class BarItem {
  public:
    virtual ~BarItem() = default;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    bool isEnabled() const { return enabled_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    gfx::EdgeInsets imageInsets() const { return imageInsets_; }
    void setImageInsets(gfx::EdgeInsets insets);

    // Per control state (normal 0, highlighted 1, disabled 2, selected 4).
    void setTitleTextAttributes_forState(const gfx::TextAttributes& attributes,
                                         std::uint32_t state);
    // The attributes set for `state`, else those for normal, else empty.
    gfx::TextAttributes titleTextAttributesForState(std::uint32_t state) const;

    // Installed by the bar showing the item (one at a time).
    void setChangeObserver(std::function<void()> observer) { changed_ = std::move(observer); }

  protected:
    void notifyChanged() {
        if (changed_) changed_();
    }

  private:
    std::string title_;
    gfx::ImagePtr image_;
    std::map<std::uint32_t, gfx::TextAttributes> titleAttributes_;
    std::function<void()> changed_;
    gfx::EdgeInsets imageInsets_;
    int tag_ = 0;
    bool enabled_ = true;
};

}  // namespace ui
