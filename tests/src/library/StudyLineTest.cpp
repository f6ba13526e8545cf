// The study line: course records from the service's two record shapes, the display order, the
// course dictionary, the study-line files, the next-course and skip requests (only in the study
// line's own study type) and the next-course request against the local service.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/CourseLineGetter.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCourseInfo.h"
#include "src/net/StudentServerCommunicator.h"
#include "ui/ViewController.h"

namespace study_line_test {

using base::Value;
using devserver::RouteOverride;
using List = RecommendCourseManager::CourseList;

// Only the parsed value is handed on. A parse error is not reported here, so the record literals
// below must be valid JSON.
Value json(std::string_view text) {
    return base::Json::parse(text).value;
}

// Plays both roles the study-line screen needs: a view controller that can be registered with
// StudentGlobal, and the StudyLineScreen that receives the request. It stores the skip flag of
// each request in call order, so one vector shows how many requests came and of which kind.
class FakeStudyLine : public ui::ViewController, public StudyLineScreen {
  public:
    void askForNextCourseSkip(bool skip) override { asked.push_back(skip); }
    void askForNextCourseSkip_finished(bool, bool) override {}
    std::vector<bool> asked;
};

// Keeps replies and failures in arrival order. The network tests wait on the size of these vectors
// and then read the newest entry by its index.
class Listener : public CourseLineGetterDelegate {
  public:
    void didGetCourseLineInfoSuccessed(const Value& reply) override { replies.push_back(reply); }
    void didGetCourseLineInfoFailed_isAskForNext(int status, bool next) override {
        failures.emplace_back(status, next);
    }
    std::vector<Value> replies;
    std::vector<std::pair<int, bool>> failures;
};

// Signs a student in and clears the shared managers around each test, because the course state,
// the study type and the usage events live in singletons that outlast a test.
class StudyLineTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        signInAsStudent();
        // A fatal failure in SetUp makes gtest skip the test body, so the file tests do not run
        // without the user's storage folder.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TestInfoManager::resetForTesting();
        services::UsageAnalytics::resetForTesting();
    }
    void TearDown() override {
        TestInfoManager::resetForTesting();
        // The next-and-skip test leaves the study type at 2. Putting back 0 keeps that from
        // opening the study line to the test that runs next.
        StudentGlobal::sharedInstance().setStudyType(0);
        NetWorld::TearDown();
    }
    // Sets just the id, the mark and the current flag. The other fields keep their defaults, so a
    // test that needs a title or a price fills it in itself.
    static std::shared_ptr<StudentCourseInfo> course(const std::string& id, int studyType,
                                                     bool current = false) {
        auto c = std::make_shared<StudentCourseInfo>();
        c->courseId = id;
        c->studyType = studyType;
        c->isCurrentCourse = current;
        return c;
    }
    // Reduces a list to its ids, so that order and completeness are checked in one comparison and
    // a failure prints readable text.
    static std::vector<std::string> ids(const List& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c->courseId);
        return out;
    }
    // Counts by event name, so other usage events do not disturb the result. SetUp clears the log,
    // which is why the tests can compare with absolute counts.
    int skipEvents() const {
        int n = 0;
        for (const auto& e : services::UsageAnalytics::sharedInstance().events())
            if (e.name == RecommendCourseManager::kSkipCourseEvent) ++n;
        return n;
    }
};

TEST_F(StudyLineTest, CourseRecordsFromBothShapes) {
    // Must be set before the records are converted: the last case gets its current flag, and loses
    // its mark, because its id equals this one.
    TestInfoManager::sharedInstance().setCurrentCategoryId("c2");
    struct Case {
        const char* what;
        Value record;
        bool recommend;
        std::string id, title, time, difficulty, upstream;
        std::int64_t price;
        int studyType;
        bool current;
    };
    // The mark follows "finished": true gives 2, false gives 1, and a record without it gives 0. A
    // missing difficulty reads "0" in a recommended record, while the null one in the history
    // record stays empty.
    const std::vector<Case> cases = {
        {"recommended, finished", json(R"({"id":"c1","name":"Colours","type":"词汇",
            "difficulty":2.5,"price":3,"finished":true,"upstream_id":"u9"})"),
         true, "c1", "Colours", "", "2.5", "u9", 3, 2, false},
        {"recommended, unfinished, null price, no difficulty",
         json(R"({"id":"c3","name":"Pets","price":null,"finished":false})"), true, "c3", "Pets", "",
         "0", "", 0, 1, false},
        {"history, no mark", json(R"({"courseId":"c4","courseName":"Food",
            "createAt":"2026-12-01","difficulty":null})"),
         false, "c4", "Food", "2026-12-01", "", "", 0, 0, false},
        {"the current course keeps no mark even when finished",
         json(R"({"id":"c2","name":"Sports","finished":true})"), true, "c2", "Sports", "", "0", "",
         0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag picks the record shape: true reads "id" and "name", false reads "courseId",
        // "courseName" and "createAt".
        auto info = RecommendCourseManager::getCourseInfoFrom_recommend(c.record, c.recommend);
        EXPECT_EQ(info->courseId, c.id);
        EXPECT_EQ(info->title, c.title);
        EXPECT_EQ(info->time, c.time);
        EXPECT_EQ(info->difficulty, c.difficulty);
        EXPECT_EQ(info->upstreamId, c.upstream);
        EXPECT_EQ(info->price, c.price);
        EXPECT_EQ(info->studyType, c.studyType);
        EXPECT_EQ(info->isCurrentCourse, c.current);
    }
    // A cover becomes a download address; without one the course dictionary has no "coverUrl".
    auto withCover = RecommendCourseManager::getCourseInfoFrom_recommend(
        json(R"({"id":"c1","name":"Colours","cover":"abc","price":5})"), true);
    EXPECT_NE(withCover->coverImageUrlString.find("abc"), std::string::npos);
    const Value d = RecommendCourseManager::getDictionaryForCheckUpdateFromInfo(*withCover);
    EXPECT_EQ(d.get("id").stringValue(), "c1");
    EXPECT_EQ(d.get("name").stringValue(), "Colours");
    EXPECT_EQ(d.get("price").stringValue(), "5");
    EXPECT_EQ(d.get("coverUrl").stringValue(), withCover->coverImageUrlString);
    EXPECT_TRUE(RecommendCourseManager::getDictionaryForCheckUpdateFromInfo(*course("c9", 0))
                    .get("coverUrl")
                    .isNil());
}

// Current first, then unfinished, unmarked and finished; a mark this version does not know is
// shown with the unmarked courses rather than dropped.
TEST_F(StudyLineTest, DisplayOrderKeepsEveryCourse) {
    // B leads because it is current, although its mark is 0. C and F (mark 1) keep their input
    // order, D (0) is followed by E with the unknown mark 7, and A (2) ends the list.
    const List input = {course("A", 2), course("B", 0, true), course("C", 1),
                        course("D", 0), course("E", 7),       course("F", 1)};
    EXPECT_EQ(ids(RecommendCourseManager::getSortedCourseArray(input)),
              (std::vector<std::string>{"B", "C", "F", "D", "E", "A"}));
}

TEST_F(StudyLineTest, FilesRoundTripAndNothingWritesNothing) {
    // Before anything is saved, the single course reads as a null pointer and the list as an empty
    // optional, so callers must test both.
    EXPECT_EQ(RecommendCourseManager::getStudentCurrentRecommendCategoryInfo(), nullptr);
    EXPECT_FALSE(RecommendCourseManager::getStudentCurrentRecommendsCategoryInfo());
    auto c = course("c3", 1);
    c->title = "Pets";
    c->price = 4;
    ASSERT_TRUE(RecommendCourseManager::saveStudentCurrentRecommendCourse(c));
    auto back = RecommendCourseManager::getStudentCurrentRecommendCategoryInfo();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->courseId, "c3");
    EXPECT_EQ(back->title, "Pets");
    EXPECT_EQ(back->price, 4);
    EXPECT_EQ(back->studyType, 1);

    ASSERT_TRUE(RecommendCourseManager::saveStudentCurrentRecommendCourses(
        List{course("x", 0), course("y", 2)}));
    // A missing list is refused and the earlier file stays as it was: the read that follows still
    // finds x and y.
    EXPECT_FALSE(RecommendCourseManager::saveStudentCurrentRecommendCourses(std::nullopt));
    const auto list = RecommendCourseManager::getStudentCurrentRecommendsCategoryInfo();
    ASSERT_TRUE(list);
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"x", "y"}));
}

// Next and skip reach the study-line screen only in the study line's own study type; only a
// skip counts as "SkipCourse".
TEST_F(StudyLineTest, NextAndSkipOnlyOnTheStudyLine) {
    auto screen = ui::ViewController::make<FakeStudyLine>();
    StudentGlobal::sharedInstance().setStudyLineViewController(screen);
    auto& manager = RecommendCourseManager::sharedInstance();
    // These types lie on both sides of 2, the one that lets requests through. Both requests are
    // made for each, so six calls must leave no trace on the screen or in the events.
    for (int type : {0, 1, 3}) {
        StudentGlobal::sharedInstance().setStudyType(type);
        manager.askForNextRecommendCourse();
        manager.skipRecommendCourse();
    }
    EXPECT_TRUE(screen->asked.empty());
    EXPECT_EQ(skipEvents(), 0);
    StudentGlobal::sharedInstance().setStudyType(2);
    manager.askForNextRecommendCourse();
    // Checked between the two calls to tie the event to the skip: the count is still 0 after the
    // next request and 1 after the skip.
    EXPECT_EQ(skipEvents(), 0);
    manager.skipRecommendCourse();
    EXPECT_EQ(screen->asked, (std::vector<bool>{false, true}));
    EXPECT_EQ(skipEvents(), 1);
}

// The next course after the archived current one; a skip says so; offline nothing is sent.
TEST_F(StudyLineTest, NextCourseFromTheService) {
    auto listener = std::make_shared<Listener>();
    auto getter = CourseLineGetter::create();
    getter->setDelegate(listener);
    // Reads the server's log afresh at each call and keeps one path, so index 0 and 1 mean the
    // first and second next-course request whatever else was sent.
    auto requests = [&] {
        std::vector<devserver::RecordedRequest> out;
        for (const auto& r : server_.requests())
            if (r.path == "/course/recommend") out.push_back(r);
        return out;
    };

    // No current course is archived yet, so the lesson id goes out empty and the service answers
    // with c1.
    getter->beginInteligentStudy(false);
    ASSERT_TRUE(runUntil([&] { return listener->replies.size() == 1; }));
    EXPECT_EQ(requests()[0].formValue("lesson_id"), "");
    EXPECT_EQ(listener->replies[0].get("lesson_id").stringValue(), "c1");

    // The saved c2 differs from the c1 just answered, which shows that the next request takes its
    // lesson id from the file and not from the last reply.
    ASSERT_TRUE(RecommendCourseManager::saveStudentCurrentRecommendCourse(course("c2", 0)));
    getter->beginIntelligentStudy_finished(true, false);
    EXPECT_EQ(getter->serverCommunicator()->tag(), CourseLineGetter::kSkipTag);
    ASSERT_TRUE(runUntil([&] { return listener->replies.size() == 2; }));
    EXPECT_EQ(requests()[1].formValue("lesson_id"), "c2");
    EXPECT_EQ(requests()[1].formValue("is_skipped"), "1");
    EXPECT_EQ(requests()[1].formValue("type"), "smart");
    EXPECT_EQ(listener->replies[1].get("lesson_id").stringValue(), "c3");

    server_.setOverride("/course/recommend", RouteOverride::answering(500));
    // The last argument comes back as the second half of the failure pair, so the delegate can
    // tell a failed next-course request from a failed start.
    getter->beginIntelligentStudy_finished_isAskForNext(false, true, true);
    ASSERT_TRUE(runUntil([&] { return listener->failures.size() == 1; }));
    EXPECT_EQ(listener->failures[0], std::make_pair(500, true));

    NetworkTools::setLinkProbeForTesting([] { return false; });
    // Counted before the offline call. The failure must arrive within that call, with status -1,
    // so it is checked without waiting, and the count must not have grown.
    const auto sent = requests().size();
    getter->beginInteligentStudy(false);
    ASSERT_EQ(listener->failures.size(), 2u);
    EXPECT_EQ(listener->failures[1], std::make_pair(-1, false));
    EXPECT_EQ(requests().size(), sent);
}

}  // namespace study_line_test
