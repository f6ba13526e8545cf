// The per-user settings file: values are the user's own, survive a damaged file, and nothing is
// written while nobody is logged in.

#include "src/storage/UserCommonStorageManager.h"

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "testing/TestWorld.h"

namespace user_common_storage_test {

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
    storagetest::loginAs("bob");
    EXPECT_EQ(stored().getCurrentCategoryName(), std::nullopt);
    storagetest::loginAs("alice");
    EXPECT_EQ(stored().getCurrentCategoryName(), "Unit 1");
}

TEST_F(UserCommonStorageTest, ADamagedFileReadsAsEmptyAndIsReplacedOnTheNextSave) {
    const auto path = UserCommonStorageManager::getFilePath();
    ASSERT_TRUE(path);
    base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
    for (const char* damage : {"not a plist", "<?xml version=\"1.0\"?><plist><array/></plist>"}) {
        SCOPED_TRACE(damage);
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, std::string_view(damage)));
        EXPECT_EQ(stored().getCurrentCategoryName(), std::nullopt);
        ASSERT_TRUE(stored().saveCurrentCategoryName("Unit 2"));
        EXPECT_EQ(stored().getCurrentCategoryName(), "Unit 2");
    }
}

TEST_F(UserCommonStorageTest, NothingIsKeptWhileNobodyIsLoggedIn) {
    CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    EXPECT_FALSE(UserCommonStorageManager::getFilePath());
    EXPECT_FALSE(stored().saveCurrentCategoryName("Unit 1"));
    EXPECT_EQ(stored().getCurrentCategoryName(), std::nullopt);
}

}  // namespace user_common_storage_test
