// The student's account-information sequence against the local service: profile, bought and
// finished courses (asked for only when the announced list version changed), achievement and
// teachers, one request after another; what each answer leaves in the student store, the user
// model and the behaviour profile; the first-login continuation; and every way the sequence can
// end early, each of which must take the overlay down and tell the owner.
//
// The service's answers are set per test (the routes run, then answer the test's JSON), so each
// case states the profile it is about.

#include "src/account/StudentAccountInfoGetter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../net/NetTestWorld.h"
#include "SampleStudentTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/ScoreConverter.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/DataCollectionDB.h"
#include "ui/ProgressHUD.h"

namespace student_account_getter_test {

using devserver::RouteOverride;

constexpr const char* kProfilePath = "/user/me";
constexpr const char* kBoughtPath = "/buy";
constexpr const char* kFinishedPath = "/user/lesson/finished";
constexpr const char* kAchievementPath = "/event/statistic/achievement";
constexpr const char* kTeachersPath = "/user/relationship";

// Records the delegate calls in order; a first login is answered only when `handlesFirstLogin`.
class Owner : public AccountInfoGetterDelegate {
  public:
    std::vector<std::string> log;
    bool handlesFirstLogin = false;
    std::function<void()> continuation;
    void didAccountInfoRequestGetReturn() override { log.push_back("return"); }
    void didAccountInfoRequestFailed() override { log.push_back("failed"); }
    void didAllAccountInfoRequestFinished() override { log.push_back("finished"); }
    void didFirstLoginWithCallBack(std::function<void()> next) override {
        log.push_back("first-login");
        if (handlesFirstLogin) continuation = std::move(next);
    }
};

base::Value profile(const char* buy, const char* finished) {
    base::Value versions = base::Value::dictionary();
    if (buy) versions.set("buy", buy);
    if (finished) versions.set("finished", finished);
    return base::Value::dictionary(
        {{"id", 2001},
         {"username", "student"},
         {"nickname", "小明"},
         {"realname", "王小明"},
         {"score", 1200},
         {"today_score", 35},
         {"level_title", "青铜学者"},
         {"grade", "初一"},
         {"difficulty", "2"},
         {"publication", "人教版"},
         {"goal", base::Value::dictionary({{"id", 3}, {"current_step", 4}, {"goal_step", 10}})},
         {"interface_version", versions},
         {"first_login", 0}});
}

class StudentAccountInfoGetterTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        samplestudent::signIn(server_);
        ScoreConverter::registerGiftChecker();
        getter_ = StudentAccountInfoGetter::initWithHudContainer(window_);
        getter_->setDelegate(owner_);
    }

    void answer(const char* path, const base::Value& json) {
        server_.setOverride(path, RouteOverride::answeringJson(base::Json::write(json)));
    }
    // Lists the paths of the sequence's requests, in order.
    std::vector<std::string> sequencePaths() const {
        std::vector<std::string> paths;
        for (const auto& r : server_.requests()) {
            for (const char* known :
                 {kProfilePath, kBoughtPath, kFinishedPath, kAchievementPath, kTeachersPath})
                if (r.path == known) paths.push_back(r.path);
        }
        return paths;
    }
    // Runs the sequence until the owner heard its end (and the follow-up requests settled).
    void run(std::vector<std::string> expectedLog) {
        owner_->log.clear();
        server_.clearRequests();
        getter_->getAccountInfo();
        ASSERT_TRUE(runUntil([&] { return owner_->log == expectedLog; })) << logText();
        // Requests that follow the owner's last message (achievement, teachers) end too.
        ASSERT_TRUE(runUntil([&] { return !getter_->studentServerCommunicator()->isRunning(); }));
        base::RunLoop::main().runUntil([] { return false; }, 0.2);
        EXPECT_EQ(owner_->log, expectedLog);
    }
    std::string logText() const {
        std::string text;
        for (const auto& s : owner_->log) text += s + " ";
        return text;
    }
    static bool overlayShown() {
        if (!ProgressWrapper::exists()) return false;
        const auto& hud = ProgressWrapper::sharedProgressWrapper()->progress();
        return hud && hud->superview() && !hud->isHidden();
    }
    static std::vector<base::Value> profileEvents() {
        std::vector<base::Value> found;
        for (const base::Value& row : DataCollectionDB::sharedInstance().getEvents())
            if (row.get("type").stringValue() == "profile_set") found.push_back(row);
        return found;
    }
    static std::shared_ptr<StudentStorageWrapper> store() {
        return StudentStorageWrapper::sharedInstance();
    }

    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    std::shared_ptr<StudentAccountInfoGetter> getter_;
};

TEST_F(StudentAccountInfoGetterTest, ChangedVersionsFetchTheListsAndEqualOnesSkipThem) {
    base::Value first = profile("b1", "f1");
    first.get("interface_version").set("synchronize_word", 1700000000);
    first.set("gift", base::Value::array({"lesson_convert_score"}));
    answer(kProfilePath, first);
    answer(kBoughtPath, base::Value::array({"c1", "c2", 7, base::Value::dictionary()}));
    answer(kFinishedPath,
           base::Value::array({base::Value::dictionary({{"lesson", "c2"}, {"finished", true}}),
                               base::Value::dictionary({{"lesson", "c3"}, {"finished", false}}),
                               base::Value::dictionary({{"lesson", "c4"}}), "c5"}));
    answer(kAchievementPath,
           base::Value::dictionary({{"gem", 12},
                                    {"level_name", "学霸"},
                                    {"word_count", 300},
                                    {"phrase_count", 40},
                                    {"goal", base::Value::dictionary({{"current_step", 5}})},
                                    {"analytics", base::Value::dictionary({{"streak", 3}})}}));
    answer(kTeachersPath, base::Value::array({base::Value::dictionary({{"id", 1001}}),
                                              base::Value::dictionary({{"name", "无编号"}}),
                                              base::Value::dictionary({{"id", "1002"}})}));

    run({"return", "finished"});
    EXPECT_EQ(sequencePaths(), (std::vector<std::string>{kProfilePath, kBoughtPath, kFinishedPath,
                                                         kAchievementPath, kTeachersPath}));
    const auto requests = server_.requests();
    const auto bought = server_.requestsTo(kBoughtPath).front();
    EXPECT_FALSE(bought.hasQuery("version"));  // nothing stored yet
    EXPECT_EQ(server_.requestsTo(kProfilePath).front().queryValue("wordCount"), "0");
    EXPECT_EQ(server_.requestsTo(kTeachersPath).front().queryValue("type"), "teacher");

    // The lists: texts become owned courses, objects with both keys set the finished mark.
    EXPECT_TRUE(store()->isCourseBought("c1"));
    EXPECT_TRUE(store()->isCourseBought("c2"));
    EXPECT_FALSE(store()->isCourseBought("7"));
    EXPECT_TRUE(store()->isCourseFinished("c2"));
    EXPECT_TRUE(store()->isCourseBought("c3"));
    EXPECT_FALSE(store()->isCourseFinished("c3"));
    EXPECT_FALSE(store()->isCourseBought("c4"));
    EXPECT_EQ(store()->getRequestVersionByType("MyBoughtCourse"), "b1");
    EXPECT_EQ(store()->getRequestVersionByType("MyFinishedCourse"), "f1");

    // The profile: scores, names, achievement, preference, the gift and the word data time.
    EXPECT_EQ(StudentCourseInfoPersistenceManager::getLastTotalScore(), 1200);
    EXPECT_EQ(StudentCourseInfoPersistenceManager::getLastTodayScore(), 35);
    EXPECT_EQ(CommonInfoPersistenceManager::getNickname(), "小明");
    const auto student = CurrentStudent::currentUser();
    ASSERT_TRUE(student);
    EXPECT_EQ(student->realName(), "王小明");
    EXPECT_EQ(student->achievement()->levelDescription(), "青铜学者");
    const auto& preference = *student->preference();
    EXPECT_EQ(preference.grade(), "初一");
    EXPECT_EQ(preference.difficulty(), "2");
    EXPECT_EQ(preference.publication(), "人教版");
    EXPECT_EQ(preference.target(), "3");
    EXPECT_EQ(preference.currentStep(), "4");
    EXPECT_EQ(preference.targetStep(), "10");
    EXPECT_TRUE(UserPreference::hasLocalPreferenceFile());
    EXPECT_TRUE(StudentGlobal::sharedInstance().profileCheckedAndNeedToConvertScore());
    EXPECT_TRUE(StudentGlobal::sharedInstance().isNeedSynchronizeWord());
    EXPECT_EQ(getter_->requestVersionDictionary().get("MyBoughtCourse"), base::Value("b1"));

    // The behaviour profile: the achievement summary, then the teachers with ids.
    ASSERT_TRUE(runUntil([] { return profileEvents().size() >= 2; }));
    const auto events = profileEvents();
    const base::Value achievement = events[events.size() - 2].get("properties");
    EXPECT_EQ(achievement.get("stars"), base::Value(12));
    EXPECT_EQ(achievement.get("ranking"), base::Value("学霸"));
    EXPECT_EQ(achievement.get("vocab"), base::Value(300));
    EXPECT_EQ(achievement.get("sentences"), base::Value(40));
    EXPECT_EQ(achievement.get("steps"), base::Value(5));
    EXPECT_EQ(achievement.get("streak"), base::Value(3));
    EXPECT_EQ(events.back().get("properties").get("teacher_array"),
              base::Value::array({1001, 1002}));

    // Same versions again: no course request at all.
    StudentGlobal::sharedInstance().saveWordPhraseSynchronizeTime(1700000000);
    run({"return", "finished"});
    EXPECT_EQ(sequencePaths(),
              (std::vector<std::string>{kProfilePath, kAchievementPath, kTeachersPath}));
    EXPECT_FALSE(StudentGlobal::sharedInstance().isNeedSynchronizeWord());

    // A new bought-course version: that list alone, from the stored version on.
    answer(kProfilePath, profile("b2", "f1"));
    run({"return", "finished"});
    EXPECT_EQ(sequencePaths(), (std::vector<std::string>{kProfilePath, kBoughtPath,
                                                         kAchievementPath, kTeachersPath}));
    EXPECT_EQ(server_.requestsTo(kBoughtPath).front().queryValue("version"), "b1");
    EXPECT_EQ(store()->getRequestVersionByType("MyBoughtCourse"), "b2");
    EXPECT_FALSE(overlayShown());
}

// Without announced versions both lists are asked for on every run, with what is stored, and the
// stored versions stay. A missing publication clears the preference's; a missing grade keeps it.
TEST_F(StudentAccountInfoGetterTest, UnannouncedVersionsAskEveryTime) {
    ASSERT_TRUE(store()->saveRequest_version("MyBoughtCourse", "old-b"));
    answer(kBoughtPath, base::Value::array());
    answer(kFinishedPath, base::Value::array());
    answer(kAchievementPath, base::Value::dictionary());
    answer(kTeachersPath, base::Value::array());
    base::Value bare = profile(nullptr, nullptr);
    bare.remove("interface_version");
    bare.remove("publication");
    bare.remove("grade");
    answer(kProfilePath, profile("b1", "f1"));
    run({"return", "finished"});  // fills grade and publication first
    answer(kProfilePath, bare);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Announced versions live as long as their getter: each run here has a new one.
        getter_ = StudentAccountInfoGetter::initWithHudContainer(window_);
        getter_->setDelegate(owner_);
        store()->saveRequest_version("MyBoughtCourse", "old-b");
        store()->removeRequestVersion("MyFinishedCourse");
        run({"return", "finished"});
        EXPECT_EQ(server_.requestsTo(kBoughtPath).size(), 1u);
        EXPECT_EQ(server_.requestsTo(kBoughtPath).front().queryValue("version"), "old-b");
        EXPECT_EQ(server_.requestsTo(kFinishedPath).size(), 1u);
        EXPECT_FALSE(server_.requestsTo(kFinishedPath).front().hasQuery("version"));
        EXPECT_EQ(store()->getRequestVersionByType("MyBoughtCourse"), "old-b");
        EXPECT_FALSE(store()->getRequestVersionByType("MyFinishedCourse"));
    }
    const auto& preference = *CurrentStudent::currentUser()->preference();
    EXPECT_FALSE(preference.publication());
    EXPECT_EQ(preference.grade(), "初一");
    // An empty teacher list records no teacher profile.
    for (const auto& event : profileEvents())
        EXPECT_FALSE(event.get("properties").has("teacher_array"));
}

// Every early end takes the overlay down and tells the owner; nothing of the failed step is
// stored, so the next run asks again.
TEST_F(StudentAccountInfoGetterTest, EveryFailureEndsTheSequenceAndTellsTheOwner) {
    struct Case {
        const char* name;
        const char* failingPath;
        RouteOverride failure;
        std::vector<std::string> log;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"profile 500",
         kProfilePath,
         RouteOverride::answering(500),
         {"return", "failed"},
         {kProfilePath}},
        // A profile that is no object: the owner heard of the answer and hears nothing more.
        {"profile not JSON",
         kProfilePath,
         RouteOverride::brokenBody(devserver::BodyFault::NotJson),
         {"return"},
         {kProfilePath}},
        {"profile a list",
         kProfilePath,
         RouteOverride::answeringJson("[1, 2]"),
         {"return"},
         {kProfilePath}},
        {"bought 500",
         kBoughtPath,
         RouteOverride::answering(500),
         {"return", "return", "failed"},
         {kProfilePath, kBoughtPath}},
        {"finished 502",
         kFinishedPath,
         RouteOverride::answering(502),
         {"return", "return", "failed"},
         {kProfilePath, kBoughtPath, kFinishedPath}},
        // After the course steps: reported the same way, after "finished".
        {"achievement 500",
         kAchievementPath,
         RouteOverride::answering(500),
         {"return", "finished", "return", "failed"},
         {kProfilePath, kBoughtPath, kFinishedPath, kAchievementPath}},
        {"teachers 500",
         kTeachersPath,
         RouteOverride::answering(500),
         {"return", "finished", "return", "failed"},
         {kProfilePath, kBoughtPath, kFinishedPath, kAchievementPath, kTeachersPath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.resetOverrides();
        store()->removeRequestVersion("MyBoughtCourse");
        store()->removeRequestVersion("MyFinishedCourse");
        answer(kProfilePath, profile("b1", "f1"));
        answer(kBoughtPath, base::Value::array({"c1"}));
        answer(kFinishedPath, base::Value::array());
        answer(kAchievementPath, base::Value::dictionary());
        answer(kTeachersPath, base::Value::array());
        server_.setOverride(c.failingPath, c.failure);
        run(c.log);
        EXPECT_EQ(sequencePaths(), c.paths);
        EXPECT_FALSE(overlayShown());
        if (std::string(c.failingPath) == kBoughtPath) {
            EXPECT_FALSE(store()->getRequestVersionByType("MyBoughtCourse"));
        }
    }
}

// A 401 from the service, or no token at all: the road shows its message and logs out; the
// overlay goes and the owner hears of it instead of waiting for an answer that never comes.
TEST_F(StudentAccountInfoGetterTest, AnUnauthorisedAnswerOrNoTokenEndsTheSequence) {
    server_.setOverride(kProfilePath, RouteOverride::answering(401));
    run({"return", "failed"});
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(alerts_.size(), 1u);

    CommonGlobal::sharedInstance().setAllowShowUnauthorizedMessage(true);
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    run({"return", "failed"});
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(alerts_.size(), 2u);
}

TEST_F(StudentAccountInfoGetterTest, AFirstLoginWaitsForTheOwnersContinuation) {
    base::Value first = profile("b1", "f1");
    first.set("first_login", 1);
    answer(kProfilePath, first);
    answer(kBoughtPath, base::Value::array({"c1"}));
    answer(kFinishedPath, base::Value::array());
    answer(kAchievementPath, base::Value::dictionary());
    answer(kTeachersPath, base::Value::array());

    // An owner that does not continue: the sequence stops after the profile, overlay down.
    run({"return", "first-login"});
    EXPECT_EQ(sequencePaths(), std::vector<std::string>{kProfilePath});
    EXPECT_FALSE(overlayShown());

    owner_->handlesFirstLogin = true;
    run({"return", "first-login"});
    EXPECT_EQ(sequencePaths(), std::vector<std::string>{kProfilePath});
    EXPECT_FALSE(overlayShown());
    ASSERT_TRUE(owner_->continuation);
    owner_->continuation();
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(runUntil([&] { return owner_->log.back() == "finished"; }));
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(store()->isCourseBought("c1"));
    EXPECT_EQ(sequencePaths().at(1), kBoughtPath);
}

TEST_F(StudentAccountInfoGetterTest, WithoutDataCollectionTheSequenceEndsAfterTheCourses) {
    CommonGlobal::sharedInstance().setAllowToCollectDatas(false);
    answer(kProfilePath, profile("b1", "f1"));
    answer(kBoughtPath, base::Value::array());
    answer(kFinishedPath, base::Value::array());
    run({"return", "finished"});
    EXPECT_EQ(sequencePaths(),
              (std::vector<std::string>{kProfilePath, kBoughtPath, kFinishedPath}));
}

}  // namespace student_account_getter_test
