#pragma once
// A student world for the result tests: the local service in-process, the student edition with
// the sample student logged in (user id saved, the student store open), and helpers that put
// results in the cached-info folder and rows in the store, and read back what waits and what
// the service took.

#include <map>
#include <string>
#include <vector>

#include "NetTestWorld.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "devserver/SubmissionRoutes.h"
#include "src/Common/state/PathTools.h"
#include "src/exam/results/ResultInfos.h"
#include "src/exam/results/TestResultManager.h"
#include "src/storage/StudentStorageWrapper.h"

namespace resultstest {

class ResultsWorld : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        signInAsStudent();
        CommonInfoPersistenceManager::saveUserId(base::Value(2001));
        StudentStorageWrapper::sharedInstance()->initStorage();
        TestResultInfo::registerForArchiving();
        ExamResultInfo::registerForArchiving();
        folder = PathTools::getCachedInfoFolderPath().value();
        for (const char* name : {"TestResultSubmitted", "SubmitTestResultSuccessful",
                                 "MsgScoreSubmitFailed", "MsgSubmitTestInfoFailed"})
            observers.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const base::Notification&) { ++posts[name]; }));
    }
    void TearDown() override {
        observers.clear();
        NetUIWorld::TearDown();
    }

    static TestResultManager& results() { return TestResultManager::sharedInstance(); }
    static std::shared_ptr<StudentStorageWrapper> store() {
        return StudentStorageWrapper::sharedInstance();
    }

    static std::shared_ptr<TestResultInfo> practice(const std::string& course, std::int64_t time,
                                                    std::int32_t score = 80) {
        auto info = std::make_shared<TestResultInfo>();
        info->categoryId = course;
        info->type = "m1";
        info->score = score;
        info->timeStamp = time;
        return info;
    }
    static ExamResultInfo answers(const std::string& course, bool isExam, const std::string& q) {
        ExamResultInfo info;
        info.categoryId = course;
        info.isExam = isExam;
        info.answerResult = base::Value::array({base::Value::dictionary(
            {{"question", q}, {"options", base::Value::array({"A"})}, {"score", 0.3}})});
        return info;
    }
    // Saves a practice result and answers its file.
    std::string savePractice(const std::string& course, std::int64_t time,
                             std::int32_t score = 80) {
        auto info = practice(course, time, score);
        EXPECT_TRUE(results().saveTestResult(*info));
        return results().getTestResultInfoFilePath(*info).value();
    }
    std::string saveRow(std::int64_t type, std::int64_t score) {
        return store()
            ->cacheLearningStatisticInfo_type(base::Value::dictionary({{"score", score}}), type)
            .value();
    }

    // The result files still in the folder, sorted.
    std::vector<std::string> waitingFiles() const {
        std::vector<std::string> files;
        for (const auto& name :
             base::FileManager::contentsOfDirectory(folder).value_or(std::vector<std::string>{}))
            if (!base::FileManager::isDirectory(folder + "/" + name)) files.push_back(name);
        return files;
    }
    std::size_t waitingRows() const { return store()->makeLearningStatisticsArray().count(); }
    // What the service took, "<kind> <key>" in arrival order.
    std::vector<std::string> taken() const {
        std::vector<std::string> keys;
        for (const auto& r : server_.submissions().taken()) keys.push_back(r.kind + " " + r.key);
        return keys;
    }
    // Runs the loop until nothing is in flight (real time for the service, virtual for messages).
    bool settle(double seconds = 10) {
        const bool idle = runUntil([] { return !results().isSubmitting(); }, seconds);
        base::RunLoop::main().runFor(0.05);
        return idle && !results().isSubmitting();
    }

    // Waits for the service (real time) and lets messages run out (the virtual clock).
    bool settleUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 200; ++i) {
            if (condition()) return true;
            runUntil(condition, 0.05);
            base::RunLoop::main().runFor(0.25);
        }
        return condition();
    }

    std::string folder;
    std::map<std::string, int> posts;
    std::vector<base::ObserverToken> observers;
};

}  // namespace resultstest
