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

#include <map>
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

// Two teachers, each with a class and a student of his own, and their two students: every route
// that names a class, student, practice book, review item, device or account answers each actor
// for his own and refuses him (4xx, nothing changed) for every other actor's.
TEST_F(OwnershipTest, TwoTeachersAndTwoStudentsReachOnlyTheirOwn) {
    struct Actor {
        std::string name, token, role;
        std::int64_t id = 0;
        std::map<std::string, std::string> ids;  // placeholder -> the actor's own value
    };
    auto idOf = [&](const std::string& token) {
        return json::parse(send("GET", "/user/me", "", token).second).value("id", std::int64_t{0});
    };
    auto actor = [&](const std::string& name, const std::string& token, const std::string& role) {
        Actor a{name, token, role, idOf(token), {}};
        a.ids["{self}"] = a.ids["{user}"] = std::to_string(a.id);
        a.ids["{name}"] = name;
        return a;
    };
    Actor t1 = actor("teacher", server.issueToken("teacher"), "teacher");
    Actor t2 = actor("newteacher", server.issueToken("newteacher"), "teacher");
    Actor s1 = actor("student", server.issueToken("student"), "student");
    Actor s2 = actor("pupil", server.addAccount("pupil", "student"), "student");
    ASSERT_NE(t2.id, t1.id);
    ASSERT_NE(s2.id, 0);

    // The second teacher's class and student, made the way the apps make them: the student
    // applies, the teacher accepts him and puts him in a new class.
    const std::string t2Id = std::to_string(t2.id), s2Id = std::to_string(s2.id);
    ASSERT_EQ(send("POST", "/user/relationship/" + t2Id, "message=hi", s2.token).first, 200);
    ASSERT_EQ(send("POST", "/user/relationship/" + s2Id + "/accept", "", t2.token).first, 200);
    const json made = json::parse(send("POST", "/group", "name=四年级一班", t2.token).second);
    const std::string t2Class = std::to_string(made.value("id", std::int64_t{0}));
    ASSERT_EQ(send("POST", "/group/move", "id=" + s2Id + "&target=" + t2Class, t2.token).first,
              200);
    const json book = json::parse(send("POST", "/pebase/book", "name=我的练习册", t2.token).second);
    t1.ids.insert(
        {{"{class}", "301"}, {"{student}", "2001"}, {"{book}", "21"}, {"{item}", "900101"}});
    t2.ids.insert({{"{class}", t2Class},
                   {"{student}", s2Id},
                   {"{book}", book.value("id", "")},
                   {"{item}", "900102"}});
    // Each review item carries its teacher's decision; each student's device is bound to him.
    ASSERT_EQ(send("POST", "/manager/audit", "id=900101&status=1", t1.token).first, 200);
    ASSERT_EQ(send("POST", "/manager/audit", "id=900102&status=1", t2.token).first, 200);
    for (Actor* s : {&s1, &s2}) {
        s->ids["{student}"] = s->ids["{self}"];
        s->ids["{device}"] = "device-of-" + s->name;
        ASSERT_EQ(send("POST", "/device/add_device", "deviceMark=" + s->ids["{device}"], "").first,
                  200);
        ASSERT_EQ(send("POST", "/relationship/bind",
                       "deviceMark=" + s->ids["{device}"] + "&userId=" + s->ids["{self}"], s->token)
                      .first,
                  200);
    }

    struct Case {
        const char* method;
        const char* path;
        const char* form;
        const char* serves = "teacher";  // the accounts the route serves ("" for any)
    };
    // The placeholders in a case's path and form are the ids it names ({user}: an account's id);
    // {self} and {name} are always the caller's own id and name.
    const std::vector<Case> cases = {
        // classes
        {"GET", "/group/{class}", ""},
        {"POST", "/group", "id={class}&background=b1"},
        {"POST", "/group/move", "id={student}&source={class}&target={class}"},
        {"GET", "/rank/group/{class}/score", ""},
        {"GET", "/report/group/{class}/lesson/date", ""},
        {"GET", "/report/group/{class}/lesson/date/2024.03.30", ""},
        {"GET", "/report/group/{class}/lesson/c1", ""},
        {"GET", "/report/group/{class}/book/list", ""},
        {"GET", "/report/group/{class}/book/7/lesson", ""},
        {"GET", "/event/statistic/lesson?groupId={class}&lesson=c1", ""},
        {"GET", "/course/recommend/teacher/date?group_id={class}", ""},
        {"GET", "/course/recommend/teacher/date/2024.03.30?group_id={class}", ""},
        {"GET", "/course/teacher/catalog/101/group/{class}", ""},
        {"GET", "/pebase/lesson/c7/challenge_report?group_id={class}", ""},
        {"GET", "/pebase/lesson/c7/listening_report?group_id={class}", ""},
        {"GET", "/pebase/lesson/cl1/listening_report?group_id={class}", ""},
        {"POST", "/pebase/lesson/c1/challenge_build", "questions=q1&groups={class}"},
        {"POST", "/friends_recommend/group", "user_id={student}&group_id={class}"},
        // students
        {"GET", "/report/user/{student}/lesson/c1/score", ""},
        {"GET", "/event/statistic/achievement?user_id={student}", "", ""},
        {"GET", "/event/statistic/word/master?user_id={student}", "", ""},
        {"GET", "/course_history/date?user_id={student}", "", ""},
        {"GET", "/course_history/get_history?user_id={student}&date=2024-03-30", "", ""},
        {"POST", "/course/recommend/manual", "lesson_ids=c1&user_ids={student}"},
        // practice books
        {"POST", "/pebase/book/{book}/rename", "name=改名"},
        {"POST", "/pebase/book/{book}/list", "name=练习"},
        {"POST", "/summary/link", "bookId={book}&summaryId=s1"},
        // review decisions, made in the caller's own name
        {"POST", "/manager/audit", "id={item}&status=2&username={name}"},
        // devices and accounts
        {"POST", "/relationship/bind", "deviceMark={device}&userId={self}", ""},
        {"POST", "/token/addtoken",
         "deviceMark={device}&type=JPUSH_TOKEN&token=u{self}%40localhost", ""},
        {"POST", "/relationship/bind", "deviceMark={device}&userId={user}", ""},
        {"GET", "/friends_recommend/auto?user_id={user}", ""},
        {"GET", "/authentication?user_id={user}", "", ""},
        {"POST", "/authentication", "user_id={user}&school=x", ""},
        // deletions last: they take what the cases above use
        {"DELETE", "/pebase/book/{book}", ""},
        {"DELETE", "/user/relationship/{student}", ""},
        {"DELETE", "/group/{class}", ""},
    };
    // The text with `named`'s ids in it (empty when he has none of a kind it names).
    auto fill = [](std::string text, const Actor& caller, const Actor& named) {
        static const char* const kKeys[] = {"{class}",  "{student}", "{book}", "{item}",
                                            "{device}", "{user}",    "{self}", "{name}"};
        for (const char* key : kKeys) {
            const bool own = std::string(key) == "{self}" || std::string(key) == "{name}";
            const auto& ids = own ? caller.ids : named.ids;
            const auto it = ids.find(key);
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
                if (it == ids.end()) return std::string();
                text.replace(at, std::string(key).size(), it->second);
            }
        }
        return text;
    };
    const std::vector<const Actor*> actors = {&t1, &t2, &s1, &s2};
    int refusedCount = 0, answeredCount = 0;
    for (const auto& c : cases) {
        // The owners the case is tried for: accounts the route serves that have each kind of id
        // it names.
        auto owns = [&](const Actor& a) {
            return (!*c.serves || a.role == c.serves) &&
                   !fill(std::string(c.path) + "|" + c.form, a, a).empty();
        };
        for (const Actor* caller : actors) {
            for (const Actor* owner : actors) {
                if (owner == caller || !owns(*owner)) continue;
                const std::string path = fill(c.path, *caller, *owner);
                const std::string form = fill(c.form, *caller, *owner);
                if (path.empty() || (form.empty() && *c.form)) continue;
                // Ids both hold (a teacher's student is that student himself) are not another's.
                if (path + form == fill(c.path, *caller, *caller) + fill(c.form, *caller, *caller))
                    continue;
                SCOPED_TRACE(caller->name + " with " + owner->name + "'s ids: " + c.method + " " +
                             path + " " + form);
                const auto [status, body] = send(c.method, path, form, caller->token);
                EXPECT_GE(status, 400) << body;
                EXPECT_LT(status, 500) << body;
                ++refusedCount;
            }
        }
        for (const Actor* owner : actors) {
            if (!owns(*owner)) continue;
            const std::string path = fill(c.path, *owner, *owner);
            const std::string form = fill(c.form, *owner, *owner);
            SCOPED_TRACE(owner->name + " with his own ids: " + c.method + " " + path + " " + form);
            const auto [status, body] = send(c.method, path, form, owner->token);
            EXPECT_EQ(status, 200) << body;
            ++answeredCount;
        }
    }
    EXPECT_GT(refusedCount, 2 * static_cast<int>(cases.size()));
    EXPECT_GT(answeredCount, static_cast<int>(cases.size()));

    // Nothing an intruder tried stuck: each review item keeps its teacher's decision.
    const json items = json::parse(send("GET", "/manager/audit/9001", "", "").second);
    EXPECT_EQ(items[0].value("operator", ""), "teacher");
    EXPECT_EQ(items[1].value("operator", ""), "newteacher");
}

// The class results of a lesson name only the caller's own classes and their students.
TEST_F(OwnershipTest, ALessonsClassResultsAreEachTeachersOwn) {
    const std::string teacher = server.issueToken("teacher");      // classes 301 and 302
    const std::string otherTeacher = server.issueToken("kicked");  // no class yet
    const json made = json::parse(send("POST", "/group", "name=五年级", otherTeacher).second);
    const std::int64_t otherClass = made.value("id", std::int64_t{0});
    ASSERT_GT(otherClass, 0);
    auto classesIn = [&](const std::string& path, const std::string& token) {
        std::set<std::int64_t> ids;
        const auto [status, body] = send("GET", path, "", token);
        EXPECT_EQ(status, 200) << path << " " << body;
        for (const auto& record : json::parse(body, nullptr, false))
            if (record.is_object())
                ids.insert(record.value("id", record.value("group_id", std::int64_t{0})));
        return ids;
    };
    for (const char* lesson : {"c7", "c11", "cl1", "unknown"}) {
        for (const char* kind : {"challenge_report", "listening_report"}) {
            const std::string path = std::string("/pebase/lesson/") + lesson + "/" + kind;
            SCOPED_TRACE(path);
            for (const std::int64_t id : classesIn(path, teacher))
                EXPECT_TRUE(id == 301 || id == 302) << id;
            EXPECT_FALSE(classesIn(path, teacher).empty());
            EXPECT_TRUE(classesIn(path, otherTeacher).empty());
            EXPECT_TRUE(
                classesIn(path + "?group_id=" + std::to_string(otherClass), otherTeacher).empty());
            EXPECT_EQ(send("GET", path + "?group_id=301", "", otherTeacher).first, 404);
            EXPECT_EQ(classesIn(path + "?group_id=301", teacher), std::set<std::int64_t>{301});
            for (const std::int64_t id : classesIn(path + "?group_id=302", teacher))
                EXPECT_EQ(id, 302);
        }
    }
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
