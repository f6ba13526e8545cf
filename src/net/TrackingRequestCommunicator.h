#pragma once
// TrackingRequestCommunicator: the collectors' requests (TrackingRequest) sent through a
// ServerCommunicator, whose delegate it is; it hands the delegate calls on to the collector's
// callbacks. Every failure, a 401 included, goes to onFailure: a collector waiting on an answer
// must always hear one.

#include <memory>

#include "src/net/ServerCommunicatorDelegate.h"
#include "src/tracking/TrackingRequest.h"

class ServerCommunicator;

class TrackingRequestCommunicator
    : public TrackingRequest,
      public ServerCommunicatorDelegate,
      public std::enable_shared_from_this<TrackingRequestCommunicator> {
  public:
    static std::shared_ptr<TrackingRequestCommunicator> create(Callbacks callbacks);
    // Lets the collectors make requests (set at launch).
    static void registerTrackingRequests();
    ~TrackingRequestCommunicator() override;

    void clearEnvironment() override;
    void getDataCollectionQueueInfo() override;
    void getUserIpForDataCollection() override;
    void sendMessage_toQueue_withQueueUrl(const std::string& message, const std::string& queueName,
                                          const std::string& queueUrl) override;
    void sendMNSMessage_toQueue_withQueueUrl(const std::string& message,
                                             const std::string& queueName,
                                             const std::string& queueUrl) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    void handleRequestUnauthorized(net::HttpRequest& request) override;

  private:
    explicit TrackingRequestCommunicator(Callbacks callbacks);
    void prepare();

    std::shared_ptr<ServerCommunicator> communicator_;
    Callbacks callbacks_;
};
