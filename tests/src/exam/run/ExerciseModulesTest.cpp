// Exercise modules: split by the module configuration, started one at a time.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunStateTestSupport.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/ExerciseSplitRuleManager.h"
#include "src/tracking/UseEvent.h"

using base::Value;

namespace {

// Checks how a course's exercises are divided into modules by page type and how one module is then
// started. The configuration comes from a JSON file in the sandbox's updatable resources, or from
// the app bundle when the sandbox has none. ExerciseSplitRuleManager matches the stored course
// against it and gives units, each with an id, title, icon and items that remember their place in
// the course. The last test hands such units to the run state, which announces the started module
// by notification.
class ExerciseModulesTest : public RunStateFixture {
  protected:
    // An ASSERT in a helper returns from the helper only, so after a failure here the calling test
    // still runs on.
    static void writeConfiguration(const Value& configuration) {
        const auto path =
            PathTools::getSandBoxUpdatableResourcePathBySubpath("config/module_by_id.json");
        ASSERT_TRUE(path);
        ASSERT_TRUE(base::Json::writeFile(*path, configuration));
    }
    static void writeConfigurationText(const std::string& text) {
        const auto path =
            PathTools::getSandBoxUpdatableResourcePathBySubpath("config/module_by_id.json");
        ASSERT_TRUE(path);
        // The JSON write puts a file at the path first; opening it with "w" then empties it, so
        // that just the raw text is left, valid JSON or not.
        ASSERT_TRUE(base::Json::writeFile(*path, Value()));
        FILE* f = std::fopen(path->c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    static Value module(const std::string& id, std::initializer_list<Value> types) {
        return Value::dictionary({{"id", id},
                                  {"name", "Module " + id},
                                  {"image", id + ".png"},
                                  {"modules", Value::array(types)}});
    }
    // Places are sorted, so the tests compare which items a module got and not their order inside
    // it.
    static std::vector<std::int64_t> placesOf(const Value& items) {
        std::vector<std::int64_t> places;
        for (std::size_t i = 0; i < items.count(); ++i) {
            places.push_back(items.at(i).get("itemIndex").integerValue());
        }
        std::sort(places.begin(), places.end());
        return places;
    }
};

TEST_F(ExerciseModulesTest, ExercisesAreSplitByTheConfigurationAndEmptyModulesLeftOut) {
    // Type 1 at place 0 and type 2 at place 3 go to "a", and type 6 at place 1 to "b". Type 3 is
    // in no module and is left out, and "none" matches nothing, so two units remain.
    writeConfiguration(Value::array({module("a", {1, 2}), module("none", {13}), module("b", {6})}));
    storeCourse(Value::dictionary({{"id", "c1"},
                                   {"exercises", Value::array({page(1, "p0"), page(6, "p1"),
                                                               page(3, "p2"), page(2, "p3")})}}));
    const auto units = ExerciseSplitRuleManager().getExerciseUnitArrayInfo();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].exerciseId, "a");
    EXPECT_EQ(units[0].title, "Module a");
    EXPECT_EQ(units[0].iconName, "a.png");
    EXPECT_EQ(placesOf(units[0].itemArray), (std::vector<std::int64_t>{0, 3}));
    EXPECT_EQ(placesOf(units[1].itemArray), (std::vector<std::int64_t>{1}));
    // The course's own items are left without places.
    EXPECT_FALSE(run().currentTestInfo().get("exercises").at(0).has("itemIndex"));
}

// The configuration the app ships (until a resource update brings another): word, sentence and
// speaking training, each with its page types.
TEST_F(ExerciseModulesTest, TheShippedConfigurationSplitsALessonIntoItsThreeTrainings) {
    storeCourse(Value::dictionary(
        {{"id", "c1"},
         {"exercises",
          Value::array({page(0, "p0"), page(1, "p1"), page(2, "p2"), page(3, "p3"), page(4, "p4"),
                        page(5, "p5"), page(6, "p6"), page(504, "p7"), page(7, "p8")})}}));
    const auto units = ExerciseSplitRuleManager().getExerciseUnitArrayInfo();
    ASSERT_EQ(units.size(), 3u);
    // The numbers are places in the course, not page types: place 7 holds the page of type 504.
    // Types 0 and 7, at places 0 and 8, belong to no training and appear nowhere.
    const std::vector<std::pair<std::string, std::vector<std::int64_t>>> expected = {
        {"TYPE_TRAINING_1", {1, 2, 6}}, {"TYPE_TRAINING_2", {3, 5, 7}}, {"TYPE_TRAINING_3", {4}}};
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].exerciseId, expected[i].first);
        EXPECT_EQ(placesOf(units[i].itemArray), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(units[0].title, "单词训练");
    EXPECT_EQ(units[2].iconName, "module_speaking");
}

TEST_F(ExerciseModulesTest, AMissingOrDamagedConfigurationGivesNoModules) {
    storeCourse(Value::dictionary({{"id", "c1"}, {"exercises", Value::array({page(1, "p0")})}}));
    {
        // A bundle without the shipped file.
        const std::string shipped = base::Bundle::main().path();
        // This has to come before any configuration is written to the sandbox, or that one would
        // be found. The bundle is shared by the whole process, so its path is put back straight
        // after; the check between is an EXPECT, which does not return early.
        base::Bundle::main().setPath(base::Sandbox::tmpPath());
        EXPECT_TRUE(ExerciseSplitRuleManager().getExerciseUnitArrayInfo().empty());
        base::Bundle::main().setPath(shipped);
    }
    // The text breaks off before its closing brackets. The shipped file is in place again and
    // would put the type 1 page in a module, so an empty result also shows that a damaged update
    // does not fall back to it.
    writeConfigurationText("[{\"id\": \"a\", \"modules\": [1]");
    EXPECT_TRUE(ExerciseSplitRuleManager().getExerciseUnitArrayInfo().empty());
    // This is valid JSON, but a dictionary where a list of modules is expected.
    writeConfiguration(Value::dictionary({{"id", "a"}}));
    EXPECT_TRUE(ExerciseSplitRuleManager().getExerciseUnitArrayInfo().empty());
}

TEST_F(ExerciseModulesTest, StartingAModuleRunsItsItemsUnderItsOwnStudyPeriod) {
    const Value exercises = Value::array({page(1, "p0"), page(6, "p1")});
    // The split takes its items and configuration directly here, so neither a stored course nor a
    // file is needed.
    run().setExerciseUnitArray(ExerciseSplitRuleManager::getExerciseUnitArray(
        exercises, Value::array({module("a", {1}), module("b", {6})})));
    std::vector<Value> shown;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgShowTestContent,
        [&](const base::Notification& n) { shown.push_back(n.userInfo); });

    run().beginExercise(2);  // past the end: only the section changes
    EXPECT_EQ(run().courseSection(), TestInfoManager::Exercise);
    EXPECT_TRUE(shown.empty());

    // Index 5 stands for progress in an earlier part; starting a module must bring it back to 0.
    run().setCurrentTestIndex(5);
    run().beginExercise(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].get("ShowCoverKey").boolValue());
    // The notification carries the items of the started module alone: p1, the type 6 page of "b".
    EXPECT_EQ(idsOf(shown[0].get("SplitExerciseInfoKey")), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(run().currentTestIndex(), 0);
    EXPECT_EQ(run().getCurrentExerciseId(), "b");
    EXPECT_EQ(run().getCurrentExerciseTitle(), "Module b");
    // "b" is the last of the two modules, so there is no next title.
    EXPECT_FALSE(run().getNextExerciseTitle());
    ASSERT_TRUE(run().coursePartEvent());
    // The study period is labelled with the module's title, not its id "b".
    EXPECT_EQ(run().coursePartEvent()->chapterId(), "Module b");

    run().setExcerciseSectionIndex(0);
    EXPECT_EQ(run().getNextExerciseTitle(), "Module b");
    // An index past the end gives no title instead of reading outside the two units.
    run().setExcerciseSectionIndex(9);
    EXPECT_FALSE(run().getCurrentExerciseTitle());
}

}  // namespace
