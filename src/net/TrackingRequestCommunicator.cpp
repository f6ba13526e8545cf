/*
 * Sends the collectors' requests through a ServerCommunicator of its own and passes the outcome to
 * the callbacks given at creation. Each send method calls prepare first, which names this object
 * as the delegate, and the answer comes back through the handle methods. registerTrackingRequests
 * has to run before collectors can get such objects from TrackingRequest.
 */
#include "src/net/TrackingRequestCommunicator.h"

#include "src/net/NetworkTools.h"
#include "src/net/ServerCommunicator.h"

// The constructor is private, so std::make_shared cannot reach it. The object must be owned by a
// shared_ptr, or weak_from_this in prepare would be empty.
std::shared_ptr<TrackingRequestCommunicator> TrackingRequestCommunicator::create(
    Callbacks callbacks) {
    return std::shared_ptr<TrackingRequestCommunicator>(
        new TrackingRequestCommunicator(std::move(callbacks)));
}

void TrackingRequestCommunicator::registerTrackingRequests() {
    TrackingRequest::setMaker(
        [](Callbacks callbacks) -> std::shared_ptr<TrackingRequest> { return create(callbacks); });
    TrackingRequest::setNetworkCheck([] { return NetworkTools::isNetConnected(); });
}

// The delegate cannot be set here, because weak_from_this yields nothing until a shared_ptr owns
// the object.
TrackingRequestCommunicator::TrackingRequestCommunicator(Callbacks callbacks)
    : communicator_(std::make_shared<ServerCommunicator>()), callbacks_(std::move(callbacks)) {}

TrackingRequestCommunicator::~TrackingRequestCommunicator() {
    communicator_->clearEnvironment();
}

// The delegate is passed as a weak pointer: this object owns the communicator, and a strong
// pointer back would keep both alive for good.
void TrackingRequestCommunicator::prepare() {
    communicator_->prepare_loadingInView(weak_from_this(), nullptr);
}

void TrackingRequestCommunicator::clearEnvironment() {
    communicator_->clearEnvironment();
}

void TrackingRequestCommunicator::getDataCollectionQueueInfo() {
    prepare();
    communicator_->getDataCollectionQueueInfo();
}

void TrackingRequestCommunicator::getUserIpForDataCollection() {
    prepare();
    communicator_->getUserIpForDataCollection();
}

void TrackingRequestCommunicator::sendMessage_toQueue_withQueueUrl(const std::string& message,
                                                                   const std::string& queueName,
                                                                   const std::string& queueUrl) {
    prepare();
    communicator_->sendMessage_toQueue_withQueueUrl(message, queueName, queueUrl);
}

void TrackingRequestCommunicator::sendMNSMessage_toQueue_withQueueUrl(const std::string& message,
                                                                      const std::string& queueName,
                                                                      const std::string& queueUrl) {
    prepare();
    communicator_->sendMNSMessage_toQueue_withQueueUrl(message, queueName, queueUrl);
}

// A collector may leave a callback unset, and calling an empty std::function would throw.
void TrackingRequestCommunicator::handleRequestCompletion(net::HttpRequest& request) {
    if (callbacks_.onCompletion) callbacks_.onCompletion(request);
}

void TrackingRequestCommunicator::handleRequestFail(net::HttpRequest& request) {
    if (callbacks_.onFailure) callbacks_.onFailure(request);
}

void TrackingRequestCommunicator::handleRequestUnauthorized(net::HttpRequest& request) {
    if (callbacks_.onFailure) callbacks_.onFailure(request);
}
