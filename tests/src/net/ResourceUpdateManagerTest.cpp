/*
 * Runs the resource updater against a local server and judges it by what it leaves behind: the
 * requests the server logged, the files in the updatable folder and the verify codes in the common
 * database. A check asks for the version text, then the list, then the files whose code differs
 * from the list's, and it records the version once the foreground files have arrived. Covers take
 * a second way in, which starts from the list already on disk and pings before fetching. Both ways
 * report through one finish callback on a shared manager, so a callback that captures test objects
 * has to be cleared before those objects go.
 */
#include "src/net/ResourceUpdateManager.h"

#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "base/Crypto.h"
#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/storage/CommonStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "ui/View.h"

namespace {

using devserver::RouteOverride;

// Tests prepare the disk and the database with write() and saved verify codes, then call
// runCheck() and compare the result with asset(), the server's own copy. Some tests call
// TearDown() and SetUp() themselves between cases, so both must work repeatedly on one fixture
// object.
class ResourceUpdateManagerTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        // The common database lives in the server's folder, which the shell makes at login.
        ASSERT_TRUE(PathTools::createFolderIfFileNotExists(PathTools::getHostStorageInfoPath()));
        CommonStorageWrapper::sharedInstance().initialize();
        CommonGlobal::sharedInstance().setCanReachServer(true);
        updatable_ = PathTools::getUpdatableResourcePath();
    }
    // The folder has to exist before the atomic write. A failed ASSERT in here ends just this
    // helper; the calling test is marked as failed but goes on.
    void write(const std::string& sub, const std::string& text) {
        ASSERT_TRUE(PathTools::createFolderIfFileNotExists(
            base::deletingLastPathComponent(updatable_ + "/" + sub)));
        ASSERT_TRUE(base::FileManager::writeFileAtomically(updatable_ + "/" + sub, text));
    }
    // Expected bytes and md5 values are taken from the served files, so editing an asset needs no
    // change in the tests. The name must be that of an existing asset, because the result is
    // dereferenced directly.
    std::string asset(const std::string& sub) {
        return *base::FileManager::readText(server_.contentRoot() + "/assets/res/" + sub);
    }
    // Runs a check and waits for the finish and for the background chain to go quiet.
    void runCheck() {
        int finishes = 0;
        auto manager = ResourceUpdateManager::sharedInstance();
        manager->setDidUpdateResourceFinished([&] { ++finishes; });
        manager->checkUpdate(nullptr);
        ASSERT_TRUE(runUntil([&] { return finishes > 0; }, 20));
        // Quiet means that 0.3 seconds pass without a new request; the predicate that stays false
        // makes runUntil() use up that time. If 4 requests were seen and a fifth arrives during
        // the wait, the loop goes round again and stops when the count is still 5. It counts
        // requests, not finished files.
        std::size_t seen = 0;
        do {  // background files arrive after the finish
            seen = server_.requests().size();
            runUntil([] { return false; }, 0.3);
        } while (server_.requests().size() != seen);
        // The callback refers to the local counter, so it must not stay installed on the shared
        // manager once this function returns.
        manager->setDidUpdateResourceFinished(nullptr);
    }
    std::size_t requestsFor(const std::string& sub) {
        return server_.requestsTo("/assets/res/" + sub).size();
    }
    std::string updatable_;
};

// One check meets three kinds of file: one that is current, one that is outdated and some under
// excluded folders. A second check then shows that the recorded version cuts the work short.
TEST_F(ResourceUpdateManagerTest, ChangedUnchangedAndExcludedFiles) {
    // Each line is a path prefix: "video/" covers "video/intro.txt". The two folders are still
    // treated differently, as the checks below show: videos follow in the background, covers are
    // left alone.
    write("excludes.txt", "video/\ncover/\n");
    // Unchanged: its verify code matches and the file is there.
    const std::string kf = asset("config/kf.json");
    write("config/kf.json", kf);
    CommonStorageWrapper::sharedInstance().saveNewVerifyCode_forResourceFileName(
        base::crypto::md5Hex(kf), "config/kf.json");
    // Changed: an older copy with an older code.
    write("config/avatars.json", "{\"old\":true}");
    // "0000" can never equal an md5 text of 32 digits, so this file counts as outdated whatever
    // the served content is.
    CommonStorageWrapper::sharedInstance().saveNewVerifyCode_forResourceFileName(
        "0000", "config/avatars.json");

    // Rules out both ways in which the file could count as current, by its saved code or as an
    // embedded resource. Without this, a missing download further down could have a cause other
    // than the updater's choice.
    ASSERT_TRUE(CommonStorageWrapper::sharedInstance().canUpdateJudgeByResourceFileName_verifyCode(
        "config/avatars.json", base::crypto::md5Hex(asset("config/avatars.json"))));
    ASSERT_FALSE(ResourceUpdateManager::sharedInstance()->checkIfResourceFileEmbeded(
        base::Value::dictionary({{"file", "config/avatars.json"},
                                 {"md5", base::crypto::md5Hex(asset("config/avatars.json"))}})));
    runCheck();
    EXPECT_EQ(requestsFor("config/kf.json"), 0u);
    EXPECT_EQ(requestsFor("config/avatars.json"), 1u);
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/config/avatars.json"),
              asset("config/avatars.json"));
    EXPECT_EQ(requestsFor("cover/book_7.png"), 0u);  // covers wait for the book shelf
    EXPECT_EQ(requestsFor("video/intro.txt"), 1u);   // excluded: fetched in the background
    EXPECT_TRUE(base::FileManager::exists(updatable_ + "/video/intro.txt"));
    // The server's res.version is kept locally under the name "version". This copy is what lets
    // the second check below stop after a single request.
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/version"), asset("res.version"));
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/res.json"), asset("res.json"));
    // The same question was answered with true before the check. False now shows that the new code
    // was recorded along with the file.
    EXPECT_FALSE(CommonStorageWrapper::sharedInstance().canUpdateJudgeByResourceFileName_verifyCode(
        "config/avatars.json", base::crypto::md5Hex(asset("config/avatars.json"))));

    // Same version again: only the version text is asked for.
    server_.clearRequests();
    runCheck();
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].path, "/assets/res/res.version");
}

TEST_F(ResourceUpdateManagerTest, TheListsMd5MarksTheVersionAndIsNotComparedWithTheBody) {
    // The server serves other bytes than the list's md5 describes (restamped, or the mark in
    // capitals): the file is still installed with that mark, and the version completes.
    server_.setOverride("/assets/res/config/kf.json",
                        RouteOverride::brokenBody(devserver::BodyFault::NotJson));
    runCheck();
    EXPECT_FALSE(ResourceUpdateManager::sharedInstance()->hasResourceFileDownloadFailed());
    const auto saved = base::FileManager::readText(updatable_ + "/config/kf.json");
    ASSERT_TRUE(saved);
    // The saved file differs from the asset, so the overridden body was installed, and yet the
    // code recorded for it is the asset's md5. Comparing the body with the md5 before installing
    // would break this: the file would be refused and the version left open.
    EXPECT_NE(*saved, asset("config/kf.json"));
    EXPECT_FALSE(CommonStorageWrapper::sharedInstance().canUpdateJudgeByResourceFileName_verifyCode(
        "config/kf.json", base::crypto::md5Hex(asset("config/kf.json"))));
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/version"), asset("res.version"));
}

// Each fault of the asset server on one foreground file: the run still finishes, the file is
// neither saved nor recorded, the version stays open, and the next check fetches that file alone.
TEST_F(ResourceUpdateManagerTest, AFileTheServerFailsIsKeptForTheNextCheck) {
    struct Case {
        const char* name;
        RouteOverride fault;
    };
    // A 304 counts as a failure here too: it carries no body, so there is nothing to install.
    const Case cases[] = {
        {"401", RouteOverride::answering(401)},
        {"500", RouteOverride::answering(500)},
        {"304", RouteOverride::answering(304)},
        {"dropped connection", RouteOverride::droppingConnection()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp() for this test and will run TearDown() after it, so calling
        // them in this order keeps the pairs balanced. The override is set afterwards so that it
        // belongs to the new world.
        TearDown();  // a fresh world per case
        SetUp();
        server_.setOverride("/assets/res/config/kf.json", c.fault);
        runCheck();
        auto manager = ResourceUpdateManager::sharedInstance();
        EXPECT_TRUE(manager->hasResourceFileDownloadFailed());
        EXPECT_FALSE(base::FileManager::exists(updatable_ + "/config/kf.json"));
        // True means that no matching code was saved. That is what makes the next check pick this
        // file again.
        EXPECT_TRUE(
            CommonStorageWrapper::sharedInstance().canUpdateJudgeByResourceFileName_verifyCode(
                "config/kf.json", base::crypto::md5Hex(asset("config/kf.json"))));
        // Had the version been written, the next check would stop at the version text and never
        // come back for the failed file.
        EXPECT_FALSE(base::FileManager::exists(updatable_ + "/version"));
        EXPECT_TRUE(base::FileManager::exists(updatable_ + "/config/avatars.json"));

        server_.resetOverrides();
        server_.clearRequests();
        runCheck();
        // The list is asked for again because the version is still open. The avatars file is not,
        // since the first run saved both the file and its code.
        EXPECT_EQ(requestsFor("res.json"), 1u);
        EXPECT_EQ(requestsFor("config/kf.json"), 1u);
        EXPECT_EQ(requestsFor("config/avatars.json"), 0u);
        EXPECT_EQ(*base::FileManager::readText(updatable_ + "/config/kf.json"),
                  asset("config/kf.json"));
    }
}

// Faults on the version text and the list end the check at once and change nothing on disk; a
// silent server is given up by the version request's watchdog.
TEST_F(ResourceUpdateManagerTest, AFailedVersionOrListEndsTheCheckWithoutChanges) {
    struct Case {
        const char* route;
        RouteOverride fault;
    };
    // Covers both steps that come before the files. A 304 for the list is a failure like the
    // others, not a sign that an older list may be used. The truncated body arrives with an answer
    // but is cut short, so the fault lies in the content.
    const Case cases[] = {
        {"res.version", RouteOverride::answering(401)},
        {"res.version", RouteOverride::answering(500)},
        {"res.version", RouteOverride::droppingConnection()},
        {"res.json", RouteOverride::answering(401)},
        {"res.json", RouteOverride::answering(500)},
        {"res.json", RouteOverride::answering(304)},
        {"res.json", RouteOverride::droppingConnection()},
        {"res.json", RouteOverride::brokenBody(devserver::BodyFault::Truncated)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        TearDown();
        SetUp();
        server_.setOverride(std::string("/assets/res/") + c.route, c.fault);
        runCheck();
        EXPECT_FALSE(base::FileManager::exists(updatable_ + "/version"));
        // This file stands for the whole download step: it is absent at the start and would be
        // fetched by a check that got past the list.
        EXPECT_FALSE(base::FileManager::exists(updatable_ + "/config/kf.json"));
        EXPECT_EQ(requestsFor("config/kf.json"), 0u);
    }

    TearDown();
    SetUp();
    server_.setOverride("/assets/res/res.version", RouteOverride::delayed(1));
    int finishes = 0;
    auto manager = ResourceUpdateManager::sharedInstance();
    manager->setDidUpdateResourceFinished([&] { ++finishes; });
    manager->checkUpdate(nullptr);
    base::RunLoop::main().runFor(6.5);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(requestsFor("res.json"), 0u);
    manager->setDidUpdateResourceFinished(nullptr);
}

// Here an older list is already on disk. The new body has to prove readable before it replaces
// that one; writing first and parsing later would lose the good copy.
TEST_F(ResourceUpdateManagerTest, ABrokenListChangesNothingOnDisk) {
    write("res.json", "{\"files\":[]}");
    server_.setOverride("/assets/res/res.json",
                        RouteOverride::brokenBody(devserver::BodyFault::NotJson));
    runCheck();
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/res.json"), "{\"files\":[]}");
    EXPECT_FALSE(base::FileManager::exists(updatable_ + "/version"));
}

// Paths from the list are appended to the updatable folder, so one that climbs out could write
// elsewhere: "config/../../x" goes down one folder and up two. The rule looks at the form and not
// at the resolved place, so "a//b" and "./a" are refused although they would stay inside.
TEST_F(ResourceUpdateManagerTest, OnlyRelativePathsInsideTheFolderAreAccepted) {
    const std::pair<const char*, bool> cases[] = {
        {"config/kf.json", true},
        {"cover/b.png", true},
        {"/etc/passwd", false},
        {"../x", false},
        {"config/../../x", false},
        {"a//b", false},
        {"", false},
        {"./a", false},
        {"a\\..\\b", false},
    };
    for (const auto& [path, ok] : cases)
        EXPECT_EQ(ResourceUpdateManager::isSafeSubPath(path), ok) << path;

    auto manager = ResourceUpdateManager::sharedInstance();
    // The "video/" line would match the path asked for below, so the expected false shows that the
    // file on disk has not been taken in yet.
    write("excludes.txt", "video/\n\n");
    EXPECT_FALSE(
        manager->isExcludesDownloadResource("video/a.mp4"));  // not read before a list arrives
}

// Covers come on demand, for the books a shelf shows, with the shared overlay in its view.
class CoverDownloadTest : public nettest::NetUIWorld {
  protected:
    // The server's list is copied into the updatable folder beforehand because a cover download
    // does not fetch it. The finish callback captures the fixture, which is why TearDown() clears
    // it before the base class takes the world down.
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(PathTools::createFolderIfFileNotExists(PathTools::getHostStorageInfoPath()));
        CommonStorageWrapper::sharedInstance().initialize();
        updatable_ = PathTools::getUpdatableResourcePath();
        // The list of the last check names the covers.
        const auto list =
            base::FileManager::readFile(server_.contentRoot() + "/assets/res/res.json");
        ASSERT_TRUE(list);
        ASSERT_TRUE(PLECommonTools::saveData_toFile(*list, updatable_ + "/res.json"));
        view_ = ui::View::create(gfx::Rect(0, 0, 600, 400));
        window_->addSubview(view_);
        manager_ = ResourceUpdateManager::sharedInstance();
        manager_->setDidUpdateResourceFinished([this] { ++finishes_; });
    }
    void TearDown() override {
        manager_->setDidUpdateResourceFinished(nullptr);
        NetUIWorld::TearDown();
    }
    // Takes the full path on the server, unlike the helper of the same name in the other fixture,
    // so that pings can be counted too.
    std::size_t requestsFor(const std::string& path) { return server_.requestsTo(path).size(); }
    // "(none)" stands for no overlay at all, which keeps that apart from an overlay with an empty
    // label.
    std::string hudText() {
        const auto huds = alerts_.huds();
        return huds.empty() ? std::string("(none)") : huds[0].labelText;
    }

    ui::testing::AlertDriver alerts_;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ResourceUpdateManager> manager_;
    std::string updatable_;
    // Adds up over the whole test and is not reset, so a second download is expected to bring it
    // to 2.
    int finishes_ = 0;
};

// Three paths are asked for and one is fetched, so the progress text counts to 1 and not to 3.
TEST_F(CoverDownloadTest, OnlyTheAskedCoversThatNeedItAreFetchedAfterAPing) {
    // The delay keeps the download open long enough to observe the overlay and the idle timer. An
    // immediate answer could be over before the wait below looks at the text.
    server_.setOverride("/assets/res/cover/book_7.png", RouteOverride::delayed(0.3));
    manager_->downloadCoverResourceByPathArray_hud(
        {"cover/book_7.png", "cover/none.png", "config/kf.json"}, view_);
    // Read before the loop has run, so the overlay must already be up when the call returns. The
    // text with the count follows later.
    EXPECT_EQ(hudText(), "资源更新中...");
    ASSERT_TRUE(runUntil([&] { return hudText() == "资源更新中(1/1)"; }));
    EXPECT_TRUE(
        ui::Application::sharedApplication().isIdleTimerDisabled());  // the screen stays lit
    ASSERT_TRUE(runUntil([&] { return finishes_ == 1; }));
    // Gives stray requests time to reach the server, since the exact counts below would otherwise
    // be taken too early.
    base::RunLoop::main().runFor(0.5);

    EXPECT_EQ(requestsFor("/ping"), 1u);
    EXPECT_EQ(requestsFor("/assets/res/cover/book_7.png"), 1u);
    EXPECT_EQ(server_.requests().size(), 2u);  // nothing else: not the other covers, not kf.json
    EXPECT_EQ(base::FileManager::readFile(updatable_ + "/cover/book_7.png"),
              base::FileManager::readFile(server_.contentRoot() + "/assets/res/cover/book_7.png"));
    EXPECT_EQ(hudText(), "(none)");
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    EXPECT_FALSE(base::FileManager::exists(updatable_ + "/version"));  // no version was checked

    // Up to date now: finished at once, without a ping.
    server_.clearRequests();
    manager_->downloadCoverResourceByPathArray_hud({"cover/book_7.png"}, view_);
    // No loop has run since the call, so the callback fired inside it. Code that starts a download
    // must therefore be ready for the finish before the call returns.
    EXPECT_EQ(finishes_, 2);
    base::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(server_.requests().empty());
}

// A failed ping ends the attempt before any cover is requested, but the finish is still reported
// and the overlay removed, so a waiting shelf is not left hanging.
TEST_F(CoverDownloadTest, AFailedPingTellsTheUserAndKeepsTheCoversForTheNextTry) {
    server_.setOverride("/ping", RouteOverride::answering(500));
    manager_->downloadCoverResourceByPathArray_hud({"cover/book_8.png"}, view_);
    ASSERT_TRUE(runUntil([&] { return finishes_ == 1; }));
    // The finish does not prove that the alert is already on screen, so the alert gets a wait of
    // its own.
    ASSERT_TRUE(alerts_.waitForAlert());
    const auto shown = alerts_.frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, ResourceUpdateManager::kCoverDownloadFailedMessage);
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(alerts_.pressButton("OK"));
    EXPECT_EQ(requestsFor("/assets/res/cover/book_8.png"), 0u);
    EXPECT_EQ(hudText(), "(none)");

    // The next request fetches it once, though it was asked for twice.
    server_.resetOverrides();
    manager_->downloadCoverResourceByPathArray_hud({"cover/book_8.png"}, view_);
    ASSERT_TRUE(runUntil([&] { return finishes_ == 2; }));
    // A path kept from the failed try and then queued a second time would make this 2.
    EXPECT_EQ(requestsFor("/assets/res/cover/book_8.png"), 1u);
    EXPECT_TRUE(base::FileManager::exists(updatable_ + "/cover/book_8.png"));
}

}  // namespace
