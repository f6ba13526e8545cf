#pragma once
// ui::TableViewCell: one row of a table view. It holds a content view (where the style's
// labels and image view live and where apps add their own subviews), a background view and a
// selected-background view, an accessory at the right (a drawn indicator, a detail button or
// any view), and a separator line at the bottom. The four styles place the text label, the
// detail label and the image view:
//   Default   image, then the text label filling the rest (no detail label);
//   Value1    text label on the left, grey detail label right-aligned on the right;
//   Value2    small blue text label right-aligned in a narrow left column, detail after it;
//   Subtitle  text label above a smaller grey detail label.
// Cells are made by the table's data source, usually through the table's reuse pool: a cell
// that scrolls out is kept by its reuseIdentifier and handed out again after prepareForReuse.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Geometry.h"
#include "ui/View.h"

namespace ui {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4,
};
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

class TableViewCell : public View {
  public:
    static constexpr double kMargin = 15;        // left and right margin of the content
    static constexpr double kAccessoryGap = 10;  // between the content and the accessory
    static constexpr double kSeparatorHeight = 0.5;
    static constexpr double kDeleteButtonWidth = 82;

    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style,
                                                 std::string reuseIdentifier = {}) {
        return make<TableViewCell>(style, std::move(reuseIdentifier));
    }
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    ~TableViewCell() override;
    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called by the table before the cell is handed out again: clears selection, highlight,
    // editing and the delete confirmation (not the texts: the data source sets those).
    virtual void prepareForReuse();

    // ---- Parts ----
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // nullptr in the Default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown while selected or highlighted (a grey fill unless one is set).
    std::shared_ptr<View> selectedBackgroundView() const;
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    // ---- Accessory ----
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A custom accessory replaces the type's.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // The view shown at the right now (custom, the type's glyph or button), or nullptr.
    std::shared_ptr<View> currentAccessoryView() const { return shownAccessory_; }

    // ---- Selection ----
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s);
    bool isSelected() const { return selected_; }
    bool selected() const { return selected_; }
    void setSelected(bool on) { setSelected_animated(on, false); }
    virtual void setSelected_animated(bool on, bool animated);
    bool isHighlighted() const { return highlighted_; }
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool on) { setHighlighted_animated(on, false); }
    virtual void setHighlighted_animated(bool on, bool animated);

    // ---- Separator and indentation ----
    // Unset: the table's separator inset.
    std::optional<gfx::EdgeInsets> separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<gfx::EdgeInsets> inset);
    gfx::EdgeInsets effectiveSeparatorInset() const;
    const std::shared_ptr<View>& separatorView() const { return separatorView_; }
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double w);

    // ---- Editing ----
    bool isEditing() const { return editing_; }
    virtual void setEditing_animated(bool editing, bool animated);
    // The swipe-to-delete button, while it shows.
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }

    void layoutSubviews() override;

    // ---- Called by the table view ----
    void setTableStyleDefaults(bool separatorHidden, const gfx::Color& separatorColor,
                               gfx::EdgeInsets tableSeparatorInset);
    void showDeleteConfirmation(const std::string& title, std::function<void()> onTap);
    void hideDeleteConfirmation();
    // How far the content is pushed left (the delete confirmation's width while it shows).
    double swipeOffset() const { return swipeOffset_; }
    void setSwipeOffset(double offset);

  protected:
    void setUp() override;

  private:
    void updateAccessory();
    void updateSelectionLook(bool animated);
    void layoutStyle(const gfx::Rect& content);
    std::shared_ptr<TableView> tableView() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> defaultSelectedBackground_;
    std::shared_ptr<View> separatorView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> shownAccessory_;
    std::shared_ptr<Button> deleteButton_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    std::optional<gfx::EdgeInsets> separatorInset_;
    gfx::EdgeInsets tableSeparatorInset_{0, kMargin, 0, 0};
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
    double swipeOffset_ = 0;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};

}  // namespace ui
