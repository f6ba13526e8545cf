#pragma once
// ApplyMessageView: one application as a card of the application list screen: avatar, name, the
// student's message, and the buttons "接受" and "拒绝". Accepting or refusing (with an optional
// reason of at most 32, a Chinese character counting 1) goes to the service; once it has taken
// the answer, the card asks for the pending applications again, and only when that list arrives
// does it say "操作成功", shrink into its centre and post "MsgApplyMessageDone" with itself.
// Any failure on the way says "操作失败" and keeps the card, which can be answered again.

#include <cstdint>
#include <memory>

#include "src/classes/ApplyMessage.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class RelationshipInfoManager;
class TeacherServerCommunicator;

class ApplyMessageView : public ui::View, public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kDoneMessage = "MsgApplyMessageDone";
    static constexpr std::int64_t kReasonLimit = 32;
    static constexpr double kLeaveSeconds = 0.5;

    static std::shared_ptr<ApplyMessageView> initWithApplyMessage(const ApplyMessage& apply) {
        return make<ApplyMessageView>(apply);
    }
    explicit ApplyMessageView(ApplyMessage apply) : applyMessage_(std::move(apply)) {}
    ~ApplyMessageView() override;
    std::string className() const override { return "ApplyMessageView"; }

    void agree();
    void reject();
    // Checks the reason and, when it passes, sends the refusal with it.
    void askForReject(const std::string& reason);
    void createServerCommunicator();
    void requestRelationship();

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t index) { index_ = index; }
    const ApplyMessage& applyMessage() const { return applyMessage_; }
    const std::shared_ptr<ui::Button>& acceptButton() const { return acceptButton_; }
    const std::shared_ptr<ui::Button>& rejectButton() const { return rejectButton_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }

  protected:
    void setUp() override;

  private:
    void relationshipLoaded();

    std::int64_t index_ = 0;
    ApplyMessage applyMessage_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::Button> acceptButton_;
    std::shared_ptr<ui::Button> rejectButton_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<RelationshipInfoManager> relationshipManager_;
};
