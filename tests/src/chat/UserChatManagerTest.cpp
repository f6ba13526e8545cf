// The friends cache and the chat title view: the list from the local service cached without the
// user's own entry, the cache kept through failures and broken replies, a replaced request never
// answering, the recording dots on the virtual clock, and a conversation's row texts.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Date.h"
#include "base/FileManager.h"
#include "services/ChatClient.h"
#include "services/ChatKit.h"
#include "services/LoopbackChatTransport.h"
#include "src/Common/state/PathTools.h"
#include "src/chat/UserChatManager.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"

namespace {

// Records each friends callback as a success flag and list, in arrival order. The calls pile up
// for the whole test, so a test reads them by position and waits on their count.
struct FriendsDelegate : UserChatManagerDelegate {
    std::vector<std::pair<bool, base::Value>> calls;
    void didGetFriendsList_list(bool success, const base::Value& list) override {
        calls.emplace_back(success, list);
    }
};

// Takes the chat account names in list order, so comparing the result with a vector checks the
// order of the entries as well as their presence.
std::vector<std::string> chatNames(const base::Value& list) {
    std::vector<std::string> names;
    for (const auto& entry : list.items())
        names.push_back(entry.get("easemob_username").stringValue());
    return names;
}

class UserChatManagerTest : public nettest::NetWorld {
  protected:
    // The manager is one shared instance, so each test hands it a fresh recorder and its counts
    // start from zero. The fixture holds its own reference, which keeps the recorder readable
    // throughout the test.
    void SetUp() override {
        NetWorld::SetUp();
        delegate_ = std::make_shared<FriendsDelegate>();
        manager().setDelegate(delegate_);
    }
    static UserChatManager& manager() { return UserChatManager::sharedInstance(); }
    // The argument is the total number of callbacks since SetUp, not the number of new ones. A
    // second fetch in the same test must pass 2; with 1 the wait would end at once on the earlier
    // reply.
    bool fetch(std::size_t calls = 1) {
        manager().getFriendsList();
        return runUntil([&] { return delegate_->calls.size() >= calls; });
    }
    std::shared_ptr<FriendsDelegate> delegate_;
};

TEST_F(UserChatManagerTest, CachesTheFriendsWithoutTheUsersOwnEntry) {
    // The teacher's friends are the students he accepted, under their chat accounts.
    CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
    // Nil before the first fetch shows that the cache compared below was filled by that fetch.
    EXPECT_TRUE(manager().getFriendsListFromLocal().isNil());
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(delegate_->calls[0].first);
    EXPECT_EQ(chatNames(delegate_->calls[0].second), (std::vector<std::string>{"u2004", "u2005"}));
    EXPECT_EQ(manager().getFriendsListFromLocal(), delegate_->calls[0].second);
    EXPECT_EQ(delegate_->calls[0].second.items()[0].get("user_type").stringValue(), "STUDENT");

    // A list holding the user's own entry: the delegate hears all, the cache keeps the others.
    CommonInfoPersistenceManager::saveUserId(base::Value(std::string("2004")));
    ASSERT_TRUE(fetch(2));
    EXPECT_EQ(delegate_->calls[1].second.count(), 2u);
    EXPECT_EQ(chatNames(manager().getFriendsListFromLocal()), (std::vector<std::string>{"u2005"}));
}

TEST_F(UserChatManagerTest, FailuresAndBrokenRepliesKeepTheCache) {
    const base::Value cached = base::Value::array(
        {base::Value::dictionary({{"id", 2001}, {"easemob_username", "u2001"}})});
    // The seeded friend u2001 is not in the service's usual list (u2004 and u2005), so a cache
    // overwritten by a reply would show.
    manager().saveFriendsListToLocal(cached);
    const std::string path = "/user/relationship/easemob";

    server_.setOverride(path, devserver::RouteOverride::answering(500));
    ASSERT_TRUE(fetch(1));
    EXPECT_FALSE(delegate_->calls[0].first);
    EXPECT_TRUE(delegate_->calls[0].second.isNil());
    EXPECT_EQ(manager().getFriendsListFromLocal(), cached);

    // A reply that is not a list: success with no list, and the friends stay.
    for (auto fault : {devserver::BodyFault::NotJson, devserver::BodyFault::Truncated}) {
        devserver::RouteOverride broken;
        broken.body = fault;
        server_.setOverride(path, broken);
        // Earlier callbacks stay recorded, so the total to wait for grows: the 500 above left one,
        // the first broken reply makes it two and the second three.
        const std::size_t before = delegate_->calls.size();
        ASSERT_TRUE(fetch(before + 1));
        EXPECT_TRUE(delegate_->calls.back().first);
        EXPECT_TRUE(delegate_->calls.back().second.isNil());
        EXPECT_EQ(manager().getFriendsListFromLocal(), cached);
    }

    // Without a token nothing goes out and nobody is told.
    server_.resetOverrides();
    // The fetches above have already reached this path; without clearing them the final check for
    // no requests would count those too.
    server_.clearRequests();
    CommonInfoPersistenceManager::saveTokenId(std::string());
    const std::size_t before = delegate_->calls.size();
    manager().getFriendsList();
    // No callback is expected, so there is nothing for fetch to wait on; draining the loop gives a
    // wrongly sent one the chance to appear.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate_->calls.size(), before);
    EXPECT_TRUE(server_.requestsTo(path).empty());
}

TEST_F(UserChatManagerTest, OnlyTheLastRequestIsAnswered) {
    const std::string path = "/user/relationship/easemob";
    devserver::RouteOverride first;
    first.jsonBody = R"([{"id": 9, "easemob_username": "first"}])";
    // The override serves a single request, so the delayed answer belongs to the first request and
    // the second gets the ordinary list.
    first.times = 1;
    first.delaySeconds = 0.3;
    server_.setOverride(path, first);
    manager().getFriendsList();
    // The first request must have reached the server before the second starts. Otherwise the
    // second could use up the one-time override and the two answers would change places.
    ASSERT_TRUE(runUntil([&] { return server_.requestsTo(path).size() == 1; }));
    ASSERT_TRUE(fetch(1));
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate_->calls.size(), 1u);
    // The ordinary list begins with u2004; the name "first" here would mean that the replaced
    // request had answered.
    EXPECT_EQ(chatNames(delegate_->calls[0].second).front(), "u2004");
}

TEST_F(UserChatManagerTest, RecordingTitleDotsCycleOnTheClock) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    auto view = manager().createTitleViewWithState(1);
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->frame().width(), 150);
    EXPECT_DOUBLE_EQ(view->frame().height(), 47);
    EXPECT_EQ(manager().titleLabel()->text(), "   录音中···");
    EXPECT_EQ(manager().subLabel()->text(), "手指上滑，取消发送");
    // Each 0.3 s step moves the dots on by one. The title opens with three, so five steps give
    // one, two, three, none and one again, which covers the wrap at both ends.
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        base::RunLoop::main().runFor(0.3);
        shown.push_back(manager().titleLabel()->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"   录音中·", "   录音中··", "   录音中···",
                                               "   录音中", "   录音中·"}));
    // The same view for the other states; "too short" has no lower line.
    EXPECT_EQ(manager().createTitleViewWithState(2), view);
    EXPECT_EQ(manager().subLabel()->text(), "松开手指，取消发送");
    EXPECT_EQ(manager().createTitleViewWithState(4), view);
    EXPECT_EQ(manager().titleLabel()->text(), " 录音时间过短");
    EXPECT_EQ(manager().subLabel()->text(), "");
    EXPECT_TRUE(manager().isDotTimerRunning()) << "states 3 and 4 leave the dots running";
    EXPECT_EQ(manager().createTitleViewWithState(0), nullptr);
    EXPECT_FALSE(manager().isDotTimerRunning());

    // clear during a recording stops the dots; the next recording starts again at one dot.
    manager().createTitleViewWithState(1);
    manager().clear();
    EXPECT_FALSE(manager().isDotTimerRunning());
    // After clear there is no title label until a state builds the view again, so the label has to
    // be asked for anew and not kept from before.
    EXPECT_EQ(manager().titleLabel(), nullptr);
    manager().createTitleViewWithState(1);
    base::RunLoop::main().runFor(0.3);
    EXPECT_EQ(manager().titleLabel()->text(), "   录音中·");
}

// The title view's frames per device and edition: the upper line's box at the top, the lower
// line sized to its text at the bottom.
TEST_F(UserChatManagerTest, RecordingTitleFramesFollowTheDeviceAndEdition) {
    // The upper line's whole frame is fixed, but the lower line's height follows its text, so only
    // its bottom edge is listed. On the phone that is 38 in a view 47 high.
    struct Case {
        const char* device;
        std::int64_t appType;
        double height;
        gfx::Rect title;
        double subBottom;
        double titleSize, subSize;
    };
    const Case cases[] = {
        {"tablet", 1, 36, gfx::Rect(15, 0, 120, 19), 36, 16, 12},  // lines kept apart
        {"tablet", 0, 60, gfx::Rect(15, 4, 120, 27), 51, 22, 14},
        {"phone-4.7", 1, 47, gfx::Rect(25, 4, 100, 20.5), 38, 17, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " edition " + std::to_string(c.appType));
        // The manager reuses its title view from one state to the next, so it must be dropped
        // before the device and edition change, or the case would measure the previous layout.
        manager().clear();
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        editiontest::useEdition(c.appType);
        auto view = manager().createTitleViewWithState(1);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 150, c.height));
        EXPECT_EQ(manager().titleLabel()->frame(), c.title);
        EXPECT_EQ(manager().titleLabel()->font().pointSize(), c.titleSize);
        const gfx::Rect sub = manager().subLabel()->frame();
        EXPECT_DOUBLE_EQ(sub.maxY(), c.subBottom);
        // Half of the view's width of 150: the lower line is centred whatever the width of its
        // text.
        EXPECT_DOUBLE_EQ(sub.center().x, 75);
        EXPECT_EQ(manager().subLabel()->font().pointSize(), c.subSize);
        // State 0 stops the dot timer that state 1 started, so it does not run on into the next
        // case.
        manager().createTitleViewWithState(0);
    }
    manager().clear();
}

TEST_F(UserChatManagerTest, ConversationRowTexts) {
    // The start of the day and the expected texts depend on the time zone, so it is fixed before
    // either is worked out.
    base::Date::setDefaultTimeZone("Asia/Shanghai");
    // Wed 2023-11-15 06:13:20 in Shanghai.
    const double now = 1'700'000'000.0;
    clock->set(now);
    const double today = base::Date::startOfDay(now);
    // With now at 06:13, the 09:00, 15:30 and 20:00 cases lie later the same day and still show a
    // plain time, so the calendar day decides and not the time elapsed. Two hours before midnight
    // is yesterday; thirty hours before is 18:00 on the 13th, which shows the date alone.
    struct TimeCase {
        double at;
        bool twelveHour;
        const char* text;
    } times[] = {
        {today + 3 * 3600 + 5 * 60, false, "03:05"},
        {today + 3 * 3600 + 5 * 60, true, "凌晨03:05"},
        {today + 9 * 3600, true, "上午09:00"},
        {today + 15 * 3600 + 30 * 60, true, "下午03:30"},
        {today + 20 * 3600, true, "晚上08:00"},
        {today - 3600 * 2, false, "昨天22:00"},
        {today - 3600 * 30, false, "2023-11-13"},
    };
    for (const auto& c : times) {
        services::chatkit::setUses12HourClock(c.twelveHour);
        EXPECT_EQ(services::chatkit::relativeTimeText(c.at), c.text) << c.text;
    }
    // The row time checked at the end expects the 24-hour form, "03:05".
    services::chatkit::setUses12HourClock(false);

    auto transport = services::LoopbackChatTransport::create(true);
    auto& chat = services::ChatClient::sharedInstance();
    chat.setTransport(transport);
    chat.asyncLoginWithUsername_password_completion("u1001", "chat-1001", nullptr);
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(chat.isLoggedIn());
    EXPECT_EQ(manager().lastMessageTimeByConversation("u2001"), "");
    EXPECT_EQ(manager().subTitleMessageByConversation("u2001"), "");

    struct Case {
        int type;
        const char* text;
        const char* summary;
    } cases[] = {
        {services::ChatBodyType::Text, "好[):]", "好😊"},
        {services::ChatBodyType::Image, "", "[图片]"},
        {services::ChatBodyType::Video, "", "[视频]"},
        {services::ChatBodyType::Location, "", "[位置]"},
        {services::ChatBodyType::Voice, "", "[声音]"},
        {services::ChatBodyType::File, "", "[声音]"},
        {services::ChatBodyType::Command, "x", ""},
    };
    // Numbers the messages from 1 and ends at 7, the unread count expected at the end.
    int n = 0;
    for (const auto& c : cases) {
        services::ChatMessage m;
        m.messageId = "m" + std::to_string(++n);
        // The sender is also the conversation's key, the name under which the manager is asked for
        // the row below.
        m.from = m.conversationChatter = "u2001";
        m.to = "u1001";
        // Adding n makes each message a millisecond newer than the one before, so the latest is
        // the one just delivered, while all stay within 03:05.
        m.timestamp = (today + 3 * 3600 + 5 * 60) * 1000 + n;  // milliseconds
        m.messageBodies = {{c.type, c.text}};
        m.messageBodies[0].remotePath = "http://files.example/" + m.messageId;
        transport->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(manager().subTitleMessageByConversation("u2001"), c.summary) << c.type;
        // Asking for the summary may have started a fetch; this lets it move the attachment's
        // status before the check.
        base::RunLoop::main().runUntilIdle();
        // Only a file (a recording) is fetched as its row is drawn, so that the chat plays it at
        // once; other attachments wait for the chat to be opened.
        const bool fetched = c.type == services::ChatBodyType::File;
        // Any status other than Pending counts as fetched, so the check does not depend on how the
        // download ended.
        EXPECT_EQ(chat.message(m.messageId)->messageBodies[0].attachmentStatus !=
                      services::ChatAttachmentStatus::Pending,
                  fetched)
            << c.type;
    }
    EXPECT_EQ(manager().lastMessageTimeByConversation("u2001"), "03:05");
    // Reading the summaries leaves the messages unread, and the command counts too although its
    // summary is empty.
    EXPECT_EQ(manager().unreadMessageCountByConversation("u2001"), n);
}

}  // namespace
