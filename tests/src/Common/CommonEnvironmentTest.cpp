// The bottom of src/ reaches the subsystems above it only through CommonEnvironment's hooks. Before
// launch sets them, every question must get its safe answer (nothing selected, nothing stored),
// never a crash; after the launch wiring the same questions reach the real subsystems.

#include "src/Common/tools/CommonEnvironment.h"

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

namespace {

class CommonEnvironmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        commontest::resetWorld(1);  // resets the world and registers the hooks as launch does
    }
    void TearDown() override { commontest::resetWorld(1); }
};

TEST_F(CommonEnvironmentTest, UnsetHooksGiveTheSafeAnswers) {
    CommonEnvironment::resetForTesting();
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);

    EXPECT_EQ(PathTools::getHostStorageInfoPath(), std::nullopt);
    EXPECT_EQ(PathTools::getUserStorageInfoPath(), std::nullopt);
    EXPECT_EQ(CommonGlobal::sharedInstance().getBookShelfInfoVersionId(), std::nullopt);
    EXPECT_EQ(CommonEnvironment::currentRunBookId(), std::nullopt);
    EXPECT_TRUE(CommonEnvironment::categoryListByInfo(
                    base::Value::dictionary({{"list", base::Value::array({1})}}))
                    .items()
                    .empty());

    // The logout goes on without a collector to tell.
    PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::string("42"));
    int logouts = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "PLEAppDidLogoutNotification", [&](const base::Notification&) { ++logouts; });
    CommonGlobal::sharedInstance().handleLogout();
    EXPECT_EQ(logouts, 0);
    EXPECT_FALSE(CommonGlobal::sharedInstance().currentUsername().has_value());
}

TEST_F(CommonEnvironmentTest, LaunchWiringReachesTheSubsystemsAbove) {
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(7);
    EXPECT_EQ(CommonGlobal::sharedInstance().getBookShelfInfoVersionId(),
              std::string("7-BookShelfVersionInfo"));
    EXPECT_EQ(CommonEnvironment::currentServerHost(), std::string("main.test:8080"));
    EXPECT_EQ(CommonEnvironment::productionServerHost(), "main.test:8080");

    PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::string("42"));
    int logouts = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "PLEAppDidLogoutNotification", [&](const base::Notification&) { ++logouts; });
    CommonGlobal::sharedInstance().handleLogout();
    EXPECT_EQ(logouts, 1);
}

}  // namespace
