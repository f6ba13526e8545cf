// The local learning service over real loopback HTTP: routes and their answers, the sample
// content, the request log and the fault switches.

#include "base/Crypto.h"
#include "base/RealTimeLimits.h"
#include "devserver/ContentStore.h"
#include "devserver/HttpListener.h"
#include "devserver/PushChannel.h"
#include "devserver/Server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

using devserver::BodyFault;
using devserver::ContentStore;
using devserver::RouteOverride;
using devserver::Server;
using json = nlohmann::json;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each test has a server, client and
// tokens of its own. Tests send requests over loopback with the client and also call the server
// object directly to set overrides, read the request log or look up tokens. Both ends live in one
// process, so a test can compare what a client receives with what the server holds.
class DevServerTest : public ::testing::Test {
  protected:
    // The order matters: the port is known only once the server runs, the client needs the port,
    // and the logins need the client. A fatal failure here makes GoogleTest skip the test body, so
    // tests can count on a running server and two tokens.
    void SetUp() override {
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide.
        ASSERT_TRUE(server.start(0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        // The scale stretches the limit on slow machines: a scale of 1.5 gives 45 s. The cast
        // drops any fraction of a second.
        client->set_read_timeout(static_cast<time_t>(30 * base::realTimeLimitScale()), 0);
        teacherToken = loginToken("teacher");
        studentToken = loginToken("student");
        // A refused login is caught here; otherwise it would show up later as puzzling 401 answers
        // in unrelated checks.
        ASSERT_FALSE(teacherToken.empty());
        ASSERT_FALSE(studentToken.empty());
        // The two logins above are in the request log by now. Clearing it lets a test count from
        // zero, as the one that expects exactly four records does.
        server.clearRequests();
    }

    // The token a login of a sample account answers ("" when refused).
    std::string loginToken(const std::string& user) {
        // Names other than "teacher" are all sent with the student's password. That fits "student"
        // and "newstudent"; an account with another password gets an empty token here, so tests
        // take its token from issueToken instead.
        const std::string password = user == "teacher" ? "teach123" : "learn123";
        auto r = client->Post("/login", "username=" + user + "&password=" + password,
                              "application/x-www-form-urlencoded");
        // The result is false when no response came at all, and reading the body would then go
        // through a null pointer.
        if (!r) return {};
        // With the last argument false a body that is no JSON gives a discarded value instead of
        // an exception. It is not an object, so the next line turns it into an empty token.
        const json answer = json::parse(r->body, nullptr, false);
        return answer.is_object() ? answer.value("access_token", "") : "";
    }

    // Takes a path on the server, query included. The result is empty when no answer came, so a
    // caller that expects one checks it before using the arrow.
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        return client->Get(path.c_str(), headers);
    }
    // Adds the teacher's token as a query parameter, joined to whatever query the path has:
    // "/catalog" becomes "/catalog?access_token=...", while "/book?catalog_id=101" gets
    // "&access_token=...".
    httplib::Result getWithToken(const std::string& path, const httplib::Headers& headers = {}) {
        const char* join = path.find('?') == std::string::npos ? "?" : "&";
        return get(path + join + "access_token=" + teacherToken, headers);
    }
    // The result must hold a response, because the body is read through it. A body that is no JSON
    // comes back as a discarded value, which tests can ask for with is_discarded().
    static json parse(const httplib::Result& r) { return json::parse(r->body, nullptr, false); }

    // Declared before the client, so it is destroyed after it: the client's connection is gone
    // before the server object goes.
    Server server;
    std::unique_ptr<httplib::Client> client;
    std::string teacherToken, studentToken;  // issued by logins of the sample accounts
};

// ---------------------------------------------------------------------------------------------

TEST_F(DevServerTest, PingAnswersPongAndAddressesUseThePort) {
    auto r = get("/ping");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "pong");
    // The server was started on port 0, so a positive number shows that port() reports the port
    // really bound and not the one asked for.
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(server.assetHost(), "127.0.0.1:" + std::to_string(server.port()) + "/assets");
    EXPECT_FALSE(server.start(0)) << "a running server does not start twice";
}

TEST_F(DevServerTest, StopClosesTheListenerAndTheServerCanStartAgain) {
    server.stop();
    EXPECT_FALSE(server.isRunning());
    // With the listener gone the request gets no response, so the result itself is false; there is
    // no status to look at.
    EXPECT_FALSE(get("/ping"));
    server.stop();  // twice is harmless
    ASSERT_TRUE(server.start(0));
    // The restart asked for port 0 again and may have been given another port. The fixture's
    // client still points at the first one, so a new client is needed.
    httplib::Client again("127.0.0.1", server.port());
    auto r = again.Get("/ping");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "pong");
}

TEST_F(DevServerTest, LoginAnswersByFormOrJson) {
    struct Case {
        const char* name;
        std::string body;
        const char* contentType;
        bool success;
        bool requirePasswordChange;
    };
    // The cases cover both body formats, a user name in another letter case, an account that must
    // change its password, and three refusals. An empty body is refused like a wrong password and
    // is not treated as a malformed request.
    const std::vector<Case> cases = {
        {"form", "username=teacher&password=teach123", "application/x-www-form-urlencoded", true,
         false},
        {"json", R"({"username":"teacher","password":"teach123"})", "application/json", true,
         false},
        {"name in capitals", "username=TEACHER&password=teach123",
         "application/x-www-form-urlencoded", true, false},
        {"must change password", "username=newteacher&password=change123",
         "application/x-www-form-urlencoded", true, true},
        {"wrong password", "username=teacher&password=nope", "application/x-www-form-urlencoded",
         false, false},
        {"unknown user", "username=nobody&password=teach123", "application/x-www-form-urlencoded",
         false, false},
        {"empty body", "", "application/x-www-form-urlencoded", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = client->Post("/login", c.body, c.contentType);
        // Stops the test if there is no response, because the lines below read through the result.
        ASSERT_TRUE(r);
        // A refused login is an ordinary answer: the client shows "msg" for any code but "success".
        EXPECT_EQ(r->status, 200);
        const json answer = parse(r);
        ASSERT_TRUE(answer.is_object());
        if (c.success) {
            EXPECT_EQ(answer["code"], "success");
            EXPECT_FALSE(answer["access_token"].get<std::string>().empty());
            EXPECT_TRUE(answer["id"].is_number_integer());
            EXPECT_EQ(answer["requirePasswordChange"], c.requirePasswordChange);
            // An account that must change its password still logs in and still gets a token; the
            // flag and a message come on top of the normal success answer.
            if (c.requirePasswordChange) {
                EXPECT_FALSE(answer["msg"].get<std::string>().empty());
            }
        } else {
            EXPECT_NE(answer["code"], "success");
            EXPECT_FALSE(answer["msg"].get<std::string>().empty());
            // A client could take the mere presence of a token for a login, so a refusal must not
            // carry the field at all, not even empty.
            EXPECT_FALSE(answer.contains("access_token"));
        }
    }
}

TEST_F(DevServerTest, EachEditionLogsInOnlyItsOwnKindOfAccount) {
    struct Case {
        const char* agent;
        const char* user;
        const char* password;
        bool success;
    };
    // Each edition is tried with both kinds of account, and the passwords are right in each row,
    // so a refusal can only come from the User-Agent. The last row names no edition and is let in.
    const std::vector<Case> cases = {
        {"Pelinor/1.0 (Linux; teacher)", "teacher", "teach123", true},
        {"Pelinor/1.0 (Linux; teacher)", "student", "learn123", false},
        {"Pelinor/1.0 (Linux; student)", "student", "learn123", true},
        {"Pelinor/1.0 (Linux; student)", "teacher", "teach123", false},
        // A client that names no edition (a script, an older app) is not judged by it.
        {"Pelinor/1.0 (Linux)", "student", "learn123", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.agent) + " " + c.user);
        auto r = client->Post("/login", {{"User-Agent", c.agent}},
                              std::string("username=") + c.user + "&password=" + c.password,
                              "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        const json answer = parse(r);
        // Comparing the two truth values checks both directions in one line: an accepted login
        // must say "success" and a refused one must say something else.
        EXPECT_EQ(answer["code"] == "success", c.success);
        if (!c.success) {
            EXPECT_FALSE(answer["msg"].get<std::string>().empty());
            EXPECT_FALSE(answer.contains("access_token"));
        }
    }
}

// A registration makes an account of the kind of the edition it came from, which that edition
// then logs in and the other refuses.
TEST_F(DevServerTest, ARegistrationMakesAnAccountOfItsEditionsKind) {
    struct Case {
        const char* agent;
        const char* user;
        const char* ownEdition;
        const char* otherEdition;
    };
    // The two rows mirror each other: the edition that is the owner in one is the stranger in the
    // other. The accounts do not exist beforehand; the signup in the loop makes them.
    const std::vector<Case> cases = {
        {"Pelinor/1.0 (Linux; student)", "fresh.student@pelinor.test",
         "Pelinor/1.0 (Linux; student)", "Pelinor/1.0 (Linux; teacher)"},
        {"Pelinor/1.0 (Linux; teacher)", "fresh.teacher@pelinor.test",
         "Pelinor/1.0 (Linux; teacher)", "Pelinor/1.0 (Linux; student)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // One form body serves the signup and both logins, so the credentials cannot differ
        // between the three requests.
        const std::string form = std::string("username=") + c.user + "&password=fresh123";
        auto signup = client->Post("/signup", {{"User-Agent", c.agent}}, form,
                                   "application/x-www-form-urlencoded");
        ASSERT_TRUE(signup);
        // Signup reports under "status", while login reports under "code". Without the new account
        // neither login below would mean anything, so a failure ends the test here.
        ASSERT_EQ(parse(signup)["status"], "success");
        auto own = client->Post("/login", {{"User-Agent", c.ownEdition}}, form,
                                "application/x-www-form-urlencoded");
        ASSERT_TRUE(own);
        EXPECT_EQ(parse(own)["code"], "success");
        auto other = client->Post("/login", {{"User-Agent", c.otherEdition}}, form,
                                  "application/x-www-form-urlencoded");
        ASSERT_TRUE(other);
        // The password is right, so the answer must be the code for the wrong kind of account and
        // not the one for a bad login.
        EXPECT_EQ(parse(other)["code"], "USER_ROLE_ERROR");
    }
}

TEST_F(DevServerTest, EachFamilyOfRoutesRefusesTheOtherKindOfAccount) {
    struct Case {
        const char* route;
        std::string token;
        int status;
    };
    // The tokens are valid in each row, which is why a refusal is 403 and not 401: the caller is
    // known but is of the wrong kind. The rows with 200 show that the same routes do answer the
    // kind they belong to.
    const std::vector<Case> cases = {
        {"/teacher/exercise/c1", studentToken, 403},
        {"/teacher/preference", studentToken, 403},
        {"/group", studentToken, 403},
        {"/nogroup", studentToken, 403},
        {"/student/publication/c1", teacherToken, 403},
        {"/event/statistic/score/list", teacherToken, 403},
        {"/teacher/exercise/c1", teacherToken, 200},
        {"/group", teacherToken, 200},
        {"/student/publication/c1", studentToken, 200},
        // Shared routes answer both kinds.
        {"/user/me", studentToken, 200},
        {"/catalog", studentToken, 200},
        {"/event/statistic/achievement", teacherToken, 200},
        {"/event/statistic/achievement", studentToken, 200},
    };
    for (const auto& c : cases) {
        // The trace names the kind of account by comparing tokens, so a failure report reads
        // "teacher" or "student" and not a long token.
        SCOPED_TRACE(std::string(c.route) + " " +
                     (c.token == teacherToken ? "teacher" : "student"));
        auto r = get(std::string(c.route) + "?access_token=" + c.token);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
    }
}

TEST_F(DevServerTest, AConsumedNoticeIsNoLongerListed) {
    // Fetches the list anew on each call, so the same lambda shows the state before and after the
    // consume. A notice without an id would enter the set as 0 and make the comparison fail.
    auto ids = [&] {
        std::set<int> listed;
        const json notices = parse(getWithToken("/notification/list"));
        for (const auto& n : notices) {
            listed.insert(n.value("id", 0));
            // A verification result carries the text its alert shows.
            if (n.value("type", "") == "VERIFY_PASS") {
                EXPECT_FALSE(n.value("body", "").empty());
            }
        }
        return listed;
    };
    EXPECT_EQ(ids(), (std::set<int>{7, 9}));
    auto r = client->Post(("/notification/consume?access_token=" + teacherToken).c_str(), "id=9",
                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The consumed notice 9 is gone and 7 stays: consuming one id leaves the others listed.
    EXPECT_EQ(ids(), (std::set<int>{7}));
}

TEST_F(DevServerTest, DevicesAreBoundToTheirOwnUsersAndAnsweredApplicationsBecomeNotices) {
    const char* form = "application/x-www-form-urlencoded";
    // Returns -1 when no answer came, so a lost connection shows as a failed comparison with a
    // status and does not end in reading an empty result.
    auto post = [&](const std::string& path, const std::string& body) {
        auto r = client->Post(path.c_str(), body, form);
        return r ? r->status : -1;
    };
    // A token needs a registered device and a known type; a bind only the token's own user.
    EXPECT_EQ(post("/token/addtoken", "deviceMark=d1&type=JPUSH_TOKEN&token=u2001%40localhost"),
              400);
    // Registering the device is what turns the refusal above into the acceptance below: the same
    // token form gets 400 before this call and 200 after it. In between, an unknown type and an
    // empty token are still refused.
    EXPECT_EQ(post("/device/add_device", "deviceMark=d1"), 200);
    EXPECT_EQ(post("/token/addtoken", "deviceMark=d1&type=OTHER&token=x"), 400);
    EXPECT_EQ(post("/token/addtoken", "deviceMark=d1&type=JPUSH_TOKEN&token="), 400);
    EXPECT_EQ(post("/token/addtoken", "deviceMark=d1&type=JPUSH_TOKEN&token=u2001%40localhost"),
              200);
    const std::string student = studentToken;
    // The token belongs to user 2001, so binding the device to 1001 is refused with 403, while the
    // same form with 2001 is accepted.
    EXPECT_EQ(post("/relationship/bind?access_token=" + student, "deviceMark=d1&userId=1001"), 403);
    EXPECT_EQ(post("/relationship/bind?access_token=" + student, "deviceMark=d1&userId=2001"), 200);
    // The form carried %40, which decodes to the at sign. The address is listed for the user once
    // the device holds the token and is bound to him.
    EXPECT_EQ(server.pushChannel().addressesOf(2001), std::vector<std::string>{"u2001@localhost"});

    // The student applies to another teacher, who accepts: a notice for the student, in his list
    // and sent his way (no chat server here: it is not delivered).
    EXPECT_EQ(post("/user/relationship/1002?access_token=" + student, "message=hi"), 200);
    // Gives a token for this account directly, without a login, since loginToken would send the
    // wrong password for it.
    const std::string teacher = server.issueToken("newteacher");
    // The path names the other party in both calls: the student applied to 1002, and that teacher
    // now accepts 2001.
    EXPECT_EQ(post("/user/relationship/2001/accept?access_token=" + teacher, ""), 200);
    const json notices = parse(get("/notification/list?access_token=" + student));
    const auto pass = std::find_if(notices.begin(), notices.end(), [](const json& n) {
        return n.value("type", "") == "USER_RELATIONSHIP_PASS";
    });
    // The iterator is dereferenced below, so a missing notice must end the test here; the message
    // prints the list that came instead.
    ASSERT_NE(pass, notices.end()) << notices.dump();
    EXPECT_EQ((*pass)["source"].value("id", 0), 1002);
    EXPECT_EQ((*pass)["source"].value("type", ""), "TEACHER");
    // Waiting until the push channel is idle keeps the check of the deliveries from running ahead
    // of the work that the request above set off.
    ASSERT_TRUE(server.pushChannel().waitUntilIdle(10));
    const auto deliveries = server.pushChannel().deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].address, "u2001@localhost");
    // The attempt is recorded with its address and payload even though nothing could be sent,
    // which is how the notice can be checked without a chat server.
    EXPECT_FALSE(deliveries[0].sent);
    EXPECT_EQ(json::parse(deliveries[0].payload).value("title", ""), "申请结果");
    // A lesson the teacher releases to the student is a notice too.
    EXPECT_EQ(
        post("/course/recommend/manual?access_token=" + teacher, "lesson_ids=c1&user_ids=2001"),
        200);
    ASSERT_TRUE(server.pushChannel().waitUntilIdle(10));
    // The newest notice is the last in the list, so back() is the lesson release and not the
    // earlier acceptance.
    const json released = server.pushChannel().noticesOf(2001).back();
    EXPECT_EQ(released.value("type", ""), "COURSE_RECOMMEND");
    EXPECT_EQ(released["lesson_ids"], json::array({"c1"}));
    // One delivery for the acceptance and one for the release. Deliveries add up over the test and
    // are not reset between the two.
    EXPECT_EQ(server.pushChannel().deliveries().size(), 2u);
    // Another user's list does not have them.
    for (const auto& n : parse(getWithToken("/notification/list")))
        EXPECT_NE(n.value("type", ""), "USER_RELATIONSHIP_PASS");

    // Unbound, the device gets nothing more.
    EXPECT_EQ(post("/relationship/unbind?access_token=" + student, "deviceMark=d1&userId=2001"),
              200);
    // Bind and unbind are opposites: after the unbind the user has no address left, although the
    // device and its token were registered before the bind.
    EXPECT_TRUE(server.pushChannel().addressesOf(2001).empty());
}

TEST_F(DevServerTest, FeedbackIsKeptPerAccountAndAnsweredAndBadMessagesAreRefused) {
    const char* form = "application/x-www-form-urlencoded";
    // The 8 signature bytes of a PNG file followed by 16 zero bytes make 24 bytes, or 32 Base64
    // characters without padding. There is no real image behind the signature, and the service is
    // still expected to take it.
    const std::string png =
        base::crypto::base64Encode(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(16, '\0'));
    std::string pngField;  // as a form value
    // In a form a plus sign means a space and an equals sign parts name and value, so the Base64
    // characters that could be misread are percent-encoded. An unescaped plus would reach the
    // service as a space and spoil the picture.
    for (const char ch : png) {
        if (ch == '+')
            pngField += "%2B";
        else if (ch == '/')
            pngField += "%2F";
        else if (ch == '=')
            pngField += "%3D";
        else
            pngField += ch;
    }
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // Two encoded spaces count as empty, and 501 letters are too many. "%25%25%25" arrives as
    // three percent signs, which are no Base64. A picture alone, without text, is a valid message.
    const std::vector<Case> cases = {
        {"empty", "content=%20%20", 400},
        {"too long", "content=" + std::string(501, 'a'), 400},
        {"not a picture", "content=x&picture=" + base::crypto::base64Encode("GIF89a...."), 400},
        {"not Base64", "content=x&picture=%25%25%25", 400},
        {"text", "content=%E5%A5%BD", 200},
        {"picture only", "picture=" + pngField, 200},
    };
    for (const auto& c : cases) {
        auto r = client->Post(("/feedback?access_token=" + teacherToken).c_str(), c.body, form);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->status, c.status) << c.name << ": " << r->body;
    }
    const json mine = parse(getWithToken("/feedback"))["messages"];
    // The two accepted messages each get an answer from the service, which makes four entries:
    // text, answer, picture, answer. The four refused ones left nothing behind.
    ASSERT_EQ(mine.size(), 4u) << mine.dump();
    EXPECT_EQ(mine[0].value("role", ""), "user");
    EXPECT_EQ(mine[0].value("content", ""), "好");
    EXPECT_EQ(mine[1].value("role", ""), "service");
    const std::string picture = mine[2].value("picture", "");
    const std::string prefix = server.baseURL() + "/feedback/picture/";
    // Searching backwards from position 0 finds the prefix only at the very start, so this tests
    // that the picture address begins with this server's own address.
    ASSERT_EQ(picture.rfind(prefix, 0), 0u) << picture;
    // The client takes paths and not full addresses, so the server's address is cut off the front
    // again. No token is sent: the picture opens by its address alone.
    auto bytes = get(picture.substr(server.baseURL().size()));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(bytes->body.substr(0, 4), "\x89PNG");
    // The id has the right form but belongs to no picture, so the answer is 404.
    EXPECT_EQ(get("/feedback/picture/" + std::string(32, '0'))->status, 404);
    // Another account's conversation is its own.
    EXPECT_TRUE(parse(get("/feedback?access_token=" + studentToken))["messages"].empty());
}

TEST_F(DevServerTest, ATeachersPreferenceIsKeptAndBadFormsAreRefused) {
    const std::string path = "/teacher/preference?access_token=" + teacherToken;
    const char* form = "application/x-www-form-urlencoded";
    struct Case {
        const char* what;
        const char* body;
        int status;
    };
    // A missing grade, a level that is not a number and a level of 0 each refuse the whole form.
    // They are posted before the first read, so a refused form that had been saved could show
    // there.
    const Case refused[] = {
        {"no grade", "relation_material=pep&difficulties=1", 400},
        {"a level that is no number", "fit_grade=3&difficulties=hard", 400},
        {"level 0", "fit_grade=3&difficulties=0", 400},
    };
    for (const Case& c : refused) {
        auto r = client->Post(path.c_str(), c.body, form);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what;
    }
    // Before a save the sample answers; afterwards the saved preference, levels in order.
    EXPECT_EQ(parse(getWithToken("/teacher/preference")).value("fit_grade", ""), "3");
    // The levels are sent as a repeated field, which becomes a list. They come back as 4 and then
    // 2, in the order sent and not sorted.
    auto saved = client->Post(path.c_str(), "fit_grade=7&difficulties=4&difficulties=2", form);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200);
    const json answer = parse(getWithToken("/teacher/preference"));
    EXPECT_EQ(answer.value("fit_grade", ""), "7");
    // The form had no relation_material, and the saved preference holds an empty text for it. The
    // default "?" would show if the key were missing altogether.
    EXPECT_EQ(answer.value("relation_material", "?"), "");
    EXPECT_EQ(answer["difficulties"], json::array({"4", "2"}));
}

TEST_F(DevServerTest, LoginTokenOpensTheProfile) {
    auto login = client->Post("/login", "username=student&password=learn123",
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    // The JSON value converts to a string here and throws if the login was refused and the field
    // is missing.
    const std::string token = parse(login)["access_token"];
    // Each login is given a token of its own, which names its account.
    EXPECT_NE(token, studentToken);
    // A token given out earlier keeps naming its account after further logins, so the new token
    // and the one from SetUp are both known to the server at once.
    EXPECT_EQ(server.accountOfToken(token), "student");
    EXPECT_EQ(server.accountOfToken(teacherToken), "teacher");
    auto r = get("/user/me?access_token=" + token);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const json me = parse(r);
    EXPECT_EQ(me["username"], "student");
    // Only the presence of these fields is checked, since their values depend on the sample
    // account. A field renamed or dropped from the profile fails here by name.
    for (const char* key :
         {"realname", "figure_url", "email", "nickname", "queue", "easemob_username",
          "easemob_password", "id", "user_role", "is_star_teacher", "is_certified_teacher",
          "current_login_type", "signup_time", "client_tasks"}) {
        EXPECT_TRUE(me.contains(key)) << key;
    }
    // The profile is built from the account, which also has a password, so it is checked that
    // neither the password nor the token leaks into the answer.
    EXPECT_FALSE(me.contains("password"));
    EXPECT_FALSE(me.contains("access_token"));
    // Queue addresses point back at this server.
    EXPECT_EQ(me["queue"]["event_queue_url"], server.baseURL() + "/queue");
    for (const char* key : {"event_queue_name", "log_queue_name", "log_queue_url"}) {
        EXPECT_TRUE(me["queue"].contains(key)) << key;
    }
}

TEST_F(DevServerTest, TokenGuardedRoutesAnswer401WithoutAValidToken) {
    const std::vector<std::string> routes = {"/user/me",
                                             "/catalog",
                                             "/book?catalog_id=101",
                                             "/book/7",
                                             "/course/c1/data",
                                             "/teacher/exercise/c1",
                                             "/student/publication/c1",
                                             "/pebase/lesson/c1/challenge",
                                             "/teacher/preference",
                                             "/report/catalog/course/finished",
                                             "/course/teacher/catalog/101",
                                             "/course/teacher/catalog/101/group/301",
                                             "/group",
                                             "/config"};
    for (const auto& route : routes) {
        SCOPED_TRACE(route);
        const char* join = route.find('?') == std::string::npos ? "?" : "&";
        // The sample accounts' former fixed tokens open nothing: only a login's token does.
        for (const std::string& suffix : {std::string(), std::string(join) + "access_token=forged",
                                          std::string(join) + "access_token=dev-token-teacher",
                                          std::string(join) + "access_token=dev-token-student"}) {
            auto r = get(route + suffix);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 401);
            EXPECT_EQ(parse(r)["code"], "unauthorized");
        }
        // A student's route answers the student's token.
        const bool student = route.rfind("/student/", 0) == 0;
        auto ok =
            student ? get(route + join + "access_token=" + studentToken) : getWithToken(route);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->status, 200);
        // A route that answers 200 must also send a body that parses; a discarded value means it
        // was no JSON.
        EXPECT_FALSE(parse(ok).is_discarded()) << ok->body;
    }
}

TEST_F(DevServerTest, CatalogBooksAndLessonsHaveTheShapesTheLibraryReads) {
    const json catalogs = parse(getWithToken("/catalog"));
    ASSERT_TRUE(catalogs.is_array());
    ASSERT_GE(catalogs.size(), 2u);
    // Collects the ids over all the catalogues. As a set it counts a book listed in two of them
    // once, and it supplies the books whose lessons are opened further down.
    std::set<std::string> bookIds;
    for (const auto& catalog : catalogs) {
        for (const char* key : {"id", "name", "summary", "image"})
            EXPECT_TRUE(catalog.contains(key)) << key;
        const json books = parse(
            getWithToken("/book?catalog_id=" + std::to_string(catalog["id"].get<long long>())));
        ASSERT_TRUE(books.is_array());
        ASSERT_FALSE(books.empty()) << "every sample catalogue has a book";
        for (const auto& book : books) {
            for (const char* key : {"id", "name", "lastModified", "cover_v2", "locked"}) {
                EXPECT_TRUE(book.contains(key)) << key;
            }
            bookIds.insert(std::to_string(book["id"].get<long long>()));
        }
    }
    EXPECT_EQ(bookIds.size(), 2u);

    const json counts = parse(getWithToken("/report/catalog/course/finished"));
    ASSERT_TRUE(counts.is_array());
    for (const auto& c : counts) EXPECT_TRUE(c.contains("catalog_id") && c.contains("count"));

    // Every lesson of every book opens: course data and its resource list.
    for (const auto& bookId : bookIds) {
        const json lessons = parse(getWithToken("/book/" + bookId));
        ASSERT_TRUE(lessons.is_object());
        ASSERT_TRUE(lessons.contains("lastModified"));
        ASSERT_TRUE(lessons["list"].is_array());
        // The list is copied into a vector that grows while it is walked. A group puts its inner
        // lessons at the end, and the loop reaches them later, since it reads the size again on
        // each round: with a group of 3 among 2 entries the size goes from 2 to 5.
        std::vector<json> entries(lessons["list"].begin(), lessons["list"].end());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Taken as a copy and not as a reference: the push_back calls below may move the
            // vector's storage while entry["list"] is still being read.
            const json entry = entries[i];
            if (entry.contains("list")) {  // a group of lessons
                for (const auto& inner : entry["list"]) entries.push_back(inner);
                // A group has no course data of its own, so the lesson checks below are skipped
                // for it.
                continue;
            }
            const std::string id = entry["id"];
            SCOPED_TRACE(id);
            for (const char* key : {"name", "lastModified", "cover", "course_type", "difficulty"}) {
                EXPECT_TRUE(entry.contains(key)) << key;
            }
            // An exam-only lesson has no course data: its exam items are the whole course.
            auto data = getWithToken("/teacher/exercise/" + id);
            ASSERT_TRUE(data);
            // A 404 is accepted here on one condition: the lesson must then have at least one exam
            // item, or it would open to nothing.
            if (data->status == 404) {
                const json exams = parse(getWithToken("/pebase/lesson/" + id + "/challenge"));
                EXPECT_TRUE(exams.is_array() && !exams.empty()) << "a lesson without any content";
                continue;
            }
            const json course = parse(data);
            ASSERT_TRUE(course.is_object());
            // The course data must name the lesson it was asked for, which catches a file stored
            // under the wrong id.
            EXPECT_EQ(course["id"], id);
            EXPECT_TRUE(course["exercises"].is_array());
            EXPECT_TRUE(course["types"].is_array());
            const json resources = parse(getWithToken("/course/" + id + "/data"));
            ASSERT_TRUE(resources.is_array());
            // Each entry must have the form of a resource id. That the resource behind it exists
            // is checked in EveryResourceIsNamedByItsMd5AndServedOnEveryDataRoute.
            for (const auto& rid : resources)
                EXPECT_TRUE(ContentStore::isResourceId(rid.get<std::string>()));
        }
    }
    auto missingBook = getWithToken("/book/99999");
    ASSERT_TRUE(missingBook);
    EXPECT_EQ(missingBook->status, 404);
    // An unknown catalogue gives an empty list, unlike an unknown book, which gives 404.
    const json empty = parse(getWithToken("/book?catalog_id=555"));
    EXPECT_TRUE(empty.is_array() && empty.empty());
}

// The sample courses and exam items must between them show the page engine every kind of page.
TEST_F(DevServerTest, SampleCoursesCoverEveryPageKind) {
    std::set<long long> types;
    std::set<long long> subtypes;
    std::set<std::string> typeStrings;
    std::set<std::string> examTypes;
    // The four lessons are judged together: one lesson may lack a kind of page as long as another
    // has it.
    for (const char* id : {"c1", "c2", "c3", "c4"}) {
        const json course = parse(getWithToken(std::string("/teacher/exercise/") + id));
        ASSERT_TRUE(course.is_object()) << id;
        std::vector<json> pages(course["exercises"].begin(), course["exercises"].end());
        // Listening pages are kept in a list of their own and are optional, so they are added to
        // the same vector and counted like the rest.
        if (course.contains("listening"))
            pages.insert(pages.end(), course["listening"].begin(), course["listening"].end());
        for (const auto& page : pages) {
            // A page without a type counts as type 0. The other fields are collected only where
            // present, so a missing subtype is not mistaken for subtype 0.
            types.insert(page.value("type", 0LL));
            if (page.contains("subtype")) subtypes.insert(page["subtype"].get<long long>());
            if (page.contains("type_string"))
                typeStrings.insert(page["type_string"].get<std::string>());
            if (page.contains("examtype")) examTypes.insert(page["examtype"].get<std::string>());
        }
        const json exams = parse(getWithToken(std::string("/pebase/lesson/") + id + "/challenge"));
        ASSERT_TRUE(exams.is_array()) << id;
        // Exam kinds come from two places, the "examtype" of a page and the "type" of an exam
        // item, and both go into the same set.
        for (const auto& item : exams) examTypes.insert(item["type"].get<std::string>());
    }
    // Page types 0 to 14 must each occur at least once; the message names the one that is missing.
    for (long long t = 0; t <= 14; ++t) EXPECT_TRUE(types.count(t)) << "page type " << t;
    for (long long t : {200, 500, 501, 502, 503, 504})
        EXPECT_TRUE(types.count(t)) << "student type " << t;
    // No plain content page (subtype 0): it shows a teacher nothing but the background, and a
    // sample lesson has no empty page.
    for (long long s : {11, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                        114, 200, 201}) {
        EXPECT_TRUE(subtypes.count(s)) << "subtype " << s;
    }
    // Subtype 50 has to stay in the samples although no page is made for it, because it is what
    // brings up the fallback page.
    EXPECT_TRUE(subtypes.count(50)) << "an unknown subtype for the fallback page";
    // A type-0 record of subtype n shows as type n: one of each that the tabs 0, 9, 10 reach.
    for (long long s : {1, 2, 3, 4, 5, 6, 7, 8, 14})
        EXPECT_TRUE(subtypes.count(s)) << "subtype " << s;
    for (const char* s : {"complex", "content_scene_video", "listening_group_cover",
                          "group_test_item_picture", "content_scene", "content_scene_audio"}) {
        EXPECT_TRUE(typeStrings.count(s)) << s;
    }
    for (const char* s :
         {"multiple_choice", "jumbled_sentence", "reading_comprehension", "essay"}) {
        EXPECT_TRUE(examTypes.count(s)) << s;
    }
}

TEST_F(DevServerTest, EveryResourceIsNamedByItsMd5AndServedOnEveryDataRoute) {
    // The folder is read straight from disk, so the test covers the files that are there and not
    // just those a course lists.
    const fs::path folder = fs::path(server.contentRoot()) / "res";
    int count = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
        // The file name without its suffix is the resource id; the suffix is used further down to
        // judge the content type.
        const std::string id = file.path().stem().string();
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // The name must be the MD5 of the content, so a file that is edited without being renamed
        // fails here.
        EXPECT_EQ(ContentStore::md5Hex(bytes), id);
        // The same id is asked for on four routes and must give the same bytes. The last is a
        // student's route opened with the teacher's token: resource data is served to both kinds
        // of account, although the publication itself is not.
        for (const std::string& path :
             {"/res/" + id, "/teacher/exercise/c1/data/" + id, "/teacher/exercise/data/data/" + id,
              "/student/publication/c3/data/" + id}) {
            auto r = getWithToken(path);
            ASSERT_TRUE(r) << path;
            EXPECT_EQ(r->status, 200) << path;
            EXPECT_EQ(ContentStore::md5Hex(r->body), id) << path;
        }
        const std::string ext = file.path().extension().string();
        // This request carries no token, so the plain resource route answers without one.
        const std::string type = get("/res/" + id)->get_header_value("Content-Type");
        if (ext == ".mp4") {
            EXPECT_EQ(type.rfind("video", 0), 0u)
                << "the client stores video answers with the mp4 suffix";
        } else if (ext == ".png") {
            EXPECT_EQ(type, "image/png");
        } else if (ext == ".wav") {
            EXPECT_EQ(type.rfind("audio", 0), 0u);
        }
        ++count;
    }
    // With an empty or wrong folder the loop above would check nothing and pass; the count rules
    // that out.
    EXPECT_GT(count, 10);

    // Every resource a course lists exists; upper-case ids are the same resource.
    for (const char* course : {"c1", "c2", "c3", "c4"}) {
        for (const auto& rid : parse(getWithToken(std::string("/course/") + course + "/data"))) {
            std::string upper = rid.get<std::string>();
            // The conversion goes through unsigned char because toupper is undefined for a
            // negative char.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            auto r = get("/res/" + upper);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 200) << rid;
        }
    }
    // The id is well formed but names no file, so the answer is 404.
    auto missing = get("/res/0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(DevServerTest, ResourcesAnswerRangesAndEntityTags) {
    const std::string id = parse(getWithToken("/course/c1/data"))[0];
    auto whole = get("/res/" + id);
    ASSERT_TRUE(whole);
    // A reference into the first response, which lives to the end of the test; the cases below are
    // cut from these bytes.
    const std::string& bytes = whole->body;
    // The cases need more than 10 bytes so that "bytes=10-" has something to return; a shorter
    // resource would give 416 there and blame the range code.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");

    struct Case {
        std::string range;
        std::size_t from;
        std::size_t length;
    };
    // Both ends of an HTTP range are included, so 0-9 is ten bytes. A range without an end runs to
    // the last byte, and one without a start counts from the end: -5 gives the last five bytes.
    const std::vector<Case> cases = {
        {"bytes=0-9", 0, 10},
        {"bytes=10-", 10, bytes.size() - 10},  // resuming a partial download
        {"bytes=-5", bytes.size() - 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        auto r = get("/res/" + id, {{"Range", c.range}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 206);
        EXPECT_EQ(r->body, bytes.substr(c.from, c.length));
        // The header names first and last byte and the full size. From 0 with length 10 gives
        // "bytes 0-9/" and the size, hence the minus one.
        EXPECT_EQ(r->get_header_value("Content-Range"), "bytes " + std::to_string(c.from) + "-" +
                                                            std::to_string(c.from + c.length - 1) +
                                                            "/" + std::to_string(bytes.size()));
    }
    // The range starts 100 bytes past the end, so nothing in it can be served and the answer is
    // 416 rather than an empty 206.
    auto beyond =
        get("/res/" + id, {{"Range", "bytes=" + std::to_string(bytes.size() + 100) + "-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);

    const std::string etag = whole->get_header_value("ETag");
    // The entity tag is the id in quotes. Since the id is the MD5 of the content, a changed
    // resource has another tag.
    EXPECT_EQ(etag, "\"" + id + "\"");
    auto same = get("/res/" + id, {{"If-None-Match", etag}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 304);
    EXPECT_TRUE(same->body.empty());
    // A tag that does not match must bring the full answer; otherwise a client would keep an
    // outdated copy.
    auto other = get("/res/" + id, {{"If-None-Match", "\"old\""}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
}

TEST_F(DevServerTest, CatalogAndBookListAnswer304ForTheirOwnEntityTag) {
    for (const std::string& route : {std::string("/catalog"), std::string("/book?catalog_id=101"),
                                     std::string("/pebase/lesson/c1/challenge")}) {
        SCOPED_TRACE(route);
        auto first = getWithToken(route);
        ASSERT_TRUE(first);
        const std::string etag = first->get_header_value("ETag");
        ASSERT_FALSE(etag.empty());
        // The tag is sent back exactly as received, quotes included. A match gives 304 with an
        // empty body, and the client uses the copy it has.
        auto again = getWithToken(route, {{"If-None-Match", etag}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304);
        EXPECT_TRUE(again->body.empty());
    }
    // Two book lists must not share a tag, or a client that has one list cached would be told that
    // the other is unchanged.
    auto otherCatalog = getWithToken("/book?catalog_id=201");
    EXPECT_NE(otherCatalog->get_header_value("ETag"),
              getWithToken("/book?catalog_id=101")->get_header_value("ETag"));
}

TEST_F(DevServerTest, AssetServerPublishesVersionListAndFiles) {
    auto version = get("/assets/res/res.version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_FALSE(version->body.empty());

    const json list = parse(get("/assets/res/res.json"));
    ASSERT_TRUE(list["files"].is_array());
    bool hasExcludes = false;
    bool hasCover = false;
    // Every file in the list is fetched and its MD5 compared with the one listed, so a file
    // changed without updating the list is found here.
    for (const auto& entry : list["files"]) {
        const std::string file = entry["file"];
        SCOPED_TRACE(file);
        EXPECT_TRUE(ContentStore::isSafeSubPath(file));
        auto r = get("/assets/res/" + file);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        EXPECT_EQ(ContentStore::md5Hex(r->body), entry["md5"].get<std::string>());
        // Each flag keeps its value once set, so one matching file anywhere in the list is enough.
        hasExcludes = hasExcludes || file == "excludes.txt";
        hasCover = hasCover || file.rfind("cover/", 0) == 0;
    }
    EXPECT_TRUE(hasExcludes);
    EXPECT_TRUE(hasCover);
    auto missing = get("/assets/res/config/none.json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(DevServerTest, TraversalAttemptsNeverLeaveTheContentFolder) {
    // The attempts go up by plain and by percent-encoded dots and slashes, since a check made
    // before decoding would miss the second kind. Some use an absolute path, a lone dot or an
    // encoded zero byte, and they cover asset, resource, book and lesson routes.
    const std::vector<std::string> attempts = {
        "/assets/res/../../users.json",
        "/assets/res/..%2F..%2Fusers.json",
        "/assets/res/%2e%2e/%2e%2e/users.json",
        "/assets/res/config/../../../users.json",
        "/assets/res//etc/passwd",
        "/assets/res/%2Fetc%2Fpasswd",
        "/assets/res/.",
        "/res/../users.json",
        "/res/..%2Fusers.json",
        "/book/7%2F..%2F..%2Fusers",
        "/teacher/exercise/..%2F..%2Fusers",
        "/teacher/exercise/c1%00.json",
        "/course/..%2Fusers/data",
        "/pebase/lesson/..%2F..%2Fusers/challenge",
    };
    for (const auto& path : attempts) {
        SCOPED_TRACE(path);
        // The teacher's token is valid, so a refusal comes from the path and not from a missing
        // login.
        auto r = getWithToken(path);
        ASSERT_TRUE(r);
        EXPECT_GE(r->status, 400);
        // The two searches look for text that the targeted files would contain. They would still
        // notice a leak if a file were sent along with an error status.
        EXPECT_EQ(r->body.find("teach123"), std::string::npos);
        EXPECT_EQ(r->body.find("root:"), std::string::npos);
    }
}

// These checks call static functions and a store of their own, so no server is started.
TEST(ContentStoreTest, ChecksNamesBeforeTheyBecomePaths) {
    struct Case {
        std::string text;
        bool segment;
        bool subPath;
    };
    // A segment is a single name, while a sub-path may have several parted by slashes, so
    // "cover/book_7.png" passes the second check only. Empty parts, dots alone, backslashes, names
    // outside ASCII and a name of 129 letters fail both. The text with a zero byte is built with
    // its length, as it would otherwise end at that byte.
    const std::vector<Case> cases = {
        {"c1", true, true},
        {"res.json", true, true},
        {"cover/book_7.png", false, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"../x", false, false},
        {"a/../b", false, false},
        {"/etc/passwd", false, false},
        {"a//b", false, false},
        {"a/", false, false},
        {"a\\b", false, false},
        {std::string("a\0b", 3), false, false},
        {"名字", false, false},
        {std::string(129, 'a'), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ContentStore::isSafeSegment(c.text), c.segment);
        EXPECT_EQ(ContentStore::isSafeSubPath(c.text), c.subPath);
    }
    // A resource id has 32 hexadecimal digits in either letter case. The refused texts have 31
    // digits, a "g" in the last place, or path characters.
    EXPECT_TRUE(ContentStore::isResourceId("0123456789abcdefABCDEF0123456789"));
    EXPECT_FALSE(ContentStore::isResourceId("0123456789abcdef0123456789abcde"));
    EXPECT_FALSE(ContentStore::isResourceId("0123456789abcdef0123456789abcdeg"));
    EXPECT_FALSE(ContentStore::isResourceId("../3456789abcdef0123456789abcdef0"));

    // A symbolic link inside the folder that points outside is not followed.
    const fs::path dir =
        fs::temp_directory_path() / ("pelinor-devserver-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process number would make create_symlink fail,
    // so it is removed first. The process number in the name keeps parallel runs apart.
    fs::remove_all(dir);
    fs::create_directories(dir / "inside");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the store reads it.
    std::ofstream(dir / "secret.txt") << "secret";
    std::ofstream(dir / "inside" / "plain.txt") << "plain";
    fs::create_symlink(dir / "secret.txt", dir / "inside" / "link.txt");
    // The root of the store is the inner folder, so secret.txt lies next to the root and outside
    // it. It can be named by the link or by "..", and both must read as nothing.
    ContentStore store(dir / "inside");
    EXPECT_EQ(store.read("plain.txt").value_or(""), "plain");
    EXPECT_FALSE(store.read("link.txt"));
    EXPECT_FALSE(store.read("../secret.txt"));
    fs::remove_all(dir);
}

TEST_F(DevServerTest, RecordsEveryRequestWithQueryFormHeadersAndBody) {
    // The query holds an encoded ampersand that must not split it, and the form has the same name
    // twice and a space written both as %20 and as a plus. The checks below look for the decoded
    // values.
    auto r = client->Post("/notification/unknown?access_token=tok&x=%26y",
                          {{"X-PE-Product", "com.pelinoredu.teacher:1.0.RELEASE.AppStore"}},
                          "id=7&id=9&name=a%20b+c", "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404) << "unknown routes answer 404 and are still recorded";
    // From here to the end of the test this name stands for the response and hides the alias for
    // the JSON type.
    auto json =
        client->Post("/login", R"({"username":"teacher","password":"teach123","tags":["a","b"]})",
                     "application/json");
    ASSERT_TRUE(json);
    // Each item is a field name, content, file name and content type. The first has no file name
    // and is a plain field; the second is a file.
    httplib::MultipartFormDataItems items = {{"key", "user/1/figure/2.jpg", "", ""},
                                             {"file", "JPEGDATA", "avatar.jpg", "image/jpeg"}};
    ASSERT_TRUE(client->Post("/upload", items));
    ASSERT_TRUE(client->Delete("/group/301?access_token=tok"));

    const auto log = server.requests();
    // The unknown route, the login, the upload and the delete make four. None of them is missing
    // because its token was unknown, and the logins of SetUp were cleared.
    ASSERT_EQ(log.size(), 4u);
    const auto& form = log[0];
    EXPECT_EQ(form.method, "POST");
    EXPECT_EQ(form.path, "/notification/unknown");
    EXPECT_EQ(form.queryValue("access_token"), "tok");
    EXPECT_EQ(form.queryValue("x"), "&y");
    EXPECT_EQ(form.formValues("id"), (std::vector<std::string>{"7", "9"}));
    EXPECT_EQ(form.formValue("name"), "a b c");
    // Header names are compared without regard to letter case: the header was sent with capitals
    // and is found here in lower case.
    EXPECT_EQ(form.header("x-pe-product"), "com.pelinoredu.teacher:1.0.RELEASE.AppStore");
    EXPECT_TRUE(form.hasHeader("Content-Type"));
    // The body is kept as it was sent, still encoded, next to the decoded form values.
    EXPECT_EQ(form.body, "id=7&id=9&name=a%20b+c");

    EXPECT_EQ(log[1].formValue("username"), "teacher");
    // A JSON body is logged as form values too: a text becomes one value and an array of texts
    // becomes several under the same name.
    EXPECT_EQ(log[1].formValues("tags"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log[2].formValue("key"), "user/1/figure/2.jpg");
    // For a file part the form value is its file name; the content is not given there.
    EXPECT_EQ(log[2].formValue("file"), "avatar.jpg");
    EXPECT_EQ(log[3].method, "DELETE");

    EXPECT_EQ(server.requestsTo("/login").size(), 1u);
    server.clearRequests();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DevServerTest, ForcedStatusesReplaceTheAnswer) {
    for (int status : {401, 404, 500}) {
        SCOPED_TRACE(status);
        // Setting an override for the same route again replaces the one before, so the loop need
        // not reset between statuses.
        server.setOverride("/catalog", RouteOverride::answering(status));
        auto r = getWithToken("/catalog");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, status);
        // A forced status comes with a JSON body that has a "code", so a client that parses error
        // answers can do so here as well.
        EXPECT_TRUE(parse(r).contains("code"));
    }
    server.resetOverrides();
    EXPECT_EQ(getWithToken("/catalog")->status, 200);
}

TEST_F(DevServerTest, OverridesMatchByPathPrefixMethodAndCount) {
    // The star at the end makes this a prefix: it covers the lesson and the resource path below
    // it, while /teacher/preference lies outside and answers as usual.
    server.setOverride("/teacher/exercise/*", RouteOverride::answering(500));
    EXPECT_EQ(getWithToken("/teacher/exercise/c1")->status, 500);
    EXPECT_EQ(getWithToken("/teacher/exercise/c1/data/" + std::string(32, '0'))->status, 500);
    EXPECT_EQ(getWithToken("/teacher/preference")->status, 200);

    server.setOverride("/login", RouteOverride::answering(503), "GET");
    auto post = client->Post("/login", "username=teacher&password=teach123",
                             "application/x-www-form-urlencoded");
    EXPECT_EQ(post->status, 200) << "a GET override leaves POST alone";

    // The override is good for two requests. The first two pings get 500 and use it up, and the
    // third reaches the real route again.
    server.setOverride("/ping", RouteOverride::answering(500).only(2));
    EXPECT_EQ(get("/ping")->status, 500);
    EXPECT_EQ(get("/ping")->status, 500);
    EXPECT_EQ(get("/ping")->status, 200) << "the override is used up";

    server.setOverride("/ping", RouteOverride::answering(401));
    server.setOverride("/ping", RouteOverride::answering(404));
    EXPECT_EQ(get("/ping")->status, 404) << "the later override for a route replaces the earlier";
}

TEST_F(DevServerTest, ForcedEntityTagAnswers304OnlyWhenItMatches) {
    // The route keeps its normal body but carries this tag. Only a request that sends the same tag
    // gets 304; with "v6" the whole answer comes.
    server.setOverride("/user/me", RouteOverride::withEtag("\"v7\""));
    auto first = getWithToken("/user/me");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("ETag"), "\"v7\"");
    auto same = getWithToken("/user/me", {{"If-None-Match", "\"v7\""}});
    EXPECT_EQ(same->status, 304);
    EXPECT_TRUE(same->body.empty());
    auto stale = getWithToken("/user/me", {{"If-None-Match", "\"v6\""}});
    EXPECT_EQ(stale->status, 200);
    EXPECT_FALSE(stale->body.empty());
}

TEST_F(DevServerTest, BrokenBodiesAreNotJson) {
    for (BodyFault fault : {BodyFault::Truncated, BodyFault::NotJson}) {
        server.setOverride("/catalog", RouteOverride::brokenBody(fault));
        auto r = getWithToken("/catalog");
        ASSERT_TRUE(r);
        // The status stays 200 although the body is broken, so a client that looks at the status
        // alone would take the answer for good.
        EXPECT_EQ(r->status, 200);
        EXPECT_FALSE(r->body.empty());
        EXPECT_TRUE(parse(r).is_discarded()) << r->body;
    }
}

TEST_F(DevServerTest, JsonBodyOverrideAnswersTheGivenText) {
    server.setOverride("/user/me", RouteOverride::answeringJson(R"({"nickname":null})").only(1));
    auto r = getWithToken("/user/me");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, R"({"nickname":null})");
    // The override was good for one request, so this second one gets the real profile again.
    EXPECT_EQ(parse(getWithToken("/user/me"))["username"], "teacher");
}

// Account changes are refused with 200 and an "error" text, the way clients tell refusals from
// failures; accepted ones name what was accepted.
TEST_F(DevServerTest, PasswordAndProfileChangesAreJudgedAgainstTheCallersAccount) {
    // The last two members have empty defaults, so rows for refused changes can leave them out.
    struct Case {
        const char* path;
        std::string form;
        std::string error;  // "" when accepted
        std::string acceptedKey = {};
        std::string acceptedValue = {};
    };
    const std::vector<Case> cases = {
        {"/user/changePassword", "password=nope&newPassword=abcdef", "原始密码错误"},
        {"/user/changePassword", "password=teach123&newPassword=abc", "新密码至少需要6位"},
        {"/user/changePassword", "password=teach123&newPassword=" + std::string(33, 'a'),
         "新密码不能多于32位"},
        {"/user/changePassword", "password=teach123&newPassword=teach123", "新旧密码不能一样"},
        {"/user/changePassword", "password=teach123&newPassword=abcdef", "", "code", "success"},
        {"/user/profile", "realname=%20%20", "真实姓名不能为空"},
        {"/user/profile", "realname=%E7%8E%8B%E4%BA%8C", "", "real_name", "王二"},
        {"/user/profile", "email=not-an-address", "邮箱格式不正确"},
        {"/user/profile", "email=Student%40Example.com", "该邮箱已被其他帐号绑定"},
        {"/user/profile", "email=teacher%40example.com", "", "email", "teacher@example.com"},
        {"/user/profile", "email=li%40example.com", "", "email", "li@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // The token stays valid after the password change in the fifth row; the profile rows after
        // it still use the same one.
        auto r = client->Post((std::string(c.path) + "?access_token=" + teacherToken).c_str(),
                              c.form, "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        const json answer = parse(r);
        if (c.error.empty()) {
            EXPECT_FALSE(answer.contains("error"));
            EXPECT_EQ(answer.value(c.acceptedKey, ""), c.acceptedValue);
        } else {
            EXPECT_EQ(answer.value("error", ""), c.error);
        }
    }
    // Without a token there is no account to judge against, so this is a 401 and not a 200 with an
    // error text.
    auto anonymous = client->Post("/user/profile", "email=li%40example.com",
                                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401);
}

TEST_F(DevServerTest, ReviewItemsPerSampleIdAndStatusChangesAreKept) {
    struct Case {
        const char* auditId;
        std::vector<int> statuses;
    };
    // Each sample id stands for a mix of review states, listed in the order the items come. An id
    // without items gives an empty list and not an error.
    const std::vector<Case> cases = {{"9001", {0, 0, 0}},    {"9002", {1, 1, 1}},
                                     {"9003", {2, 2, 2}},    {"9004", {1, -1, 0, 2}},
                                     {"9005", {1, 2, 1, 2}}, {"4242", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.auditId);
        auto r = get(std::string("/manager/audit/") + c.auditId);
        ASSERT_TRUE(r);
        const json items = parse(r);
        ASSERT_TRUE(items.is_array());
        std::vector<int> statuses;
        for (const auto& item : items) {
            // The default 99 is no status that the samples use, so an item without the field
            // cannot pass for one with status 0.
            statuses.push_back(item.value("status", 99));
            EXPECT_EQ(item.value("audit", 0LL), std::stoll(c.auditId));
            // An item id is its audit id followed by two digits: 900102 / 100 gives 9001 in whole
            // numbers, and the rest of 2 makes it the second item.
            EXPECT_EQ(item.value("id", 0LL) / 100, std::stoll(c.auditId));
            EXPECT_FALSE(item.value("key", "").empty());
            // Reviewer and time only once somebody has reviewed the item.
            EXPECT_EQ(item.contains("operator"), item.value("status", 0) != 0);
        }
        EXPECT_EQ(statuses, c.statuses);
    }

    const auto post = [&](const std::string& form) {
        return client->Post(("/manager/audit?access_token=" + teacherToken).c_str(), form,
                            "application/x-www-form-urlencoded");
    };
    // Item 900102 is the second of audit 9001, so the change is looked for at index 1 below and
    // index 0 must stay as it was.
    auto changed = post("id=900102&status=-1&username=teacher");
    ASSERT_TRUE(changed);
    const json answer = parse(changed);
    EXPECT_EQ(answer.value("status", 99), -1);
    EXPECT_EQ(answer.value("operator", ""), "teacher");
    // The time is in milliseconds; a value in seconds would be about a thousand times too small
    // and fail this check.
    EXPECT_GT(answer.value("lastModified", 0LL), 1700000000000LL);
    const json after = parse(get("/manager/audit/9001"));
    EXPECT_EQ(after[1].value("status", 99), -1);
    EXPECT_EQ(after[1].value("operator", ""), "teacher");
    EXPECT_EQ(after[0].value("status", 99), 0);

    // A status of 3, an id that is no number and an empty status are refused. Two of them name
    // item 900101, whose status is read again afterwards to show that a refusal changes nothing.
    for (const char* bad : {"id=900101&status=3&username=x", "id=abc&status=1&username=x",
                            "id=900101&status=&username=x"}) {
        auto refused = post(bad);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << bad;
    }
    EXPECT_EQ(parse(get("/manager/audit/9001"))[0].value("status", 99), 0);
}

TEST_F(DevServerTest, DroppedConnectionGivesTheClientNoAnswer) {
    server.setOverride("/course/c1/data", RouteOverride::droppingConnection());
    auto r = getWithToken("/course/c1/data");
    // A dropped connection leaves the result empty, so the message falls back to 0 instead of
    // reading a status that is not there.
    EXPECT_FALSE(r) << "status " << (r ? r->status : 0);
    server.resetOverrides();
    // The same client is used again and has to open a new connection, which shows that the drop
    // hit one request and not the server.
    auto again = getWithToken("/course/c1/data");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

// The statistics reply says the daily goal was reached only with the part that reached it: the
// app shows its goal ring whenever "goalCompleteMsg" is there.
TEST_F(DevServerTest, TheGoalMessageComesOnlyWithThePartThatReachesTheGoal) {
    struct Case {
        int score;
        bool message;
    };
    // Steps per part: 1 + score / 20; the sample student has 2 of his goal's 5 steps.
    const Case cases[] = {{10, false}, {40, true}, {10, false}, {100, false}};
    int n = 0;
    for (const Case& c : cases) {
        // Each part gets a request id of its own. With a repeated id the third part, which has the
        // same score as the first, would count as a duplicate and move nothing.
        const httplib::Headers id = {{"Request-ID", "goal-" + std::to_string(++n)}};
        auto r = client->Post(("/event/statistic/article?access_token=" + studentToken).c_str(), id,
                              json{{"score", c.score}}.dump(), "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        const json goal = parse(r)["goal"];
        EXPECT_EQ(goal.contains("goalCompleteMsg"), c.message) << n << ": " << goal.dump();
        EXPECT_TRUE(goal.contains("finishStep")) << n;
    }
}

// What a student hands in stays with him and is answered from then on: the lesson's statistics
// move his credits, today's score and steps (profile, achievement figures, rankings) and enter
// the lesson in today's history; a coin report adds to his coins; the study line keeps his place.
// Another student's figures do not move.
TEST_F(DevServerTest, AStudentsResultsCoinsHistoryAndStudyLineAreKept) {
    const std::string me = "access_token=" + studentToken;
    const std::string other = "access_token=" + loginToken("newstudent");
    // An empty token means that the login was refused; the checks on the other student at the end
    // would then fail for the wrong reason.
    ASSERT_NE(other, "access_token=");
    auto post = [&](const std::string& path, const std::string& body, const std::string& type,
                    const httplib::Headers& headers = {}) {
        auto r = client->Post(path.c_str(), headers, body, type.c_str());
        EXPECT_TRUE(r) << path;
        return r;
    };
    // Checks the status as well as the answer, so a route that refuses is reported with its path
    // before its body is compared.
    auto read = [&](const std::string& path) {
        auto r = get(path);
        EXPECT_TRUE(r && r->status == 200) << path;
        return parse(r);
    };
    // The starting figures are checked first, because the sums below build on them: 1250 credits
    // and 2 steps.
    const json before = read("/user/me?" + me);
    EXPECT_EQ(before.value("score", 0), 1250);
    EXPECT_EQ(before["goal"].value("current_step", 0), 2);

    auto stats = post("/event/statistic/article?" + me,
                      json{{"lessonId", "c4"}, {"read", json::array()}}.dump(), "application/json",
                      {{"Request-ID", "lesson-1"}});
    ASSERT_EQ(stats->status, 200) << stats->body;
    const json answer = parse(stats);
    // The lesson is worth 10 although the body names no score: 1250 + 10 = 1260 credits, and 1 +
    // 10 / 20 = 1 step takes the goal from 2 to 3. Today's score becomes 40, so the day began with
    // 30.
    EXPECT_EQ(answer.value("theScore", 0), 10);
    EXPECT_EQ(answer.value("score", 0), 1260);
    EXPECT_EQ(answer.value("level", ""), "英语小达人");
    EXPECT_EQ(answer["goal"].value("finishStep", 0), 3);
    EXPECT_EQ(answer["goal"].value("goalStep", 0), 5);
    EXPECT_EQ(answer["learning"].value("todayScore", 0), 40);
    // The same row again is a duplicate and moves nothing.
    post("/event/statistic/article?" + me, json{{"lessonId", "c4"}}.dump(), "application/json",
         {{"Request-ID", "lesson-1"}});

    // The report asks for 30 more on top of 100, and the answer names the new total of 130, which
    // the profile and the achievement figures must repeat.
    auto coins =
        post("/user/profile?" + me, "gold=100&increment=30", "application/x-www-form-urlencoded");
    EXPECT_EQ(parse(coins).value("gold", 0), 130);

    // Read after the duplicate was sent: a second counting would show here as 1270 credits, a
    // day's score of 50 and 4 steps.
    const json profile = read("/user/me?" + me);
    EXPECT_EQ(profile.value("score", 0), 1260);
    EXPECT_EQ(profile.value("today_score", 0), 40);
    EXPECT_EQ(profile.value("gold", 0), 130);
    EXPECT_EQ(profile["goal"].value("current_step", 0), 3);
    const json figures = read("/event/statistic/achievement?" + me);
    EXPECT_EQ(figures.value("score", 0), 1260);
    EXPECT_EQ(figures.value("gold", 0), 130);
    EXPECT_EQ(figures["goal"].value("current_step", 0), 3);

    const json total = read("/event/statistic/score/list?" + me);
    ASSERT_FALSE(total["list"].empty());
    EXPECT_EQ(total["list"][0].value("nickname", ""), "小明");
    EXPECT_EQ(total["list"][0].value("score", 0), 1260);
    EXPECT_EQ(total["list"][0].value("number", 0), 1);
    const json today = read("/event/statistic/score/rank?" + me);
    // The daily ranking goes by today's 40 points and the total ranking above by the 1260 credits.
    EXPECT_EQ(today["list"][0].value("score", 0), 40);

    // Today's date comes first in the history, with the lesson finished.
    const json dates = read("/course_history/date?" + me);
    ASSERT_EQ(dates["course_date"].size(), 3u);
    const std::string day = dates["course_date"][0].value("date", "");
    EXPECT_GT(day, "2026-12-02");
    EXPECT_EQ(dates["course_date"][0].value("count", 0), 1);
    // The day found in the list of dates is passed on, so this does not depend on the date on
    // which the test runs.
    const json lessons = read("/course_history/get_history?date=" + day + "&" + me);
    ASSERT_EQ(lessons["course_history"].size(), 1u);
    EXPECT_EQ(lessons["course_history"][0].value("courseName", ""), "Colours");
    EXPECT_TRUE(lessons["course_history"][0].value("finished", false));

    // The line moves past the lesson it is told of and stays there.
    auto next = post("/course/recommend?" + me, "type=smart&lesson_id=c4&is_skipped=0",
                     "application/x-www-form-urlencoded");
    // The student reports c4 as done and is given c6. The next request names no lesson and gets c6
    // again: asking does not move the line, only a finished or skipped lesson does.
    EXPECT_EQ(parse(next).value("lesson_id", ""), "c6");
    auto again = post("/course/recommend?" + me, "type=smart&is_skipped=0",
                      "application/x-www-form-urlencoded");
    EXPECT_EQ(parse(again).value("lesson_id", ""), "c6");

    // The other student: as the samples start him.
    const json theirs = read("/user/me?" + other);
    // The default -1 tells a missing score from a real 0.
    EXPECT_EQ(theirs.value("score", -1), 0);
    EXPECT_EQ(theirs.value("gold", 0), 20);
    auto theirLine = post("/course/recommend?" + other, "type=smart&is_skipped=0",
                          "application/x-www-form-urlencoded");
    // This student's line still starts at c1, so the place is kept per student and not for the
    // service as a whole.
    EXPECT_EQ(parse(theirLine).value("lesson_id", ""), "c1");
}

// The achievement figures of reading, listening and speaking are the sample totals plus what the
// lesson statistics carried; the reply's "learning" counts only that part. Bad figures from a
// device (texts, negatives) count as nothing. The other student starts at nothing.
TEST_F(DevServerTest, LessonStatisticsAddToTheStudentsReadingListeningAndSpeakingTotals) {
    const std::string me = "access_token=" + studentToken;
    auto figures = [&](const std::string& token) {
        auto r = get("/event/statistic/achievement?access_token=" + token);
        EXPECT_TRUE(r && r->status == 200);
        return parse(r);
    };
    const json before = figures(studentToken);
    EXPECT_EQ(before.value("read_word_count", -1), 860);
    EXPECT_EQ(before.value("listening_time", ""), "42分钟");
    EXPECT_EQ(before.value("record_time", ""), "13分钟");
    EXPECT_EQ(before.value("use_time", ""), "4小时30分钟");

    // Words: 30 + 12 + 8 = 50, and "many" adds nothing. Listening: 95.5 + 20 + 4.5 = 120 seconds
    // from the listening part, the question's article and the phrases. Record scores: 80 + 60 =
    // 140, with the -5 left out. The arrays are named as such because braces around pairs alone
    // would make an object.
    const json lesson = {
        {"lessonId", "c1"},
        {"read", json::array({{{"wordCount", 30}}, {{"wordCount", "many"}}})},
        {"listening", json::array({{{"wordCount", 12}, {"duration", 95.5}}})},
        {"questions", json::array({{{"article", {{"wordCount", 8}, {"duration", 20}}}}})},
        {"phrase", {{"phraseListeningDuration", 4.5}}},
        {"record", json::array({{{"duration", 2.5}, {"score", 80}},
                                {{"duration", 3}, {"score", 60}},
                                {{"duration", -100}, {"score", -5}}})}};
    auto r = client->Post(("/event/statistic/article?" + me).c_str(), {{"Request-ID", "totals-1"}},
                          lesson.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const json learning = parse(r)["learning"];
    EXPECT_EQ(learning.value("readWordCount", -1), 50);
    EXPECT_DOUBLE_EQ(learning.value("listeningDuration", -1.0), 120.0);
    EXPECT_EQ(learning.value("recordScore", -1), 140);

    const json after = figures(studentToken);
    // 860 + 50 = 910 words, and the 120 seconds turn 42 minutes into 44. Recording gained 2.5 + 3
    // = 5.5 seconds, which is too little to change the minutes shown; the duration of -100 did not
    // lower them.
    EXPECT_EQ(after.value("read_word_count", -1), 910);
    EXPECT_EQ(after.value("listening_time", ""), "44分钟");
    EXPECT_EQ(after.value("record_time", ""), "13分钟");

    // A student without results gets zeros, and a time of zero is written in seconds rather than
    // minutes.
    const json fresh = figures(loginToken("newstudent"));
    EXPECT_EQ(fresh.value("read_word_count", -1), 0);
    EXPECT_EQ(fresh.value("listening_time", ""), "0秒");
    EXPECT_EQ(fresh.value("use_time", ""), "0秒");
}

// The score page of the service's web site: the student's figures and lessons by his id, escaped;
// an id of no student (or of a teacher, or no number) gets the page that says so.
TEST_F(DevServerTest, TheScorePageShowsAStudentsResultsByHisId) {
    // No token is sent: the page is open to whoever has the student's id.
    auto r = get("/wechat/lookup?id=2001");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // Searched for and not compared, as a character set may follow the type.
    EXPECT_NE(r->get_header_value("Content-Type").find("text/html"), std::string::npos);
    EXPECT_NE(r->body.find("小明的学习成绩"), std::string::npos);
    EXPECT_NE(r->body.find("1250"), std::string::npos);
    EXPECT_NE(r->body.find("英语小达人"), std::string::npos);
    // The sample history, newest first.
    const auto skipped = r->body.find("2026-12-02");
    const auto finished = r->body.find("2026-12-01");
    ASSERT_NE(skipped, std::string::npos);
    // Newest first means that the later day stands nearer the start of the page, so its position
    // is the smaller one.
    EXPECT_LT(skipped, finished);
    EXPECT_NE(r->body.find("Unit 1 Fruit"), std::string::npos);
    // A teacher's id, an unknown number, a word, nothing, and 2001 with an apostrophe after it.
    // The last must not be read as 2001 by stopping at the first character that is no digit.
    for (const char* id : {"1001", "999999", "abc", "", "2001%27"}) {
        auto none = get(std::string("/wechat/lookup?id=") + id);
        ASSERT_TRUE(none) << id;
        EXPECT_EQ(none->status, 404) << id;
        EXPECT_NE(none->body.find("没有找到这位同学的成绩"), std::string::npos) << id;
    }
}

// Away, as set or while its switch file exists, the service answers nobody and records nothing;
// back, it answers as before with what it held.
// A coin report sent again under its request id (its reply was lost) is taken once.
TEST_F(DevServerTest, ACoinReportSentAgainUnderItsRequestIdIsTakenOnce) {
    // Sends one coin report and returns the new total, or -1 if there was no answer or no total in
    // it. With an empty id the header is left out.
    auto report = [&](const std::string& token, const std::string& id, int increment) {
        httplib::Headers headers;
        if (!id.empty()) headers.emplace("Request-ID", id);
        auto r = client->Post(("/user/profile?access_token=" + token).c_str(), headers,
                              "gold=0&increment=" + std::to_string(increment),
                              "application/x-www-form-urlencoded");
        return r ? parse(r).value("gold", -1LL) : -1LL;
    };
    // An increment of 0 changes nothing and so serves to read the present total.
    const long long start = report(studentToken, "", 0);
    EXPECT_EQ(report(studentToken, "r1", 30), start + 30);
    // The same id again answers the same total as the first time, so a client that lost the reply
    // still learns the right figure. The sums start from the stored total, not from the gold=0 in
    // the form: 30 and then 5 give start + 35.
    EXPECT_EQ(report(studentToken, "r1", 30), start + 30);
    EXPECT_EQ(report(studentToken, "r2", 5), start + 35);
    // Another student's ids are his own.
    const std::string other = server.issueToken("qqstudent");
    const long long theirStart = report(other, "", 0);
    EXPECT_EQ(report(other, "r2", 1), theirStart + 1);
    // The other student has used "r2" in the meantime, and here it still counts as already taken.
    // A list of ids shared by both, or one that remembers just the last id of the service, would
    // not give these answers.
    EXPECT_EQ(report(studentToken, "r2", 5), start + 35);
}

TEST_F(DevServerTest, AwayTheServiceAnswersNothingUntilItIsBack) {
    const auto file =
        std::filesystem::temp_directory_path() / ("devserver-away-" + std::to_string(::getpid()));
    // A file left over from an earlier run would switch the service off as soon as its path is
    // set.
    std::filesystem::remove(file);
    server.setAwaySwitch(file.string());
    // The first round uses the switch in the object and the second the file, and both must have
    // the same effect.
    for (int way = 0; way < 2; ++way) {
        server.clearRequests();
        if (way == 0)
            server.setAway(true);
        else
            std::ofstream(file) << "away";
        EXPECT_TRUE(server.isAway());
        // Tried with the client that may still have a connection open and then with a new one,
        // since both have to go unanswered.
        EXPECT_FALSE(getWithToken("/course/c1/data")) << way;
        EXPECT_FALSE(httplib::Client("127.0.0.1", server.port()).Get("/ping")) << way;
        EXPECT_TRUE(server.requests().empty()) << way;
        // Each round undoes both ways, whichever it used, so the second starts with the service
        // back.
        server.setAway(false);
        std::filesystem::remove(file);
        EXPECT_FALSE(server.isAway());
        auto back = getWithToken("/course/c1/data");
        ASSERT_TRUE(back) << way;
        EXPECT_EQ(back->status, 200);
    }
    server.setAwaySwitch({});
}

TEST_F(DevServerTest, DelayHoldsTheAnswerBack) {
    server.setOverride("/ping", RouteOverride::delayed(1.0));
    httplib::Client impatient("127.0.0.1", server.port());
    // The two numbers are seconds and microseconds: 0 and 200,000 make 0.2 s, well under the delay
    // of 1 s.
    impatient.set_read_timeout(0, 200000);
    EXPECT_FALSE(impatient.Get("/ping")) << "a client that waits 0.2 s gives up";

    server.setOverride("/ping", RouteOverride::delayed(0.3));
    const auto start = std::chrono::steady_clock::now();
    auto r = get("/ping");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "pong");
    // The bound is 10 ms below the delay of 300 ms to leave room for the rounding of timers.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));

    // Stopping the server ends an answer still held back: it does not wait out the delay.
    server.setOverride("/ping", RouteOverride::delayed(600));
    // Earlier pings are in the log already, so the loop below waits for the count to rise above
    // this one. Only then is the request known to have reached the server; a stop before that
    // would test nothing.
    const std::size_t before = server.requestsTo("/ping").size();
    // The port is copied before the thread starts, so the thread does not touch the server object
    // while stop() runs.
    std::thread client([port = server.port()] {
        httplib::Client patient("127.0.0.1", port);
        // 700 s is longer than the delay of 600 s, so the client cannot end the wait by giving up;
        // it has to be the server.
        patient.set_read_timeout(700, 0);
        patient.Get("/ping");
    });
    while (server.requestsTo("/ping").size() == before) std::this_thread::yield();
    server.stop();
    // Returns only once the client's request has ended, which stop() must bring about; if it did
    // not, the test would hang here for minutes.
    client.join();
    EXPECT_FALSE(server.isRunning());
}

// A raw loopback connection, for clients that misbehave in ways httplib's client will not.
class RawConnection {
  public:
    // A failed connect is not reported here but kept for connected(), which tests check before
    // they send.
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{5, 0};  // no read below waits longer
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // The object owns the descriptor and closes it once. A copy would close it a second time, so
    // lists of connections hold them through unique_ptr.
    ~RawConnection() { ::close(fd_); }
    bool connected() const { return connected_; }
    int fd() const { return fd_; }
    // The cast with the negation quiets the warning about an unused result. A write that fails
    // shows up later as an answer that does not come.
    void send(const std::string& text) { (void)!::write(fd_, text.data(), text.size()); }
    // Whether the server closes the connection within `ms` milliseconds (what it sends first
    // is read and dropped).
    bool closedWithin(int ms) {
        pollfd p{fd_, POLLIN, 0};
        // Nothing to read and no close within the time means that the connection is still open.
        if (::poll(&p, 1, ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero bytes is an orderly close, and an error other than "nothing there yet" is a reset,
        // which counts as closed too. After real data the function calls itself with no waiting
        // time to see whether a close stands behind it.
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || closedWithin(0);
    }
    // What the server sends until it closes the connection or 5 s pass.
    std::string receive() {
        std::string out;
        char buffer[4096];
        // Ends on a close, an error or the receive time-out. The 5 s count for each read anew, so
        // an answer that keeps coming is read to its end.
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            out.append(buffer, std::size_t(n));
        return out;
    }

  private:
    int fd_;
    bool connected_ = false;
};

TEST_F(DevServerTest, HostileRequestsAreRefusedBeforeAnyRouteRuns) {
    // Before, a body nested this deep crashed the server while it recorded the request.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    const std::string deepInObject =
        "{\"a\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
    // The status 200 stands for a body that was let through to the login route, which answers a
    // refused login with 200 as well.
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        int status;
    };
    // A byte-order mark and white space are skipped before the body is judged, and the content
    // type does not matter. Brackets inside a string do not count as nesting, and neither do those
    // of a body that starts with "x". A depth of exactly kMaxJsonDepth is still allowed.
    const Case cases[] = {
        {"deep JSON", "application/json", deep, 400},
        {"deep JSON sent as text", "text/plain", deepInObject, 400},
        {"deep JSON after a byte-order mark", "text/plain", "\xEF\xBB\xBF" + deep, 400},
        {"a byte-order mark and white space first", "application/octet-stream",
         "\xEF\xBB\xBF \r\n" + deepInObject, 400},
        {"brackets in a body no JSON reader takes", "application/octet-stream",
         "x" + deep.substr(0, 30000), 200},
        {"brackets inside a string", "application/json",
         "{\"a\":\"" + std::string(30000, '[') + "\"}", 200},
        {"JSON as deep as the app writes", "application/json",
         std::string(Server::kMaxJsonDepth, '[') + std::string(Server::kMaxJsonDepth, ']'), 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count below is that of one request: 1 if it was let
        // through, 0 if it was refused before being recorded.
        server.clearRequests();
        auto r = client->Post("/login", c.body, c.contentType);
        ASSERT_TRUE(r) << "the server must answer, not die";
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(server.requestsTo("/login").size(), c.status == 200 ? 1u : 0u);
    }

    // Routes that read any body as JSON: a million levels behind a byte-order mark once took
    // the service down.
    const std::string million = std::string(1000000, '[') + std::string(1000000, ']');
    auto deepUpload = client->Post(("/event/statistic/lesson?access_token=" + teacherToken).c_str(),
                                   "\xEF\xBB\xBF" + million, "text/plain");
    ASSERT_TRUE(deepUpload) << "the server must answer, not die";
    EXPECT_EQ(deepUpload->status, 400);

    // A body longer than the limit is refused from its length alone.
    RawConnection huge(server.port());
    ASSERT_TRUE(huge.connected());
    // Only the headers are sent and the announced body never follows, so an answer can come only
    // if the server decides by the length it was told.
    huge.send("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
              std::to_string(Server::kMaxBodyBytes + 1) + "\r\n\r\n");
    // The first 12 characters are the version, a space and the three digits of the status.
    EXPECT_EQ(huge.receive().substr(0, 12), "HTTP/1.1 413");

    auto ping = get("/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, "pong");
}

// What the HTTP layer cannot take is refused with a status and a body that says why; a flood of
// header lines is refused once the limit is passed, not once it is all in.
TEST_F(DevServerTest, RequestsTheServiceCannotTakeAreRefusedWithAReason) {
    // Builds a request with exactly `count` header lines. The Connection line is the first, which
    // is why the loop starts at 1: for 100 it adds 99 more.
    auto headerLines = [](int count) {
        std::string request = "GET /ping HTTP/1.1\r\nConnection: close\r\n";
        for (int i = 1; i < count; ++i) request += "X-Line: " + std::to_string(i) + "\r\n";
        return request + "\r\n";
    };
    struct Case {
        const char* what;
        std::string request;
        std::string status;
        std::string says;  // in the body
    };
    // The limits are tested from both sides where that is cheap: 100 header lines are answered and
    // 101 are refused. For the refusals the text expected in the body names what was wrong.
    const Case cases[] = {
        {"a body over the limit",
         "POST /login HTTP/1.1\r\nContent-Length: " + std::to_string(Server::kMaxBodyBytes + 1) +
             "\r\n\r\nusername=",
         "413", "longer than"},
        {"100,000 header lines", headerLines(100000), "431", "header lines"},
        {"101 header lines", headerLines(101), "431", "header lines"},
        {"100 header lines", headerLines(100), "200", "pong"},
        {"a request line without a version", "GET /ping\r\n\r\n", "400", "request line"},
        {"a length that is no number", "POST /login HTTP/1.1\r\nContent-Length: ten\r\n\r\n", "400",
         "Content-Length"},
        {"a target over 8 KB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", "414",
         "longer than"},
        {"a broken chunked body",
         "POST /login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "400", "chunked"},
        // Two lengths for one body: a reader going by the other one would take what follows the
        // chunks for a request of its own.
        {"both a length and chunks",
         "POST /login HTTP/1.1\r\nContent-Length: 48\r\nTransfer-Encoding: chunked\r\n\r\n"
         "0\r\n\r\nPOST /login HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
         "400", "Transfer-Encoding"},
        {"chunks and a length in either order",
         "POST /login HTTP/1.1\r\ntransfer-encoding: Chunked\r\ncontent-length: 5\r\n\r\n"
         "0\r\n\r\n",
         "400", "Transfer-Encoding"},
        {"a transfer coding that is not chunked last",
         "POST /login HTTP/1.1\r\nTransfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n", "400",
         "chunked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a connection of its own, as a refused request ends in a close. The
        // accepted one asks for the close itself, so receive() need not wait out its 5 s.
        RawConnection raw(server.port());
        ASSERT_TRUE(raw.connected());
        raw.send(c.request);
        const std::string answer = raw.receive();
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + c.status) << answer.substr(0, 200);
        // The reason is searched for after the blank line that ends the headers; a match in the
        // status line or a header would not show that the body explains anything.
        const std::size_t head = answer.find("\r\n\r\n");
        ASSERT_NE(head, std::string::npos);
        EXPECT_NE(answer.find(c.says, head), std::string::npos) << answer;
    }
    // Several cases were sent to /login, and none of them may have reached the log or the route.
    EXPECT_TRUE(server.requestsTo("/login").empty());
    auto ping = get("/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, "pong");
}

// Connections that stall: the service's own time-out for them is made long (30 s), so a fresh
// client that is answered within its 10 s was not waiting for a stalled one to time out. No
// bound on the answer's speed is set beyond that (speed is measured in bench/).
class StalledClientsTest : public DevServerTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp starts the server, so that it holds from the first connection
        // on.
        server.setIdleSeconds(30);
        DevServerTest::SetUp();
    }
    // Opens a new connection for each call. The fixture's client may have one open already, which
    // would not show whether a newcomer is served.
    httplib::Result freshPing() {
        httplib::Client fresh("127.0.0.1", server.port());
        fresh.set_connection_timeout(10, 0);
        fresh.set_read_timeout(10, 0);
        return fresh.Get("/ping");
    }
};

TEST_F(StalledClientsTest, IdleConnectionsDoNotHoldUpOthers) {
    // Before, each of these held one of a few workers until its time-out, and /ping waited.
    std::vector<std::unique_ptr<RawConnection>> idle;
    // A hundred connections stay open: 25 of them have sent part of a request, the others nothing
    // at all.
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(idle.back()->connected());
        if (i % 4 == 0) idle.back()->send("GET /ping HTTP/1.1\r\nHo");  // a request that stalls
    }
    auto r = freshPing();
    ASSERT_TRUE(r) << "no answer while idle connections are open";
    EXPECT_EQ(r->body, "pong");
}

TEST_F(DevServerTest, ARequestThatTricklesInIsCutOffAtTheDeadline) {
    server.setRequestDeadline(0.5);
    RawConnection slow(server.port());
    ASSERT_TRUE(slow.connected());
    // A byte every 100 ms: each read finds data, so no read time-out ever ends it.
    const std::string request =
        "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(100, 'a') + "\r\n\r\n";
    bool closed = false;
    for (std::size_t i = 0; i < request.size() && !closed; ++i) {
        slow.send(request.substr(i, 1));
        // Serves as the pause between two bytes and as the check for a close at once.
        closed = slow.closedWithin(100);
    }
    ASSERT_TRUE(closed) << "the whole request was let in, a byte at a time";
    // A request that arrives whole is answered as before, and one whose route takes long is not
    // cut while it runs.
    server.setOverride("/ping", RouteOverride::delayed(1.0).only(1));
    auto r = get("/ping");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "pong");
}

TEST_F(StalledClientsTest, SlowClientsBeyondTheWorkersDoNotHoldUpOthers) {
    // More stalled clients than workers: before, the last ones and every new client waited in
    // the pool's queue until a read time-out freed a worker (and never, for clients that keep
    // sending a byte now and then).
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Twelve more than there are workers, so even if each worker were stuck with one of these
    // clients, some would be left over.
    for (int i = 0; i < Server::kWorkers + 12; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        // The headers are complete and announce 100 bytes, of which one is sent, so the server is
        // left waiting for a body and not for a request.
        slow.back()->send(
            "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{");
    }
    auto r = freshPing();
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->body, "pong");
}

// A listener whose handler holds "/hold/<gate>" until that gate opens and answers anything else
// at once: threads held by answers that wait must not hold up connections they did not take.
class GatedListener {
  public:
    explicit GatedListener(int threads) {
        // The listener starts in the body of the constructor, when the mutex and the other members
        // that the handler uses exist already.
        port_ = listener_.start(0, threads, [this](httplib::Request& req, httplib::Response& res) {
            if (req.path.rfind("/hold/", 0) == 0) {
                // The wait below gives the lock up while it sleeps, so several requests can be
                // held at once and open() can get in.
                std::unique_lock lock(mutex_);
                // Counts arrivals and never goes down, so after two held requests have been let
                // go, a count of 3 means that a third one has reached a thread.
                ++held_;
                changed_.notify_all();
                // "/hold/" has 6 characters, so "/hold/a" waits for gate "a". The condition is
                // checked before sleeping, and a gate that is already open lets the request
                // straight through.
                changed_.wait(lock, [&] { return open_.count(req.path.substr(6)) > 0; });
            }
            res.set_content("pong", "text/plain");
        });
    }
    // The gates must open first, as a handler waiting at one would not return by itself. The
    // listener is stopped here by hand because it is declared first and so destroyed last, when
    // the mutex its handlers use would be gone.
    ~GatedListener() {
        open("a");
        open("b");
        listener_.stop();
    }
    int port() const { return port_; }
    devserver::HttpListener& listener() { return listener_; }
    // A gate stays open once opened, so opening it again is harmless; the destructor relies on
    // that.
    void open(const std::string& gate) {
        std::lock_guard lock(mutex_);
        open_.insert(gate);
        changed_.notify_all();
    }
    // Waits until that many requests have reached the gates and returns false if the time runs out
    // first. Tests use it to know that the threads are really taken.
    bool heldAtLeast(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock,
                                 std::chrono::duration<double>(30 * base::realTimeLimitScale()),
                                 [&] { return held_ >= count; });
    }

  private:
    devserver::HttpListener listener_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Changed and read under the mutex, like the set of open gates below.
    int held_ = 0;
    std::set<std::string> open_;
};

// The answer to a request sent on `connection`, read until the server closes it (or the limit
// passes on a machine too slow to answer).
std::string answerOf(RawConnection& connection) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration<double>(30 * base::realTimeLimitScale());
    std::string out;
    // One call to receive() gives up after 5 s of silence, which a slow machine may need, so it is
    // called again until the text is there or the full limit has passed.
    while (out.find("pong") == std::string::npos && std::chrono::steady_clock::now() < end) {
        const std::string part = connection.receive();
        out += part;
        // Nothing read and a closed connection means that no more can come. Nothing read on an
        // open one is just a pause, and the loop goes on.
        if (part.empty() && connection.closedWithin(0)) break;
    }
    return out;
}

TEST(HttpListenerThreads, AnswersThatWaitHoldUpOnlyTheirOwnConnections) {
    GatedListener server(2);
    ASSERT_GT(server.port(), 0);
    // Both threads held; meanwhile a third held request and eight pings come in and wait.
    RawConnection a1(server.port()), a2(server.port());
    a1.send("GET /hold/a HTTP/1.1\r\nHost: x\r\n\r\n");
    a2.send("GET /hold/a HTTP/1.1\r\nHost: x\r\n\r\n");
    // Both threads are known to be busy before the other connections come in; without this wait a
    // ping might be answered right away and prove nothing.
    ASSERT_TRUE(server.heldAtLeast(2));
    RawConnection b(server.port());
    // Uses a gate of its own that stays shut to the end of the checks, so this request keeps one
    // of the two threads for as long as the pings are read.
    b.send("GET /hold/b HTTP/1.1\r\nHost: x\r\n\r\n");
    std::vector<std::unique_ptr<RawConnection>> pings;
    for (int i = 0; i < 8; ++i) {
        pings.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(pings.back()->connected());
        pings.back()->send("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    }
    // Once the first two are answered, one thread holds the third and the other answers the
    // pings. Before, the thread that woke took the waiting connections together and answered
    // them after the held one.
    server.open("a");
    // The count goes from 2 to 3 when the request for gate "b" reaches a thread. From here on one
    // thread is held again, and the eight pings depend on the other.
    ASSERT_TRUE(server.heldAtLeast(3));
    for (std::size_t i = 0; i < pings.size(); ++i)
        EXPECT_NE(answerOf(*pings[i]).find("pong"), std::string::npos) << "ping " << i;
}

TEST(HttpListenerThreads, ARequestWaitingForABusyThreadIsNotCutAsIdle) {
    GatedListener server(2);
    ASSERT_GT(server.port(), 0);
    // A long limit for now, so that the connection is not cut while the test prepares the rest.
    server.listener().setIdleSeconds(60);
    RawConnection kept(server.port());
    kept.send("GET /ping HTTP/1.1\r\nHost: x\r\n\r\n");
    char buffer[256];
    // The answer is read to leave the connection idle between two requests, which is the state the
    // test is about.
    ASSERT_GT(::read(kept.fd(), buffer, sizeof buffer), 0);  // answered, kept alive
    RawConnection a1(server.port()), a2(server.port());
    a1.send("GET /hold/a HTTP/1.1\r\nHost: x\r\n\r\n");
    a2.send("GET /hold/a HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(server.heldAtLeast(2));
    // Its next request comes while every thread is held, and waits unread while limits of no
    // time at all are checked: an idle or silent connection would be cut at the first check.
    kept.send("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    auto& listener = server.listener();
    listener.setIdleSeconds(0);
    listener.setFirstRequestSeconds(0);
    // Two checks beyond this count are awaited below: the first might have begun before the limits
    // were set to zero, while the second is sure to have seen them.
    const std::uint64_t checks = listener.limitChecks();
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration<double>(30 * base::realTimeLimitScale());
    while (listener.limitChecks() < checks + 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_GE(listener.limitChecks(), checks + 2) << "the limits were never checked";
    server.open("a");
    // The gate is open now, so a thread comes free and takes the waiting request. An empty answer
    // means that the connection was closed in the meantime.
    EXPECT_NE(answerOf(kept).find("pong"), std::string::npos) << "cut while it waited for a thread";
}

TEST(HttpListenerThreads, AClientSlowToReadItsAnswerHoldsUpOnlyItsOwnConnection) {
    // One loop and one thread to spare. The slow client reads through a small buffer, so the
    // thread writing its answer waits for it.
    const std::string big(16u << 20, 'x');
    devserver::HttpListener listener;
    const int port = listener.start(0, 2, [&](httplib::Request& req, httplib::Response& res) {
        res.set_content(req.path == "/big" ? big : std::string("pong"), "text/plain");
    });
    ASSERT_GT(port, 0);
    const int slow = ::socket(AF_INET, SOCK_STREAM, 0);
    // 64 KiB. The receive buffer is set before connecting, because the window a TCP connection
    // offers is settled when it is opened.
    const int small = 64 << 10;
    ::setsockopt(slow, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const timeval timeout{5, 0};
    ::setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(::write(slow, request.data(), request.size()), ssize_t(request.size()));
    // Its answer has begun; the rest waits for room.
    std::string answer;
    char buffer[65536];
    while (answer.find("\r\n\r\n") == std::string::npos) {
        // Reads 256 bytes at a time until the headers are in, so nearly all of the big body is
        // left unread and the writer stays blocked.
        const ssize_t n = ::read(slow, buffer, 256);
        ASSERT_GT(n, 0) << "no answer began";
        answer.append(buffer, std::size_t(n));
    }
    RawConnection quick(port);
    quick.send("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The ping has to be answered while the big answer is still stuck, as nobody reads from the
    // slow socket in between.
    EXPECT_NE(answerOf(quick).find("pong"), std::string::npos);
    // The slow answer is whole: before, the ping waited until the write time-out dropped it.
    const std::size_t whole = answer.find("\r\n\r\n") + 4 + big.size();
    for (ssize_t n; answer.size() < whole && (n = ::read(slow, buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(n));
    EXPECT_EQ(answer.size(), whole);
    ::close(slow);
}

TEST_F(DevServerTest, RequestLogIsBoundedByBytes) {
    // Before, each logged body kept the whole buffer of the request (80 posts of 5 MB grew the
    // service to 2 GB): here 20 records would hold 10 MB.
    const std::string big(512u << 10, 'x');
    for (int i = 0; i < 20; ++i) {
        auto r = client->Post("/upload", "{\"v\":\"" + big + "\"}", "application/json");
        ASSERT_TRUE(r) << i << " " << httplib::to_string(r.error());
    }
    // Three cut bodies are allowed for each record: the body itself, the "v" field parsed from it,
    // and room for the rest. With 64 KiB as the cut that is under 4 MiB for the 20 records.
    EXPECT_LT(server.loggedBytes(), 20 * 3 * Server::kLogBodyBytes);
    EXPECT_EQ(server.requestsTo("/upload").size(), 20u);

    // With a byte limit, the latest records that fit stay.
    server.setLogLimits(1000, 128u << 10, 256u << 10);
    // The limits just set are 1000 records, 128 KiB a body and 256 KiB in total. Two bodies cut to
    // 128 KiB would fill the total exactly and leave no room for the rest of the records, so just
    // the last post, number 5, is kept.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(client->Post(("/upload?i=" + std::to_string(i)).c_str(), big,
                                 "application/octet-stream"));
    }
    const auto log = server.requests();
    EXPECT_LE(server.loggedBytes(), 256u << 10);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.back().queryValue("i"), "5");
    EXPECT_EQ(log.back().body.size(), 128u << 10);
    // The length of the body as it was received is noted apart from the part that is kept: 512 KiB
    // against 128 KiB.
    EXPECT_EQ(log.back().bodySize, big.size());
}

TEST_F(DevServerTest, RequestLogKeepsTheLatestRecordsWithBodiesCut) {
    // Five records of at most 1024 bytes of body each, so eight posts push out the first three.
    server.setLogLimits(5, 1024);
    const std::string big(100000, 'x');
    for (int i = 0; i < 8; ++i) {
        const std::string body = "{\"name\":\"n" + std::to_string(i) + "\",\"v\":\"" + big + "\"}";
        ASSERT_TRUE(
            client->Post(("/upload?i=" + std::to_string(i)).c_str(), body, "application/json"));
    }
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 5u);
    for (std::size_t k = 0; k < log.size(); ++k) {
        SCOPED_TRACE(k);
        // Of the posts 0 to 7 the last five remain, so record 0 is post 3 and record 4 is post 7.
        EXPECT_EQ(log[k].queryValue("i"), std::to_string(k + 3)) << "the latest, oldest first";
        EXPECT_EQ(log[k].body.size(), 1024u);
        // The JSON around the long text takes 20 characters, with a one-digit number in the name:
        // 11 before the digit's closing quote, 7 up to the text and 2 after it.
        EXPECT_EQ(log[k].bodySize, big.size() + 20);
        EXPECT_EQ(log[k].formValue("name"), "n" + std::to_string(k + 3))
            << "fields parsed from the whole body";
        EXPECT_EQ(log[k].formValue("v").size(), 1024u);
    }
    // By default the log holds thousands of records, each body at most 64 KB.
    EXPECT_GE(Server::kLogRecords, 1000u);
    EXPECT_LE(Server::kLogBodyBytes, 64u << 10);
}

// The executable that scripts start: first stdout line is the URL; it serves until SIGTERM.
TEST(DevServerExecutableTest, PrintsItsUrlAndAnswersPing) {
    const char* binaryDir = std::getenv("PELINOR_BINARY_DIR");
    const fs::path binary =
        fs::path(binaryDir ? binaryDir : "") / "devserver" / "pelinor-devserver";
    // Without the variable or the program there is nothing to start, and the test counts as
    // skipped and not as failed.
    if (!binaryDir || !fs::exists(binary)) GTEST_SKIP() << "pelinor-devserver not built";

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // In the child: its standard output becomes the pipe and it turns into the server on a free
    // port. If that fails, _exit leaves at once without running the test program's own exit
    // handlers a second time.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(binary.c_str(), binary.c_str(), "--port", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its writing end, so the child holds the last one. If the child dies
    // without printing a line, the read returns 0 and the loop ends instead of waiting for ever.
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);

    std::smatch m;
    const std::regex pattern(R"(http://127\.0\.0\.1:(\d+))");
    // The whole line must be the address, with nothing before or after it. The match refers into
    // `line`, which therefore must not change while the port is read from it.
    const bool matched = std::regex_match(line, m, pattern);
    std::string body;
    if (matched) {
        httplib::Client client("127.0.0.1", std::stoi(m[1]));
        // A separate process that starts under a slow build on a busy machine may take longer
        // than the client's usual 5 s to answer its first request.
        client.set_read_timeout(static_cast<time_t>(30 * base::realTimeLimitScale()), 0);
        if (auto r = client.Get("/ping"))
            body = r->body;
        else
            body = "(no answer: " + httplib::to_string(r.error()) + ")";
    }
    ::kill(pid, SIGTERM);
    // The child is stopped and waited for before anything is asserted, because a failed assertion
    // leaves the function and would leave the process running.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(matched) << line;
    EXPECT_EQ(body, "pong");
    // The program must end by itself with code 0 after SIGTERM; being killed by the signal would
    // not count as a normal exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

// The class lists, their members and the lesson release, with good and bad input; a release is
// kept only for the teacher's own students.
TEST_F(DevServerTest, ClassListsMembersAndReleaseJudgeTheirIds) {
    struct Get {
        const char* path;
        int status;
        std::size_t items;
    };
    // The item count is compared for answers with 200 only. An unknown number, a word and a
    // negative number are all 404, as none of them names a class.
    for (const Get& g :
         {Get{"/group", 200, 2}, Get{"/group/301", 200, 2}, Get{"/group/302", 200, 1},
          Get{"/group/999", 404, 0}, Get{"/group/abc", 404, 0}, Get{"/group/-1", 404, 0},
          Get{"/nogroup", 200, 2}}) {
        SCOPED_TRACE(g.path);
        auto r = getWithToken(g.path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, g.status) << r->body;
        if (g.status == 200) {
            EXPECT_EQ(parse(r).size(), g.items);
        }
    }
    // Asks for one class again to look at a member: the id must be a number and not a text, and
    // the names must be those of the sample student.
    const json members = parse(getWithToken("/group/301"));
    EXPECT_EQ(members[0]["id"], 2001);
    EXPECT_EQ(members[0]["realname"], "王小明");
    EXPECT_EQ(members[0]["username"], "student");

    struct Release {
        const char* name;
        std::string form;
        int status;
    };
    // Fields are repeated to name several lessons or students, and naming a student twice is no
    // error. A malformed id is 400, while a well-formed id of somebody who is not this teacher's
    // student is 404; an applicant counts as such until he is accepted.
    const std::vector<Release> releases = {
        {"to a class member and a student in no class",
         "lesson_ids=c1&lesson_ids=c2&user_ids=2001&user_ids=2004", 200},
        {"the same student twice", "lesson_ids=c1&user_ids=2001&user_ids=2001", 200},
        {"no lesson", "user_ids=2001", 400},
        {"no student", "lesson_ids=c1", 400},
        {"a lesson id that is a path", "lesson_ids=..%2Fc1&user_ids=2001", 400},
        {"a student id that is no number", "lesson_ids=c1&user_ids=20x1", 400},
        {"somebody else's student", "lesson_ids=c1&user_ids=9999", 404},
        {"an applicant not yet accepted", "lesson_ids=c1&user_ids=2006", 404},
    };
    for (const auto& c : releases) {
        SCOPED_TRACE(c.name);
        auto r = client->Post("/course/recommend/manual?access_token=" + teacherToken, c.form,
                              "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
    }
    // The same form is accepted from the teacher, so the 403 comes from the kind of account.
    auto student = client->Post("/course/recommend/manual?access_token=" + studentToken,
                                "lesson_ids=c1&user_ids=2001", "application/x-www-form-urlencoded");
    ASSERT_TRUE(student);
    EXPECT_EQ(student->status, 403);

    // The stars of a roll call go up as one JSON list; anything else is refused.
    for (const auto& [body, status] : std::vector<std::pair<std::string, int>>{
             {R"([{"teacherId":1,"studentId":2001,"createTime":1,"number":2}])", 200},
             {"[{", 400}}) {
        // The body is the trace, as the two cases differ in nothing else: a complete list is taken
        // and one that breaks off is refused with 400.
        SCOPED_TRACE(body);
        auto r = client->Post("/user/gem/push?access_token=" + teacherToken, {{"Request-ID", "r1"}},
                              body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, status) << r->body;
    }
}
