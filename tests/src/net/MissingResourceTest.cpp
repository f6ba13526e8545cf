// Missing resources and course data fetched behind the small progress overlay, against the local
// service.

#include <filesystem>

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/net/MissingResourceManager.h"
#include "src/net/StudentDownloadManager.h"
#include "src/net/StudentMissingResourceManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "tests/src/net/NetTestWorld.h"
#include "ui/ProgressHUD.h"

namespace {

using base::Value;
using devserver::RouteOverride;

// A student's exercise screen (a plain view in the key window) of the local service.
class MissingResourceTest : public nettest::NetUIWorld {
  protected:
    // The base class signs in a teacher and creates the window, so it runs first; the edition and
    // the saved token are then switched to the student's, because the course data is fetched from
    // the service's student paths.
    void SetUp() override {
        NetUIWorld::SetUp();
        editiontest::useStudentEdition();
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("student"));
        screen_ = ui::View::create(window_->bounds());
        screen_->setBackgroundColor(gfx::Color(0.93, 0.95, 0.97, 1));
        window_->addSubview(screen_);
        driver_ = std::make_unique<ui::testing::UIDriver>(window_);
    }
    // Releases in the reverse order of creation: the driver and the screen both depend on the
    // window, which the base class drops next.
    void TearDown() override {
        driver_.reset();
        screen_.reset();
        NetUIWorld::TearDown();
    }

    std::vector<std::string> courseResources(const char* course) {
        const auto text = base::FileManager::readText(server_.contentRoot() + "/courses/" + course +
                                                      ".resources.json");
        std::vector<std::string> ids;
        const Value list = base::Json::parse(*text).value;  // items() refers into it
        for (const auto& v : list.items()) ids.push_back(v.string());
        return ids;
    }
    // The course as the service publishes it to the student: a sample lesson written with every
    // page under "exercises" has them as its study part, "courses".
    Value courseData(const std::string& course) {
        // Builds the expected value for comparison with a stored archive. The rename applies only
        // where "exercises" stands without "courses"; a lesson that has both, or just "courses",
        // is returned as it was read.
        Value data = base::Json::parse(*base::FileManager::readText(server_.contentRoot() +
                                                                    "/courses/" + course + ".json"))
                         .value;
        if (data.isDictionary() && !data.has("courses") && data.has("exercises")) {
            data.set("courses", data.get("exercises"));
            data.remove("exercises");
        }
        return data;
    }
    // records() hands this path to the manager as the place to store a course, and the tests read
    // the archive back from it, so both sides have to use this one helper.
    std::string cachePath(const std::string& course) {
        return PathTools::getCachedInfoFolderPath().value() + "/" + course + ".course";
    }
    std::vector<MissingCourseInfo> records(std::initializer_list<const char*> courses) {
        std::vector<MissingCourseInfo> list;
        for (const char* c : courses) list.push_back({c, cachePath(c)});
        return list;
    }
    bool overlayUp() const { return ui::ProgressHUD::HUDForView(screen_) != nullptr; }

    std::shared_ptr<ui::View> screen_;
    std::unique_ptr<ui::testing::UIDriver> driver_;
};

// The title test looks at the overlay directly after this call without turning the run loop, so it
// relies on observers having run by the time post returns.
void post(const char* name, Value info) {
    base::NotificationCenter::defaultCenter().post(name, {}, std::move(info));
}

TEST_F(MissingResourceTest, OverlayTitleFollowsTheRunsReports) {
    auto manager = MissingResourceManager::initWithContainer(screen_);
    manager->setProgressIndicator();
    auto overlay = manager->progressOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->labelText(), "资源下载更新中");
    EXPECT_EQ(overlay->mode(), ui::ProgressHUDMode::Determinate);
    EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());

    struct Step {
        const char* name;
        Value info;
        std::string title;
        double progress;
    };
    const auto file = [](double p) {
        return Value::dictionary({{"SingleFileDownloadProgress", p},
                                  {"FileDownloadSpeed", 12.5},
                                  {"DownloadWorkerTag", 3}});
    };
    // The counts report changes nothing on screen by itself: title and bar stay at 25% until the
    // next single-file report, which adds "(2/5)". Percentages have one decimal, so 0.1234 reads
    // 12.3% while the bar keeps the full value. Speed and worker tag do not appear in the title.
    const std::vector<Step> steps = {
        {"UpdateDownloadSingleFileInfo", file(0.25), "资源下载更新中 25.0%", 0.25},
        {"UpdateDownloadInfo",
         Value::dictionary({{"TotalDownloadResourceNumber", 5}, {"DownloadedResourceNumber", 2}}),
         "资源下载更新中 25.0%", 0.25},
        {"UpdateDownloadSingleFileInfo", file(0.5), "资源下载更新中 50.0% (2/5)", 0.5},
        {"UpdateDownloadSingleFileInfo", file(0.1234), "资源下载更新中 12.3% (2/5)", 0.1234},
    };
    for (const auto& s : steps) {
        post(s.name, s.info);
        EXPECT_EQ(overlay->labelText(), s.title) << s.name;
        EXPECT_DOUBLE_EQ(overlay->progress(), s.progress) << s.name;
    }
    driver_->runFor(1);
    EXPECT_TRUE(driver_->screenshot(ui::testing::screenshotPath("missing-resource-overlay.png")));
}

TEST_F(MissingResourceTest, ResourcesFetchedThenOverlayGoesAndSuccessRuns) {
    auto manager = MissingResourceManager::initWithContainer(screen_);
    int succeeded = 0, failed = 0;
    manager->setDidGetResource([&] { ++succeeded; });
    manager->setGetResourceFailed([&] { ++failed; });
    std::vector<std::string> ids = courseResources("c1");
    // Three resources keep the run short and fix the final count at "(3/3)". The course has to
    // list at least three, since resize would fill a shorter list with empty ids.
    ids.resize(3);
    manager->setDownloadManager(StudentDownloadManager::initWithResourceList(ids));
    manager->downloadResource();
    EXPECT_TRUE(overlayUp());
    // Waiting for either block lets a wrong outcome show up at once in the counts below instead of
    // as a timeout.
    ASSERT_TRUE(runUntil([&] { return succeeded + failed > 0; }));
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(manager->downloadProgressInfo(), "(3/3)");
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    // The success block may run while the overlay is still on its way out, so its absence is
    // checked a second later, whereas the idle timer must already be released when the block runs.
    driver_->runFor(1);
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(driver_->hasText("下载失败"));
}

TEST_F(MissingResourceTest, AFailedResourceShowsTheMessageAndRunsTheFailureBlock) {
    auto manager = MissingResourceManager::initWithContainer(screen_);
    int succeeded = 0, failed = 0;
    manager->setDidGetResource([&] { ++succeeded; });
    manager->setGetResourceFailed([&] { ++failed; });
    // The service has no resource under this id, so the one download of the list fails.
    manager->setDownloadManager(
        StudentDownloadManager::initWithResourceList({"0123456789abcdef0123456789abcdef"}));
    manager->downloadResource();
    ASSERT_TRUE(runUntil([&] { return succeeded + failed > 0; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded, 0);
    EXPECT_TRUE(driver_->hasText("下载失败"));
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    driver_->runFor(3);
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(driver_->hasText("下载失败"));  // a passing message
}

TEST_F(MissingResourceTest, CourseDataFilesAreFetchedOneByOneAndStoredAsArchives) {
    // Answers that take a moment keep each stored file's title on screen for a turn of the loop.
    for (const char* c : {"c1", "c2", "c3"})
        server_.setOverride(std::string("/student/publication/") + c, RouteOverride::delayed(0.05));
    auto manager = StudentMissingResourceManager::initWithContainer_missingCourseInfoList(
        screen_, records({"c1", "c2", "c3"}));
    auto overlay = manager->progressOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlayUp());  // shown as soon as it is made
    EXPECT_EQ(overlay->labelText(), "资源下载更新中");
    std::vector<std::pair<std::string, double>> seen;
    // Samples the overlay at the end of each loop turn and keeps a title only when it differs from
    // the last one kept. The result is the sequence of titles a user could see, each with its
    // progress, however many turns a title lasted.
    const auto id = base::RunLoop::main().addEndOfTurnObserver([&] {
        if (seen.empty() || seen.back().first != overlay->labelText())
            seen.emplace_back(overlay->labelText(), overlay->progress());
    });
    int succeeded = 0, failed = 0;
    manager->setDidGetResource([&] { ++succeeded; });
    manager->setGetResourceFailed([&] { ++failed; });
    manager->downloadMissingCourseInfos();
    ASSERT_TRUE(runUntil([&] { return succeeded + failed > 0; }));
    base::RunLoop::main().runUntilIdle();  // the turn that stored the last file ends
    // The observer refers to locals of this test, so it has to be removed before they go out of
    // scope.
    base::RunLoop::main().removeEndOfTurnObserver(id);
    EXPECT_EQ(succeeded, 1);
    const std::vector<std::pair<std::string, double>> expected = {{"资源下载更新中", 0},
                                                                  {"文件下载更新中 1 / 3", 1.0 / 3},
                                                                  {"文件下载更新中 2 / 3", 2.0 / 3},
                                                                  {"文件下载更新中 3 / 3", 1.0}};
    // Stops the test on a length mismatch, because the loop below indexes expected by the
    // positions of seen.
    ASSERT_EQ(seen.size(), expected.size()) << ::testing::PrintToString(seen);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first);
        EXPECT_DOUBLE_EQ(seen[i].second, expected[i].second) << seen[i].first;
    }
    for (const char* c : {"c1", "c2", "c3"})
        EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(cachePath(c)), courseData(c)) << c;
    driver_->runFor(1);
    EXPECT_FALSE(overlayUp());
}

TEST_F(MissingResourceTest, ABadCourseDataAnswerEndsTheFetchAndKeepsWhatWasStored) {
    struct Case {
        const char* name;
        std::optional<RouteOverride> answer;
        bool unwritablePath;  // c2's file would go below the stored c1 file
    };
    // Valid JSON of the wrong shape: the answer parses and arrives as a success, so the fetch has
    // to notice by itself that it is not an object.
    RouteOverride list;
    list.jsonBody = "[1, 2, 3]";
    for (const Case& c : {Case{"a list instead of an object", list, false},
                          Case{"a server error", RouteOverride::answering(500), false},
                          Case{"a refused login", RouteOverride::answering(401), false},
                          Case{"a file that cannot be written", std::nullopt, true}}) {
        SCOPED_TRACE(c.name);
        // Every case stores c1 afresh. A file left by the previous case would let the check on c1
        // pass even if this run had stored nothing.
        std::filesystem::remove_all(PathTools::getCachedInfoFolderPath().value());
        server_.resetOverrides();
        server_.clearRequests();
        if (c.answer) server_.setOverride("/student/publication/c2", *c.answer);
        auto list = records({"c1", "c2", "c3"});
        // By the time c2 is fetched, c1.course exists as a regular file, so no folder of that name
        // can be made to hold c2's file. The service's answer for c2 is a normal one here; the
        // failure comes from storing it.
        if (c.unwritablePath) list[1].fullpath = cachePath("c1") + "/c2.course";
        auto manager =
            StudentMissingResourceManager::initWithContainer_missingCourseInfoList(screen_, list);
        int succeeded = 0, failed = 0;
        manager->setDidGetResource([&] { ++succeeded; });
        manager->setGetResourceFailed([&] { ++failed; });
        manager->downloadMissingCourseInfos();
        ASSERT_TRUE(runUntil([&] { return succeeded + failed > 0; }));
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(succeeded, 0);
        // c1 is counted and kept, c2 fails, and c3 is not even requested, which shows that the
        // files are fetched in sequence and that the first failure ends the run.
        EXPECT_EQ(manager->downloadedCount(), 1);
        EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(cachePath("c1")), courseData("c1"));
        EXPECT_FALSE(base::FileManager::exists(cachePath("c2")));
        EXPECT_TRUE(server_.requestsTo("/student/publication/c3").empty());
        EXPECT_FALSE(driver_->hasText("下载失败"));  // the caller says what it wants to say
        driver_->runFor(1);
        EXPECT_FALSE(overlayUp());
        EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
        // The exchange empties pendingOK_ before the callback runs, so a later case cannot run the
        // same one again, and an alert raised from inside the callback would keep its own.
        if (pendingOK_) std::exchange(pendingOK_, nullptr)();  // the refused login's alert
    }
}

TEST_F(MissingResourceTest, NothingMissingSucceedsAtOnce) {
    auto manager =
        StudentMissingResourceManager::initWithContainer_missingCourseInfoList(screen_, {});
    int succeeded = 0;
    manager->setDidGetResource([&] { ++succeeded; });
    manager->downloadMissingCourseInfos();
    // No loop turn lies between the call and this check, so with an empty list the success block
    // has to run inside downloadMissingCourseInfos itself. Callers must therefore set their blocks
    // before calling it.
    EXPECT_EQ(succeeded, 1);
    EXPECT_TRUE(server_.requestsTo("/student/publication/c1").empty());
}

}  // namespace
