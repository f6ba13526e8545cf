#pragma once
// ManageClassCell: one row of the class column: a rounded picture card that shows a class (cover,
// name, member count, edit button), the entry "新申请" (name and the new-application mark), or
// the add row (a plus picture over "增加班级"). A class card also carries its editing look: the
// name becomes editable with a "完成" button, and a strip with "删除班级" and "更换班级封面"
// slides down over the picture. Only the selected card shows its cover; an unselected card is
// white with black text. The screen draws and wires the cards; a card arranges its own views and
// answers the three editing notices for its whole life.

#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace ui

class ManageClassCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "classCellId";
    static constexpr const char* kCanEditMessage = "MsgManageClassCellCanEdit";
    static constexpr const char* kCannotEditMessage = "MsgManageClassCellCannotEdit";
    static constexpr const char* kResignMessage = "MsgManageClassCellEditViewResignFirstResponder";
    static constexpr const char* kDefaultCover = "recommend_default_course_cover.jpeg";
    static constexpr double kStripSeconds = 0.5;

    static std::shared_ptr<ManageClassCell> create() { return ui::View::make<ManageClassCell>(); }
    ManageClassCell();
    ~ManageClassCell() override;
    std::string className() const override { return "ManageClassCell"; }

    // The look of a class.
    void showStudentInfolViews();
    // Count and edit button hidden; with isAdd the add row, else with hasNew the mark of
    // "新申请" with news.
    void hideStudentInfolViewsIsAdd_hasNew(bool isAdd, bool hasNew);
    void showSelectedStateSubviews();
    void showUnSelectedStateSubviews();
    // The drop-place look while a student tile is dragged, and back.
    void classAddSelectedView();
    void classRemoveSelectedView();
    bool isDropPlace() const { return dropPlace_; }
    void editButtonClicked();
    void doneButtonClicked();
    void titleViewResignFirstResponder();
    void setCellCanEdit();
    void setCellCannotEdit();
    void handleKeyboardWillHide();
    // Title height 36 for one line of text, 50 for more, the text centred between insets.
    void setTextViewPosition();

    const std::shared_ptr<ui::TextView>& titleTextView() const { return titleTextView_; }
    const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::Label>& studentCountLabel() const { return studentCountLabel_; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<ui::Button>& changeClassCoverImageButton() const {
        return changeClassCoverImageButton_;
    }
    const std::shared_ptr<ui::ImageView>& classCoverImageView() const {
        return classCoverImageView_;
    }
    const std::shared_ptr<ui::View>& backGroundShadeView() const { return backGroundShadeView_; }
    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<ui::View>& buttonStrip() const { return buttonStrip_; }
    const std::shared_ptr<ui::ImageView>& addImageView() const { return addImageView_; }
    const std::shared_ptr<ui::Label>& addLabel() const { return addLabel_; }
    const std::shared_ptr<ui::ImageView>& newApplyMark() const { return newApplyMark_; }
    bool isEditingTitle() const { return editingTitle_; }

  protected:
    void setUp() override;

  private:
    void slideStrip(bool down);
    void showTitleAsShown();

    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::ImageView> classCoverImageView_;
    std::shared_ptr<ui::View> pictureShade_;
    std::shared_ptr<ui::View> backGroundShadeView_;
    std::shared_ptr<ui::View> buttonStrip_;
    std::shared_ptr<ui::Button> deleteButton_;
    std::shared_ptr<ui::Button> changeClassCoverImageButton_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::Button> editButton_;
    std::shared_ptr<ui::View> titleArea_;
    std::shared_ptr<ui::TextView> titleTextView_;
    std::shared_ptr<ui::Label> studentCountLabel_;
    std::shared_ptr<ui::ImageView> addImageView_;
    std::shared_ptr<ui::Label> addLabel_;
    std::shared_ptr<ui::ImageView> newApplyMark_;
    bool dropPlace_ = false;
    bool editingTitle_ = false;
    bool selectedLook_ = false;
    base::ObserverToken canEditObserver_;
    base::ObserverToken cannotEditObserver_;
    base::ObserverToken resignObserver_;
    base::ObserverToken textObserver_;
};
