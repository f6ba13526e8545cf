// The teacher's catalog tab against the local service: the tiles of the service's catalogs with
// their finished-course counts, the archive that shows them at once on the next visit, and what
// a failed catalog request tells the user.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../net/NetTestWorld.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/CatalogTileView.h"
#include "src/library/TeacherCatalogViewController.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

using devserver::RouteOverride;

// Works on the window and local service that the base fixture provides. A test first arranges the
// service's answers and the shared cache, then calls show(), which starts a new controller, and
// then waits for the state it wants to check. The cache manager is a shared instance, so what one
// show() archives is there for the next one in the same test.
class TeacherCatalogTest : public nettest::NetUIWorld {
  protected:
    std::shared_ptr<TeacherCatalogViewController> show() {
        auto catalog = TeacherCatalogViewController::create();
        window_->setRootViewController(ui::NavigationController::create(catalog));
        // Gives the first layout and the first requests time to run. Tests that depend on the
        // service's data still wait for it with loaded() or runUntil().
        driver_.runFor(0.5);
        return catalog;
    }
    // Tiles of both catalogs with their counts from the service.
    bool loaded(const TeacherCatalogViewController& catalog) {
        // The array is fetched anew at every poll, and its size is checked before it is indexed
        // because it may still be empty. A count of 0 does have a label, so a null label means
        // that no count has reached the tile yet.
        return runUntil([&] {
            const auto& tiles = catalog.catalogTileViewArray();
            return tiles.size() == 2 && tiles[0]->countLabel() && tiles[1]->countLabel();
        });
    }

    ui::testing::UIDriver driver_;
};

TEST_F(TeacherCatalogTest, ShowsTheCatalogsWithTheirCountsAndArchivesThem) {
    auto catalog = show();
    ASSERT_TRUE(loaded(*catalog));
    const auto& tiles = catalog->catalogTileViewArray();
    EXPECT_EQ(tiles[0]->tileModel()->ID, "101");
    EXPECT_EQ(tiles[0]->tileModel()->learnedCourseCount, 2);
    EXPECT_EQ(tiles[1]->tileModel()->learnedCourseCount, 0);
    EXPECT_EQ(tiles[0]->countLabel()->text(), "2");
    for (const char* text :
         {"课程", "教学指南", "历史", "小学英语", "Primary school English", "初中英语", "已学课程"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    // Stacked rows, each as wide as the screen.
    EXPECT_DOUBLE_EQ(tiles[1]->frame().minY(), tiles[0]->frame().maxY());
    // 1024 is the width of the tablet screen that the fixture starts with; the phone test below
    // expects 375.
    EXPECT_DOUBLE_EQ(tiles[0]->frame().width(), 1024);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("catalog_tablet.png")));

    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    // Catalogs and counts are archived separately, so each archive is checked for its own two
    // entries.
    EXPECT_EQ(cache->getCachedCatalogInfo().count(), 2u);
    EXPECT_EQ(cache->getCachedCatalogInfoLearnedCount().count(), 2u);
}

TEST_F(TeacherCatalogTest, PhoneShowsTheSameCatalogs) {
    // The profile has to be chosen before the window is made: the fixture's window was created for
    // the tablet, so it is replaced by one of the phone's size.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    auto catalog = show();
    ASSERT_TRUE(loaded(*catalog));
    EXPECT_DOUBLE_EQ(catalog->catalogTileViewArray()[0]->frame().width(), 375);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("catalog_phone.png")));
}

TEST_F(TeacherCatalogTest, CountsThatArriveLaterReachTheTilesAndMissingOnesShowNone) {
    // The answer names catalog 201 alone, which leaves the first tile, catalog 101, without a
    // count.
    server_.setOverride("/report/catalog/course/finished",
                        RouteOverride::answeringJson(R"([{"catalog_id": 201, "count": 7}])"));
    auto catalog = show();
    ASSERT_TRUE(runUntil([&] {
        const auto& tiles = catalog->catalogTileViewArray();
        // loaded() would not do here, since it waits for a label on both tiles and the first one
        // gets none.
        return tiles.size() == 2 && tiles[1]->countLabel();
    }));
    EXPECT_EQ(catalog->catalogTileViewArray()[1]->countLabel()->text(), "7");
    // -1 stands for "no count known" and is kept apart from 0, which is a real count and gets a
    // label.
    EXPECT_EQ(catalog->catalogTileViewArray()[0]->tileModel()->learnedCourseCount, -1);
    EXPECT_EQ(catalog->catalogTileViewArray()[0]->countLabel(), nullptr);

    // Choosing the tab again asks for fresh counts.
    server_.resetOverrides();
    // The same controller asks again, now with the service's own answer, so the first tile goes
    // from no label to "2".
    catalog->getCatalogCourseCount();
    ASSERT_TRUE(
        runUntil([&] { return catalog->catalogTileViewArray()[0]->countLabel() != nullptr; }));
    EXPECT_EQ(catalog->catalogTileViewArray()[0]->countLabel()->text(), "2");
}

TEST_F(TeacherCatalogTest, FailedCatalogRequestSpeaksOnlyWhenTheUserWaitedForIt) {
    struct Case {
        const char* name;
        bool archived;
        bool message;
        std::size_t tiles;
    };
    const Case cases[] = {
        {"first visit, nothing archived", false, true, 0},
        {"archive on screen, quiet refresh", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        // Both cases write the cache, so neither depends on what was archived earlier. An empty
        // array counts as nothing archived.
        cache->cachedCatalogInfo(
            c.archived
                ? base::Value::array({base::Value::dictionary({{"id", 301}, {"name", "高中英语"}})})
                : base::Value::array());
        // Set before show(), because the controller sends its catalog request once it is shown.
        server_.setOverride("/catalog", RouteOverride::answering(500));
        auto catalog = show();
        // runUntil() gives false when the time runs out, so the quiet case has to wait the full 3
        // seconds to show that no message came.
        const bool spoke = runUntil([&] { return driver_.hasText("未能连接到服务器"); }, 3);
        EXPECT_EQ(spoke, c.message);
        EXPECT_EQ(catalog->catalogTileViewArray().size(), c.tiles);
        if (c.archived) {
            EXPECT_TRUE(driver_.hasText("高中英语"));
        }
        server_.resetOverrides();
        // The next case looks for the same text, so a message from this one needs time to go away
        // first.
        driver_.runFor(3);
    }
}

TEST_F(TeacherCatalogTest, PreferenceIsFetchedBeforeTheFirstCatalogRequestAndNeverBlocksIt) {
    struct Case {
        const char* name;
        std::optional<RouteOverride> answer;  // none: the service's sample preference
        bool archivedBefore;
        bool asked;
        bool archivedAfter;
    };
    const Case cases[] = {
        {"complete answer", std::nullopt, false, true, true},
        {"partial answer", RouteOverride::answeringJson(R"({"fit_grade": "3"})"), false, true,
         false},
        // The catalog must not wait for a preference that cannot be had.
        {"failed request", RouteOverride::answering(500), false, true, false},
        {"already archived", std::nullopt, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        // The first case archives a preference, and an archived preference stops the request.
        // Without this clearing, the later cases would not ask.
        cache->clearCachedPreferenceInfo();
        if (c.archivedBefore)
            cache->cachedPreferenceInfo(base::Value::dictionary({{"selectedGradeStr", "4"}}));
        server_.resetOverrides();
        if (c.answer) server_.setOverride("/teacher/preference", *c.answer);
        // Cleared just before show(), so the requests searched below belong to this case.
        server_.clearRequests();
        auto catalog = show();
        // Both tiles must load in every case, including the one where the preference request is
        // answered with 500.
        ASSERT_TRUE(loaded(*catalog));
        bool asked = false;
        for (const auto& r : server_.requests()) asked = asked || r.path == "/teacher/preference";
        EXPECT_EQ(asked, c.asked);
        const base::Value archived = cache->getPreferenceInfo();
        EXPECT_EQ(!archived.isNil(), c.archivedAfter);
        // Content is compared only when it came from the service; in the last case the archive
        // holds the "4" written above.
        if (c.asked && c.archivedAfter) {
            EXPECT_EQ(archived.get("selectedGradeStr").stringValue(), "3");
            EXPECT_EQ(archived.get("selectedMaterialStr").stringValue(), "pep");
            EXPECT_EQ(archived.get("selectedLevels").count(), 2u);
        }
    }
}

}  // namespace
