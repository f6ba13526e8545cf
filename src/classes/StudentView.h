#pragma once
// StudentView: a student tile of the class-management screen: the avatar over the name. A tap
// posts "MsgClickedStudentView" (user information {"StudentId": the Student}); dragging the tile
// onto another class card moves the student there on the service and then asks the service to
// befriend the student with that class; dropping it on "新申请" takes the student out of the
// class. After a long press the tile can be deleted, which ends the teacher's relationship with
// the student. A successful move or delete posts "MsgDeleteStudent" with the tile, so the area
// closes the gap and the screen moves the member between its cached lists.
//
// The ids: sourceClassId is the class the tile belongs to, targetClassId the class it was last
// dropped on; -1 is "no class" on either side and is left out of the move form.

#include <cstdint>
#include <memory>
#include <string>

#include "src/Common/widgets/RemovableView.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui
class ManageClassViewController;
class RelationshipInfoManager;
class Student;
class TeacherServerCommunicator;

class StudentView : public RemovableView, public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kClickedMessage = "MsgClickedStudentView";
    static constexpr const char* kDeleteMessage = "MsgDeleteStudent";
    static constexpr const char* kAddToClassMessage = "MsgAddStudentToClass";
    static constexpr const char* kCapturedMessage = "MsgCapturdedStudent";
    static constexpr const char* kBackMessage = "MsgBackToOriginalClass";
    static constexpr std::int64_t kTagDelete = 0;
    static constexpr std::int64_t kTagMove = 1;
    static constexpr std::int64_t kTagFriend = 2;
    static constexpr double kWidth = 80, kHeight = 120;
    static constexpr double kMoveSeconds = 0.5;

    static std::shared_ptr<StudentView> initWithInfo(std::shared_ptr<Student> student);
    explicit StudentView(std::shared_ptr<Student> student);
    ~StudentView() override;
    std::string className() const override { return "StudentView"; }

    bool hasAvatar() const;
    void setDefautAvatar();
    void setSelectedInoClassAvatar();
    void updateIndexLabel() {}
    void handleTap();
    void handleFreePan(ui::GestureRecognizer& recognizer);
    void askForChangeClass();
    void askForChangeClassFrom_to(std::int64_t sourceClassId, std::int64_t targetClassId);
    void resetPositionInNoClassContainer();
    void createFriendsRelationship();
    void executeRemoveAction() override;
    void actionAfterRemoveSelf() override;
    bool canShowDeleteButton(const base::Value& pressedView) override;
    void backToOriginalClass();

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    const std::shared_ptr<Student>& studentInfo() const { return studentInfo_; }
    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t index) { index_ = index; }
    std::int64_t sourceClassId() const { return sourceClassId_; }
    void setSourceClassId(std::int64_t id) { sourceClassId_ = id; }
    std::int64_t targetClassId() const { return targetClassId_; }
    void setTargetClassId(std::int64_t id) { targetClassId_ = id; }
    bool fromNoClass() const { return fromNoClass_; }
    void setFromNoClass(bool on) { fromNoClass_ = on; }
    bool isCaptured() const { return isCaptured_; }
    void setIsCaptured(bool on) { isCaptured_ = on; }
    gfx::Point originalPosition() const { return originalPosition_; }
    void setOriginalPosition(gfx::Point p) { originalPosition_ = p; }
    gfx::Point disappearPosition() const { return disappearPosition_; }
    void setDisappearPosition(gfx::Point p) { disappearPosition_ = p; }
    std::shared_ptr<ui::View> originalSuperview() const { return originalSuperview_.lock(); }
    void setOriginalSuperview(std::weak_ptr<ui::View> v) { originalSuperview_ = std::move(v); }
    std::shared_ptr<ui::TableView> classContainer() const { return classContainer_.lock(); }
    void setClassContainer(std::weak_ptr<ui::TableView> v) { classContainer_ = std::move(v); }
    std::shared_ptr<ui::View> manageClassContainer() const { return manageClassContainer_.lock(); }
    void setManageClassContainer(std::weak_ptr<ui::View> v) {
        manageClassContainer_ = std::move(v);
    }
    std::shared_ptr<ManageClassViewController> manageClassVC() const {
        return manageClassVC_.lock();
    }
    void setManageClassVC(std::weak_ptr<ManageClassViewController> vc) {
        manageClassVC_ = std::move(vc);
    }
    std::int64_t toClassId() const { return toClassId_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

    // The tile's picture, name and gestures, made when it first joins a view (a tile off screen
    // costs only its record). The area the tile lies in passes the delete state's messages on to
    // the tiles with content, and to a tile that gets its content while the state lasts.
    void makeContentIfNeeded();
    bool hasContent() const { return nameLabel_ != nullptr; }
    void didMoveToSuperview() override;

  protected:
    void setUp() override;

  private:
    void prepareCommunicator();
    // A tile whose delete the service refused comes back to its place in its area.
    void comeBackAfterFailedDelete();

    std::shared_ptr<Student> studentInfo_;
    std::int64_t index_ = 0;
    std::int64_t sourceClassId_ = -1;
    std::int64_t targetClassId_ = -1;
    std::int64_t toClassId_ = -1;
    bool fromNoClass_ = true;
    bool isCaptured_ = false;
    gfx::Point originalPosition_;
    gfx::Point disappearPosition_;
    std::weak_ptr<ui::View> originalSuperview_;
    std::weak_ptr<ui::TableView> classContainer_;
    std::weak_ptr<ui::View> manageClassContainer_;
    std::weak_ptr<ManageClassViewController> manageClassVC_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<RelationshipInfoManager> relationshipInfoManager_;
};
