/*
 * Checks the teacher's files in the user's folder: the paths they get, what comes back after a
 * write, and what a missing or damaged file reads as. Paths depend on the user logged in at the
 * moment of the call, and for exam results on the exam cover type too, so some tests change that
 * shared state between calls. Cover results go through a background writer, so a read may be
 * answered before the file is complete, and a test has to wait before it looks at the file itself.
 */
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/TestReset.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/BackgroundArchives.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

class TeacherPersistenceTest : public TestWorld {
  protected:
    // In the fixture, not at file scope: the student test of the same program has its own P.
    using P = TeacherCourseInfoPersistenceManager;

    // The reset comes before the path is read, as the path belongs to the user logged in at that
    // time. The stored text stays the same when a test changes the login later.
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        user = *PathTools::getUserStorageInfoPath();
    }
    std::string user;
};

// A nil list leaves the key out, which makes an entry for a class without results.
Value classResults(std::int64_t classId, const Value& list) {
    Value entry = Value::dictionary({{"id", classId}});
    if (!list.isNil()) entry.set("list", list);
    return entry;
}

TEST_F(TeacherPersistenceTest, FilesLieInTheUserFolder) {
    ASSERT_TRUE(PathTools::createCachedInfoFolderPath());
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {P::getExamResultFilePathByCategoryId("55"), user + "/55.examresult"},
        {P::getCoverResultFilePathByCategoryId("55"), user + "/55.coverresult"},
        {P::getClassListInfoFilePath(), user + "/class.list"},
        {P::getStudentListInfoFilePathByClassId(7), user + "/7-student.list"},
        {P::getStudentListInfoFilePathByClassId(-1), user + "/-1-student.list"},
        {P::getCategoryTestInfoKey("c1"), "alice-c1"},
        {P::getCategoryTestInfoFilePath("alice-c1"), user + "/infoFile/alice-c1.category"},
        {P::getSelectedClassKey(), "alice-SelectedClass"},
        // Ids that are not one file name name no file.
        {P::getExamResultFilePathByCategoryId("../x"), ""},
        {P::getCoverResultFilePathByCategoryId("a/b"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // Without a user there is no folder: the path is empty and saving reports failure.
    storagetest::loginAs("");
    EXPECT_EQ(P::getClassListInfoFilePath(), "");
    EXPECT_FALSE(P::saveClassList(Value::array()));
}

// The exam cover type picks the file at the moment of each call.
TEST_F(TeacherPersistenceTest, ExamCoverTypeSelectsTheResultFile) {
    const Value listening = Value::array({classResults(3, Value::array({"L"}))});
    const Value exam = Value::array({classResults(3, Value::array({"E"}))});
    TeacherGlobal::sharedInstance().setExamCoverType(1);
    ASSERT_TRUE(P::setExamResult_byCategory(listening, "55"));
    EXPECT_TRUE(base::FileManager::exists(user + "/55.listeningresult"));
    EXPECT_FALSE(P::hasCachedExamResultFileByCategoryId("56"));
    TeacherGlobal::sharedInstance().setExamCoverType(0);
    // The listening results saved above do not count here: with type 0 the lookup is for
    // 55.examresult, which does not exist yet.
    EXPECT_FALSE(P::hasCachedExamResultFileByCategoryId("55"));
    ASSERT_TRUE(P::setExamResult_byCategory(exam, "55"));
    EXPECT_EQ(P::getExamResultByCategoryId("55"), exam);
    EXPECT_EQ(P::getExamResultByCategoryId_classId("55", 3), Value::array({"E"}));
    TeacherGlobal::sharedInstance().setExamCoverType(1);
    // Writing the exam results left the listening file as it was.
    EXPECT_EQ(P::getExamResultByCategoryId("55"), listening);
}

TEST_F(TeacherPersistenceTest, OneClassExamInfoSkipsEntriesWithoutAList) {
    const Value results = Value::array({
        classResults(4, Value::array({"other"})),
        classResults(3, Value()),  // the class, but no list: passed over
        Value("stray"),
        Value::dictionary({{"id", "3"}, {"list", Value::array({"found"})}}),  // id as text
        classResults(3, Value::array({"later"})),
    });
    // Ids compare as numbers, so "3" as text matches 3, and the first entry with a list wins:
    // "later" is not reached.
    EXPECT_EQ(P::getOneClassExamInfo_classId(results, 3), Value::array({"found"}));
    EXPECT_TRUE(P::getOneClassExamInfo_classId(results, 9).isNil());
    EXPECT_TRUE(P::getOneClassExamInfo_classId(Value(), 3).isNil());
}

TEST_F(TeacherPersistenceTest, CoverResultsAreKeyedByTheClassIdAsText) {
    ASSERT_TRUE(
        P::setCoverResult_byCategory(Value::dictionary({{"3", "three"}, {"-1", "none"}}), "c1"));
    EXPECT_TRUE(P::hasCachedCoverResultFileByCategoryId("c1"));
    EXPECT_EQ(P::getCoverResultByCategoryId_classId("c1", 3), Value("three"));
    EXPECT_EQ(P::getCoverResultByCategoryId_classId("c1", -1), Value("none"));
    EXPECT_TRUE(P::getCoverResultByCategoryId_classId("c1", 4).isNil());
    EXPECT_TRUE(P::getCoverResultByCategoryId_classId("c2", 3).isNil());
}

TEST_F(TeacherPersistenceTest, CoverResultsWrittenOnAWorkerReadAsTheNewestSet) {
    const std::string path = P::getCoverResultFilePathByCategoryId("c1");
    // Writes in a row: a read sees the last one set, before and after it reaches the file.
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(P::setCoverResult_byCategory(Value::dictionary({{"301", i}}), "c1"));
    // The worker need not have finished: a set still waiting to be written counts as cached.
    EXPECT_TRUE(P::hasCachedCoverResultFileByCategoryId("c1"));
    Value read = P::getCoverResultByCategoryId("c1");
    EXPECT_EQ(read.get("301"), Value(5));
    read.set("301", 99);  // the reader's own value, not the one still to be written
    EXPECT_EQ(P::getCoverResultByCategoryId_classId("c1", 301), Value(5));
    background_archives::waitForPendingWrites();
    // After the wait the file holds the fifth set; an older one must not land after a newer one.
    EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(path), Value::dictionary({{"301", 5}}));
    // What cannot be written is refused at once.
    EXPECT_FALSE(P::setCoverResult_byCategory(Value(), "c1"));
    EXPECT_FALSE(P::setCoverResult_byCategory(Value::dictionary(), "a/b"));
    EXPECT_FALSE(background_archives::writeLater(user + "/no such folder/x", Value::dictionary()));
    EXPECT_EQ(P::getCoverResultByCategoryId_classId("c1", 301), Value(5));

    // A large write still waiting when the app exits reaches its file.
    Value rows = Value::array();
    // Twenty thousand rows make the write long enough that it is probably still under way when the
    // release below starts.
    for (int i = 0; i < 20000; ++i)
        rows.append(Value::dictionary({{"user_id", i}, {"score", i % 101}}));
    const Value large = Value::dictionary({{"301", Value::dictionary({{"课后测试", rows}})}});
    ASSERT_TRUE(P::setCoverResult_byCategory(large, "c1"));
    // Plays the part of the app's exit. No waitForPendingWrites comes before it, so the release
    // itself has to finish the write; otherwise the file would not yet hold the large set.
    base::releaseSingletonsAtExit();
    EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(path), large);
}

TEST_F(TeacherPersistenceTest, DamagedOrMissingFilesReadAsNothing) {
    EXPECT_TRUE(P::getCachedClassList().isNil());
    EXPECT_TRUE(P::getCachedStudentListByClassId(1).isNil());
    for (const std::string& file :
         {user + "/class.list", user + "/55.examresult", user + "/1-student.list"}) {
        // The text starts like a binary property list, so recognising the opening bytes is not
        // enough: the reader must also notice that the rest does not parse.
        ASSERT_TRUE(base::FileManager::writeFileAtomically(
            file, std::string("bplist00\x01\x02 not an archive")));
    }
    EXPECT_TRUE(P::getCachedClassList().isNil());
    EXPECT_TRUE(P::getExamResultByCategoryId("55").isNil());
    EXPECT_TRUE(P::getCachedStudentListByClassId(1).isNil());
    EXPECT_FALSE(P::checkIfHasStudents());
}

TEST_F(TeacherPersistenceTest, CheckIfHasStudents) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, int>> lists;
        bool want;
    };
    // The class list holds classes 1 and 2 in every case. Students under -1 are looked for besides
    // these, while class 9 is not listed and its three students are ignored.
    const Case cases[] = {
        {"nothing cached", {}, false},
        {"classes without students", {{1, 0}, {2, 0}}, false},
        {"a student in a listed class", {{1, 0}, {2, 1}}, true},
        {"only students in no class", {{-1, 2}}, true},
        {"a class that is not listed does not count", {{9, 3}}, false},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, or student lists saved by one would still be found in the
        // next.
        SetUp();
        // Class 2 has its id as text while its student list is saved under the number 2; the third
        // case is true only if the two meet.
        ASSERT_TRUE(
            P::saveClassList(Value::array({Value::dictionary({{"id", 1}, {"name", "A"}}),
                                           Value::dictionary({{"id", "2"}, {"name", "B"}})})));
        for (const auto& [classId, count] : c.lists) {
            Value students = Value::array();
            for (int i = 0; i < count; ++i) students.append(Value::dictionary({{"id", i}}));
            ASSERT_TRUE(P::saveStudentList_classId(students, classId));
        }
        EXPECT_EQ(P::checkIfHasStudents(), c.want) << c.name;
    }
}

TEST_F(TeacherPersistenceTest, TestArrayByPageType) {
    ASSERT_TRUE(PathTools::createCachedInfoFolderPath());
    Value exercises = Value::array();
    // One exercise of each type from 0 to 12, so the result shows what a page type leaves out.
    for (int type = 0; type <= 12; ++type)
        exercises.append(Value::dictionary({{"type", type}, {"checksum", type}}));
    const Value info =
        Value::dictionary({{"exercises", exercises},
                           {"listening", Value::array({Value::dictionary({{"type", 99}})})}});
    ASSERT_TRUE(PLECourseInfoCacheManager::writeArchive(info, P::getCategoryTestInfoFilePath("k")));
    const auto types = [](const Value& pages) {
        std::vector<std::int64_t> out;
        for (const Value& p : pages.items()) out.push_back(p.get("type").longLongValue());
        return out;
    };
    EXPECT_EQ(types(P::getTestArray_withPageType("k", 4)), (std::vector<std::int64_t>{4}));
    // Page type 12 gathers several types, but not 0, 4 or 9 to 12; its own number is not among
    // them.
    EXPECT_EQ(types(P::getTestArray_withPageType("k", 12)),
              (std::vector<std::int64_t>{1, 2, 3, 5, 6, 7, 8}));
    // Page type 9 takes the exercises of type 9 and then adds the "listening" list, whose entry
    // gets in although its type is 99.
    EXPECT_EQ(types(P::getTestArray_withPageType("k", 9)), (std::vector<std::int64_t>{9, 99}));
    EXPECT_TRUE(P::getTestArray_withPageType("missing", 1).empty());
}

}  // namespace
