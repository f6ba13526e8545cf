// The one-time conversion of earlier learning into score against the local service: the
// conversion answer sets the flag, the level name and the last total score; an offer in the
// account information starts the conversion; anything that fails leaves the flag at no so the
// conversion is tried again later.

#include "src/rewards/ScoreConverter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../net/NetTestWorld.h"
#include "SampleStudentTestSupport.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"

namespace score_converter_test {

using devserver::RouteOverride;

constexpr const char* kConvertPath = "/event/statistic/convert";
constexpr const char* kProfilePath = "/user/me";

class ScoreConverterTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        samplestudent::signIn(server_);
        auto user = std::make_shared<StudentUser>();
        user->setAchievement(std::make_shared<Achievement>());
        CurrentStudent::setCurrentUser(user);
        converter_ = ScoreConverter::create();
    }
    void TearDown() override {
        converter_.reset();
        NetWorld::TearDown();
    }

    static Achievement& achievement() { return *CurrentStudent::currentUser()->achievement(); }
    // Before each case: not converted, an earlier level and score.
    void startFresh() {
        server_.resetOverrides();
        server_.clearRequests();
        base::UserDefaults::standard().removeObjectForKey(ScoreConverter::kEverConvertScore);
        achievement().setLevelDescription(std::string("旧等级"));
        StudentCourseInfoPersistenceManager::setLastTotalScore(7);
    }
    // Waits until `path` was answered and the converter has nothing running any more.
    void settleAfter(const char* path) {
        ASSERT_TRUE(runUntil([&] {
            return !server_.requestsTo(path).empty() &&
                   !converter_->serverCommunicator()->isRunning();
        }));
        base::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ScoreConverter> converter_;
};

TEST_F(ScoreConverterTest, TheConversionAnswerSetsTheFlagTheLevelAndTheScore) {
    struct Case {
        const char* name;
        std::optional<RouteOverride> answer;  // none: the service's own conversion
        bool converted;
        std::optional<std::string> level;
        std::int64_t score;
    };
    const Case cases[] = {
        // The sample student has 1250 points and no learned words in this store.
        {"the service's answer", std::nullopt, true, "白银", 1250},
        {"no level clears the level", RouteOverride::answeringJson(R"({"score":40})"), true,
         std::nullopt, 40},
        {"null level and a score as text",
         RouteOverride::answeringJson(R"({"level":null,"score":"75"})"), true, std::nullopt, 75},
        {"not an object", RouteOverride::answeringJson(R"(["白银"])"), false, "旧等级", 7},
        {"server error", RouteOverride::answering(500), false, "旧等级", 7},
        {"unauthorised", RouteOverride::answering(401), false, "旧等级", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFresh();
        if (c.answer) server_.setOverride(kConvertPath, *c.answer);
        converter_->convertScore();
        settleAfter(kConvertPath);

        const auto sent = server_.requestsTo(kConvertPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].formValue("wordCount"), "0");
        EXPECT_EQ(server_.accountOfToken(sent[0].queryValue("access_token")), "student");
        EXPECT_EQ(ScoreConverter::isEverConvertScore(), c.converted);
        EXPECT_EQ(achievement().levelDescription(), c.level);
        EXPECT_EQ(StudentCourseInfoPersistenceManager::getLastTotalScore(), c.score);
        // A converted level is on disk at once, not only after the record's next change.
        if (c.converted) {
            Achievement::registerForArchiving();
            auto saved = base::KeyedArchive::unarchiveObjectOfFile<Achievement>(
                StudentCourseInfoPersistenceManager::getAchievementFilePath());
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->levelDescription(), c.level);
        }
    }
}

// The account information is asked for with the learned-word total; only an offer in it
// starts the conversion.
TEST_F(ScoreConverterTest, OnlyAnOfferInTheAccountInformationStartsTheConversion) {
    struct Case {
        const char* name;
        RouteOverride profile;
        bool converted;
    };
    const Case cases[] = {
        {"offered",
         RouteOverride::answeringJson(R"({"id":2001,"gift":["x","lesson_convert_score"]})"), true},
        {"other gifts", RouteOverride::answeringJson(R"({"id":2001,"gift":["x"]})"), false},
        {"gift not a list",
         RouteOverride::answeringJson(R"({"id":2001,"gift":"lesson_convert_score"})"), false},
        {"server error", RouteOverride::answering(500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFresh();
        server_.setOverride(kProfilePath, c.profile);
        converter_->checkConvertScore();
        settleAfter(kProfilePath);
        if (c.converted) settleAfter(kConvertPath);

        const auto asked = server_.requestsTo(kProfilePath);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].queryValue("wordCount"), "0");
        EXPECT_EQ(server_.requestsTo(kConvertPath).size(), c.converted ? 1u : 0u);
        EXPECT_EQ(ScoreConverter::isEverConvertScore(), c.converted);
        EXPECT_EQ(StudentCourseInfoPersistenceManager::getLastTotalScore(), c.converted ? 1250 : 7);
    }
}

}  // namespace score_converter_test
