// The teacher's message centre at its start: no conversation yet, so the list shows its empty
// text; the phone has the "消息" title and the contact-book button, the tablet the list column
// and "清除全部记录", which asks before it clears.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "src/chat/TeacherConversationViewController.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

std::string chatShotPath(const std::string& name) {
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots + "/" + name;
}

class TeacherConversationTest : public nettest::NetUIWorld {
  protected:
    std::shared_ptr<TeacherConversationViewController> show() {
        auto centre = TeacherConversationViewController::create();
        window_->setRootViewController(ui::NavigationController::create(centre));
        driver_.runFor(0.5);
        return centre;
    }
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(TeacherConversationTest, PhoneShowsTheEmptyListUnderItsTitle) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    auto centre = show();
    EXPECT_TRUE(driver_.hasText("消息"));
    EXPECT_TRUE(driver_.hasText(TeacherConversationViewController::kEmptyText));
    EXPECT_EQ(centre->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_NE(centre->navigationItem()->rightBarButtonItem(), nullptr);
    // The home screen's unread-count change rebuilds the list, which stays empty.
    base::NotificationCenter::defaultCenter().post("MsgDidUnreadCountChanged");
    EXPECT_FALSE(centre->emptyLabel()->isHidden());
    ASSERT_TRUE(driver_.screenshot(chatShotPath("conversations_phone.png")));
}

TEST_F(TeacherConversationTest, TabletClearAllAsksFirst) {
    auto centre = show();
    EXPECT_TRUE(driver_.hasText(TeacherConversationViewController::kEmptyText));
    EXPECT_DOUBLE_EQ(centre->tableView()->frame().width(),
                     TeacherConversationViewController::kTabletListWidth);
    ASSERT_TRUE(driver_.screenshot(chatShotPath("conversations_tablet.png")));
    ASSERT_TRUE(driver_.tapText("清除全部记录"));
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, "确认清除全部记录吗？");
    EXPECT_TRUE(alerts_.pressButton("确定"));
    driver_.runFor(0.5);
    EXPECT_FALSE(centre->emptyLabel()->isHidden());
}

}  // namespace
