#pragma once
// WordsLearningRecorder: the teacher's record of the words taught in class and the owner of their
// upload queue. Closed records go into the queue file ("wordsRecorderWaitUpload.plist" in the
// user's folder) as one JSON list and leave the record file; the queue sends them to the service
// and keeps what the service did not take for the next run. The queue reports
// "MsgCacheUploadSuccessed" with the recorder as the object when it has tried every entry (at once
// while nobody is logged in).

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

class CacheUploadManager;
class CacheUploadManagerDelegate;

class WordsLearningRecorder : public base::Object {
  public:
    static std::shared_ptr<WordsLearningRecorder> sharedInstance();
    static void resetForTesting();

    // Queues the closed records as one upload (with `closeCurrent` the record being written is
    // closed first and goes along), keeps only the current record in the record file and starts
    // the queue.
    static void uploadSavedWordInfo(bool closeCurrent);
    // Closes the current record and uploads every record, then the stored stars.
    void uploadWordInfo();
    // Queues the closed records, starts their upload, then the stars upload.
    static void startBackgroundUpdateTask();
    // Cancels the running requests of the queue; the records stay queued.
    static void endBackgroundUpdateTask();
    // The queue's report when it has worked off its records.
    void didAllCachedDataUploaded();

    // The record of the current class's lesson: the words taught so far. The records live in the
    // user's record file (WordsRecordFile); the one being filled has "status" "current".
    // savedWordInfo() is its "learning" list (an empty array without a current record).
    bool hasWordRecoder() const;
    // Removes the current record from the record file.
    void deleteSavedWordInfo();
    base::Value savedWordInfo() const;
    // The current record of the record file, or nil.
    base::Value getSavedWordInfo() const;
    // The taught items of the newest closed record ("status" "history") of the class and lesson
    // still in the record file; nil when there is none.
    static base::Value getLatestRecorderByClass_lesson(const std::string& classId,
                                                       const std::string& lesson);
    // Where the record file is; nullopt while there is no user folder.
    static std::optional<std::string> getWordsRecorderPathByKey(const std::string& key);

    // Records a taught word ({"word", "sentence"}) for the selected class's lesson: the item goes
    // last in the current record's "learning" list, replacing an item with the same word and
    // sentence, and the record takes the teacher, the time, the class and the lesson. Nothing
    // without a selected class or lesson.
    void saveWordInfo(const base::Value& wordInfo);

    // The upload text of records: a compact JSON list with "userId", "createTime", "groupId" (as
    // numbers), "groupName", "lesson" and "learning" ({"word", "phrase"} per item).
    static std::string uploadTextOfRecords(const base::Value& records);

  private:
    // The queue on the logged-in user's queue file, remade when the user folder changes; null
    // while there is no user folder.
    std::shared_ptr<CacheUploadManager> uploadQueue();

    std::shared_ptr<CacheUploadManager> queue_;
    std::shared_ptr<CacheUploadManagerDelegate> queueListener_;
    std::string queuePath_;
};
