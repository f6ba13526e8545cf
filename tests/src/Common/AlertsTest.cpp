/*
 * Drives the app's alert code through its UI and checks what comes back. The fixture puts up a key
 * window; most tests then show an alert, wait for it through the driver, press a button by its
 * title and check which blocks ran and with what. The blocks write to locals captured by
 * reference, so results are read only after the press. Other tests read layout numbers, view
 * positions or returned views directly, and the last two check helpers whose refusals raise an
 * alert as a side effect.
 */
#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "services/DevicePermissions.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLECommonPelinorAlertView.h"
#include "src/Common/widgets/SimpleOnceAlert.h"
#include "testing/AlertDriver.h"
#include "testing/TestWorld.h"
#include "ui/AlertPresenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

using namespace UIAlertView_Blocks;

class AlertsTest : public TestWorld {
  protected:
    // The base set-up runs first, then the window becomes key. The sheet test depends on this, as
    // it expects show() to attach the sheet to this window.
    void SetUp() override {
        TestWorld::SetUp();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    // Waits before pressing, so a test can call it straight after showing an alert. Callers assert
    // the result, which stops the test before block results are read when no press happened.
    bool press(const std::string& title) {
        driver_.waitForAlert();
        return driver_.pressButton(title);
    }
    ui::testing::AlertDriver driver_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(AlertsTest, MsgBoxHasOnlyOkAndRunsItsBlockAfterClosing) {
    int runs = 0;
    showMsgBox_title_completion("内容", "标题", [&] { ++runs; });
    driver_.waitForAlert();
    ASSERT_TRUE(driver_.frontAlert());
    EXPECT_EQ(driver_.frontAlert()->buttons, std::vector<std::string>{"OK"});
    // Showing the box must not run the block; only the press below may.
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(press("OK"));
    EXPECT_EQ(runs, 1);
}

// The index is counted as if a cancel button stood first. With one, A and B report 0 and 1;
// without one, the same buttons report -1 and 0, so a caller that passes no cancel title must
// expect -1 for its first button.
TEST_F(AlertsTest, ButtonIndicesReachTheBlocks) {
    struct Case {
        std::optional<std::string> cancel;
        std::string pressed;
        long dismissIndex;  // -99: the dismiss block must not run
        bool cancelRuns;
    };
    const std::vector<Case> cases = {
        {"取消", "A", 0, false},        {"取消", "B", 1, false},       {"取消", "取消", -99, true},
        {std::nullopt, "A", -1, false}, {std::nullopt, "B", 0, false},
    };
    for (const auto& c : cases) {
        // Both results are reset for each case, so a block that fails to run cannot pass on the
        // value left by the case before.
        long got = -99;
        bool cancelled = false;
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "t", "m", c.cancel, {"A", "B"}, [&](long i) { got = i; }, [&] { cancelled = true; });
        ASSERT_TRUE(press(c.pressed)) << c.pressed;
        EXPECT_EQ(got, c.dismissIndex) << c.cancel.value_or("-") << "/" << c.pressed;
        EXPECT_EQ(cancelled, c.cancelRuns) << c.pressed;
    }
}

TEST_F(AlertsTest, TextFieldAlertHandsTheFieldWithItsText) {
    std::string typed;
    long index = -99;
    showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_defaultText_onDismissWithTextField_onCancel(
        "改名", "", std::string("取消"), {"确定"}, std::string("旧名"),
        [&](long i, const std::shared_ptr<ui::TextField>& field) {
            index = i;
            // A null field becomes an empty string, which fails the comparison below instead of
            // crashing inside the block.
            typed = field ? field->text() : "";
        },
        {});
    driver_.waitForAlert();
    EXPECT_EQ(driver_.frontAlert()->textFields, std::vector<std::string>{"旧名"});
    ASSERT_TRUE(press("确定"));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(typed, "旧名");
}

TEST_F(AlertsTest, PlaceholderAlertUsesAnAsciiKeyboard) {
    auto alert =
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_placeHolder_onDismissWithTextField_onCancel(
            "t", "m", std::string("取消"), {"确定"}, std::string("邮箱"), {}, {});
    // The field is read from the returned alert at once, without waiting or pressing, so it must
    // already be configured when the call returns.
    auto field = alert->textFieldAtIndex(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholder(), "邮箱");
    // Compares the raw number, so renumbering the keyboard enum fails here too.
    EXPECT_EQ(static_cast<int>(field->keyboardType()), 1);
}

// Each alert keeps its own blocks: an alert shown while another is open must not make the first
// one run the second one's blocks.
TEST_F(AlertsTest, AnEarlierAlertKeepsItsOwnBlocks) {
    std::vector<std::string> ran;
    showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
        "first", "", std::string("取消"), {"A"}, [&](long) { ran.push_back("first dismiss"); },
        [&] { ran.push_back("first cancel"); });
    // Uses the text field variant, so the two alerts differ in block type as well as in text. The
    // first is still open and is answered first.
    showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismissWithTextField_onCancel(
        "second", "", std::string("取消"), {"B"},
        [&](long, const std::shared_ptr<ui::TextField>&) { ran.push_back("second field"); },
        [&] { ran.push_back("second cancel"); });
    ASSERT_TRUE(press("A"));
    ASSERT_TRUE(press("B"));
    EXPECT_EQ(ran, (std::vector<std::string>{"first dismiss", "second field"}));
}

TEST_F(AlertsTest, OnceAlertRunsForAnyButtonAndKeepsOneButtonPerShow) {
    int closes = 0;
    auto shown = SimpleOnceAlert::sharedInstance()->showWithTitle_msgText_canButText_didCloseAlert(
        "提示", "移动网络", "知道了", [&] { ++closes; });
    ASSERT_TRUE(press("知道了"));
    EXPECT_EQ(closes, 1);
    // The same shared object is shown again with another button and block. The button list must
    // hold only the new title, and the total must be 1 + 10 = 11; running the first block again as
    // well would give 12.
    auto again = SimpleOnceAlert::sharedInstance()->showWithTitle_msgText_canButText_didCloseAlert(
        "提示", "再次", "好", [&] { closes += 10; });
    driver_.waitForAlert();
    ASSERT_TRUE(driver_.frontAlert());
    EXPECT_EQ(driver_.frontAlert()->buttons, std::vector<std::string>{"好"});
    EXPECT_EQ(again, SimpleOnceAlert::sharedInstance());
    ASSERT_TRUE(press("好"));
    EXPECT_EQ(closes, 11);
}

// The phone-4 and phone-3.5 rows are 358, 200 and 268 times 0.854 (358 * 0.854 = 305.732), and the
// phone-4.7 row is the same three times 1.001742. The tablet and phone-5.5 rows do not follow that
// base. In each row the button is as wide as the card.
TEST_F(AlertsTest, SheetCardSizesFollowTheDeviceClass) {
    struct Case {
        const char* device;
        double cardW, cardH, strip, buttonW;
    };
    const std::vector<Case> cases = {
        {"tablet", 620, 200, 268, 620},
        {"phone-5.5", 395, 216, 284, 395},
        {"phone-4.7", 358.623636, 200.3484, 268.466856, 358.623636},
        {"phone-4", 305.732, 170.8, 228.872, 305.732},
        {"phone-3.5", 305.732, 170.8, 228.872, 305.732},
    };
    for (const auto& c : cases) {
        // Must come before currentLayout(), which takes no device argument and follows the
        // selected profile.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        const auto l = PLECommonPelinorAlertView::currentLayout();
        EXPECT_NEAR(l.card.width, c.cardW, 1e-6) << c.device;
        EXPECT_NEAR(l.card.height, c.cardH, 1e-6) << c.device;
        EXPECT_NEAR(l.stripHeight, c.strip, 1e-6) << c.device;
        EXPECT_NEAR(l.button.width, c.buttonW, 1e-6) << c.device;
    }
}

TEST_F(AlertsTest, SheetSlidesInAndOutAndOtherTypesShowOnlyTheBackground) {
    auto sheet = PLECommonPelinorAlertView::createWithAlertType_title_message(0, "提示", "内容");
    sheet->show();
    ASSERT_TRUE(sheet->alertContentView());
    // At rest the card's bottom edge meets the sheet's bottom edge, so its y is the sheet height
    // minus the card height.
    const double restingY = sheet->bounds().height() - sheet->alertContentView()->frame().height();
    // Runs the main loop long enough for the slide to end; the position is checked only then. The
    // removal after cancelShow() is awaited the same way.
    base::RunLoop::main().runFor(0.5);
    EXPECT_NEAR(sheet->alertContentView()->frame().origin.y, restingY, 1e-6);
    EXPECT_EQ(sheet->superview(), window_);
    sheet->cancelShow();
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(sheet->superview());

    // Type 3 is inspected without being shown: it has no content view, and its single subview is
    // the background.
    auto plain = PLECommonPelinorAlertView::createWithAlertType_title_message(3, "t", "m");
    EXPECT_FALSE(plain->alertContentView());
    EXPECT_EQ(plain->subviews().size(), 1u);
}

// NotDetermined counts as allowed, like Authorized. A refused check returns false straight away,
// before its alert has been answered.
TEST_F(AlertsTest, RefusedPermissionsAnswerNoAfterTheirAlert) {
    auto& permissions = services::DevicePermissions::sharedInstance();
    using S = services::DevicePermissions::Status;
    struct Case {
        S status;
        bool allowed;
    };
    for (const auto& c : std::vector<Case>{{S::NotDetermined, true},
                                           {S::Authorized, true},
                                           {S::Restricted, false},
                                           {S::Denied, false}}) {
        permissions.setCameraAuthorizationStatus(c.status);
        permissions.setPhotoLibraryAuthorizationStatus(c.status);
        EXPECT_EQ(PLECommonTools::checkIfCameraIsEnable(), c.allowed);
        driver_.waitForAlert();
        EXPECT_EQ(driver_.frontAlert().has_value(), !c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(driver_.frontAlert()->title, "本应用被禁止使用相机");
            EXPECT_EQ(driver_.frontAlert()->buttons, std::vector<std::string>{"取消"});
        }
        // Called while a refused camera alert is still open, so the photo library's alert has to
        // queue behind it.
        EXPECT_EQ(PLECommonTools::checkIfPhotoLibraryIsEnable(), c.allowed);
        // Closes what this case showed (the camera's alert and the photo library's behind it).
        while (driver_.waitForAlert() && driver_.frontAlert())
            ASSERT_TRUE(driver_.pressButton("取消"));
        // An alert left over here would be taken for the camera's alert in the next case.
        EXPECT_EQ(driver_.queuedAlertCount(), 0u);
    }
    permissions.setRecordPermissionGranted(false);
    EXPECT_FALSE(PLECommonTools::checkIfMicrophoneIsEnable());
}

// The check returns true when the input is rejected, and false when it is acceptable. Here the
// leading space is refused, and the message is the given name followed by the reason.
TEST_F(AlertsTest, RejectedInputShowsItsMessage) {
    EXPECT_TRUE(
        PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                std::string(" 名字"), 10, true, false, std::string("昵称")));
    driver_.waitForAlert();
    ASSERT_TRUE(driver_.frontAlert());
    EXPECT_EQ(driver_.frontAlert()->title, "提示");
    EXPECT_EQ(driver_.frontAlert()->message, "昵称不支持空格");
    ASSERT_TRUE(driver_.pressButton(driver_.frontAlert()->buttons.front()));
    // The first alert must be gone, or the final check could not show that the accepted input
    // raised none.
    ASSERT_FALSE(driver_.frontAlert());
    EXPECT_FALSE(PLECommonTools::checkUserInputStringIsVaild_isAllowSpecialCharacters(
        std::string("小明"), false));
    EXPECT_FALSE(driver_.frontAlert());
}

}  // namespace
