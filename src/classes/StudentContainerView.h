#pragma once
// The student area of the class-management screen: the class name as a title over a grid of
// student tiles, five to a row. For "新申请" (class id -1) the invitation cards of the pending
// applications follow the tiles, two to a row; any other class has the "查看班级学情" button. When
// a tile leaves (moved or deleted: "MsgDeleteStudent") the tiles after it close the gap and the
// cards move up; "MsgEditingClassName" retitles the area while the class name is edited.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/NotificationCenter.h"
#include "src/Common/widgets/RemovableView.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class Label;
class ScrollView;
class ScrollViewDelegate;
}  // namespace ui
class InviteView;
class StudentView;
class TeacherServerCommunicator;

class StudentContainerBaseView : public RemovableView, public ServerCommunicatorDelegate {
  public:
    explicit StudentContainerBaseView(const gfx::Rect& frame) : RemovableView(frame) {}
    ~StudentContainerBaseView() override;
    std::string className() const override { return "StudentContainerBaseView"; }

    virtual void addStudent(const std::shared_ptr<StudentView>& tile);
    virtual std::int64_t getClassId() const { return -1; }
    bool canShowDeleteButton(const base::Value&) override { return false; }
    void createServerCommunicator();

    const std::vector<std::shared_ptr<StudentView>>& studentArray() const { return studentArray_; }
    std::vector<std::shared_ptr<InviteView>>& inviteArray() { return inviteArray_; }
    std::shared_ptr<ui::View> manageClassContainer() const { return manageClassContainer_.lock(); }
    void setManageClassContainer(std::weak_ptr<ui::View> v) {
        manageClassContainer_ = std::move(v);
    }

  protected:
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::weak_ptr<ui::View> manageClassContainer_;
    std::vector<std::shared_ptr<StudentView>> studentArray_;
    std::vector<std::shared_ptr<InviteView>> inviteArray_;
};

class StudentContainerView : public StudentContainerBaseView {
  public:
    static constexpr int kColumns = 5;
    static constexpr double kScrollTop = 227;
    static constexpr double kMoveSeconds = 0.5;
    static constexpr const char* kEditingClassNameMessage = "MsgEditingClassName";
    static constexpr const char* kRemoveStudentMessage = "MsgRemoveStudentFromClass";
    static constexpr const char* kStudyDetailTitle = "查看班级学情  ";

    static std::shared_ptr<StudentContainerView>
    initWithFrame_studentArray_inviteArray_classId_className(
        const gfx::Rect& frame, const std::vector<std::shared_ptr<StudentView>>& tiles,
        const std::optional<std::vector<std::shared_ptr<InviteView>>>& cards, std::int64_t classId,
        const std::string& className);
    static std::shared_ptr<StudentContainerView> initWithFrame_studentArray_classId_className(
        const gfx::Rect& frame, const std::vector<std::shared_ptr<StudentView>>& tiles,
        std::int64_t classId, const std::string& className);

    StudentContainerView(const gfx::Rect& frame, std::vector<std::shared_ptr<StudentView>> tiles,
                         std::optional<std::vector<std::shared_ptr<InviteView>>> cards,
                         std::int64_t classId, std::string className);
    std::string className() const override { return "StudentContainerView"; }

    void addStudent(const std::shared_ptr<StudentView>& tile) override;
    // Tiles new to the area (none of them listed yet) put after the others at once.
    void addNewStudents(const std::vector<std::shared_ptr<StudentView>>& tiles);
    // The area's content reaches to where `count` tiles end, before they are all made.
    void makeRoomForTiles(std::size_t count);
    std::int64_t getClassId() const override { return classId_; }
    // The grid place (centre) of the tile with index i, and placing the tile there.
    gfx::Point getStudentViewPosition_byIndex(const ui::View& tile, std::int64_t index) const;
    void setStudentViewPosition_byIndex(const std::shared_ptr<StudentView>& tile,
                                        std::int64_t index);
    gfx::Point getInviteViewPosition_byIndex(const ui::View& card, std::int64_t index) const;
    void setInviteViewPosition_byIndex(const std::shared_ptr<ui::View>& card, std::int64_t index);
    void resetInviteViewsPositions();
    void handleDeleteStudent(const base::Notification& notification);
    void handleEditingClassName(const base::Notification& notification);
    void showClassScoreDetailView();
    void handleTap();

    void setShowClassStudyDetail(std::function<void()> cb) {
        showClassStudyDetail_ = std::move(cb);
    }
    const std::shared_ptr<ui::ScrollView>& scrollArea() const { return scrollArea_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    bool fromNoClass() const { return false; }
    // Tiles join the scroll area when they come near its visible part, so a class of thousands
    // makes the views of a few screens of them, not of all: this puts the tiles of the rows
    // within a screen of the visible part into the area, each once (afterwards a tile comes and
    // goes by its own moves).
    void placeVisibleTiles();
    // The delete state as it reaches the tiles: passed on to those with content.
    void showTilesDeleteButtons(const base::Notification& notification);
    void hideTilesDeleteButtons();

  protected:
    void setUp() override;

  private:
    void growContentTo(double bottom);
    // Puts a tile at its index's place in the area, not yet shown; gives the place's bottom.
    double setTilePlace(StudentView& tile);

    std::int64_t classId_;
    std::string className_;
    std::function<void()> showClassStudyDetail_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ScrollView> scrollArea_;
    base::ObserverToken deleteObserver_;
    base::ObserverToken removeObserver_;
    base::ObserverToken renameObserver_;
    base::ObserverToken tilesDeleteShowObserver_;
    base::ObserverToken tilesDeleteHideObserver_;
    // The long press's message while the delete state lasts.
    std::optional<base::Notification> deleteState_;
    std::unordered_set<const StudentView*> placed_;
    std::shared_ptr<ui::ScrollViewDelegate> scrollWatcher_;
};
