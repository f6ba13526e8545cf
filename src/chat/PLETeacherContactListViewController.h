#pragma once
// The two screens of the contact list:
//
// PLETeacherContactListViewController: the teacher's contact book ("通讯录"), with the search bar.
// Choosing a contact, or a customer-service account, pushes the chat with that partner, so a
// teacher can write to anyone who has not written yet.
//
// FriendsListViewController: the recipient list of a question or of a request to evaluate a
// recording, without search bar. A choice goes to the opener's block; in guidance mode the
// guidance chat is pushed first. Leaving by its back button posts "MsgDidSendQuestionsToTeacher".

#include <functional>
#include <memory>

#include "src/chat/PLEContactListViewController.h"

class PLETeacherContactListViewController : public PLEContactListViewController {
  public:
    static constexpr const char* kTitle = "通讯录";

    static std::shared_ptr<PLETeacherContactListViewController> create() {
        return ui::ViewController::make<PLETeacherContactListViewController>();
    }
    std::string className() const override { return "PLETeacherContactListViewController"; }
    void viewDidLoad() override;
    void back();
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

  protected:
    std::string cellIdentifier() const override { return "TeacherContactListFlag"; }
};

class FriendsListViewController : public PLEContactListViewController {
  public:
    static constexpr const char* kQuestionTitle = "把疑问发送给";
    static constexpr const char* kGuidanceTitle = "求点评";

    static std::shared_ptr<FriendsListViewController> initWithArray(const base::Value& friends);
    std::string className() const override { return "FriendsListViewController"; }
    void viewDidLoad() override;

    bool showForGuidance() const { return showForGuidance_; }
    void setShowForGuidance(bool on) { showForGuidance_ = on; }
    void setDidSelectedFriend(std::function<void(const PLEContactUser&)> block) {
        didSelectedFriend_ = std::move(block);
    }
    void back();
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

  protected:
    std::string cellIdentifier() const override { return "FriendListFlag"; }

  private:
    bool showForGuidance_ = false;
    std::function<void(const PLEContactUser&)> didSelectedFriend_;
};
