/*
 * Sends the relationship request with itself as the communicator's delegate and turns the outcome
 * into one of two optional callbacks.
 */
#include "src/classes/RelationshipInfoManager.h"

#include "net/HttpRequest.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"

RelationshipInfoManager::~RelationshipInfoManager() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void RelationshipInfoManager::requestRelationshipInfo() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    // shared_from_this needs the manager to be held by a shared_ptr already. The container is held
    // weakly, so if its view has gone, lock() passes null.
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()),
        hudContainer_.lock());
    serverCommunicator_->getRelationshipInfo();
}

void RelationshipInfoManager::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // An empty list still counts as success and reaches the callback.
    if (reply.isArray() && didGetInfoSucceed_) didGetInfoSucceed_(reply);
}

void RelationshipInfoManager::handleRequestFail(net::HttpRequest&) {
    if (didGetInfoFailed_) didGetInfoFailed_();
}
