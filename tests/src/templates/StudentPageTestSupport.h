#pragma once
// The world of the student page tests: the tablet (or a phone) with one window, the student
// templates registered, a logged-in student in a course run of the given items, the pictures the
// pages show stored as downloaded course resources, and the notifications the pages send to the
// run recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "gfx/Canvas.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/UserPreference.h"
#include "src/exam/CourseViewController.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/StudentPageCreator.h"
#include "src/templates/student/StudentTemplateRegistry.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace studentpagetest {

inline std::string pictureId(int n) {
    char id[33];
    std::snprintf(id, sizeof id, "%032x", 0xa0 + n);
    return id;
}

// A course screen standing in for the one on show: it keeps what the pages ask it to send.
class GuidanceScreen : public CourseViewController {
  public:
    struct Sent {
        std::string chatter;
        std::int64_t guidanceType;
        std::string target;
    };
    static std::shared_ptr<GuidanceScreen> install() {
        auto screen = ui::ViewController::make<GuidanceScreen>();
        CourseViewController::setCurrentForTesting(screen);
        return screen;
    }
    void handleDidSelectSendFriend_guidanceType_targetString(const std::string& chatter,
                                                             std::int64_t guidanceType,
                                                             const std::string& target) override {
        sent.push_back({chatter, guidanceType, target});
    }
    std::vector<Sent> sent;
};

class StudentPageWorld : public pageviewstest::World {
  protected:
    void SetUp() override {
        pageviewstest::World::SetUp();
        useDevice("tablet");
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        StudentTemplateRegistry::registerTemplates();
        CommonInfoPersistenceManager::saveUserId(base::Value(42));
        for (int i = 0; i < 6; ++i) storePicture(pictureId(i), i);
    }
    void TearDown() override {
        CourseViewController::setCurrentForTesting(nullptr);
        wrongPosts_.reset();
        rightPosts_.reset();
        pageviewstest::World::TearDown();
    }

    // A new window on a device profile ("tablet", "phone-4.7"), upright as the student's
    // course screen stands.
    void useDevice(const std::string& profile) {
        ASSERT_TRUE(ui::DeviceProfile::select(profile));
        ui::DeviceProfile::current().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
    }

    static TestInfoManager& run() { return TestInfoManager::sharedInstance(); }

    // A run of `items` standing on item `index`, from content source `source` (0 course,
    // 1 notebook, 2 exam); the notification counts start at 0.
    void startRun(const base::Value& items, std::int32_t index = 0, std::int64_t source = 0) {
        run().setTestItemArray(items);
        run().initTestStatus();
        run().setContentSource(source);
        run().setCurrentCategoryId(std::string("c7"));
        run().setCurrentTestIndex(index);
        run().setCurrentTestItemInfo();
        wrongPosts_ = std::make_unique<pageviewstest::Recorder>(notify::kGetWrongAnswer);
        rightPosts_ = std::make_unique<pageviewstest::Recorder>(notify::kGetAllRightAnswer);
    }

    // The page the student page creator makes for the run's current item, as the engine makes
    // it, on the window and slid in.
    template <class T>
    std::shared_ptr<T> showCurrent() {
        StudentPageCreator creator;
        auto view = creator.getTestView();
        auto page = std::dynamic_pointer_cast<T>(view);
        EXPECT_TRUE(page) << (view ? view->className() : std::string("nothing"));
        if (!page) return nullptr;
        window_->addSubview(page);
        page->whenPageTransitionBegin();
        page->whenPageTransitionFinished();
        return page;
    }

    // The logged-in student with `grade` as the grade of the study preference, kept as the app
    // keeps it: the preference archived in the user's folder, the student loaded from the saved
    // identity. No grade: no preference file.
    static void signInStudentWithGrade(const std::optional<std::string>& grade) {
        CommonInfoPersistenceManager::saveUsername(
            CommonGlobal::sharedInstance().currentUsername());
        if (const auto path = UserPreference::preferenceFilePath())
            base::FileManager::remove(*path);
        if (grade) {
            UserPreference preference;
            preference.setGrade(grade);
            ASSERT_TRUE(preference.savePreference());
        }
        CurrentStudent::initUserInfo();
    }

    std::size_t wrongPosts() const { return wrongPosts_ ? wrongPosts_->posts.size() : 0; }
    std::size_t rightPosts() const { return rightPosts_ ? rightPosts_->posts.size() : 0; }

    static void storePicture(const std::string& id, int shade) {
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path) << id;
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        gfx::Canvas canvas({400, 360});
        canvas.setFillColor(gfx::Color::fromRGB255(40 + 35 * shade, 150, 210 - 30 * shade));
        canvas.fillRect({0, 0, 400, 360});
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, canvas.makeImage()->pngData()));
    }

    std::unique_ptr<pageviewstest::Recorder> wrongPosts_;
    std::unique_ptr<pageviewstest::Recorder> rightPosts_;
};

}  // namespace studentpagetest
