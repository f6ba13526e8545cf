#include <gtest/gtest.h>

#include <cstdio>

#include "SpeechTestWorld.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/account/CurrentStudent.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

namespace speechtest {
namespace {

using base::Value;

std::string sixDecimals(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return buffer;
}

using SpeechScoringTest = SpeechWorld;

TEST_F(SpeechScoringTest, AttemptsAreScoredRuleByRule) {
    const char* recital = SpeechEvaluationManager::kRecitalStudyMode;
    struct Case {
        const char* target;
        const char* said;
        bool sentence;
        const char* studyMode;
        double ratio;
        std::int64_t score, coin;
    };
    const Case cases[] = {
        // A single word always matches: 5 letters x 0.6.
        {"Apple", "apple", false, nullptr, 1.0, 3, 1},
        // "appl" and the space of 6 characters.
        {"apple", "apply", false, nullptr, 5.0 / 6, 2, 1},
        // "ho" + " are you ": 11 of 12; 9 letters.
        {"How are you?", "who are you", true, nullptr, 11.0 / 12, 4, 2},
        {"How are you?", "who are you", true, recital, 11.0 / 12, 8, 4},
        // Recital doubles sentences only.
        {"How are you?", "who are you", false, recital, 11.0 / 12, 4, 2},
        // 8 of 23: a sentence is judged by its matching word, a phrase by its likeness.
        {"Good morning, everybody", "morning", true, nullptr, 8.0 / 23, 4, 2},
        {"Good morning, everybody", "morning", false, nullptr, 8.0 / 23, 0, 0},
        // "a", the space and the last space of 21: v = 3/21 x 5 x 0.6 = 0.43, raised to 1.
        {"a bcde", "a zzzzzzzzzzzzzzzzzz", true, nullptr, 3.0 / 21, 1, 1},
        // A one-word target matches whatever is heard: as a sentence any likeness earns the
        // point ("a" and the space of 7: v = 0.86), as a word it must pass the likeness bar.
        {"apple", "banana", true, nullptr, 2.0 / 7, 1, 1},
        {"apple", "banana", false, nullptr, 2.0 / 7, 0, 0},
        // A longer sentence needs one of its words: "ana" and the space are alike, no word is.
        {"an apple", "banana", true, nullptr, 4.0 / 9, 0, 0},
        // No word of a two-word target heard.
        {"good morning", "", false, nullptr, 0.0, 0, 0},
        {"good morning", "hello there", false, nullptr, 4.0 / 13, 0, 0},
        // Nothing to say and nothing heard: no likeness, never "nan".
        {"?!", "", false, nullptr, 0.0, 0, 0},
    };
    std::size_t kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " / " + c.said);
        StudentGlobal::sharedInstance().setStudyMode(
            c.studyMode ? std::optional<std::string>(c.studyMode) : std::nullopt);
        manager->initIFlyRecognizerWithTargetString_isSentence(Value(c.target), c.sentence);
        auto result = say(c.said);
        ASSERT_TRUE(result);
        EXPECT_DOUBLE_EQ(result->equal(), c.ratio);
        EXPECT_EQ(result->score(), c.score);
        EXPECT_EQ(result->coin(), c.coin);

        // Every attempt is kept, whatever its score, with the figures as text.
        Value attempts = manager->getLocalRecorder();
        ASSERT_EQ(attempts.count(), ++kept);
        Value last = attempts[int(kept - 1)];
        EXPECT_EQ(last["equal"].string(), sixDecimals(c.ratio));
        EXPECT_EQ(last["score"].string(), std::to_string(c.score));
    }

    struct CoinCase {
        std::int64_t score, coins;
    };
    for (auto c : {CoinCase{0, 0}, CoinCase{1, 1}, CoinCase{2, 1}, CoinCase{3, 1}, CoinCase{4, 2},
                   CoinCase{7, 3}})
        EXPECT_EQ(SpeechEvaluationManager::getCoinByScore(c.score), c.coins) << c.score;

    // Prepared text: words cut at the ten separators, each followed by one space.
    EXPECT_EQ(manager->handlePlace("good morning, tom!"), "good morning tom ");
    EXPECT_EQ(manager->handlePlace("good morning tom "), "good morning tom ");
    EXPECT_EQ(manager->handlePlace(" ,.\n"), "");
    EXPECT_EQ(manager->getRealLength("Good morning, Tom!"), 14);
}

TEST_F(SpeechScoringTest, KeptAttemptsAreReadBackAndMovedIntoUploadBatches) {
    clock->set(1'700'000'000.25);
    PLEDataCollectorGlobal::sharedInstance().paragraphContentArray =
        Value::array({"Good morning, Tom!", "How are you?"});
    manager->initIFlyRecognizerWithTargetString_isSentence(Value("How are you?"), true);
    ASSERT_TRUE(say("how are you", 2.5));
    manager->initIFlyRecognizerWithTargetString(Value("Apple"));
    ASSERT_TRUE(say("apple", 1));

    Value attempts = manager->getLocalRecorder();
    ASSERT_EQ(attempts.count(), 2u);
    EXPECT_EQ(attempts[0], Value::dictionary({{"createTime", "1700000002750"},
                                              {"target", "How are you?"},
                                              {"result", "how are you "},
                                              {"equal", "1.000000"},
                                              {"score", "5"},
                                              {"categoryId", "cat-1"},
                                              {"duration", "2.500000"},
                                              {"upload", "no"}}));
    EXPECT_EQ(attempts[1]["target"].string(), "Apple");
    EXPECT_EQ(attempts[1]["duration"].string(), "1.000000");

    // Coins go to the student's record (saved), the page's behaviour data and the lesson counter.
    auto achievement = manager->achievement();
    ASSERT_EQ(achievement, user->achievement());
    EXPECT_EQ(achievement->coinIncrement(), 3);
    Achievement::registerForArchiving();
    auto saved = base::KeyedArchive::unarchiveObjectOfFile<Achievement>(
        StudentCourseInfoPersistenceManager::getAchievementFilePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coinIncrement(), 3);
    auto& collected = PLEDataCollectorGlobal::sharedInstance();
    EXPECT_EQ(collected.audioGoldArray, Value::array({2, 1}));
    EXPECT_EQ(collected.audioLengthArray, Value::array({2.5, 1.0}));
    EXPECT_EQ(collected.audioParagraphArray, Value::array({1}));
    auto info = StudentAchievementManager::sharedInstance().getCurrentCourseAchievementInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->speechCountString, "8");

    ASSERT_TRUE(manager->prepareToUploadRecorder());
    EXPECT_EQ(manager->getLocalRecorder(), Value::array());
    ASSERT_TRUE(manager->prepareToUploadRecorder());  // nothing kept: an empty batch
    Value batches = manager->getPrepareToUploadDatas();
    ASSERT_EQ(batches.count(), 2u);
    EXPECT_EQ(batches[0]["records"][0], Value::dictionary({{"lesson", "cat-1"},
                                                           {"original", "How are you?"},
                                                           {"transcription", "how are you "},
                                                           {"duration", "2.500000"},
                                                           {"score", "5"},
                                                           {"equal", "1.000000"},
                                                           {"createTime", "1700000002750"}}));
    EXPECT_EQ(batches[0]["records"].count(), 2u);
    EXPECT_EQ(batches[1]["records"], Value::array());
    EXPECT_NE(batches[0]["uuid"].string(), batches[1]["uuid"].string());

    ASSERT_TRUE(manager->deleteUploadedRecoderByUuid(batches[1]["uuid"].string()));
    EXPECT_EQ(manager->getPrepareToUploadDatas().count(), 1u);
    ASSERT_TRUE(manager->deleteAllUploadedRecoder());
    EXPECT_EQ(manager->getPrepareToUploadDatas(), Value::array());
}

TEST_F(SpeechScoringTest, AttemptsSurviveABatchThatCannotBeWritten) {
    manager->initIFlyRecognizerWithTargetString(Value("apple"));
    ASSERT_TRUE(say("apple"));
    // A folder where the batch file belongs makes every write of it fail.
    ASSERT_TRUE(base::FileManager::createDirectory(*SpeechEvaluationManager::uploadRecorderPath()));
    EXPECT_FALSE(manager->prepareToUploadRecorder());
    EXPECT_EQ(manager->getLocalRecorder().count(), 1u);

    // A damaged attempt file reads as none, and keeping starts a new list over it.
    const std::string kept = *SpeechEvaluationManager::localRecorderPath();
    ASSERT_TRUE(base::FileManager::writeFileAtomically(kept, std::string("not an archive")));
    EXPECT_TRUE(manager->getLocalRecorder().isNil());
    ASSERT_TRUE(say("apple"));
    EXPECT_EQ(manager->getLocalRecorder().count(), 1u);

    // Nobody logged in: the attempt is scored and reported, nothing is kept anywhere.
    CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    CurrentStudent::setCurrentUser(nullptr);
    auto result = say("apple");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->score(), 3);
    EXPECT_TRUE(manager->getLocalRecorder().isNil());
    EXPECT_FALSE(manager->prepareToUploadRecorder());
}

}  // namespace
}  // namespace speechtest
