#pragma once
// A clean world for the shared-tool tests: the whole world reset (a temporary sandbox and bundle,
// fresh user defaults, every singleton dropped), a server list with two hosts, an edition and a
// logged-in user.

#include <memory>
#include <string>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/tracking/PLEDataCollector.h"
#include "testing/GestureInput.h"
#include "testing/TestWorld.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace commontest {

inline void resetWorld(int appType, const std::string& user = "alice",
                       base::Value extraSettings = {}) {
    base::resetAllForTesting();
    editiontest::useEdition(appType);
    base::Value settings = base::Value::dictionary(
        {{"servers", base::Value::array(
                         {base::Value::dictionary({{"name", "local"}, {"host", "local.test"}}),
                          base::Value::dictionary({{"name", "main"}, {"host", "main.test:8080"}}),
                          base::Value::dictionary({{"name", "bad"}, {"host", "../escape"}})})}});
    for (const auto& [k, v] : extraSettings.entries()) settings.set(k, v);
    base::Settings::reloadForTesting(settings);
    StoreRequestCommunicator::registerStoreRequests();
    PLEDataCollector::registerLookedUpWords();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::sharedInstance().setCurrentUsername(user);
}

// A fresh world on a tablet with a white key window and touch input on it, for widget tests.
class TabletWindowWorld : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        resetWorld(1);
        ui::DeviceProfile::select("tablet");
        window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        input = std::make_unique<ui::testing::GestureInput>(window);
    }

    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::testing::GestureInput> input;
};

}  // namespace commontest
