/*
 * Runs the download managers against a test server and compares what the delegate is told, what
 * lies in the cache, and what was requested and reported. A run takes its ids from courseIds, has
 * its faults planted with setOverride, gets an Outcome as delegate, and turns the main run loop
 * after download() until an end is counted. storedFile then shows which resources arrived, and a
 * further manager over the same list shows which are still wanted. Two tests start no run: one
 * feeds speeds to the workers, the other calls StudyResourceChecker directly.
 */
#include "src/net/DownloadManager.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "NetTestWorld.h"
#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "services/CallRecord.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/StudentDownloadManager.h"
#include "src/net/StudyResourceChecker.h"
#include "src/net/TeacherDownloadManager.h"
#include "src/storage/StudentStorageWrapper.h"

namespace {

using devserver::RouteOverride;

// Counts the end reports instead of keeping flags, so that a run reporting its end twice shows up
// as 2. The tests wait for finished + failed > 0 and then check the exact numbers.
struct Outcome : DownloadManagerDelegate {
    int finished = 0, failed = 0;
    void didDownloadFinished() override { ++finished; }
    void didDownloadFailed() override { ++failed; }
};

// Adds helpers that look at a run from both sides: the ids a course lists on the server and the
// files and events the run left behind.
class DownloadManagerTest : public nettest::NetWorld {
  protected:
    // Reads the list from the server's own content folder, so a test asks for what that course
    // really lists. The course must have a .resources.json file there, since the text is used
    // without a check.
    std::vector<std::string> courseIds(const char* course) {
        const auto text = base::FileManager::readText(server_.contentRoot() + "/courses/" + course +
                                                      ".resources.json");
        std::vector<std::string> ids;
        const base::Value list = base::Json::parse(*text).value;
        for (const auto& v : list.items()) ids.push_back(v.string());
        return ids;
    }
    // The stored file of an id: bare, or with the suffix a video answer gives it.
    // The "resourceMonitor" events recorded so far, by resource id.
    std::map<std::string, base::Value> resourceReports() {
        // Keyed by resource id, so a later event for the same resource replaces the earlier one.
        // The size of the map therefore counts distinct resources, not events.
        std::map<std::string, base::Value> reports;
        for (const auto& call : services::CallRecord::callsOf("EventReporter")) {
            if (call.call == "resourceMonitor")
                reports[call.detail.get("resourceId").string()] = call.detail;
        }
        return reports;
    }
    // Gives the path as it really is on disk, suffix included, or nothing when the id has no
    // resource path or no file is found.
    std::optional<std::string> storedFile(const std::string& id) {
        const auto path = PathTools::getResourcePath(id);
        // The bare name is tried first, so a result ending in .mp4 also means that no bare file
        // exists.
        for (const char* suffix : {"", ".mp4", ".mp3"}) {
            if (path && base::FileManager::exists(*path + suffix)) return *path + suffix;
        }
        return std::nullopt;
    }
};

TEST_F(DownloadManagerTest, WholeCourseWithACorruptAndAMissingFile) {
    std::vector<std::string> ids = courseIds("c1");
    ASSERT_GE(ids.size(), 4u);
    const std::string corrupt = ids[1];
    // Well formed, with 32 hex digits, so it passes as an identifier and is really asked for; only
    // the server's answer makes it fail.
    const std::string missing = "0123456789abcdef0123456789abcdef";
    ids.push_back(missing);
    ids.push_back("../../etc/passwd");  // not an identifier: never becomes a path
    server_.setOverride("/teacher/exercise/c1/data/" + corrupt,
                        RouteOverride::brokenBody(devserver::BodyFault::Truncated));

    // Raised once per notification and compared with the number the notification carries, so the
    // totals must arrive as 1, 2, 3 without a gap or a repeat.
    int stored = 0;
    auto observer = base::NotificationCenter::defaultCenter().addObserver(
        "UpdateDownloadInfo", [&](const base::Notification& n) {
            ++stored;
            EXPECT_EQ(n.userInfo.get("DownloadedResourceNumber").integerValue(), stored);
        });
    auto outcome = std::make_shared<Outcome>();
    auto manager = DownloadManager::create<TeacherDownloadManager>(ids, std::string("c1"));
    EXPECT_EQ(manager->workerCount(), 8);
    // Only the path-like entry is dropped from the total. With n ids in the course the list holds
    // n + 2 entries and the total is n + 1, as the corrupt and the missing ones still count.
    EXPECT_EQ(manager->totalDownloadResourceNumber(), static_cast<std::int64_t>(ids.size() - 1));
    manager->setDelegate(outcome);
    EXPECT_TRUE(manager->download());
    ASSERT_TRUE(runUntil([&] { return outcome->finished + outcome->failed > 0; }, 30));
    // Lets work already queued on the loop run, so that a late second end report or notification
    // is counted before the checks below.
    base::RunLoop::main().runUntilIdle();

    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->finished, 0);
    // Three entries never get stored: the corrupt one, the missing one and the path-like one. For
    // n course ids that leaves n + 2 - 3 = n - 1 notifications.
    EXPECT_EQ(stored, static_cast<int>(ids.size()) - 3);
    // Every stored file is valid and named by its content; the corrupt one was tried a bounded
    // number of times and left nothing behind.
    for (const auto& id : ids) {
        // The length test skips the path-like entry, which has 16 characters.
        if (id == corrupt || id == missing || id.size() != 32) continue;
        const auto file = storedFile(id);
        ASSERT_TRUE(file) << id;
        EXPECT_TRUE(StudyResourceChecker::isValidResourceFile(*file, id)) << id;
    }
    EXPECT_FALSE(storedFile(corrupt));
    EXPECT_FALSE(storedFile(missing));
    // An exact count pins both sides of the retry rule: a damaged answer is asked for again, and
    // the asking stops at the limit.
    EXPECT_EQ(server_.requestsTo("/teacher/exercise/c1/data/" + corrupt).size(),
              static_cast<std::size_t>(DownloadManager::kMaxAttemptsPerResource));
    // Each damaged copy is counted in the usage analytics.
    std::size_t invalidEvents = 0;
    for (const auto& event : services::UsageAnalytics::sharedInstance().events()) {
        // This event would mean that a damaged copy could not be deleted, so it must not appear at
        // all.
        EXPECT_NE(event.name, "UmRemoveInvalidDownloadFileFailed");
        if (event.name == "UmFoundInvalidDownloadFile") ++invalidEvents;
    }
    EXPECT_EQ(invalidEvents, static_cast<std::size_t>(DownloadManager::kMaxAttemptsPerResource));
    for (const auto& r : server_.requests()) EXPECT_EQ(r.path.find(".."), std::string::npos);
    // The course holds a video (served as video/mp4): it is stored with its suffix, and only so.
    const std::string videoId = "12bc96561b16b76cd3e54f56652eb42c";
    // These three assertions check the course data itself. If the video left the course or became
    // the corrupt entry, the test would stop here instead of checking the wrong thing.
    ASSERT_TRUE(base::FileManager::exists(server_.contentRoot() + "/res/" + videoId + ".mp4"));
    ASSERT_NE(std::find(ids.begin(), ids.end(), videoId), ids.end());
    ASSERT_NE(videoId, corrupt);
    const auto video = storedFile(videoId);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->substr(video->size() - 4), ".mp4");
    EXPECT_FALSE(base::FileManager::exists(*PathTools::getResourcePath(videoId)));

    // A second run over the same list finds nothing left but the two that never arrived.
    auto again = DownloadManager::create<TeacherDownloadManager>(ids, std::string("c1"));
    // The list is already filtered when the manager is created, without a call to download(). The
    // order of the input is kept: corrupt was second in the list and missing was appended later.
    EXPECT_EQ(again->targetResources(), (std::vector<std::string>{corrupt, missing}));
}

TEST_F(DownloadManagerTest, ACompleteRunFinishesOnceAndAnEmptyListEndsAtOnce) {
    auto outcome = std::make_shared<Outcome>();
    // Set before the manager is created, because its worker array is checked straight afterwards.
    // The value is given as text, so this also shows that "3" is read as a number.
    OnlineConfigParameters::setForTesting("UmDownloadWorkerCount", base::Value("3"));
    auto manager =
        DownloadManager::create<TeacherDownloadManager>(courseIds("c2"), std::string("c2"));
    EXPECT_EQ(manager->serverCommunicatorArray().size(), 3u);
    manager->setDelegate(outcome);
    manager->download();
    ASSERT_TRUE(runUntil([&] { return outcome->finished + outcome->failed > 0; }, 30));
    EXPECT_EQ(outcome->finished, 1);
    EXPECT_EQ(outcome->failed, 0);

    // The first run has filled the cache with all of c2, so this manager has nothing left to
    // fetch.
    auto empty =
        DownloadManager::create<TeacherDownloadManager>(courseIds("c2"), std::string("c2"));
    empty->setDelegate(outcome);
    // With nothing to fetch, download() returns false and tells the delegate before it returns.
    // The shared counter goes from 1 to 2 without another turn of the run loop.
    EXPECT_FALSE(empty->download());
    EXPECT_EQ(outcome->finished, 2);
}

TEST_F(DownloadManagerTest, AnExpiredLoginEndsTheRunAsFailed) {
    CommonInfoPersistenceManager::saveTokenId(std::string("expired"));
    auto outcome = std::make_shared<Outcome>();
    auto manager =
        DownloadManager::create<TeacherDownloadManager>(courseIds("c3"), std::string("c3"));
    // Resources need no token on this service; make the data server refuse the login.
    server_.setOverride("/teacher/exercise/*", RouteOverride::answering(401));
    // The override covers every teacher exercise path, so whichever resource a worker asks for
    // first is refused.
    manager->setDelegate(outcome);
    manager->download();
    ASSERT_TRUE(runUntil([&] { return outcome->finished + outcome->failed > 0; }, 30));
    // Several workers can meet a 401, yet the run must end once and the user must see one alert,
    // not one for each refused resource.
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(alerts_.size(), 1u);
}

TEST_F(DownloadManagerTest, EachResourceThatCouldNotBeFetchedIsReported) {
    // The call record is shared, so it is emptied first; the count of reports below then covers
    // this run alone.
    services::CallRecord::clear();
    CommonInfoPersistenceManager::saveUserId(base::Value(42));
    // Deliberately different from the "c2" given to the manager. The reports must carry this
    // current category as their courseId, not the course the files are fetched from.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("course-9"));
    std::vector<std::string> ids = courseIds("c2");
    ASSERT_GE(ids.size(), 2u);
    const std::string missing = "0123456789abcdef0123456789abcdef";  // the server answers 404
    const std::string dropped = ids[0];                              // the connection breaks
    ids.push_back(missing);
    server_.setOverride("/teacher/exercise/c2/data/" + dropped,
                        RouteOverride::droppingConnection());

    auto outcome = std::make_shared<Outcome>();
    auto manager = DownloadManager::create<TeacherDownloadManager>(ids, std::string("c2"));
    manager->setDelegate(outcome);
    manager->download();
    ASSERT_TRUE(runUntil([&] { return outcome->finished + outcome->failed > 0; }, 30));
    EXPECT_EQ(outcome->failed, 1);

    const auto reports = resourceReports();
    ASSERT_EQ(reports.size(), 2u);  // the fetched files are not reported
    std::set<std::string> recordIds;
    for (const std::string& id : {missing, dropped}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(reports.count(id));
        const base::Value& r = reports.at(id);
        // The id was saved as the number 42 and is read from the report as text.
        EXPECT_EQ(r.get("userId").string(), "42");
        EXPECT_EQ(r.get("role").integerValue(), 1);
        EXPECT_EQ(r.get("courseId").string(), "course-9");
        EXPECT_EQ(r.get("serverAddress").string(),
                  ServerManager::sharedInstance().getHost().value_or("?"));
        // The keys are spelled this way in the recorded event, so a lookup under any other
        // spelling would not find them.
        EXPECT_EQ(r.get("opteration").integerValue(), 0);
        EXPECT_EQ(r.get("opterationResult").integerValue(), 1);
        recordIds.insert(r.get("recordId").string());
    }
    // A set drops equal values, so a size of 2 proves that the two reports carry different record
    // ids.
    EXPECT_EQ(recordIds.size(), 2u);
    // A failing answer status carries no error text; a broken connection does.
    EXPECT_TRUE(reports.at(missing).get("message").isNilOrNull());
    EXPECT_FALSE(reports.at(dropped).get("message").string().empty());
    // The singleton outlives the test, so the course set above is taken back.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::nullopt);
}

// Each fault of the data server on one resource: the run ends (no hang), no file that failed its
// check stays in the cache, and a later run over the same list still wants what did not arrive.
TEST_F(DownloadManagerTest, EveryServerFaultEndsTheRunAndLosesNothing) {
    struct Case {
        const char* name;
        RouteOverride fault;
        bool arrives;  // a slow answer is still an answer
    };
    // For "500", arrives is false, so the run must count failed 1 and finished 0 and store nothing
    // for that id. For "slow" it is true, which turns the expectation into failed 0, finished 1
    // and a stored file.
    const Case cases[] = {
        {"401", RouteOverride::answering(401), false},
        {"500", RouteOverride::answering(500), false},
        {"304", RouteOverride::answering(304), false},
        {"slow", RouteOverride::delayed(0.5), true},
        {"broken body", RouteOverride::brokenBody(devserver::BodyFault::Truncated), false},
        {"dropped connection", RouteOverride::droppingConnection(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp for this test, so each pass tears down first and
        // then sets up. The framework's own TearDown then closes the world of the last case.
        TearDown();  // a fresh world (and an empty cache) per case
        SetUp();
        const std::vector<std::string> ids = courseIds("c2");
        ASSERT_GE(ids.size(), 3u);
        const std::string faulty = ids[1];
        server_.setOverride("/teacher/exercise/c2/data/" + faulty, c.fault);
        auto outcome = std::make_shared<Outcome>();
        auto manager = DownloadManager::create<TeacherDownloadManager>(ids, std::string("c2"));
        manager->setDelegate(outcome);
        manager->download();
        ASSERT_TRUE(runUntil([&] { return outcome->finished + outcome->failed > 0; }, 30));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome->finished + outcome->failed, 1);
        EXPECT_EQ(outcome->failed, c.arrives ? 0 : 1);
        for (const auto& id : ids) {
            // A file that is absent is fine here; one that is present must match its id, whichever
            // resource was faulty.
            if (const auto file = storedFile(id)) {
                EXPECT_TRUE(StudyResourceChecker::isValidResourceFile(*file, id)) << id;
            }
        }
        EXPECT_EQ(storedFile(faulty).has_value(), c.arrives);
        // Whatever did not arrive is still wanted by the next run; what arrived is not.
        const std::vector<std::string> left =
            DownloadManager::create<TeacherDownloadManager>(ids, std::string("c2"))
                ->targetResources();
        for (const auto& id : ids) {
            const bool wanted = std::find(left.begin(), left.end(), id) != left.end();
            // Exactly one of the two must hold. Wanted and stored together would fetch a file
            // again for nothing; neither would lose the resource without a trace.
            EXPECT_NE(wanted, storedFile(id).has_value()) << id;
        }
    }
}

// A run cancelled while downloaded files are still being checked stays silent: no progress, no
// end report, and no file that failed its check is left in the cache.
TEST_F(DownloadManagerTest, CancellingWhileFilesAreCheckedMeansSilence) {
    const std::vector<std::string> ids = courseIds("c1");
    // Gives the background checks one file that must be removed, so the test can see that the
    // clean-up still happens after the cancel.
    server_.setOverride("/teacher/exercise/c1/data/" + ids[2],
                        RouteOverride::brokenBody(devserver::BodyFault::Truncated));
    auto outcome = std::make_shared<Outcome>();
    auto manager = DownloadManager::create<TeacherDownloadManager>(ids, std::string("c1"));
    manager->setDelegate(outcome);
    int progress = 0;
    bool cancelled = false;
    int afterCancel = 0;
    auto observer = base::NotificationCenter::defaultCenter().addObserver(
        "UpdateDownloadInfo", [&](const base::Notification&) {
            if (cancelled) {
                ++afterCancel;
                return;
            }
            // Cancels at the second stored file, from inside the notification itself. The flag is
            // set before cancelDownload(), so even a notification posted during that call would be
            // counted in afterCancel.
            if (++progress == 2) {
                cancelled = true;
                manager->cancelDownload();
            }
        });
    manager->download();
    ASSERT_TRUE(runUntil([&] { return cancelled; }, 30));
    // Checks already running finish in the background (the truncated file's check removes it);
    // their results must find nobody to tell.
    auto everyStoredFileValid = [&] {
        // A resource that never arrived passes; only a file that is present and does not match its
        // id makes this false.
        for (const auto& id : ids) {
            const auto file = storedFile(id);
            if (file && !StudyResourceChecker::isValidResourceFile(*file, id)) return false;
        }
        return true;
    };
    // Polled instead of checked once, because a truncated file may still be on disk until its
    // check has ended.
    EXPECT_TRUE(runUntil(everyStoredFileValid, 10)) << "a file that failed its check was kept";
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(afterCancel, 0);
    EXPECT_EQ(outcome->finished + outcome->failed, 0);
}

TEST_F(DownloadManagerTest, SpeedIsAveragedOverOneHundredSamples) {
    // Even with an empty list and no course the manager has its communicators, which is all this
    // test needs.
    auto manager =
        DownloadManager::create<TeacherDownloadManager>(std::vector<std::string>{}, std::nullopt);
    std::vector<float> reports;
    auto observer = base::NotificationCenter::defaultCenter().addObserver(
        "UpdateSpeed", [&](const base::Notification& n) {
            reports.push_back(n.userInfo.get("DownloadSpeed").floatValue());
        });
    // The speeds of the workers are added up. They stay constant here, so the average over the
    // samples equals their sum, 50 + 25 = 75.
    manager->serverCommunicatorArray()[0]->setSpeed(50);
    manager->serverCommunicatorArray()[1]->setSpeed(25);
    // The single report has to fall between 1.005 and 1.015 of loop time: none may have come by
    // the first mark, and exactly one by the second.
    base::RunLoop::main().runFor(1.005);
    EXPECT_TRUE(reports.empty());
    base::RunLoop::main().runFor(0.01);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0], 75.0f);
}

TEST_F(DownloadManagerTest, ResourceCheckCollectsAndFindsMissingIds) {
    const base::Value items = base::Json::parse(R"([
        {"type": 1, "right": ["a", "b"], "wrong": ["c"], "image": "d"},
        {"type": "3", "right": ["x"], "voice": "v"}])")
                                  .value;
    // For type 1 the right, wrong and image ids are taken; for type "3", given as text, the voice
    // is taken but "x" from its right list is not. The result follows the order of the items.
    EXPECT_EQ(StudyResourceChecker::getMissedResources(items),
              (std::vector<std::string>{"a", "b", "c", "d", "v"}));

    const std::string present = "00112233445566778899aabbccddeeff";
    const std::string absent = "ffeeddccbbaa99887766554433221100";
    const auto path = PathTools::getResourcePath(present);
    ASSERT_TRUE(PathTools::createFolderIfFileNotExists(base::deletingLastPathComponent(*path)));
    // The content does not match the id. Under the default setting the file still counts as
    // downloaded, since its existence under a known suffix is enough.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(*path + ".mp3", std::string("damaged")));
    // Order and duplicates are kept: absent is listed twice, so it comes back twice.
    EXPECT_EQ(StudyResourceChecker::getUnDownloadedResources({absent, present, absent, present}),
              (std::vector<std::string>{absent, absent}));
    // With verification switched on, the same damaged file counts as not downloaded.
    OnlineConfigParameters::setForTesting("UmVerifyResource", base::Value(1));
    EXPECT_EQ(StudyResourceChecker::getUnDownloadedResources({present}),
              (std::vector<std::string>{present}));
    // An empty list has nothing missing, so the two questions get opposite answers.
    EXPECT_TRUE(StudyResourceChecker::isAllFilesDownloaded({}));
    EXPECT_FALSE(StudyResourceChecker::hasUndownloadedResource({}));
}

TEST_F(DownloadManagerTest, EditionsCreditTheirCurrentBookAndTheStudentFetchesFromItsAddress) {
    TeacherGlobal::sharedInstance().setCurrentBookId(std::string("t-7"));
    // No course is passed here; the book to credit comes from the teacher's global state.
    EXPECT_EQ(
        DownloadManager::create<TeacherDownloadManager>(courseIds("c2"))->currentDownloadBookId(),
        "t-7");

    // From here on the test acts as the student edition, so the book and course come from
    // TestInfoManager instead of TeacherGlobal.
    editiontest::useStudentEdition();
    ASSERT_TRUE(PathTools::createFolderIfFileNotExists(*PathTools::getUserStorageInfoPath()));
    StudentStorageWrapper::sharedInstance()->initStorage();
    TestInfoManager::sharedInstance().setCurrentBookId(std::string("s-3"));
    TestInfoManager::sharedInstance().setCurrentCategoryId(std::string("s-course"));
    services::CallRecord::clear();

    // Made without a course, as for the missing resources of an exercise list. Without the
    // student's token nothing can be sent, and the run ends at once as failed.
    const std::vector<std::string> ids = courseIds("c2");
    auto unsent = StudentDownloadManager::initWithResourceList(ids);
    auto refused = std::make_shared<Outcome>();
    unsent->setDelegate(refused);
    // False only says that no run was started. For an empty list it came with a finished report,
    // here it comes with a failed one, so callers must look at the delegate to tell them apart.
    EXPECT_FALSE(unsent->download());
    EXPECT_EQ(refused->failed, 1);
    EXPECT_EQ(unsent->failedResourceIds(), ids);
    // Each is reported as the student edition's, for the student's current course.
    const auto reports = resourceReports();
    // The reports are keyed by id, so they are compared with the number of distinct ids.
    EXPECT_EQ(reports.size(), std::set<std::string>(ids.begin(), ids.end()).size());
    for (const auto& [id, report] : reports) {
        // The teacher's reports carry role 1, the student's 0.
        EXPECT_EQ(report.get("role").integerValue(), 0) << id;
        EXPECT_EQ(report.get("courseId").string(), "s-course") << id;
    }
    EXPECT_TRUE(server_.requests().empty());
    // The whole refused run raises one alert, however many resources it held.
    EXPECT_EQ(alerts_.size(), 1u);

    // Once a token from the server is saved, the same list goes through with a new manager.
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("student"));
    auto manager = StudentDownloadManager::initWithResourceList(ids);
    EXPECT_EQ(manager->currentDownloadBookId(), "s-3");
    auto outcome = std::make_shared<Outcome>();
    manager->setDelegate(outcome);
    manager->download();
    ASSERT_TRUE(runUntil([&] { return outcome->finished + outcome->failed > 0; }, 30));
    EXPECT_EQ(outcome->finished, 1);
    double kb = 0;
    for (const auto& id : ids) {
        EXPECT_EQ(server_.requestsTo("/student/publication/data/data/" + id).size(), 1u) << id;
        const auto file = storedFile(id);
        ASSERT_TRUE(file) << id;
        // Sizes are added in units of 1024 bytes, from the files on disk, to match the unit of the
        // book's stored size.
        kb += static_cast<double>(*base::FileManager::fileSize(*file)) / 1024.0;
    }
    // The sizes may have been added in another order, which can change the last digits of a
    // double, hence the small tolerance.
    EXPECT_NEAR(StudentStorageWrapper::sharedInstance()->getBookSizeKbByBookId("s-3"), kb, 1e-6);
}

}  // namespace
