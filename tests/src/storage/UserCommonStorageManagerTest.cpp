// The per-user settings file: values are the user's own, kept as one keyed archive, survive a
// damaged file, and nothing is written while nobody is logged in.

#include "src/storage/UserCommonStorageManager.h"

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/UserDefaults.h"
#include "testing/TestWorld.h"

namespace user_common_storage_test {

// Checks the per-user settings store by saving through the shared manager, reading back through
// its getters, and in places looking at the file itself. Each test starts with alice logged in and
// no stored values. The manager is one shared object for all users, so whose values it returns
// depends on the login at the moment of the call. Tests that switch users or log out change that
// shared login state and then call the same manager again.
class UserCommonStorageTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("alice");
    }
    static UserCommonStorageManager& stored() { return UserCommonStorageManager::sharedInstance(); }
};

TEST_F(UserCommonStorageTest, TheLessonNameBelongsToTheUserWhoChoseIt) {
    EXPECT_EQ(stored().getCurrentCategoryName(), std::nullopt);
    ASSERT_TRUE(stored().saveCurrentCategoryName("Unit 1"));
    EXPECT_EQ(stored().getCurrentCategoryName(), "Unit 1");
    // The manager object stays the same here; the login is the one thing that changes, so bob's
    // empty answer shows that alice's name is not held over in memory.
    storagetest::loginAs("bob");
    EXPECT_EQ(stored().getCurrentCategoryName(), std::nullopt);
    storagetest::loginAs("alice");
    EXPECT_EQ(stored().getCurrentCategoryName(), "Unit 1");
}

TEST_F(UserCommonStorageTest, ADamagedFileReadsAsEmptyAndIsReplacedOnTheNextSave) {
    const auto path = UserCommonStorageManager::getFilePath();
    ASSERT_TRUE(path);
    // Nothing has been saved yet, so the folder may not exist and the raw write below would fail.
    // Cutting at the last slash turns a path like a/b/c into the folder a/b.
    base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
    // A well-formed archive with the wrong kind of root: an array where the manager expects a
    // dictionary.
    const base::Bytes arrayArchive =
        base::KeyedArchive::archivedDataWithRootObject(base::Value::array({"Unit 9"}));
    const std::string archivedArray(arrayArchive.begin(), arrayArchive.end());
    // Four kinds of damage: plain text, an XML property list holding an array, a valid keyed
    // archive of an array, and the first half of that archive. Each round overwrites the good file
    // the previous round saved, so each case starts from a damaged file.
    for (const std::string& damage :
         {std::string("not a plist"), std::string("<?xml version=\"1.0\"?><plist><array/></plist>"),
          archivedArray, archivedArray.substr(0, archivedArray.size() / 2)}) {
        SCOPED_TRACE(damage.substr(0, 12));
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, damage));
        EXPECT_TRUE(stored().getAllInfo().isNil());
        EXPECT_EQ(stored().getCurrentCategoryName(), std::nullopt);
        ASSERT_TRUE(stored().saveCurrentCategoryName("Unit 2"));
        EXPECT_EQ(stored().getCurrentCategoryName(), "Unit 2");
    }
}

TEST_F(UserCommonStorageTest, NothingIsKeptWhileNobodyIsLoggedIn) {
    CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    // Without a user there is no path at all, which is why the other tests may dereference the
    // path while alice is logged in.
    EXPECT_FALSE(UserCommonStorageManager::getFilePath());
    EXPECT_FALSE(stored().saveCurrentCategoryName("Unit 1"));
    EXPECT_EQ(stored().getCurrentCategoryName(), std::nullopt);
}

// Every typed pair reads back what was saved, from a keyed archive whose root is the dictionary,
// and reads its starting answer when nothing is stored.
TEST_F(UserCommonStorageTest, TypedValuesRoundTripThroughOneKeyedArchive) {
    EXPECT_TRUE(stored().getAllInfo().isNil());
    EXPECT_TRUE(stored().getCurrentUserLevel().isNil());
    EXPECT_EQ(stored().getLastSelectSubCatalogIndex(), 0);
    EXPECT_FALSE(stored().getHasSelectedFirstItemKey());
    EXPECT_TRUE(stored().getStudentLastStudyRecommendCategory().isNil());
    EXPECT_TRUE(stored().getStudentLastBuyRecommendCategoryId().isNil());
    EXPECT_EQ(stored().getStudentSkipCourseCount(), 0);

    // Mixes strings with a number inside a dictionary, so the later comparison also covers nested
    // values and their types.
    const base::Value course =
        base::Value::dictionary({{"id", "c7"}, {"name", "Animals"}, {"price", 10}});
    ASSERT_TRUE(stored().saveUserLevel(base::Value("seniorHigh")));
    ASSERT_TRUE(stored().saveLastSelectSubCatalogIndex(3));
    ASSERT_TRUE(stored().saveHasSelectedFirstItemKey(true));
    ASSERT_TRUE(stored().saveStudentLastStudyRecommendCategory(course));
    ASSERT_TRUE(stored().saveStudentLastBuyRecommendCategoryId(base::Value("c9")));
    ASSERT_TRUE(stored().saveStudentSkipCourseCount(4));

    EXPECT_EQ(stored().getCurrentUserLevel(), base::Value("seniorHigh"));
    EXPECT_EQ(stored().getLastSelectSubCatalogIndex(), 3);
    EXPECT_TRUE(stored().getHasSelectedFirstItemKey());
    EXPECT_EQ(stored().getStudentLastStudyRecommendCategory(), course);
    EXPECT_EQ(stored().getStudentLastBuyRecommendCategoryId(), base::Value("c9"));
    EXPECT_EQ(stored().getStudentSkipCourseCount(), 4);

    // Reads the file without going through the manager, so the root and the keys on disk are
    // checked rather than the manager's own view of them.
    const base::Value file =
        base::KeyedArchive::unarchiveObjectWithFile(*UserCommonStorageManager::getFilePath());
    ASSERT_TRUE(file.isDictionary());
    // Six saves above under six keys; the category name is not saved in this test and so adds no
    // seventh.
    EXPECT_EQ(file.count(), 6u);
    EXPECT_EQ(file.get("StudentSkipCourseCount"), base::Value(4));
    EXPECT_EQ(file.get("SelectedFirstItemKey"), base::Value(true));

    // Another user starts from nothing.
    storagetest::loginAs("bob");
    EXPECT_EQ(stored().getStudentSkipCourseCount(), 0);
    EXPECT_TRUE(stored().getStudentLastStudyRecommendCategory().isNil());
}

TEST_F(UserCommonStorageTest, SavingNullOrNothingRemovesOnlyThatKey) {
    ASSERT_TRUE(stored().saveStudentLastBuyRecommendCategoryId(base::Value("c9")));
    ASSERT_TRUE(stored().saveStudentSkipCourseCount(2));
    ASSERT_TRUE(stored().saveCurrentCategoryName("Unit 3"));
    // The two ways of saying nothing: an explicit null and a default-constructed value.
    for (const base::Value& nothing : {base::Value::null(), base::Value()}) {
        // Stored again in each round, because the round before removed it and there would be
        // nothing left to remove.
        ASSERT_TRUE(stored().saveStudentLastBuyRecommendCategoryId(base::Value("c9")));
        ASSERT_TRUE(stored().saveStudentLastBuyRecommendCategoryId(nothing));
        // The key itself must be gone, not kept with a null under it.
        EXPECT_FALSE(stored().getAllInfo().has("StudentLastBuyRecommendCategoryId"));
        EXPECT_EQ(stored().getStudentSkipCourseCount(), 2);
        EXPECT_EQ(stored().getCurrentCategoryName(), "Unit 3");
    }
}

// An earlier version kept the flag for every user in the user defaults; the first read moves it
// into the reading user's file.
TEST_F(UserCommonStorageTest, TheOldGlobalFirstItemFlagMovesIntoTheFile) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool_forKey(true, "SelectedFirstItemKey");
    // No file exists before the read, so the value found in the file below can only have been put
    // there by the getter.
    EXPECT_FALSE(base::FileManager::exists(*UserCommonStorageManager::getFilePath()));
    EXPECT_TRUE(stored().getHasSelectedFirstItemKey());
    EXPECT_FALSE(defaults.has("SelectedFirstItemKey"));
    EXPECT_EQ(stored().getAllInfo().get("SelectedFirstItemKey"), base::Value(true));
    // The old flag is gone from the defaults by now, so this second answer has to come from the
    // user's file.
    EXPECT_TRUE(stored().getHasSelectedFirstItemKey());
}

}  // namespace user_common_storage_test
