/*
 * Checks the saved-login list from the sealed file on disk up to the drop-down that shows it. A
 * save goes through the shared manager into a file chosen by the current server, and the tests
 * read it back both through the manager and as raw bytes. The view tests build on the same
 * fixture: they save names, open the list in a window, then follow its rows, its height, the
 * notifications posted and the entry handed to the callback. The current server, the device key
 * and the sandbox root decide which file is used and whether it can be read, so the tests set
 * these before they save or read.
 */
#include "src/account/UserLoginInfoCacheManager.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "../EditionTestSupport.h"
#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/DeviceStorageKey.h"
#include "src/net/ServerManager.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using base::Value;

// The name is the dictionary's key and the password its value, so each entry holds exactly one
// pair.
Value savedEntry(const std::string& name, const std::string& password) {
    return Value::dictionary({{name, password}});
}

// Takes the first key of each entry as its name, so an entry without a pair must not reach it. The
// file's order is kept, which lets callers check newest-first order.
std::vector<std::string> entryNames(const Value& list) {
    std::vector<std::string> out;
    for (const Value& e : list.items()) out.push_back(e.keys().front());
    return out;
}

// Fixture with two servers to switch between, captured log lines and a record of the list's show
// and hide notifications.
class UserLoginInfoCacheManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useTeacherEdition();
        // Server ids 0 and 1 select these two entries, and the host becomes a folder in the file's
        // path: id 0 leads to teacher/a.test, id 1 to teacher/b.test.
        base::Settings::reloadForTesting(Value::dictionary(
            {{"servers", Value::array({Value::dictionary({{"name", "a"}, {"host", "a.test"}}),
                                       Value::dictionary({{"name", "b"}, {"host", "b.test"}})})}}));
        CommonInfoPersistenceManager::setServerId(0);
        // Capturing starts before the first save, so the password check on the log covers the
        // lines of every later read and write.
        base::Log::captureForTesting();
        for (const char* name : {"MsgLoginListDidShow", "MsgLoginListDidHide"}) {
            // Both observers append to one vector, so posts_ shows the order across the two names
            // as well as how often each was posted.
            tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const base::Notification&) { posts_.push_back(name); }));
        }
    }

    std::shared_ptr<UserLoginInfoCacheManager> manager() {
        return UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
    }
    // Worked out again at each call because it follows the current server: after a change of
    // server id the same helper names another file.
    std::string path() { return UserLoginInfoCacheManager::getUserCacheFilePath().value(); }
    // A file that can't be read comes back as empty bytes, so this alone does not tell a missing
    // file from an empty one.
    base::Bytes file() { return base::FileManager::readFile(path()).value_or(base::Bytes{}); }
    // Saves in the order written, so the last pair becomes the newest entry and row 0 of the list.
    void save(std::initializer_list<std::pair<const char*, const char*>> logins) {
        for (const auto& [name, password] : logins)
            manager()->saveUserNameToLocal_andPassWord(name, password);
    }
    // The device key 00 01 ... 1f, so files of the earlier form can be written from outside.
    static void pinDeviceKey() {
        base::Bytes key(32);
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(DeviceStorageKey::replaceStoredKey(key));
    }

    // Declared before tokens_, so it is destroyed after them; the observers write into it through
    // this.
    std::vector<std::string> posts_;
    std::vector<base::ObserverToken> tokens_;
};

TEST_F(UserLoginInfoCacheManagerTest, KeepsTenNamesNewestFirstCaseKept) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> logins;
        std::vector<std::string> names;  // newest first
        std::string firstPassword;
    };
    // One more than the limit: user1 to user11 leaves user11 down to user2, and user1 is dropped.
    // The last case takes only the first ten of these.
    std::vector<std::pair<std::string, std::string>> eleven;
    for (int i = 1; i <= 11; ++i) eleven.push_back({"user" + std::to_string(i), "pw"});
    const Case cases[] = {
        {"eleventh name drops the oldest",
         eleven,
         {"user11", "user10", "user9", "user8", "user7", "user6", "user5", "user4", "user3",
          "user2"},
         "pw"},
        {"a saved name moves to the front with its new password",
         {{"ann", "old"}, {"bob", "b"}, {"ann", "new"}},
         {"ann", "bob"},
         "new"},
        {"names differing in case are two entries",
         {{"Ann", "1"}, {"ann", "2"}},
         {"ann", "Ann"},
         "2"},
        {"re-saving the oldest of ten keeps ten",
         {eleven.begin(), eleven.begin() + 10},
         {"user10", "user9", "user8", "user7", "user6", "user5", "user4", "user3", "user2",
          "user1"},
         "pw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the names of the case before would still be in the file and would mix with
        // the expected ones.
        base::FileManager::remove(path());
        for (const auto& [name, password] : c.logins)
            manager()->saveUserNameToLocal_andPassWord(name, password);
        const Value list = manager()->getUserInfosFromLocal();
        EXPECT_EQ(entryNames(list), c.names);
        EXPECT_EQ(manager()->getLastUserInfo(), savedEntry(c.names.front(), c.firstPassword));
        EXPECT_TRUE(manager()->isExistHistory());
    }
    // The oldest of ten, saved again, comes to the front and nothing is dropped.
    manager()->saveUserNameToLocal_andPassWord("user1", "pw");
    // Carries on from the file the last case left, user10 down to user1. A count of ten shows that
    // user1 was moved and not added as an eleventh.
    EXPECT_EQ(entryNames(manager()->getUserInfosFromLocal()).front(), "user1");
    EXPECT_EQ(manager()->getUserInfosFromLocal().count(), 10u);
}

TEST_F(UserLoginInfoCacheManagerTest, FileIsSealedPerServerAndDamageReadsAsEmpty) {
    // With no file yet the list reads as nil. A cleared list reads as an empty array instead,
    // though isExistHistory is false for both.
    EXPECT_TRUE(manager()->getUserInfosFromLocal().isNil());
    EXPECT_FALSE(manager()->isExistHistory());
    EXPECT_TRUE(manager()->getLastUserInfo().isNil());

    save({{"李雷", "s3cret-pass"}});
    EXPECT_EQ(path(), base::Sandbox::documentsPath() + "/teacher/a.test/userLoginInfoCache.plist");
    const base::Bytes first = file();
    // The test wants more than 32 bytes here, which also makes the 20-byte cut further down
    // certain to lose part of the content.
    ASSERT_GT(first.size(), 4u + 12u + 16u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "LIC1");
    // Built from iterators, so zero bytes inside the sealed data do not end the search early.
    const std::string raw(first.begin(), first.end());
    EXPECT_EQ(raw.find("s3cret"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A fresh IV each write: the same list never gives the same bytes.
    ASSERT_TRUE(manager()->saveFinalDataToLocal(manager()->getUserInfosFromLocal()));
    EXPECT_NE(file(), first);
    EXPECT_EQ(manager()->getLastUserInfo(), savedEntry("李雷", "s3cret-pass"));

    // Another server has its own list; switching back finds the first one again.
    CommonInfoPersistenceManager::setServerId(1);
    EXPECT_FALSE(manager()->isExistHistory());
    save({{"bob", "b"}});
    EXPECT_EQ(path(), base::Sandbox::documentsPath() + "/teacher/b.test/userLoginInfoCache.plist");
    // Server 0 has to be current again before the damage cases, since path() follows the server
    // and the bytes in first were sealed in its file.
    CommonInfoPersistenceManager::setServerId(0);
    EXPECT_EQ(entryNames(manager()->getUserInfosFromLocal()), std::vector<std::string>{"李雷"});

    struct Case {
        const char* what;
        base::Bytes bytes;
    };
    base::Bytes flipped = first;
    // Flipping one bit near the end leaves the prefix and the length as they were, so only a check
    // of the content itself can turn this file down.
    flipped[flipped.size() - 3] ^= 0x10;
    const Case damaged[] = {
        {"a changed byte", flipped},
        {"cut short", base::Bytes(first.begin(), first.begin() + 20)},
        {"empty", {}},
        {"plain text", base::Bytes{'(', ')'}},
    };
    for (const auto& c : damaged) {
        ASSERT_TRUE(base::FileManager::writeFileAtomically(path(), c.bytes));
        EXPECT_TRUE(manager()->getUserInfosFromLocal().isNil()) << c.what;
    }
    // A lost device key leaves the list unreadable, never wrong.
    base::FileManager::writeFileAtomically(path(), first);
    // The intact bytes were put back just before, so the nil result comes from the missing key and
    // not from the damage of the last case.
    ASSERT_TRUE(DeviceStorageKey::replaceStoredKey(std::nullopt));
    EXPECT_TRUE(manager()->getUserInfosFromLocal().isNil());

    for (const auto& line : base::Log::capturedForTesting())
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos) << line.message;
}

// The earlier files: the list's text through AES-256-CBC (zero IV) under the device's key text.
// The bytes were made with `openssl enc` from the pinned key's text.
// `--sandbox` with a relative folder: before, every save failed ("could not write the saved
// names"), the folder being taken as it was given.
TEST_F(UserLoginInfoCacheManagerTest, ARelativeSandboxKeepsTheNamesForTheUserAlone) {
    // The working folder is moved into the test's own sandbox only while the relative root is set,
    // then put back before anything is saved. The path must still begin with this base: a root
    // resolved at the time of saving would end up under the original working folder.
    const std::string base = base::Sandbox::root();
    const auto workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(base);
    base::Sandbox::setRoot("relative/sandbox");
    std::filesystem::current_path(workingFolder);

    save({{"李雷", "pw1"}, {"韩梅梅", "pw2"}});
    EXPECT_EQ(entryNames(manager()->getUserInfosFromLocal()),
              (std::vector<std::string>{"韩梅梅", "李雷"}));
    EXPECT_EQ(path().rfind(base + "/relative/sandbox/Documents/", 0), 0u) << path();
    // The file and every folder above it within the sandbox are the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Climbs from the file's folder towards the root and stops once the path is no longer than the
    // root's: a.test, teacher and Documents are checked, the root itself is not.
    for (std::filesystem::path folder = std::filesystem::path(path()).parent_path();
         folder.string().size() > base::Sandbox::root().size(); folder = folder.parent_path()) {
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(UserLoginInfoCacheManagerTest, EarlierFilesAreReadOnceAndRewrittenSealed) {
    // Must come before the first read, as the bytes below open only under this key.
    pinDeviceKey();
    struct Case {
        const char* hex;
        Value list;
    };
    const Case cases[] = {
        {"9675fc2eecdbb848665b1f1936e37b3f4348f616ab4d72e94dce11810b8d96f8d11ba9a32938bcf3e5ee76bf"
         "372a8cf9",
         Value::array({savedEntry("ann", "pw1")})},
        {"9675fc2eecdbb848665b1f1936e37b3f1e3bd7f3432f91f95c83e3899a1ddba84517c3bd30c223f374cef8"
         "9306f99a50f893fdfda183869a58e9345d3252f2eaff010fa65cf13c8384cafcf02017c7d5",
         Value::array({savedEntry("李雷", "p w"), savedEntry("ann", "pw1")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        ASSERT_TRUE(
            base::FileManager::writeFileAtomically(path(), base::crypto::fromHex(c.hex).value()));
        EXPECT_EQ(manager()->getUserInfosFromLocal(), c.list);
        // The first read has already replaced the file, so these are the sealed bytes, and the
        // second read below goes through the new form.
        const base::Bytes rewritten = file();
        EXPECT_EQ(std::string(rewritten.begin(), rewritten.begin() + 4), "LIC1");
        EXPECT_EQ(manager()->getUserInfosFromLocal(), c.list);
        // Each write gives different bytes even for the same list, so equal bytes prove that no
        // second write took place.
        EXPECT_EQ(file(), rewritten) << "read once: the sealed file is not written again";
    }
    // A legacy-looking file under another key is not a list, and is left alone.
    const base::Bytes foreign = base::crypto::fromHex("eb81325394efe5a6354c1f6c1143ad72").value();
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path(), foreign));
    EXPECT_TRUE(manager()->getUserInfosFromLocal().isNil());
    // The rewrite follows a successful read only; a file that could not be read keeps its bytes.
    EXPECT_EQ(file(), foreign);
}

// Adds a window and a parent view, so that the list can be laid out, animated and tapped.
class UserListViewTest : public UserLoginInfoCacheManagerTest {
  protected:
    void SetUp() override {
        UserLoginInfoCacheManagerTest::SetUp();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        // Fills the window from its origin, so a frame given to the list is the same in the parent
        // and in the window.
        parent_ = ui::View::create(window_->bounds());
        window_->addSubview(parent_);
    }
    // The views go before the base fixture takes its world down.
    void TearDown() override {
        parent_.reset();
        window_.reset();
        UserLoginInfoCacheManagerTest::TearDown();
    }
    // The height in the frame does not decide the open height, which comes from the rows. The
    // callback's entry is recorded as name=password, or as nil when no entry is left.
    void open(const gfx::Rect& frame = {100, 200, 400, 40}) {
        manager()->createUserListViewWithFrame_showInView_withCallback(
            frame, parent_, [this](const Value& e) {
                chosen_.push_back(e.isNil() ? "nil"
                                            : e.keys().front() + "=" +
                                                  e.entries().front().second.string());
            });
    }
    // Becomes null as soon as closing starts, while the view is still shrinking; a test that
    // follows the shrinking keeps its own pointer.
    std::shared_ptr<ui::TableView> list() { return manager()->listView(); }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::View> parent_;
    std::vector<std::string> chosen_;
    ui::testing::UIDriver driver_;
};

TEST_F(UserListViewTest, OpensToItsRowsHeightAndClosesWithNotifications) {
    struct Case {
        const char* device;
        std::size_t entries;
        double height;
        double fontSize;
    };
    // Rows are 45 high on the tablet and 35 on the phones, with one extra row for clearing. Two
    // names on the tablet give 3 x 45 = 135; four would give 225 and stop at 150. On phone-4 two
    // names would give 105 and stop at 92.232, while one name gives 70. The phone font grows with
    // the device: 16 x 1.173 = 18.768 on phone-4.7.
    const Case cases[] = {
        {"tablet", 2, 135, 22},       {"tablet", 4, 150, 22},      // capped
        {"tablet", 0, 0, 22},         {"phone-4", 2, 92.232, 16},  // capped from 105
        {"phone-4", 1, 70, 16},       {"phone-4.7", 1, 70, 18.768},
        {"phone-5.5", 1, 70, 20.704}, {"phone-3.5", 1, 70, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.entries));
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        base::FileManager::remove(path());
        for (std::size_t i = 0; i < c.entries; ++i)
            manager()->saveUserNameToLocal_andPassWord("u" + std::to_string(i), "p");
        // Drops the show and hide posts of the case before, so that the counts below start from
        // zero.
        posts_.clear();
        open();
        ASSERT_TRUE(list());
        EXPECT_EQ(posts_, std::vector<std::string>{"MsgLoginListDidShow"});
        EXPECT_EQ(list()->superview(), parent_);
        // The clearing row exists only along with names: no names means no rows at all, not one.
        EXPECT_EQ(list()->numberOfRowsInSection(0), c.entries == 0 ? 0 : c.entries + 1);
        // The list grows to its height in an animation, so the frame is final only after this
        // time.
        driver_.runFor(UserLoginInfoCacheManager::kAnimationDuration);
        EXPECT_NEAR(list()->frame().height(), c.height, 1e-9);
        EXPECT_EQ(list()->frame().origin, gfx::Point(100, 200));
        EXPECT_EQ(list()->frame().width(), 400);
        if (c.entries > 0) {
            auto cell = list()->cellForRowAtIndexPath({0, 0});
            ASSERT_TRUE(cell);
            // Row 0 is the newest name: with four entries, u0 to u3, it shows u3.
            EXPECT_EQ(cell->textLabel()->text(), "u" + std::to_string(c.entries - 1));
            EXPECT_NEAR(cell->textLabel()->font().pointSize(), c.fontSize, 1e-9);
        }

        // Opening again changes only the entries and the callback.
        const auto shown = list();
        manager()->saveUserNameToLocal_andPassWord("newest", "p");
        open({0, 0, 10, 10});
        EXPECT_EQ(list(), shown);
        // The names from before, the newly saved one and the clearing row: from an empty list this
        // gives 2, from four names 6.
        EXPECT_EQ(list()->numberOfRowsInSection(0), c.entries + 2);
        EXPECT_EQ(posts_.size(), 1u);

        const std::shared_ptr<ui::TableView> closing = list();
        manager()->removeUserListViewFromSuperView();
        // The hide notification is posted when closing starts, before the animation has run.
        EXPECT_EQ(posts_, (std::vector<std::string>{"MsgLoginListDidShow", "MsgLoginListDidHide"}));
        EXPECT_FALSE(list());
        driver_.runFor(UserLoginInfoCacheManager::kAnimationDuration);
        EXPECT_EQ(closing->frame().height(), 0);
        EXPECT_EQ(closing->superview(), nullptr) << "removed once it has shrunk";
        manager()->removeUserListViewFromSuperView();
        EXPECT_EQ(posts_.size(), 2u) << "closing a closed list does nothing";
    }
}

// A list opened while the last one still shrinks is a new one, and stays open.
TEST_F(UserListViewTest, ReopeningWhileClosingKeepsTheNewList) {
    save({{"ann", "a"}});
    open();
    driver_.runFor(1);
    const auto first = list();
    manager()->removeUserListViewFromSuperView();
    driver_.runFor(0.2);
    open();
    const auto second = list();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // Gives the first list time to finish shrinking. The end of that animation must remove the
    // first view only, and leave the second in its parent and as the current list.
    driver_.runFor(1);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), parent_);
    EXPECT_EQ(list(), second);
    // One name and the clearing row, 2 x 45.
    EXPECT_NEAR(second->frame().height(), 90, 1e-9);
}

TEST_F(UserListViewTest, ChoosingClearingAndDeletingReachTheCallbackAndTheFile) {
    save({{"carol", "c"}, {"bob", "b"}, {"ann", "a"}});
    open();
    driver_.runFor(1);
    const base::Bytes before = file();
    // Saved last, ann is row 0, so row 1 is bob and row 3 the clearing row. Choosing leaves the
    // list open, and the steps below go on with it.
    list()->delegate()->tableView_didSelectRowAtIndexPath(*list(), {0, 1});
    EXPECT_EQ(chosen_, std::vector<std::string>{"bob=b"});
    EXPECT_EQ(file(), before) << "choosing a name changes nothing";

    // The last row can be neither swiped away nor chosen as a name.
    EXPECT_FALSE(list()->beginSwipeToDeleteAtIndexPath({0, 3}));
    ASSERT_TRUE(list()->beginSwipeToDeleteAtIndexPath({0, 1}));
    ASSERT_TRUE(driver_.tapText("Delete"));
    // After a deletion the callback gets the first entry that is left, not the deleted one nor its
    // neighbour: bob goes from row 1 and ann is reported.
    EXPECT_EQ(chosen_.back(), "ann=a") << "the newest remaining entry";
    EXPECT_EQ(entryNames(manager()->getUserInfosFromLocal()),
              (std::vector<std::string>{"ann", "carol"}));
    EXPECT_EQ(list()->numberOfRowsInSection(0), 3u);
    EXPECT_EQ(list()->recordedRowUpdates().back().animation, ui::TableViewRowAnimation::Fade);

    // "清除全部历史记录" empties the list and leaves a sealed empty list in the file.
    ASSERT_TRUE(driver_.tapText(UserLoginInfoCacheManager::kClearAllText));
    EXPECT_EQ(chosen_.back(), "nil");
    EXPECT_EQ(list()->numberOfRowsInSection(0), 0u);
    ASSERT_TRUE(base::FileManager::exists(path()));
    // An empty array, not nil: the file is still there and can be read, it just holds no names.
    EXPECT_EQ(manager()->getUserInfosFromLocal(), Value::array());
    EXPECT_FALSE(manager()->isExistHistory());
}

TEST_F(UserListViewTest, DeletingTheOnlyEntryEmptiesTheList) {
    save({{"ann", "a"}});
    open();
    driver_.runFor(1);
    ASSERT_EQ(list()->numberOfRowsInSection(0), 2u);
    ASSERT_TRUE(list()->beginSwipeToDeleteAtIndexPath({0, 0}));
    ASSERT_TRUE(driver_.tapText("Delete"));
    EXPECT_EQ(chosen_, std::vector<std::string>{"nil"});
    // The clearing row has to leave together with the last name, so one deletion takes the table
    // from two rows to none.
    EXPECT_EQ(list()->numberOfRowsInSection(0), 0u);
    EXPECT_TRUE(list()->lastUpdateError().empty());
    EXPECT_EQ(manager()->getUserInfosFromLocal(), Value::array());
}

// The list as a user sees it: under a login screen's name field, over a dark backdrop.
TEST_F(UserListViewTest, ScreenshotUnderALoginField) {
    save({{"wang.lei", "1"}, {"teacher", "3"}});
    parent_->setBackgroundColor(gfx::Color(0.16, 0.28, 0.42));
    // The box ends at y = 200 + 68 = 268, where the list begins. The list is inset by 3 on each
    // side: it starts at 286 + 3 = 289 and is 452 - 6 = 446 wide.
    auto box = ui::View::create({286, 200, 452, 68});
    box->layer()->setBorderWidth(1.5);
    box->layer()->setBorderColor(gfx::Color(1, 1, 1, 0.8));
    box->layer()->setCornerRadius(10);
    auto field = ui::TextField::create({60, 14, 380, 40});
    field->setText("teacher");
    field->setTextColor(gfx::Color::white());
    field->setFont(gfx::Font("Helvetica-Light", 22));
    box->addSubview(field);
    parent_->addSubview(box);
    // Opened with a height of 0, the list still grows to 135 for two names and the clearing row.
    open({289, 268, 446, 0});
    driver_.runFor(1);
    EXPECT_NEAR(list()->frame().height(), 135, 1e-9);
    // Written to the folder the test is run from, outside the sandbox.
    const auto shot = std::filesystem::current_path() / "pelinor-saved-names-list.png";
    ASSERT_TRUE(driver_.screenshot(shot.string()));
}

}  // namespace
