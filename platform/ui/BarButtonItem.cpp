#include "ui/BarButtonItem.h"

#include "ui/SystemText.h"
#include "ui/View.h"

namespace ui {

BarButtonItem::BarButtonItem() = default;
BarButtonItem::~BarButtonItem() = default;

std::shared_ptr<BarButtonItem> BarButtonItem::create(const std::string& title,
                                                     BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setTitle(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithImage(gfx::ImagePtr image,
                                                              BarButtonItemStyle style,
                                                              Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setImage(std::move(image));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithBarButtonSystemItem(
    BarButtonSystemItem system, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = system;
    item->style_ =
        system == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->setCustomView(std::move(view));
    return item;
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    notifyChanged();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    notifyChanged();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    view_ = customView_;
    notifyChanged();
}

void BarButtonItem::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = color;
    notifyChanged();
}

std::string BarButtonItem::displayTitle() const {
    if (!systemItem_) return title();
    switch (*systemItem_) {
        case BarButtonSystemItem::Done:
            return systemText("Done");
        case BarButtonSystemItem::Cancel:
            return systemText("Cancel");
        case BarButtonSystemItem::Edit:
            return systemText("Edit");
        case BarButtonSystemItem::Save:
            return systemText("Save");
        case BarButtonSystemItem::Undo:
            return systemText("Undo");
        case BarButtonSystemItem::Redo:
            return systemText("Redo");
        case BarButtonSystemItem::Add:
            return "+";
        case BarButtonSystemItem::Compose:
            return "\u270E";
        case BarButtonSystemItem::Reply:
            return "\u21A9";
        case BarButtonSystemItem::Action:
            return "\u21EA";
        case BarButtonSystemItem::Organize:
            return "\u25A4";
        case BarButtonSystemItem::Bookmarks:
            return "\u2691";
        case BarButtonSystemItem::Search:
            return "\u2315";
        case BarButtonSystemItem::Refresh:
            return "\u21BB";
        case BarButtonSystemItem::Stop:
            return "\u2715";
        case BarButtonSystemItem::Camera:
            return "\u25C9";
        case BarButtonSystemItem::Trash:
            return "\u2716";
        case BarButtonSystemItem::Play:
            return "\u25B6";
        case BarButtonSystemItem::Pause:
            return "\u2016";
        case BarButtonSystemItem::Rewind:
            return "\u25C0\u25C0";
        case BarButtonSystemItem::FastForward:
            return "\u25B6\u25B6";
        case BarButtonSystemItem::PageCurl:
            return "\u2197";
        case BarButtonSystemItem::FixedSpace:
        case BarButtonSystemItem::FlexibleSpace:
            return {};
    }
    return title();
}

bool BarButtonItem::performAction() {
    if (!isEnabled() || !action_) return false;
    auto keep = shared_from_this();
    auto action = action_;  // the action may replace itself
    action(*this);
    return true;
}

}  // namespace ui
