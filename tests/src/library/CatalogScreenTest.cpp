// The catalog screen's data flow against the local service: which ETag is kept (only the
// catalog list's, and only with a list the screen accepted), the quiet refresh with it, counts
// reaching the tiles, what a tile opens in each edition, the preference wizard of a teacher the
// service knows no preference of, and covers replaced while the student studies.

#include <gtest/gtest.h>

#include <algorithm>

#include "../net/NetTestWorld.h"
#include "TestNavigator.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/library/CatalogChooseModel.h"
#include "src/library/CatalogTileView.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/HistoryManager.h"
#include "src/library/HistoryViewController.h"
#include "src/library/StudentBookShelfViewController.h"
#include "src/library/StudentCatalogViewController.h"
#include "src/library/TeacherCatalogViewController.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {

using base::Value;
using devserver::RouteOverride;

constexpr const char* kThreeCatalogs =
    R"([{"id": 101, "name": "小学英语", "summary": "s1"}, {"id": 201, "name": "初中英语"},)"
    R"( {"id": 301, "name": "高中英语"}])";

class CatalogScreenTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // A teacher whose preference is known: the catalog is asked for at once.
        TeacherCourseInfoCacheManager::sharedInstance()->cachedPreferenceInfo(
            Value::dictionary({{"selectedGradeStr", "3"}}));
    }

    std::shared_ptr<TeacherCatalogViewController> showTeacher() {
        auto catalog = TeacherCatalogViewController::create();
        nav_ = ui::NavigationController::create(catalog);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        return catalog;
    }
    std::optional<std::string> storedTag() {
        return TeacherStorageWrapper::sharedInstance()->getVersionTagByInfoId(
            std::string("CourseCatalogEtag"));
    }
    std::vector<devserver::RecordedRequest> catalogRequests() {
        std::vector<devserver::RecordedRequest> found;
        for (const auto& r : server_.requests())
            if (r.path == "/catalog") found.push_back(r);
        return found;
    }
    bool tilesShown(const PLECatalogViewController& c, std::size_t n) {
        return runUntil([&] { return c.catalogTileViewArray().size() == n; });
    }
    // The catalog has been asked for, every answer has been handled and n tiles stand.
    bool settled(const PLECatalogViewController& c, std::size_t n) {
        return runUntil([&] {
            return !catalogRequests().empty() && !c.isLoading() &&
                   c.catalogTileViewArray().size() == n;
        });
    }

    ui::testing::UIDriver driver_;
    std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(CatalogScreenTest, OnlyTheCatalogListsOwnAcceptedTagIsKept) {
    // The service's own tag of its catalog list, learned from a first visit.
    auto first = showTeacher();
    ASSERT_TRUE(settled(*first, 2));
    const std::optional<std::string> serviceTag = storedTag();
    ASSERT_TRUE(serviceTag);
    EXPECT_FALSE(catalogRequests()[0].hasHeader("If-None-Match"));

    struct Case {
        const char* name;
        RouteOverride catalog;
        bool kept;
        std::size_t tiles;
    };
    RouteOverride empty = RouteOverride::answeringJson("[]");
    const Case cases[] = {
        // The count answer carries a tag of its own (below); it says nothing of the list.
        {"list with its tag", RouteOverride::answering(0), true, 2},
        // A list the screen refused must not be marked current, or the next 304 would keep it.
        {"refused body", RouteOverride::brokenBody(devserver::BodyFault::NotJson), false, 0},
        {"empty list", empty, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeacherStorageWrapper::sharedInstance()->removeVersionTagByInfoId(
            std::string("CourseCatalogEtag"));
        TeacherCourseInfoCacheManager::sharedInstance()->clearCachedCatalogInfo();
        server_.resetOverrides();
        server_.setOverride("/catalog", c.catalog);
        server_.setOverride("/report/catalog/course/finished",
                            RouteOverride::withEtag("\"counts\""));
        auto catalog = showTeacher();
        ASSERT_TRUE(settled(*catalog, c.tiles));
        EXPECT_EQ(storedTag(), c.kept ? serviceTag : std::nullopt);
    }
}

TEST_F(CatalogScreenTest, ArchivedListShowsAtOnceAndRefreshesQuietlyWithItsTag) {
    auto first = showTeacher();
    ASSERT_TRUE(settled(*first, 2));
    const std::optional<std::string> serviceTag = storedTag();
    ASSERT_TRUE(serviceTag);

    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    auto store = TeacherStorageWrapper::sharedInstance();
    struct Case {
        const char* name;
        std::string sentTag;
        std::optional<RouteOverride> answer;
        std::size_t tiles;
    };
    // The new list comes late, so the archive can be seen on screen before it.
    RouteOverride slowThreeCatalogs = RouteOverride::answeringJson(kThreeCatalogs);
    slowThreeCatalogs.delaySeconds = 1.5;
    const Case cases[] = {
        {"unchanged: 304 keeps the archive", *serviceTag, std::nullopt, 1},
        {"changed: a new list and tag", "\"old\"", slowThreeCatalogs, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache->cachedCatalogInfo(
            Value::array({Value::dictionary({{"id", 101}, {"name", "旧目录"}})}));
        store->setInfoVersionByInfoId_versionTag(std::string("CourseCatalogEtag"), c.sentTag);
        server_.resetOverrides();
        if (c.answer) server_.setOverride("/catalog", *c.answer);
        server_.clearRequests();
        auto catalog = showTeacher();
        // The archive is on screen before any answer.
        EXPECT_TRUE(driver_.hasText("旧目录"));
        ASSERT_TRUE(settled(*catalog, c.tiles));
        EXPECT_EQ(catalogRequests()[0].header("If-None-Match"), c.sentTag);
        EXPECT_EQ(storedTag(), serviceTag);
        EXPECT_EQ(cache->getCachedCatalogInfo().count(), c.tiles);
        EXPECT_FALSE(driver_.hasText("未能连接到服务器"));
    }
}

TEST_F(CatalogScreenTest, ACatalogTheServiceNoLongerListsIsForgotten) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    server_.setOverride("/catalog", RouteOverride::answeringJson(kThreeCatalogs));
    auto catalog = showTeacher();
    ASSERT_TRUE(settled(*catalog, 3));
    auto ids = [&] {
        auto list = cache->catalogIdArray();
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"101", "201", "301"}));
    // The next list, a changed one, leaves out 301: the word slide show reads no more of its
    // courses.
    TeacherStorageWrapper::sharedInstance()->setInfoVersionByInfoId_versionTag(
        std::string("CourseCatalogEtag"), "\"old\"");
    server_.resetOverrides();
    server_.setOverride(
        "/catalog", RouteOverride::answeringJson(
                        R"([{"id": 101, "name": "小学英语"}, {"id": 201, "name": "初中英语"}])"));
    catalog->updateCourseDataWithHUD(false);
    ASSERT_TRUE(tilesShown(*catalog, 2));
    EXPECT_EQ(ids(), (std::vector<std::string>{"101", "201"}));
}

TEST_F(CatalogScreenTest, TileOpensTheCourseChoiceOnceWithItsCatalog) {
    server_.setOverride("/catalog", RouteOverride::answeringJson(kThreeCatalogs));
    auto catalog = showTeacher();
    ASSERT_TRUE(tilesShown(*catalog, 3));
    const auto tile = catalog->catalogTileViewArray()[1];
    ASSERT_TRUE(driver_.tap(tile));
    // A second tap during the push opens nothing more.
    tile->didSelect();
    driver_.runFor(1);
    auto choice = std::dynamic_pointer_cast<CourseChooseViewController>(nav_->topViewController());
    ASSERT_TRUE(choice);
    EXPECT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_EQ(choice, catalog->courseChooseVC());
    EXPECT_EQ(choice->catalogId(), std::optional<std::string>("201"));
    EXPECT_EQ(choice->catalogName(), std::optional<std::string>("初中英语"));
    EXPECT_EQ(TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId(), 201);
    EXPECT_EQ(StudentGlobal::sharedInstance().currentCatalogId(), "201");
}

TEST_F(CatalogScreenTest, TeacherWithoutAnyPreferenceIsAskedBeforeTheCatalogLoads) {
    TeacherCourseInfoCacheManager::sharedInstance()->clearCachedPreferenceInfo();
    server_.setOverride("/teacher/preference", RouteOverride::answeringJson("{}"));
    auto wizard = ui::ViewController::make<ui::ViewController>();
    auto navigator = TestNavigator::install();
    navigator->preferenceWizard = [wizard] { return wizard; };
    server_.clearRequests();
    auto catalog = showTeacher();
    ASSERT_TRUE(runUntil([&] { return nav_->topViewController() == wizard; }));
    driver_.runFor(1);
    EXPECT_TRUE(catalogRequests().empty());

    // The wizard has saved: the catalog loads.
    base::NotificationCenter::defaultCenter().post("MsgPrefereceSetComplete");
    ASSERT_TRUE(tilesShown(*catalog, 2));
    EXPECT_FALSE(catalogRequests().empty());
}

TEST_F(CatalogScreenTest, OnlyADecimalCatalogIdNamesACoverFolder) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    const struct {
        Value id;
        const char* text;
        bool cover;
    } cases[] = {
        {Value(101), "101", true},
        {Value("201"), "201", true},
        {Value(std::int64_t{9007199254740993}), "9007199254740993", true},
        {Value("../../x"), "../../x", false},
        {Value("a/b"), "a/b", false},
        {Value("-5"), "-5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto model = CatalogChooseModel::courseModelWithDict(
            Value::dictionary({{"id", c.id}, {"name", "n"}, {"extra", 1}}), cache.get());
        EXPECT_EQ(model->ID, c.text);
        EXPECT_EQ(model->learnedCourseCount, -1);
        if (c.cover) {
            EXPECT_EQ(model->bkImagePath,
                      cache->getCachedCatalogCoverFilePathWithCatalog(model->numericId()));
            EXPECT_NE(model->bkImagePath.find(std::string("/catalog_covers/") + c.text + "/"),
                      std::string::npos);
        } else {
            EXPECT_EQ(model->bkImagePath, "");
        }
    }
}

TEST_F(CatalogScreenTest, HistoryEntryReopensThroughAnInvisibleCourseChoice) {
    for (const char* profile : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(profile);
        if (std::string(profile) != "tablet") {
            ASSERT_TRUE(ui::DeviceProfile::select(profile));
            window_ = ui::Window::create();
            window_->makeKeyAndVisible();
        }
        auto info = std::make_shared<HistoryInfo>();
        info->bookId = "7";
        info->catalogId = 101;
        info->categoryId = "c1";
        info->categoryName = "Unit 1 Fruit";
        info->subPathForCache = "select/7";
        info->totalPageCount = 3;
        HistoryManager::sharedInstance().addToList(info);
        auto catalog = showTeacher();
        ASSERT_TRUE(tilesShown(*catalog, 2));
        catalog->showHistory();
        driver_.runFor(1);
        // Tablet: a popover over the catalog; phone: pushed.
        std::shared_ptr<HistoryViewController> list;
        if (auto shown = std::dynamic_pointer_cast<ui::NavigationController>(
                catalog->presentedViewController()))
            list = std::dynamic_pointer_cast<HistoryViewController>(shown->topViewController());
        else
            list = std::dynamic_pointer_cast<HistoryViewController>(nav_->topViewController());
        ASSERT_TRUE(list);
        ui::testing::ListDriver rows(driver_);
        ASSERT_TRUE(rows.tapRow(*list->tableView(), {0, 0}));
        driver_.runFor(1);
        // The course choice stays a child of the catalog screen (on phones the screen forgets
        // it as it comes back into view, but the child keeps listening).
        std::shared_ptr<CourseChooseViewController> invisible;
        for (const auto& child : catalog->childViewControllers())
            if (auto c = std::dynamic_pointer_cast<CourseChooseViewController>(child))
                invisible = c;
        ASSERT_TRUE(invisible);
        EXPECT_EQ(invisible->view()->superview(), catalog->view());
        EXPECT_FALSE(std::dynamic_pointer_cast<HistoryViewController>(nav_->topViewController()));
        EXPECT_FALSE(catalog->presentedViewController());
    }
}

class StudentCatalogScreenTest : public CatalogScreenTest {
  protected:
    void SetUp() override {
        CatalogScreenTest::SetUp();
        signInAsStudent();
    }
    std::shared_ptr<StudentCatalogViewController> showStudent() {
        auto catalog = StudentCatalogViewController::create();
        nav_ = ui::NavigationController::create(catalog);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        return catalog;
    }
};

TEST_F(StudentCatalogScreenTest, TileOpensTheShelfAndSavedCoversReachTheirTile) {
    auto catalog = showStudent();
    ASSERT_TRUE(tilesShown(*catalog, 2));
    EXPECT_FALSE(catalog->catalogTileViewArray()[1]->showsBackImage());

    // A cover saved while studying replaces the picture of its own tile only.
    const std::string cover = sandbox_ + "/saved-cover.png";
    ASSERT_TRUE(driver_.screenshot(cover));
    base::NotificationCenter::defaultCenter().post(
        StudentCatalogViewController::kUpdateTileViewBackImage, Value(),
        Value::dictionary({{"catalogId", "201"}, {"cover", cover}}));
    EXPECT_TRUE(catalog->catalogTileViewArray()[1]->showsBackImage());
    EXPECT_FALSE(catalog->catalogTileViewArray()[0]->showsBackImage());
    driver_.screenshot(ui::testing::screenshotPath("student-catalog.png"));

    ASSERT_TRUE(driver_.tap(catalog->catalogTileViewArray()[0]));
    driver_.runFor(1);
    auto shelf =
        std::dynamic_pointer_cast<StudentBookShelfViewController>(nav_->topViewController());
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->title(), "小学英语");
    EXPECT_EQ(StudentCourseInfoCacheManager::sharedInstance()->currentCatalogId(), 101);
}

// Every tile starts below the navigation bar, on the tablet and the phone: the first tile's
// title is not drawn under the bar.
TEST_F(StudentCatalogScreenTest, TheTilesStartBelowTheBar) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        auto catalog = showStudent();
        ASSERT_TRUE(tilesShown(*catalog, 2));
        driver_.runFor(0.5);
        const gfx::Rect bar = nav_->navigationBar()->convertRect_toView(
            nav_->navigationBar()->bounds(), static_cast<const ui::View*>(nullptr));
        const auto& first = catalog->catalogTileViewArray()[0];
        const gfx::Rect tile =
            first->convertRect_toView(first->bounds(), static_cast<const ui::View*>(nullptr));
        EXPECT_GE(tile.minY(), bar.maxY() - 0.5);
        driver_.screenshot(
            ui::testing::screenshotPath(std::string("student-catalog-") + device + ".png"));
    }
}

TEST_F(StudentCatalogScreenTest, FinishedCourseBringsFreshCountsWhenTheScreenReturns) {
    auto catalog = showStudent();
    ASSERT_TRUE(runUntil([&] {
        const auto& tiles = catalog->catalogTileViewArray();
        return tiles.size() == 2 && tiles[0]->countLabel();
    }));
    EXPECT_EQ(catalog->catalogTileViewArray()[0]->countLabel()->text(), "2");
    server_.setOverride("/report/catalog/course/finished",
                        RouteOverride::answeringJson(R"([{"catalog_id": 101, "count": 3}])"));
    StudentGlobal::sharedInstance().setHasChangedCourseLearndCount(true);
    catalog->viewDidAppear(false);
    ASSERT_TRUE(
        runUntil([&] { return catalog->catalogTileViewArray()[0]->countLabel()->text() == "3"; }));
    EXPECT_FALSE(StudentGlobal::sharedInstance().hasChangedCourseLearndCount());
    // A catalog the new answer does not name keeps its count.
    EXPECT_EQ(catalog->catalogTileViewArray()[1]->countLabel()->text(), "0");
}

}  // namespace
