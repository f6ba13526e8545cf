#pragma once
// A teacher-edition world on the tablet with one visible window, for the tests of the page views
// (gestures, fallback page, page slider, keyword suggestions), and where their pictures go.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../PictureTestSupport.h"
#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace pageviewstest {

inline std::string shotPath(const std::string& name) {
    return ui::testing::screenshotPath(name);
}

using picturetest::expectPicture;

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

class World : public ::testing::Test {
  protected:
    void SetUp() override {
        storagetest::resetWorld();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        window_.reset();
        base::resetAllForTesting();
    }
    // A new window of the landscape page's size on the device `profile` (a phone's among them).
    void useLandscapeProfile(const char* profile, gfx::Color background = gfx::Color::white()) {
        ASSERT_TRUE(ui::DeviceProfile::select(profile));
        ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
        window_ = ui::Window::create(DeviceTools::getDeviceViewHorizontalFrame());
        window_->setBackgroundColor(background);
        window_->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window_;
    ui::testing::UIDriver driver_;
};

// The sample content's video put into the resource cache, as a course download leaves it; its
// id ("" when the sample content cannot be read).
inline std::string storeSampleVideo() {
    const char* root = std::getenv("PELINOR_SOURCE_DIR");
    const std::string content = std::string(root ? root : ".") + "/devserver/content";
    const auto media = base::Json::readFile(content + "/media.json");
    EXPECT_TRUE(media.ok());
    if (!media.ok()) return "";
    const std::string id = media.value.get("video").stringValue();
    const auto path = PathTools::getResourcePath(id);
    EXPECT_TRUE(path) << id;
    if (!path) return id;
    base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
    EXPECT_TRUE(base::FileManager::copy(content + "/res/" + id + ".mp4", *path));
    return id;
}

}  // namespace pageviewstest
