// The student client against the local learning service: what each endpoint puts on the wire, how
// it ends without a token, failures, the list versions and the social login.

#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "base/Json.h"
#include "services/SocialKit.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/net/StudentServerCommunicator.h"

namespace {

using devserver::Pairs;
using devserver::RouteOverride;
using nettest::NetWorld;
using nettest::RecordingDelegate;

// The table's expected pairs carry this constant where the access token belongs, while the token
// on the wire is the one SetUp gets from issueToken. Received queries and forms therefore go
// through namingToken before they are compared.
const char* const kStudentToken = nettest::NetWorld::kSignedInToken;

// Starts as a "qzone" account; the WeChat cases change platformName afterwards. The table shows
// where the fields end up: a login sends the open id and the token, while a bind as a new user
// sends userName and iconURL as "nickname" and "figure_url" and leaves the token out.
services::SocialAccount studentQQAccount(std::string openId, std::string token) {
    services::SocialAccount account;
    account.platformName = "qzone";
    account.usid = std::move(openId);
    account.accessToken = std::move(token);
    account.userName = "QQ昵称";
    account.iconURL = "http://q.example/a.png";
    return account;
}

// Copies the characters without a terminating zero, so a JSON text becomes exactly the body bytes
// that the byte-taking submit calls expect.
base::Bytes studentBytes(std::string_view text) {
    return base::Bytes(text.begin(), text.end());
}

// The tests share one client and one delegate across their calls, so the client's request and the
// delegate's events describe the latest call. Whatever a test needs from an answer, such as a
// version header, has to be read before the next send.
class StudentEndpointsTest : public NetWorld {
  protected:
    // Built with the fixture, before SetUp has saved a token. That works because the token is
    // looked up later: tests swap the saved token between calls and this same client follows the
    // change.
    std::shared_ptr<StudentServerCommunicator> client_ =
        std::make_shared<StudentServerCommunicator>();
    // Its "done" flag ends the waits, and the last entry of its events ("completion", "fail" or
    // "unauthorized") tells how the call ended.
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::string studentToken_;  // the token the service issued the sample student

    // Points both social platforms at the local server under the prefixes /qq and /wechat, so
    // profile requests are recorded there like any other. The qqAppId must stay equal to the text
    // the tests pass to studentEndpointCases, because the QQ profile row expects it back as
    // oauth_consumer_key.
    base::Value extraSettings() override {
        return base::Value::dictionary(
            {{"serviceKeys",
              base::Value::dictionary({{"qqAppId", "1100000000"},
                                       {"qqOpenApiBase", server_.baseURL() + "/qq"},
                                       {"wechatOpenApiBase", server_.baseURL() + "/wechat"}})}});
    }

    // The base class goes first, since issuing a token needs its server. The client is prepared
    // here as well as in send because some tests call client_ directly; in the test without a
    // token this one preparation serves the whole table.
    void SetUp() override {
        NetWorld::SetUp();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("student"));
        studentToken_ = server_.issueToken("student");
        CommonInfoPersistenceManager::saveTokenId(studentToken_);
        client_->prepare_loadingInView(delegate_, nullptr);
    }

    // Sends one call and waits for its answer; the parsed answer.
    base::Value send(const std::function<void(StudentServerCommunicator&)>& call) {
        // Must be cleared before the call: a flag left true by the previous call would end the
        // wait at once, and the old state would be taken for the new answer.
        delegate_->done = false;
        // Leaves just this call's events, so events.back() after a send cannot be an entry from an
        // earlier call.
        delegate_->events.clear();
        client_->prepare_loadingInView(delegate_, nullptr);
        call(*client_);
        // An EXPECT and not an ASSERT, because gtest's fatal assertions can't be used in a
        // function that returns a value. After a time-out the test is marked failed but goes on
        // with whatever the client holds.
        EXPECT_TRUE(runUntil([&] { return delegate_->done; }));
        // The body is parsed whatever the status was, which is how tests read the text of a
        // refusal. A body that is missing or isn't JSON gives a nil value, and so does a client
        // that holds no request.
        return client_->request() ? ServerCommunicator::parseObjectFromRequest(*client_->request())
                                  : base::Value();
    }
    // Reads the latest request without a null check, so it may be called only after a send that
    // made one.
    std::string responseHeader(const std::string& name) {
        return client_->request()->responseHeaders().value(name);
    }
};

// One row per endpoint: the call, what the service must receive and how it answers.
struct StudentEndpointCase {
    // More than a label for the trace: the test without a token looks for the row called
    // "behaviour upload" by this text, so renaming that row means changing the test too.
    const char* name;
    // Takes the client as a parameter instead of capturing it, so the same table serves a test
    // with a token and one without.
    std::function<void(StudentServerCommunicator&)> call;
    const char* method;
    const char* path;
    Pairs query;  // exact, in order
    Pairs form;   // exact, in order (members of a JSON body)
    // Rows are filled by position. One that only wants to change needsToken still has to write {}
    // for headers and absentHeaders first, and one that changes the time-out has to repeat
    // needsToken as well.
    Pairs headers = {};
    // Headers that must be missing altogether; an empty value would fail too, as the check is
    // hasHeader.
    std::vector<std::string> absentHeaders = {};
    bool needsToken = true;  // false: sent without a token of the service
    double timeOut = 10;     // the request's time-out (10 s unless the row says)
    // Also decides the expected event: 200 must end in "completion", any other value in "fail".
    int status = 200;
};

// A function and not a constant array, since the device identifier is read when the table is built
// and the application id comes from the caller. The rows run in this order against one server that
// keeps what they do, so a purchase or a bind is still there for the rows after it.
std::vector<StudentEndpointCase> studentEndpointCases(const std::string& qqAppId) {
    const std::string t = kStudentToken;
    // The word synchronisation row expects this same identifier in its query; where the device
    // gives none, the expected value is empty.
    const std::string device = DeviceTools::getIdentifier().value_or(std::string());
    const Pairs json = {{"Content-Type", "application/json"}};
    return {
        // --- course data, account information, social login ---
        {"course",
         [](auto& c) { c.getCourseInfo("c1"); },
         "GET",
         "/student/publication/c1",
         {{"access_token", t}},
         {}},
        {"account with the word count",
         [](auto& c) { c.getAccountInfo(); },
         "GET",
         "/user/me",
         {{"wordCount", "0"}, {"access_token", t}},
         {}},
        {"social login",
         [](auto& c) {
             // The access_token in this form is the platform's token from the account, not the
             // service's, and the query stays empty. The payload must arrive exactly as it was
             // passed.
             c.loginWithQQAcount_payload(studentQQAccount("qq-openid-bound-2003", "qq-token"),
                                         std::string("eyJhIjoxfQ=="));
         },
         "POST",
         "/openid/after_bind",
         {},
         {{"open_id", "qq-openid-bound-2003"},
          {"platform_name", "qzone"},
          {"access_token", "qq-token"},
          {"payload", "eyJhIjoxfQ=="}},
         {},
         {},
         false},
        {"bind as a new user",
         [](auto& c) { c.bindQQAccout(studentQQAccount("qq-openid-table-1", "qq-token")); },
         "POST",
         "/openid/bind",
         {},
         {{"open_id", "qq-openid-table-1"},
          {"platform_name", "qzone"},
          {"nickname", "QQ昵称"},
          {"figure_url", "http://q.example/a.png"}},
         {},
         {},
         false},
        {"bind to an old user",
         [](auto& c) {
             // Joining an existing user sends the saved service token in the query, and an "id" in
             // place of nickname and picture. It is still marked as needing no token, because
             // without one the request goes out all the same and the service decides.
             c.bindQQAccout_oldUserId(studentQQAccount("qq-openid-table-2", "qq-token"),
                                      std::string("2001"));
         },
         "POST",
         "/openid/bind",
         {{"access_token", t}},
         {{"open_id", "qq-openid-table-2"}, {"platform_name", "qzone"}, {"id", "2001"}},
         {},
         {},
         false},
        {"QQ profile",
         [](auto& c) { c.getQQAcountInfo(studentQQAccount("qq-openid-new-0001", "qq&tok#1")); },
         "GET",
         "/qq/user/get_user_info",
         {{"access_token", "qq&tok#1"},
          {"oauth_consumer_key", qqAppId},
          {"openid", "qq-openid-new-0001"}},
         {},
         {},
         {},
         false},
        {"WeChat profile",
         [](auto& c) {
             // Only the platform name differs from a QQ account. The WeChat query carries the
             // token and the open id but, unlike the QQ one, no application id.
             auto account = studentQQAccount("wx-openid-new-0001", "wx-token");
             account.platformName = "wxsession";
             c.getWeixinAcountInfo(account);
         },
         "GET",
         "/wechat/sns/userinfo",
         {{"access_token", "wx-token"}, {"openid", "wx-openid-new-0001"}},
         {},
         {},
         {},
         false},
        {"first login",
         [](auto& c) { c.postFirstLogin(); },
         "POST",
         "/user/first_login",
         {{"access_token", t}},
         {}},

        // --- results, statistics, rankings ---
        {"test result, score and milliseconds",
         [](auto& c) { c.submitTestResult(std::string("c1"), 85, 1500, std::string("test")); },
         "POST",
         "/student/collect",
         {{"access_token", t}},
         {{"courseId", "c1"}, {"score", "85"}, {"timestamp", "1500000"}, {"type", "test"}}},
        {"test result without lesson and type",
         [](auto& c) { c.submitTestResult(std::nullopt, 0, 7, std::nullopt); },
         "POST",
         "/student/collect",
         {{"access_token", t}},
         {{"score", "0"}, {"timestamp", "7000"}}},
        {"exam answers",
         [](auto& c) { c.submitExamResult_categoryId(studentBytes(R"({"right":3})"), "c1"); },
         "POST",
         "/pebase/lesson/c1/challenge",
         {{"access_token", t}},
         {{"right", "3"}},
         json,
         {"Request-ID"}},
        {"listening answers",
         [](auto& c) { c.submitListeningResult_categoryId(studentBytes(R"({"heard":2})"), "c1"); },
         "POST",
         "/pebase/lesson/c1/listening_report",
         {{"access_token", t}},
         {{"heard", "2"}},
         json},
        {"exam statistics with a record id",
         [](auto& c) {
             // A record id that is text becomes the Request-ID header. The JSON number 20 is
             // compared as the text "20", since members of a JSON body are listed as form pairs.
             c.submitExamStatistic_infoId(base::Value::dictionary({{"score", 20}}),
                                          base::Value("rec-1"));
         },
         "POST",
         "/event/statistic/exam",
         {{"access_token", t}},
         {{"score", "20"}},
         {{"Request-ID", "rec-1"}, {"Content-Type", "application/json"}},
         {},
         true,
         30},
        {"article statistics with a record id that is no text",
         [](auto& c) {
             // The id 5 is a number and not text, so no Request-ID may be sent. The body is an
             // array and has no named members, which is why the expected form is empty.
             c.submitArticleStatistic_infoId(base::Value::array({base::Value(1)}), base::Value(5));
         },
         "POST",
         "/event/statistic/article",
         {{"access_token", t}},
         {},
         json,
         {"Request-ID"},
         true,
         30},
        {"word synchronisation cuts the time",
         [](auto& c) { c.syncronizeWordInfo_localCachedInfo(1500.9, studentBytes("{}")); },
         "POST",
         "/event/statistic/synchronize/word",
         {{"last_update_time", "1500"}, {"identifier", device}, {"access_token", t}},
         {},
         json},
        {"word timeline",
         [](auto& c) { c.submitWordStatistic(studentBytes(R"({"w":1})")); },
         "POST",
         "/pebase/timeline",
         {{"access_token", t}},
         {{"w", "1"}},
         json},
        {"mastered words",
         [](auto& c) { c.getWordStatistic(); },
         "GET",
         "/event/statistic/word/master",
         {{"access_token", t}},
         {}},
        {"leader board",
         [](auto& c) { c.getLeaderBoardInfo(); },
         "GET",
         "/event/statistic/score/list",
         {{"access_token", t}},
         {}},
        {"total ranking, the same request",
         [](auto& c) { c.getTotalRankingInfo(); },
         "GET",
         "/event/statistic/score/list",
         {{"access_token", t}},
         {}},
        {"today's ranking",
         [](auto& c) { c.getTodayRankingInfo(); },
         "GET",
         "/event/statistic/score/rank",
         {{"access_token", t}},
         {}},
        {"learning",
         [](auto& c) { c.getLearningStatistic(); },
         "GET",
         "/event/statistic/learning",
         {{"access_token", t}},
         {}},
        {"achievement",
         [](auto& c) { c.getAchievementInfo(); },
         "GET",
         "/event/statistic/achievement",
         {{"access_token", t}},
         {}},
        {"score conversion",
         [](auto& c) { c.convertScore(); },
         "POST",
         "/event/statistic/convert",
         {{"access_token", t}},
         {{"wordCount", "0"}}},
        {"behaviour upload",
         [](auto& c) { EXPECT_TRUE(c.postUserBehavior_infoId(R"({"day":"d1"})", "b-1")); },
         "POST",
         "/event/behavior/push",
         {{"access_token", t}},
         {{"day", "d1"}},
         {{"Request-ID", "b-1"}, {"Content-Type", "application/json; encoding=utf-8"}}},

        // --- teachers and friends ---
        {"teacher search takes plain text",
         [](auto& c) { c.searchTeachersByKeyword("王 & co#1"); },
         "GET",
         "/search/users",
         {{"q", "王 & co#1"}, {"access_token", t}},
         {}},
        {"applications",
         [](auto& c) { c.getApplyStatus(); },
         "GET",
         "/user/relationship/invite",
         {{"access_token", t}},
         {}},
        {"accepted teachers",
         [](auto& c) { c.getAgreedRelationships(); },
         "GET",
         "/user/relationship",
         {{"type", "teacher"}, {"access_token", t}},
         {}},
        {"apply with a message",
         [](auto& c) { c.sendApplyTo_messsage("1001", std::string("老师好&")); },
         "POST",
         "/user/relationship/1001",
         {{"access_token", t}},
         {{"message", "老师好&"}}},
        {"apply without a message",
         [](auto& c) { c.sendApplyTo_messsage("1001", std::nullopt); },
         "POST",
         "/user/relationship/1001",
         {{"access_token", t}},
         {}},
        {"apply with an empty message",
         [](auto& c) { c.sendApplyTo_messsage("1001", std::string()); },
         "POST",
         "/user/relationship/1001",
         {{"access_token", t}},
         {{"message", ""}}},
        {"friend search, token first, plain keyword",
         [](auto& c) { c.getFriendListBySearchkeyWords_currentPage("小 新&", 3); },
         "GET",
         "/search/friend",
         {{"access_token", t}, {"key_word", "小 新&"}, {"current_page", "3"}},
         {}},
        {"add a friend",
         [](auto& c) { c.addFriendByUserId_other(2002, std::nullopt); },
         "POST",
         "/friends_recommend/add",
         {{"access_token", t}},
         {{"user_id", "2002"}}},
        {"reject without a message (no such request)",
         [](auto& c) {
             // False selects the path ending in /reject, and the missing message leaves the body
             // empty. The service has no request from 2003 at this point and answers 400, so this
             // row expects "fail" while still checking what was sent.
             c.handelApplyResultWithUserId_accept_rejectReason(2003, false, std::nullopt);
         },
         "POST",
         "/friends_recommend/2003/reject",
         {{"access_token", t}},
         {},
         {},
         {},
         true,
         10,
         400},
        {"alias",
         [](auto& c) { c.updateAliaskByUserId_withAlias(2002, std::string("同桌")); },
         "POST",
         "/friends_recommend/alias",
         {{"access_token", t}},
         {{"user_id", "2002"}, {"alias", "同桌"}}},
        {"delete a friend",
         [](auto& c) { c.deleteFriendByUserId(42); },
         "DELETE",
         "/friends_recommend/delete",
         {{"access_token", t}, {"user_id", "42"}},
         {}},

        // --- purchases, coins, progress, preference, history, recommendations ---
        {"buy",
         [](auto& c) { c.buyBookCourse(std::string("8")); },
         "POST",
         "/buy",
         {{"access_token", t}},
         {{"id", "8"}}},
        {"bought since a version",
         [](auto& c) { c.getBoughtCategoryInfo(std::string("1")); },
         "GET",
         "/buy",
         {{"version", "1"}, {"access_token", t}},
         {}},
        {"bought, all",
         [](auto& c) { c.getBoughtCategoryInfo(std::nullopt); },
         "GET",
         "/buy",
         {{"access_token", t}},
         {}},
        {"price",
         [](auto& c) { c.setBookCoursePrice_bookCourseId(15, "7"); },
         "POST",
         "/book/7/price",
         {{"access_token", t}},
         {{"price", "15"}}},
        {"coins",
         [](auto& c) { c.updateCoinByOriginalValue_increment(100, -5); },
         "POST",
         "/user/profile",
         {{"access_token", t}},
         {{"gold", "100"}, {"increment", "-5"}}},
        {"finished",
         [](auto& c) { c.setCategory_allPartFinished(std::string("c2"), true); },
         "POST",
         "/user/lesson/finished",
         {{"access_token", t}},
         {{"id", "c2"}, {"finished", "1"}}},
        {"not finished",
         [](auto& c) { c.setCategory_allPartFinished(std::string("c2"), false); },
         "POST",
         "/user/lesson/finished",
         {{"access_token", t}},
         {{"id", "c2"}, {"finished", "0"}}},
        {"finished since version 12",
         [](auto& c) { c.getAllpartFinishedCategories(std::string("12")); },
         "GET",
         "/user/lesson/finished",
         {{"version", "12"}, {"access_token", t}},
         {}},
        {"finished, all",
         [](auto& c) { c.getAllpartFinishedCategories(std::nullopt); },
         "GET",
         "/user/lesson/finished",
         {{"access_token", t}},
         {}},
        {"preference with goal 0",
         [](auto& c) {
             // A goal of 0 is a real choice and must be sent as "0". The form order differs from
             // the parameter order: difficulty comes before publication_value.
             c.postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
                 std::string("3"), std::string("PEP"), std::string("人教版"), std::string("2"), 0);
         },
         "POST",
         "/preference/setting",
         {{"access_token", t}},
         {{"grade", "3"},
          {"publication", "PEP"},
          {"difficulty", "2"},
          {"publication_value", "人教版"},
          {"goal", "0"}}},
        {"preference without a goal (-1)",
         [](auto& c) {
             // A goal of -1 means that none was chosen, and like the absent texts it is left out
             // instead of being sent empty. Of the five values only the publication reaches the
             // wire.
             c.postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
                 std::nullopt, std::string("PEP"), std::nullopt, std::nullopt, -1);
         },
         "POST",
         "/preference/setting",
         {{"access_token", t}},
         {{"publication", "PEP"}}},
        {"history save",
         [](auto& c) { c.postCourseHistoryById_finished_skipped(std::string("c1"), true, false); },
         "POST",
         "/course_history/save_history",
         {{"access_token", t}},
         {{"course_id", "c1"}, {"finished", "1"}, {"is_skipped", "0"}}},
        {"history dates",
         [](auto& c) { c.getCourseHistoryDateLine(); },
         "GET",
         "/course_history/date",
         {{"access_token", t}},
         {}},
        {"history dates with lessons",
         [](auto& c) { c.getDetailCourseHistoryDateLine(); },
         "GET",
         "/course_history/date/lesson",
         {{"access_token", t}},
         {}},
        {"history of a date",
         [](auto& c) { c.getCourseHistoryByDate("2026-12-01"); },
         "GET",
         "/course_history/get_history",
         {{"date", "2026-12-01"}, {"access_token", t}},
         {}},
        {"study line",
         [](auto& c) {
             // The flag travels as "1", not as "true". This call is given 30 seconds where most
             // rows keep the default 10.
             c.getCourseByRecommenType_lessonId_isSkipped(std::string("smart"), std::string("c1"),
                                                          true);
         },
         "POST",
         "/course/recommend",
         {{"access_token", t}},
         {{"type", "smart"}, {"lesson_id", "c1"}, {"is_skipped", "1"}},
         {},
         {},
         true,
         30},
        {"remove a released lesson",
         [](auto& c) { c.deleteCategory_upstreamId("c3", "1001"); },
         "DELETE",
         "/course/recommend/manual",
         {{"lesson_id", "c3"}, {"upstream_id", "1001"}, {"access_token", t}},
         {}},
        {"releasing teachers",
         [](auto& c) { c.getTeacherRecommendTeacherList(); },
         "GET",
         "/course/recommend/teacher",
         {{"access_token", t}},
         {}},

        // --- sharing ---
        {"register today's achievement",
         [](auto& c) {
             // The last argument picks the path, "daily" for true and "current" for false; it does
             // not appear in the form. The lesson id is sent under the name "resource".
             c.postShareDataWithLessonId_title_desc_imageName_isDaily(
                 std::string("c1"), std::string("标题"), std::string("说明"), std::string("a.png"),
                 true);
         },
         "POST",
         "/share/achievement/daily",
         {{"access_token", t}},
         {{"image_name", "a.png"}, {"title", "标题"}, {"description", "说明"}, {"resource", "c1"}}},
        {"register the current achievement",
         [](auto& c) {
             // Absent values are dropped from the form, names included, so only the title is left.
             c.postShareDataWithLessonId_title_desc_imageName_isDaily(
                 std::nullopt, std::string("标题"), std::nullopt, std::nullopt, false);
         },
         "POST",
         "/share/achievement/current",
         {{"access_token", t}},
         {{"title", "标题"}}},
        {"video share page, each value encoded",
         [](auto& c) {
             // The recorded query holds decoded values, so this row shows that each one was
             // encoded by itself. Sent raw, the "&" in "A&B #1" would start a new parameter and
             // the "#" would cut off the rest of the query, the token included.
             c.getShareUrlWithRecourseId_title_desc_imageName("res 1", "A&B #1", "d=e?", "img.png");
         },
         "GET",
         "/share/get_video_url",
         {{"file_name", "res 1"},
          {"title", "A&B #1"},
          {"description", "d=e?"},
          {"image_name", "img.png"},
          {"access_token", t}},
         {}},
        {"today's ranking share",
         [](auto& c) {
             // Here the daily flag becomes the form's type, "today" or "total", and the path stays
             // the same. The last number, 17, is sent as "exceed".
             c.getRankShareDataWithLessonId_isDaily_imageName_socre_rank_courseCover_title_defeatedNumbers(
                 std::string("c1"), true, std::string("r.png"), 90, 2, std::string("cov.png"),
                 std::string("Unit 1"), 17);
         },
         "POST",
         "/share/rank",
         {{"access_token", t}},
         {{"course_id", "c1"},
          {"type", "today"},
          {"image_name", "r.png"},
          {"score", "90"},
          {"rank", "2"},
          {"exceed", "17"},
          {"course_cover", "cov.png"},
          {"course_title", "Unit 1"}}},
        {"total ranking share",
         [](auto& c) {
             // The numbers are sent even when they are 0, as "exceed" shows, while the absent
             // texts are dropped.
             c.getRankShareDataWithLessonId_isDaily_imageName_socre_rank_courseCover_title_defeatedNumbers(
                 std::nullopt, false, std::nullopt, 5, 9, std::nullopt, std::nullopt, 0);
         },
         "POST",
         "/share/rank",
         {{"access_token", t}},
         {{"type", "total"}, {"score", "5"}, {"rank", "9"}, {"exceed", "0"}}},
        {"finished video share",
         [](auto& c) {
             // The second argument is the name of the form field and the first its value: "res1"
             // with the key "file_name" gives file_name=res1. That is why neither of the two can
             // be missing.
             c.postShareSuccessedWithValueId_key_url_platform(
                 std::string("res1"), std::string("file_name"), std::string("http://s/1"),
                 std::string("wxsession"));
         },
         "POST",
         "/share/success",
         {{"access_token", t}},
         {{"file_name", "res1"}, {"url", "http://s/1"}, {"platform", "wxsession"}}},
        {"finished achievement share",
         [](auto& c) {
             // The type is part of the path and not of the form: "daily" gives
             // /share/achievement/daily/success.
             c.postAchievementShareSuccessedWithUrl_type_lessonId_platform(
                 std::string("http://s/2"), "daily", std::string("c1"), std::string("qzone"));
         },
         "POST",
         "/share/achievement/daily/success",
         {{"access_token", t}},
         {{"url", "http://s/2"}, {"resource", "c1"}, {"platform", "qzone"}}},
        {"finished ranking share",
         [](auto& c) {
             // Shares its path with the finished video share; the form tells them apart, with
             // "resource" here and "file_name" there. The absent platform is left out.
             c.postRankingShareSuccessedWithResource_platform(std::string("rank-today"),
                                                              std::nullopt);
         },
         "POST",
         "/share/success",
         {{"access_token", t}},
         {{"resource", "rank-today"}}},
    };
}

// The application id has to be the one extraSettings configures. Each row runs with the saved
// token and is checked from both ends: the delegate's event and status, then the request as the
// server recorded it.
TEST_F(StudentEndpointsTest, EachEndpointSendsItsMethodPathQueryBodyHeadersAndTimeOut) {
    for (const auto& c : studentEndpointCases("1100000000")) {
        SCOPED_TRACE(c.name);
        // The count of one below holds for this row only if the requests of earlier rows are gone.
        server_.clearRequests();
        send(c.call);
        EXPECT_EQ(delegate_->lastStatus, c.status) << delegate_->lastBody;
        EXPECT_EQ(delegate_->events.back(), c.status == 200 ? "completion" : "fail");
        const auto requests = server_.requests();
        // Fatal, because front() on an empty list is undefined. It also catches an endpoint that
        // sends twice, and it ends the whole table at the first row that fails it.
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests.front();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        // Pairs are compared as a sequence, so a parameter that moves is a failure as much as one
        // that is missing or extra. The same holds for the form below.
        EXPECT_EQ(namingToken(r.query), c.query);
        EXPECT_EQ(namingToken(r.form), c.form);
        // Checks just the headers a row names; others the client adds go unnoticed, except those
        // listed in absentHeaders.
        for (const auto& [name, value] : c.headers) EXPECT_EQ(r.header(name), value) << name;
        for (const auto& name : c.absentHeaders) EXPECT_FALSE(r.hasHeader(name)) << name;
        EXPECT_FALSE(r.hasHeader("If-None-Match"));
        EXPECT_DOUBLE_EQ(client_->request()->timeOutSeconds(), c.timeOut);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with" and the rest of the header is left open.
        EXPECT_EQ(r.header("X-PE-Product").rfind("com.pelinoredu.student:", 0), 0u);
    }
}

TEST_F(StudentEndpointsTest, ResourceUrlsOfTheStudentClient) {
    const std::string api = server_.baseURL();
    EXPECT_EQ(client_->getServerAddress(), api + "/student");
    EXPECT_EQ(client_->getResourceURL_withCategoryId("abc", std::string("c1")),
              api + "/student/publication/c1/data/abc");
    // Without a category the word "data" takes its place in the path, so "data" appears twice in a
    // row and the number of segments stays the same.
    EXPECT_EQ(client_->getResourceURL_withCategoryId("abc", std::nullopt),
              api + "/student/publication/data/data/abc");
}

// Without a saved token, endpoints that need one send nothing and raise the unauthorised alert
// once; the behaviour upload answers false instead, and the platforms' profiles and the social
// login still go out.
TEST_F(StudentEndpointsTest, WithoutATokenOnlyTheTokenFreeRequestsGoOut) {
    // Done once before the loop; no row saves a token, so the whole table runs without one.
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    for (const auto& c : studentEndpointCases("1100000000")) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        // Reset by hand, since send can't be used here: it expects an answer, and most rows must
        // not produce one.
        delegate_->done = false;
        delegate_->events.clear();
        // This row's own call expects true, which holds only with a token, so the upload is called
        // directly and must answer false.
        if (std::string(c.name) == "behaviour upload") {
            EXPECT_FALSE(client_->postUserBehavior_infoId("{}", "b-1"));
        } else {
            c.call(*client_);
        }
        if (c.needsToken) {
            // There is no event to wait for when nothing should happen. Running the main loop for
            // a moment gives a request sent by mistake the time to arrive and be recorded before
            // the lists are checked.
            base::RunLoop::main().runFor(0.2);
            EXPECT_TRUE(server_.requests().empty());
            // The owner hears nothing about a request that was not sent, neither a failure nor
            // "unauthorized". Code that waits for an event after such a call would wait in vain.
            EXPECT_TRUE(delegate_->events.empty());
        } else {
            ASSERT_TRUE(runUntil([&] { return delegate_->done; }));
            ASSERT_EQ(server_.requests().size(), 1u);
            // The rows with an access_token in the query carry the platform's token there; the
            // service's token, no longer saved, must not turn up from some other copy.
            EXPECT_NE(server_.requests().front().queryValue("access_token"), studentToken_);
        }
    }
    // One alert for the whole loop, although many of its rows lack the token they need: repeats
    // are held back and not shown row by row.
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], std::string("提示|") + ServerCommunicator::kDefaultUnauthorizedMessage);
}

// SetUp has saved a valid token, so it is the missing value or key that stops the request. Unlike
// a missing token, this raises no alert.
TEST_F(StudentEndpointsTest, AShareReportWithoutValueOrKeySendsNothing) {
    client_->postShareSuccessedWithValueId_key_url_platform(std::nullopt, std::string("file_name"),
                                                            std::nullopt, std::nullopt);
    client_->postShareSuccessedWithValueId_key_url_platform(std::string("res1"), std::nullopt,
                                                            std::nullopt, std::nullopt);
    base::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(delegate_->events.empty());
    EXPECT_TRUE(alerts_.empty());
}

// Keeps two things apart: the event the owner gets, which follows the status, and whether the body
// can be parsed. A 500 is a "fail" with a readable body, while a truncated list is a "completion"
// with none, so owners have to check for nil even after a success.
TEST_F(StudentEndpointsTest, ExpiredTokenFailuresAndBrokenBodies) {
    struct Case {
        const char* name;
        std::function<void(StudentServerCommunicator&)> call;
        const char* route;
        RouteOverride override;
        // The last event the delegate must receive for this call.
        const char* expected;
        // Whether the body parses to something other than nil, whatever the event was.
        bool parses;
    };
    const std::vector<Case> cases = {
        {"500 on a form POST", [](auto& c) { c.buyBookCourse(std::string("7")); }, "/buy",
         RouteOverride::answering(500), "fail", true},
        {"500 on a JSON POST",
         [](auto& c) {
             // A nil record id is accepted; the row is about the 500 answer to a JSON body.
             c.submitExamStatistic_infoId(base::Value::dictionary({{"a", 1}}), base::Value());
         },
         "/event/statistic/exam", RouteOverride::answering(500), "fail", true},
        {"truncated list", [](auto& c) { c.getLeaderBoardInfo(); }, "/event/statistic/score/list",
         RouteOverride::brokenBody(devserver::BodyFault::Truncated), "completion", false},
        {"not JSON", [](auto& c) { c.getAccountInfo(); }, "/user/me",
         RouteOverride::brokenBody(devserver::BodyFault::NotJson), "completion", false},
        {"QQ profile dropped", [](auto& c) { c.getQQAcountInfo(studentQQAccount("x", "y")); },
         "/qq/user/get_user_info", RouteOverride::droppingConnection(), "fail", false},
        // The platform refusing its own token is no reason to log the user out here.
        {"QQ profile 401", [](auto& c) { c.getQQAcountInfo(studentQQAccount("x", "y")); },
         "/qq/user/get_user_info", RouteOverride::answering(401), "fail", true},
        {"WeChat profile 401",
         [](auto& c) {
             auto account = studentQQAccount("x", "y");
             account.platformName = "wxsession";
             c.getWeixinAcountInfo(account);
         },
         "/wechat/sns/userinfo", RouteOverride::answering(401), "fail", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.setOverride(c.route, c.override);
        send(c.call);
        EXPECT_EQ(delegate_->events.back(), c.expected);
        EXPECT_EQ(!ServerCommunicator::parseObjectFromRequest(*client_->request()).isNil(),
                  c.parses);
        // Puts the route back to its normal answer, so that no fault outlives its row and the
        // calls after the loop meet a working service.
        server_.resetOverrides();
    }
    // Has to stand before the expired token is used, which does raise an alert. Up to here the
    // list covers the failures above, the two 401 answers of the platforms among them.
    EXPECT_TRUE(alerts_.empty());

    // An expired token: the answer goes to the unauthorised handling, not to the owner's failure.
    CommonInfoPersistenceManager::saveTokenId(std::string("expired"));
    // An expired token is still a saved token, so the request goes out and the service refuses it.
    // The wait in send ends normally, because the "unauthorized" event also marks the delegate
    // done.
    send([](auto& c) { c.setCategory_allPartFinished(std::string("c1"), true); });
    EXPECT_EQ(delegate_->events.back(), "unauthorized");
    ASSERT_EQ(alerts_.size(), 1u);
}

// The purchase and finished-lesson lists: the profile names the current versions, a change
// answers the new one in its "version" header, and a list asked with an older version answers
// only what changed after it.
TEST_F(StudentEndpointsTest, ListVersionsRoundTrip) {
    // Both versions are read before anything changes and serve below as the "older" versions to
    // ask with.
    const base::Value profile = send([](auto& c) { c.getAccountInfo(); });
    const std::string boughtVersion = profile.get("interface_version").get("buy").stringValue();
    const std::string finishedVersion =
        profile.get("interface_version").get("finished").stringValue();
    ASSERT_FALSE(boughtVersion.empty());

    // No version asks for the whole list: the sample student's three purchases.
    base::Value all = send([](auto& c) { c.getBoughtCategoryInfo(std::nullopt); });
    EXPECT_EQ(base::Json::write(all), R"(["7","c28","c4"])");
    EXPECT_EQ(responseHeader("version"), boughtVersion);

    const base::Value bought = send([](auto& c) { c.buyBookCourse(std::string("8")); });
    EXPECT_EQ(bought.get("gold").intValue(), 70);  // 100 coins, the book costs 30
    // Must be read before the next send, which replaces the request and its headers.
    const std::string newVersion = responseHeader("version");
    EXPECT_NE(newVersion, boughtVersion);
    // The profile has to name the same version as the header of the purchase; otherwise a client
    // comparing the two would fetch its list again or miss a change.
    EXPECT_EQ(send([&](auto& c) { c.getAccountInfo(); })
                  .get("interface_version")
                  .get("buy")
                  .stringValue(),
              newVersion);

    // Asked with the version from before the purchase, the list holds just the new book.
    all = send([&](auto& c) { c.getBoughtCategoryInfo(boughtVersion); });
    EXPECT_EQ(base::Json::write(all), R"(["8"])");
    all = send([&](auto& c) { c.getBoughtCategoryInfo(newVersion); });
    EXPECT_EQ(base::Json::write(all), "[]");
    // A version the service did not give out can't be used to tell what changed, so the full list
    // comes back, now four entries with "8" at the end.
    all = send([&](auto& c) { c.getBoughtCategoryInfo(std::string("999")); });  // never given
    EXPECT_EQ(base::Json::write(all), R"(["7","c28","c4","8"])");

    // A second purchase of the same book costs nothing and changes no version.
    EXPECT_EQ(send([](auto& c) { c.buyBookCourse(std::string("8")); }).get("gold").intValue(), 70);
    // The repeated purchase leaves the balance at 70 and names the same version as the first.
    EXPECT_EQ(responseHeader("version"), newVersion);

    send([](auto& c) { c.setCategory_allPartFinished(std::string("c2"), true); });
    const std::string finishedNow = responseHeader("version");
    EXPECT_NE(finishedNow, finishedVersion);
    // Two lessons are finished in total, as the unversioned list below shows, but only c2 changed
    // after the older version, so this one has a single entry.
    all = send([&](auto& c) { c.getAllpartFinishedCategories(finishedVersion); });
    // Fatal, since the next lines index the first entry.
    ASSERT_EQ(all.count(), 1u);
    EXPECT_EQ(all[0].get("lesson").stringValue(), "c2");
    EXPECT_TRUE(all[0].get("finished").boolValue());
    all = send([&](auto& c) { c.getAllpartFinishedCategories(std::nullopt); });
    EXPECT_EQ(all.count(), 2u);

    // Coins run out: a refusal with the text the buyer shows.
    for (int book = 0; book < 7; ++book)  // 10 coins each
        send([&](auto& c) { c.buyBookCourse("book-" + std::to_string(book)); });
    // Seven books at 10 use up the 70 coins exactly, so the seventh purchase still succeeds: a
    // balance that reaches 0 is allowed.
    EXPECT_EQ(delegate_->events.back(), "completion");
    // The eighth book meets a balance of 0. The event is "fail", yet the body is parsed and
    // carries the text for the buyer.
    const base::Value refused = send([](auto& c) { c.buyBookCourse(std::string("book-g")); });
    EXPECT_EQ(delegate_->events.back(), "fail");
    EXPECT_EQ(refused.get("msg").stringValue(), "金币不足");
}

// The sample service keeps what students do: friend requests, applications, statistics records,
// share rewards and the preference show up in later answers.
TEST_F(StudentEndpointsTest, TheServiceKeepsWhatStudentsDo) {
    // Switches users by saving a fresh token for the name given. The client and its delegate stay
    // the same, so the sends that follow act as that user until the next switch.
    auto as = [this](const char* user) {
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken(user));
    };
    // The student qqstudent has the id 2003 and the sample student 2001. One asks, the other
    // answers, so the user has to change between the two calls.
    as("qqstudent");
    send([](auto& c) { c.addFriendByUserId_other(2001, std::string("一起学")); });
    as("student");
    // The request is still waiting, so the two aren't friends yet and an alias for 2003 must be
    // refused. The same call succeeds once the request has been accepted.
    EXPECT_FALSE(send([](auto& c) { c.updateAliaskByUserId_withAlias(2003, std::string("红")); })
                     .get("success")
                     .boolValue());
    send([](auto& c) {
        c.handelApplyResultWithUserId_accept_rejectReason(2003, true, std::nullopt);
    });
    EXPECT_EQ(delegate_->events.back(), "completion");
    EXPECT_TRUE(send([](auto& c) { c.updateAliaskByUserId_withAlias(2003, std::string("红")); })
                    .get("success")
                    .boolValue());
    EXPECT_TRUE(send([](auto& c) { c.deleteFriendByUserId(2003); }).get("success").boolValue());

    send([](auto& c) { c.sendApplyTo_messsage("1002", std::string("老师好")); });
    // The sample student's accepted and rejected applications, then the new one, waiting.
    const base::Value applications = send([](auto& c) { c.getApplyStatus(); });
    // Two sample applications and the one just sent make three. New ones are added at the end,
    // which is why index 2 is the one waiting.
    ASSERT_EQ(applications.count(), 3u);
    EXPECT_EQ(applications[1].get("status").stringValue(), "reject");
    EXPECT_EQ(applications[2].get("status").stringValue(), "invite");
    EXPECT_EQ(applications[2].get("target").get("username").stringValue(), "newteacher");
    as("newteacher");
    // The teacher's list: the sample applications, then this student's.
    const base::Value pending = send([](auto& c) { c.getApplyStatus(); });
    // The number of sample applications is left open here; the test relies only on the newest
    // being last, and the guard keeps count() - 1 from wrapping round on an empty list.
    ASSERT_GE(pending.count(), 1u);
    EXPECT_EQ(pending[pending.count() - 1].get("message").stringValue(), "老师好");
    // A teacher reads the history of a student he teaches by the student's id; one the student
    // has only applied to does not.
    auto history = [&] {
        // Read when the lambda runs, so the same lambda asks as whichever user was switched to
        // last.
        const std::string token = CommonInfoPersistenceManager::getTokenId().value_or("");
        return send([&](auto& c) {
            // The address already holds the token, so the client is told not to ask for one. The
            // client's own history calls have no user_id, so the address is put together here.
            c.requestAsynchronous_needAccessToken(
                ServerManager::sharedInstance().getBaseServerAddress() +
                    "/course_history/date?user_id=2001&access_token=" + token,
                false);
        });
    };
    // At this point the user is newteacher, who has an application from the student but no
    // accepted one, so the answer holds no dates.
    EXPECT_FALSE(history().has("course_date"));
    as("teacher");
    const base::Value dates = history();
    ASSERT_EQ(dates.get("course_date").count(), 2u);
    EXPECT_EQ(dates.get("course_date")[0].get("date").stringValue(), "2026-12-02");
    as("student");

    // The upload queue may send a statistics record twice: the second is a duplicate. The
    // answer's "score" is the student's credits in total (1250 in the samples) with these.
    const base::Value stats = base::Value::dictionary({{"score", 40}});
    // 1250 credits plus the 40 of this record give 1290. The record id r-9 travels as the
    // Request-ID, and the service can recognise a repeat by it.
    EXPECT_EQ(send([&](auto& c) { c.submitExamStatistic_infoId(stats, base::Value("r-9")); })
                  .get("score")
                  .intValue(),
              1290);
    EXPECT_TRUE(send([&](auto& c) { c.submitExamStatistic_infoId(stats, base::Value("r-9")); })
                    .get("duplicate-error")
                    .boolValue());

    const auto share = [](auto& c) {
        c.postRankingShareSuccessedWithResource_platform(std::string("rank"), std::string("qq"));
    };
    // The first share of the day's ranking pays 5 coins, from 100 to 105.
    base::Value reward = send(share);
    EXPECT_EQ(reward.get("addCount").intValue(), 5);
    EXPECT_EQ(reward.get("count").intValue(), 105);
    // The same share again is accepted but adds 0, so repeating it earns nothing.
    reward = send(share);
    EXPECT_EQ(reward.get("addCount").intValue(), 0);

    // Sends the grade and the goal alone. The profile read afterwards shows the goal nested, as
    // goal.goal_step, and not under the name it was sent with.
    send([](auto& c) {
        c.postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
            std::string("5"), std::nullopt, std::nullopt, std::nullopt, 8);
    });
    const base::Value profile = send([](auto& c) { c.getAccountInfo(); });
    EXPECT_EQ(profile.get("grade").stringValue(), "5");
    EXPECT_EQ(profile.get("goal").get("goal_step").intValue(), 8);
}

// An open id the service does not know: need_bind, the platform's profile, bind, then the new
// user is logged in; the next social login of that open id answers the login at once.
TEST_F(StudentEndpointsTest, SocialLoginNeedsBindingThenLogsIn) {
    // The sign-in of SetUp is dropped, so the whole flow starts as it would for someone who is
    // logged out.
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    auto account = studentQQAccount("qq-openid-new-0001", "qq-access-token");

    // An unknown open id is not an error but an answer with the code "need_bind" and tells the
    // client to fetch the profile and bind.
    base::Value answer = send([&](auto& c) { c.loginWithQQAcount_payload(account, std::nullopt); });
    EXPECT_EQ(answer.get("code").stringValue(), "need_bind");

    answer = send([&](auto& c) { c.getQQAcountInfo(account); });
    EXPECT_EQ(answer.get("ret").intValue(), 0);
    EXPECT_EQ(answer.get("nickname").stringValue(), "QQ新同学");
    // The bind sends userName and iconURL as the new user's nickname and picture, so the profile
    // has to be copied into the account before that call.
    account.userName = answer.get("nickname").stringValue();
    account.iconURL = answer.get("figureurl_qq_1").stringValue();
    // The picture's address begins with the configured QQ base, so it too is served by the local
    // server.
    EXPECT_EQ(account.iconURL->rfind(server_.baseURL() + "/qq/figure/", 0), 0u);

    answer = send([&](auto& c) { c.bindQQAccout(account); });
    EXPECT_EQ(answer.get("code").stringValue(), "success");
    // Token and id are taken out now; the id is compared below to show that the later login finds
    // this user and does not create another.
    const std::string token = answer.get("access_token").stringValue();
    const int id = answer.get("id").intValue();
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(answer.get("nickname").stringValue(), "QQ新同学");

    // The new student's profile, with the token the bind gave.
    CommonInfoPersistenceManager::saveTokenId(token);
    base::Value profile = send([](auto& c) { c.getAccountInfo(); });
    EXPECT_EQ(delegate_->events.back(), "completion");
    EXPECT_EQ(profile.get("user_role").stringValue(), "student");
    // A new user starts with first_login at 1. Posting the first login hands out the gift of 20,
    // and the profile then shows 0.
    EXPECT_EQ(profile.get("first_login").intValue(), 1);
    const base::Value gift = send([](auto& c) { c.postFirstLogin(); });
    EXPECT_TRUE(gift.has("gold"));
    EXPECT_EQ(gift.get("gift").intValue(), 20);
    EXPECT_EQ(send([](auto& c) { c.getAccountInfo(); }).get("first_login").intValue(), 0);

    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    // The same call that answered "need_bind" at the start now logs in, because the bind tied the
    // open id to the user. The saved token is removed first, so the login rests on the open id
    // alone.
    answer = send([&](auto& c) { c.loginWithQQAcount_payload(account, std::nullopt); });
    EXPECT_EQ(answer.get("code").stringValue(), "success");
    EXPECT_EQ(answer.get("id").intValue(), id);

    // The sample bound account logs in straight away.
    answer = send([](auto& c) {
        c.loginWithQQAcount_payload(studentQQAccount("qq-openid-bound-2003", "tok"), std::nullopt);
    });
    EXPECT_EQ(answer.get("username").stringValue(), "qqstudent");
    EXPECT_EQ(server_.accountOfToken(answer.get("access_token").stringValue()), "qqstudent");
}

TEST_F(StudentEndpointsTest, SocialBindToAnOldUserAndPlatformRefusals) {
    // Joining an existing user takes that user's login: without one the service refuses.
    const auto account = studentQQAccount("qq-openid-old-1", "tok");
    // The request still goes out without a token, and the refusal comes from the service: its
    // answer simply has no access_token.
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    base::Value answer =
        send([&](auto& c) { c.bindQQAccout_oldUserId(account, std::string("2001")); });
    EXPECT_FALSE(answer.has("access_token"));
    CommonInfoPersistenceManager::saveTokenId(studentToken_);
    answer = send([&](auto& c) { c.bindQQAccout_oldUserId(account, std::string("2001")); });
    EXPECT_EQ(answer.get("username").stringValue(), "student");
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    // Shows that the bind was stored: a social login with this open id now gives a token that
    // belongs to "student".
    answer = send([&](auto& c) { c.loginWithQQAcount_payload(account, std::nullopt); });
    EXPECT_EQ(server_.accountOfToken(answer.get("access_token").stringValue()), "student");

    // The QQ stub checks the application id; WeChat wants a token.
    answer = send([&](auto& c) {
        // The address is written out because the client's own profile call would put in the
        // configured application id, and a wrong one is wanted here. A "ret" other than 0 is how
        // the QQ side reports a refusal.
        c.getDataFromUrl(server_.baseURL() +
                         "/qq/user/get_user_info?access_token=t&oauth_consumer_key=wrong&openid=x");
    });
    EXPECT_NE(answer.get("ret").intValue(), 0);
    auto wechat = studentQQAccount("wx-1", "");
    wechat.platformName = "wxsession";
    // Resets the optional, so the account has no token at all instead of an empty one. The refusal
    // then shows as an "errcode" in the body.
    wechat.accessToken.reset();
    answer = send([&](auto& c) { c.getWeixinAcountInfo(wechat); });
    EXPECT_TRUE(answer.has("errcode"));
}

TEST_F(StudentEndpointsTest, OpenApiBasesAreHttpsByDefault) {
    // Drops the local addresses that extraSettings supplied, so that the defaults are what gets
    // read below.
    base::Settings::reloadForTesting();
    EXPECT_EQ(ServiceKeys::qqOpenApiBase().rfind("https://", 0), 0u);
    EXPECT_EQ(ServiceKeys::wechatOpenApiBase().rfind("https://", 0), 0u);
}

// The teacher recommendation pages fill a grid: 12 entries a page on a tablet, 9 on a phone; a
// "Link" header names the next page while there is one.
TEST_F(StudentEndpointsTest, TeacherRecommendationPagesBySizeAndLink) {
    // Pairs a device profile with the page size its grid needs; the size is text because it is
    // compared with a query value.
    struct Case {
        const char* device;
        const char* size;
    };
    for (const Case& c : {Case{"tablet", "12"}, Case{"phone-4.7", "9"}}) {
        SCOPED_TRACE(c.device);
        // Chosen before the calls, since the client takes the page size from the current device
        // and the caller passes only the page number.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        server_.clearRequests();
        send([](auto& cl) { cl.getTeacherRecommendDateListByTeacherId_page("1001", 2); });
        EXPECT_EQ(namingToken(server_.requests().back().query),
                  (Pairs{{"access_token", kStudentToken}, {"size", c.size}, {"page", "2"}}));
        // The second list puts both the teacher and the date into the path and follows the same
        // page size as the list of dates.
        send([](auto& cl) {
            cl.getTeacherRecommendDailyCourseWithTeacherId_date_page("1001", "2026-12-01", 1);
        });
        EXPECT_EQ(server_.requests().back().path, "/course/recommend/teacher/1001/date/2026-12-01");
        EXPECT_EQ(server_.requests().back().queryValue("size"), c.size);
    }
    // The sample teacher released lessons on two dates: a page of one has a next page.
    const base::Value first = send([&](auto& c) {
        // Asked with size=1 by hand: the client's own sizes are 9 and 12, which would fit both
        // dates on one page and leave no next page to follow.
        c.requestAsynchronous_needAccessToken(
            ServerManager::sharedInstance().getBaseServerAddress() +
                "/course/recommend/teacher/1001/date?size=1&page=1&access_token=" + studentToken_,
            false);
    });
    EXPECT_EQ(base::Json::write(first), R"(["2026-12-02"])");
    const std::string link = responseHeader("Link");
    ASSERT_FALSE(link.empty());
    // The header begins with the address in angle brackets. With "<abc>" the ">" is at index 4, so
    // 3 characters are taken from index 1, giving "abc".
    const std::string next = link.substr(1, link.find('>') - 1);
    // The address from the header is passed on whole. It has to lead to page two by itself, as the
    // caller adds neither page nor size.
    const base::Value second =
        send([&](auto& c) { c.getClassCourseHistoryDateLineNextPageByUrl(next); });
    EXPECT_EQ(base::Json::write(second), R"(["2026-12-01"])");
    // The last page has no "Link" header, and its absence is how a client knows to stop asking.
    EXPECT_TRUE(responseHeader("Link").empty());
}

}  // namespace
