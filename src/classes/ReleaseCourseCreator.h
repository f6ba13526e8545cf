#pragma once
// ReleaseCourseCreator: the table of a release screen and its data source, shared by the release
// screen and a class's member screen. One row per receiver (ReleaseCourseCell): the name, the check
// picture ("release_course_selected" when chosen, "release_course_unselected" when not)
// and a disclosure mark on class rows. The row's check button reports cellButtonClickedAt.
// ReleaseCourseCell is one such row (reuse identifier "courseRecieverId").

#include <cstddef>
#include <memory>

#include "gfx/Geometry.h"
#include "src/classes/ReleaseCourseReciever.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ViewController;
}  // namespace ui
class ReleaseCourseCreator;

class ReleaseCourseCreatorDelegate {
  public:
    virtual ~ReleaseCourseCreatorDelegate() = default;
    virtual void cellButtonClickedAt(const ui::IndexPath& indexPath) = 0;
};

class ReleaseCourseCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "courseRecieverId";

    static std::shared_ptr<ReleaseCourseCell> initWithStyle_reuseIdentifier_container(
        const std::shared_ptr<ReleaseCourseCreator>& container);
    ReleaseCourseCell();
    std::string className() const override { return "ReleaseCourseCell"; }
    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& stateImageView() const { return stateImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Button>& allButton() const { return allButton_; }

  private:
    void build();

    std::shared_ptr<ui::ImageView> stateImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Button> allButton_;
};

class ReleaseCourseCreator : public ui::TableViewDataSource,
                             public std::enable_shared_from_this<ReleaseCourseCreator> {
  public:
    static std::shared_ptr<ReleaseCourseCreator> create() {
        return std::make_shared<ReleaseCourseCreator>();
    }

    // Sizes a release screen and answers the frame of its table. On a tablet the screen takes the
    // popover's size (with its 44-point bar) before the table is laid in it: a table made for the
    // popover inside a screen-sized view would shrink to nothing when the view is fitted. On a
    // phone the table fills the landscape screen, less the bar in the black style.
    static gfx::Rect fitScreen_popContentSize_blackStyle(ui::ViewController& screen,
                                                         gfx::Size popContentSize, bool blackStyle);
    // A plain table over the receivers; its data source is this creator.
    std::shared_ptr<ui::TableView> createTableViewWithFrame_datas(const gfx::Rect& frame,
                                                                  const RecieverList& datas);
    void reloadTableViewWithData(const RecieverList& datas);
    // A row button's tag is its row.
    void allButtonClicked(ui::Control& button);

    void setDelegate(std::weak_ptr<ReleaseCourseCreatorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const RecieverList& dataArray() const { return dataArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    RecieverList dataArray_;
    std::shared_ptr<ui::TableView> tableView_;
    std::weak_ptr<ReleaseCourseCreatorDelegate> delegate_;
};
