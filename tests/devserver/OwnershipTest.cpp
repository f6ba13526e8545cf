// Who may read or change what, over real loopback HTTP: every route that needs a login refuses a
// request without one, and a route that names another account's class, student, book, device,
// review item or account refuses a token of somebody who does not own it, while the owner's own
// token is taken.

#include "base/RealTimeLimits.h"
#include "devserver/PushChannel.h"
#include "devserver/Server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace {

using devserver::Server;
using json = nlohmann::json;

class OwnershipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start(0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_read_timeout(static_cast<time_t>(30 * base::realTimeLimitScale()), 0);
    }

    // Sends `method` to `path` (with the token when one is given) and answers the status and body.
    std::pair<int, std::string> send(const std::string& method, std::string path,
                                     const std::string& form, const std::string& token) {
        if (!token.empty())
            path += (path.find('?') == std::string::npos ? "?" : "&") + ("access_token=" + token);
        const char* type = "application/x-www-form-urlencoded";
        httplib::Result r = method == "GET"    ? client->Get(path.c_str())
                            : method == "POST" ? client->Post(path.c_str(), form, type)
                                               : client->Delete(path.c_str(), form, type);
        if (!r) return {-1, ""};
        return {r->status, r->body};
    }

    Server server;
    std::unique_ptr<httplib::Client> client;
};

// Every route that serves an account's data or acts for one answers 401 without a token.
TEST_F(OwnershipTest, EveryRouteThatNeedsALoginRefusesARequestWithoutOne) {
    struct Case {
        const char* method;
        const char* path;
        const char* form;
    };
    const std::vector<Case> cases = {
        // account, device, notices, chat, feedback, review
        {"GET", "/user/me", ""},
        {"GET", "/config", ""},
        {"POST", "/user/changeNickname", "name=x"},
        {"POST", "/user/changePassword", "password=teach123&newPassword=abcdef"},
        {"POST", "/user/profile", "gold=1&increment=1"},
        {"POST", "/relationship/bind", "deviceMark=d1&userId=2001"},
        {"POST", "/relationship/unbind", "deviceMark=d1&userId=2001"},
        {"GET", "/notification/list", ""},
        {"POST", "/notification/consume", "id=7"},
        {"POST", "/easemob/retry", ""},
        {"GET", "/user/relationship/easemob", ""},
        {"GET", "/easemob/get_user_info?user_names=u1001", ""},
        {"GET", "/friends_recommend/auto?user_id=2001", ""},
        {"GET", "/feedback", ""},
        {"POST", "/feedback", "content=hi"},
        {"POST", "/manager/audit", "id=900101&status=1&username=teacher"},
        {"GET", "/osspolicy", ""},
        {"GET", "/authentication", ""},
        {"POST", "/authentication", "name=x"},
        // library and course data
        {"GET", "/catalog", ""},
        {"GET", "/book?catalog_id=101", ""},
        {"GET", "/book/7", ""},
        {"GET", "/course/c1/data", ""},
        {"GET", "/course/teacher/catalog/101/group/301", ""},
        {"GET", "/teacher/exercise/c1", ""},
        {"GET", "/student/publication/c1", ""},
        {"GET", "/teacher/preference", ""},
        {"POST", "/teacher/preference", "fit_grade=3"},
        {"GET", "/pebase/lesson/c1/challenge", ""},
        {"GET", "/article/get_all", ""},
        {"GET", "/tag_status?course_ids=c1", ""},
        // the teacher's classes, students, exams, books and reports
        {"GET", "/group", ""},
        {"GET", "/group/301", ""},
        {"GET", "/nogroup", ""},
        {"GET", "/group/pending", ""},
        {"POST", "/group/move", "id=2001&source=301&target=302"},
        {"POST", "/group", "id=301&name=x"},
        {"DELETE", "/group/301", ""},
        {"GET", "/user/relationship/invite", ""},
        {"POST", "/user/relationship/2006/accept", ""},
        {"POST", "/user/relationship/2006/reject", ""},
        {"DELETE", "/user/relationship/2001", ""},
        {"POST", "/friends_recommend/group", "user_id=2001&group_id=301"},
        {"POST", "/course/recommend/manual", "lesson_ids=c1&user_ids=2001"},
        {"GET", "/pebase/lesson/c1/challenge_group", ""},
        {"GET", "/pebase/lesson/c1/challenge_report", ""},
        {"GET", "/pebase/knowledge?catalogs=101", ""},
        {"POST", "/pebase/lesson/c1/challenge_build", "questions=q1&groups=301"},
        {"POST", "/pebase/lesson/c1/challenge/send", "to=a%40b.c"},
        {"GET", "/pebase/book", ""},
        {"POST", "/pebase/book", "name=x"},
        {"POST", "/pebase/book/21/list", "name=x"},
        {"POST", "/pebase/book/21/rename", "name=x"},
        {"DELETE", "/pebase/book/21", ""},
        {"POST", "/summary/link", "bookId=21&summaryId=s1"},
        {"GET", "/event/statistic/lesson?groupId=301&lesson=c1", ""},
        {"GET", "/rank/group/301/score", ""},
        {"GET", "/report/user/2001/lesson/c1/score", ""},
        {"GET", "/report/group/301/lesson/date", ""},
        {"GET", "/report/group/301/lesson/c1", ""},
        {"GET", "/report/group/301/book/list", ""},
        {"GET", "/course/recommend/teacher/date?group_id=301", ""},
        // the student's own records, shared with a teacher who asks about his student
        {"GET", "/event/statistic/achievement?user_id=2001", ""},
        {"GET", "/event/statistic/word/master?user_id=2001", ""},
        {"GET", "/course_history/date?user_id=2001", ""},
        {"GET", "/course_history/get_history?user_id=2001&date=2024-03-30", ""},
        {"POST", "/user/first_login", ""},
        {"POST", "/event/statistic/synchronize/word?last_update_time=0&identifier=x", ""},
        {"GET", "/event/statistic/score/list", ""},
        {"GET", "/event/statistic/learning", ""},
        {"GET", "/search/users?keyword=a", ""},
        {"POST", "/user/relationship/1001", "message=hi"},
        {"POST", "/friends_recommend/add", "user_id=2003"},
        {"POST", "/friends_recommend/2003/accept", ""},
        {"DELETE", "/friends_recommend/delete", "user_id=2003"},
        {"GET", "/buy", ""},
        {"POST", "/buy", "id=b1"},
        {"POST", "/user/lesson/finished", "id=c1&finished=1"},
        {"POST", "/preference/setting", "grade=3"},
        {"POST", "/course/recommend", "lesson_id=c1"},
        {"POST", "/share/success", "platform=qq"},
        // results and statistics
        {"POST", "/student/collect", "courseId=c1&score=80&timestamp=1&type=1"},
        {"POST", "/pebase/lesson/c1/challenge", "{}"},
        {"POST", "/event/statistic/exam", "{}"},
        {"POST", "/event/statistic/lesson", "{}"},
    };
    const std::string teacher = server.issueToken("teacher");
    const std::string student = server.issueToken("student");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        for (const std::string& token : {std::string(), std::string("forged")}) {
            const auto [status, body] = send(c.method, c.path, c.form, token);
            EXPECT_EQ(status, 401) << body;
        }
    }
    // Nothing changed: the sample class still has its name and members.
    const json group = json::parse(send("GET", "/group", "", teacher).second);
    ASSERT_TRUE(group.is_array());
    ASSERT_FALSE(group.empty());
    EXPECT_EQ(group[0].value("id", 0), 301);
    EXPECT_EQ(group[0].value("name", ""), "三年级一班");
    EXPECT_EQ(group[0].value("count", 0), 2);
    EXPECT_FALSE(student.empty());
}

// A route that names another account's class, student, book, device, review item or account
// refuses a token of someone who does not own it and changes nothing; the owner's is taken.
TEST_F(OwnershipTest, ARouteRefusesWhatItNamesToAnyoneButItsOwner) {
    const std::string teacher = server.issueToken("teacher");          // owns classes 301 and 302
    const std::string otherTeacher = server.issueToken("newteacher");  // owns nothing
    const std::string student = server.issueToken("student");          // 2001, in class 301
    const std::string otherStudent = server.issueToken("qqstudent");   // 2003
    ASSERT_EQ(send("POST", "/device/add_device", "deviceMark=d1", "").first, 200);
    ASSERT_EQ(send("POST", "/relationship/bind", "deviceMark=d1&userId=2001", student).first, 200);

    struct Case {
        const char* method;
        const char* path;
        std::string intruderForm;  // as the intruder sends it
        std::string ownerForm;     // as the owner sends it
        std::string intruder;
        std::string owner;
    };
    const std::vector<Case> cases = {
        // another teacher's classes and the students he teaches
        {"GET", "/group/301", "", "", otherTeacher, teacher},
        {"POST", "/group", "id=301&name=taken", "id=301&name=三年级一班", otherTeacher, teacher},
        {"POST", "/group/move", "id=2003&source=302&target=301", "id=2003&source=302&target=301",
         otherTeacher, teacher},
        {"GET", "/rank/group/301/score", "", "", otherTeacher, teacher},
        {"GET", "/report/group/301/lesson/date", "", "", otherTeacher, teacher},
        {"GET", "/report/group/301/lesson/date/2024.03.30", "", "", otherTeacher, teacher},
        {"GET", "/report/group/301/lesson/c1", "", "", otherTeacher, teacher},
        {"GET", "/report/group/301/book/list", "", "", otherTeacher, teacher},
        {"GET", "/report/group/301/book/7/lesson", "", "", otherTeacher, teacher},
        {"GET", "/event/statistic/lesson?groupId=301&lesson=c1", "", "", otherTeacher, teacher},
        {"GET", "/course/recommend/teacher/date?group_id=301", "", "", otherTeacher, teacher},
        {"GET", "/course/recommend/teacher/date/2024.03.30?group_id=301", "", "", otherTeacher,
         teacher},
        {"POST", "/pebase/lesson/c1/challenge_build", "questions=q1&groups=301",
         "questions=q1&groups=301", otherTeacher, teacher},
        {"GET", "/report/user/2001/lesson/c1/score", "", "", otherTeacher, teacher},
        {"GET", "/event/statistic/achievement?user_id=2001", "", "", otherTeacher, teacher},
        {"GET", "/event/statistic/word/master?user_id=2001", "", "", otherTeacher, teacher},
        {"GET", "/course_history/date?user_id=2001", "", "", otherTeacher, teacher},
        {"GET", "/course_history/get_history?user_id=2001&date=2024-03-30", "", "", otherTeacher,
         teacher},
        {"POST", "/course/recommend/manual", "lesson_ids=c1&user_ids=2001",
         "lesson_ids=c1&user_ids=2001", otherTeacher, teacher},
        {"POST", "/friends_recommend/group", "user_id=2001&group_id=301",
         "user_id=2001&group_id=301", otherTeacher, teacher},
        {"POST", "/user/relationship/2006/accept", "", "", otherTeacher, teacher},
        // another teacher's practice book
        {"POST", "/pebase/book/21/rename", "name=taken", "name=mine", otherTeacher, teacher},
        {"POST", "/pebase/book/21/list", "name=taken", "name=mine", otherTeacher, teacher},
        {"POST", "/summary/link", "bookId=21&summaryId=s2", "bookId=21&summaryId=s1", otherTeacher,
         teacher},
        // another user's device, push address and login; review decisions in another's name
        {"POST", "/relationship/bind", "deviceMark=d1&userId=2003", "deviceMark=d1&userId=2001",
         otherStudent, student},
        {"POST", "/token/addtoken", "deviceMark=d1&type=JPUSH_TOKEN&token=u2003%40localhost",
         "deviceMark=d1&type=JPUSH_TOKEN&token=u2001%40localhost", otherStudent, student},
        {"POST", "/token/addtoken", "deviceMark=d1&type=JPUSH_TOKEN&token=u2003%40localhost",
         "deviceMark=d1&type=JPUSH_TOKEN&token=u2001%40localhost", "", student},
        {"POST", "/openid/bind", "open_id=qq-1&platform_name=qzone&id=2001",
         "open_id=qq-1&platform_name=qzone&id=2001", otherStudent, student},
        {"POST", "/openid/bind", "open_id=qq-2&platform_name=qzone&id=2001",
         "open_id=qq-2&platform_name=qzone&id=2001", "", student},
        {"POST", "/manager/audit", "id=900101&status=2&username=teacher",
         "id=900101&status=1&username=teacher", otherTeacher, teacher},
        // the family's deletions last: they take what the cases above use
        {"DELETE", "/user/relationship/2001", "", "", otherTeacher, teacher},
        {"DELETE", "/pebase/book/21", "", "", otherTeacher, teacher},
        {"DELETE", "/group/302", "", "", otherTeacher, teacher},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.intruderForm);
        const auto [refused, why] = send(c.method, c.path, c.intruderForm, c.intruder);
        EXPECT_GE(refused, 400) << why;
        EXPECT_LT(refused, 500) << why;
        const auto [taken, body] = send(c.method, c.path, c.ownerForm, c.owner);
        EXPECT_EQ(taken, 200) << body;
        const json answer = json::parse(body, nullptr, false);
        EXPECT_FALSE(answer.is_object() && answer.contains("error")) << body;
    }

    // What the intruders tried left no trace: the class kept its name, the device its user and
    // address, the review item its reviewer, the social account its owner.
    const json group = json::parse(send("GET", "/group", "", teacher).second);
    ASSERT_TRUE(group.is_array());
    EXPECT_EQ(group[0].value("name", ""), "三年级一班");
    EXPECT_TRUE(json::parse(send("GET", "/group", "", otherTeacher).second).empty());
    EXPECT_EQ(server.pushChannel().usersBoundTo("d1"), std::vector<std::int64_t>{2001});
    EXPECT_EQ(server.pushChannel().addressesOf(2001), std::vector<std::string>{"u2001@localhost"});
    const json items = json::parse(send("GET", "/manager/audit/9001", "", "").second);
    EXPECT_EQ(items[0].value("status", 99), 1);
    EXPECT_EQ(items[0].value("operator", ""), "teacher");
    const json login = json::parse(
        send("POST", "/openid/after_bind", "open_id=qq-1&platform_name=qzone&access_token=t", "")
            .second);
    EXPECT_EQ(login.value("username", ""), "student");
}

// What one account keeps for itself is not another's to read or change.
TEST_F(OwnershipTest, NoticesAndWordCountsAreEachAccountsOwn) {
    const std::string student = server.issueToken("student");
    const std::string other = server.issueToken("qqstudent");
    auto listed = [&](const std::string& token) {
        std::vector<int> ids;
        for (const auto& n : json::parse(send("GET", "/notification/list", "", token).second))
            ids.push_back(n.value("id", 0));
        return ids;
    };
    ASSERT_EQ(send("POST", "/notification/consume", "id=7", other).first, 200);
    EXPECT_EQ(listed(student), (std::vector<int>{7, 9}));
    EXPECT_EQ(listed(other), (std::vector<int>{9}));

    const std::string sync = "/event/statistic/synchronize/word?last_update_time=0&identifier=x";
    auto words = [&](const std::string& token, const std::string& body) {
        std::set<std::string> texts;
        httplib::Result r =
            client->Post((sync + "&access_token=" + token).c_str(), body, "application/json");
        if (!r) return texts;
        for (const auto& w : json::parse(r->body).value("wordList", json::array()))
            texts.insert(w.value("word", ""));
        return texts;
    };
    const std::string one =
        R"({"data":[{"key":"word","segmentation":{"word":"zebra","template":500},"count":1}]})";
    EXPECT_EQ(words(student, one).count("zebra"), 1u);
    EXPECT_EQ(words(other, "").count("zebra"), 0u);
}

}  // namespace
