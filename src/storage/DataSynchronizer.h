#pragma once
// DataSynchronizer: brings the student's word and phrase statistics in line with the server. It
// sends the statistics recorded locally and not yet sent, with the time of the last
// synchronisation, and stores the word and phrase lists of the answer into the student store
// (on a background queue; StudentGlobal::synchronizeWordFinished is NO meanwhile). On success the
// sent statistics leave the local queue and the one-time score conversion is started or asked
// for; on failure they stay queued for the next run and nothing local changes.
//
// The synchronisation time moves to the answer's "updateTime" only once both lists of the answer
// are stored, so a list that could not be stored is asked for again next time. An answer that is
// not a JSON object counts as a failure.
//
// The completion block runs once the request has ended, whether it succeeded or not (the lists
// may still be being stored then), and at once for the test user. Without a saved user id the
// re-login alert is shown instead and nothing is sent.
//
// The collector of the statistics and the score converter live above this folder; they are
// reached through the LearningStatisticQueue and ScoreConversion installed at launch. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"

namespace net {
class HttpRequest;
}
class StoreRequest;

class DataSynchronizer : public std::enable_shared_from_this<DataSynchronizer> {
  public:
    static constexpr const char* kReloginMessage =
        "系统需要重新登录，请记住你的用户名是%@。点击\"确认\"按钮后重新登录";
    static constexpr const char* kReloginButton = "确认";

    static void resetForTesting();

    static std::shared_ptr<DataSynchronizer> create();
    ~DataSynchronizer();
    DataSynchronizer(const DataSynchronizer&) = delete;
    DataSynchronizer& operator=(const DataSynchronizer&) = delete;

    void synchronize();
    void synchronizeWordInfo();
    void handleRequestCompletion(net::HttpRequest& request);
    void handleRequestFail(net::HttpRequest& request);
    void asyncSaveData();
    // Store the lists (on any thread); false when a write failed.
    static bool batchSaveWordToLocal(const base::Value& words);
    static bool batchSavePhraseToLocal(const base::Value& phrases);
    // Stores serverUpdateTime as the synchronisation time unless it is 0.
    void saveServerUpdateTime();
    void handleSynchronizeFinished(bool success);
    void checkDataSynchronizeFinished();
    void clear();

    const std::function<void()>& didDataSynchronizeFinished() const {
        return didDataSynchronizeFinished_;
    }
    void setDidDataSynchronizeFinished(std::function<void()> block) {
        didDataSynchronizeFinished_ = std::move(block);
    }

    // What the last answer brought.
    const base::Value& serverWordArray() const { return serverWordArray_; }
    const base::Value& serverPhraseArray() const { return serverPhraseArray_; }
    std::int64_t serverUpdateTime() const { return serverUpdateTime_; }

  private:
    DataSynchronizer() = default;
    static void saveUpdateTime(std::int64_t time);

    std::shared_ptr<StoreRequest> serverCommunicator_;
    base::Value serverWordArray_;
    base::Value serverPhraseArray_;
    std::int64_t serverUpdateTime_ = 0;
    std::int64_t currentWordCount_ = 0;
    std::int64_t currentSavedWordCount_ = 0;
    std::int64_t currentSavedPhraseCount_ = 0;
    std::function<void()> didDataSynchronizeFinished_;
};
