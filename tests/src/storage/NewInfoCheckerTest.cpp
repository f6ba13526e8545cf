/*
 * Checks how a stored version tag is compared with the ETag the server returns, for the bookshelf
 * and for the exam information of a lesson. The tests script the local service's answer, run a
 * checker and then look at the recorded requests, the tag in the teacher store and the number of
 * update notifications. A first tag is stored silently; a different one is announced while the old
 * tag stays. Answers arrive through the run loop, so it has to turn before any result is read.
 */
#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "devserver/Server.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/net/ServerManager.h"
#include "src/shell/PelinorFactory.h"
#include "src/storage/NewInfoChecker.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherNewInfoChecker.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/TestWorld.h"
#include "ui/AlertPresenter.h"
#include "ui/AlertView.h"

using base::Value;

namespace {

// Catalog 999 has no shelf on the local service, so its answer carries only the tag a test gives.
const char* kShelfId = "999-BookShelfVersionInfo";

class NewInfoCheckerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        // Must come before a checker is used: without an edition factory a check sends nothing,
        // and the tests would wait for requests in vain.
        PelinorFactory::registerEditionProducts();  // as launch does
        ASSERT_TRUE(server.start());
        storagetest::useLocalService(server);
        // This id is sent as catalog_id and also forms the start of kShelfId, so the two have to
        // agree.
        TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(999);
        store = TeacherStorageWrapper::sharedInstance();
        store->initStorage();
        ASSERT_TRUE(store->isOpen());
        // The observer holds its own reference to the counter and does not capture the fixture, so
        // a late notification never touches a destroyed test object.
        posts = std::make_shared<int>(0);
        auto counter = posts;
        observer = base::NotificationCenter::defaultCenter().addObserver(
            NewInfoChecker::kMsgNeedUpdateBookInfo,
            [counter](const base::Notification&) { ++*counter; });
    }

    // Waits until the server has answered `count` requests of the route and their answers had
    // time to come back.
    void waitForAnswers(const std::string& route, std::size_t count) {
        // The count is the total since the requests were last cleared, not the number of new ones;
        // after a second check a test therefore waits for 2.
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] { return server.requestsTo(route).size() >= count; }, 10));
        // A recorded request only shows that the server was reached. The condition is never true,
        // so the loop runs for the whole time and the client can handle the answer.
        base::RunLoop::main().runUntil([] { return false; }, 0.5);
    }

    devserver::Server server;
    std::shared_ptr<TeacherStorageWrapper> store;
    std::shared_ptr<int> posts;
    base::ObserverToken observer;
};

TEST_F(NewInfoCheckerTest, BookshelfTagIsComparedWithTheStoredOne) {
    struct Case {
        const char* name;
        // No value means that no tag is stored before the check.
        std::optional<std::string> stored;
        int posts;
        std::optional<std::string> after;
    };
    // The server always sends "v2" here, with the quotes as part of the tag. Against a stored "v1"
    // this gives one notification and leaves "v1" in place, so the difference is still there for a
    // later check.
    const Case cases[] = {
        {"first check stores the tag", std::nullopt, 0, "\"v2\""},
        {"same tag: nothing", "\"v2\"", 0, "\"v2\""},
        {"changed tag: announced, old tag kept", "\"v1\"", 1, "\"v1\""},
    };
    server.setOverride("/book", devserver::RouteOverride::withEtag("\"v2\""));
    for (const Case& c : cases) {
        // All cases use the same store, and the first one leaves "v2" behind, so the tag is
        // removed before each.
        store->removeVersionTagByInfoId(kShelfId);
        if (c.stored) {
            ASSERT_TRUE(store->setInfoVersionByInfoId_versionTag(std::string(kShelfId), c.stored));
        }
        *posts = 0;
        server.clearRequests();
        auto checker = NewInfoChecker::create();
        checker->checkNewInfo();
        waitForAnswers("/book", 1);
        const auto request = server.requestsTo("/book").at(0);
        EXPECT_EQ(request.queryValue("catalog_id"), "999") << c.name;
        // The header is sent only when there is a stored tag to compare with.
        EXPECT_EQ(request.hasHeader("If-None-Match"), c.stored.has_value()) << c.name;
        if (c.stored) {
            EXPECT_EQ(request.header("If-None-Match"), *c.stored) << c.name;
        }
        EXPECT_EQ(*posts, c.posts) << c.name;
        EXPECT_EQ(store->getVersionTagByInfoId(std::string(kShelfId)), c.after) << c.name;
    }
}

// The tag is the server's text: it is stored and compared as it is and never becomes SQL.
TEST_F(NewInfoCheckerTest, ATagIsStoredExactlyAsTheServerSentIt) {
    // Pasted into a statement, the single quote and bracket would close the text value and the
    // rest would run as a command of its own.
    const std::string hostile = "\"x'); DROP TABLE InfoVersion; --\"";
    server.setOverride("/book", devserver::RouteOverride::withEtag(hostile));
    auto checker = NewInfoChecker::create();
    checker->checkNewInfo();
    waitForAnswers("/book", 1);
    EXPECT_EQ(store->getVersionTagByInfoId(std::string(kShelfId)), hostile);
    checker->checkNewInfo();
    waitForAnswers("/book", 2);
    // The second check sends the tag back character for character; since the server's tag is the
    // same, nothing is announced.
    EXPECT_EQ(server.requestsTo("/book").at(1).header("If-None-Match"), hostile);
    EXPECT_EQ(*posts, 0);
    EXPECT_TRUE(store->isTableExist("InfoVersion"));
}

TEST_F(NewInfoCheckerTest, ASecondCheckCancelsTheFirst) {
    ASSERT_TRUE(
        store->setInfoVersionByInfoId_versionTag(std::string(kShelfId), std::string("\"old\"")));
    // The first answer is slow, so the second check comes while the first request runs.
    auto slow = devserver::RouteOverride::withEtag("\"new\"");
    // The delay is shorter than the 0.5 that waitForAnswers adds at the end, so an answer to the
    // first check that was still handled would be counted too.
    slow.delaySeconds = 0.3;
    server.setOverride("/book", slow.only(1));
    auto checker = NewInfoChecker::create();
    checker->checkNewInfo();
    // The first request must have arrived before the override is replaced, or it would not get the
    // slow answer.
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return server.requestsTo("/book").size() == 1; }, 10));
    server.setOverride("/book", devserver::RouteOverride::withEtag("\"new\""));
    checker->checkNewInfo();
    waitForAnswers("/book", 2);
    EXPECT_EQ(*posts, 1);  // each compared answer would announce the change
}

TEST_F(NewInfoCheckerTest, AnAnswerWithoutEtagChangesNothing) {
    ASSERT_TRUE(
        store->setInfoVersionByInfoId_versionTag(std::string(kShelfId), std::string("\"old\"")));
    auto checker = NewInfoChecker::create();
    checker->checkNewInfo();  // no shelf, no tag
    waitForAnswers("/book", 1);
    // The second check meets a server error instead of a missing tag; neither may touch the stored
    // tag or announce anything.
    server.setOverride("/book", devserver::RouteOverride::answering(500).only(1));
    checker->checkNewInfo();
    waitForAnswers("/book", 2);
    EXPECT_EQ(*posts, 0);
    EXPECT_EQ(store->getVersionTagByInfoId(std::string(kShelfId)), "\"old\"");
}

// The exam tag is kept under the lesson's id with "-exam" added. A changed tag makes the cached
// lesson count as not cached and shows one alert, but the first tag stays stored.
TEST_F(NewInfoCheckerTest, ChangedExamInformationMarksTheLessonForFetching) {
    const std::string route = "/pebase/lesson/c1/challenge";
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
    // Saving a modification time is what makes the lesson count as cached; the next line makes
    // sure of it, since the test is about losing that state.
    store->saveCategoryLastModified_withCategoryId(1000, "c1");
    ASSERT_TRUE(store->hasCachedCategoryInfo("c1"));
    auto checker = TeacherNewInfoChecker::create();

    checker->checkExamInfo();  // first answer: its tag becomes the state of the cached copy
    waitForAnswers(route, 1);
    // The service chooses this tag itself, so it is read from the store and not compared with a
    // fixed text.
    const auto firstTag = store->getVersionTagByInfoId(std::string("c1-exam"));
    ASSERT_TRUE(firstTag);
    EXPECT_TRUE(store->hasCachedCategoryInfo("c1"));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    server.setOverride(route, devserver::RouteOverride::withEtag("\"changed\""));
    checker->checkExamInfo();
    waitForAnswers(route, 2);
    EXPECT_EQ(server.requestsTo(route).at(1).header("If-None-Match"), *firstTag);
    EXPECT_FALSE(store->hasCachedCategoryInfo("c1"));
    EXPECT_EQ(store->getVersionTagByInfoId(std::string("c1-exam")), firstTag);
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), TeacherNewInfoChecker::kExamInfoNeedUpdateMessage);
    EXPECT_EQ(*posts, 0);  // the bookshelf was not asked about
}

// The stored and the sent tag differ, so a check that ran to its end would raise the counter to 1.
TEST_F(NewInfoCheckerTest, ClearingEndsTheRunningChecksSilently) {
    ASSERT_TRUE(
        store->setInfoVersionByInfoId_versionTag(std::string(kShelfId), std::string("\"old\"")));
    auto slowChange = devserver::RouteOverride::withEtag("\"new\"");
    // Keeps the answer back long enough for clear to come first.
    slowChange.delaySeconds = 0.2;
    server.setOverride("/book", slowChange);
    auto checker = TeacherNewInfoChecker::create();
    checker->checkNewInfo();
    checker->clear();
    // Outlasts the delay of 0.2. The wait does not depend on a recorded request, because a check
    // ended this early need not have reached the server.
    base::RunLoop::main().runUntil([] { return false; }, 0.8);
    EXPECT_EQ(*posts, 0);
}

// The student edition has no factory, hence no communicator: a check sends nothing.
TEST_F(NewInfoCheckerTest, WithoutAnEditionFactoryNothingIsChecked) {
    // Takes back the teacher setup of the fixture for this test.
    editiontest::useStudentEdition();
    auto checker = NewInfoChecker::create();
    checker->checkNewInfo();
    // A repeated check must also cope with an earlier one that never started a request.
    checker->checkNewInfo();
    base::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(server.requestsTo("/book").empty());
    EXPECT_EQ(*posts, 0);
}

}  // namespace
