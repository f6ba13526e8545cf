#pragma once
// A teacher-edition world on the tablet with one visible window, for the tests of the page views
// (gestures, fallback page, page slider, keyword suggestions), and where their pictures go.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace pageviewstest {

inline std::string shotPath(const std::string& name) {
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots + "/" + name;
}

// What a written picture must show: `size` in pixels, more than one colour (not blank), and
// `colour` at each of `points` (pixel coordinates; each channel within 8 of it).
inline void expectPicture(const std::string& path, gfx::Size size,
                          const std::vector<std::pair<gfx::Point, gfx::Color>>& points = {}) {
    auto image = gfx::Image::fromFile(path, 1);
    ASSERT_TRUE(image) << path << " was not written";
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(size.width)) << path;
    EXPECT_EQ(image->pixelHeight(), static_cast<int>(size.height)) << path;
    const gfx::Color first = image->colorAt({0, 0});
    bool varied = false;
    for (int y = 0; y < image->pixelHeight() && !varied; y += 7) {
        for (int x = 0; x < image->pixelWidth() && !varied; x += 7)
            varied = !(image->colorAt({static_cast<double>(x), static_cast<double>(y)}) == first);
    }
    EXPECT_TRUE(varied) << path << " is blank";
    for (const auto& [point, colour] : points) {
        const gfx::Color got = image->colorAt(point);
        const auto near = [](double a, double b) { return std::abs(a - b) * 255 <= 8; };
        EXPECT_TRUE(near(got.r, colour.r) && near(got.g, colour.g) && near(got.b, colour.b))
            << path << " at " << point.x << "," << point.y;
    }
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
