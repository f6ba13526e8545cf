// The class-management routes of the local service over loopback HTTP: moves, deleting a
// student, answering applications, and creating, renaming and deleting classes. Good input
// changes what the next list answers; bad ids and bodies are refused with 4xx and change nothing.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "base/RealTimeLimits.h"
#include "devserver/Server.h"

namespace {

using json = nlohmann::json;

class ClassManageRoutesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start(0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_read_timeout(static_cast<time_t>(30 * base::realTimeLimitScale()), 0);
    }
    std::string withToken(const std::string& path) {
        return path + (path.find('?') == std::string::npos ? "?" : "&") +
               "access_token=" + server.issueToken("teacher");
    }
    int send(const std::string& method, const std::string& path, const httplib::Params& form = {}) {
        auto status = [](const httplib::Result& r) { return r ? r->status : 0; };
        const std::string url = withToken(path);
        if (method == "POST") return status(client->Post(url.c_str(), form));
        if (method == "DELETE") return status(client->Delete(url.c_str()));
        return status(client->Get(url.c_str()));
    }
    json list(const std::string& path) {
        auto r = client->Get(withToken(path).c_str());
        return r ? json::parse(r->body, nullptr, false) : json();
    }
    std::set<std::int64_t> ids(const std::string& path) {
        std::set<std::int64_t> out;
        for (const auto& m : list(path)) out.insert(m.value("id", std::int64_t{0}));
        return out;
    }

    devserver::Server server;
    std::unique_ptr<httplib::Client> client;
};

using Ids = std::set<std::int64_t>;

TEST_F(ClassManageRoutesTest, BadIdsAndBodiesAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::string method, path;
        httplib::Params form;
        int status;
    };
    const std::vector<Case> cases = {
        {"move without a student", "POST", "/group/move", {{"target", "301"}}, 400},
        {"move of a student id that is no number", "POST", "/group/move", {{"id", "x1"}}, 400},
        {"move of somebody else's student",
         "POST",
         "/group/move",
         {{"id", "9999"}, {"target", "301"}},
         404},
        {"move of an applicant not yet accepted",
         "POST",
         "/group/move",
         {{"id", "2006"}, {"target", "301"}},
         404},
        {"move from a class the student is not in",
         "POST",
         "/group/move",
         {{"id", "2001"}, {"source", "302"}, {"target", "301"}},
         400},
        {"move into an unknown class",
         "POST",
         "/group/move",
         {{"id", "2004"}, {"target", "999"}},
         404},
        {"members of an unknown class", "GET", "/group/999", {}, 404},
        {"new class without a name", "POST", "/group", {}, 400},
        {"new class with an empty name", "POST", "/group", {{"name", ""}}, 400},
        {"rename of an unknown class", "POST", "/group", {{"id", "999"}, {"name", "x"}}, 404},
        {"rename to an empty name", "POST", "/group", {{"id", "301"}, {"name", ""}}, 400},
        {"delete of an unknown class", "DELETE", "/group/999", {}, 404},
        {"delete of a class id that is no number", "DELETE", "/group/abc", {}, 404},
        {"accept of no application", "POST", "/user/relationship/2001/accept", {}, 404},
        {"refuse of no application",
         "POST",
         "/user/relationship/9999/reject",
         {{"message", ""}},
         404},
        {"delete of somebody else's student", "DELETE", "/user/relationship/9999", {}, 404},
        {"befriend in an unknown class",
         "POST",
         "/friends_recommend/group",
         {{"user_id", "2001"}, {"group_id", "999"}},
         400},
        {"class friendships without a user", "GET", "/friends_recommend/auto", {}, 400},
        {"class friendships of another user",
         "GET",
         "/friends_recommend/auto?user_id=1003",
         {},
         403},
    };
    for (const Case& c : cases) EXPECT_EQ(send(c.method, c.path, c.form), c.status) << c.what;
    EXPECT_EQ(ids("/group/301"), (Ids{2001, 2002}));
    EXPECT_EQ(ids("/group/302"), (Ids{2003}));
    EXPECT_EQ(ids("/nogroup"), (Ids{2004, 2005}));
    EXPECT_EQ(list("/group").size(), 2u);
    EXPECT_EQ(list("/user/relationship/invite").size(), 2u);
    EXPECT_EQ(ids("/user/relationship/easemob"), (Ids{2004, 2005}));
}

// The teacher's chat friends are the students he accepted; asking for the class friendships
// (for himself only) adds his classes' members, once, and a student cannot ask it.
TEST_F(ClassManageRoutesTest, ClassFriendshipsMakeTheClassMembersFriends) {
    EXPECT_EQ(ids("/user/relationship/easemob"), (Ids{2004, 2005}));
    auto r = client->Get(withToken("/friends_recommend/auto?user_id=1001").c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(json::parse(r->body)["added"], 3);
    EXPECT_EQ(ids("/user/relationship/easemob"), (Ids{2001, 2002, 2003, 2004, 2005}));
    r = client->Get(withToken("/friends_recommend/auto?user_id=1001").c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body)["added"], 0);
    EXPECT_EQ(ids("/user/relationship/easemob").size(), 5u);

    const std::string student = server.issueToken("student");
    r = client->Get(("/friends_recommend/auto?user_id=2001&access_token=" + student).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
}

TEST_F(ClassManageRoutesTest, ChangesAreSeenByTheNextList) {
    ASSERT_EQ(send("GET", "/friends_recommend/auto?user_id=1001"), 200);
    // A student in no class joins a class (no source), leaves it again (no target).
    EXPECT_EQ(send("POST", "/group/move", {{"id", "2004"}, {"target", "302"}}), 200);
    EXPECT_EQ(ids("/group/302"), (Ids{2003, 2004}));
    EXPECT_EQ(ids("/nogroup"), (Ids{2005}));
    EXPECT_EQ(send("POST", "/group/move", {{"id", "2004"}, {"source", "302"}}), 200);
    EXPECT_EQ(ids("/nogroup"), (Ids{2004, 2005}));

    // Applications are relationship records; an accepted applicant is in no class, a refused
    // one is gone, and neither is pending any more.
    const json pending = list("/group/pending");
    ASSERT_EQ(pending["invite"].size(), 2u);
    EXPECT_EQ(pending["invite"][0]["source"]["id"], 2006);
    EXPECT_EQ(pending["invite"][0]["source"]["realname"], "赵磊");
    EXPECT_EQ(pending["invite"][0]["message"], "老师您好，我是三年级的赵磊");
    EXPECT_EQ(list("/user/relationship/invite")[0]["status"], "invite");
    EXPECT_EQ(send("POST", "/user/relationship/2006/accept"), 200);
    EXPECT_EQ(send("POST", "/user/relationship/2007/reject", {{"message", "人满了"}}), 200);
    EXPECT_TRUE(list("/group/pending")["invite"].empty());
    EXPECT_EQ(ids("/nogroup"), (Ids{2004, 2005, 2006}));
    // The teacher's chat friends are his students: the accepted one now too.
    const json friends = list("/user/relationship/easemob");
    EXPECT_EQ(ids("/user/relationship/easemob"), (Ids{2001, 2002, 2003, 2004, 2005, 2006}));
    for (const auto& f : friends) {
        EXPECT_EQ(f["easemob_username"], "u" + std::to_string(f["id"].get<std::int64_t>()));
        EXPECT_EQ(f["user_type"], "STUDENT");
        if (f["id"] == 2005) {
            EXPECT_EQ(f["real_name"], "刘敏");
        }
    }

    // A new class, renamed, filled, and deleted: its students go back to no class.
    auto r = client->Post(withToken("/group").c_str(), httplib::Params{{"name", "四年级一班"}});
    ASSERT_TRUE(r && r->status == 200);
    const json made = json::parse(r->body);
    const std::string id = std::to_string(made["id"].get<std::int64_t>());
    EXPECT_EQ(list("/group").size(), 3u);
    EXPECT_EQ(send("POST", "/group", {{"id", id}, {"name", "四年级二班"}}), 200);
    EXPECT_EQ(list("/group")[2]["name"], "四年级二班");
    EXPECT_EQ(send("POST", "/group/move", {{"id", "2006"}, {"target", id}}), 200);
    EXPECT_EQ(list("/group")[2]["count"], 1);
    EXPECT_EQ(send("POST", "/friends_recommend/group", {{"user_id", "2006"}, {"group_id", id}}),
              200);
    EXPECT_EQ(send("DELETE", "/group/" + id), 200);
    EXPECT_EQ(list("/group").size(), 2u);
    EXPECT_EQ(ids("/nogroup"), (Ids{2004, 2005, 2006}));

    // Ending the relationship removes the student from every list.
    EXPECT_EQ(send("DELETE", "/user/relationship/2001"), 200);
    EXPECT_EQ(ids("/group/301"), (Ids{2002}));
    EXPECT_FALSE(ids("/user/relationship/easemob").count(2001));
}

// A student's chat friends are the student's own teachers (those who accepted, what "my
// teachers" lists) and the student's friends: never a teacher who refused or one the student
// never applied to.
TEST_F(ClassManageRoutesTest, AStudentsChatFriendsAreTheirOwnTeachersAndFriends) {
    auto chatFriends = [&](const std::string& token) {
        std::map<std::int64_t, std::string> found;
        auto r = client->Get(("/user/relationship/easemob?access_token=" + token).c_str());
        EXPECT_TRUE(r && r->status == 200);
        if (!r) return found;
        const json friends = json::parse(r->body, nullptr, false);
        EXPECT_TRUE(friends.is_array());
        for (const auto& f : friends) {
            EXPECT_EQ(f.value("easemob_username", ""), "u" + std::to_string(f.value("id", 0)));
            found[f.value("id", 0)] = f.value("user_type", "");
        }
        return found;
    };
    using Friends = std::map<std::int64_t, std::string>;
    // The sample student: accepted by 1001, refused by 1003, a friend of 2002.
    EXPECT_EQ(chatFriends(server.issueToken("student")),
              (Friends{{1001, "TEACHER"}, {2002, "STUDENT"}}));
    const std::string newStudent = server.issueToken("newstudent");
    EXPECT_EQ(chatFriends(newStudent), Friends{});
    // An application the teacher accepts in this run adds the teacher.
    const httplib::Params hello = {{"message", "王老师好"}};
    ASSERT_TRUE(
        client->Post(("/user/relationship/1001?access_token=" + newStudent).c_str(), hello));
    EXPECT_EQ(send("POST", "/user/relationship/2002/accept"), 200);
    EXPECT_EQ(chatFriends(newStudent), (Friends{{1001, "TEACHER"}}));
    // A teacher's chat friends are still the teacher's students.
    EXPECT_TRUE(ids("/user/relationship/easemob").count(2004));
}

// Applications students make in this run join the teacher's pending ones; the teacher's answer
// reaches the student: accepted, the teacher is among his teachers; rejected, his history shows
// the reason.
TEST_F(ClassManageRoutesTest, ApplicationsOfThisRunAreAnsweredLikeTheSampleOnes) {
    auto asStudent = [&](const std::string& token, const std::string& path,
                         const httplib::Params* form = nullptr) {
        const std::string url =
            path + (path.find('?') == std::string::npos ? "?" : "&") + "access_token=" + token;
        auto r = form ? client->Post(url.c_str(), *form) : client->Get(url.c_str());
        return r ? json::parse(r->body, nullptr, false) : json();
    };
    const httplib::Params hello = {{"message", "王老师好"}};
    asStudent(server.issueToken("newstudent"), "/user/relationship/1001", &hello);
    asStudent(server.issueToken("qqstudent"), "/user/relationship/1001", &hello);
    auto pendingNames = [&] {
        std::set<std::string> names;
        const json pending = list("/group/pending");
        for (const auto& a : pending["invite"]) names.insert(a["source"].value("username", ""));
        return names;
    };
    EXPECT_TRUE(pendingNames().count("newstudent"));
    EXPECT_TRUE(pendingNames().count("qqstudent"));

    EXPECT_EQ(send("POST", "/user/relationship/2002/accept"), 200);
    EXPECT_EQ(send("POST", "/user/relationship/2003/reject", {{"message", "人满了"}}), 200);
    EXPECT_FALSE(pendingNames().count("newstudent"));
    EXPECT_FALSE(pendingNames().count("qqstudent"));
    // Answered once: a second answer finds nothing.
    EXPECT_EQ(send("POST", "/user/relationship/2002/accept"), 404);

    const json teachers =
        asStudent(server.issueToken("newstudent"), "/user/relationship?type=teacher");
    ASSERT_TRUE(teachers.is_array());
    ASSERT_FALSE(teachers.empty());
    EXPECT_EQ(teachers.back().value("id", 0), 1001);
    const json history = asStudent(server.issueToken("qqstudent"), "/user/relationship/invite");
    ASSERT_TRUE(history.is_array() && history.size() == 1u);
    EXPECT_EQ(history[0].value("status", ""), "reject");
    EXPECT_EQ(history[0].value("message", ""), "人满了");
}

}  // namespace
