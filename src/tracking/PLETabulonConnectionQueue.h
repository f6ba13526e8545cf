#pragma once
// PLETabulonConnectionQueue: the sending side of the usage statistics. Drained events are split
// into queued rows of one kind each (word and phrase statistics; app events) and kept in the
// collector's store; the rows leave one at a time, each inside a background task, as one message
// of the cloud queue (older interface): word and phrase rows as a LearningStatisticMessage to the
// event queue, app-event rows as an AppEventMessage to the log queue. Queue names and addresses
// come from the user defaults written after login ("CloudEventQueueName"/"...Url",
// "CloudLogQueueName"/"...Url"); a missing address takes the deployment default, a missing name
// sends nothing.
//
// A row is deleted only when the queue accepted it. A row that cannot be sent now (its queue name
// is missing) is passed over, so it neither holds the background task nor blocks the rows behind
// it; a row of neither kind can never be sent and is dropped. Recording may come from any thread;
// sending always runs on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

class TrackingRequest;
namespace net {
class HttpRequest;
}

class PLETabulonConnectionQueue {
  public:
    static PLETabulonConnectionQueue& sharedInstance();
    static void resetForTesting();

    void setAppKey(const std::string& appKey);
    std::string appKey() const;

    static const std::vector<std::string>& getLearningStatisticKeyList();  // "word", "phrase"
    static const std::vector<std::string>& getEventKeyList();  // the eight app-event keys
    // The JSON text of the elements of a JSON array text whose "key" is in the list; nullopt for
    // no text, damaged JSON, a non-array or nothing left.
    static std::optional<std::string> getStatisticInfoString_byKeyList(
        const std::optional<std::string>& text, const std::vector<std::string>& keys);
    static bool isValidKey_byKeyList(const std::string& key, const std::vector<std::string>& keys);
    static std::string getStatisticString(const base::Value& array);

    // The rows a drained (percent-encoded) text becomes: the word and phrase row first, then the
    // app-event row; events of neither kind reach no row.
    static std::vector<std::string> rowsForDrainedText(const std::string& drained);
    // Stores the rows of a drained text, then tickForMQS() when the network is up.
    void recordEventsForMQS(const std::string& drained);
    // Sends the first sendable row when no send is under way (hops to the main thread).
    void tickForMQS();

    // The message bodies, values JSON-escaped.
    static std::string learningStatisticMessage(const std::string& identifier,
                                                const std::string& dataArray);
    static std::string appEventMessage(const std::string& appKey, const std::string& deviceId,
                                       const std::string& eventsArray);

    // Posts the row's word and phrase events (or its app events); false when the row holds none
    // of them or the queue name is missing.
    bool dealWithLearningStatisticData(const std::string& row);
    bool dealWithEventData(const std::string& row);

    void handleRequestCompletion(net::HttpRequest& request);
    void handleRequestFail(net::HttpRequest& request);

    bool isSending() const;

  private:
    PLETabulonConnectionQueue() = default;
    void tickOnMain();
    void endBackgroundTask();

    mutable std::mutex mutex_;
    std::string appKey_;
    std::shared_ptr<TrackingRequest> serverCommunicatorForLearningStatistic_;
    std::shared_ptr<TrackingRequest> serverCommunicatorForEvent_;
    std::uint64_t bgTask_ = 0;
    std::int64_t sendingRow_ = 0;
};
