#pragma once
// The world of the dialogue view tests: the media world (logged-in user, sandbox, manual clock, a
// microphone only when a test names one) on a device profile with one visible window, a driver,
// recorders of notifications, and where the pictures go.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../EditionTestSupport.h"
#include "MediaTestWorld.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace dialoguetest {

inline std::string shotPath(const std::string& name) {
    return ui::testing::screenshotPath(name);
}

// Every post of one notification name, in order.
class Recorder {
  public:
    explicit Recorder(const std::string& name)
        : token_(base::NotificationCenter::defaultCenter().addObserver(
              name, [this](const base::Notification& n) { posts.push_back(n); })) {}
    std::vector<base::Notification> posts;

  private:
    base::ObserverToken token_;
};

class World : public mediatest::MediaTestWorld {
  protected:
    void SetUp() override {
        MediaTestWorld::SetUp();
        useDevice("tablet");
    }
    void TearDown() override {
        window_.reset();
        MediaTestWorld::TearDown();
    }
    void useDevice(const std::string& profile) {
        ASSERT_TRUE(ui::DeviceProfile::select(profile));
        // Course pages are shown in landscape on every device.
        auto& device = ui::DeviceProfile::current();
        device.setOrientation(ui::DeviceOrientation::LandscapeLeft);
        device.setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
    }
    // 0: the student edition (the media world's default), 1: the teacher edition.
    static void useEdition(int appType) { editiontest::useEdition(appType); }

    std::shared_ptr<ui::Window> window_;
    ui::testing::UIDriver driver_;
};

}  // namespace dialoguetest
