/*
 * Runs one synchronisation round for the student. synchronize() decides whether a request may go
 * out at all; synchronizeWordInfo() sends it, and its callbacks come back to
 * handleRequestCompletion() or handleRequestFail(). Both lead to handleSynchronizeFinished(),
 * which settles the queued statistics and the score conversion and then runs the completion block.
 * Storing the received lists is split off to a background queue, and the new synchronisation time
 * is saved only after that work, back on the main queue.
 */
#include "src/storage/DataSynchronizer.h"

#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/storage/LearningStatisticQueue.h"
#include "src/storage/ScoreConversion.h"
#include "src/storage/StoreRequest.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

void DataSynchronizer::resetForTesting() {
    LearningStatisticQueue::install(nullptr);
    ScoreConversion::install(nullptr);
}

std::shared_ptr<DataSynchronizer> DataSynchronizer::create() {
    return std::shared_ptr<DataSynchronizer>(new DataSynchronizer());
}

DataSynchronizer::~DataSynchronizer() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void DataSynchronizer::synchronize() {
    auto& global = CommonGlobal::sharedInstance();
    // The test user sends nothing, but the completion block still runs, so a caller waiting for
    // the end of the synchronisation goes on.
    if (global.isTestUser()) {
        checkDataSynchronizeFinished();
        return;
    }
    if (CommonInfoPersistenceManager::getSavedUserId().isNilOrNull()) {
        std::string message = kReloginMessage;
        // The message must contain "%@": without it find() gives npos and replace() throws. For
        // the user "amy" the two characters are replaced by "amy"; with no current user they are
        // just removed.
        message.replace(message.find("%@"), 2, global.currentUsername().value_or(std::string()));
        UIAlertView_Blocks::
            showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
                "", message, std::string(kReloginButton), {}, nullptr,
                [] { base::NotificationCenter::defaultCenter().post(notify::kUnauthorized); });
        // The completion block does not run on this path. What follows starts with the
        // kUnauthorized notification posted by the alert's button.
        return;
    }
    synchronizeWordInfo();
}

void DataSynchronizer::synchronizeWordInfo() {
    if (!serverCommunicator_) {
        // This object owns the communicator, so a strong reference in its callbacks would form a
        // cycle and the destructor would not run. An answer that arrives after the synchroniser is
        // gone is dropped.
        std::weak_ptr<DataSynchronizer> weak = weak_from_this();
        StoreRequest::Callbacks callbacks;
        callbacks.onCompletion = [weak](net::HttpRequest& request) {
            if (auto self = weak.lock()) self->handleRequestCompletion(request);
        };
        callbacks.onFailure = [weak](net::HttpRequest& request) {
            if (auto self = weak.lock()) self->handleRequestFail(request);
        };
        // A refused login ends the synchronisation like a failure: the statistics stay queued.
        callbacks.onUnauthorized = callbacks.onFailure;
        serverCommunicator_ = StoreRequest::make(StoreRequest::Edition::Student, callbacks);
    }
    if (!serverCommunicator_) {
        handleSynchronizeFinished(false);
        return;
    }
    serverCommunicator_->prepare();
    auto* statistics = LearningStatisticQueue::current();
    const std::string cached = statistics ? statistics->cachedLearningStatisticData() : "";
    const std::int64_t lastTime = StudentGlobal::sharedInstance().getWordPhraseSynchronizeTime();
    // When the call answers false the round is ended here as a failure, so the completion block
    // runs all the same.
    if (!serverCommunicator_->syncronizeWordInfo_localCachedInfo(lastTime, cached))
        handleSynchronizeFinished(false);
}

void DataSynchronizer::handleRequestCompletion(net::HttpRequest& request) {
    const Value answer = base::Json::parse(request.responseString()).value;
    // Each answer stands alone: nothing of an earlier one is stored again.
    serverWordArray_ = Value();
    serverPhraseArray_ = Value();
    // 0 stands for "the answer had no time"; saveUpdateTime() then keeps the stored one.
    serverUpdateTime_ = 0;
    if (!answer.isDictionary()) {
        // Nothing says the server took the statistics: keep them for the next run.
        handleSynchronizeFinished(false);
        return;
    }
    const Value words = answer.get("wordList");
    if (words.isArray()) serverWordArray_ = words;
    const Value phrases = answer.get("phraseList");
    if (phrases.isArray()) serverPhraseArray_ = phrases;
    const Value time = answer.get("updateTime");
    if (!time.isNilOrNull()) serverUpdateTime_ = time.longLongValue();

    // A phrase list comes with an empty word list when only phrases changed; it is stored too,
    // or the time would move past phrases the device never got.
    if (!serverWordArray_.empty() || !serverPhraseArray_.empty())
        asyncSaveData();
    else
        saveServerUpdateTime();
    // Success here means that the server answered properly, not that the lists are stored. The
    // sent statistics can leave the queue now; a failed write is made good by the time that stays
    // behind, not by sending them again.
    handleSynchronizeFinished(true);
}

void DataSynchronizer::handleRequestFail(net::HttpRequest&) {
    handleSynchronizeFinished(false);
}

void DataSynchronizer::asyncSaveData() {
    // Set before the block is queued: set afterwards, it could overwrite the true that the end of
    // the work puts there.
    StudentGlobal::sharedInstance().setSynchronizeWordFinished(false);
    // The block holds what it stores, so it finishes even when the synchroniser goes away.
    base::DispatchQueue::global().async(
        [words = serverWordArray_, phrases = serverPhraseArray_, time = serverUpdateTime_] {
            // Two separate statements, so the phrases are written even when the words failed; a
            // single && over both calls would skip them.
            const bool wordsStored = batchSaveWordToLocal(words);
            const bool phrasesStored = batchSavePhraseToLocal(phrases);
            base::DispatchQueue::main().async([time, stored = wordsStored && phrasesStored] {
                // With a stored time of 100 and an answer of 250, a failed phrase write leaves
                // 100, and the next request asks from 100 again. The flag returns to true in
                // either case, or the synchronisation would look unfinished for good.
                if (stored) saveUpdateTime(time);
                StudentGlobal::sharedInstance().setSynchronizeWordFinished(true);
            });
        });
}

bool DataSynchronizer::batchSaveWordToLocal(const Value& words) {
    // Nothing to store counts as stored. Otherwise an answer with phrases only would never move
    // the time.
    if (!words.isArray() || words.empty()) return true;
    auto store = StudentStorageWrapper::sharedInstance();
    return store->updateWordByWordArray_isForCount_completion(words, false, nullptr);
}

bool DataSynchronizer::batchSavePhraseToLocal(const Value& phrases) {
    if (!phrases.isArray() || phrases.empty()) return true;
    auto store = StudentStorageWrapper::sharedInstance();
    return store->updatePhrase_isForCount_completion(phrases, false, nullptr);
}

void DataSynchronizer::saveServerUpdateTime() {
    saveUpdateTime(serverUpdateTime_);
}

void DataSynchronizer::saveUpdateTime(std::int64_t time) {
    if (time != 0) StudentGlobal::sharedInstance().saveWordPhraseSynchronizeTime(time);
}

void DataSynchronizer::handleSynchronizeFinished(bool success) {
    auto* statistics = LearningStatisticQueue::current();
    if (success && statistics) statistics->clearCachedLearningStatisticData();
    auto* conversion = ScoreConversion::current();
    // The conversion is looked at after failed rounds too, and left alone once it has been done.
    if (conversion && !conversion->isEverConvertScore()) {
        if (StudentGlobal::sharedInstance().profileCheckedAndNeedToConvertScore()) {
            conversion->convertScore();
        } else {
            conversion->checkConvertScore();
        }
    }
    checkDataSynchronizeFinished();
}

void DataSynchronizer::checkDataSynchronizeFinished() {
    if (didDataSynchronizeFinished_) didDataSynchronizeFinished_();
}

void DataSynchronizer::clear() {
    currentWordCount_ = 0;
    currentSavedWordCount_ = 0;
    currentSavedPhraseCount_ = 0;
}

static const base::TestResetRegistration dataSynchronizerReset(
    "DataSynchronizer", base::ResetLayer::App, [] { DataSynchronizer::resetForTesting(); });
