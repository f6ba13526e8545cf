#pragma once
// TeacherConversationViewController: the teacher's message centre. On tablets the conversation
// list is a 360-point column on the left with the chat of the chosen conversation beside it, and
// "清除全部记录" clears every conversation; on phones (the "消息" tab of the teacher home) the list
// fills the page, a chosen conversation's chat is pushed, and a button opens the contact book.
// Until the teacher has friends, or a conversation with a message, a help picture shows instead.
//
// Openers (the class screen, a student's card) set the chatter id, hasStudent and the back-bar
// style before the view loads; with a chatter id that student's conversation opens at once.
// A change of the unread count ("MsgDidUnreadCountChanged", posted by the home screen) rebuilds
// the list; a message sent in the chat moves its conversation to the top.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/chat/UserChatManager.h"
#include "ui/ViewController.h"

namespace ui {
class ImageView;
class NavigationController;
}  // namespace ui
class ChatViewController;
class TeacherContactViewController;

class TeacherConversationViewController : public ui::ViewController,
                                          public UserChatManagerDelegate {
  public:
    static constexpr double kTabletListWidth = 360;
    static constexpr double kTabletChatWidth = 664;
    // The status and navigation bars' height over the centre's view.
    static constexpr double kBarHeight = 64;
    static constexpr const char* kClearAllTitle = "清除全部记录";

    static std::shared_ptr<TeacherConversationViewController> create() {
        return ui::ViewController::make<TeacherConversationViewController>();
    }
    static std::shared_ptr<TeacherConversationViewController>
    initWithHideMainNavigationBarWhenDisappear(bool hide);
    ~TeacherConversationViewController() override;
    std::string className() const override { return "TeacherConversationViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    const std::optional<std::string>& chatterId() const { return chatterId_; }
    void setChatterId(std::optional<std::string> id) { chatterId_ = std::move(id); }
    bool hasStudent() const { return hasStudent_; }
    void setHasStudent(bool v) { hasStudent_ = v; }
    // 0 for the tab; 1 when an opener has put its own white back button on the centre.
    std::int64_t backBarStyle() const { return backBarStyle_; }
    void setBackBarStyle(std::int64_t style) { backBarStyle_ = style; }
    bool hideNavigation() const { return hideNavigation_; }
    void popSelf();

    // A student's card opens the centre on that student's conversation (chatterId: the user id
    // as decimal text). From a list it goes on the statistics window's navigation, from the
    // course cover on the course page's, else on the main screen's (`mainNavigation`, as the
    // shell finds it) with the white back button.
    static std::shared_ptr<TeacherConversationViewController> openForStudent(
        const std::string& chatterId, bool fromCover, bool fromList,
        const std::shared_ptr<ui::NavigationController>& mainNavigation);

    void createChatterList();
    void createChatViewWithChater(const Chatter& chatter);
    // 0 no friends, 1 friends without a conversation with a message, 2 conversations exist.
    void updateHelpImageView(std::int64_t state);
    void handleDidUnreadCountChanged();
    void reloadFriendsList();
    void clearAllConversations();
    void ManageContacts();
    void didGetFriendsList_list(bool success, const base::Value& list) override;

    const std::shared_ptr<TeacherContactViewController>& contactList() const { return tcVC_; }
    const std::shared_ptr<ChatViewController>& chatViewController() const { return chatVC_; }
    const std::shared_ptr<ui::View>& listView() const { return listView_; }
    // The help picture on show; nullptr when none.
    const std::shared_ptr<ui::ImageView>& helpImageView() const { return noContactHelpImageView_; }

  private:
    void checkHasStudent();
    void applyBarLook();
    void removeChatView();

    std::optional<std::string> chatterId_;
    bool hasStudent_ = false;
    std::int64_t backBarStyle_ = 0;
    bool hideNavigation_ = false;
    std::shared_ptr<ui::View> listView_;
    std::shared_ptr<ui::View> columnSeparator_;
    std::shared_ptr<TeacherContactViewController> tcVC_;
    std::shared_ptr<ChatViewController> chatVC_;
    std::shared_ptr<ui::ImageView> noContactHelpImageView_;
    base::ObserverToken unreadObserver_;
};
