/*
 * Checks the state the app shares through process-wide singletons and saved settings: user name,
 * login, roles, catalog-based ids and logout. Each test starts from a fresh world in the teacher
 * edition with three role names configured, then changes state through one object and reads it
 * back through another. The saved user name and token sit behind CommonInfoPersistenceManager,
 * while CommonGlobal holds the current name and the switches. Order matters in several tests,
 * because the token belongs to whichever user is current and logout posts its notifications in a
 * fixed sequence.
 */
#include "src/Common/state/CommonGlobal.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/TestWorld.h"

namespace {

class CommonGlobalTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useTeacherEdition();
        // The three roles get different names so that a match on one can't pass for a match on
        // another. The role test later drops them by reloading the settings without an argument.
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"roles", base::Value::dictionary({{"chiefEditor", "chief"},
                                                {"auditLeader", "lead2"},
                                                {"auditSubLeader", "sub"}})}}));
    }
};

// No call here sets the current name, so "alice" can come only from the saved one.
TEST_F(CommonGlobalTest, DefaultsTakeTheSavedUserName) {
    CommonInfoPersistenceManager::saveUsername(std::string("alice"));
    const CommonGlobal& g = CommonGlobal::sharedInstance();
    EXPECT_EQ(g.currentUsername(), "alice");
    EXPECT_FALSE(g.canReachServer());
    EXPECT_FALSE(g.isCheckedCanReachServer());
    EXPECT_FALSE(g.isForFavoriteShow());
    EXPECT_TRUE(g.allowShowUnauthorizedMessage());
    EXPECT_TRUE(g.allowToCollectDatas());
    EXPECT_FALSE(g.canShowStatisticData());
    EXPECT_FALSE(g.newStartForSubCatalog());
    EXPECT_EQ(g.currentCourseId(), std::nullopt);
    EXPECT_TRUE(g.recommendSubCatalogArray().isArray());
    EXPECT_EQ(g.getChannelId(), "App Store");
    EXPECT_EQ(g.getChannelIdForCommunication(), "AppStore");
    // This id is built from the current user name plus a suffix, so it changes with the user.
    EXPECT_EQ(g.getRelationShipVersionId(), "alice-relationship");
}

// The switches are first moved away from their defaults, so a reset shows. Data collection starts
// as true, is set to false and must still be false afterwards, which is how the test tells it is
// left alone.
TEST_F(CommonGlobalTest, InitPropertiesResetsSwitchesButNotCollection) {
    CommonGlobal& g = CommonGlobal::sharedInstance();
    g.setAllowToCollectDatas(false);
    g.setAllowShowUnauthorizedMessage(false);
    g.setIsForFavoriteShow(true);
    g.setIsForFavoriteShowBook(true);
    g.setNewStartForSubCatalog(true);
    g.initProperties();
    EXPECT_FALSE(g.allowToCollectDatas());
    EXPECT_TRUE(g.allowShowUnauthorizedMessage());
    EXPECT_FALSE(g.isForFavoriteShow());
    EXPECT_FALSE(g.isForFavoriteShowBook());
    EXPECT_FALSE(g.newStartForSubCatalog());
}

// The sub-modes are set before favourites is switched on, which shows that turning it on keeps
// them. Turning it off is a one-way clear of both.
TEST_F(CommonGlobalTest, FavouritesOffClearsSubModesOnLeavesThem) {
    CommonGlobal& g = CommonGlobal::sharedInstance();
    g.setIsForFavoriteShowBook(true);
    g.setIsForFavoriteShowCategory(true);
    g.setIsForFavoriteShow(true);
    EXPECT_TRUE(g.isForFavoriteShowBook());
    EXPECT_TRUE(g.isForFavoriteShowCategory());
    g.setIsForFavoriteShow(false);
    EXPECT_FALSE(g.isForFavoriteShowBook());
    EXPECT_FALSE(g.isForFavoriteShowCategory());
}

// The name is set first because the token is kept under the current user's key. A name alone is no
// login, and an empty token counts the same as none.
TEST_F(CommonGlobalTest, LoginFollowsTheSavedTokenNotTheName) {
    CommonGlobal& g = CommonGlobal::sharedInstance();
    g.setCurrentUsername("alice");
    EXPECT_FALSE(g.isLogin());
    CommonInfoPersistenceManager::saveTokenId(std::string(""));
    EXPECT_FALSE(g.isLogin());
    CommonInfoPersistenceManager::saveTokenId(std::string("tok"));
    EXPECT_TRUE(g.isLogin());
}

TEST_F(CommonGlobalTest, RoleChecksUseConfiguredNames) {
    CommonGlobal& g = CommonGlobal::sharedInstance();
    // The chief also passes as audit leader but not as sub-leader, and the roles don't nest any
    // other way. "Chief" matches nothing, so the comparison respects case.
    struct Case {
        const char* user;
        bool test, chief, leader, sub;
    } cases[] = {
        {"test", true, false, false, false},   {"chief", false, true, true, false},
        {"lead2", false, false, true, false},  {"sub", false, false, false, true},
        {"Chief", false, false, false, false}, {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        g.setCurrentUsername(std::string(c.user));
        EXPECT_EQ(g.isTestUser(), c.test) << c.user;
        EXPECT_EQ(g.isChiefEditor(), c.chief) << c.user;
        EXPECT_EQ(g.isAuditLeader(), c.leader) << c.user;
        EXPECT_EQ(g.isAuditSubLeader(), c.sub) << c.user;
    }
    // Roles that are not configured match nobody, not even an empty name.
    base::Settings::reloadForTesting();
    g.setCurrentUsername(std::string(""));
    EXPECT_FALSE(g.isChiefEditor());
    EXPECT_FALSE(g.isAuditLeader(std::nullopt));
}

// The id is the catalog number followed by a suffix, so catalog 12 gives
// "12-BookShelfVersionInfo", and without a catalog there is no id. The edition is looked up at the
// time of the call: after the switch to the student edition the teacher's 12 no longer counts, and
// the shelf id stays empty until the student's own catalog is set.
TEST_F(CommonGlobalTest, VersionTagIdsFollowTheEditionsCatalog) {
    EXPECT_EQ(StorageEnvironment::getBookShelfInfoVersionId(), std::nullopt);
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(12);
    EXPECT_EQ(StorageEnvironment::getBookShelfInfoVersionId(), "12-BookShelfVersionInfo");
    EXPECT_EQ(StorageEnvironment::getCustomizeBookInfoVersionId(), "12-CustomizeBookVersionInfo");
    editiontest::useStudentEdition();
    EXPECT_EQ(StorageEnvironment::getBookShelfInfoVersionId(), std::nullopt);
    StudentCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(3);
    EXPECT_EQ(StorageEnvironment::getBookShelfInfoVersionId(), "3-BookShelfVersionInfo");
    // The student catalog is still 3 here, yet the customized-book id is empty, so that id does
    // not follow the student's catalog.
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(-1);
    EXPECT_EQ(StorageEnvironment::getCustomizeBookInfoVersionId(), std::nullopt);
}

TEST_F(CommonGlobalTest, LogoutStep) {
    CommonGlobal& g = CommonGlobal::sharedInstance();
    CommonInfoPersistenceManager::saveUsername(std::string("alice"));
    g.setCurrentUsername("alice");
    CommonInfoPersistenceManager::saveTokenId(std::string("tok"));
    g.setAllowShowUnauthorizedMessage(false);
    PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::string("42"));
    PLEDataCollectorGlobal::sharedInstance().setLogoutType("kicked");

    // Observing starts after the preparation above, so the list holds just what the logout posts.
    // The empty name subscribes to notifications whatever they are called.
    std::vector<std::string> posted;
    base::Value logoutInfo;
    auto token =
        base::NotificationCenter::defaultCenter().addObserver("", [&](const base::Notification& n) {
            posted.push_back(n.name);
            if (n.name == "PLEAppDidLogoutNotification") logoutInfo = n.userInfo;
        });
    // The screen that logs out: the common step, then the collector's record.
    g.handleLogout();
    // The first two posts come from handleLogout and the third from this call, as the second round
    // below shows. The logout type set earlier travels in its user info.
    PLEDataCollector::recordCurrentUserLogout();

    EXPECT_EQ(posted, (std::vector<std::string>{"ReportAppEvent", "CancelRequest",
                                                "PLEAppDidLogoutNotification"}));
    EXPECT_EQ(logoutInfo.get("type"), base::Value("kicked"));
    EXPECT_EQ(g.currentUsername(), std::nullopt);
    EXPECT_TRUE(g.newStartForSubCatalog());
    EXPECT_TRUE(g.allowToCollectDatas());
    // Logout leaves this switch as it was, unlike initProperties, which would turn it back to
    // true.
    EXPECT_FALSE(g.allowShowUnauthorizedMessage());
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "");
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().currentUserId(), std::nullopt);
    // The token was emptied under the leaving user's key.
    g.setCurrentUsername("alice");
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId(), "");
    EXPECT_FALSE(g.isLogin());

    // Without a collector user id no logout event is recorded.
    posted.clear();
    // The collector's user id was cleared by the first round, so the third notification is missing
    // this time.
    g.handleLogout();
    PLEDataCollector::recordCurrentUserLogout();
    EXPECT_EQ(posted, (std::vector<std::string>{"ReportAppEvent", "CancelRequest"}));
}

// Values set through an edition's own class must be visible in CommonGlobal: the teacher's
// category id appears there as the course id, and the student's name as the current user name.
TEST_F(CommonGlobalTest, EditionSingletonsKeepCommonStateInStep) {
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c9"));
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentCategoryId(), "c9");
    EXPECT_EQ(CommonGlobal::sharedInstance().currentCourseId(), "c9");
    CurrentStudent::setCurrentUsername(std::string("stu"));
    EXPECT_EQ(CommonGlobal::sharedInstance().currentUsername(), "stu");
}

}  // namespace
