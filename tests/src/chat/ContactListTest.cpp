// The contact lists over the friends cache: the sections (customer service, teachers, letters)
// and the index, the search by pinyin with its fall back to names, a shared name listed once, the
// not-found view and cancel, the teacher's book opening a chat, and the question's recipient
// list handing back its choice (pushing the guidance chat first in guidance mode).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/PLEUISearchBar.h"
#include "src/chat/ChatViewController.h"
#include "src/chat/PLETeacherContactListViewController.h"
#include "src/chat/UserChatManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// The chat account comes from the id, so id 2 gets "u2". The recipient test relies on that when it
// checks which friend was handed back.
base::Value contactEntry(std::int64_t id, const std::string& name, const std::string& type) {
    return base::Value::dictionary({{"id", base::Value(id)},
                                    {"nickname", base::Value(name)},
                                    {"easemob_username", base::Value("u" + std::to_string(id))},
                                    {"figure_url", base::Value("figure/default.png")},
                                    {"user_type", base::Value(type)}});
}

// All tests here read their contacts through the friends cache filled in SetUp, not from arrays
// passed to the screens. Changing that cache therefore changes the expected sections, counts and
// search results below.
class ContactListTest : public nettest::NetUIWorld {
  protected:
    // The phone profile is selected before the window is created, so the window is built under it.
    // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on the wrong
    // device.
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
        // The six entries cover the cases the tests need: one teacher, a Latin name, a name
        // starting with a digit, and two different people both called 王芳 (ids 1 and 6) with 吴敏
        // between them. Their order matters, because section W is expected to keep it.
        UserChatManager::sharedInstance().saveFriendsListToLocal(base::Value::array(
            {contactEntry(1, "王芳", "STUDENT"), contactEntry(2, "李雷", "TEACHER"),
             contactEntry(3, "Tom", "STUDENT"), contactEntry(4, "3D小组", "STUDENT"),
             contactEntry(5, "吴敏", "STUDENT"), contactEntry(6, "王芳", "STUDENT")}));
    }
    // A failed ASSERT here returns from this helper but not from the calling test, which goes on
    // with its own checks. Call it before creating the screen that is to show the accounts.
    void writeKf(const std::string& json) {
        const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath("config/kf.json");
        ASSERT_TRUE(path);
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, json));
    }
    // Makes the screen the root of a new navigation and lets half a second pass so its views can
    // load. It replaces nav_, so a later check on nav_ concerns the screen shown last. The
    // concrete type is kept for the caller.
    template <typename T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen) {
        nav_ = ui::NavigationController::create(screen);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        return screen;
    }
    // Keeps order and repeats, so comparing the result checks both. Each pointer is dereferenced,
    // so the section may not hold a null contact.
    static std::vector<std::string> names(const PLEContactListViewController::Section& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(PLEContactUser::getValidNameWithUser(*c));
        return out;
    }
    std::shared_ptr<ui::NavigationController> nav_;
    ui::testing::UIDriver driver_;
};

TEST_F(ContactListTest, SectionsIndexAndSearch) {
    auto book = show(PLETeacherContactListViewController::create());
    // This test writes no kf.json, so customer service is off and no section stands above the
    // teachers.
    EXPECT_FALSE(book->isCustomerServiceEnable());
    EXPECT_EQ(names(book->teachers()), (std::vector<std::string>{"李雷"}));
    const auto& titles = book->sectionTitles();
    // Titles and letter sections run in parallel, so a title's position picks its contacts. Ask
    // for a title that is in the list: an unknown one gives a position past the end.
    auto section = [&](const std::string& title) {
        const auto at = std::find(titles.begin(), titles.end(), title) - titles.begin();
        return names(book->letterSections()[static_cast<std::size_t>(at)]);
    };
    EXPECT_EQ(section("T"), (std::vector<std::string>{"Tom"}));
    // 王芳, 吴敏 and the second 王芳 keep the cache order within W.
    EXPECT_EQ(section("W"), (std::vector<std::string>{"王芳", "吴敏", "王芳"}));
    EXPECT_EQ(section("#"), (std::vector<std::string>{"3D小组"}));
    auto& table = *book->tableView();
    // The index names the letters that have contacts. 李雷 is listed as a teacher, so no "L" appears
    // although his pinyin starts with it.
    EXPECT_EQ(book->sectionIndexTitlesForTableView(table),
              (std::vector<std::string>{"T", "W", "#"}));
    // Without customer service the teachers are section 0 and W jumps to W's own section.
    const auto w = book->tableView_sectionForSectionIndexTitle_atIndex(table, "W", 1);
    ASSERT_TRUE(w);
    // The section comes from the title lookup, not from the index position 1 passed to it. Row 1
    // of W is the second of 王芳, 吴敏, 王芳.
    auto contact = book->getUserWithCellIndexPath(ui::IndexPath{*w, 1});
    ASSERT_TRUE(contact);
    EXPECT_EQ(PLEContactUser::getValidNameWithUser(*contact), "吴敏");
    // Six is the whole cache: one teacher, one under T, three under W and one under #. The shared
    // name counts twice because it belongs to two people.
    EXPECT_EQ(book->contactNumView()->text(), "共6位联系人");
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("contact_list_phone.png")));

    // Pinyin: prefixes first, then later matches; the two 王芳 are listed once each.
    struct Case {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {{"wang", {"王芳", "王芳"}},
                 {"WANG", {"王芳", "王芳"}},
                 {"m", {"Tom", "吴敏"}},  // "m" begins no pinyin but is inside tom and wumin
                 {"小组", {"3D小组"}},    // no pinyin has it: the names are searched
                 {"李", {"李雷"}}};
    // The searches follow one another on the same book without a cancel between them, so each
    // result must replace the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        book->searchBar_textDidChange(*book->searchBar(), c.text);
        EXPECT_TRUE(book->isSeachBarActive());
        EXPECT_EQ(names(book->searchList()), c.found);
        // While a search is active the table has one flat section, whatever sections the full list
        // had.
        EXPECT_EQ(book->numberOfSectionsInTableView(table), 1u);
    }
    // Nothing found: the table gives way to the not-found picture; cancel brings the list back.
    book->searchBar_textDidChange(*book->searchBar(), "zzz");
    EXPECT_DOUBLE_EQ(book->tableView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(book->seachEmptyLable()->alpha(), 1);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("contact_list_not_found_phone.png")));
    // Cancel has to undo everything the empty search changed: the search state, the table's alpha
    // and the visibility of the contact count.
    book->searchBarCancelButtonClicked(*book->searchBar());
    EXPECT_FALSE(book->isSeachBarActive());
    EXPECT_DOUBLE_EQ(book->tableView()->alpha(), 1);
    EXPECT_FALSE(book->contactNumView()->isHidden());
}

// The two configured accounts take section 0 and move the teachers to section 1. The file is
// written before the book is created.
TEST_F(ContactListTest, CustomerServiceOnTopAndTheBookOpensTheChat) {
    writeKf(R"({"enable": true, "list": [
        {"easemob_username": "kf1", "nickname": "客服小新", "figure_url": "figure/default.png", "user_id": "77"},
        {"easemob_username": "kf2", "nickname": "客服小明", "user_id": "78"}]})");
    auto book = show(PLETeacherContactListViewController::create());
    auto& table = *book->tableView();
    ASSERT_TRUE(book->isCustomerServiceEnable());
    EXPECT_EQ(book->tableView_numberOfRowsInSection(table, 0), 2u);
    EXPECT_EQ(book->tableView_viewForHeaderInSection(table, 0), nullptr);
    // The braces wrap the single contact in a section so that names can be reused.
    EXPECT_EQ(names({book->getUserWithCellIndexPath(ui::IndexPath{1, 0})}),
              (std::vector<std::string>{"李雷"}));
    // Row 1 is kf2, the account without a figure_url. The chat must open under its account and
    // take the nickname as title.
    book->tableView_didSelectRowAtIndexPath(table, ui::IndexPath{0, 1});
    driver_.runFor(0.5);
    auto chat = std::dynamic_pointer_cast<ChatViewController>(nav_->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "kf2");
    EXPECT_EQ(chat->title(), "客服小明");
}

TEST_F(ContactListTest, RecipientListHandsBackTheChoice) {
    struct Case {
        bool guidance;
        // Without guidance the list stays alone on the navigation and just reports the choice,
        // giving 1. With guidance the chat is pushed over it, giving 2.
        std::size_t screens;  // on the navigation after the choice
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guidance);
        auto list = FriendsListViewController::initWithArray(base::Value::array());
        list->setShowForGuidance(c.guidance);
        std::vector<std::string> chosen;
        // The callback holds a reference to this round's vector, so the choice must be made before
        // the round ends.
        list->setDidSelectedFriend(
            [&](const PLEContactUser& user) { chosen.push_back(user.easemobUsername); });
        show(list);
        EXPECT_EQ(list->searchBar(), nullptr);
        EXPECT_EQ(list->dataArray().count(), 6u) << "the cache replaces the given array";
        // With no customer service, section 0 holds the teachers, so row 0 is 李雷 with id 2 and
        // account "u2". Comparing the whole vector also shows that the callback ran once.
        list->tableView_didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath{0, 0});
        driver_.runFor(0.5);
        EXPECT_EQ(chosen, (std::vector<std::string>{"u2"}));
        EXPECT_EQ(nav_->viewControllers().size(), c.screens);
    }
    // Its back button posts that the question is over, once.
    int posts = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgDidSendQuestionsToTeacher", [&](const auto&) { ++posts; });
    auto list = FriendsListViewController::initWithArray(base::Value::array());
    auto root = ui::ViewController::create();
    // A plain root goes under the list so that back has a screen to return to.
    show(root);
    nav_->pushViewController_animated(list, false);
    driver_.runFor(0.5);
    list->back();
    driver_.runFor(0.5);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(nav_->topViewController(), root);
}

}  // namespace

namespace {

// Here the list is itself the root of a presented navigation. Popping the chat would merely return
// to the list, so 完成 has to dismiss the whole stack from the screen that presented it.
TEST_F(ContactListTest, TheGuidanceChatClosesThePresentedStackWithDone) {
    auto root = show(ui::ViewController::create());
    auto list = FriendsListViewController::initWithArray(base::Value::array());
    list->setShowForGuidance(true);
    auto presented = ui::NavigationController::create(list);
    root->presentViewController(presented, false);
    driver_.runFor(0.5);
    list->tableView_didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath{0, 0});
    driver_.runFor(0.5);
    // The chat is looked for on the presented navigation, not on nav_, which still holds the root
    // below it.
    auto chat = std::dynamic_pointer_cast<ChatViewController>(presented->topViewController());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(chat->navigationItem()->leftBarButtonItem());
    auto done = driver_.findViewByText("完成");
    ASSERT_TRUE(done) << "the guidance chat offers 完成, not a back arrow";
    ASSERT_TRUE(driver_.tap(done));
    // Waits longer than the other steps so that the dismissal can finish before
    // presentedViewController is read.
    driver_.runFor(1);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "完成 closes the list and the chat";
}

}  // namespace
