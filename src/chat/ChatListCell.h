#pragma once
// ChatListCell: one row of the conversation lists: the partner's round avatar, name, a one-line
// preview of the last message, its time and a red badge with the number of unread messages. The
// list fills the properties; the cell lays them out in the fixed frames of the device (three phone
// sizes, and the teacher's tablet column 360 points wide) chosen when it is made.
//
// Badge font: 13 points for one digit, 12 for two and 10 for three or more (the count shown is
// the whole number).

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/TableViewCell.h"

namespace gfx {
class Image;
}
namespace ui {
class Label;
class TableView;
struct IndexPath;
}  // namespace ui

class ChatListCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "ChatListCellId";

    explicit ChatListCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)) {}
    static std::shared_ptr<ChatListCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ChatListCell"; }

    // The row height of the device: 76 on 5.5-inch phones, 70.38 on 4.7-inch ones, else 60.
    static double tableView_heightForRowAtIndexPath(const ui::TableView&, const ui::IndexPath&);
    // The badge's font size for a count of 1 or more.
    static double badgeFontSizeForCount(std::int64_t count);

    const std::string& imageURL() const { return imageURL_; }
    void setImageURL(std::string url) {
        imageURL_ = std::move(url);
        setNeedsLayout();
    }
    void setPlaceholderImage(std::shared_ptr<const gfx::Image> image) {
        placeholderImage_ = std::move(image);
        setNeedsLayout();
    }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    void setDetailMsg(std::string text) {
        detailMsg_ = std::move(text);
        setNeedsLayout();
    }
    void setTime(std::string text) {
        time_ = std::move(text);
        setNeedsLayout();
    }
    std::int64_t unreadCount() const { return unreadCount_; }
    void setUnreadCount(std::int64_t count) {
        unreadCount_ = count;
        setNeedsLayout();
    }

    double screenWidth() const { return screenWidth_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& unreadLabel() const { return unreadLabel_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    void layoutSubviews() override;
    void setSelected_animated(bool on, bool animated) override;
    void setHighlighted_animated(bool on, bool animated) override;

  protected:
    void setUp() override;

  private:
    void initData();
    void keepBadgeColour();

    std::string imageURL_;
    std::shared_ptr<const gfx::Image> placeholderImage_;
    std::string name_, detailMsg_, time_;
    std::int64_t unreadCount_ = 0;

    double screenWidth_ = 0;
    gfx::Color unreadColor_ = gfx::Color::red();
    gfx::Rect imageFrame_, textFrame_, detailFrame_, timeFrame_, unreadFrame_;
    double textFontSize_ = 18, detailFontSize_ = 13, timeFontSize_ = 12;
    std::shared_ptr<ui::Label> detailLabel_, timeLabel_, unreadLabel_;
    std::shared_ptr<ui::View> lineView_;
};
