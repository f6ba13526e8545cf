// The class results fetch against the local service: which route each kind asks, that a reply is
// stored (and announced with "DidGetNewExamData") only when its entity tag changed and it holds
// results, and what a failure or a reply that is no list does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/data/ExamResultInfoGetter.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"

namespace exam_result_info_getter_test {

using base::Value;
using devserver::RouteOverride;

Value json(const char* text) {
    auto result = base::Json::parse(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.value;
}

constexpr const char* kReport = "/pebase/lesson/c7/challenge_report";
constexpr const char* kListening = "/pebase/lesson/c7/listening_report";

class ExamResultInfoGetterTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c7"));
        TeacherGlobal::sharedInstance().setCurrentClassId(301);
        posts_ = 0;
        newData_ = base::NotificationCenter::defaultCenter().addObserver(
            "DidGetNewExamData", [this](const base::Notification& n) {
                EXPECT_TRUE(n.object.isNil());
                ++posts_;
            });
    }

    // Answers the next request with this body and entity tag, asks, and waits for the reply.
    void fetch(const char* body, const std::string& etag, std::int64_t type = 0,
               const char* path = kReport) {
        RouteOverride o = RouteOverride::answeringJson(body);
        o.etag = etag;
        server_.setOverride(path, o.only(1));
        server_.clearRequests();
        auto& getter = ExamResultInfoGetter::sharedInstance();
        getter.updateExamResultInfoWithType(type);
        ASSERT_TRUE(runUntil([&] {
            return !server_.requestsTo(path).empty() && !getter.serverCommunicator()->isRunning();
        }));
        base::RunLoop::main().runUntilIdle();
    }

    static Value stored() {
        return TeacherCourseInfoPersistenceManager::getExamResultByCategoryId("c7");
    }

    int posts_ = 0;
    base::ObserverToken newData_;
};

TEST_F(ExamResultInfoGetterTest, StoresAndAnnouncesOnlyResultsWithANewEntityTag) {
    auto& getter = ExamResultInfoGetter::sharedInstance();
    EXPECT_EQ(getter.eTag(), "");
    const char* first =
        R"([{"id":301,"list":[{"question":"q1","name":"王小明","options":["A"],"score":1}]}])";
    const char* second =
        R"([{"id":301,"list":[{"question":"q1","name":"李丽","options":["B"],"score":-1}]}])";

    fetch(first, "\"e1\"");
    EXPECT_EQ(stored(), json(first));
    EXPECT_EQ(posts_, 1);
    // The service tags its own answer too; the override's tag rides along in the same header.
    EXPECT_THAT(getter.eTag(), ::testing::HasSubstr("\"e1\""));
    EXPECT_EQ(TeacherGlobal::sharedInstance().oneClassExamInfo(), json(first).at(0).get("list"))
        << "the current class's answers are refreshed before the announcement";

    fetch(second, "\"e1\"");
    EXPECT_EQ(stored(), json(first)) << "the same tag: nothing stored";
    EXPECT_EQ(posts_, 1);

    fetch(second, "\"e2\"");
    EXPECT_EQ(stored(), json(second));
    EXPECT_EQ(posts_, 2);

    // An empty list stores nothing, but its tag is remembered: the same tag with results later
    // is taken as known.
    fetch("[]", "\"e3\"");
    EXPECT_EQ(stored(), json(second));
    EXPECT_THAT(getter.eTag(), ::testing::HasSubstr("\"e3\""));
    fetch(first, "\"e3\"");
    EXPECT_EQ(stored(), json(second));
    EXPECT_EQ(posts_, 2);

    // A reply that is no list changes nothing, not even the tag.
    fetch(R"({"code":"error"})", "\"e4\"");
    EXPECT_THAT(getter.eTag(), ::testing::HasSubstr("\"e3\""));
    EXPECT_EQ(posts_, 2);
}

TEST_F(ExamResultInfoGetterTest, EachKindAsksItsRouteForTheCurrentCourse) {
    fetch(R"([{"id":301,"list":[]}])", "\"l1\"", 1, kListening);
    EXPECT_EQ(server_.requestsTo(kReport).size(), 0u);
    ASSERT_EQ(server_.requestsTo(kListening).size(), 1u);
    EXPECT_EQ(posts_, 1);
    fetch(R"([{"id":301,"list":[]}])", "\"x1\"", 0, kReport);
    EXPECT_EQ(posts_, 2) << "one tag for both kinds: a different one is new";

    // Without a course nothing is asked.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::nullopt);
    server_.clearRequests();
    ExamResultInfoGetter::sharedInstance().updateExamResultInfoWithType(0);
    base::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ExamResultInfoGetterTest, AFailureRefreshesTheClassFromWhatIsStored) {
    const Value kept = json(
        R"([{"id":301,"list":[{"question":"q1","name":"王小明","options":["A"],"score":1}]}])");
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::setExamResult_byCategory(kept, "c7"));
    TeacherGlobal::sharedInstance().setOneClassExamInfo(Value());
    server_.setOverride(kReport, RouteOverride::answering(500).only(1));
    auto& getter = ExamResultInfoGetter::sharedInstance();
    getter.updateExamResultInfoWithType(0);
    ASSERT_TRUE(runUntil([&] {
        return !server_.requestsTo(kReport).empty() && !getter.serverCommunicator()->isRunning();
    }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(TeacherGlobal::sharedInstance().oneClassExamInfo(), kept.at(0).get("list"));
    EXPECT_EQ(posts_, 0);
    EXPECT_EQ(getter.eTag(), "");
}

// The sample service answers a lesson without its own report file with the sample list, tagged
// by its bytes: asking twice announces once.
TEST_F(ExamResultInfoGetterTest, TheServicesOwnTagIsFollowed) {
    auto& getter = ExamResultInfoGetter::sharedInstance();
    for (int i = 0; i < 2; ++i) {
        server_.clearRequests();
        getter.updateExamResultInfoWithType(0);
        ASSERT_TRUE(runUntil([&] {
            return !server_.requestsTo(kReport).empty() &&
                   !getter.serverCommunicator()->isRunning();
        }));
        base::RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(posts_, 1);
    EXPECT_FALSE(getter.eTag().empty());
    EXPECT_TRUE(stored().isArray());
}

// The teacher may open another lesson while the answer is on its way: the results belong to the
// lesson they were asked for, not to the one open when they arrive.
TEST_F(ExamResultInfoGetterTest, ResultsAreStoredForTheLessonTheyWereAskedFor) {
    const char* body =
        R"([{"id":301,"list":[{"question":"q1","name":"a","options":["A"],"score":1}]}])";
    RouteOverride o = RouteOverride::answeringJson(body);
    o.etag = "\"late\"";
    o.delaySeconds = 0.3;
    server_.setOverride(kReport, o.only(1));
    auto& getter = ExamResultInfoGetter::sharedInstance();
    getter.updateExamResultInfoWithType(0);
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c8"));
    ASSERT_TRUE(runUntil([&] {
        return !server_.requestsTo(kReport).empty() && !getter.serverCommunicator()->isRunning();
    }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(stored(), json(body));
    EXPECT_TRUE(TeacherCourseInfoPersistenceManager::getExamResultByCategoryId("c8").isNil());
}

}  // namespace exam_result_info_getter_test
