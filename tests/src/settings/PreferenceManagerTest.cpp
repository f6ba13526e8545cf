// The text of the current student's goal comes from the updatable goal list, by the goal id of the
// student's study preference; a missing or broken list gives no rows.

#include "../EditionTestSupport.h"
#include "src/settings/PreferenceManager.h"

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "testing/TestWorld.h"

namespace {

using base::Value;

// Both tests run in the student edition, selected once the base world is set up. The tests differ
// in what stands at the updatable path: nothing, a good list or a broken one.
class PreferenceManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useStudentEdition();
    }
};

TEST_F(PreferenceManagerTest, TheCurrentStudentsGoalTextComesFromTheGoalList) {
    // Asked before any student is set, so the answer is no value rather than an empty text.
    EXPECT_EQ(PreferenceManager::getCurrentUserGoalString(), std::nullopt) << "no student";
    auto student = std::make_shared<StudentUser>();
    CurrentStudent::setCurrentUser(student);
    student->preference()->setTarget(std::string("3"));
    EXPECT_EQ(PreferenceManager::getCurrentUserGoalString(), "每天学习3课，稳步提高")
        << "the list shipped with the app";

    // Built from kGoalListName, so the file written below has the name the manager looks up.
    const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath(
        std::string("preference/") + PreferenceManager::kGoalListName + ".json");
    ASSERT_TRUE(path);
    // A downloaded list stands before the shipped one. Values come as numbers or texts.
    ASSERT_TRUE(base::Json::writeFile(
        *path, Value::array({Value::dictionary({{"text", "考上重点高中"}, {"value", 3}}),
                             Value::dictionary({{"text", "中考高分"}, {"value", "4"}})})));
    // The id is still "3", yet the text changes at once: the new file is seen without any reset.
    // The number 3 in it matches the student's text "3".
    EXPECT_EQ(PreferenceManager::getCurrentUserGoalString(), "考上重点高中");
    student->preference()->setTarget(std::string("4"));
    EXPECT_EQ(PreferenceManager::getCurrentUserGoalString(), "中考高分");
    student->preference()->setTarget(std::string("9"));
    EXPECT_EQ(PreferenceManager::getCurrentUserGoalString(), std::nullopt) << "unknown id";
    student->preference()->setTarget(std::nullopt);
    EXPECT_EQ(PreferenceManager::getCurrentUserGoalString(), std::nullopt) << "no goal";
}

TEST_F(PreferenceManagerTest, AMissingOrBrokenListGivesNoRows) {
    EXPECT_TRUE(PreferenceManager::getPreferenceObjectsFromPath("no_such_list").isNil());
    const auto path =
        PathTools::getSandBoxUpdatableResourcePathBySubpath(std::string("preference/goal_v2.json"));
    ASSERT_TRUE(path);
    // An array and an object opened and left unclosed, which does not parse as JSON.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, std::string_view("[{")));
    EXPECT_TRUE(PreferenceManager::getPreferenceObjectsFromPath("goal_v2").isNil());
    // The shipped list knows id 3, as the first test shows, so no value here means that the broken
    // download is not passed over for the shipped list.
    EXPECT_EQ(PreferenceManager::getCurrentUserGoalStringWithId(std::string("3")), std::nullopt);
}

}  // namespace
