#pragma once
// InviteView: the invitation card of one pending application, in the area of "新申请": avatar,
// name, the student's message, and the buttons "拒绝" and "接受". Accepting turns the card into a
// student tile of the area at once (it flies from the card's avatar to its place in the grid);
// refusing asks for an optional reason (at most 32, a Chinese character counting 1). Either
// answer posts "MsgFindNewRelationShipDone"; a failure shows "操作失败" and keeps the card.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/classes/ApplyMessage.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace ui
class ManageClassViewController;
class Student;
class TeacherServerCommunicator;

class InviteView : public ui::View, public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kTagAccept = 0;
    static constexpr std::int64_t kTagRefuse = 1;
    static constexpr std::int64_t kReasonLimit = 32;
    static constexpr double kMoveSeconds = 0.5;

    static std::shared_ptr<InviteView> initWithApplyInfo(const ApplyMessage& apply) {
        return make<InviteView>(apply);
    }
    explicit InviteView(ApplyMessage apply) : applyInfo_(std::move(apply)) {}
    ~InviteView() override;
    std::string className() const override { return "InviteView"; }

    void acceptInvite();
    void refusedInvite();
    void agree();
    void reject();
    // Checks the reason and, when it passes, sends the refusal with it.
    void askForReject(const std::string& reason);
    void initServerCommunicator();

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    const ApplyMessage& applyInfo() const { return applyInfo_; }
    const std::shared_ptr<Student>& studentInfo() const { return studentInfo_; }
    void setStudentInfo(std::shared_ptr<Student> s) { studentInfo_ = std::move(s); }
    void setManageVC(std::weak_ptr<ManageClassViewController> vc) { manageVC_ = std::move(vc); }
    const std::shared_ptr<ui::Button>& acceptButton() const { return acceptButton_; }
    const std::shared_ptr<ui::Button>& refuseButton() const { return refuseButton_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }

  protected:
    void setUp() override;

  private:
    void setBackgroundPicture(const char* name);

    ApplyMessage applyInfo_;
    std::shared_ptr<Student> studentInfo_;
    std::weak_ptr<ManageClassViewController> manageVC_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::TextView> messageView_;
    std::shared_ptr<ui::Button> acceptButton_;
    std::shared_ptr<ui::Button> refuseButton_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
