#pragma once
// WordsLearningRecorder: the teacher's record of the words taught in class and the owner of their
// upload queue. Start-up queues the closed records; the background task uploads them and then the
// stars, and each queue reports "MsgCacheUploadSuccessed" with its owner as the object when it has
// worked off its records. The records and their queue grow with the statistics; until then the
// queue is empty, so a run reports at once.

#include <memory>

#include "base/Value.h"

class WordsLearningRecorder : public base::Object {
  public:
    static std::shared_ptr<WordsLearningRecorder> sharedInstance();
    static void resetForTesting();

    // With `closeCurrent` the record being written is closed first.
    static void uploadSavedWordInfo(bool closeCurrent);
    // Queues the closed records, starts their upload, then the stars upload.
    static void startBackgroundUpdateTask();
    // Cancels the running requests of the queue; the records stay queued.
    static void endBackgroundUpdateTask();
    // The queue's report when it has worked off its records.
    void didAllCachedDataUploaded();

    // The record of the current class's lesson: the words taught so far.
    bool hasWordRecoder() const { return savedWordInfo_.count() > 0; }
    void deleteSavedWordInfo() { savedWordInfo_ = base::Value::array(); }
    const base::Value& savedWordInfo() const { return savedWordInfo_; }
    void setSavedWordInfo(const base::Value& words) { savedWordInfo_ = words.copy(); }

    // Records a taught word ({"word", "sentence"}) for the selected class's lesson.
    void saveWordInfo(const base::Value& wordInfo);

    // Lets the course screen forget the record when the class in front of the teacher changes.
    static void registerPagesHooks();

  private:
    base::Value savedWordInfo_ = base::Value::array();
};
