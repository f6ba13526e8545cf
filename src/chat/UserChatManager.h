#pragma once
// UserChatManager: the process-wide helper of the chat screens. It fetches the user's chat
// friends from the server (GET /user/relationship/easemob) and keeps them per user in
// "ContactList.info" (a keyed archive of the server's entries less the user's own), hands each
// answer to one weakly held delegate, keeps the one "recording" title view of the chat screens,
// and turns a conversation into the time, unread count and summary its row shows. `clear` ends
// the running request and forgets the title view at a user or edition switch.
//
// Chatter: one row of the conversation lists: a conversation of the chat client (named by its
// chatter, the peer's chat account) and what the friends list knows of the peer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"

class ServerCommunicator;
namespace base {
class Timer;
}
namespace ui {
class Label;
class View;
}  // namespace ui

class UserChatManagerDelegate {
  public:
    virtual ~UserChatManagerDelegate() = default;
    // success with the server's whole list; failure with nil.
    virtual void didGetFriendsList_list(bool success, const base::Value& list) = 0;
};

struct Chatter {
    std::string userId;  // decimal text; "" when the peer is not a friend
    std::string userName;
    std::string headImageUrlString;
    std::string conversation;  // the chat client's conversation: the peer's chat account
    bool isFriend = false;
    bool isTeacher = false;
};

class UserChatManager {
  public:
    static UserChatManager& sharedInstance();
    // Tests: drops the instance's request, title view and delegate.
    static void resetForTesting();

    void setDelegate(std::weak_ptr<UserChatManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<UserChatManagerDelegate> delegate() const { return delegate_.lock(); }

    // Ends the running request and asks for the friends list again (nothing without a token).
    void getFriendsList();
    // The cached list of the logged-in user, nil when there is none.
    base::Value getFriendsListFromLocal() const;
    void saveFriendsListToLocal(const base::Value& list) const;

    // The recording title view: 1 recording (dots animate every 0.3 s), 2 finger outside,
    // 3 recording failed, 4 too short; any other state stops the dots and gives nullptr.
    std::shared_ptr<ui::View> createTitleViewWithState(std::int64_t state);
    void setTitleColor_subColor(const gfx::Color& title, const gfx::Color& sub);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subLabel() const { return subLabel_; }
    bool isDotTimerRunning() const { return timer_ != nullptr; }

    // The row texts of a conversation (named by its chatter).
    std::string lastMessageTimeByConversation(const std::string& chatter) const;
    std::int64_t unreadMessageCountByConversation(const std::string& chatter) const;
    std::string subTitleMessageByConversation(const std::string& chatter) const;

    void clear();

  private:
    class Listener;
    friend class Listener;
    void handleAnswer(const base::Value& parsed, bool parsedOk);
    void handleFailure();
    void createTitleViewWithTitle_subTitle(const std::string& title,
                                           const std::optional<std::string>& subTitle);
    void tick();
    static std::optional<std::string> cachePath();

    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::shared_ptr<Listener> listener_;
    std::weak_ptr<UserChatManagerDelegate> delegate_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subLabel_;
    std::optional<gfx::Color> titleColor_;
    std::optional<gfx::Color> subColor_;
    std::shared_ptr<base::Timer> timer_;
    std::int64_t count_ = 1;
};
