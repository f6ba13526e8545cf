/*
 * Checks how a student's account object is put together from what lies in the user's folder, and
 * how its parts get there. StudentUser::create reads the saved achievement and preference, so the
 * cases save through Achievement or RecommendCourseManager first and then create a new user to
 * stand for the next start. The current login decides which folder is read, which is why the cases
 * switch between two names. The last case stands apart: it covers the flag in the user defaults
 * that a gift of converted scores clears.
 */
#include "src/account/StudentUser.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"
#include "src/account/UserPreference.h"
#include "src/library/RecommendCourseManager.h"
#include "src/rewards/ScoreConverter.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"

namespace {

using P = StudentCourseInfoPersistenceManager;

// Begins each case with a reset store and "alice" logged in. The folders are made after the login
// because they belong to the current user, and Achievement is registered for archiving before any
// record is written or read.
class StudentUserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storagetest::resetWorld("alice");
        editiontest::useStudentEdition();
        Achievement::registerForArchiving();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        ASSERT_TRUE(PathTools::createCachedInfoFolderPath());
    }
};

// With nothing saved, create still hands out both parts, so callers need no null check for a new
// student; only the values inside are empty.
TEST_F(StudentUserTest, ANewStudentHasEmptyRecordsAndNoGoal) {
    const auto user = StudentUser::create();
    ASSERT_TRUE(user->achievement());
    ASSERT_TRUE(user->preference());
    EXPECT_EQ(user->achievement()->gold(), 0);
    EXPECT_FALSE(user->preference()->target());
    EXPECT_FALSE(user->hasSetGoal());
    EXPECT_FALSE(user->isMiddleSchool());
}

TEST_F(StudentUserTest, GoalAndSchoolQuestions) {
    struct Case {
        std::optional<std::string> target, grade;
        bool goal, middle;
    };
    // A target of "0" means no goal, just as an absent one does, while "3" and "12" count. The
    // grades 初一 and 初三 are middle school; 高二 and a missing grade are not.
    const std::vector<Case> cases = {
        {"0", "初一", false, true},
        {"3", "高二", true, false},
        {std::nullopt, "初三", false, true},
        {"12", std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        // Constructed directly instead of through create, and its preference can be written at
        // once. Each row gets its own object, so no value from the row before remains.
        StudentUser user;
        user.preference()->setTarget(c.target);
        user.preference()->setGrade(c.grade);
        EXPECT_EQ(user.hasSetGoal(), c.goal) << c.target.value_or("-");
        EXPECT_EQ(user.isMiddleSchool(), c.middle) << c.grade.value_or("-");
    }
}

// The preference screen saves through the recommendation manager; the next start reads the same
// six values back, without the edition's value, from the user's own folder.
TEST_F(StudentUserTest, ThePreferenceFileKeepsSixValuesForTheUserOnly) {
    auto preference = std::make_shared<UserPreference>();
    preference->setGrade(std::string("初二"));
    preference->setPublication(std::string("人教版"));
    // Set only to show that it is left out of the file: it must be absent when the preference is
    // read back.
    preference->setPublicationValue(std::string("pep"));
    preference->setDifficulty(std::string("2"));
    preference->setTarget(std::string("4"));
    preference->setTargetStep(std::string("30"));
    preference->setCurrentStep(std::string("7"));
    // Makes sure no file is there yet, so the values read later can only come from this save.
    EXPECT_FALSE(RecommendCourseManager::hasLocalPreferenceFile());
    ASSERT_TRUE(RecommendCourseManager::savePreference(preference));
    ASSERT_TRUE(RecommendCourseManager::hasLocalPreferenceFile());
    const auto path = UserPreference::preferenceFilePath();
    ASSERT_TRUE(path);
    EXPECT_NE(path->find("/alice/userPreference.preference"), std::string::npos) << *path;

    const auto user = StudentUser::create();
    const auto& read = *user->preference();
    EXPECT_EQ(read.grade(), "初二");
    EXPECT_EQ(read.publication(), "人教版");
    EXPECT_FALSE(read.publicationValue());
    EXPECT_EQ(read.difficulty(), "2");
    EXPECT_EQ(read.target(), "4");
    EXPECT_EQ(read.targetStep(), "30");
    EXPECT_EQ(read.currentStep(), "7");
    EXPECT_TRUE(user->hasSetGoal());
    EXPECT_TRUE(user->isMiddleSchool());

    // Another user starts without it; a damaged file reads as a new preference.
    storagetest::loginAs("bob");
    // The preference is looked up per login: bob gets an empty one although alice's file exists.
    EXPECT_FALSE(StudentUser::create()->preference()->target());
    storagetest::loginAs("alice");
    // Overwrites alice's own file with two bytes that are no archive. Reading it directly then
    // gives nothing, while create falls back to a new preference, so the user object stays usable.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, std::string_view("xy")));
    EXPECT_FALSE(RecommendCourseManager::getPreferenceFromLocal());
    EXPECT_FALSE(StudentUser::create()->preference()->target());
}

// The answer's values land in the record, absent and null ones keep the old value, and the record
// is saved so that the next start reads it back.
TEST_F(StudentUserTest, TheAchievementTakesTheAnswerAndIsReadAtTheNextStart) {
    // The first answer fills the record; the second has a null gold and a new gem. Gold therefore
    // stays 120, gem goes from 9 to 11, and the keys the second answer leaves out keep their
    // values.
    auto achievement = std::make_shared<Achievement>();
    achievement->setValueByDictionary(base::Value::dictionary({{"gold", 120},
                                                               {"gem", 9},
                                                               {"completed", 4},
                                                               {"level_name", "青铜"},
                                                               {"level_title", "Lv2"},
                                                               {"listening_time", 300},
                                                               {"use_time", "12小时27分钟"},
                                                               {"record_time", 2.5},
                                                               {"read_word_count", 77}}));
    achievement->setValueByDictionary(
        base::Value::dictionary({{"gold", base::Value::null()}, {"gem", 11}}));
    EXPECT_EQ(achievement->gold(), 120);
    EXPECT_EQ(achievement->totalStar(), 11);

    // No save is called in between: taking in an answer must itself write the record that create
    // reads here.
    const auto user = StudentUser::create();
    const auto& read = *user->achievement();
    EXPECT_EQ(read.gold(), 120);
    // The record's names differ from the answer's keys: "gem" is read as totalStar, "completed" as
    // finishedCourseCount and "level_name" as levelDescription.
    EXPECT_EQ(read.totalStar(), 11);
    EXPECT_EQ(read.finishedCourseCount(), 4);
    EXPECT_EQ(read.levelDescription(), "青铜");
    EXPECT_EQ(read.levelTitle(), "Lv2");
    // The study figures come back as the service gave them, text and decimals included.
    EXPECT_EQ(read.listeningTime(), "300");
    EXPECT_EQ(read.useTime(), "12小时27分钟");
    EXPECT_EQ(read.recordTime(), "2.5");
    EXPECT_EQ(read.readWordCount(), "77");

    // Coins earned here and not yet confirmed count towards the total.
    EXPECT_EQ(read.getTotalCoin(), 120);
    // read refers to this same record, so the new total shows through it: 120 confirmed + 15
    // earned here = 135.
    user->achievement()->updateByCoin(15);
    EXPECT_EQ(read.getTotalCoin(), 135);
}

TEST_F(StudentUserTest, AGiftOfConvertedScoresClearsTheConvertedFlag) {
    struct Case {
        base::Value answer;
        bool gift;
    };
    // Only a dictionary whose "gift" is an array holding "lesson_convert_score" counts. The bare
    // string, an array at the top level and an empty value must be turned down without touching
    // the flag.
    const std::vector<Case> cases = {
        {base::Value::dictionary({{"gift", base::Value::array({"x", "lesson_convert_score"})}}),
         true},
        {base::Value::dictionary({{"gift", base::Value::array({"x"})}}), false},
        {base::Value::dictionary({{"gift", "lesson_convert_score"}}), false},
        {base::Value::array({"lesson_convert_score"}), false},
        {base::Value(), false},
    };
    auto& defaults = base::UserDefaults::standard();
    for (const auto& c : cases) {
        // Set again for each row, because a row that matches removes it.
        defaults.setBool_forKey(true, "kEverConvertScore");
        EXPECT_EQ(ScoreConverter::checkGiftInfo(c.answer), c.gift) << c.answer.debugDescription();
        // Looks for the object rather than the boolean: clearing means that the key is gone, not
        // that it is stored as false.
        EXPECT_EQ(defaults.objectForKey("kEverConvertScore").isNil(), c.gift)
            << c.answer.debugDescription();
    }
}

}  // namespace
