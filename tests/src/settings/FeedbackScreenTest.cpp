// The feedback screen against the local service: the conversation the service keeps, a text and a
// picture sent and answered, an empty text kept back, a failed send that keeps the text; and the
// rows that open it (the student's "反馈", the teacher's "意见反馈") with their bar colours.

#include <gtest/gtest.h>

#include <cstdlib>

#include "../EditionTestSupport.h"
#include "../account/SampleStudentTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/Crypto.h"
#include "gfx/Image.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/settings/FeedbackViewController.h"
#include "src/settings/MineViewController.h"
#include "src/settings/SettingDetailViewController.h"
#include "src/settings/SettingStoryboard.h"
#include "src/settings/SettingTableViewController.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/ImagePickerController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

// Fixture for the feedback screen. openFeedback presents it over an empty root and waits for its
// first request, sendText types and taps as a user would, and roles and posts give the two sides
// to compare: what the screen shows and what the service was sent.
class FeedbackScreenTest : public nettest::NetUIWorld {
  protected:
    // A plain screen in the window with the feedback screen presented over it.
    std::shared_ptr<FeedbackViewController> openFeedback(const char* device, bool lightBars) {
        // EXPECT is used because this helper returns a value, and a fatal assertion needs a void
        // function. A failure here is reported, but the test goes on.
        EXPECT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        auto root = ui::ViewController::create();
        window_->setRootViewController(root);
        driver_.runFor(0.3);
        auto screen = FeedbackViewController::present(root, lightBars);
        // The request log is not emptied between openings, so on a second opening this wait can
        // end at once. A test that opens the screen again must wait for the messages themselves.
        EXPECT_TRUE(driver_.settle([&] { return !server_.requestsTo("/feedback").empty(); }));
        driver_.settleScreen();
        return screen;
    }
    // The roles in the order shown, which is enough to check who spoke when without comparing
    // texts.
    std::vector<std::string> roles(const FeedbackViewController& screen) const {
        std::vector<std::string> out;
        for (const auto& m : screen.messages().items()) out.push_back(m.get("role").stringValue());
        return out;
    }
    std::vector<devserver::RecordedRequest> posts() const {
        std::vector<devserver::RecordedRequest> out;
        // Opening the screen asks the same path for the conversation, so counting all requests to
        // it would count loads as sent messages.
        for (const auto& r : server_.requestsTo("/feedback"))
            if (r.method == "POST") out.push_back(r);
        return out;
    }
    // Replaces whatever the field holds and then taps the real button, so the screen's own check
    // for empty text is exercised.
    void sendText(FeedbackViewController& screen, const std::string& text) {
        screen.textField()->setText(text);
        ASSERT_TRUE(driver_.tapText("发送"));
    }
    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
};

TEST_F(FeedbackScreenTest, MessagesAndPicturesGoToTheServiceAndItsRepliesShow) {
    auto screen = openFeedback("tablet", true);
    // The greeting counts as the first item, so all indexes and counts below are one higher than
    // the messages exchanged.
    EXPECT_EQ(roles(*screen), std::vector<std::string>{"service"}) << "the greeting only";
    EXPECT_TRUE(driver_.hasText(FeedbackViewController::kGreeting));

    // Nothing typed: nothing goes.
    sendText(*screen, "  ");
    // Gives a wrongly sent message time to reach the log before the log is checked to be empty.
    driver_.runFor(0.3);
    EXPECT_TRUE(driver_.hasText(FeedbackViewController::kEmptyMessage));
    EXPECT_TRUE(posts().empty());

    sendText(*screen, "希望增加更多初中的听力练习。");
    // Three items: the greeting, the sent text and the service's reply. The wait covers both the
    // sending and the reply.
    ASSERT_TRUE(driver_.settle([&] { return screen->messages().items().size() == 3; }));
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].formValue("content"), "希望增加更多初中的听力练习。");
    EXPECT_EQ(roles(*screen), (std::vector<std::string>{"service", "user", "service"}));
    EXPECT_EQ(screen->textField()->text(), "") << "what was sent left the field";
    EXPECT_TRUE(driver_.hasText("希望增加更多初中的听力练习。"));

    // A picture from the library goes at once, with what was typed.
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    // The picture comes from the source tree, so the variable must be set for the test to run;
    // stopping here avoids building a string from a null pointer.
    ASSERT_NE(source, nullptr);
    auto picture = gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
    ASSERT_NE(picture, nullptr);
    // Sets what the picker will offer, and so comes before the button that opens it.
    ui::ImagePickerController::setLibraryImages({picture});
    screen->textField()->setText("这一页的图片显示不全。");
    ASSERT_TRUE(driver_.tapText("图片"));
    driver_.settleScreen();
    auto picker =
        std::dynamic_pointer_cast<ui::ImagePickerController>(screen->presentedViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->pickImageAtIndex(0));
    // A picture and its text travel as one message: 3 items plus that message and its reply make
    // 5, and the posts go from 1 to 2.
    ASSERT_TRUE(driver_.settle([&] { return screen->messages().items().size() == 5; }));
    ASSERT_EQ(posts().size(), 2u);
    EXPECT_EQ(posts()[1].formValue("content"), "这一页的图片显示不全。");
    // The picture travels as base64 in a form field. The bytes FF D8 open every JPEG file, so the
    // check shows the format without comparing the whole picture.
    const auto jpeg = base::crypto::base64Decode(posts()[1].formValue("picture"));
    ASSERT_TRUE(jpeg && jpeg->size() > 3);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    // Index 3 is the message with the picture: 0 is the greeting, 1 and 2 the first text and its
    // reply, 4 the second reply.
    const std::string url = screen->messages().items()[3].get("picture").stringValue();
    ASSERT_EQ(url.rfind(server_.baseURL() + "/feedback/picture/", 0), 0u) << url;
    // The bubble loads the kept picture from the service.
    ASSERT_TRUE(driver_.settle([&] {
        // A search with rfind from position 0 can match only at the start, so this is a prefix
        // test; the rest of the path differs for each picture.
        for (const auto& r : server_.requests())
            if (r.path.rfind("/feedback/picture/", 0) == 0) return true;
        return false;
    }));
    driver_.settleScreen();
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("feedback_conversation_tablet.png")));

    // A failed send keeps the text and says so.
    server_.setOverride("/feedback", devserver::RouteOverride::answering(500), "POST");
    sendText(*screen, "第三条意见");
    ASSERT_TRUE(driver_.settle(
        [&] { return driver_.hasText(FeedbackViewController::kSendFailedMessage); }));
    EXPECT_EQ(screen->textField()->text(), "第三条意见");
    // The failed text is not added to the conversation: it stays in the field alone, ready to be
    // sent again.
    EXPECT_EQ(screen->messages().items().size(), 5u);

    // The service keeps the conversation: a new screen shows it again.
    server_.resetOverrides();
    screen->dismissViewControllerAnimated(false);
    driver_.runFor(0.5);
    auto again = openFeedback("phone-4.7", true);
    // The service's four messages and the greeting make 5 again, and the failed text is not among
    // them. This wait is needed because openFeedback may return before the messages have loaded.
    ASSERT_TRUE(driver_.settle([&] { return again->messages().items().size() == 5; }));
    EXPECT_EQ(again->messages().items()[1].get("content").stringValue(),
              "希望增加更多初中的听力练习。");
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("feedback_conversation_phone.png")));
}

TEST_F(FeedbackScreenTest, TheRowsPresentItWithTheirBarColours) {
    // The student's Me tab: presented from the home navigation, bars light.
    samplestudent::signIn(server_);
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    auto mine = MineViewController::initWithStyle(ui::TableViewStyle::Grouped);
    auto home = ui::NavigationController::create(mine);
    // The row presents from the navigation controller registered here, which is why the presented
    // screen is looked for on home and not on the list.
    StudentGlobal::sharedInstance().setHomeNavigationController(home);
    window_->setRootViewController(home);
    driver_.runFor(0.5);
    // Set to light beforehand, so that the default style found afterwards can only have come from
    // opening the feedback screen.
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    ASSERT_TRUE(lists_.tapRowWithText(*mine->tableView(), "反馈"));
    driver_.settleScreen();
    auto shown =
        std::dynamic_pointer_cast<ui::NavigationController>(home->presentedViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<FeedbackViewController>(shown->topViewController()));
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::Default);
    EXPECT_EQ(shown->navigationBar()->barTintColor(), gfx::Color::white());
    EXPECT_EQ(shown->navigationBar()->titleTextAttributes().foregroundColor, gfx::Color::black());
    // Closed before the second half, which changes the edition and puts another root into the same
    // window.
    shown->dismissViewControllerAnimated(false);
    driver_.runFor(0.5);

    // The teacher's general settings on a phone: presented, bars left as the screen has them.
    editiontest::useTeacherEdition();
    // The scenes must be registered before the storyboard is asked for one by its identifier.
    SettingStoryboard::registerScenes();
    auto menu = ui::Storyboard::storyboardWithName("SettingStoryboard")
                    ->instantiateViewControllerWithIdentifier("SettingTable");
    auto nav = ui::NavigationController::create(menu);
    window_->setRootViewController(nav);
    driver_.runFor(0.5);
    ASSERT_TRUE(lists_.tapRowWithText(
        *std::dynamic_pointer_cast<SettingTableViewController>(menu)->tableView(), "通用设置"));
    // Lets the push finish, so that the top controller is the detail screen and its table can be
    // tapped.
    driver_.runFor(1);
    auto detail = std::dynamic_pointer_cast<SettingDetailViewController>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    // The same starting style as in the student's half, with the opposite result expected: here
    // the light style must still be there after the screen has opened.
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    ASSERT_TRUE(lists_.tapRowWithText(*detail->settingTable(), "意见反馈"));
    driver_.settleScreen();
    auto teacherShown =
        std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_NE(teacherShown, nullptr);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<FeedbackViewController>(teacherShown->topViewController()));
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(),
              ui::StatusBarStyle::LightContent);
}

}  // namespace
