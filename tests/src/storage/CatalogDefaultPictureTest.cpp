/*
 * Checks that a downloaded cover becomes the catalog's default picture only if its bytes are
 * intact. The picture's id is also the MD5 of its content, so the same text names the request and
 * proves the result. A cut-off body or a server error must leave no file at the target path.
 */
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "devserver/Server.h"
#include "src/Common/tools/NSData_MD5.h"
#include "src/net/ServerManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

const std::string kPicture = "080fb778d76efefa86e2c66d4cc30076";  // a picture of the local service

class CatalogDefaultPictureTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        ASSERT_TRUE(server.start());
        storagetest::useLocalService(server);
        cache = TeacherCourseInfoCacheManager::sharedInstance();
        cache->setCurrentCatalogId(5);
        // The catalog's folder is made beforehand, so a missing file later means that the picture
        // was dropped and not that it had nowhere to go.
        ASSERT_TRUE(base::FileManager::createDirectory(cache->getCatalogRootPathByCatalogId(5)));
        target = cache->getDefaultPicturePathWithCatalogId(5);
    }

    void downloadAndWait() {
        const std::size_t before = server.requests().size();
        cache->cacheDefaultCover_courseId(kPicture, std::string("c1"));
        ASSERT_TRUE(
            base::RunLoop::main().runUntil([&] { return server.requests().size() > before; }, 10));
        // The new request only shows that the server was asked. The extra half second, with a
        // condition that is never true, gives the answer time to be checked and then written or
        // dropped.
        base::RunLoop::main().runUntil([] { return false; }, 0.5);
    }

    devserver::Server server;
    std::shared_ptr<TeacherCourseInfoCacheManager> cache;
    std::string target;
};

TEST_F(CatalogDefaultPictureTest, AMatchingPictureBecomesTheCatalogDefault) {
    downloadAndWait();
    const auto bytes = base::FileManager::readFile(target);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(NSData_MD5::MD5(*bytes), kPicture);
}

TEST_F(CatalogDefaultPictureTest, ADamagedDownloadIsDropped) {
    server.setOverride("/teacher/exercise/c1/data/*",
                       devserver::RouteOverride::brokenBody(devserver::BodyFault::Truncated));
    downloadAndWait();
    EXPECT_FALSE(base::FileManager::exists(target));
    server.setOverride("/teacher/exercise/c1/data/*", devserver::RouteOverride::answering(500));
    downloadAndWait();
    EXPECT_FALSE(base::FileManager::exists(target));
}

}  // namespace
