// The class and member cache against the local service: the member queue goes on past a class
// that fails in any way, ids stay whole at 64 bits, and what the loaders and the archived value
// types leave on disk reads back in a fresh run.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/classes/ClassInfoManager.h"
#include "src/classes/ClassMemberInfoManager.h"
#include "src/classes/RecordIds.h"
#include "src/classes/Student.h"
#include "src/classes/TrainingClass.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"

using base::Value;
using devserver::BodyFault;
using devserver::RouteOverride;

namespace classliststest {

// Every test here runs against the local service of the base fixture. The helpers look at both
// ends of a fetch: what the cache gives back, and which member requests the service logged.
class ClassListsTest : public nettest::NetWorld {
  protected:
    // The base set-up runs first, then the user's storage folder is made, before a test saves or
    // loads a list.
    void SetUp() override {
        NetWorld::SetUp();
        PathTools::createUserStorageInfoPath();
    }
    // Counts through the cache's own getter, so the number is what was stored and not what a
    // loader still holds in memory.
    static std::size_t cachedMembers(std::int64_t classId) {
        return TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(classId).count();
    }
    // Keeps the order of arrival and repeated paths, which the queue tests compare. The prefix
    // includes the second slash, so a plain "/group" request is left out, while anything below it
    // counts.
    std::vector<std::string> memberPaths() const {
        std::vector<std::string> list;
        for (const auto& r : server_.requests())
            if (r.path.rfind("/group/", 0) == 0) list.push_back(r.path);
        return list;
    }
};

TEST_F(ClassListsTest, TheMemberQueueGoesOnPastAClassThatFails) {
    struct Case {
        const char* name;
        std::optional<RouteOverride> first;  // the answer for class 301
    };
    // Two HTTP errors, a body cut short and valid JSON of the wrong shape: the failure arises at a
    // different stage of reading the answer. Every case fills first, so it can be dereferenced
    // below without a check.
    const Case cases[] = {
        {"404", RouteOverride::answering(404)},
        {"500", RouteOverride::answering(500)},
        {"a broken body", RouteOverride::brokenBody(BodyFault::Truncated)},
        {"a body that is no list", RouteOverride::answeringJson(R"({"id":301})")},
    };
    for (const auto& c : cases) {
        // 301 had two members cached from before; its failure keeps them.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
            Value::array({Value::dictionary({{"id", 1}}), Value::dictionary({{"id", 2}})}), 301));
        // Without 302's file, the one member expected below must come from this round's fetch and
        // not from an earlier round.
        std::filesystem::remove(
            TeacherCourseInfoPersistenceManager::getStudentListInfoFilePathByClassId(302));
        server_.resetOverrides();
        server_.setOverride("/group/301", *c.first);
        server_.clearRequests();

        int succeeded = 0, failed = 0;
        auto loader = std::make_shared<ClassMemberInfoManager>();
        loader->setGetInfoSucceed([&] { ++succeeded; });
        loader->setGetInfoFailed([&] { ++failed; });
        loader->updateClassMemberInfoByClassId(301);
        loader->updateClassMemberInfoByClassId(302);
        // The class being fetched stays at the head of the queue until it is finished, so the size
        // is 2 and not 1.
        EXPECT_EQ(loader->queue().size(), 2u) << c.name << ": the second waits behind the first";
        ASSERT_TRUE(runUntil([&] { return loader->isIdle(); })) << c.name;
        EXPECT_TRUE(loader->queue().empty()) << c.name;
        EXPECT_EQ(cachedMembers(301), 2u) << c.name;
        EXPECT_EQ(cachedMembers(302), 1u) << c.name;
        // Pins the total number of reports, not which callback a failing class gets.
        EXPECT_EQ(succeeded + failed, 2) << c.name;

        // Idle again: a class handed over now is fetched at once, and twice when given twice.
        server_.clearRequests();
        loader->updateClassMemberInfoByClassId(302);
        loader->updateClassMemberInfoByClassId(302);
        // Busy straight after the calls, so the wait below cannot end on the idle state from
        // before them.
        EXPECT_FALSE(loader->isIdle()) << c.name;
        ASSERT_TRUE(runUntil([&] { return loader->isIdle(); })) << c.name;
        EXPECT_EQ(memberPaths(), (std::vector<std::string>{"/group/302", "/group/302"})) << c.name;
    }
}

TEST_F(ClassListsTest, ClearStopsTheFetchAndKeepsTheQueue) {
    auto loader = std::make_shared<ClassMemberInfoManager>();
    loader->updateClassMemberInfoByClassId(301);
    loader->updateClassMemberInfoByClassId(302);
    loader->clear();
    EXPECT_TRUE(loader->isIdle());
    EXPECT_EQ(loader->queue().size(), 2u);
    // The next class handed over starts the old head first.
    loader->updateClassMemberInfoByClassId(301);
    ASSERT_TRUE(runUntil([&] { return loader->isIdle(); }));
    // (The cancelled fetch may or may not have reached the service before it was cancelled.)
    auto paths = memberPaths();
    // Three or four requests may be logged, depending on whether the cancelled one got out.
    ASSERT_GE(paths.size(), 3u);
    // Keeps the last three: 301, 301, 302, 301 becomes 301, 302, 301, the same as when the
    // cancelled fetch was not logged.
    paths.erase(paths.begin(), paths.end() - 3);
    EXPECT_EQ(paths, (std::vector<std::string>{"/group/301", "/group/302", "/group/301"}));
}

TEST_F(ClassListsTest, OnlyWholeIdsGetAMemberFetch) {
    struct Case {
        Value id;
        std::optional<std::int64_t> expected;
    };
    // Digits count as an id whether they come as a number or as text, and 301.0 passes because it
    // has no fraction. A fraction, a sign, a space, a path or a boolean gives no id, so none of
    // these can end up in a request path.
    const Case cases[] = {
        {Value(301), 301},
        {Value(std::int64_t{4294967296123}), 4294967296123},
        {Value("301"), 301},
        {Value(301.0), 301},
        {Value(301.5), std::nullopt},
        {Value(-1), std::nullopt},
        {Value("../301"), std::nullopt},
        {Value("3 01"), std::nullopt},
        {Value(true), std::nullopt},
        {Value::null(), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(record_ids::idOf(Value::dictionary({{"id", c.id}})), c.expected)
            << base::Json::write(c.id);
    EXPECT_EQ(record_ids::idOf(Value("301")), std::nullopt) << "a record that is no dictionary";
}

TEST_F(ClassListsTest, WhatTheLoadersAndArchivesLeaveReadsBackInAFreshRun) {
    const std::int64_t bigId = 9007199254740993;  // beyond 32 bits and beyond a double
    {
        // The block ends the manager's life before anything is read back. The wait for it to be
        // idle comes first, so its files are written by then.
        auto manager = std::make_shared<ClassInfoManager>();
        manager->backgroundGetInfoFromServer();
        ASSERT_TRUE(runUntil([&] { return !manager->isBusy(); }));
    }
    // Both types are registered before the first archive is written or read.
    Student::registerForArchiving();
    TrainingClass::registerForArchiving();
    Student student;
    student.setStudentId(bigId);
    student.setName("lilei");
    student.setRealName("李雷");
    student.setAvatar("http://x/a.png");
    const std::string dir =
        std::filesystem::path(TeacherCourseInfoPersistenceManager::getClassListInfoFilePath())
            .parent_path()
            .string();
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(std::make_shared<Student>(student),
                                                             dir + "/student.archive"));
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        std::make_shared<TrainingClass>(bigId, "三年级一班"), dir + "/class.archive"));

    // The loaders are gone: what follows comes from the files alone.
    const Value classes = TeacherCourseInfoPersistenceManager::getCachedClassList();
    ASSERT_EQ(classes.count(), 2u);
    EXPECT_EQ(classes.at(0).get("name"), Value("三年级一班"));
    // No member loader ran in this test: the class list loader left the member lists too, and it
    // stays busy until they are stored.
    EXPECT_EQ(cachedMembers(301), 2u);
    EXPECT_EQ(cachedMembers(302), 1u);
    EXPECT_EQ(TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(302)
                  .at(0)
                  .get("id")
                  .longLongValue(),
              2003);

    const auto back = base::KeyedArchive::unarchiveObjectOfFile<Student>(dir + "/student.archive");
    ASSERT_TRUE(back);
    // The id is 2^53 + 1. A trip through a double would turn 9007199254740993 into
    // 9007199254740992 and fail here.
    EXPECT_EQ(back->studentId(), bigId);
    EXPECT_EQ(back->name(), "lilei");
    EXPECT_EQ(back->realName(), "") << "only the id and the login name are archived";
    EXPECT_EQ(back->avatar(), "");
    const auto row =
        base::KeyedArchive::unarchiveObjectOfFile<TrainingClass>(dir + "/class.archive");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->classId(), bigId);
    EXPECT_EQ(row->name(), "三年级一班");
    EXPECT_FALSE(row->isReleasedExam());
}

}  // namespace classliststest
