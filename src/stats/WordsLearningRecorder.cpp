#include "src/stats/WordsLearningRecorder.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "src/pages/PagesEnvironment.h"
#include "src/rewards/UserStarsManager.h"

namespace {
std::shared_ptr<WordsLearningRecorder>& slot() {
    static auto instance = std::make_shared<WordsLearningRecorder>();
    return instance;
}
}  // namespace

std::shared_ptr<WordsLearningRecorder> WordsLearningRecorder::sharedInstance() {
    return slot();
}
void WordsLearningRecorder::resetForTesting() {
    slot() = std::make_shared<WordsLearningRecorder>();
}
static const base::TestResetRegistration wordsLearningRecorderReset(
    "WordsLearningRecorder", base::ResetLayer::App,
    [] { WordsLearningRecorder::resetForTesting(); });

void WordsLearningRecorder::uploadSavedWordInfo(bool closeCurrent) {
    services::CallRecord::add("WordsLearningRecorder", "uploadSavedWordInfo",
                              base::Value(closeCurrent));
}

void WordsLearningRecorder::startBackgroundUpdateTask() {
    services::CallRecord::add("WordsLearningRecorder", "startBackgroundUpdateTask");
    sharedInstance()->didAllCachedDataUploaded();
    UserStarsManager::startBackgroundUpdateTask();
}

void WordsLearningRecorder::endBackgroundUpdateTask() {
    services::CallRecord::add("WordsLearningRecorder", "endBackgroundUpdateTask");
}

void WordsLearningRecorder::didAllCachedDataUploaded() {
    // Reported from the main loop, as a queue reports from its upload's completion.
    base::RunLoop::main().post([] {
        base::NotificationCenter::defaultCenter().post(
            "MsgCacheUploadSuccessed",
            base::Value(std::shared_ptr<base::Object>(sharedInstance())));
    });
}

void WordsLearningRecorder::registerPagesHooks() {
    PagesEnvironment::setDeleteWordsRecorder([] {
        auto recorder = sharedInstance();
        if (recorder->hasWordRecoder()) recorder->deleteSavedWordInfo();
    });
}

void WordsLearningRecorder::saveWordInfo(const base::Value&) {}
