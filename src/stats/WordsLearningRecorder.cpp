/*
 * Records the words shown in class in a file and passes finished records to an upload queue.
 * saveWordInfo() grows the one record marked "current"; an upload pass writes the closed records
 * to the queue file, takes them out of the record file and starts the queue. When the queue has
 * run, its listener leads back to didAllCachedDataUploaded(), which posts a notification from the
 * main loop. Both files are found by key, and without a path nothing is saved or queued.
 */
#include "src/stats/WordsLearningRecorder.h"

#include "base/Date.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/rewards/UserStarsManager.h"
#include "src/storage/CacheUploadManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/WordsRecordFile.h"

namespace {
constexpr const char* kRecordFileKey = WordsRecordFile::kRecordFileKey;
constexpr const char* kQueueFileKey = "wordsRecorderWaitUpload";

// Forwards the queue's end of run to the recorder of the moment.
class WordsUploadListener final : public CacheUploadManagerDelegate {
  public:
    // Looks the recorder up at the time of the call instead of holding a pointer, so after a reset
    // the report reaches the new instance.
    void didAllCachedDataUploaded() override {
        WordsLearningRecorder::sharedInstance()->didAllCachedDataUploaded();
    }
};

// Returned by reference so that resetForTesting() can put a new recorder in its place.
std::shared_ptr<WordsLearningRecorder>& slot() {
    static auto instance = std::make_shared<WordsLearningRecorder>();
    return instance;
}

base::Value readRecords(const std::string& path) {
    return WordsRecordFile::readRecords(path);
}

std::size_t currentRecordIndex(const base::Value& records) {
    return WordsRecordFile::currentRecordIndex(records);
}

// The records with the one at `index` closed ("status" "history").
base::Value closedInPlace(const base::Value& records, std::size_t index) {
    // The list and the record are both copied before the change, so the caller's records keep
    // their old status.
    base::Value all = records.copy();
    base::Value record = all.at(index).copy();
    record.set("status", base::Value("history"));
    all.setAt(index, record);
    return all;
}

// Items are the same when both texts are present and equal; a missing text never equals.
bool sameItem(const base::Value& a, const base::Value& b) {
    // Two showings of {"word": "cat"} without a sentence therefore count as different items, and
    // both stay in the list.
    for (const char* key : {"word", "sentence"}) {
        const auto x = a.get(key).asString();
        const auto y = b.get(key).asString();
        if (!x || !y || *x != *y) return false;
    }
    return true;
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

// The queue is built on first use and kept while its path stays the same; a changed path gets a
// new queue and listener. Null means there is no path at present.
std::shared_ptr<CacheUploadManager> WordsLearningRecorder::uploadQueue() {
    const auto path = getWordsRecorderPathByKey(kQueueFileKey);
    if (!path) return nullptr;
    if (!queue_ || queuePath_ != *path) {
        queue_ = CacheUploadManager::initWithPath_type(*path, 0);
        queueListener_ = std::make_shared<WordsUploadListener>();
        queue_->setDelegate(queueListener_);
        queuePath_ = *path;
    }
    return queue_;
}

// Converts records to the upload form: "sentence" is sent as "phrase", and the local "status" is
// left out.
std::string WordsLearningRecorder::uploadTextOfRecords(const base::Value& records) {
    base::Value uploads = base::Value::array();
    for (const auto& record : records.items()) {
        if (!record.isDictionary()) continue;
        base::Value learning = base::Value::array();
        for (const auto& item : record.get("learning").items()) {
            base::Value entry = base::Value::dictionary();
            // An absent text leaves its key out instead of sending an empty one.
            if (const auto word = item.get("word").asString())
                entry.set("word", base::Value(*word));
            if (const auto sentence = item.get("sentence").asString())
                entry.set("phrase", base::Value(*sentence));
            learning.append(entry);
        }
        // saveWordInfo() stores groupId as text, and here it becomes a number: "42" is sent as 42.
        uploads.append(base::Value::dictionary({
            {"userId", base::Value(record.get("userId").longLongValue())},
            {"createTime", base::Value(record.get("createTime").longLongValue())},
            {"groupId", base::Value(record.get("groupId").longLongValue())},
            {"groupName", base::Value(record.get("groupName").stringValue())},
            {"lesson", base::Value(record.get("lesson").stringValue())},
            {"learning", learning},
        }));
    }
    return base::Json::write(uploads);
}

// With a history record A and the current record B, closeCurrent true queues A and B and keeps
// nothing; false queues A and keeps B, so the lesson can go on adding to it.
void WordsLearningRecorder::uploadSavedWordInfo(bool closeCurrent) {
    services::CallRecord::add("WordsLearningRecorder", "uploadSavedWordInfo",
                              base::Value(closeCurrent));
    auto self = sharedInstance();
    const auto queue = self->uploadQueue();
    const auto path = getWordsRecorderPathByKey(kRecordFileKey);
    if (!queue || !path) {
        // Nobody logged in: nothing recorded, nothing queued, the pass is over at once.
        self->didAllCachedDataUploaded();
        return;
    }
    const base::Value records = readRecords(*path);
    // npos when no record is current; no index equals it, so the loop below treats each record as
    // closed.
    const std::size_t current = currentRecordIndex(records);
    base::Value closed = base::Value::array();
    base::Value kept = base::Value::array();
    for (std::size_t i = 0; i < records.count(); ++i) {
        if (i != current) {
            closed.append(records.at(i));
        } else if (closeCurrent) {
            base::Value record = records.at(i).copy();
            record.set("status", base::Value("history"));
            closed.append(record);
        } else {
            kept.append(records.at(i));
        }
    }
    // A record leaves the record file only once it waits in the queue file; when the queue file
    // cannot be written the closed records stay and go with the next pass.
    if (closed.count() > 0) {
        // The queue file is written first: a stop between the two writes leaves records in both
        // files, repeated rather than lost. If that write fails and the current record was to be
        // closed, it is still marked "history" in place, so the next saveWordInfo() starts a new
        // record.
        if (queue->saveJsonString(uploadTextOfRecords(closed)))
            base::KeyedArchive::archiveRootObject_toFile(kept, *path);
        else if (closeCurrent && current != base::Value::npos)
            base::KeyedArchive::archiveRootObject_toFile(closedInPlace(records, current), *path);
    }
    // Runs even when nothing was closed now, because earlier passes may have left entries waiting
    // in the queue file.
    queue->uploadAllCachedInfo();
}

void WordsLearningRecorder::uploadWordInfo() {
    uploadSavedWordInfo(true);
    UserStarsManager::uploadRecord();
}

// Leaves the current record open, unlike uploadWordInfo(), since the class may resume after the
// app returns.
void WordsLearningRecorder::startBackgroundUpdateTask() {
    services::CallRecord::add("WordsLearningRecorder", "startBackgroundUpdateTask");
    uploadSavedWordInfo(false);
    UserStarsManager::startBackgroundUpdateTask();
}

void WordsLearningRecorder::endBackgroundUpdateTask() {
    services::CallRecord::add("WordsLearningRecorder", "endBackgroundUpdateTask");
    // Uses the existing queue directly; uploadQueue() could create one merely to end its task.
    if (const auto& queue = sharedInstance()->queue_) queue->endBackgroundUpdateTask();
}

void WordsLearningRecorder::didAllCachedDataUploaded() {
    // Reported from the main loop, as a queue reports from its upload's completion.
    base::RunLoop::main().post([] {
        // Runs after the caller has returned, even on the path without a login, so an observer
        // sees the same order in both cases.
        base::NotificationCenter::defaultCenter().post(
            notify::kMsgCacheUploadSuccessed,
            base::Value(std::shared_ptr<base::Object>(sharedInstance())));
    });
}

std::optional<std::string> WordsLearningRecorder::getWordsRecorderPathByKey(
    const std::string& key) {
    return WordsRecordFile::getPathByKey(key);
}

base::Value WordsLearningRecorder::getSavedWordInfo() const {
    return WordsRecordFile::currentRecord();
}

base::Value WordsLearningRecorder::savedWordInfo() const {
    const base::Value current = getSavedWordInfo();
    // No current record gives an empty array, so callers can iterate without a check.
    return current.isDictionary() ? current.get("learning") : base::Value::array();
}

bool WordsLearningRecorder::hasWordRecoder() const {
    // count() here is the number of the record's fields, not of its words.
    const base::Value current = getSavedWordInfo();
    return current.isDictionary() && current.count() > 0;
}

void WordsLearningRecorder::deleteSavedWordInfo() {
    WordsRecordFile::removeCurrentRecord();
}

// Considers closed records alone, so the words of the lesson in progress are not returned. The
// result is nil when nothing matches.
base::Value WordsLearningRecorder::getLatestRecorderByClass_lesson(const std::string& classId,
                                                                   const std::string& lesson) {
    const auto path = getWordsRecorderPathByKey(kRecordFileKey);
    if (!path) return {};
    base::Value latest;
    std::int64_t latestTime = 0;
    const base::Value records = readRecords(*path);
    for (const auto& record : records.items()) {
        if (!record.isDictionary() || record.get("status").stringValue() != "history") continue;
        if (record.get("groupId").stringValue() != classId ||
            record.get("lesson").stringValue() != lesson)
            continue;
        const std::int64_t time = record.get("createTime").longLongValue();
        // With >= a tie goes to the record later in the file: times 100, 300, 300 pick the third.
        if (latest.isNil() || time >= latestTime) {
            latest = record.get("learning");
            latestTime = time;
        }
    }
    return latest;
}

// Reads the whole record file, changes or adds the current record and writes everything back.
void WordsLearningRecorder::saveWordInfo(const base::Value& wordInfo) {
    auto& teacher = TeacherGlobal::sharedInstance();
    const std::int64_t classId = teacher.currentClassId();
    const auto& lesson = teacher.currentCategoryId();
    // Class id 0 is accepted; a negative id, a missing or empty lesson, or an item that is not a
    // dictionary ends the call with the file untouched.
    if (classId < 0 || !lesson || lesson->empty() || !wordInfo.isDictionary()) return;
    const auto path = getWordsRecorderPathByKey(kRecordFileKey);
    if (!path) return;

    base::Value records = readRecords(*path);
    const std::size_t index = currentRecordIndex(records);
    base::Value record =
        index == base::Value::npos ? base::Value::dictionary() : records.at(index).copy();
    // The item moves to the end: the list is in the order of each item's last showing.
    base::Value learning = base::Value::array();
    // Showing A again when the list is A, B, C gives B, C, A, so an item with both texts appears
    // once.
    for (const auto& item : record.get("learning").items())
        if (!sameItem(item, wordInfo)) learning.append(item);
    learning.append(wordInfo.copy());

    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    // Without a saved id the record keeps the userId it already had.
    if (!userId.isNilOrNull()) record.set("userId", userId);
    // Refreshed on each save, so it holds the time of the last showing;
    // getLatestRecorderByClass_lesson() compares these times.
    record.set("createTime", base::Value(base::Date::nowMilliseconds()));
    // Class and lesson are overwritten on each save and apply to the whole record. Close the
    // record before switching either, or its earlier words move to the new one.
    record.set("groupId", base::Value(std::to_string(classId)));
    record.set("groupName", base::Value(TeacherGlobal_Stores::getSelectedClassName(teacher)));
    record.set("lesson", base::Value(*lesson));
    record.set("learning", learning);
    record.set("status", base::Value("current"));
    if (index == base::Value::npos)
        records.append(record);
    else
        records.setAt(index, record);
    base::KeyedArchive::archiveRootObject_toFile(records, *path);
}
