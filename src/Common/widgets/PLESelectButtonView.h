#pragma once
// PLESelectButtonView: a drop-down selector. Closed, it is a button showing the chosen text
// and a down arrow; open, it grows to the frame it was made with and lists the options under
// the button (up arrow). Choosing an option closes it, shows the option on the button and tells
// the delegate once. Callers set the button height first (it builds the button and the list),
// then the texts, font, row height, alpha, title and delegate, then open or close it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SelectButtonViewDelegate {
  public:
    virtual ~SelectButtonViewDelegate() = default;
    virtual void didSelectRowAtIndexPath(const ui::IndexPath& indexPath) = 0;
};

class PLESelectButtonView : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr double kAnimationDuration = 0.6;

    static std::shared_ptr<PLESelectButtonView> initWithFrame(const gfx::Rect& frame) {
        return make<PLESelectButtonView>(frame);
    }
    explicit PLESelectButtonView(const gfx::Rect& frame) : ui::View(frame), customFrame_(frame) {}
    std::string className() const override { return "PLESelectButtonView"; }

    const gfx::Rect& customFrame() const { return customFrame_; }
    void setButtonHeight(double height);
    double buttonHeight() const { return buttonHeight_; }
    void setTableViewTextLableArray(std::vector<std::string> texts) {
        tableViewTextLableArray_ = std::move(texts);
    }
    const std::vector<std::string>& tableViewTextLableArray() const {
        return tableViewTextLableArray_;
    }
    void setTableViewRowHeight(double h) { tableViewRowHeight_ = h; }
    void setButtonBackGroundImage(gfx::ImagePtr image) {
        buttonBackGroundImage_ = std::move(image);
    }
    void setButtonBackGroundColor(std::optional<gfx::Color> c) { buttonBackGroundColor_ = c; }
    void setButtonDefaultTitle(std::string title) { buttonDefaultTitle_ = std::move(title); }
    const std::string& buttonDefaultTitle() const { return buttonDefaultTitle_; }
    void setButtonTitleFontName(std::string name) { buttonTitleFontName_ = std::move(name); }
    void setButtonTitleFontSize(int size) { buttonTitleFontSize_ = size; }
    void setBackColorAlpha(double alpha);
    void setDelegate(std::weak_ptr<SelectButtonViewDelegate> d) { delegate_ = std::move(d); }

    void createButton();
    void createTableView();
    void btnTouched();
    void openTableView();
    void closeTableView();
    bool isOpen() const;

    const std::shared_ptr<ui::Button>& button() const { return button_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // ---- The option list ----
    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return tableViewTextLableArray_.size();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return tableViewRowHeight_;
    }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&,
                                                               std::size_t) override {
        return nullptr;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

  private:
    gfx::Rect customFrame_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> arrowImageView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::string> tableViewTextLableArray_;
    double tableViewRowHeight_ = 44;
    double buttonHeight_ = 0;
    gfx::ImagePtr buttonBackGroundImage_;
    std::optional<gfx::Color> buttonBackGroundColor_;
    std::string buttonDefaultTitle_;
    std::string buttonTitleFontName_;
    int buttonTitleFontSize_ = 17;
    double backColorAlpha_ = 1;
    std::weak_ptr<SelectButtonViewDelegate> delegate_;
};
