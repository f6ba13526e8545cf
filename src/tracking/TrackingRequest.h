#pragma once
// TrackingRequest: the server conversations of the collectors: the queue information and the
// public IP from the learning service, and the messages posted to the cloud message queue. The
// collectors sit below the REST client, so they ask for their requests through this interface and
// net answers it with a ServerCommunicator (TrackingRequestCommunicator::registerTrackingRequests,
// called at launch). Until then make() answers nullptr and the collectors act as with no network:
// nothing is sent and stored batches stay.
//
// Callbacks arrive on the main thread: onCompletion for a 2xx answer, onFailure for anything else
// (any status, a 401 of the queue service included, or no answer at all). None arrive after
// clearEnvironment() or after the object is gone. One request at a time per object.

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"

namespace net {
class HttpRequest;
}

class TrackingRequest {
  public:
    struct Callbacks {
        std::function<void(net::HttpRequest&)> onCompletion;
        std::function<void(net::HttpRequest&)> onFailure;
    };
    using Maker = std::function<std::shared_ptr<TrackingRequest>(Callbacks)>;

    static void setMaker(Maker maker);
    static std::shared_ptr<TrackingRequest> make(Callbacks callbacks);

    virtual ~TrackingRequest() = default;

    virtual void clearEnvironment() = 0;
    virtual void getDataCollectionQueueInfo() = 0;
    virtual void getUserIpForDataCollection() = 0;
    virtual void sendMessage_toQueue_withQueueUrl(const std::string& message,
                                                  const std::string& queueName,
                                                  const std::string& queueUrl) = 0;
    virtual void sendMNSMessage_toQueue_withQueueUrl(const std::string& message,
                                                     const std::string& queueName,
                                                     const std::string& queueUrl) = 0;

    // Whether the device has a network now (net sets it with the requests); unset: true, so a
    // send is tried and fails by itself.
    static void setNetworkCheck(std::function<bool()> check);
    static bool isNetConnected();

    // The JSON object or array of an answer's body; nil when empty or not JSON.
    static base::Value parseObjectFromRequest(const net::HttpRequest& request);
};
