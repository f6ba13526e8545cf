#pragma once
// The fixture of the teacher's end-to-end tests: the app launched against the local learning
// service, driven through its screens (touches, the keyboard, alerts), with screenshots written
// into the build folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LocalServiceLaunchTest.h"
#include "src/Common/state/PathTools.h"
#include "src/account/TeacherLoginViewController.h"
#include "src/library/CatalogTileView.h"
#include "src/library/TeacherCatalogViewController.h"
#include "src/shell/AppDelegate.h"
#include "src/shell/NoRotateTabBarController.h"
#include "src/shell/TeacherHomeViewController.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarItem.h"
#include "ui/TextField.h"

namespace e2etest {

class TeacherAppTest : public shelltest::LocalServiceLaunchTest {
  protected:
    void launch() {
        delegate_ = std::make_shared<AppDelegate>();
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(delegate_);
        app.simulateLaunch();
        ASSERT_TRUE(settle([&] { return loginScreen() != nullptr; }));
        // A fresh installation shows the guide over the form first.
        ASSERT_TRUE(settle([&] { return driver_.hasText("开始"); }));
        ASSERT_TRUE(driver_.tapText("开始"));
    }

    std::shared_ptr<TeacherHomeViewController> home() const {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            delegate_->window()->rootViewController());
        if (!nav) return nullptr;
        return std::dynamic_pointer_cast<TeacherHomeViewController>(nav->viewControllers().front());
    }
    // The login screen while it is presented, else nullptr.
    std::shared_ptr<TeacherLoginViewController> loginScreen() const {
        auto h = home();
        if (!h) return nullptr;
        auto nav = h->navigationController();
        auto presented = nav ? nav->presentedViewController() : h->presentedViewController();
        return std::dynamic_pointer_cast<TeacherLoginViewController>(presented);
    }

    // Types into a field found by its placeholder, as a user taps it and types.
    void typeInto(const std::string& placeholder, const std::string& text) {
        driver_.runFor(0.6);
        driver_.layout();
        auto field = std::dynamic_pointer_cast<ui::TextField>(driver_.findViewByText(placeholder));
        ASSERT_TRUE(field) << placeholder;
        ASSERT_TRUE(driver_.tap(field));
        ASSERT_TRUE(ui::testing::KeyboardDriver::typeText(text));
    }
    void logIn(const std::string& name, const std::string& password) {
        typeInto("邮箱/用户名", name);
        typeInto("密   码", password);
        // The form has finished moving out of the keyboard's way, as a user waits for it.
        driver_.runFor(0.6);
        driver_.layout();
        ASSERT_TRUE(driver_.tapText("登 录"));
    }

    bool settle(const std::function<bool()>& condition, double realSeconds = 15) {
        return driver_.settle(condition, realSeconds);
    }
    // The tab titles once the home screen has built its tab bar (empty until then).
    std::vector<std::string> tabTitles() {
        std::vector<std::string> titles;
        if (!settle([&] { return home() && home()->tabBarController(); })) return titles;
        for (const auto& vc : home()->tabBarController()->viewControllers())
            titles.push_back(vc->tabBarItem()->title());
        return titles;
    }
    // The identity-verification result the sample service lists greets a teacher once, with its
    // text.
    void closeVerificationResult() {
        ASSERT_TRUE(settle([&] {
            auto front = alerts_.frontAlert();
            return front && front->title == "身份认证结果";
        }));
        EXPECT_FALSE(alerts_.frontAlert()->message.empty()) << "an alert with its title alone";
        ASSERT_TRUE(alerts_.pressButton("确定"));
    }
    // Logs the sample teacher in against a service offering three catalogs and waits for the
    // catalog tab's tiles with their counts and for the layout file and the covers it names to
    // arrive; the tab then shows again, as when the teacher comes back to it.
    std::shared_ptr<TeacherCatalogViewController> catalogWithLayout() {
        static constexpr const char* kThreeCatalogs =
            R"([{"id": 101, "name": "小学英语", "summary": "Primary school English", "image": ""},)"
            R"( {"id": 201, "name": "初中英语", "summary": "Middle school English", "image": ""},)"
            R"( {"id": 301, "name": "高中英语", "summary": "High school English", "image": ""}])";
        server_.setOverride("/catalog", devserver::RouteOverride::answeringJson(kThreeCatalogs));
        launch();
        logIn("teacher", "teach123");
        if (!settle([&] { return loginScreen() == nullptr && home()->tabBarController(); }))
            return nullptr;
        closeVerificationResult();
        auto catalog = home()->catalogChooseVC();
        if (!catalog) return nullptr;
        const bool arrived = settle([&] {
            const auto layout =
                PathTools::getUpdatableResourcePathBySubpath(std::string("catalog/layout.plist"));
            const auto cover = PathTools::getUpdatableResourcePathBySubpath(
                std::string("catalog/covers/high.png"));
            const auto& tiles = catalog->catalogTileViewArray();
            return layout && cover && tiles.size() == 3 && tiles[0]->countLabel();
        });
        if (!arrived) return nullptr;
        catalog->viewWillAppear(false);
        driver_.runFor(0.5);
        driver_.layout();
        return catalog;
    }
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        driver_.layout();
        EXPECT_TRUE(driver_.screenshot(std::string(dir ? dir : ".") + "/" + name));
    }

    bool alertSays(const std::string& message) {
        return settle([&] {
            auto front = alerts_.frontAlert();
            return front && front->message == message;
        });
    }

    std::shared_ptr<AppDelegate> delegate_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

}  // namespace e2etest
