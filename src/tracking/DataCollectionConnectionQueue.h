#pragma once
// DataCollectionConnectionQueue: the sender of the behaviour pipeline. It stores session events
// and behaviour batches in "Data" and sends the oldest stored batch, one at a time, inside a
// background task, as a message of the behaviour queue (MNS interface). A batch leaves the store
// only when the queue accepted it; a refused one stays first and goes again at the next tick. A
// 408 answer carries the queue's clock in "Date", from which the server clock lag is kept, so the
// next request is stamped right. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

struct DataCollectionEvent;
class TrackingRequest;
namespace net {
class HttpRequest;
}

class DataCollectionConnectionQueue {
  public:
    static constexpr const char* kDefaultQueueName = "queues/pelinor-log-v2";

    static DataCollectionConnectionQueue& sharedInstance();
    // Forgets the sender (a send under way is dropped silently, its batch stays stored).
    static void resetForTesting();

    const base::Value& hostInfo() const { return hostInfo_; }
    void setHostInfo(const base::Value& info) { hostInfo_ = info.copy(); }
    const std::optional<std::string>& sessionId() const { return sessionId_; }
    bool isSendingData() const { return isSendingData_; }

    // A batch text of length above zero is stored, then tick().
    void recordEvents(const std::optional<std::string>& batch);
    // "begin_session" (after settling the session id), "session_duration", "end_session".
    void beginSession(DataCollectionEvent event);
    void updateSession(DataCollectionEvent event);
    void endSession(DataCollectionEvent event);
    // Stores the event as a one-element session batch when it has an app key, a device id and a
    // type; then tick() in every case.
    void updateSession_withType(DataCollectionEvent event, const std::optional<std::string>& type);
    // Starts sending the oldest stored batch when no send is under way.
    void tick();
    void sendData(const std::string& post);

    void handleRequestCompletion(net::HttpRequest& request);
    void handleRequestFail(net::HttpRequest& request);
    void didSendDataSucceed();
    void didSendDataFailed();

  private:
    DataCollectionConnectionQueue() = default;
    void endBackgroundTask();

    std::shared_ptr<TrackingRequest> serverCommunicator_;
    std::optional<std::string> sessionId_;
    bool isSendingData_ = false;
    base::Value hostInfo_;
    std::uint64_t bgTask_ = 0;
    std::int64_t sendingBatch_ = 0;
};
