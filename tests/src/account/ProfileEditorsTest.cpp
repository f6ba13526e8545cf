// The account editors against the local service: the password form (its checks in order, the
// UTF-16 limit of the new-password fields, every kind of answer, both ways of leaving), the
// one-field profile editor (fetch, input check, accepted and refused changes) and the e-mail
// binder, which saves an address only when the service accepted it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Log.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/MailboxBinder.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/account/ModifyUserSingleInfoViewController.h"
#include "src/tracking/DataCollectionDB.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

namespace {

using devserver::RouteOverride;
using ui::testing::KeyboardDriver;

// Runs the editors against the local service on a navigation stack whose root is home_. A typical
// case sets the saved values and an optional forced answer, pushes an editor, clears the recorded
// requests, acts, and then compares the message, the request, the saved value and the screen on
// top. Cases share the server, the saved identity and the stack, so each has to put back what it
// changed.
class ProfileEditorsTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        CommonInfoPersistenceManager::saveUserId(base::Value(1001));
        showHome();
    }

    // The page that opens the editors: the first screen of a navigation stack, in the key window.
    void showHome() {
        // Replaces home_ and navigation_ and makes them the root of the current window_. A test
        // that wants a new window must therefore create it before calling this. The edition must
        // be chosen earlier too, since the bar's colour depends on it.
        home_ = ui::ViewController::create();
        home_->setTitle("我的账户");
        navigation_ = ui::NavigationController::create(home_);
        // The teacher's pages have a dark bar with white texts; the student's keep the light one.
        if (PLECommonTools::isTeacherVersion())
            navigation_->navigationBar()->setBarTintColor(
                gfx::Color(50 / 255.0, 50 / 255.0, 50 / 255.0));
        window_->setRootViewController(navigation_);
        driver_.runFor(0.5);
    }
    // A phone in the student edition, with a fresh window.
    void becomeStudentOnPhone() {
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        editiontest::useStudentEdition();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        showHome();
    }

    // Takes either kind of editor. The push isn't animated, and the pause lets the new screen
    // settle before its fields are used.
    template <class T>
    void push(const std::shared_ptr<T>& form) {
        navigation_->pushViewController(form, false);
        driver_.runFor(0.5);
    }
    std::shared_ptr<ModifyPasswordViewController> pushPasswordForm() {
        auto form = ModifyPasswordViewController::initWithStyle(ui::TableViewStyle::Grouped);
        push(form);
        return form;
    }
    // Replaces the field's text the way a user would. Focus comes first because the paste goes to
    // the focused field, and the old text is cleared so that the paste isn't added to it. A failed
    // ASSERT returns from this helper only; the calling test carries on.
    void fill(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        ASSERT_TRUE(KeyboardDriver::focus(field));
        field->setText("");
        ASSERT_TRUE(KeyboardDriver::paste(text));
    }
    // Fills in the order of the form, which leaves the focus in the repeat field.
    void fillPasswords(ModifyPasswordViewController& form, const std::string& current,
                       const std::string& fresh, const std::string& repeated) {
        fill(form.oldPasswordTextField(), current);
        fill(form.newPasswordTextField(), fresh);
        fill(form.repeatNewPasswordTextField(), repeated);
    }
    // Waits for a passing message; false when none with that text appeared.
    bool sawMessage(const std::string& text) {
        return runUntil([&] { return driver_.findViewByText(text) != nullptr; }, 10);
    }
    // The keys of the events now in the local store, in the order the store returns them.
    // Duplicates are kept.
    std::vector<std::string> collectedKeys() {
        std::vector<std::string> keys;
        for (const base::Value& row : DataCollectionDB::sharedInstance().getEvents())
            keys.push_back(row.get("key").stringValue());
        return keys;
    }
    void clearCollected() {
        // Deletes the stored events one by one by row id, so that a later collected() speaks only
        // of the case in hand.
        auto& store = DataCollectionDB::sharedInstance();
        for (const base::Value& row : store.getEvents())
            store.deleteEvent(row.get("rowid").intValue());
    }
    bool collected(const std::string& key) {
        const auto keys = collectedKeys();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    // Searches the usage analytics, a separate record from the store behind collected().
    // clearCollected() doesn't touch it, so the looped tests ask once, after their last case.
    bool analyticsSent(const std::string& name) {
        for (const auto& e : services::UsageAnalytics::sharedInstance().events())
            if (e.name == name) return true;
        return false;
    }

    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    std::shared_ptr<ui::ViewController> home_;
    std::shared_ptr<ui::NavigationController> navigation_;
};

// --- Password form -------------------------------------------------------------------------------

TEST(ModifyPasswordChecksTest, FirstFailingCheckInOrder) {
    // Runs the check on plain strings, with no form and no service. A message of nullopt means
    // that the passwords may be sent.
    struct Case {
        std::string current, fresh, repeated;
        std::optional<std::string> message;
    };
    const std::string length = "密码长度需为6-32位";
    // Several rows break more than one rule, and the expected message shows which is tested first:
    // empty current, empty new, empty repeated, mismatch, length, then same as before. A text of
    // blanks alone counts as empty. Three emoji make 3 × 2 = 6 units and pass, while two make 4
    // and fail.
    const Case cases[] = {
        {"", "abcdef", "abcdef", "原始密码不能为空。"},
        {" \n ", "abcdef", "abcdef", "原始密码不能为空。"},
        {"old123", "   ", "abcdef", "新密码不能为空。"},
        {"old123", "abcdef", "", "重复密码不能为空。"},
        // A mismatch is reported before the length.
        {"old123", "12", "13", "新密码两次输入不一致。"},
        {"old123", "12345", "12345", length},
        {"old123", "123456", "123456", std::nullopt},
        {"old123", std::string(32, 'a'), std::string(32, 'a'), std::nullopt},
        {"old123", std::string(33, 'a'), std::string(33, 'a'), length},
        // Lengths are UTF-16 units: an emoji counts two.
        {"old123", "😀😀😀", "😀😀😀", std::nullopt},
        {"old123", "😀😀", "😀😀", length},
        // Equal to the current password only after the length check.
        {"abc", "abc", "abc", length},
        {"abcdef", "abcdef", "abcdef", "新旧密码不能一样。"},
        // Blanks around a password are part of it.
        {"abcdef", " abcdef ", " abcdef ", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModifyPasswordViewController::validationMessage(c.current, c.fresh, c.repeated),
                  c.message)
            << "[" << c.current << "] [" << c.fresh << "] [" << c.repeated << "]";
    }
}

TEST_F(ProfileEditorsTest, PasswordFormLayoutOnTabletAndPhone) {
    // The expected numbers put the left edge of the fields at x = 60 on both devices. On the
    // tablet 600 / 2 + 60 = 360; on the phone the width is 375 - 80 = 295 and the centre 295 / 2 +
    // 60 = 207.5.
    struct Case {
        const char* device;
        int appType;
        double fieldWidth;
        double centreX;
        const char* shot;
    };
    const Case cases[] = {
        {"tablet", 1, 600, 360, "modify-password-teacher-tablet.png"},
        {"phone-4.7", 0, 375 - 80, (375 - 80) / 2.0 + 60, "modify-password-student-phone.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The order matters: the device and edition first, then the token, which belongs to that
        // edition, then the window and the home screen, which are laid out for both.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        editiontest::useEdition(c.appType);
        // The saved identity is kept per edition.
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        showHome();
        auto form = pushPasswordForm();
        EXPECT_EQ(form->title(), "修改密码");
        auto& table = *form->tableView();
        // Stops the test when the sections are wrong, since the row counts below ask for sections
        // 0 and 1.
        ASSERT_EQ(table.numberOfSections(), 2u);
        EXPECT_EQ(table.numberOfRowsInSection(0), 1u);
        EXPECT_EQ(table.numberOfRowsInSection(1), 2u);
        EXPECT_FALSE(table.isScrollEnabled());
        const std::pair<std::shared_ptr<ui::TextField>, const char*> fields[] = {
            {form->oldPasswordTextField(), "请输入原始密码"},
            {form->newPasswordTextField(), "请输入新密码"},
            {form->repeatNewPasswordTextField(), "请重复输入新密码"},
        };
        for (const auto& [field, placeholder] : fields) {
            EXPECT_EQ(field->placeholder(), placeholder);
            EXPECT_TRUE(field->isSecureTextEntry());
            // Frame and centre are in the coordinates of the view that holds the field, so one
            // vertical centre of 25 fits the fields of both sections.
            EXPECT_DOUBLE_EQ(field->frame().width(), c.fieldWidth);
            EXPECT_DOUBLE_EQ(field->frame().height(), 30);
            EXPECT_DOUBLE_EQ(field->center().x, c.centreX);
            EXPECT_DOUBLE_EQ(field->center().y, 25);
            EXPECT_TRUE(driver_.isVisible(*field)) << placeholder;
        }
        // The teacher's pushed form goes back to the account page; the student's has the bar's
        // own back button.
        auto left = form->navigationItem()->leftBarButtonItem();
        EXPECT_EQ(left != nullptr, c.appType == 1);
        EXPECT_EQ(form->navigationItem()->rightBarButtonItem()->title(), "完成");
        const auto attributes =
            form->navigationItem()->rightBarButtonItem()->titleTextAttributesForState(0);
        // The text colour has to suit the bar: white on the dark bar that showHome() gives the
        // teacher, black on the student's light one.
        EXPECT_EQ(attributes.foregroundColor,
                  c.appType == 1 ? gfx::Color::white() : gfx::Color::black());
        // The repeat field is left empty, so the screenshot shows a placeholder beside two filled
        // fields.
        fill(form->oldPasswordTextField(), "teach123");
        fill(form->newPasswordTextField(), "new-pass");
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.shot)));
    }
}

TEST_F(ProfileEditorsTest, NewPasswordFieldsStopAtThirtyTwoUnits) {
    auto form = pushPasswordForm();
    // One edit of one field. The field is fetched by a function when its case runs, and edit works
    // on whichever field has the focus by then.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::TextField>()> field;
        std::string start;
        std::function<void()> edit;
        std::string expected;
    };
    const std::string full(32, 'x');
    // The sums behind the expected texts: 30 + 3 = 33 is too long and nothing of the paste goes
    // in; 30 + 2 = 32 just fits; 31 + 2 for the emoji is 33 and is refused; 32 - 2 = 30 after two
    // backspaces. Typing arrives one letter at a time, so the first 32 of 40 stay, unlike a paste
    // that is too long.
    const Case cases[] = {
        {"typing stops at 32", [&] { return form->newPasswordTextField(); }, "",
         [] { KeyboardDriver::typeText(std::string(40, 'a')); }, std::string(32, 'a')},
        {"a paste past 32 is refused whole", [&] { return form->repeatNewPasswordTextField(); },
         std::string(30, 'b'), [] { KeyboardDriver::paste("ccc"); }, std::string(30, 'b')},
        {"a paste up to 32 goes in", [&] { return form->repeatNewPasswordTextField(); },
         std::string(30, 'b'), [] { KeyboardDriver::paste("cc"); }, std::string(30, 'b') + "cc"},
        {"an emoji needs two units", [&] { return form->newPasswordTextField(); },
         std::string(31, 'd'), [] { KeyboardDriver::typeText("😀"); }, std::string(31, 'd')},
        {"deleting from a full field works", [&] { return form->newPasswordTextField(); }, full,
         [] { KeyboardDriver::pressBackspace(2); }, std::string(30, 'x')},
        {"the current password has no limit", [&] { return form->oldPasswordTextField(); }, "",
         [] { KeyboardDriver::paste(std::string(40, 'e')); }, std::string(40, 'e')},
    };
    for (const Case& c : cases) {
        auto field = c.field();
        ASSERT_TRUE(KeyboardDriver::focus(field)) << c.name;
        // Sets the starting text after the field has the focus, so the edit that follows continues
        // from it.
        field->setText(c.start);
        c.edit();
        EXPECT_EQ(field->text(), c.expected) << c.name;
    }
}

TEST_F(ProfileEditorsTest, PasswordAnswersEachShowTheirMessage) {
    // One answer to the change request. Without an override the local service judges the passwords
    // itself; with one, the given answer comes back whatever was sent.
    struct Case {
        const char* name;
        std::string current;
        std::optional<RouteOverride> override;
        std::string message;
        bool changed;
    };
    const Case cases[] = {
        {"refused by the service", "wrong-old", std::nullopt, "原始密码错误", false},
        {"no JSON object", "teach123", RouteOverride::brokenBody(devserver::BodyFault::NotJson),
         "修改失败。", false},
        {"a JSON list", "teach123", RouteOverride::answeringJson("[1,2]"), "修改失败。", false},
        {"network or server failure", "teach123", RouteOverride::answering(500),
         "修改失败,请检查网络。", false},
        // A service that refuses with an error status and a reason is a refusal, not a network
        // failure.
        {"refusal with an error status", "teach123", RouteOverride::answering(400),
         "answer forced by the test", false},
        {"accepted", "teach123", std::nullopt, "修改成功", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the events and the forced answer of the case before. A leftover event would make
        // collected() true for a refused change, and a leftover answer would decide this case too.
        clearCollected();
        server_.resetOverrides();
        if (c.override) server_.setOverride("/user/changePassword", *c.override);
        auto form = pushPasswordForm();
        fillPasswords(*form, c.current, " fresh pass ", " fresh pass ");
        // Cleared after the form is open and filled, so the one request counted below is the one
        // the button sends.
        server_.clearRequests();
        ASSERT_TRUE(form->navigationItem()->rightBarButtonItem()->performAction());
        EXPECT_TRUE(sawMessage(c.message));
        // Sending takes the focus away from the field, whatever the answer is.
        EXPECT_FALSE(form->newPasswordTextField()->isFirstResponder());
        const auto sent = server_.requestsTo("/user/changePassword");
        ASSERT_EQ(sent.size(), 1u);
        // Sent exactly as typed.
        EXPECT_EQ(sent[0].formValue("password"), c.current);
        EXPECT_EQ(sent[0].formValue("newPassword"), " fresh pass ");
        // The event is recorded for an accepted change alone; a refusal or a failure must leave
        // none.
        EXPECT_EQ(collected("change_password"), c.changed);
        // The form stays for a while so that its message can be read. Looking at the stack at once
        // would find it still there even after a success.
        driver_.runFor(3);
        // Success leaves the form; anything else keeps it with the texts for another try.
        EXPECT_EQ(navigation_->topViewController() == form, !c.changed);
        if (!c.changed) {
            EXPECT_EQ(form->newPasswordTextField()->text(), " fresh pass ");
            // A refused form is still on top and is popped here, so the next case starts from the
            // home screen. After a success the form has already gone.
            navigation_->popViewControllerAnimated(false);
            driver_.runFor(0.5);
        }
    }
    EXPECT_TRUE(analyticsSent("UmModifyPassword"));
    // No password reached the log on any of these roads.
    for (const base::LogEntry& line : base::Log::capturedForTesting()) {
        // Searches for the new password without its outer blanks, so a log line would be caught
        // whether it held the text as typed or trimmed.
        for (const char* secret : {"teach123", "wrong-old", "fresh pass"})
            EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
    }
}

TEST_F(ProfileEditorsTest, FailedChecksSendNothing) {
    auto form = pushPasswordForm();
    // Breaks two rules, mismatch and length, and the form must show the same first message as the
    // plain check does.
    fillPasswords(*form, "teach123", "12", "13");
    server_.clearRequests();
    // The return key of the repeat field sends the form like "完成".
    ASSERT_TRUE(KeyboardDriver::focus(form->repeatNewPasswordTextField()));
    KeyboardDriver::pressReturn();
    EXPECT_TRUE(driver_.hasText("新密码两次输入不一致。"));
    // Gives a request that starts late time to arrive before the test states that there was none.
    driver_.runFor(2);
    EXPECT_TRUE(server_.requestsTo("/user/changePassword").empty());
    EXPECT_FALSE(analyticsSent("UmModifyPassword"));
}

TEST_F(ProfileEditorsTest, FormAsRootOfItsOwnNavigationLeavesByDismissing) {
    // The two ways out of a form that has no screen below it to pop to. Both must dismiss it and
    // report once that it is finished.
    struct Case {
        const char* name;
        bool change;  // true: a successful change; false: "返回"
    };
    for (const Case& c : {Case{"after a change", true}, Case{"by 返回", false}}) {
        SCOPED_TRACE(c.name);
        auto form = ModifyPasswordViewController::initWithStyle(ui::TableViewStyle::Grouped);
        // Set before the form is presented. The back button must show this colour, as checked
        // below.
        form->setButtonColor(gfx::Color::black());
        int finished = 0;
        form->setFinishedModifyPassword([&] { ++finished; });
        // The form is the root of a new navigation controller that lies over home_, so home_'s
        // presentedViewController() tells whether it has gone.
        home_->presentViewController(ui::NavigationController::create(form), false);
        driver_.runFor(0.5);
        auto back = form->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title(), "返回");
        EXPECT_EQ(back->titleTextAttributesForState(0).foregroundColor, gfx::Color::black());
        if (c.change) {
            fillPasswords(*form, "teach123", "another1", "another1");
            ASSERT_TRUE(form->navigationItem()->rightBarButtonItem()->performAction());
            EXPECT_TRUE(sawMessage("修改成功"));
            // The message appears while the form is still open, so the callback must not have run
            // yet. It comes with the leaving, which the pause below waits for.
            EXPECT_EQ(finished, 0);
        } else {
            ASSERT_TRUE(back->performAction());
        }
        driver_.runFor(3);
        EXPECT_EQ(home_->presentedViewController(), nullptr);
        // Exactly one call on either road; a form that reported both the change and the leaving
        // would count 2.
        EXPECT_EQ(finished, 1);
    }
}

// --- One-field profile editor -----------------------------------------------------------------

TEST_F(ProfileEditorsTest, EditorShowsTheSavedValueOrFetchesIt) {
    // Type 0 edits the nickname and type 1 the legal name. saved is what the editor finds on
    // opening, and nullopt makes it ask the service.
    struct Case {
        const char* name;
        std::int64_t type;
        std::optional<std::string> saved;
        std::optional<RouteOverride> override;
        std::string text;         // the field's text afterwards
        std::string placeholder;  // its placeholder when the text is empty
        bool fetched;
    };
    const Case cases[] = {
        {"saved nickname", 0, std::string("小王"), std::nullopt, "小王", "", false},
        {"nickname from the profile", 0, std::nullopt, std::nullopt, "王老师", "", true},
        // The profile names the legal name "realname".
        {"legal name from the profile", 1, std::nullopt, std::nullopt, "王老师", "", true},
        {"null in the profile", 0, std::nullopt,
         RouteOverride::answeringJson(R"({"nickname": null})"), "", "请设置昵称", true},
        {"legal name missing", 1, std::nullopt, RouteOverride::answeringJson(R"({"id": 1})"), "",
         "请设置真实姓名", true},
        {"failed fetch", 1, std::nullopt, RouteOverride::answering(500), "", "请设置真实姓名",
         true},
        // Once the fetch is over the field never goes on saying it is fetching.
        {"non-object profile", 0, std::nullopt, RouteOverride::answeringJson("[]"), "",
         "请设置昵称", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes both values in each case. The one under test gets the case's value, and nullopt
        // clears it, which matters because the fetch of an earlier case saved its result here.
        CommonInfoPersistenceManager::saveNickname(c.type == 0 ? c.saved : std::nullopt);
        CommonInfoPersistenceManager::saveRealName(c.type == 1 ? c.saved : std::nullopt);
        server_.resetOverrides();
        if (c.override) server_.setOverride("/user/me", *c.override);
        // Cleared before the push, because opening the editor is what starts the fetch.
        server_.clearRequests();
        auto editor = ModifyUserSingleInfoViewController::initWithModifyUserInfoType(c.type);
        push(editor);
        // With a saved value nothing is running and this ends at once. Its result isn't checked,
        // since the request count and the texts below tell whether the fetch took place.
        runUntil([&] { return !editor->serverCommunicator()->isRunning(); }, 10);
        driver_.runFor(2);
        EXPECT_EQ(editor->title(), c.type == 0 ? "修改昵称" : "修改真实姓名");
        EXPECT_EQ(server_.requestsTo("/user/me").size(), c.fetched ? 1u : 0u);
        EXPECT_EQ(editor->userInfoTextField()->text(), c.text);
        // The placeholder matters only while the field is empty; the cases that end with a text
        // leave theirs blank in the table.
        if (c.text.empty()) {
            EXPECT_EQ(editor->userInfoTextField()->placeholder(), c.placeholder);
        }
        // A fetched value is saved.
        const auto saved = c.type == 0 ? CommonInfoPersistenceManager::getNickname()
                                       : CommonInfoPersistenceManager::getSavedRealName();
        // value_or("") treats "nothing saved" like an empty text, so after a null, a missing name
        // or a failed fetch this expects that no value was kept.
        EXPECT_EQ(saved.value_or(""), c.text);
        navigation_->popViewControllerAnimated(false);
        driver_.runFor(0.5);
    }
}

TEST_F(ProfileEditorsTest, EditorChecksTheTextBeforeSending) {
    // A text and the alert it must raise, if any. The rules differ by type, so the same text can
    // be refused as a legal name and accepted as a nickname.
    struct Case {
        std::int64_t type;
        std::string text;
        std::optional<std::string> alert;  // nullopt: accepted and sent
    };
    const std::string ten = "一二三四五六七八九十";
    // The limit of 10 counts a Chinese character as one and a Latin letter as a half: ten
    // characters or 20 letters pass, eleven characters or 21 letters don't. The "#" is refused in
    // a legal name but allowed in a nickname.
    const Case cases[] = {
        {0, ten, std::nullopt},
        {0, ten + "一", "昵称不能多于10个字"},
        {0, std::string(20, 'a'), std::nullopt},
        {0, std::string(21, 'a'), "昵称不能多于10个字"},
        {0, " 小王", "昵称不支持空格"},
        {1, "王小明#", "真实姓名不支持特殊字符"},
        {0, "王小明#", std::nullopt},
        {0, "小王😀", "昵称不支持此类表情的使用"},
        {1, "", "真实姓名不能为空"},
    };
    // Both values are saved beforehand, so the editors open with a text and have nothing to fetch.
    CommonInfoPersistenceManager::saveNickname(std::string("小王"));
    CommonInfoPersistenceManager::saveRealName(std::string("王小明"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto editor = ModifyUserSingleInfoViewController::initWithModifyUserInfoType(c.type);
        push(editor);
        editor->userInfoTextField()->setText(c.text);
        server_.clearRequests();
        editor->done();
        driver_.runFor(0.5);
        const auto shown = alerts_.alerts();
        if (c.alert) {
            // An ASSERT, because the lines below read shown[0]. The size also rules out a second
            // alert for a text that breaks several rules.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "提示");
            EXPECT_EQ(shown[0].message, *c.alert);
            EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
            // Closes the alert, so that the next case finds none but its own.
            alerts_.pressButton("OK");
        } else {
            EXPECT_TRUE(shown.empty());
        }
        runUntil([&] { return !editor->serverCommunicator()->isRunning(); }, 10);
        // A nickname goes to one path and a legal name to the other. Adding the two counts lets
        // one check serve both types and would also notice a request sent to both.
        const std::size_t sent = server_.requestsTo("/user/changeNickname").size() +
                                 server_.requestsTo("/user/profile").size();
        EXPECT_EQ(sent, c.alert ? 0u : 1u);
        driver_.runFor(3);
        // An accepted change may already have closed the editor, and then nothing is popped; a
        // refused text leaves it open.
        while (navigation_->topViewController() != home_) {
            navigation_->popViewControllerAnimated(false);
            driver_.runFor(0.5);
        }
        // An accepted text has replaced the saved value, so both are put back for the next case.
        CommonInfoPersistenceManager::saveNickname(std::string("小王"));
        CommonInfoPersistenceManager::saveRealName(std::string("王小明"));
    }
}

TEST_F(ProfileEditorsTest, EditorSavesOnlyWhatTheServiceAccepted) {
    // One answer to a change. With message at nullopt no text is waited for, and accepted decides
    // everything that must follow: the saved value, the event, the callback and the closing of the
    // editor.
    struct Case {
        const char* name;
        std::int64_t type;
        std::string text;
        std::optional<RouteOverride> override;
        std::optional<std::string> message;
        bool accepted;
    };
    const Case cases[] = {
        {"nickname accepted", 0, "王小二", std::nullopt, "修改成功。", true},
        {"legal name accepted", 1, "王二", std::nullopt, "修改成功。", true},
        // An answer without the accepted value changes nothing and says nothing.
        {"answer without the value", 0, "王小二",
         RouteOverride::answeringJson(R"({"code":"success"})"), std::nullopt, false},
        {"refusal", 1, "王二", RouteOverride::answeringJson(R"({"error":"姓名含有不支持的字"})"),
         "姓名含有不支持的字", false},
        {"failed request", 0, "王小二", RouteOverride::answering(500), "修改失败。", false},
        {"no JSON object", 1, "王二", RouteOverride::brokenBody(devserver::BodyFault::NotJson),
         "操作失败。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCollected();
        // Known starting values, so that a refused change can be recognised by the old value still
        // being there.
        CommonInfoPersistenceManager::saveNickname(std::string("小王"));
        CommonInfoPersistenceManager::saveRealName(std::string("王小明"));
        server_.resetOverrides();
        // The two types use different paths, and further down different form fields, "name" and
        // "realname". The forced answer has to sit on the path this type uses.
        const char* path = c.type == 0 ? "/user/changeNickname" : "/user/profile";
        if (c.override) server_.setOverride(path, *c.override);
        auto editor = ModifyUserSingleInfoViewController::initWithModifyUserInfoType(c.type);
        // Collects each value given to the callback. Comparing the whole list later shows that an
        // accepted change is handed back once and a refused one not at all.
        std::vector<std::string> handedBack;
        editor->setUserInfoModified([&](const std::string& v) { handedBack.push_back(v); });
        push(editor);
        editor->userInfoTextField()->setText(c.text);
        server_.clearRequests();
        editor->done();
        if (c.message) {
            EXPECT_TRUE(sawMessage(*c.message));
        } else {
            // No message to wait for here, so the end of the request is the sign that the answer
            // has been handled.
            runUntil([&] { return !editor->serverCommunicator()->isRunning(); }, 10);
        }
        const auto sent = server_.requestsTo(path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].formValue(c.type == 0 ? "name" : "realname"), c.text);
        driver_.runFor(3);
        const auto saved = c.type == 0 ? CommonInfoPersistenceManager::getNickname()
                                       : CommonInfoPersistenceManager::getSavedRealName();
        // getNickname() and getSavedRealName() may return no value, and that would fail here as
        // well: a refusal must neither change nor erase the old name.
        EXPECT_EQ(saved, c.accepted ? c.text : std::string(c.type == 0 ? "小王" : "王小明"));
        EXPECT_EQ(collected(c.type == 0 ? "change_nickname" : "change_realname"), c.accepted);
        EXPECT_EQ(handedBack,
                  c.accepted ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        EXPECT_EQ(navigation_->topViewController() == editor, !c.accepted);
        if (!c.accepted) {
            // The text stays in the field so the user can correct it and try again.
            EXPECT_EQ(editor->userInfoTextField()->text(), c.text);
            navigation_->popViewControllerAnimated(false);
            driver_.runFor(0.5);
        }
    }
    EXPECT_TRUE(analyticsSent("UmModifyNickname"));
}

TEST_F(ProfileEditorsTest, EditorScreens) {
    // The fields start at x = 60 on the tablet and x = 20 on the phones: 650 / 2 + 60 = 385 and
    // 280 / 2 + 20 = 160. On the largest phone the width is scaled, 280 × 1.294 = 362.32, which
    // puts the centre at 201.16.
    struct Case {
        const char* device;
        int appType;
        std::int64_t type;
        double width;
        double centreX;
        const char* shot;
    };
    const Case cases[] = {
        {"tablet", 1, 0, 650, 325 + 60, "modify-nickname-teacher-tablet.png"},
        {"phone-4", 0, 1, 280, 140 + 20, "modify-realname-student-phone-4.png"},
        {"phone-5.5", 0, 0, 280 * 1.294, 280 * 1.294 / 2 + 20,
         "modify-nickname-student-phone-5.5.png"},
    };
    CommonInfoPersistenceManager::saveNickname(std::string("王老师"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        editiontest::useEdition(c.appType);
        // The saved identity is kept per edition.
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
        CommonInfoPersistenceManager::saveNickname(std::string("王老师"));
        // Cleared so that the legal-name case has to ask the service, while the nickname cases
        // open with the value saved just above.
        CommonInfoPersistenceManager::saveRealName(std::nullopt);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        showHome();
        // The legal name is not known anywhere: the field asks for one.
        if (c.type == 1) server_.setOverride("/user/me", RouteOverride::answeringJson("{}"));
        auto editor = ModifyUserSingleInfoViewController::initWithModifyUserInfoType(c.type);
        push(editor);
        auto field = editor->userInfoTextField();
        // Two ways to be ready: a nickname is there from the start, and the legal name is settled
        // when the placeholder asks for one. Until its fetch is over neither holds, so the
        // screenshot can't catch the field halfway.
        ASSERT_TRUE(runUntil(
            [&] { return !field->text().empty() || field->placeholder() == "请设置真实姓名"; }));
        driver_.runFor(1);
        // Drops the empty profile forced for the legal name, so it doesn't reach the next case.
        server_.resetOverrides();
        EXPECT_DOUBLE_EQ(field->frame().width(), c.width);
        EXPECT_DOUBLE_EQ(field->center().x, c.centreX);
        EXPECT_DOUBLE_EQ(field->center().y, 25);
        EXPECT_EQ(field->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
        EXPECT_TRUE(driver_.isVisible(*field));
        EXPECT_EQ(editor->navigationItem()->leftBarButtonItem() != nullptr, c.appType == 1);
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.shot)));
    }
}

// --- E-mail binding -----------------------------------------------------------------------------

TEST_F(ProfileEditorsTest, BindingIsOfferedOnlyToNamesThatAreNoAddress) {
    // A saved login and whether binding is offered to it. The first and third cases share a
    // username and differ only in the social flag, which shows that the flag alone can withhold
    // the offer.
    struct Case {
        std::optional<std::string> user;
        bool social;
        bool offered;
    };
    const Case cases[] = {
        {std::string("teacher"), false, true},
        {std::string("li@example.com"), false, false},
        {std::string("teacher"), true, false},
    };
    for (const Case& c : cases) {
        // canShowBindMailbox() takes no arguments, so both things it depends on are put in place
        // first.
        CommonGlobal::sharedInstance().setCurrentUsername(c.user);
        CommonInfoPersistenceManager::saveIsSnsLogin(c.social);
        EXPECT_EQ(MailboxBinder::canShowBindMailbox(), c.offered) << c.user.value_or("-");
    }
}

TEST_F(ProfileEditorsTest, BindingSavesOnlyAnAddressTheServiceAccepted) {
    // One answer to a binding request. bound decides which callback must run and which address
    // must be saved afterwards.
    struct Case {
        const char* name;
        std::string address;
        std::optional<RouteOverride> override;
        bool bound;
    };
    const Case cases[] = {
        {"accepted", "new@example.com", std::nullopt, true},
        // The service answers a taken address with a 2xx that carries "error".
        {"taken by another account", "student@example.com", std::nullopt, false},
        {"error in a 2xx", "new@example.com",
         RouteOverride::answeringJson(R"({"error":"邮箱已被绑定"})"), false},
        {"not a JSON object", "new@example.com",
         RouteOverride::brokenBody(devserver::BodyFault::NotJson), false},
        {"failed request", "new@example.com", RouteOverride::answering(500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an older address. It shows that an accepted binding replaces it
        // and that a refused one leaves it alone, which an empty start couldn't tell apart from a
        // lost value.
        CommonInfoPersistenceManager::saveBindMailBox(std::string("old@example.com"));
        server_.resetOverrides();
        if (c.override) server_.setOverride("/user/profile", *c.override);
        server_.clearRequests();
        auto binder = MailboxBinder::create();
        int succeeded = 0, failed = 0;
        binder->setDidBindSucceed([&] { ++succeeded; });
        binder->setDidBindFailed([&] { ++failed; });
        binder->askForBindMailbox(c.address);
        // Ends with whichever callback comes first. The extra run after it leaves time for a
        // second one, so the exact counts below also catch a binder that reports twice or reports
        // both results.
        ASSERT_TRUE(runUntil([&] { return succeeded + failed > 0; }));
        driver_.runFor(1);
        EXPECT_EQ(succeeded, c.bound ? 1 : 0);
        EXPECT_EQ(failed, c.bound ? 0 : 1);
        EXPECT_EQ(CommonInfoPersistenceManager::getBindMailBox(),
                  c.bound ? c.address : std::string("old@example.com"));
        const auto sent = server_.requestsTo("/user/profile");
        ASSERT_EQ(sent.size(), 1u);
        // Compares the whole form, so the address must be the only field sent. The same path also
        // takes the legal name, and a stray field could change more of the profile.
        EXPECT_EQ(sent[0].form, (devserver::Pairs{{"email", c.address}}));
    }
}

TEST_F(ProfileEditorsTest, BindingPanelRefusesTextThatIsNoAddress) {
    auto binder = MailboxBinder::create();
    int succeeded = 0;
    binder->setDidBindSucceed([&] { ++succeeded; });

    // Three rounds with one binder: a text that is no address, a good address that is cancelled,
    // and a good address that is confirmed. The panel must open again after each of them.
    binder->showBindMailboxPanel();
    ASSERT_TRUE(alerts_.waitForAlert());
    auto panel = alerts_.frontAlert();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->title, "绑定邮箱");
    EXPECT_EQ(panel->buttons, (std::vector<std::string>{"取消", "确认"}));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("bind-mailbox-panel.png")));
    ASSERT_TRUE(alerts_.typeIntoTextField(0, "not-an-address"));
    ASSERT_TRUE(alerts_.pressButton("确认"));
    // Confirming a bad text brings up another alert with the reason. It is closed by index before
    // the panel is opened again.
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, MailboxBinder::kInvalidMailboxMessage);
    ASSERT_TRUE(alerts_.pressButtonAtIndex(0));

    // Cancelling does nothing either.
    binder->showBindMailboxPanel();
    ASSERT_TRUE(alerts_.waitForAlert());
    // A valid address this time, so cancelling is the only thing that can keep it from being sent.
    ASSERT_TRUE(alerts_.typeIntoTextField(0, "li@example.com"));
    ASSERT_TRUE(alerts_.pressButton("取消"));
    driver_.runFor(1);
    // The requests haven't been cleared since the test began, so this covers the refused text as
    // well as the cancelled panel.
    EXPECT_TRUE(server_.requestsTo("/user/profile").empty());

    // An address goes to the service.
    binder->showBindMailboxPanel();
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.typeIntoTextField(0, "li@example.com"));
    ASSERT_TRUE(alerts_.pressButton("确认"));
    // Waits for the success callback before reading the saved address, because the answer arrives
    // some time after the button is pressed.
    ASSERT_TRUE(runUntil([&] { return succeeded > 0; }));
    EXPECT_EQ(CommonInfoPersistenceManager::getBindMailBox(), std::string("li@example.com"));
}

}  // namespace
