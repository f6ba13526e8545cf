/*
 * Plays the user of the server list: presents the screen modally, taps a row or the close button,
 * and checks what follows. A choice acts in two stages. The tap itself saves the server, moves the
 * check mark, switches the chat key and posts the first notification; a second one, depending on
 * edition and login, comes only after the screen has gone, so the tests pump the loop before they
 * look for it. Notifications are collected in the order they are posted.
 */
#include "src/net/ServerListViewController.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "NetTestWorld.h"
#include "src/Common/tools/DeviceTools.h"
#include "testing/ListDriver.h"
#include "testing/UIDriver.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

// The tests count on server 1 being the saved one when they begin.
class ServerListViewControllerTest : public nettest::NetUIWorld {
  protected:
    // Four named servers; the developer's computer (4) and the test server (8) live on the same
    // local service under other names.
    base::Value extraSettings() override {
        // Every entry leads to the same running service, so any choice gives a reachable server,
        // and the tests tell the servers apart by id, name and chat key.
        auto entry = [&](const char* name) {
            return base::Value::dictionary({{"name", name}, {"host", server_.hostAndPort()}});
        };
        // The keys are server ids. Those left out, such as 2 and 3, still get a row in the list.
        return base::Value::dictionary(
            {{"servers", base::Value::dictionary({{"0", entry("皮林诺本地服务器")},
                                                  {"1", entry("皮林诺云服务器")},
                                                  {"4", entry("开发者四号")},
                                                  {"8", entry("阿里云测试服务器")}})},
             {"chatAppKeys", base::Value::dictionary({{"production", "pelinor#prod"},
                                                      {"test", "pelinor#test"},
                                                      {"local", "pelinor#local"}})}});
    }

    void SetUp() override {
        NetUIWorld::SetUp();
        for (const char* name : {"SwitchServerList", "SelectedServerList", "Unauthorized"}) {
            // The name is captured by value because the loop variable is gone by the time a
            // notification arrives.
            tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const base::Notification&) { posts_.push_back(name); }));
        }
        root_ = ui::ViewController::create();
        window_->setRootViewController(root_);
    }

    // As the settings screens do: grouped, in a navigation controller, presented modally.
    std::shared_ptr<ServerListViewController> present() {
        auto list = ServerListViewController::create(ui::TableViewStyle::Grouped);
        root_->presentViewController(ui::NavigationController::create(list), false);
        // Gives the presentation time to settle, so that the table has its cells when a test asks
        // for them.
        driver_.runFor(0.5);
        return list;
    }
    // Reads the check marks from the cells themselves, not from the saved id. A row for which the
    // table has no cell counts as unchecked.
    std::vector<std::size_t> checkedRows(ServerListViewController& list) {
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; row < list.serverList().size(); ++row) {
            auto cell = list.tableView()->cellForRowAtIndexPath({0, row});
            if (cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark)
                rows.push_back(row);
        }
        return rows;
    }

    ui::testing::UIDriver driver_;
    std::shared_ptr<ui::ViewController> root_;
    std::vector<std::string> posts_;
    // Declared after posts_ and therefore destroyed before it, as the observers' blocks write to
    // that list.
    std::vector<base::ObserverToken> tokens_;
};

TEST_F(ServerListViewControllerTest, ShowsEveryServerWithTheSavedOneChecked) {
    auto list = present();
    for (const char* text :
         {"请选择服务器", "关闭", "皮林诺本地服务器", "皮林诺云服务器", "开发者四号"}) {
        EXPECT_NE(driver_.findViewByText(text), nullptr) << text;
    }
    // Nine rows, although the settings name only four servers.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 9u);
    // The braces make a list holding the single row number 1, not a list of length 1.
    EXPECT_EQ(checkedRows(*list), std::vector<std::size_t>{1});
    auto cell = list->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_DOUBLE_EQ(cell->textLabel()->font().pointSize(), 14.518);  // the tablet's size
    driver_.screenshot(::testing::TempDir() + "pelinor-server-list.png");
}

TEST_F(ServerListViewControllerTest, ChoosingAServerSwitchesEverythingThatFollowsIt) {
    auto list = present();
    ui::testing::ListDriver rows(driver_);
    // The result converts to false when no row has this text, so it is asserted before its row is
    // read.
    const auto tapped = rows.tapRowWithText(*list->tableView(), "开发者四号");
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->row, 4u);

    // At once: saved, watched, chat registered, check mark moved, the login screen told.
    EXPECT_EQ(CommonInfoPersistenceManager::getServerId(), 4);
    EXPECT_EQ(ReachabilityManager::pingUrl(), "http://" + server_.hostAndPort() + "/ping");
    // Server 4 belongs to the local group of chat keys, like server 0.
    EXPECT_EQ(services::ChatClient::sharedInstance().appKey(), "pelinor#local");
    EXPECT_EQ(checkedRows(*list), std::vector<std::size_t>{4});
    EXPECT_EQ(posts_, std::vector<std::string>{"SwitchServerList"});
    EXPECT_EQ(ServerManager::sharedInstance().getExamBaseServerAddress(),
              "http://" + server_.hostAndPort() + ":3200/pebase");

    // Once the screen has gone, the teacher's settings hear of it.
    driver_.runFor(1);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_EQ(posts_, (std::vector<std::string>{"SwitchServerList", "SelectedServerList"}));
}

// Each case gives edition, login and row. Only the signed-in user's case expects a second
// notification; with nobody signed in, both editions stop after "SwitchServerList".
TEST_F(ServerListViewControllerTest, WhatFollowsTheDismissalDependsOnEditionAndLogin) {
    struct Case {
        int appType;
        // No value means that nobody is signed in.
        std::optional<std::string> user;
        const char* row;
        std::vector<std::string> posts;
        const char* chatKey;
    };
    const Case cases[] = {
        {0,
         std::string("student"),
         "阿里云测试服务器",
         {"SwitchServerList", "Unauthorized"},
         "pelinor#test"},
        {1, std::nullopt, "皮林诺本地服务器", {"SwitchServerList"}, "pelinor#local"},
        {0, std::nullopt, "皮林诺云服务器", {"SwitchServerList"}, "pelinor#prod"},
    };
    // The cases run in one world, so each starts with the server chosen by the one before: 8, then
    // 0, then 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        editiontest::useEdition(c.appType);
        CommonGlobal::sharedInstance().setCurrentUsername(c.user);
        // Emptied before the screen appears, so that the list holds this case's notifications
        // only.
        posts_.clear();
        auto list = present();
        ASSERT_TRUE(ui::testing::ListDriver(driver_).tapRowWithText(*list->tableView(), c.row));
        driver_.runFor(1);
        EXPECT_EQ(root_->presentedViewController(), nullptr);
        EXPECT_EQ(posts_, c.posts);
        // The key follows the chosen id: 8 takes the test key, 0 the local one and 1 the
        // production one.
        EXPECT_EQ(services::ChatClient::sharedInstance().appKey(), c.chatKey);
    }
}

// Closing dismisses the screen without any of a choice's effects: the saved id stays at 1 and
// nothing is posted.
TEST_F(ServerListViewControllerTest, CloseLeavesTheServerAsItWas) {
    present();
    ASSERT_TRUE(driver_.tapText("关闭"));
    driver_.runFor(1);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_EQ(CommonInfoPersistenceManager::getServerId(), 1);
    EXPECT_TRUE(posts_.empty());
}

// Edition 1 on the tablet is the one landscape case; edition 0 on the same tablet, and the phones
// here, stay in portrait. The text size differs by device, and both editions get the same one on
// the tablet.
TEST_F(ServerListViewControllerTest, OrientationsAndTextSizeFollowTheDevice) {
    using namespace ui::OrientationMask;
    struct Case {
        const char* device;
        int appType;
        ui::InterfaceOrientationMask orientations;
        double fontSize;
    };
    const Case cases[] = {
        {"tablet", 1, Landscape, 14.518},
        {"tablet", 0, Portrait | PortraitUpsideDown, 14.518},
        {"phone-4", 1, Portrait | PortraitUpsideDown, 17},
        {"phone-4.7", 0, Portrait | PortraitUpsideDown, 17.029614},
        {"phone-5.5", 1, Portrait | PortraitUpsideDown, 17},
        {"phone-3.5", 1, Portrait | PortraitUpsideDown, 14.518},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Device and edition are set before the controller is created, so it can't pick up those
        // of the previous case.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        editiontest::useEdition(c.appType);
        // Never presented: the two answers checked here need no window.
        ServerListViewController list;
        EXPECT_EQ(list.supportedInterfaceOrientations(), c.orientations);
        EXPECT_DOUBLE_EQ(ServerListViewController::cellFontSize(), c.fontSize);
    }
}

}  // namespace
