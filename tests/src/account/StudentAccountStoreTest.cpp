// What the account-information sequence keeps for the student: owned courses with their finished
// marks, the versions of the server's lists, and the time of the last word synchronisation, kept
// per server and per user. Values with quotes and other odd text go in and out unchanged.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/storage/StudentStorageWrapper.h"

namespace student_account_store_test {

class StudentAccountStoreTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        editiontest::useStudentEdition();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("student"));
        CommonInfoPersistenceManager::saveUserId(base::Value(2001));
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        store_ = StudentStorageWrapper::sharedInstance();
        store_->initStorage();
        ASSERT_TRUE(store_->isOpen());
    }
    std::shared_ptr<StudentStorageWrapper> store_;
};

TEST_F(StudentAccountStoreTest, OwnedCoursesAndFinishedMarks) {
    const std::string odd = "c'1\"; DROP TABLE MyCourse; --";
    EXPECT_TRUE(store_->saveMyCourseRecord(odd));
    EXPECT_FALSE(store_->saveMyCourseRecord(odd));  // owned already: left alone
    EXPECT_TRUE(store_->isCourseBought(odd));
    EXPECT_FALSE(store_->isCourseFinished(odd));
    EXPECT_TRUE(store_->saveMyCourseRecord_isFinished(odd, 1));
    EXPECT_TRUE(store_->isCourseFinished(odd));
    EXPECT_FALSE(store_->saveMyCourseRecord(odd));  // a finished course stays finished
    EXPECT_TRUE(store_->isCourseFinished(odd));
    // A finished course the store did not own yet becomes owned.
    EXPECT_TRUE(store_->saveMyCourseRecord_isFinished("c2", 1));
    EXPECT_TRUE(store_->isCourseBought("c2"));
    EXPECT_TRUE(store_->saveMyCourseRecord_isFinished("c2", 0));
    EXPECT_FALSE(store_->isCourseFinished("c2"));
    EXPECT_FALSE(store_->isCourseBought("c3"));
}

TEST_F(StudentAccountStoreTest, ListVersionsAreReplacedNotAdded) {
    EXPECT_FALSE(store_->getRequestVersionByType("MyBoughtCourse"));
    EXPECT_TRUE(store_->saveRequest_version("MyBoughtCourse", "v'1"));
    EXPECT_TRUE(store_->saveRequest_version("MyBoughtCourse", "v'2"));
    EXPECT_TRUE(store_->saveRequest_version("MyFinishedCourse", "f1"));
    EXPECT_EQ(store_->getRequestVersionByType("MyBoughtCourse"), "v'2");
    EXPECT_FALSE(store_->hasRecord("SELECT version FROM RequestVersion WHERE version = ?",
                                   {base::Value("v'1")}));
    EXPECT_TRUE(store_->removeRequestVersion("MyBoughtCourse"));
    EXPECT_FALSE(store_->getRequestVersionByType("MyBoughtCourse"));
    EXPECT_EQ(store_->getRequestVersionByType("MyFinishedCourse"), "f1");
}

// The synchronisation time: per server host and user id; an older key without the host is read
// until the first save moves the time over.
TEST_F(StudentAccountStoreTest, WordSynchronisationTimeKeys) {
    auto& global = StudentGlobal::sharedInstance();
    auto& defaults = base::UserDefaults::standard();
    const std::string host = server_.hostAndPort();
    EXPECT_EQ(global.getLastUpdateDateTimeKey(), "IsLastUpdateDataTime-" + host + "-2001");
    EXPECT_EQ(global.getOldLastUpdateDateTimeKey(), "IsLastUpdateDataTime-2001");

    // Nothing stored counts as 0.
    struct Check {
        std::int64_t serverTime;
        bool needed;
    };
    for (const Check& c : {Check{0, false}, Check{5, true}}) {
        global.checkIsNeedSynchronizeWord(c.serverTime);
        EXPECT_EQ(global.isNeedSynchronizeWord(), c.needed) << c.serverTime;
    }
    defaults.setObject_forKey(base::Value(std::int64_t{111}), "IsLastUpdateDataTime-2001");
    EXPECT_EQ(global.getWordPhraseSynchronizeTime(), 111);
    global.saveWordPhraseSynchronizeTime(222);
    EXPECT_EQ(global.getWordPhraseSynchronizeTime(), 222);
    EXPECT_FALSE(defaults.has("IsLastUpdateDataTime-2001"));
    for (const Check& c : {Check{222, false}, Check{111, true}}) {
        global.checkIsNeedSynchronizeWord(c.serverTime);
        EXPECT_EQ(global.isNeedSynchronizeWord(), c.needed) << c.serverTime;
    }
    // Another user on the same server keeps its own time.
    CommonInfoPersistenceManager::saveUserId(base::Value(2002));
    EXPECT_EQ(global.getWordPhraseSynchronizeTime(), 0);
}

}  // namespace student_account_store_test
