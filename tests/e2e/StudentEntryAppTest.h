#pragma once
// The fixture of the student's end-to-end ways in: the local learning service on loopback, the
// student edition, a stand-in home screen that presents the entry screen (the student edition's
// own home screen is not part of the app yet), the social kit scripted as the platforms' apps
// would answer, and the QQ and WeChat open APIs pointed at the service's stubs. Screenshots are
// written into the build folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../src/EditionTestSupport.h"
#include "LocalServiceLaunchTest.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/LoginDelegate.h"
#include "src/account/UserEntryViewController.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/UIDriver.h"
#include "tests/src/account/StudentScreenTestSupport.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace e2etest {

// What the student home screen does with a login: the entry screen leaves and the app hears
// that someone is logged in.
class StudentEntryHome : public ui::ViewController,
                         public LoginDelegate,
                         public EntryBackgroundFollower {
  public:
    std::vector<std::string> calls;
    std::shared_ptr<ui::ImageView> mask = ui::ImageView::create();
    std::shared_ptr<ui::ImageView> maskImageView() const override { return mask; }
    void loginViewControllerWillDismiss() override { calls.push_back("willDismiss"); }
    void didLoginSucceed() override {
        calls.push_back("didLoginSucceed");
        dismissViewControllerAnimated(
            false, [] { base::NotificationCenter::defaultCenter().post("MsgDidLoginSuccessed"); });
    }
};

class StudentEntryAppTest : public shelltest::LocalServiceLaunchTest {
  protected:
    void SetUp() override {
        LocalServiceLaunchTest::SetUp();
        base::Value keys = base::Settings::get("serviceKeys");
        keys.set("qqOpenApiBase", base::Value(server_.baseURL() + "/qq"));
        keys.set("wechatOpenApiBase", base::Value(server_.baseURL() + "/wechat"));
        keys.set("qqAppId", base::Value("qq-app-1"));
        base::Settings::reloadForTesting(base::Settings::merged(
            base::Settings::current(), base::Value::dictionary({{"serviceKeys", keys}})));
        editiontest::useStudentEdition();
    }
    void TearDown() override {
        entry_.reset();
        home_.reset();
        window_.reset();
        LocalServiceLaunchTest::TearDown();
    }

    // The home screen puts the entry screen up, as the student edition's start does.
    void showEntry(const char* device = "tablet") {
        home_ = ui::ViewController::make<StudentEntryHome>();
        StudentGlobal::sharedInstance().setHomeViewController(home_);
        entry_ = ui::ViewController::make<UserEntryViewController>();
        entry_->setDelegate(std::static_pointer_cast<LoginDelegate>(home_));
        studentscreentest::present(device, window_, driver_, home_, entry_);
    }
    bool entryIsUp() const { return home_ && home_->presentedViewController() == entry_; }

    // Types into a field found by its placeholder, as a user taps it and types.
    void typeInto(const std::string& placeholder, const std::string& text) {
        driver_.runFor(0.6);
        driver_.layout();
        auto field = std::dynamic_pointer_cast<ui::TextField>(driver_.findViewByText(placeholder));
        ASSERT_TRUE(field) << placeholder;
        ASSERT_TRUE(driver_.tap(field));
        ASSERT_TRUE(ui::testing::KeyboardDriver::typeText(text));
    }

    bool settle(const std::function<bool()>& condition, double realSeconds = 15) {
        return driver_.settle(condition, realSeconds);
    }
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        driver_.layout();
        EXPECT_TRUE(driver_.screenshot(std::string(dir ? dir : ".") + "/" + name));
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<StudentEntryHome> home_;
    std::shared_ptr<UserEntryViewController> entry_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

}  // namespace e2etest
