// Closing the desktop window ends the app's life as a device does (background, then terminate),
// and what the app's stores were given before is in their files afterwards. The app is launched
// as in the other start-up tests, its window opened under a private X server; the values are
// written by the app's own paths, the window is closed with the quit event a desktop sends, and
// the files are read back through fresh store objects once the app has terminated. Skipped when
// no X server can be started.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "ShellTestWorld.h"
#include "VirtualDisplay.h"
#include "base/FileManager.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/tracking/DataCollectionQueueInfoGetter.h"
#include "ui/DesktopWindowHost.h"

namespace {

class WindowCloseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& display = VirtualDisplay::shared();
        if (!display.ok()) GTEST_SKIP() << "no X server for the window: " << display.error();
        shelltest::resetWorld();
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(std::make_shared<AppDelegate>());
        app.simulateLaunch();
        base::RunLoop::main().runFor(1.0);
        ui::DesktopWindowHost::Options options;
        options.scale = 0.25;
        std::string why;
        host = ui::DesktopWindowHost::open(options, &why);
        ASSERT_TRUE(host) << why;
        host->onClose = [this] { closed = true; };
        host->attach();
        base::RunLoop::main().runFor(0.1);
    }
    void TearDown() override { host.reset(); }

    std::unique_ptr<ui::DesktopWindowHost> host;
    bool closed = false;
};

TEST_F(WindowCloseTest, WhatTheStoresWereGivenIsInTheirFilesOnceTheWindowClosed) {
    const std::string defaultsPath = base::UserDefaults::standard().path();
    // The common store of the signed-in user's profile (it writes its file at once).
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("ana"));
    CommonInfoPersistenceManager::saveNickname(std::string("Ana Lívia"));

    // Then the upload queue's settings as the service sends them: kept in the defaults, and
    // written by nothing before the app's end.
    const base::Value queue =
        base::Value::dictionary({{"name", "behaviour"}, {"maxCount", 50}, {"interval", 30}});
    DataCollectionQueueInfoGetter::saveQueueInfo(base::Value::dictionary(
        {{"queue", queue}, {"switch", base::Value::dictionary({{"analytics", "on"}})}}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    base::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(closed);
    EXPECT_EQ(ui::Application::sharedApplication().applicationState(),
              ui::ApplicationState::Background);

    // Read back from the file, not from the app's objects.
    ASSERT_TRUE(base::FileManager::exists(defaultsPath));
    base::UserDefaults onDisk(defaultsPath);
    EXPECT_EQ(onDisk.objectForKey("kSaveDataCollectionQueue"), queue);
    EXPECT_TRUE(onDisk.boolForKey("kIsAllowedToCollectData"));
    EXPECT_EQ(onDisk.stringForKey("ana-NicknameKey"), "Ana Lívia");
}

}  // namespace
