#pragma once
// PreferenceSettingInfoView: one question of the preference wizard. A title and an optional note
// over a header picture, then a white rounded panel holding the table of choices. Rows are
// objects {"value", "text"} (the text is shown, the value stored and sent) or plain strings.
// A single-choice page keeps its answer in selectedItemString (the value) and
// selectedDisplayItemString (the text); a multiple-choice page in selectedItemArray, as 1-based
// row numbers in decimal text. A dependent page (the textbook page) is hidden by the wizard when
// the earlier answer gives it no rows.
//
// PreferenceLayout holds the wizard's measures for the current device and edition.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

struct PreferenceLayout {
    double tableHeight = 0;  // after the reductions
    double tableTop = 0;
    double tableX = 0;  // also the confirm button's x on the first page
    double tableWidth = 0;
    double gap = 0;  // from the table to the confirm button
    double rowHeight = 0;
    double buttonWidth = 0;
    double buttonHeight = 0;
    double buttonFont = 0;
    double rowFont = 0;
    double titleFont = 0;
    double noteFont = 0;
    double titleY = 0;
    double noteGap = 0;
    double scale = 1;             // 1 on tablets, 0.854 on phones
    double headerFactor = 1;      // the header picture's extra factor (4.7-inch phones)
    double fixedHeaderWidth = 0;  // 5.5-inch phones give the header picture a fixed size
    double fixedHeaderHeight = 0;

    double buttonY() const { return tableTop + tableHeight + gap; }
    // The measures of the current device: tablets by edition, phones by screen size.
    static PreferenceLayout current(bool teacherEdition, bool fullScreen, bool shortStyle);
};

class PreferenceSettingInfoView : public ui::View,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    using DidSelectCell = std::function<void(const ui::IndexPath&)>;

    using ui::View::View;
    static std::shared_ptr<PreferenceSettingInfoView> initWithFrame_shortStyle_isFullScreen(
        const gfx::Rect& frame, bool shortStyle, bool fullScreen);
    std::string className() const override { return "PreferenceSettingInfoView"; }

    // ---- Content, set before loadSubViews ----
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& subTitle() const { return subTitle_; }
    void setSubTitle(std::string note) { subTitle_ = std::move(note); }
    const base::Value& dataSource() const { return dataSource_; }
    void setDataSource(base::Value rows) { dataSource_ = std::move(rows); }
    const std::shared_ptr<const gfx::Image>& headerImage() const { return headerImage_; }
    void setHeaderImage(std::shared_ptr<const gfx::Image> image) {
        headerImage_ = std::move(image);
    }
    const std::shared_ptr<const gfx::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<const gfx::Image> image) {
        backgroundImage_ = std::move(image);
    }
    bool isMutableChoice() const { return isMutableChoice_; }
    void setIsMutableChoice(bool on) { isMutableChoice_ = on; }
    bool isDependOnOthers() const { return isDependOnOthers_; }
    void setIsDependOnOthers(bool on) { isDependOnOthers_ = on; }
    void setDidSelectCell(DidSelectCell block) { didSelectCell_ = std::move(block); }

    // ---- Answers ----
    const std::optional<std::string>& selectedItemString() const { return selectedItemString_; }
    void setSelectedItemString(std::optional<std::string> v) { selectedItemString_ = std::move(v); }
    const std::optional<std::string>& selectedDisplayItemString() const {
        return selectedDisplayItemString_;
    }
    void setSelectedDisplayItemString(std::optional<std::string> v) {
        selectedDisplayItemString_ = std::move(v);
    }
    std::vector<std::string>& selectedItemArray() { return selectedItemArray_; }
    const std::vector<std::string>& selectedItemArray() const { return selectedItemArray_; }
    // A non-empty answer or shown answer (the paging rule's test).
    bool hasSelection() const;
    // hasSelection() or a chosen row of a multiple-choice page (the completeness rule's test).
    bool isAnswered() const { return hasSelection() || !selectedItemArray_.empty(); }

    // ---- Parts and measures ----
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<ui::ImageView>& headerImageView() const { return headerImageView_; }
    bool isShort() const { return isShort_; }
    bool fullScreenFlag() const { return fullScreenFlag_; }
    double tableViewHeight() const { return layout_.tableHeight; }
    double tableViewX() const { return layout_.tableX; }
    double scale() const { return layout_.scale; }

    // Builds the table, then the header picture, then the labels.
    void loadSubViews();
    // Reloads the rows; with an answer, scrolls its row to the top.
    void reloadTableView();
    // The first chosen row, or -1.
    int getSelectedItemIndex() const;
    bool isCellSelectedAtIndex(std::size_t index) const;
    // The row's shown text ("text" of an object row, or the plain string); empty outside.
    std::string rowTextAt(std::size_t index) const;

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return layout_.rowHeight;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

  private:
    std::string title_;
    std::string subTitle_;
    base::Value dataSource_;
    std::shared_ptr<const gfx::Image> headerImage_;
    std::shared_ptr<const gfx::Image> backgroundImage_;
    bool isMutableChoice_ = false;
    bool isDependOnOthers_ = false;
    DidSelectCell didSelectCell_;
    std::optional<std::string> selectedItemString_;
    std::optional<std::string> selectedDisplayItemString_;
    std::vector<std::string> selectedItemArray_;
    bool isShort_ = false;
    bool fullScreenFlag_ = false;
    PreferenceLayout layout_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
};
