/*
 * Runs a TeacherServerCommunicator against the fixture's local service and checks both ends of
 * each exchange: the requests the service recorded and the callbacks a RecordingDelegate noted.
 * Answers are delivered through the run loop, so a test prepares the client with a delegate,
 * starts a request, pumps the loop until the delegate is done, and only then reads events, status
 * and body. A large table covers the shape of the requests; the tests after it cover encoding,
 * lost authorization, entity tags, failures, timeouts, cancelling and replacement. The saved
 * token, the recorded alerts and the route overrides are shared fixture state that a test changes
 * before it sends.
 */
#include "src/net/ServerCommunicator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "NetTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/net/TeacherServerCommunicator.h"

namespace {

using devserver::Pairs;
using devserver::RouteOverride;
using nettest::NetWorld;
using nettest::RecordingDelegate;

// The client is already prepared with the delegate when a test body starts, so a test can send its
// first request at once. Tests that need a second owner build their own communicator and prepare
// it themselves.
class ServerCommunicatorTest : public NetWorld {
  protected:
    std::shared_ptr<TeacherServerCommunicator> client_ =
        std::make_shared<TeacherServerCommunicator>();
    // The test keeps its own reference, so the recorded events stay readable after the client has
    // dropped its delegate.
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();

    void SetUp() override {
        NetWorld::SetUp();
        client_->prepare_loadingInView(delegate_, nullptr);
    }
    // The flag stays set after an answer, so a test that waits twice must reset it in between or
    // the second wait ends at once. A failed ASSERT in here leaves only this helper: the failure
    // is recorded, but the calling test carries on.
    void waitDone() {
        ASSERT_TRUE(runUntil([&] { return delegate_->done; }));
    }
};

// One row per endpoint: what is called, and what the service must receive.
struct EndpointCase {
    // Shown in the trace when a row fails. The loop below also compares it with "recommend class",
    // so renaming that row changes which request may carry If-None-Match.
    const char* name;
    // Gets the communicator as an argument, so the lambdas in the table need no captures.
    std::function<void(TeacherServerCommunicator&)> call;
    const char* method;
    const char* path;
    Pairs query;  // exact, in order; kSignedInToken stands for the token
    Pairs form;   // exact, in order
    // Checked one by one, so further headers on the request do no harm, unlike the query and the
    // form, which must match as a whole. The default lets most rows leave it out.
    Pairs headers = {};
};

// Each row is one round trip: forget the earlier requests, prepare the client, make the call,
// wait, then compare the single recorded request with the row. Lists are compared in order, so
// swapping two parameters in an endpoint fails its row. A new endpoint needs only a new row.
TEST_F(ServerCommunicatorTest, EachEndpointSendsItsMethodPathQueryAndBody) {
    // The rows name the token by this placeholder; namingToken puts it in place of the real one in
    // the recorded request before the comparison.
    const std::string t = kSignedInToken;
    const std::vector<EndpointCase> cases = {
        {"login",
         [](auto& c) { c.loginWithUsername_password("teacher", "teach123"); },
         "POST",
         "/login",
         {},
         {{"username", "teacher"}, {"password", "teach123"}}},
        {"account",
         [](auto& c) { c.getAccountInfo(); },
         "GET",
         "/user/me",
         {{"access_token", t}},
         {}},
        {"nickname",
         [](auto& c) { c.changeNickname("Miss Li"); },
         "POST",
         "/user/changeNickname",
         {{"access_token", t}},
         {{"name", "Miss Li"}}},
        {"password",
         [](auto& c) { c.changePasswordWithCurrentPassword_newPassword("old123", "new12345"); },
         "POST",
         "/user/changePassword",
         {{"access_token", t}},
         {{"password", "old123"}, {"newPassword", "new12345"}}},
        {"reset",
         [](auto& c) { c.getBackPassword("li@example.com"); },
         "POST",
         "/accounts/password/reset",
         {},
         {{"q", "li@example.com"}}},
        {"profile",
         [](auto& c) {
             // The dictionary's keys become the form's field names, so the caller decides which
             // parts of the profile are sent.
             c.modifyProfile(base::Value::dictionary({{"email", "a@b.cn"}}));
         },
         "POST",
         "/user/profile",
         {{"access_token", t}},
         {{"email", "a@b.cn"}}},
        {"avatar",
         [](auto& c) { c.postAvatar("http://img/x.jpg"); },
         "POST",
         "/user/profile",
         {{"access_token", t}},
         {{"figure", "http://img/x.jpg"}}},
        {"signup empty extras",
         [](auto& c) {
             // An empty nickname and avatar are left out of the form altogether, not sent as empty
             // fields.
             c.submitRegisterInfoWithUsername_password_nickname_avatar("amy", "pw123456", "", "");
         },
         "POST",
         "/signup",
         {},
         {{"username", "amy"}, {"password", "pw123456"}}},
        {"signup full",
         [](auto& c) {
             // The avatar travels as "figure_url" here, while postAvatar sends it as "figure".
             c.submitRegisterInfoWithUsername_password_nickname_avatar("amy", "pw", "Amy",
                                                                       "http://f");
         },
         "POST",
         "/signup",
         {},
         {{"username", "amy"},
          {"password", "pw"},
          {"nickname", "Amy"},
          {"figure_url", "http://f"}}},
        {"invitation",
         [](auto& c) { c.verifyInvitationCode("A&B"); },
         "GET",
         "/register",
         {{"invcode", "A&B"}},
         {}},
        {"check name",
         [](auto& c) { c.checkUsername("li lei"); },
         "GET",
         "/register",
         {{"username", "li lei"}},
         {}},
        {"config", [](auto& c) { c.getConfig(); }, "GET", "/config", {{"access_token", t}}, {}},
        {"device",
         [](auto& c) { c.uploadDeviceId("dev-1"); },
         "POST",
         "/device/add_device",
         {},
         {{"deviceMark", "dev-1"}}},
        {"push token",
         [](auto& c) { c.uploadPushTokenWithDeviceId_Type_token("dev-1", "JPUSH_TOKEN", "tk"); },
         "POST",
         "/token/addtoken",
         {{"access_token", t}},
         {{"deviceMark", "dev-1"}, {"type", "JPUSH_TOKEN"}, {"token", "tk"}}},
        {"bind",  // the signed-in teacher binds himself
         [](auto& c) { c.buildUserId_deviceId_relationship("1001", "dev-1", "bind"); },
         "POST",
         "/relationship/bind",
         {{"access_token", t}},
         {{"deviceMark", "dev-1"}, {"userId", "1001"}}},
        {"notifications",
         [](auto& c) { c.getNotificationList(); },
         "GET",
         "/notification/list",
         {{"readed", "0"}, {"access_token", t}},
         {}},
        {"consume",
         [](auto& c) {
             // An array becomes one field per element under the same name, in the array's order:
             // "7" and "9" give id=7 and id=9.
             c.consumeNotificationByIdArray({"7", "9"});
         },
         "POST",
         "/notification/consume",
         {{"access_token", t}},
         {{"id", "7"}, {"id", "9"}}},
        {"chat retry",
         [](auto& c) {
             // Same repetition as for the notification ids, here under "user_ids".
             c.resignEasemobWithUserNames({"1", "2"});
         },
         "POST",
         "/easemob/retry",
         {{"access_token", t}},
         {{"user_ids", "1"}, {"user_ids", "2"}}},
        {"friends",
         [](auto& c) { c.getUserFriendsList(); },
         "GET",
         "/user/relationship/easemob",
         {{"flag", "false"}, {"access_token", t}},
         {}},
        {"chat names",
         [](auto& c) {
             // In a GET the repeated names go into the query, ahead of the token. "b c" shows that
             // a space survives the trip, as the comparison is made on decoded values.
             c.getAccountInfoByEasemobUsernames({"a", "b c"});
         },
         "GET",
         "/easemob/get_user_info",
         {{"user_names", "a"}, {"user_names", "b c"}, {"access_token", t}},
         {}},
        {"friendship",  // only the caller himself is befriended with his classes
         [](auto& c) { c.buildFriendshipByUserId(1001); },
         "GET",
         "/friends_recommend/auto",
         {{"user_id", "1001"}, {"access_token", t}},
         {}},
        {"catalog",
         [](auto& c) { c.getCourseCatalogByEtag(std::nullopt); },
         "GET",
         "/catalog",
         {{"access_token", t}},
         {}},
        {"book",
         [](auto& c) { c.getBookCategoryInfo(7); },
         "GET",
         "/book/7",
         {{"access_token", t}},
         {}},
        {"course resources",
         [](auto& c) { c.getCourseResourceInfo("c1"); },
         "GET",
         "/course/c1/data",
         {{"access_token", t}},
         {}},
        {"bookshelf",
         [](auto& c) { c.getBookshelfInfoByCatalog(3); },
         "GET",
         "/book",
         {{"catalog_id", "3"}, {"access_token", t}},
         {}},
        {"finished counts",
         [](auto& c) { c.getCatalogsCourseCount(); },
         "GET",
         "/report/catalog/course/finished",
         {{"access_token", t}},
         {}},
        {"exam",
         [](auto& c) { c.getExamInfoByCategoryId("c1"); },
         "GET",
         "/pebase/lesson/c1/challenge",
         {{"access_token", t}},
         {}},
        {"exam resources",
         [](auto& c) { c.getExamResourceInfo("c1"); },
         "GET",
         "/pebase/lesson/c1/data",
         {{"access_token", t}},
         {}},
        {"version",
         [](auto& c) { c.getResourceVersionInfo(); },
         "GET",
         "/assets/res/res.version",
         {},
         {}},
        {"list",
         [](auto& c) { c.getResourceDetailVersionInfo(); },
         "GET",
         "/assets/res/res.json",
         {},
         {}},
        {"file",
         [](auto& c) { c.getResourceFile(std::string("config/kf.json")); },
         "GET",
         "/assets/res/config/kf.json",
         {},
         {}},
        {"ping", [](auto& c) { c.pingWithTimeout(0); }, "GET", "/ping", {}, {}},
        {"queue info", [](auto& c) { c.getDataCollectionQueueInfo(); }, "GET", "/info", {}, {}},
        {"ip", [](auto& c) { c.getUserIpForDataCollection(); }, "GET", "/ip", {}, {}},
        {"policy",
         [](auto& c) { c.getOssPolicyInfoWithDestination(std::nullopt); },
         "GET",
         "/osspolicy",
         {{"access_token", t}},
         {}},
        {"policy key",
         [](auto& c) { c.getOssPolicyInfoWithDestination(std::string("user/1/figure/2.jpg")); },
         "GET",
         "/osspolicy",
         {{"access_token", t}, {"key", "user/1/figure/2.jpg"}},
         {}},
        {"audit", [](auto& c) { c.getAuditStatus("a1"); }, "GET", "/manager/audit/a1", {}, {}},
        {"audit decision",
         [](auto& c) { c.submitAuditStatusWithId_andStatus(5, 2); },
         "POST",
         "/manager/audit",
         {{"access_token", t}},
         {{"id", "5"}, {"status", "2"}, {"username", "teacher"}}},
        // Item ids are 64-bit on the wire; one past 32 bits goes back whole.
        {"audit decision, large id",
         [](auto& c) { c.submitAuditStatusWithId_andStatus(5000000001LL, -1); },
         "POST",
         "/manager/audit",
         {{"access_token", t}},
         {{"id", "5000000001"}, {"status", "-1"}, {"username", "teacher"}}},
        {"hint tags",
         [](auto& c) { c.getHintsTagsByInput("ani"); },
         "POST",
         "/manager/tag",
         {},
         {{"text", "ani"}}},
        {"page tags",
         [](auto& c) { c.getTagsByCategoryId_pageId("c1", "p2"); },
         "GET",
         "/manager/l/c1/p2/tags",
         {},
         {}},
        // Teacher endpoints.
        {"course",
         [](auto& c) { c.getCourseInfo("c1"); },
         "GET",
         "/teacher/exercise/c1",
         {{"access_token", t}},
         {}},
        {"not recommended",
         [](auto& c) { c.getNoRecommendCourseList(); },
         "GET",
         "/pebase/book/lesson/recommend/not",
         {{"access_token", t}},
         {}},
        {"preference post",
         [](auto& c) {
             // Three levels give three "difficulties" fields. The next row passes none, and the
             // field disappears instead of being sent empty.
             c.postPreferenceSettingWithGrade_andMaterial_andLevels("3", "PEP", {"1", "2", "3"});
         },
         "POST",
         "/teacher/preference",
         {{"access_token", t}},
         {{"fit_grade", "3"},
          {"relation_material", "PEP"},
          {"difficulties", "1"},
          {"difficulties", "2"},
          {"difficulties", "3"}}},
        {"preference post no levels",
         [](auto& c) { c.postPreferenceSettingWithGrade_andMaterial_andLevels("3", "PEP", {}); },
         "POST",
         "/teacher/preference",
         {{"access_token", t}},
         {{"fit_grade", "3"}, {"relation_material", "PEP"}}},
        {"preference",
         [](auto& c) { c.getPreferenceData(); },
         "GET",
         "/teacher/preference",
         {{"access_token", t}},
         {}},
        {"recommend class",
         [](auto& c) {
             // The group adds a further path segment, and the entity tag is sent with the quotes
             // it was given, as they are part of its value.
             c.getRecommenDataWithCatalogId_andGroupId_andEtag("3", std::string("301"),
                                                               std::string("\"e1\""));
         },
         "GET",
         "/course/teacher/catalog/3/group/301",
         {{"access_token", t}},
         {},
         {{"If-None-Match", "\"e1\""}}},
        {"recommend",
         [](auto& c) {
             // Without a group the path ends at the catalog id. Without an entity tag there must
             // be no If-None-Match at all, which the loop below checks.
             c.getRecommenDataWithCatalogId_andGroupId_andEtag("3", std::nullopt, std::nullopt);
         },
         "GET",
         "/course/teacher/catalog/3",
         {{"access_token", t}},
         {}},
        {"guides",
         [](auto& c) { c.getAllTeacherGuideInfo(); },
         "GET",
         "/article/get_all",
         {{"access_token", t}},
         {}},
        {"certified?",
         [](auto& c) { c.getHasCheckedByUserId("1001"); },
         "GET",
         "/authentication",
         {{"user_id", "1001"}, {"access_token", t}},
         {}},
        {"certify",
         [](auto& c) {
             // A missing book id drops its field, and the remaining ones keep their order. The
             // school's name checks that text outside ASCII arrives intact.
             c.postPersonInfoByUserId_bookId_school_imagePath("1001", std::nullopt, "一中",
                                                              "auth/1.jpg");
         },
         "POST",
         "/authentication",
         {{"access_token", t}},
         {{"user_id", "1001"}, {"school", "一中"}, {"img_path", "auth/1.jpg"}}},
        {"tag status",
         [](auto& c) {
             // The course ids come before the token, one parameter each; with an empty list, as in
             // the next row, only the token is left.
             c.getTagStatusByCategories({"a", "b"});
         },
         "GET",
         "/tag_status",
         {{"course_ids", "a"}, {"course_ids", "b"}, {"access_token", t}},
         {}},
        {"tag status none",
         [](auto& c) { c.getTagStatusByCategories({}); },
         "GET",
         "/tag_status",
         {{"access_token", t}},
         {}},
        {"tag detail",
         [](auto& c) { c.getTagDetailByCourseId("c1"); },
         "GET",
         "/intelligence_course/tag/query",
         {{"courseid", "c1"}, {"access_token", t}},
         {}},
        {"tag save",
         [](auto& c) {
             // This goes out as JSON, yet the recorded request offers its members as form pairs,
             // so the number 2 is compared as the text "2".
             c.setTagInfo_courseId(base::Value::dictionary({{"level", 2}}), "c1");
         },
         "POST",
         "/intelligence_course/tag/save/c1",
         {{"access_token", t}},
         {{"level", "2"}},
         {{"Content-Type", "application/json"}}},
        {"stars upload",
         [](auto& c) { c.postStarsWithJsonString_infoId("{\"stars\":3}", "rec-1"); },
         "POST",
         "/user/gem/push",
         {{"access_token", t}},
         {{"stars", "3"}},
         {{"Request-ID", "rec-1"},
          {"Content-Type", "application/json; encoding=utf-8"},
          {"Accept", "application/json"}}},
    };
    // All rows share one client and one delegate, so whatever a row leaves behind has to be reset
    // before the next call.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of exactly one request further down holds only if the previous row's request
        // is forgotten.
        server_.clearRequests();
        // Left set by the previous row, this would end the wait below before the new answer
        // arrives.
        delegate_->done = false;
        client_->prepare_loadingInView(delegate_, nullptr);
        c.call(*client_);
        // Asserted here and not through waitDone(), so that a row without an answer ends the whole
        // test instead of going on to compare stale events.
        ASSERT_TRUE(runUntil([&] { return delegate_->done; }));
        // The events of earlier rows are still in the list, so only the last one is looked at. The
        // status and body are printed to show what the service objected to.
        EXPECT_EQ(delegate_->events.back(), "completion")
            << delegate_->lastStatus << " " << delegate_->lastBody;
        const auto requests = server_.requests();
        // Must stop the test on a mismatch, because front() on an empty list is undefined. A
        // second request, such as a repeated send, fails here too.
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests.front();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(namingToken(r.query), c.query);
        EXPECT_EQ(namingToken(r.form), c.form);
        // The header's name is added to the message because one row can list several.
        for (const auto& [name, value] : c.headers) EXPECT_EQ(r.header(name), value) << name;
        // Converted to std::string so that the text is compared and not the pointers.
        if (std::string(c.name) != "recommend class") {
            EXPECT_FALSE(r.hasHeader("If-None-Match"));
        }
        // Put together from the current version and channel, so a new version number does not
        // break the test. The product name, the order of the parts and "RELEASE" are fixed.
        EXPECT_EQ(r.header("X-PE-Product"),
                  "com.pelinoredu.teacher:" + ServerCommunicator::getVersion() + ".RELEASE." +
                      CommonGlobal::sharedInstance().getChannelIdForCommunication());
    }
}

// The category takes one path segment. When it is missing the word "data" fills its place, so
// "data" appears twice in a row in the second address.
TEST_F(ServerCommunicatorTest, ResourceUrlsOfTheTeacherClient) {
    const std::string api = "http://" + server_.hostAndPort();
    EXPECT_EQ(client_->getResourceURL_withCategoryId("abc", std::string("c1")),
              api + "/teacher/exercise/c1/data/abc");
    EXPECT_EQ(client_->getResourceURL_withCategoryId("abc", std::nullopt),
              api + "/teacher/exercise/data/data/abc");
}

TEST_F(ServerCommunicatorTest, ValuesFromOutsideAreEncodedAndKeepTheirMeaning) {
    // Sent unencoded, the "?" would begin a query and the "#" a fragment, and the path would end
    // after "b". The "/" and ".." would shift the path's segments.
    client_->getCourseResourceInfo("a/../b?x=1#f");
    waitDone();
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/course/a/../b?x=1#f/data");  // one segment, decoded by the server
    // With the token as the only parameter, "x=1" has stayed part of the id and has not leaked
    // into the query.
    EXPECT_EQ(namingToken(requests[0].query), (Pairs{{"access_token", kSignedInToken}}));
}

// Two communicators with separate delegates are refused at about the same time. Each owner sees
// the headers and the unauthorized event but neither completion nor failure, while the alert is
// shared between them.
TEST_F(ServerCommunicatorTest, UnauthorizedAnswersAlertOncePerLoginAndReachNoOwnerCallback) {
    // Replaces the valid token before anything is sent; the service refuses this one.
    CommonInfoPersistenceManager::saveTokenId(std::string("expired"));
    auto second = std::make_shared<ServerCommunicator>();
    auto secondDelegate = std::make_shared<RecordingDelegate>();
    second->prepare_loadingInView(secondDelegate, nullptr);
    client_->getConfig();
    second->getCatalogsCourseCount();
    // The unauthorized event also counts as done, so waiting on both flags means that both
    // refusals have been handled before the alerts are counted.
    ASSERT_TRUE(runUntil([&] { return delegate_->done && secondDelegate->done; }));
    EXPECT_EQ(delegate_->events, std::vector<std::string>({"headers", "unauthorized"}));
    EXPECT_EQ(secondDelegate->events, std::vector<std::string>({"headers", "unauthorized"}));
    // The service's "error" text is the message; only one alert for both answers.
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], "提示|access token not valid");
    // The reason for the logout is already recorded when the alert appears, before the user has
    // answered it.
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().logoutType(), "kicked");
    EXPECT_EQ(unauthorizedPosts_, 0);  // only the user's "OK" logs out
    // Stands in for the user's tap on the alert's button. The count before and after shows that
    // the logout notification hangs on this tap alone.
    pendingOK_();
    EXPECT_EQ(unauthorizedPosts_, 1);
}

TEST_F(ServerCommunicatorTest, WithoutATokenNothingIsSentAndTheFixedMessageShowsOnce) {
    // Removes the saved token, so the three calls below meet its absence in the three ways their
    // comments name.
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    client_->getCatalogsCourseCount();                       // road adds the token
    client_->getOssPolicyInfoWithDestination(std::nullopt);  // endpoint writes the token
    client_->getNotificationList();                          // guarded: silent
    // No event is expected, so there is nothing to wait for; the loop gets a fixed time in which a
    // stray request or callback could show itself.
    base::RunLoop::main().runFor(1);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(delegate_->events.empty());
    // Three calls leave a single alert between them.
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], std::string("提示|") + ServerCommunicator::kDefaultUnauthorizedMessage);
}

// A 304 has no new body to hand over, so the owner gets it as a failure and must look at the
// status to learn that its copy is still current.
TEST_F(ServerCommunicatorTest, EtagAnswerOf304GoesToTheFailureCallback) {
    client_->getCourseCatalogByEtag(std::nullopt);
    waitDone();
    // The catalog's entity tag is the MD5 of its body.
    client_->prepare_loadingInView(delegate_, nullptr);
    // The first answer has set this, and the wait for the second request would otherwise end at
    // once.
    delegate_->done = false;
    std::string etag;
    {
        // Fetches the same catalog without the communicator, to read the ETag from the answer's
        // headers. The call blocks this thread, so the service has to answer from another one.
        auto probe = net::HttpRequest::blockingGetAllowingMainThread(
            "http://" + server_.hostAndPort() +
                "/catalog?access_token=" + server_.issueToken("teacher"),
            5);
        etag = probe.headers.value("ETag");
    }
    ASSERT_FALSE(etag.empty());
    client_->getCourseCatalogByEtag(etag);
    waitDone();
    EXPECT_EQ(delegate_->events.back(), "fail");
    EXPECT_EQ(delegate_->lastStatus, 304);
    // The tag goes back exactly as it was received, quotes included, since the service compares
    // the whole value.
    EXPECT_EQ(server_.requests().back().header("If-None-Match"), etag);
}

// The HTTP exchange alone decides the callback: an error status or a lost connection is a failure,
// while a 200 with an unreadable body is still a completion. An owner therefore has to check the
// parsed object for nil itself.
TEST_F(ServerCommunicatorTest, FailuresAndBrokenBodies) {
    struct Case {
        const char* name;
        RouteOverride override;
        const char* expected;
        // Not compared for the dropped connection, whose 200 is only there to fill the field.
        int status;
        // Whether parseObjectFromRequest finds an object in the body. The 500 and 404 answers have
        // one too, so a parsed object does not mean success.
        bool parses;
    };
    const std::vector<Case> cases = {
        {"500", RouteOverride::answering(500), "fail", 500, true},
        {"404", RouteOverride::answering(404), "fail", 404, true},
        {"truncated JSON", RouteOverride::brokenBody(devserver::BodyFault::Truncated), "completion",
         200, false},
        {"not JSON", RouteOverride::brokenBody(devserver::BodyFault::NotJson), "completion", 200,
         false},
        {"dropped connection", RouteOverride::droppingConnection(), "fail", 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be in place before the request is sent. It applies to this path only.
        server_.setOverride("/config", c.override);
        client_->prepare_loadingInView(delegate_, nullptr);
        delegate_->done = false;
        client_->getConfig();
        waitDone();
        EXPECT_EQ(delegate_->events.back(), c.expected);
        // A row with "fail" and 200 is the dropped connection, which skips the status check. A row
        // with "fail" and 500, or "completion" and 200, goes through it.
        if (std::string(c.expected) != "fail" || c.status != 200) {
            EXPECT_EQ(delegate_->lastStatus, c.status);
        }
        // Reads the request from the client after the callback has run, so the client must still
        // hold it at this point.
        EXPECT_EQ(!ServerCommunicator::parseObjectFromRequest(*client_->request()).isNil(),
                  c.parses);
        // Keeps one row's fault from reaching the next row or a later request.
        server_.resetOverrides();
    }
}

// An object attached with setAdditionalInfo comes back with the answer, through a callback of its
// own that takes both. There is no falling back from that callback to the plain one.
TEST_F(ServerCommunicatorTest, ObjectHandedBackSelectsTheCallbackPair) {
    // Attached before the request starts, so that the answer finds it.
    client_->setAdditionalInfo(base::Value("row-3"));
    client_->getConfig();
    waitDone();
    EXPECT_EQ(delegate_->events.back(), "completion+info");
    EXPECT_EQ(delegate_->lastInfo, base::Value("row-3"));

    // An owner with only the plain completion hears nothing of an answer carrying an object.
    delegate_->implementInfoPair = false;
    delegate_->done = false;
    // The whole list is compared at the end, so the first request's events must go.
    delegate_->events.clear();
    client_->setAdditionalInfo(base::Value("row-4"));
    client_->getConfig();
    // The flag cannot serve here because no completion is delivered. The wait is for the headers
    // event and for the client to stop running.
    ASSERT_TRUE(runUntil([&] { return !client_->isRunning() && !delegate_->events.empty(); }));
    // Lets work that is already queued run, so that a completion delivered late would be in the
    // list before it is compared.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate_->events, std::vector<std::string>({"headers"}));
}

// With no failure callback to call, the client cleans up after itself: it lets go of its delegate
// and becomes idle.
TEST_F(ServerCommunicatorTest, AFailureNobodyHandlesClearsTheCommunicator) {
    delegate_->implementFail = false;
    server_.setOverride("/config", RouteOverride::answering(500));
    client_->getConfig();
    // The delegate hears nothing in this case, so its disappearance from the client is the sign to
    // wait for.
    ASSERT_TRUE(runUntil([&] { return client_->delegate() == nullptr; }));
    EXPECT_TRUE(client_->isIdle());
}

TEST_F(ServerCommunicatorTest, WatchdogFailsASilentRequestOnTickLimitPlusOne) {
    server_.setOverride("/user/me", RouteOverride::delayed(2));
    client_->getAccountInfo();  // limit 3
    // The limit is 3, so the failure is due on the fourth tick: nothing may have happened at 3.5
    // seconds, and it must be there by 3.5 + 0.6 = 4.1.
    base::RunLoop::main().runFor(3.5);
    EXPECT_TRUE(delegate_->events.empty());
    base::RunLoop::main().runFor(0.6);
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(delegate_->events.empty());
    EXPECT_EQ(delegate_->events.back(), "fail");
}

TEST_F(ServerCommunicatorTest, AnAnswerBeforeTheWatchdogIsDispatchedNormally) {
    client_->getAccountInfo();
    waitDone();
    EXPECT_EQ(delegate_->events.back(), "completion");
    // Well past the limit of 3 plus one tick, so a watchdog that outlived the answer would have
    // fired by now.
    base::RunLoop::main().runFor(10);
    EXPECT_EQ(delegate_->events.back(), "completion");  // no late failure from the watchdog
    // Looks inside the body as well, so that the completion is known to carry the account that was
    // asked for.
    EXPECT_EQ(base::Json::parse(delegate_->lastBody).value.get("username").stringValue(),
              "teacher");
}

// Owners tell their requests apart by tag; a tag beyond 32 bits must come back whole.
TEST_F(ServerCommunicatorTest, TheRequestCarriesTheWholeTag) {
    // Overrides the completion alone; the other callbacks keep the base class's behaviour. The
    // optional tells "not called yet" from any tag value.
    struct TagDelegate : ServerCommunicatorDelegate {
        std::optional<std::int64_t> seen;
        void handleRequestCompletion(net::HttpRequest& r) override { seen = r.tag(); }
    };
    auto tags = std::make_shared<TagDelegate>();
    // This is 1099511627783. Cut to 32 bits it would come back as 7, so a narrower type anywhere
    // on the way fails the test. The shift starts from a 64-bit one because shifting a plain int
    // by 40 is undefined.
    const std::int64_t tag = (std::int64_t{1} << 40) + 7;
    client_->prepare_loadingInView(tags, nullptr);
    client_->setTag(tag);
    client_->getConfig();
    // This delegate has no done flag; the tag's arrival serves as one.
    ASSERT_TRUE(runUntil([&] { return tags->seen.has_value(); }));
    EXPECT_EQ(*tags->seen, tag);
}

// Covers both ways to drop a request under way: cancelling it, and clearing the whole
// communicator. Neither may report anything to the owner, not even a failure.
TEST_F(ServerCommunicatorTest, CancelAndClearMeanSilence) {
    server_.setOverride("/config", RouteOverride::delayed(0.3));
    client_->getConfig();
    client_->cancelRequest();
    // Uses the same delegate as the first client, so a callback from either request would end up
    // in the one list checked below.
    auto other = std::make_shared<ServerCommunicator>();
    other->prepare_loadingInView(delegate_, nullptr);
    other->getConfig();
    other->clearEnvironment();
    // Past the server's answers (0.3 s late): a callback that slipped through would show here.
    EXPECT_FALSE(runUntil([&] { return !delegate_->events.empty(); }, 0.6));
    EXPECT_TRUE(delegate_->events.empty());
}

TEST_F(ServerCommunicatorTest, AReplacedRequestsLateAnswerIsNeverDispatched) {
    // A slow failing form POST is replaced by a prepared request on the same communicator.
    RouteOverride slowFailure = RouteOverride::answering(500).only(1);
    // Long enough for the second request to be answered first, so the failure arrives when its
    // request has already been replaced.
    slowFailure.delaySeconds = 0.4;
    server_.setOverride("/accounts/password/reset", slowFailure);
    client_->getBackPassword("a@b.cn");
    // Starting a second request on the same client replaces the one still waiting; nothing is
    // cancelled or prepared again by hand.
    client_->uploadDeviceId("dev-9");
    waitDone();
    // Past the replaced request's late failure (0.4 s): it must not be dispatched.
    EXPECT_FALSE(runUntil([&] { return delegate_->events.size() > 2; }, 0.7));
    // Two requests were sent, yet there is just one pair of events.
    EXPECT_EQ(delegate_->events, std::vector<std::string>({"headers", "completion"}));
    // Shows that the pair belongs to the second request, whose device id appears in the body.
    EXPECT_NE(delegate_->lastBody.find("dev-9"), std::string::npos);
}

TEST_F(ServerCommunicatorTest, VideoAnswersSetTheSuffixAndTheNextRequestResetsIt) {
    std::string video;
    // The result is optional; a folder that can't be read is treated like an empty one and leads
    // to the skip below.
    const auto names = base::FileManager::contentsOfDirectory(server_.contentRoot() + "/res");
    for (const auto& name : names.value_or(std::vector<std::string>{})) {
        // Expects a 32-character id, one separator and the suffix: in a 36-character name,
        // positions 0 to 31 are the id and 33 to 35 are "mp4". The size check comes first because
        // substr throws when it starts past the end. With several videos the last one listed is
        // used.
        if (name.size() > 33 && name.substr(33) == "mp4") video = name.substr(0, 32);
    }
    if (video.empty()) GTEST_SKIP() << "no video in the sample content";
    client_->getResourceData_withCategoryId_checkReceiveData(video, std::string("c1"), false);
    waitDone();
    EXPECT_EQ(client_->getResourceSuffix(), "mp4");
    client_->getConfig();
    // Read before the loop runs again, so it is the start of the request that resets the suffix,
    // not its answer.
    EXPECT_EQ(client_->getResourceSuffix(), "");
}

}  // namespace
