// The teacher's class, exam, customised-book and statistics endpoints against the local service:
// what each one sends (method, base and path, query order, form fields in order with repeats,
// headers, time-out), how answers and failures reach the owner, the pages named by "Link", and
// that class moves really move.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "NetTestWorld.h"
#include "base/Json.h"
#include "net/HttpCache.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/net/TeacherServerCommunicator.h"

namespace {

using devserver::BodyFault;
using devserver::Pairs;
using devserver::RouteOverride;
using nettest::NetWorld;
using nettest::RecordingDelegate;

// Defined above kT on purpose: namespace-scope objects in one file are initialised from top to
// bottom, and kT copies this string.
const std::string kToken = NetWorld::kSignedInToken;

// One row per call: what the service must receive, and how the answer reaches the owner.
struct Row {
    // Goes into SCOPED_TRACE, so a failed check tells which row it came from.
    const char* name;
    // Run by send() on the shared client; a row's generic lambda (auto& c) converts to this one
    // signature.
    std::function<void(TeacherServerCommunicator&)> call;
    const char* method;
    const char* path;  // "/pebase/..." is the exam and book base, "/event/..." the event base
    Pairs query;       // exact, in order
    Pairs form = {};   // exact, in order
    // Only the headers listed here are compared and others may be present. The exception is
    // If-None-Match, which has to be absent unless the row lists it.
    Pairs headers = {};
    double timeOut = 10;  // the engine's default unless the row sets one
    // Compared with the last event the delegate recorded for the call.
    const char* outcome = "completion";
};

// Fixture for the tests below: one client and one recording delegate per test, on top of the local
// service. A test sends a call, waits for the callback, then looks at three places: server_ for
// what arrived, delegate_ for what the owner was told, and the client's current request for
// headers, time-out and body. Service state lasts through a test, so earlier calls influence later
// answers.
class TeacherEndpointsTest : public NetWorld {
  protected:
    std::shared_ptr<TeacherServerCommunicator> client_ =
        std::make_shared<TeacherServerCommunicator>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();

    // The base set-up goes first, as the service and the signed-in token belong to it. The HTTP
    // cache is shared by the whole process, so an answer stored by an earlier test could otherwise
    // add an If-None-Match header or stand in for a real reply. Preparing the client here gives
    // the delegate to tests that call client_ directly instead of through send().
    void SetUp() override {
        NetWorld::SetUp();
        net::HttpCache::sharedCache()->clear();
        client_->prepare_loadingInView(delegate_, nullptr);
    }

    // Calls and waits for the owner's callback.
    void send(const std::function<void(TeacherServerCommunicator&)>& call) {
        // Both are reset before the call, so that the wait cannot end on an earlier callback and
        // events.back() belongs to this call. lastStatus and lastBody are not reset here.
        delegate_->done = false;
        delegate_->events.clear();
        client_->prepare_loadingInView(delegate_, nullptr);
        call(*client_);
        // The ASSERT macros return from the enclosing function, which therefore has to be void.
        // That is why send() hands nothing back and results are read through answer(), delegate_
        // or the client's request.
        ASSERT_TRUE(runUntil([&] { return delegate_->done; }));
    }

    // Parses the body of the client's latest request, so it has to be read before the next send().
    // A body that does not parse gives a nil value, which the broken-body test relies on.
    base::Value answer() const {
        return ServerCommunicator::parseObjectFromRequest(*client_->request());
    }

    // The URL finder takes a dictionary value, so the response headers are copied into one first.
    // An empty result means that the answer names no further page, and that is what ends the
    // paging loop.
    std::optional<std::string> nextPage() const {
        auto headers = base::Value::dictionary({});
        for (const auto& [name, value] : client_->request()->responseHeaders().fields())
            headers.set(name, base::Value(value));
        return PLECommonTools::getNextUrlStringByHeaderInfo(headers);
    }

    // The rows run in order against the same client and service, and what one row changes is still
    // there for the next. A row that deletes something therefore has to stand after the rows that
    // use it.
    void expectRows(const std::vector<Row>& rows) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            // Emptied per row, so that the size check below proves the call sent exactly one
            // request, with no repeat and no extra one.
            server_.clearRequests();
            send(row.call);
            EXPECT_EQ(delegate_->events.back(), row.outcome)
                << delegate_->lastStatus << " " << delegate_->lastBody;
            const auto requests = server_.requests();
            // Has to stop here on a mismatch, because front() on an empty list is undefined. It
            // leaves expectRows() with the remaining rows not run, but the calling test goes on.
            ASSERT_EQ(requests.size(), 1u);
            const auto& r = requests.front();
            EXPECT_EQ(r.method, row.method);
            EXPECT_EQ(r.path, row.path);
            // The pairs are compared as a sequence, so a changed order, a missing repeat or an
            // extra field fails the row.
            EXPECT_EQ(namingToken(r.query), row.query);
            EXPECT_EQ(namingToken(r.form), row.form);
            for (const auto& [name, value] : row.headers) EXPECT_EQ(r.header(name), value) << name;
            // True when the row itself expects a tag. The check after it works both ways: a listed
            // tag must arrive, and a row without one must not send the header, for instance
            // because of a stored answer.
            const bool tagged =
                std::any_of(row.headers.begin(), row.headers.end(),
                            [](const auto& h) { return h.first == "If-None-Match"; });
            EXPECT_EQ(r.hasHeader("If-None-Match"), tagged);
            // rfind with start position 0 can match only at the beginning, so this is a "starts
            // with" test; what follows the colon is left open.
            EXPECT_EQ(r.header("X-PE-Product").rfind("com.pelinoredu.teacher:", 0), 0u);
            // Read from the client's request, since the time-out is a local setting that the
            // service does not see.
            EXPECT_EQ(client_->request()->timeOutSeconds(), row.timeOut);
        }
    }
};

const Pairs kT = {{"access_token", kToken}};
// Puts the token between two groups of pairs, because the calls differ in where it stands.
// withToken({{"type", "1"}}) gives type, access_token, while withToken({}, {{"catalog_id",
// "101"}}) gives access_token, catalog_id.
Pairs withToken(Pairs before, Pairs after = {}) {
    before.emplace_back("access_token", kToken);
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// The order of the rows matters. Student 2001 goes from 301 to 302, is taken out of 302 and is
// then added to 301 again, so each of the three moves finds the student where it expects. Class
// 302 is renamed and given a picture before the last row deletes it. A removal is a move without
// "target" and an addition is one without "source".
TEST_F(TeacherEndpointsTest, ClassMemberAndRelationshipRequests) {
    expectRows({
        {"class list", [](auto& c) { c.getClassList(); }, "GET", "/group", kT},
        {"members", [](auto& c) { c.getStudentListByClassId(301); }, "GET", "/group/301", kT},
        {"no class", [](auto& c) { c.getNoClassStudentList(); }, "GET", "/nogroup", kT},
        {"pending", [](auto& c) { c.getNoClassAndNewStudentList(); }, "GET", "/group/pending", kT},
        {"move",
         [](auto& c) { c.changeStudent_fromClass_toClass(2001, 301, 302); },
         "POST",
         "/group/move",
         kT,
         {{"id", "2001"}, {"source", "301"}, {"target", "302"}}},
        {"remove",
         [](auto& c) { c.removeStudent_fromClass(2001, 302); },
         "POST",
         "/group/move",
         kT,
         {{"id", "2001"}, {"source", "302"}}},
        {"add",
         [](auto& c) { c.addStudent_toClass(2001, 301); },
         "POST",
         "/group/move",
         kT,
         {{"id", "2001"}, {"target", "301"}}},
        {"befriend",
         [](auto& c) { c.createFriendRelationshipWithStudent_inClass(2002, 301); },
         "POST",
         "/friends_recommend/group",
         kT,
         {{"user_id", "2002"}, {"group_id", "301"}}},
        {"new class",
         [](auto& c) { c.addClass(std::string("四年级 & 兴趣班")); },
         "POST",
         "/group",
         kT,
         {{"name", "四年级 & 兴趣班"}}},
        {"rename",
         [](auto& c) { c.renameClass_byName(302, std::string("二班")); },
         "POST",
         "/group",
         kT,
         {{"id", "302"}, {"name", "二班"}}},
        {"picture only",
         [](auto& c) {
             // The missing name leaves the "name" field out altogether instead of sending it
             // empty, so the form holds just id and background.
             c.rebackgroundImageClass_byBackGroundImage_byName(302, std::string("class/302/1.jpg"),
                                                               std::nullopt);
         },
         "POST",
         "/group",
         kT,
         {{"id", "302"}, {"background", "class/302/1.jpg"}}},
        {"applications", [](auto& c) { c.getRelationshipInfo(); }, "GET",
         "/user/relationship/invite", kT},
        {"accept", [](auto& c) { c.agreeApplicationFrom(2006); }, "POST",
         "/user/relationship/2006/accept", kT},
        {"reject",
         [](auto& c) { c.rejectApplicationFrom_withMessage(2007, std::string("a&b=c")); },
         "POST",
         "/user/relationship/2007/reject",
         kT,
         {{"message", "a&b=c"}}},
        {"end relationship", [](auto& c) { c.removeRelationshipWith(2006); }, "DELETE",
         "/user/relationship/2006", kT},
        {"release lessons",
         [](auto& c) {
             // The service takes releases to the teacher's own students only.
             c.recommendCourses_toStudents({"c1", "c2"}, {"2001", "2002"});
         },
         "POST",
         "/course/recommend/manual",
         kT,
         {{"lesson_ids", "c1"}, {"lesson_ids", "c2"}, {"user_ids", "2001"}, {"user_ids", "2002"}},
         {},
         30},
        {"delete class", [](auto& c) { c.deleteClass(302); }, "DELETE", "/group/302", kT},
    });
    // The 30 s was for the release only.
    server_.clearRequests();
    // Uses the same client that made the 30 s release, so a time-out carried over from one request
    // to the next would show up here.
    send([](auto& c) { c.getClassList(); });
    EXPECT_EQ(client_->request()->timeOutSeconds(), 10);
}

TEST_F(TeacherEndpointsTest, ExamRequests) {
    expectRows({
        {"exam classes", [](auto& c) { c.getClassListByCategoryId("c1"); }, "GET",
         "/pebase/lesson/c1/challenge_group", kT},
        {"exam report", [](auto& c) { c.getExamResultByCategoryId("c1"); }, "GET",
         "/pebase/lesson/c1/challenge_report", kT},
        {"listening report", [](auto& c) { c.getListeningResultByCategoryId("c1"); }, "GET",
         "/pebase/lesson/c1/listening_report", kT},
        {"knowledge, catalogs only",
         [](auto& c) { c.getKnowledgePoints("3,4"); },
         "GET",
         "/pebase/knowledge",
         {{"catalogs", "3,4"}, {"access_token", kToken}}},
        {"knowledge, every part",
         [](auto& c) {
             // The arguments come as type, difficulty, name but are sent as name, type,
             // difficulty, after the catalogs and before the token.
             c.getKnowledgePoints_type_difficulty_name("3", std::string("choice"), std::string("1"),
                                                       std::string("a&b #c"));
         },
         "GET",
         "/pebase/knowledge",
         {{"catalogs", "3"},
          {"name", "a&b #c"},
          {"type", "choice"},
          {"difficulty", "1"},
          {"access_token", kToken}}},
        {"build by conditions",
         [](auto& c) {
             // The bytes are sent as a JSON body. The row still states them as form pairs, because
             // the test service reports the members of a JSON object in the same way:
             // {"type":"choice"} becomes type=choice.
             const std::string text = R"({"type":"choice"})";
             c.getExamByConditionInfo_categoryId(base::Bytes(text.begin(), text.end()), "c1");
         },
         "POST",
         "/pebase/lesson/c1/build_challenge",
         kT,
         {{"type", "choice"}},
         {{"Content-Type", "application/json"}}},
        {"preview with excludes and count",
         [](auto& c) {
             // The catalogs travel in the query while the rest goes into the form. Three excluded
             // ids make three "excludes" fields, the count 10 becomes "quantity", and the absent
             // difficulty leaves no field behind.
             c.getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs(
                 "名词复数", "choice", std::nullopt, {"q1", "q2", "q3"}, 10, "c1", "3&4");
         },
         "POST",
         "/pebase/lesson/c1/challenge_preview",
         withToken({{"catalogs", "3&4"}}),
         {{"name", "名词复数"},
          {"type", "choice"},
          {"excludes", "q1"},
          {"excludes", "q2"},
          {"excludes", "q3"},
          {"quantity", "10"},
          {"v", "1"}}},
        {"preview, nothing excluded, no count",
         [](auto& c) {
             // The counterpart of the row above: an empty exclude list and a count of 0 drop
             // "excludes" and "quantity" entirely, and the difficulty that is given now appears
             // before "v".
             c.getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs(
                 "名词复数", "choice", std::string("2"), {}, 0, "c1", "3");
         },
         "POST",
         "/pebase/lesson/c1/challenge_preview",
         withToken({{"catalogs", "3"}}),
         {{"name", "名词复数"}, {"type", "choice"}, {"difficulty", "2"}, {"v", "1"}}},
        {"items by id",
         [](auto& c) {
             // Every id gets a field of its own under the same name, not one joined list.
             c.getExamItemsByItemIdList({"q1", "q8"});
         },
         "POST",
         "/pebase/challenge",
         kT,
         {{"questionIds", "q1"}, {"questionIds", "q8"}}},
        {"release to classes",
         [](auto& c) {
             // Class ids are passed as numbers and arrive as decimal text, one "groups" field per
             // class, after all the questions.
             c.releaseExamByItems_classIds_categoryId({"q1", "q2"}, {301, 302}, "c1");
         },
         "POST",
         "/pebase/lesson/c1/challenge_build",
         kT,
         {{"questions", "q1"}, {"questions", "q2"}, {"groups", "301"}, {"groups", "302"}}},
        {"send by mail",
         [](auto& c) { c.releaseExamByEmail_categoryId("li+t@example.com", "c1"); },
         "POST",
         "/pebase/lesson/c1/challenge/send",
         kT,
         {{"to", "li+t@example.com"}}},
    });
}

// The rows change the service's books, and the checks after them read the result. Book 22 is
// deleted last because an earlier row still asks for its summary. The row with the tag "old"
// expects a normal completion, since that tag matches nothing the service holds; a matching one
// would end in the failure callback with 304.
TEST_F(TeacherEndpointsTest, CustomisedBookAndSummaryRequests) {
    expectRows({
        {"books of no catalog", [](auto& c) { c.getCustomizedBooks(std::nullopt); }, "GET",
         "/pebase/book", kT},
        {"books of a catalog, with a tag",
         [](auto& c) { c.getCustomizedBooks_etag(std::string("101"), std::string("\"old\"")); },
         "GET",
         "/pebase/book",
         withToken({}, {{"catalog_id", "101"}}),
         {},
         {{"If-None-Match", "\"old\""}}},
        {"new book",
         [](auto& c) {
             // One cover argument fills two fields, "cover" and "coverV2", with the same value.
             c.createOneBookWithName_catalogs_cover_summary(
                 "A&B 读本", std::vector<std::string>{"101", "102"}, std::string("cover/1.jpg"),
                 std::string("s1"));
         },
         "POST",
         "/pebase/book",
         kT,
         {{"name", "A&B 读本"},
          {"catalogs", "101"},
          {"catalogs", "102"},
          {"cover", "cover/1.jpg"},
          {"coverV2", "cover/1.jpg"},
          {"summary", "s1"}}},
        {"new book, name only",
         [](auto& c) {
             // Without catalogs, cover and summary only the name is sent; both cover fields
             // disappear together.
             c.createOneBookWithName_catalogs_cover_summary("Plain", std::nullopt, std::nullopt,
                                                            std::nullopt);
         },
         "POST",
         "/pebase/book",
         kT,
         {{"name", "Plain"}}},
        {"new category",
         [](auto& c) { c.createOneCatagoryWithBookId_name_summary("21", "长元音", std::nullopt); },
         "POST",
         "/pebase/book/21/list",
         kT,
         {{"name", "长元音"}}},
        {"rename category",
         [](auto& c) {
             // Categories and books are renamed through the same path. The "id" field makes it a
             // category rename; the book rename in the next row sends the name alone.
             c.renameCategoryByBookId_categoryId_name("21", std::string("cl1"), std::string("短"));
         },
         "POST",
         "/pebase/book/21/rename",
         kT,
         {{"id", "cl1"}, {"name", "短"}}},
        {"rename book",
         [](auto& c) { c.renameBookByBookId_name("21", "拼读"); },
         "POST",
         "/pebase/book/21/rename",
         kT,
         {{"name", "拼读"}}},
        {"delete category", [](auto& c) { c.deleteOneCatagoryWithBookId_categoryId("21", "cl1"); },
         "DELETE", "/pebase/book/21/list", withToken({{"id", "cl1"}})},
        {"all summaries", [](auto& c) { c.getAllBookSummary(); }, "GET", "/summary/all_url",
         withToken({{"type", "1"}})},
        {"summary of a book", [](auto& c) { c.getBookSummary("22"); }, "GET", "/summary/url",
         withToken({{"bookId", "22"}})},
        {"link summary",
         [](auto& c) { c.bindBook_withSummary("21", "s2"); },
         "POST",
         "/summary/link",
         kT,
         {{"bookId", "21"}, {"summaryId", "s2"}}},
        {"delete book", [](auto& c) { c.deleteBookWithBookId("22"); }, "DELETE", "/pebase/book/22",
         kT},
    });
    // What the rows changed is what the service answers now.
    send([](auto& c) { c.getCustomizedBooks(std::nullopt); });
    std::vector<std::string> names;
    // Kept in a local so that it outlives the loop; a temporary inside the range expression could
    // be destroyed before the first pass.
    const auto books = answer();
    for (const auto& book : books.items()) names.push_back(book.get("name").stringValue());
    // The first name is book 21 after its rename, and the last two are the books the rows created,
    // in order of creation. The deleted book 22 is gone from the list.
    EXPECT_EQ(names, (std::vector<std::string>{"拼读", "我的练习册", "Reading B 练习",
                                               "Lily 的练习册", "A&B 读本", "Plain"}));
    // The link row tied summary s2 to book 21, so asking for that book's summary has to give it
    // back.
    send([](auto& c) { c.getBookSummary("21"); });
    EXPECT_EQ(answer().get("summaryId").stringValue(), "s2");
}

// A day is sent in different places: in the query for one student, in the path for a class. The
// two class date lines take only a class id, and the client adds size=20 itself. In the record
// rows the second argument becomes the Request-ID header and the JSON text becomes the body, where
// [1] is reported as stars=1.
TEST_F(TeacherEndpointsTest, StatisticsHistoryAndRecordRequests) {
    expectRows({
        {"class report", [](auto& c) { c.getReportByClassId_lessonId("301", "c1"); }, "GET",
         "/report/group/301/lesson/c1", kT},
        {"lesson learning", [](auto& c) { c.getLessonLearningByClassId_lessonId("301", "c 1"); },
         "GET", "/event/statistic/lesson", withToken({}, {{"groupId", "301"}, {"lesson", "c 1"}})},
        {"ranking", [](auto& c) { c.getLeaderBoardInfoByClassId("301"); }, "GET",
         "/rank/group/301/score", kT},
        {"achievement from the event base", [](auto& c) { c.getAchievementByStudentId("2001"); },
         "GET", "/event/statistic/achievement", withToken({}, {{"user_id", "2001"}})},
        {"score", [](auto& c) { c.getScoreByStudentId_lessonId("2001", "c1"); }, "GET",
         "/report/user/2001/lesson/c1/score", kT},
        {"student date line", [](auto& c) { c.getCourseHistoryDateLineByUserId("2001"); }, "GET",
         "/course_history/date", withToken({{"user_id", "2001"}})},
        {"student day in the query",
         [](auto& c) { c.getCourseHistoryByDate_userId("2024.03.05", "2001"); }, "GET",
         "/course_history/get_history", withToken({{"date", "2024.03.05"}, {"user_id", "2001"}})},
        {"class day in the path",
         [](auto& c) { c.getCourseHistoryByDate_classId("2024.03.05", "301"); }, "GET",
         "/report/group/301/lesson/date/2024.03.05", kT},
        {"released on a day",
         [](auto& c) { c.getRecommendedCourseHistoryByDate_classId("2024.03.05", "301"); }, "GET",
         "/course/recommend/teacher/date/2024.03.05", withToken({{"group_id", "301"}})},
        {"class date line", [](auto& c) { c.getClassCourseHistoryDateLineByClassId("301"); }, "GET",
         "/report/group/301/lesson/date", withToken({{"size", "20"}})},
        {"release date line",
         [](auto& c) { c.getClassRecommendedCourseHistoryDateLineByClassId("301"); }, "GET",
         "/course/recommend/teacher/date", withToken({{"group_id", "301"}, {"size", "20"}})},
        {"mastered words", [](auto& c) { c.getStudentWordStatisticByUserId("2001"); }, "GET",
         "/event/statistic/word/master", withToken({{"user_id", "2001"}})},
        {"class books", [](auto& c) { c.getClassBookListByClassId("301"); }, "GET",
         "/report/group/301/book/list", kT},
        {"class lessons of a book",
         [](auto& c) { c.getClassCourseHistoryByClassId_bookId("301", "b1"); }, "GET",
         "/report/group/301/book/b1/lesson", kT},
        {"stars record",
         [](auto& c) { c.postStarsWithJsonString_infoId(R"({"stars":[1]})", "r-1"); },
         "POST",
         "/user/gem/push",
         kT,
         {{"stars", "1"}},
         {{"Request-ID", "r-1"},
          {"Content-Type", "application/json; encoding=utf-8"},
          {"Accept", "application/json"}}},
        {"words record",
         [](auto& c) { c.postLessonWordsInfoWithJsonString_infoId(R"({"words":"apple"})", "r-2"); },
         "POST",
         "/event/statistic/lesson",
         kT,
         {{"words", "apple"}},
         {{"Request-ID", "r-2"}}},
    });
}

// Follows the students through a chain of moves, each step starting from the state the last one
// left. At the start class 301 holds 2001 and 2002, class 302 holds 2003, and 2004 and 2005 are in
// no class.
TEST_F(TeacherEndpointsTest, MovesChangeWhatTheServiceAnswers) {
    // Sends a list call and collects the ids from its answer. A set is used because membership
    // matters here and the order of the list does not. As it goes through send(), it replaces the
    // delegate's events and the client's current request.
    auto memberIds = [&](std::function<void(TeacherServerCommunicator&)> call) {
        send(call);
        std::set<std::int64_t> ids;
        const auto list = answer();
        for (const auto& m : list.items()) ids.insert(m.get("id").longLongValue());
        return ids;
    };
    auto inClass = [&](std::int64_t id) {
        return memberIds([id](auto& c) { c.getStudentListByClassId(id); });
    };
    auto noClass = [&] { return memberIds([](auto& c) { c.getNoClassStudentList(); }); };
    using Ids = std::set<std::int64_t>;

    send([](auto& c) { c.changeStudent_fromClass_toClass(2001, 301, 302); });
    // 2001 has left 301, which keeps 2002, and has joined 2003 in 302.
    EXPECT_EQ(inClass(301), (Ids{2002}));
    EXPECT_EQ(inClass(302), (Ids{2001, 2003}));
    send([](auto& c) { c.removeStudent_fromClass(2003, 302); });
    EXPECT_EQ(noClass(), (Ids{2003, 2004, 2005}));
    send([](auto& c) { c.addStudent_toClass(2004, 301); });
    EXPECT_EQ(inClass(301), (Ids{2002, 2004}));
    send([](auto& c) { c.getNoClassAndNewStudentList(); });
    // 2003 and 2005 are left without a class, as 2004 has just joined 301. The two open
    // applications are counted apart from them, and 2006 is one of these.
    EXPECT_EQ(answer().get("nogroup").count(), 2u);
    EXPECT_EQ(answer().get("invite").count(), 2u);
    // An accepted applicant joins the students in no class; the class list counts members.
    send([](auto& c) { c.agreeApplicationFrom(2006); });
    EXPECT_EQ(noClass(), (Ids{2003, 2005, 2006}));
    send([](auto& c) { c.getClassList(); });
    // The first class listed is 301, whose members are now 2002 and 2004.
    EXPECT_EQ(answer().items()[0].get("count").intValue(), 2);
    // A move the service refuses (the student is not in the source class) reaches the failure
    // callback and changes nothing.
    send([](auto& c) { c.changeStudent_fromClass_toClass(2002, 302, 301); });
    // The outcome has to be checked before inClass(), which sends a request of its own and clears
    // the recorded events.
    EXPECT_EQ(delegate_->events.back(), "fail");
    EXPECT_EQ(delegate_->lastStatus, 400);
    EXPECT_EQ(inClass(301), (Ids{2002, 2004}));
    // Deleting a class leaves its students in no class.
    send([](auto& c) { c.deleteClass(302); });
    // 302 held only 2001 by now, so that student joins 2003, 2005 and 2006.
    EXPECT_EQ(noClass(), (Ids{2001, 2003, 2005, 2006}));

    // Befriending in no class sends nothing and calls nobody back.
    server_.clearRequests();
    delegate_->events.clear();
    // Called directly because send() would wait for a callback that does not come. The class id -1
    // stands for no class, and the run loop is then turned for a while so that a late request or
    // callback would be noticed.
    client_->createFriendRelationshipWithStudent_inClass(2001, -1);
    base::RunLoop::main().runFor(1);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(delegate_->events.empty());
}

TEST_F(TeacherEndpointsTest, PreviewPagesFollowTheLinkHeader) {
    // Collects the ids of all pages so far and is also passed as the exclude list of the following
    // call.
    std::vector<std::string> shown;
    std::optional<std::string> next;
    int pages = 0;
    do {
        send([&](TeacherServerCommunicator& c) {
            // The first pass builds the request from its conditions; later passes use the URL
            // taken from the previous answer's "Link" header and ask for the token to be added to
            // it.
            if (next) {
                c.getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs_specifiedUrl_needAccessToken(
                    "名词复数", "choice", std::nullopt, shown, 0, "c1", "3", *next, true);
            } else {
                c.getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs(
                    "名词复数", "choice", std::nullopt, shown, 0, "c1", "3");
            }
        });
        ASSERT_EQ(delegate_->events.back(), "completion");
        const auto page = answer();
        for (const auto& item : page.items()) shown.push_back(item.get("id").stringValue());
        if (next) {
            // The token joins the service's next-page URL after its own query.
            const auto q = server_.requests().back().query;
            // At least three pairs: catalogs in front, the token at the end, and something of the
            // service's own between them.
            ASSERT_GE(q.size(), 3u);
            EXPECT_EQ(namingToken(q).back(),
                      (std::pair<std::string, std::string>{"access_token", kToken}));
            EXPECT_EQ(q.front().first, "catalogs");
        }
        next = nextPage();
        // Guards against a service that names a next page for ever: the count goes 1, 2, 3 in a
        // good run, and a fifth page stops the test.
        ASSERT_LT(++pages, 5);
    } while (next);
    EXPECT_EQ(pages, 3);
    // Comparing the whole list shows that the three pages together give seven questions with no
    // gap, repeat or change of order.
    EXPECT_EQ(shown, (std::vector<std::string>{"q1", "q2", "q3", "q4", "q5", "q6", "q7"}));
}

TEST_F(TeacherEndpointsTest, DateLinePagesFollowTheLinkHeader) {
    send([](auto& c) { c.getClassCourseHistoryDateLineByClassId("301"); });
    // One full page, matching the size=20 that the client sends.
    EXPECT_EQ(answer().get("course_date").count(), 20u);
    const auto next = nextPage();
    // Has to hold before the URL is dereferenced in the next call.
    ASSERT_TRUE(next);
    send([&](auto& c) { c.getClassCourseHistoryDateLineNextPageByUrl(*next); });
    // Class 301 has a lesson every school day of six weeks: 30 days.
    EXPECT_EQ(answer().get("course_date").count(), 10u);
    EXPECT_EQ(server_.requests().back().queryValue("page"), "2");
    EXPECT_FALSE(nextPage()) << "the last page names no next one";
}

TEST_F(TeacherEndpointsTest, KnowledgePointsComeFromTheCacheWhenTheServiceIsGone) {
    send([](auto& c) {
        c.getKnowledgePoints_type_difficulty("3", std::string("choice"), std::nullopt);
    });
    ASSERT_EQ(delegate_->events.back(), "completion");
    // Copied now because later calls overwrite lastBody, and the two answers further down are
    // compared with it.
    const std::string fresh = delegate_->lastBody;
    EXPECT_FALSE(client_->request()->didUseCachedResponse());
    EXPECT_EQ(answer().count(), 2u);

    // Asked again, the stored answer's tag goes along and a 304 still reaches the owner as the
    // full answer.
    send([](auto& c) {
        c.getKnowledgePoints_type_difficulty("3", std::string("choice"), std::nullopt);
    });
    EXPECT_EQ(delegate_->events.back(), "completion");
    EXPECT_TRUE(server_.requests().back().hasHeader("If-None-Match"));
    EXPECT_EQ(delegate_->lastBody, fresh);

    server_.stop();
    send([](auto& c) {
        c.getKnowledgePoints_type_difficulty("3", std::string("choice"), std::nullopt);
    });
    // With the service stopped the owner still gets a completion. The body is the stored one, and
    // didUseCachedResponse() is how the owner can tell it from a fresh answer.
    EXPECT_EQ(delegate_->events.back(), "completion");
    EXPECT_TRUE(client_->request()->didUseCachedResponse());
    EXPECT_EQ(delegate_->lastBody, fresh);
    // Nothing stored for other conditions: that one fails.
    send([](auto& c) { c.getKnowledgePoints("9"); });
    EXPECT_EQ(delegate_->events.back(), "fail");
}

// In these calls the owner supplies the tag and keeps the earlier data itself. A 304 is therefore
// passed on as a failure with that status, unlike the knowledge points above, where the cache
// turns it into the full answer.
TEST_F(TeacherEndpointsTest, EntityTagsAnswer304ToTheFailureCallback) {
    struct Case {
        const char* name;
        std::function<void(TeacherServerCommunicator&, const std::optional<std::string>&)> call;
    };
    const std::vector<Case> cases = {
        {"customised books",
         [](auto& c, const auto& tag) { c.getCustomizedBooks_etag(std::string("101"), tag); }},
        {"recommendations",
         [](auto& c, const auto& tag) {
             c.getRecommenDataWithCatalogId_andGroupId_andEtag("101", std::string("301"), tag);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first call goes without a tag to learn the current one, which is then sent back
        // unchanged and so has to match.
        send([&](auto& cl) { c.call(cl, std::nullopt); });
        const std::string tag = client_->request()->responseHeaders().value("ETag");
        // An empty tag would make the second call prove nothing, so the test ends here.
        ASSERT_FALSE(tag.empty());
        send([&](auto& cl) { c.call(cl, tag); });
        EXPECT_EQ(delegate_->events.back(), "fail");
        EXPECT_EQ(delegate_->lastStatus, 304);
    }
    // Reports carry a tag the owner compares itself; it changes when the data does.
    send([](auto& c) { c.getExamResultByCategoryId("c1"); });
    EXPECT_FALSE(client_->request()->responseHeaders().value("ETag").empty());
    send([](auto& c) { c.getCustomizedBooks(std::string("101")); });
    // Saved before the rename, because the next send() replaces the request it is read from.
    // Renaming book 21 changes the list of catalog 101, so its tag has to differ afterwards.
    const std::string before = client_->request()->responseHeaders().value("ETag");
    send([](auto& c) { c.renameBookByBookId_name("21", "新名字"); });
    send([](auto& c) { c.getCustomizedBooks(std::string("101")); });
    EXPECT_NE(client_->request()->responseHeaders().value("ETag"), before);
}

// Every way of sending, without a token and with one the service refuses.
TEST_F(TeacherEndpointsTest, WithoutATokenNothingGoesOutAndARefusedOneIsUnauthorised) {
    const std::vector<std::pair<const char*, std::function<void(TeacherServerCommunicator&)>>> calls = {
        {"GET road", [](auto& c) { c.getNoClassStudentList(); }},
        {"form POST", [](auto& c) { c.changeStudent_fromClass_toClass(2001, 301, 302); }},
        {"DELETE, road token", [](auto& c) { c.deleteClass(301); }},
        {"DELETE, URL token", [](auto& c) { c.deleteBookWithBookId("21"); }},
        {"GET etag, URL token", [](auto& c) { c.getCustomizedBooks(std::nullopt); }},
        {"prepared GET", [](auto& c) { c.getReportByClassId_lessonId("301", "c1"); }},
        {"GET, URL token", [](auto& c) { c.getAchievementByStudentId("2001"); }},
        {"cached GET", [](auto& c) { c.getKnowledgePoints("3"); }},
        {"JSON POST",
         [](auto& c) {
             c.getExamByConditionInfo_categoryId(base::Bytes{'{', '}'}, "c1");
         }},
        {"next page",
         [](auto& c) {
             c.getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs_specifiedUrl_needAccessToken(
                 "k", "choice", std::nullopt, {}, 0, "c1", "3",
                 "http://127.0.0.1:1/pebase/lesson/c1/challenge_preview?page=2", true);
         }},
    };
    // Takes the stored token away. The calls are then made directly, since none of them leads to a
    // callback that send() could wait for.
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    for (const auto& [name, call] : calls) call(*client_);
    base::RunLoop::main().runFor(1);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(delegate_->events.empty());
    // Ten calls in a row without a token raise a single alert, not one per call.
    EXPECT_EQ(alerts_.size(), 1u);

    CommonInfoPersistenceManager::saveTokenId(std::string("expired"));
    for (const auto& [name, call] : calls) {
        if (std::string(name) == "next page") continue;  // its URL points nowhere on purpose
        SCOPED_TRACE(name);
        send(call);
        // A refused token has a callback of its own and is not reported as "fail", whichever way
        // the request was sent.
        EXPECT_EQ(delegate_->events.back(), "unauthorized");
    }
}

TEST_F(TeacherEndpointsTest, FailuresAndBrokenBodiesReachTheOwner) {
    struct Case {
        const char* name;
        RouteOverride override;
        const char* outcome;
        // Whether answer() gives a value for this body. The 500 reply has a body that parses,
        // while the two broken ones do not.
        bool parses;
    };
    // A damaged body still ends in "completion": the exchange itself succeeded, and the damage
    // shows only when the owner parses the answer and gets nil.
    const std::vector<Case> cases = {
        {"500", RouteOverride::answering(500), "fail", true},
        {"truncated", RouteOverride::brokenBody(BodyFault::Truncated), "completion", false},
        {"not JSON", RouteOverride::brokenBody(BodyFault::NotJson), "completion", false},
    };
    // The path serves twice, as the route to override and as part of the trace, so it has to be
    // exactly the one the call requests.
    const std::vector<std::pair<const char*, std::function<void(TeacherServerCommunicator&)>>>
        calls = {
            {"/group/pending", [](auto& c) { c.getNoClassAndNewStudentList(); }},
            {"/pebase/lesson/c1/challenge_preview",
             [](auto& c) {
                 c.getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs(
                     "名词复数", "choice", std::nullopt, {}, 0, "c1", "3");
             }},
            {"/report/group/301/lesson/c1",
             [](auto& c) { c.getReportByClassId_lessonId("301", "c1"); }},
            {"/pebase/book", [](auto& c) { c.getCustomizedBooks(std::nullopt); }},
        };
    for (const auto& c : cases) {
        for (const auto& [path, call] : calls) {
            SCOPED_TRACE(std::string(c.name) + " " + path);
            // Set again for every pair of case and path, right before the one call it is meant
            // for.
            server_.setOverride(path, c.override.only(1));
            send(call);
            EXPECT_EQ(delegate_->events.back(), c.outcome);
            EXPECT_EQ(!answer().isNil(), c.parses);
        }
    }
}

}  // namespace
