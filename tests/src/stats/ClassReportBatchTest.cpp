// The per-lesson class report's all-class batch against the local service: every class's report
// lands in the lesson's cache even when another class fails, the refresh gate opens once the
// answers are counted in, the second batch keeps each class's taught items and speech rows, and
// the taught items shown first come from the local record or the lesson's file.

#include <gtest/gtest.h>

#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/stats/ClassStatisticsGetter.h"
#include "src/stats/ClassStatisticsGetterDelegate.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/storage/BackgroundArchives.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"

namespace {

using base::Value;
using devserver::RouteOverride;

Value classList(std::initializer_list<int> ids) {
    Value list = Value::array();
    for (int id : ids) list.append(Value::dictionary({{"id", id}}));
    return list;
}

class Shown : public ClassStatisticsGetterDelegate {
  public:
    void updateReportDataWithDictionary_learningData(const Value& report,
                                                     const Value& learning) override {
        reports.push_back(report);
        learnings.push_back(learning);
    }
    void didFinishAllRequest() override { ++finished; }
    std::vector<Value> reports;
    std::vector<Value> learnings;
    int finished = 0;
};

class ClassReportBatchTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        PathTools::createUserStorageInfoPath();
    }
    std::shared_ptr<ClassStatisticsGetter> start(const Value& classes, const std::string& classId,
                                                 const std::string& lesson) {
        auto getter =
            ClassStatisticsGetter::initWithNeedGetAllClasses_classArray_needGetLearningReport(
                true, classes, true);
        getter->setDelegate(shown_);
        getter->beginToGetReportWithClassId_categoryId(classId, lesson);
        return getter;
    }
    std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
};

TEST_F(ClassReportBatchTest, AFailingClassLeavesTheOthersReportsAndTheGateOpens) {
    // 900 is no class of the teacher (404) and answers first; 302 fails (500) next; 301's report
    // comes last.
    server_.setOverride("/report/group/302/lesson/c1", [] {
        auto o = RouteOverride::answering(500);
        o.delaySeconds = 0.3;
        return o;
    }());
    server_.setOverride("/report/group/301/lesson/c1", RouteOverride::delayed(0.8).only(1));
    auto getter = start(classList({301, 302, 900}), "301", "c1");
    EXPECT_FALSE(getter->canRefreshStudentStatistics()) << "closed while the batch runs";
    // The gate opens once the answers counted reach the requests still unfinished, the
    // answering one included: one of three stays closed (1 < 3), two of three open it (2 >= 2).
    ASSERT_TRUE(runUntil([&] { return getter->netQueueRequestCount() == 1; }));
    EXPECT_FALSE(getter->canRefreshStudentStatistics());
    ASSERT_TRUE(runUntil([&] { return getter->netQueueRequestCount() == 2; }));
    EXPECT_TRUE(getter->canRefreshStudentStatistics());
    ASSERT_TRUE(runUntil([&] { return getter->netQueueRequestCount() == 3; }));
    EXPECT_TRUE(getter->canRefreshStudentStatistics()) << "and stays open";
    ASSERT_TRUE(runUntil([&] { return getter->pendingBatchRequests() == 0 && shown_->finished; }));

    const Value cache = TeacherCourseInfoPersistenceManager::getCoverResultByCategoryId("c1");
    ASSERT_TRUE(cache.get("301").isDictionary());
    EXPECT_FALSE(cache.has("302")) << "an error answer is no report";
    EXPECT_FALSE(cache.has("900"));
    // The second batch put the speech rows first in 301's entry.
    const Value types = cache.get("301").get("type");
    ASSERT_GE(types.count(), 2u);
    EXPECT_EQ(types.at(0).stringValue(), "课堂跟读");
    EXPECT_EQ(cache.get("301").get("课堂跟读").count(), 2u);
    // And kept the taught items of each class that answered.
    const Value kept = ClassStatisticsGetter::readLearningResult("c1");
    EXPECT_EQ(kept.get("301").count(), 3u);
    EXPECT_EQ(kept.get("302").count(), 1u) << "the learning statistics of 302 still came";

    // The gate stays open: a refresh asks for the current class's report again.
    server_.clearRequests();
    getter->refreshStudentStatistics();
    ASSERT_TRUE(
        runUntil([&] { return server_.requestsTo("/report/group/301/lesson/c1").size() == 1; }));
}

TEST_F(ClassReportBatchTest, WithoutTheBatchTheGateNeverOpens) {
    auto getter = ClassStatisticsGetter::create();
    getter->setDelegate(shown_);
    getter->beginToGetReportWithClassId_categoryId("301", "c1");
    ASSERT_TRUE(runUntil([&] { return shown_->finished > 0; }));
    EXPECT_FALSE(getter->canRefreshStudentStatistics());
    server_.clearRequests();
    getter->refreshStudentStatistics();
    base::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(server_.requestsTo("/report/group/301/lesson/c1").empty());
}

TEST_F(ClassReportBatchTest, TaughtItemsComeFromTheRecordThenTheLessonsFile) {
    // The lesson's file from an earlier answer.
    const auto file = ClassStatisticsGetter::learningResultPath("c1");
    ASSERT_TRUE(file);
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        Value::dictionary({{"301", Value::array({Value::dictionary(
                                       {{"word", "pear"}, {"phrase", "A pear."}})})}}),
        *file));
    {
        server_.setOverride("/report/group/301/lesson/c1", RouteOverride::answering(500));
        auto getter = ClassStatisticsGetter::create();
        getter->setDelegate(shown_);
        getter->beginToGetReportWithClassId_categoryId("301", "c1");
        ASSERT_FALSE(shown_->learnings.empty());
        EXPECT_TRUE(shown_->reports.front().isNil()) << "no cached report yet";
        ASSERT_EQ(shown_->learnings.front().count(), 1u);
        EXPECT_EQ(shown_->learnings.front().at(0).get("word").stringValue(), "pear");
    }
    // A closed record of the class and lesson wins over the file; the newest of them.
    const auto records = WordsLearningRecorder::getWordsRecorderPathByKey("wordsRecoder");
    ASSERT_TRUE(records);
    auto record = [](const char* lesson, std::int64_t time, const char* status, const char* word) {
        return Value::dictionary(
            {{"groupId", "301"},
             {"lesson", lesson},
             {"createTime", time},
             {"status", status},
             {"learning", Value::array({Value::dictionary({{"word", word}, {"sentence", "s"}})})}});
    };
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        Value::array({record("c1", 200, "history", "newer"), record("c1", 100, "history", "older"),
                      record("c1", 300, "current", "open"), record("c2", 400, "history", "other")}),
        *records));
    shown_->learnings.clear();
    auto getter = ClassStatisticsGetter::create();
    getter->setDelegate(shown_);
    getter->beginToGetReportWithClassId_categoryId("301", "c1");
    ASSERT_FALSE(shown_->learnings.empty());
    EXPECT_EQ(shown_->learnings.front().at(0).get("word").stringValue(), "newer");
}

TEST_F(ClassReportBatchTest, TheReportWrittenOnAWorkerIsShownByTheNextOpen) {
    const auto open = [](const std::shared_ptr<Shown>& shown) {
        auto getter =
            ClassStatisticsGetter::initWithNeedGetAllClasses_classArray_needGetLearningReport(
                false, {}, true);
        getter->setDelegate(shown);
        getter->beginToGetReportWithClassId_categoryId("301", "c1");
        return getter;
    };
    auto first = open(shown_);
    ASSERT_TRUE(runUntil([&] { return shown_->finished > 0; }));
    first.reset();
    const Value report = shown_->reports.back();
    const Value learning = shown_->learnings.back();
    ASSERT_GE(report.get("type").count(), 2u);
    ASSERT_EQ(learning.count(), 3u);

    // The next open at once shows what the last one showed, its writes done or not.
    server_.setOverride("/report/group/301/lesson/c1", RouteOverride::answering(500));
    auto next = std::make_shared<Shown>();
    auto getter = open(next);
    ASSERT_FALSE(next->reports.empty());
    EXPECT_EQ(next->reports.front(), report);
    EXPECT_EQ(next->learnings.front(), learning);
    // And the files hold them once the writes are done.
    background_archives::waitForPendingWrites();
    EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(
                  TeacherCourseInfoPersistenceManager::getCoverResultFilePathByCategoryId("c1"))
                  .get("301"),
              report);
    EXPECT_EQ(base::KeyedArchive::unarchiveObjectWithFile(
                  *ClassStatisticsGetter::learningResultPath("c1"))
                  .get("301"),
              learning);
}

TEST_F(ClassReportBatchTest, OnlySafeLessonIdsNameTheLessonsFile) {
    struct Case {
        const char* lesson;
        bool named;
    };
    const Case cases[] = {{"c1", true},     {"lesson-7_b", true},  {"../c1", false},
                          {"a/b", false},   {"", false},           {"..", false},
                          {"c1\nx", false}, {"/etc/passwd", false}};
    for (const auto& c : cases) {
        const auto path = ClassStatisticsGetter::learningResultPath(c.lesson);
        EXPECT_EQ(path.has_value(), c.named) << c.lesson;
        if (path)
            EXPECT_EQ(std::filesystem::path(*path).parent_path(),
                      std::filesystem::path(StorageEnvironment::userFolder()));
    }
    // A fetch for an unsafe lesson writes no file anywhere.
    auto lessonFiles = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_)) {
            const std::string name = entry.path().filename().string();
            if (name.find("learningResult") != std::string::npos ||
                name.find("coverresult") != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    };
    auto getter = start(classList({301}), "301", "../c1");
    ASSERT_TRUE(runUntil([&] { return getter->pendingBatchRequests() == 0; }));
    base::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(lessonFiles().empty());
}

}  // namespace
