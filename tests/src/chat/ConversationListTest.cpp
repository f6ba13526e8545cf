// The conversation lists and the teacher's message centre on the loopback chat service: the row
// cell's badge by digits, the rows' order (teachers first, newest first, strangers as temporary
// rows, a customer-service friend as a friend and as customer service) with their badges after
// reads and deletes, the centre's help pictures, the embedded chat on tablets, a sent message
// moving its row up, opening a given student at once (from a student's card on tablets: it stays
// open through the list's refreshes), and a second friends answer replacing the list rather than
// stacking it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/Date.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "db/Database.h"
#include "gfx/Image.h"
#include "services/ChatClient.h"
#include "services/LoopbackChatTransport.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/chat/ChatListCell.h"
#include "src/chat/ChatViewController.h"
#include "src/chat/PLEContactUser.h"
#include "src/chat/TeacherConversationViewController.h"
#include "src/chat/UserChatManager.h"
#include "src/chat/UserContactViewController.h"
#include "src/chat/UserFriendShipManager.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"

namespace {

base::Value friendEntry(std::int64_t id, const std::string& account, const std::string& name,
                        const std::string& type) {
    return base::Value::dictionary({{"id", base::Value(id)},
                                    {"username", base::Value(account)},
                                    {"nickname", base::Value(name)},
                                    {"real_name", base::Value(name)},
                                    {"easemob_username", base::Value(account)},
                                    {"figure_url", base::Value("figure/default.png")},
                                    {"user_type", base::Value(type)}});
}

class ConversationListTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        base::Date::setDefaultTimeZone("Asia/Shanghai");
        clock->set(1'700'000'000);
        CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
        transport_ = services::LoopbackChatTransport::create(true);
        chat().setTransport(transport_);
        chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(chat().isLoggedIn());
    }
    void TearDown() override {
        centre_.reset();
        NetUIWorld::TearDown();
    }
    static services::ChatClient& chat() { return services::ChatClient::sharedInstance(); }
    void receive(const std::string& from, double at, const std::string& text = "hi") {
        services::ChatMessage m;
        m.messageId = "r" + std::to_string(++count_);
        m.from = m.conversationChatter = from;
        m.to = "u1001";
        m.timestamp = at;
        m.messageBodies = {{services::ChatBodyType::Text, text}};
        transport_->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
    }
    void saveFriends(std::vector<base::Value> entries) {
        UserChatManager::sharedInstance().saveFriendsListToLocal(base::Value::array(entries));
    }
    void writeKf(const std::string& json) {
        const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath("config/kf.json");
        ASSERT_TRUE(path);
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, json));
    }
    std::shared_ptr<TeacherConversationViewController> showCentre(
        std::optional<std::string> chatterId = std::nullopt) {
        centre_ = TeacherConversationViewController::create();
        centre_->setChatterId(std::move(chatterId));
        nav_ = ui::NavigationController::create(centre_);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        return centre_;
    }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& c : centre_->contactList()->dataArray()) names.push_back(c.userName);
        return names;
    }
    std::shared_ptr<ChatListCell> cellAt(std::size_t row) const {
        return std::dynamic_pointer_cast<ChatListCell>(
            centre_->contactList()->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    }
    std::string helpPicture() const {
        const auto& help = centre_->helpImageView();
        return help && help->image() ? help->image()->name() : "";
    }

    std::shared_ptr<services::LoopbackChatTransport> transport_;
    std::shared_ptr<TeacherConversationViewController> centre_;
    std::shared_ptr<ui::NavigationController> nav_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    int count_ = 0;
};

// 1 to 8 read in 13 points and 10 to 98 in 12; 9, and 99 or more, in 10.
TEST_F(ConversationListTest, BadgeShowsTheCountInAFontByItsRange) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    struct Case {
        std::int64_t count;
        bool shown;
        double font;
        const char* text;
    } cases[] = {{0, false, 0, ""},     {1, true, 13, "1"},   {5, true, 13, "5"},
                 {8, true, 13, "8"},    {9, true, 10, "9"},   {10, true, 12, "10"},
                 {42, true, 12, "42"},  {98, true, 12, "98"}, {99, true, 10, "99"},
                 {120, true, 10, "120"}};
    auto cell = ChatListCell::create(ChatListCell::kReuseIdentifier);
    cell->setFrame(gfx::Rect{0, 0, 375, 70.38});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        cell->setUnreadCount(c.count);
        cell->layoutIfNeeded();
        EXPECT_EQ(!cell->unreadLabel()->isHidden(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(cell->unreadLabel()->text(), c.text);
        EXPECT_DOUBLE_EQ(cell->unreadLabel()->font().pointSize(), c.font);
    }
    // A 9 as it reads in its badge.
    cell->setName("王小明");
    cell->setUnreadCount(9);
    window_->setFrame(gfx::Rect{0, 0, 375, 70.38});
    window_->setBackgroundColor(gfx::Color::white());
    window_->addSubview(cell);
    cell->layoutIfNeeded();
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("conversation_badge_nine.png")));
    cell->removeFromSuperview();
    // Selecting clears backgrounds; the badge stays red.
    cell->setSelected_animated(true, false);
    EXPECT_EQ(cell->unreadLabel()->backgroundColor(), gfx::Color::red());
    // The teacher's tablet column is 360 wide whatever the screen.
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    auto tablet = ChatListCell::create(ChatListCell::kReuseIdentifier);
    EXPECT_DOUBLE_EQ(tablet->lineView()->frame().width(), 360);
}

TEST_F(ConversationListTest, RowsOrderBadgesReadsAndDeletes) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    // kf1 is both a friend and a customer-service account; u2003 has never written.
    writeKf(R"({"enable": true, "list": [{"easemob_username": "kf1", "nickname": "客服",
                "figure_url": "figure/default.png", "user_id": "77"}]})");
    saveFriends({friendEntry(2001, "u2001", "王芳", "STUDENT"),
                 friendEntry(3001, "t3001", "李雷", "teacher"),
                 friendEntry(2003, "u2003", "吴敏", "STUDENT"),
                 friendEntry(77, "kf1", "小助手", "STUDENT")});
    const double t = 1'700'000'000 - 600;
    receive("t3001", t);
    receive("u2001", t + 60);
    receive("u2001", t + 70);
    receive("x9", t + 120);  // nobody the friends list knows
    receive("kf1", t + 30);
    showCentre();
    // Teachers first; then the newest first. The customer-service friend appears as the friend
    // and then as the customer service.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"李雷", "临时对话", "王芳", "小助手", "客服"}));
    auto list = centre_->contactList();
    EXPECT_EQ(list->lastTeacherRecordIndex(), 0);
    EXPECT_DOUBLE_EQ(cellAt(0)->lineView()->frame().height(), 3);
    EXPECT_DOUBLE_EQ(cellAt(1)->lineView()->frame().height(), 1);
    EXPECT_EQ(cellAt(2)->unreadLabel()->text(), "2");
    EXPECT_EQ(cellAt(2)->detailLabel()->text(), "hi");

    // Reading a conversation clears its badge at the next rebuild.
    chat().markAllMessagesAsReadInConversation("u2001");
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidUnreadCountChanged);
    EXPECT_TRUE(cellAt(2)->unreadLabel()->isHidden());

    // Deleting the only teacher row removes its conversation; no thick line remains.
    list->tableView_commitEditingStyle_forRowAtIndexPath(
        *list->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"临时对话", "王芳", "小助手", "客服"}));
    EXPECT_EQ(list->lastTeacherRecordIndex(), -1);
    EXPECT_FALSE(chat().latestMessage("t3001"));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(cellAt(i)->lineView()->frame().height(), 1);
    // A row past the end is ignored.
    list->tableView_commitEditingStyle_forRowAtIndexPath(
        *list->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 9});
    EXPECT_EQ(list->dataArray().size(), 4u);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("conversation_list_badges_tablet.png")));
}

// A rebuild of the list reads the chat store as often for two hundred conversations as for twenty:
// the rows come from one query, and only the rows on screen read their texts.
TEST_F(ConversationListTest, ARebuildReadsTheStoreAsOftenWhateverTheNumberOfConversations) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    saveFriends({friendEntry(2001, "u2001", "王芳", "STUDENT")});
    const double t = 1'700'000'000 - 6000;
    auto writeFrom = [&](int first, int last) {
        for (int i = first; i < last; ++i) receive("s" + std::to_string(i), t + i);
    };
    auto statementsOfARebuild = [&] {
        const std::uint64_t before = db::Database::work().statements;
        centre_->contactList()->updateLocalUserFriendsList();
        driver_.runFor(0.5);
        return db::Database::work().statements - before;
    };
    writeFrom(0, 20);
    showCentre();
    ASSERT_EQ(centre_->contactList()->dataArray().size(), 20u);
    const std::uint64_t twenty = statementsOfARebuild();
    writeFrom(20, 200);
    const std::uint64_t twoHundred = statementsOfARebuild();
    ASSERT_EQ(centre_->contactList()->dataArray().size(), 200u);
    // Other stores of the app may write meanwhile: a little slack, far below a query a row.
    EXPECT_LT(twoHundred, twenty + 20) << "twenty conversations: " << twenty;
}

TEST_F(ConversationListTest, TabletCentreHelpPicturesEmbeddedChatAndSending) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    // No cache: the centre asks the server, whose friends have not written yet.
    showCentre();
    ASSERT_TRUE(runUntil([&] { return centre_->contactList() != nullptr; }));
    driver_.runFor(0.5);
    EXPECT_TRUE(centre_->hasStudent());
    EXPECT_EQ(helpPicture(), "teacher_no_messages_help_pad");
    // 387 points below the screen's top: the bars' 64 above the centre's view.
    EXPECT_EQ(centre_->helpImageView()->frame().origin, gfx::Point(534, 387 - 64));
    EXPECT_EQ(centre_->chatViewController(), nullptr);
    // The column fills the view's height, from just below the bar.
    EXPECT_EQ(centre_->contactList()->view()->frame().height(), centre_->view()->bounds().height());

    receive("u2002", 1'700'000'000 - 300, "older");
    receive("u2001", 1'700'000'000 - 100, "老师好");
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidUnreadCountChanged);
    EXPECT_EQ(helpPicture(), "");
    ASSERT_EQ(centre_->contactList()->dataArray().size(), 2u);
    EXPECT_EQ(centre_->contactList()->dataArray()[0].conversation, "u2001");

    // Choosing the second row opens its chat beside the 360-point column.
    centre_->contactList()->doSelect(ui::IndexPath{0, 1});
    driver_.runFor(0.5);
    auto screen = centre_->chatViewController();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->chatter(), "u2002");
    EXPECT_DOUBLE_EQ(screen->view()->frame().minX(), 361);
    EXPECT_DOUBLE_EQ(screen->view()->frame().width(), 664);
    // Sending moves the conversation to the top and selects it.
    screen->sendTextMessage("回复");
    driver_.runFor(0.5);
    EXPECT_EQ(centre_->contactList()->dataArray()[0].conversation, "u2002");
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("message_centre_tablet.png")));

    // A second friends answer rebuilds the list in place of the first.
    centre_->didGetFriendsList_list(true,
                                    UserChatManager::sharedInstance().getFriendsListFromLocal());
    std::size_t lists = 0;
    for (const auto& child : centre_->childViewControllers())
        if (std::dynamic_pointer_cast<TeacherContactViewController>(child)) ++lists;
    EXPECT_EQ(lists, 1u);
    std::size_t columns = 0;
    for (const auto& sub : centre_->view()->subviews())
        if (sub->frame().width() == TeacherConversationViewController::kTabletListWidth) ++columns;
    EXPECT_EQ(columns, 1u);

    // Clearing all records closes the chat and shows the no-messages picture.
    ASSERT_TRUE(driver_.tapText(TeacherConversationViewController::kClearAllTitle));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, "确认清除全部记录吗？");
    EXPECT_TRUE(alerts_.pressButton("确定"));
    driver_.runFor(0.5);
    EXPECT_TRUE(chat().conversationChatters().empty());
    EXPECT_EQ(helpPicture(), "teacher_no_messages_help_pad");
}

TEST_F(ConversationListTest, TabletFriendsArrivingLaterBuildTheListWithoutTheStudentsRow) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    // No cache: the friends come from the server after the centre has loaded. The list is built
    // then; the given student's row (he never wrote) comes only when the list is reloaded.
    showCentre("2002");
    ASSERT_TRUE(runUntil([&] { return centre_->contactList() != nullptr; }));
    driver_.runFor(0.5);
    // Nobody has written yet: the only row can be the one appended for the given student.
    EXPECT_TRUE(centre_->contactList()->dataArray().empty());
    EXPECT_EQ(centre_->chatViewController(), nullptr);
    centre_->contactList()->reloadSelectedUserData();
    driver_.runFor(0.5);
    EXPECT_EQ(centre_->contactList()->dataArray().size(), 1u);
}

TEST_F(ConversationListTest, TabletWithoutFriendsShowsTheNoContactPicture) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{424242}));
    centre_ = TeacherConversationViewController::create();
    window_->setRootViewController(ui::NavigationController::create(centre_));
    driver_.runFor(0.5);
    centre_->didGetFriendsList_list(true, base::Value::array());
    EXPECT_EQ(helpPicture(), "teacher_no_contact_help_pad");
    EXPECT_EQ(centre_->contactList(), nullptr);
    // A failed answer changes nothing.
    centre_->didGetFriendsList_list(false, base::Value());
    EXPECT_EQ(helpPicture(), "teacher_no_contact_help_pad");
}

TEST_F(ConversationListTest, PhoneOpensAGivenStudentAtOnce) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    saveFriends({friendEntry(2001, "u2001", "王芳", "STUDENT"),
                 friendEntry(2002, "u2002", "李明", "STUDENT")});
    receive("u2001", 1'700'000'000 - 100, "在吗");
    // The plain centre: the white title, the contact-book button and the one conversation.
    showCentre();
    EXPECT_TRUE(driver_.hasText("消息"));
    EXPECT_NE(centre_->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"王芳"}));
    EXPECT_EQ(cellAt(0)->unreadLabel()->text(), "1");
    // The list stops 64 points short of the view's bottom.
    EXPECT_EQ(centre_->contactList()->view()->frame().height(),
              centre_->view()->bounds().height() - 64);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("message_centre_phone.png")));

    // A friend who never wrote: a row is appended and its chat pushed.
    centre_.reset();
    showCentre("2002");
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    auto screen = std::dynamic_pointer_cast<ChatViewController>(nav_->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->chatter(), "u2002");
    EXPECT_EQ(screen->title(), "李明");
    ASSERT_TRUE(centre_->contactList()->selectedChatter());
    EXPECT_EQ(centre_->contactList()->selectedChatter()->userId, "2002");

    // Someone who left the friends list: the row has no chat account and does not open.
    centre_.reset();
    showCentre("9999");
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    EXPECT_TRUE(driver_.hasText(TeacherContactViewController::kFriendshipGone));
    EXPECT_EQ(centre_->chatViewController(), nullptr);
}

TEST_F(ConversationListTest, TabletStudentCardKeepsTheStudentsConversationOpen) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    // The teacher's friends come from the service: his classes' students once the class
    // friendships are made (which fetches the list again), the one in no class too.
    CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
    UserFriendShipManager::sharedInstance().buildCurrentLoginUserClassFriendsShip();
    ASSERT_TRUE(runUntil(
        [] { return UserChatManager::sharedInstance().getFriendsListFromLocal().count() == 5; }));
    auto home = ui::ViewController::create();
    nav_ = ui::NavigationController::create(home);
    window_->setRootViewController(nav_);
    driver_.runFor(0.5);

    // The card's "消息" for 刘敏 (2005), who has never written.
    centre_ = TeacherConversationViewController::openForStudent("2005", false, false, nav_);
    ASSERT_TRUE(centre_);
    driver_.runFor(1.0);
    ASSERT_EQ(nav_->topViewController(), centre_);
    auto opened = centre_->chatViewController();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->chatter(), "u2005");
    auto clearButtons = [&] {
        std::size_t n = 0;
        for (const auto& v :
             driver_.findViewsByText(TeacherConversationViewController::kClearAllTitle))
            if (dynamic_cast<const ui::Button*>(v.get())) ++n;
        return n;
    };
    EXPECT_EQ(clearButtons(), 1u);

    // Refreshes of the list (appearing, unread counts changing) keep the row and its chat.
    for (int refresh = 0; refresh < 3; ++refresh) {
        base::NotificationCenter::defaultCenter().post(notify::kMsgDidUnreadCountChanged);
        centre_->contactList()->viewDidAppear(false);
        driver_.runFor(0.3);
        EXPECT_EQ(rowNames(), (std::vector<std::string>{"刘敏"})) << refresh;
        EXPECT_EQ(centre_->chatViewController(), opened) << refresh;
        EXPECT_TRUE(opened->view()->superview()) << refresh;
        EXPECT_EQ(helpPicture(), "") << refresh;
    }
    EXPECT_EQ(clearButtons(), 1u);

    // Another student writes: his row comes first, the open one stays at the end ...
    receive("u2001", 1'700'000'000 - 100, "老师好");
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidUnreadCountChanged);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"王小明", "刘敏"}));
    // ... until the teacher chooses him: then the unwritten conversation leaves the list.
    centre_->contactList()->doSelect(ui::IndexPath{0, 0});
    driver_.runFor(0.3);
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidUnreadCountChanged);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"王小明"}));
    ASSERT_TRUE(centre_->chatViewController());
    EXPECT_EQ(centre_->chatViewController()->chatter(), "u2001");
}

}  // namespace
