// The mark panel over the course screen: opened once at a time, pen colours and tools driven by
// touches, leaving by close, by the drawing view and by turning the page, the bar during exam-item
// selection, the question-bank report mail (no account, sent, cancelled), and pictures.

#include <gtest/gtest.h>

#include "../storage/StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "gfx/Font.h"
#include "services/MailComposeViewController.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/ScribboTools.h"
#include "src/Common/widgets/ScribboView.h"
#include "src/pages/ColorRoundButton.h"
#include "src/pages/MarkPanelManager.h"
#include "src/pages/MarkPanelViewController.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Window.h"

using base::Value;

namespace markpaneltest {

// Shared set-up for the panel tests: it builds a course screen with a manager for the panel,
// drives both by touches and keeps the notifications in `posts_` in the order they arrive.
// `openScreen` has to run before `openPanel`, and `openPanel` before `stroke`.
class MarkPanelTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        for (const char* name : {"DidOpenedDrawingPanel", "DidClosedDrawingPanel"}) {
            // The handlers capture `this`, so the tokens are kept in the fixture and dropped at
            // the start of TearDown.
            tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this](const base::Notification& n) { posts_.push_back(n.name); }));
        }
        tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
            "DidPageSwiped", [this](const base::Notification& n) {
                // The direction is added to the recorded name, so that one string comparison
                // checks both: turning forward is recorded as "DidPageSwiped:0".
                posts_.push_back("DidPageSwiped:" +
                                 std::to_string(n.userInfo.get("SwipeDirectionKey").intValue()));
            }));
    }
    void TearDown() override {
        // The tokens go first, so that nothing posted while the manager and the screen are taken
        // down is still recorded. The manager goes before the screen it was created for, and the
        // base class cleans up last.
        tokens_.clear();
        manager_.reset();
        screen_.reset();
        window_.reset();
        TestWorld::TearDown();
    }
    // This replaces the loaded settings with a single "mail" section. The two recipients come back
    // in the check of the sent mail, so both places have to change together.
    void allowMail(bool canSend) {
        base::Settings::reloadForTesting(Value::dictionary(
            {{"mail",
              Value::dictionary({{"canSendMail", canSend},
                                 {"questionBankReportRecipients",
                                  Value::array({"qa@example.test", "bank@example.test"})}})}}));
    }

    // A course screen with a page on it, and the manager it opens the panel with.
    void openScreen(const char* device = "tablet") {
        // A failed ASSERT inside a helper leaves only the helper, not the test that called it.
        // Tests therefore check the panel they get before using it.
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // Device and orientation are settled before the window is created, because the widths
        // below are taken from the resulting bounds.
        ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        screen_ = ui::ViewController::create();
        window_->setRootViewController(screen_);
        // The course screen is held in landscape.
        ui::ViewController::attemptRotationToDeviceOrientation();
        auto root = screen_->view();
        root->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 232));
        auto title = ui::Label::create(gfx::Rect{40, 120, root->bounds().width() - 80, 60});
        title->setText("Unit 3  What's the matter?");
        const bool pad = std::string(device) == "tablet";
        title->setFont(gfx::Font::boldSystemFont(pad ? 36 : 20));
        root->addSubview(title);
        auto line = ui::Label::create(gfx::Rect{40, 220, root->bounds().width() - 80, 40});
        line->setText("I have a cold. You should drink some hot tea with honey.");
        line->setFont(gfx::Font::systemFont(pad ? 24 : 13));
        root->addSubview(line);
        // The shared state and the manager are given the same screen. Tests call this helper once
        // per case, so both have to be renewed along with the window.
        TeacherGlobal::sharedInstance().setPageContainerViewController(screen_);
        manager_ = MarkPanelManager::initWithTargetContainer(screen_);
        // The driver belongs to one window and has to be made anew whenever `window_` is replaced.
        driver_ = ui::testing::UIDriver(window_);
        driver_.runFor(0.2);
    }
    // One second is run so that the panel is presented and its bar has faded in before anything is
    // tapped. The result can be null if no panel opened, hence the ASSERT_NE in the tests.
    std::shared_ptr<MarkPanelViewController> openPanel() {
        manager_->showDrawingPanel();
        driver_.runFor(1);
        driver_.layout();
        return manager_->drawingPanel();
    }
    void stroke(const MarkPanelViewController& panel, double y) {
        // The drawing area is converted out of the view's own coordinates, because the driver
        // swipes in those of the window. Each stroke runs 300 points to the right and 40 down from
        // the given height.
        const gfx::Rect area =
            panel.drawingView()->convertRect_toView(panel.drawingView()->bounds(), nullptr);
        ASSERT_TRUE(driver_.swipe({area.minX() + 200, area.minY() + y},
                                  {area.minX() + 500, area.minY() + y + 40}));
        driver_.runFor(0.1);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> screen_;
    std::shared_ptr<MarkPanelManager> manager_;
    ui::testing::UIDriver driver_;
    std::vector<base::ObserverToken> tokens_;
    std::vector<std::string> posts_;
};

TEST_F(MarkPanelTest, OpensOnceAndEveryWayOutClosesIt) {
    struct Case {
        const char* name;
        // Each way out is a function on the open panel. The first two post that the panel closed,
        // while the next-page control posts a page turn and no closing notification.
        std::function<void(MarkPanelViewController&)> leave;
        std::vector<std::string> posts;
    };
    const Case cases[] = {
        {"close button",
         [this](MarkPanelViewController& p) { ASSERT_TRUE(driver_.tap(p.closeButton())); },
         {"DidOpenedDrawingPanel", "DidClosedDrawingPanel"}},
        {"the drawing view asks",
         [](MarkPanelViewController& p) { p.drawingView()->close(); },
         {"DidOpenedDrawingPanel", "DidClosedDrawingPanel"}},
        {"next page",
         [this](MarkPanelViewController& p) { ASSERT_TRUE(driver_.tap(p.nextButton())); },
         {"DidOpenedDrawingPanel", "DidPageSwiped:0"}},
    };
    for (const auto& c : cases) {
        openScreen();
        // `posts_` still holds what the previous case recorded, including its second panel, so it
        // is cleared before this case opens one.
        posts_.clear();
        auto panel = openPanel();
        ASSERT_NE(panel, nullptr) << c.name;
        EXPECT_TRUE(manager_->isShowingDrawingPanel());
        EXPECT_NE(panel->snapshot(), nullptr) << "a picture of the course screen";
        EXPECT_DOUBLE_EQ(panel->controlContainer()->alpha(), 1) << "the bar has faded in";
        // A second request while the panel is open does nothing.
        manager_->showDrawingPanel();
        driver_.runFor(0.5);
        // The ignored request is not counted either: the count stays at 1 and the panel is the
        // same object.
        EXPECT_EQ(manager_->showRequestCount(), 1) << c.name;
        EXPECT_EQ(manager_->drawingPanel(), panel);

        c.leave(*panel);
        driver_.runFor(0.5);
        EXPECT_EQ(posts_, c.posts) << c.name;
        EXPECT_FALSE(manager_->isShowingDrawingPanel()) << c.name;
        EXPECT_EQ(screen_->presentedViewController(), nullptr) << c.name;
        // And it opens again.
        auto again = openPanel();
        EXPECT_NE(again, nullptr) << c.name;
        // `panel` is still held here, so the closed panel is alive and its address cannot be
        // reused. A different pointer therefore means that a new panel was made.
        EXPECT_NE(again, panel) << c.name;
        // The second panel is closed too, so that the next case does not replace the screen while
        // something is still presented on it.
        again->close();
        driver_.runFor(0.5);
    }
}

TEST_F(MarkPanelTest, SwatchesUndoAndClearDriveTheDrawing) {
    openScreen();
    auto panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // This reference stays valid because `panel` is held for the rest of the test.
    auto& drawing = *panel->drawingView();
    // The state of a freshly opened panel: red pen, tool 0, width 4, with the red swatch marked to
    // match.
    EXPECT_EQ(drawing.lineColor(), gfx::Color::red());
    EXPECT_EQ(drawing.drawTool(), 0);
    EXPECT_DOUBLE_EQ(drawing.lineWidth(), 4);
    EXPECT_TRUE(panel->redButton()->selected());

    struct Case {
        std::shared_ptr<ColorRoundButton> swatch;
        gfx::Color pen;
    };
    // Red comes last because it is selected from the start. By then yellow holds the selection, so
    // tapping red has something to change.
    const Case cases[] = {{panel->blueButton(), MarkPanelViewController::bluePenColor()},
                          {panel->yellowButton(), MarkPanelViewController::yellowPenColor()},
                          {panel->redButton(), MarkPanelViewController::redPenColor()}};
    double y = 40;
    for (const auto& c : cases) {
        ASSERT_TRUE(driver_.tap(c.swatch));
        driver_.runFor(0.1);
        // Exactly one swatch is selected after each tap. It has alpha 0.8 and the other two 0.4,
        // so the previous one must have been dimmed again.
        for (const auto& s : {panel->redButton(), panel->blueButton(), panel->yellowButton()}) {
            EXPECT_EQ(s->selected(), s == c.swatch);
            EXPECT_DOUBLE_EQ(s->alpha(), s == c.swatch ? 0.8 : 0.4);
        }
        // The strokes start at heights 40, 120 and 200 and each drops by 40, so they do not
        // overlap. The newest path is the last in the array and carries the colour of the swatch
        // just tapped.
        stroke(*panel, y);
        y += 80;
        ASSERT_FALSE(drawing.pathArray().empty());
        EXPECT_EQ(drawing.pathArray().back()->lineColor(), c.pen);
    }
    EXPECT_EQ(drawing.pathArray().size(), 3u);
    // Undo takes away the newest stroke. Blue, yellow, red becomes blue, yellow, so yellow is now
    // last. The erase control then empties the whole list.
    ASSERT_TRUE(driver_.tap(panel->undoButton()));
    EXPECT_EQ(drawing.pathArray().size(), 2u);
    EXPECT_EQ(drawing.pathArray().back()->lineColor(), MarkPanelViewController::yellowPenColor());
    ASSERT_TRUE(driver_.tap(panel->eraseButton()));
    EXPECT_TRUE(drawing.pathArray().empty());
}

TEST_F(MarkPanelTest, ExamSelectionTradesTheNextPageControlForTheReportMail) {
    for (const bool selecting : {false, true}) {
        // The flag is set before the panel opens, since it decides which controls the bar gets.
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(selecting);
        openScreen();
        auto panel = openPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->nextButton() != nullptr, !selecting);
        EXPECT_EQ(driver_.hasText("发送邮件"), selecting);
        // The close control takes the bar's right end when there is no next control.
        const auto& bar = *panel->controlContainer();
        const auto& rightmost = selecting ? panel->closeButton() : panel->nextButton();
        // The rightmost control ends 20 points short of the bar's right edge, whichever control
        // that is.
        EXPECT_DOUBLE_EQ(rightmost->frame().maxX(), bar.bounds().width() - 20);
        panel->close();
        driver_.runFor(0.5);
    }
}

TEST_F(MarkPanelTest, ReportMailGoesOutOnceAndItsPictureNeverStays) {
    struct Case {
        const char* name;
        bool canSend;
        const char* press;  // on the mail screen; nullptr: none shown
        std::size_t sent;
    };
    const Case cases[] = {
        {"no mail account", false, nullptr, 0},
        {"sent", true, "发送", 1},
        {"cancelled", true, "取消", 0},
    };
    for (const auto& c : cases) {
        // The list of sent mails outlives a panel, so it is emptied for each case. Otherwise the
        // cancelled case would still find the mail of the case before it.
        services::MailComposeViewController::resetForTesting();
        allowMail(c.canSend);
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        openScreen();
        posts_.clear();
        auto panel = openPanel();
        ASSERT_NE(panel, nullptr);
        stroke(*panel, 60);
        // The drawing view's normal parent is remembered here. While the mail screen is up the
        // view is moved to the window, and afterwards it has to be back under this same parent.
        const auto surface = panel->drawingView()->superview();
        ASSERT_TRUE(driver_.tapText("发送邮件"));
        driver_.runFor(1);
        // Without a mail account there is an alert instead of a mail screen. The panel stays open
        // in that case, so the test closes it itself and skips the mail checks.
        if (!c.press) {
            ui::testing::AlertDriver alerts;
            auto alert = alerts.frontAlert();
            ASSERT_TRUE(alert.has_value()) << c.name;
            EXPECT_EQ(alert->title, "无邮件账户");
            EXPECT_EQ(alert->message, "无邮件帐户。请到“设置”－“邮件、通讯录、日历”中添加。");
            EXPECT_EQ(panel->mc(), nullptr);
            EXPECT_TRUE(manager_->isShowingDrawingPanel()) << "the panel stays";
            // The button is first looked for by its title. If there is none called "OK", the first
            // button is pressed instead.
            ASSERT_TRUE(alerts.pressButton("OK") || alerts.pressButtonAtIndex(0));
            panel->close();
            driver_.runFor(0.5);
            continue;
        }
        ASSERT_NE(panel->mc(), nullptr) << c.name;
        EXPECT_EQ(panel->drawingView()->superview(), window_) << "marks lie over the page";
        // The path is copied while the mail screen is open, as it is needed again after the panel
        // has closed to check that the file is gone.
        const std::string picture = panel->capturedScreenPath();
        EXPECT_EQ(picture, *PathTools::getCachedInfoFolderPath() + "/report-bug.jpg");
        if (c.sent) driver_.screenshot(ui::testing::screenshotPath("report-mail.png"));
        ASSERT_TRUE(driver_.tapText(c.press)) << c.name;
        driver_.runFor(1.5);
        const auto& outbox = services::MailComposeViewController::sentMails();
        // This must be an ASSERT, because `outbox.front()` below would be undefined on an empty
        // list.
        ASSERT_EQ(outbox.size(), c.sent) << c.name;
        if (c.sent) {
            const auto& mail = outbox.front();
            EXPECT_EQ(mail.subject, "题库问题报告");
            EXPECT_EQ(mail.toRecipients,
                      (std::vector<std::string>{"qa@example.test", "bank@example.test"}));
            EXPECT_EQ(mail.body, "请参看附件");
            EXPECT_FALSE(mail.isHTML);
            ASSERT_EQ(mail.attachments.size(), 1u);
            EXPECT_EQ(mail.attachments[0].mimeType, "image/jpg");
            EXPECT_EQ(mail.attachments[0].fileName, "report-bug.jpg");
            // The length is checked before bytes 0 and 1 are read. FF D8 is the marker that every
            // JPEG file starts with.
            ASSERT_GT(mail.attachments[0].data.size(), 2u);
            EXPECT_EQ(mail.attachments[0].data[0], 0xFF) << "a JPEG";
            EXPECT_EQ(mail.attachments[0].data[1], 0xD8);
        }
        // From here on, sending and cancelling must end alike: the picture is deleted, the drawing
        // view is back in place, the panel is gone and its closing was the last thing posted.
        EXPECT_FALSE(base::FileManager::exists(picture)) << c.name;
        EXPECT_EQ(panel->drawingView()->superview(), surface) << "the surface went back";
        EXPECT_FALSE(manager_->isShowingDrawingPanel()) << c.name << ": the panel closed too";
        EXPECT_EQ(screen_->presentedViewController(), nullptr) << c.name;
        EXPECT_EQ(posts_.back(), "DidClosedDrawingPanel") << c.name;
    }
}

TEST_F(MarkPanelTest, PicturesOfThePanel) {
    struct Case {
        const char* device;
        bool selecting;
        const char* file;
    };
    for (const Case c : {Case{"tablet", false, "mark-panel.png"},
                         Case{"phone-4.7", true, "mark-panel-phone.png"}}) {
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(c.selecting);
        openScreen(c.device);
        auto panel = openPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(driver_.tap(panel->blueButton()));
        // The stroke starts higher on the phone, at 30 instead of 80, to suit its lower screen.
        stroke(*panel, std::string(c.device) == "tablet" ? 80 : 30);
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.file))) << c.file;
        panel->close();
        driver_.runFor(0.5);
    }
}

}  // namespace markpaneltest
