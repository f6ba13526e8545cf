// The teacher's first-time preference wizard against the local service: "开 始" sends the choice,
// and only an accepted save archives it, leaves the wizard and tells the catalog to load.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "base/NotificationCenter.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"

namespace {

using devserver::RouteOverride;

// NetUIWorld supplies the service and window_; the driver adds the means to let UI time pass, tap
// controls and search the visible text.
class TeacherPreferenceSettingTest : public nettest::NetUIWorld {
  protected:
    ui::testing::UIDriver driver_;
};

// Both rows run the same tap and differ only in the service's answer, so any difference in
// archive, navigation or notification comes from that answer. A 500 must leave the wizard on top,
// the cache nil and the observer uncalled.
TEST_F(TeacherPreferenceSettingTest, OnlyAnAcceptedSaveArchivesAndLetsTheCatalogLoad) {
    struct Case {
        const char* name;
        std::optional<RouteOverride> answer;
        bool saved;
    };
    const Case cases[] = {
        {"accepted", std::nullopt, true},
        {"refused", RouteOverride::answering(500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        // The cache is a shared instance, so a choice archived by the accepted row would otherwise
        // still be there when the refused row expects nil.
        cache->clearCachedPreferenceInfo();
        server_.resetOverrides();
        if (c.answer) server_.setOverride("/teacher/preference", *c.answer);
        // Without this the accepted row's POST would satisfy the refused row's wait before its own
        // request had gone out.
        server_.clearRequests();
        int told = 0;
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            "MsgPrefereceSetComplete", [&](const base::Notification&) { ++told; });

        auto catalog = ui::ViewController::make<ui::ViewController>();
        auto nav = ui::NavigationController::create(catalog);
        window_->setRootViewController(nav);
        auto wizard = TeacherPreferenceSettingController::create();
        wizard->setFullScreenFlag(true);
        wizard->setIsFirstSetPreference(true);
        nav->pushViewController(wizard, false);
        driver_.runFor(0.5);
        EXPECT_TRUE(nav->isNavigationBarHidden());
        if (c.saved) {
            driver_.layout();
            EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("preference-wizard.png")));
        }
        // Segments count from zero and grades from one, so index 3 must be sent and archived as
        // "4".
        wizard->gradeControl()->setSelectedSegmentIndex(3);
        ASSERT_TRUE(driver_.tap(wizard->doneButton()));
        ASSERT_TRUE(runUntil([&] {
            for (const auto& r : server_.requests())
                if (r.path == "/teacher/preference" && r.method == "POST") return true;
            return false;
        }));
        // Either outcome ends the wait, and its result is not asserted because the checks below
        // decide which one was right.
        runUntil([&] { return told > 0 || driver_.hasText("未能连接到服务器"); });
        // The extra second lets the pop finish and would expose a second notification, since told
        // must be exactly 1.
        driver_.runFor(1);
        EXPECT_EQ(told, c.saved ? 1 : 0);
        EXPECT_EQ(nav->topViewController() == wizard, !c.saved);
        const base::Value archived = cache->getPreferenceInfo();
        EXPECT_EQ(!archived.isNil(), c.saved);
        if (c.saved) {
            EXPECT_EQ(archived.get("selectedGradeStr").stringValue(), "4");
            EXPECT_EQ(archived.get("selectedMaterialStr").stringValue(), "pep");
            EXPECT_FALSE(nav->isNavigationBarHidden());
        }
        // The form is checked in both rows: a refused save must have sent the same grade as an
        // accepted one.
        for (const auto& r : server_.requests())
            if (r.path == "/teacher/preference" && r.method == "POST")
                EXPECT_EQ(r.formValue("fit_grade"), "4");
    }
}

}  // namespace
