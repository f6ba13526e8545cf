// The lesson payload for the event server, built from the student store, the speech upload
// packages and the run: which keys are always there, which only when they have content, the
// number forms of each entry, and that only the first package's attempts go.
#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "src/exam/results/LearningStatisticInfoMaker.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/storage/ArticleInfo.h"

using base::Value;

namespace {

// Builds the lesson payload once from an empty world and once from a filled one, and compares its
// keys, values and number types. Readings and listenings come from the student store, phrases from
// TestInfoManager, and spoken attempts from an archive of packages at uploadRecorderPath. All of
// them, and the current lesson "c7", have to be in place before makeArticleStatisticInfo runs,
// since it gathers them in that one call. Its optional argument receives the uuid of the package
// whose attempts were used.
class LearningStatisticPayloadTest : public resultstest::ResultsWorld {
  protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        TestInfoManager::sharedInstance().setCurrentCategoryId(std::string("c7"));
    }
    static Value attempt(const std::string& text) {
        // The numbers are given as text on purpose of the checks below, which expect real numbers
        // in the payload: "1.5" becomes 1.5 and "80" becomes 80.
        return Value::dictionary({{"lesson", "c7"},
                                  {"original", "How are you"},
                                  {"transcription", text},
                                  {"duration", "1.5"},
                                  {"score", "80"},
                                  {"equal", "0.75"},
                                  {"createTime", "1700000000123"}});
    }
};

TEST_F(LearningStatisticPayloadTest, AnEmptyLessonKeepsItsListsAndLeavesOutWhatItLacks) {
    const Value payload = LearningStatisticInfoMaker::makeArticleStatisticInfo();
    EXPECT_TRUE(payload.get("read").isArray());
    EXPECT_EQ(payload.get("read").count(), 0u);
    EXPECT_TRUE(payload.get("listening").isArray());
    EXPECT_FALSE(payload.has("record"));
    const Value phrase = payload.get("phrase");
    // The phrase list is left out when empty, yet its duration stays as 0, unlike read and
    // listening, which stay as empty arrays.
    EXPECT_FALSE(phrase.has("phraseListening"));
    EXPECT_TRUE(phrase.has("phraseLearning"));
    EXPECT_EQ(phrase.get("phraseListeningDuration").asNumber(), 0.0);
    EXPECT_EQ(payload.get("userId").asString(), "2001");
    EXPECT_EQ(payload.get("lessonId").asString(), "c7");
    EXPECT_EQ(payload.get("wordCount").asInt(), 0);
    EXPECT_TRUE(payload.get("goal").has("total"));
    EXPECT_TRUE(payload.has("words"));

    base::UserDefaults::standard().removeObjectForKey(
        CommonInfoPersistenceManager::getUserDefaultsKey("UserIdKey"));
    // The user id is looked up again for each payload; once it is gone from the defaults the key
    // is missing, not empty.
    EXPECT_FALSE(LearningStatisticInfoMaker::makeArticleStatisticInfo().has("userId"));
}

TEST_F(LearningStatisticPayloadTest, EntriesCarryTheirNumbersAndOnlyTheFirstPackageGoes) {
    // The fields are filled by position: id, count, word count and level, then speed and duration,
    // which only the listening entry uses.
    ArticleInfo read{"article-1", 2, 120, 3, 0, 0};
    ASSERT_TRUE(store()->saveArticleReadingInfo(read));
    ArticleInfo heard{"article-2", 1, 80, 2, 140, 12.5};
    ASSERT_TRUE(store()->saveArticleListeningInfo(heard));
    TestInfoManager::sharedInstance().phraseListeningArray().append(
        Value::dictionary({{"phrase", "look after"}, {"listeningCount", 3}}));
    // Two packages wait already; the lesson's own (empty) package is added behind them.
    const Value packages = Value::array(
        {Value::dictionary(
             {{"uuid", "first"}, {"records", Value::array({attempt("how are you")})}}),
         Value::dictionary({{"uuid", "second"}, {"records", Value::array({attempt("later")})}})});
    // The archive has to be on disk before the payload is built, as the packages are read from
    // there.
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        packages, SpeechEvaluationManager::uploadRecorderPath().value()));

    std::optional<std::string> used;
    const Value payload = LearningStatisticInfoMaker::makeArticleStatisticInfo(&used);
    EXPECT_EQ(used, "first");
    // The whole entry is compared, so an extra key such as speed would fail. The userId is a
    // number here but text at the top level and in the spoken records.
    EXPECT_EQ(payload.get("read").at(0), Value::dictionary({{"userId", 2001},
                                                            {"count", 2},
                                                            {"level", 3},
                                                            {"wordCount", 120},
                                                            {"md5", "article-1"}}));
    const Value listening = payload.get("listening").at(0);
    EXPECT_EQ(listening.get("speed").asInt(), 140);
    EXPECT_EQ(listening.get("duration").asDouble(), 12.5);
    // One record means that "later" from the second package stayed out; the ASSERT also guards the
    // at(0) that follows.
    ASSERT_EQ(payload.get("record").count(), 1u);
    const Value spoken = payload.get("record").at(0);
    EXPECT_EQ(spoken.get("transcription").asString(), "how are you");
    EXPECT_EQ(spoken.get("duration").asDouble(), 1.5);
    EXPECT_EQ(spoken.get("score").asInt(), 80);
    EXPECT_EQ(spoken.get("equal").asDouble(), 0.75);
    // This time in milliseconds does not fit in 32 bits, so it has to pass through as a 64-bit
    // integer.
    EXPECT_EQ(spoken.get("createTime").asInt(), 1700000000123);
    // The attempt holds neither userId nor count; both are added while the payload is built.
    EXPECT_EQ(spoken.get("userId").asString(), "2001");
    EXPECT_EQ(spoken.get("count").asInt(), 3);
    const Value phrases = payload.get("phrase").get("phraseListening");
    ASSERT_EQ(phrases.count(), 1u);
    EXPECT_EQ(phrases.at(0).get("listeningCount").asInt(), 3);
    // The phrase was added without a learningCount, but its entry still has to carry one as an
    // integer.
    EXPECT_TRUE(phrases.at(0).get("learningCount").isInt());
}

}  // namespace
