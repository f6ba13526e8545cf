// The cloud message-queue posts of the REST client: a prepared request, signed, sent through the
// road without a URL and without the access token.
#include "net/HttpRequest.h"
#include "src/net/AliyunServiceRequest.h"
#include "src/net/ServerCommunicator.h"

namespace {
struct Target {
    std::string url;
    std::string resource;
};

// The sender's queue name may hold a path ("queues/log"), which stands in the resource too.
Target queueTarget(const std::string& queueName, std::string queueUrl) {
    const std::string resource = "/" + queueName + "/messages";
    if (!queueUrl.empty() && queueUrl.back() == '/') queueUrl.pop_back();
    return {queueUrl + resource, resource};
}
}  // namespace

void ServerCommunicator::sendMessage_toQueue_withQueueUrl(const std::string& message,
                                                          const std::string& queueName,
                                                          const std::string& queueUrl) {
    const Target target = queueTarget(queueName, queueUrl);
    makeFormRequest(target.url);
    AliyunServiceRequest::
        configureURLRequest_method_message_canonicalizedMQSHeaders_canonicalizedResource(
            request_, "POST", message, "", target.resource);
    request_->setPostBody(AliyunServiceRequest::makeXmlString(message));
    unauthorizedEndsLogin_ = false;
    requestAsynchronous_needAccessToken(std::nullopt, false);
}

void ServerCommunicator::sendMNSMessage_toQueue_withQueueUrl(const std::string& message,
                                                             const std::string& queueName,
                                                             const std::string& queueUrl) {
    const Target target = queueTarget(queueName, queueUrl);
    makeFormRequest(target.url);
    AliyunServiceRequest::configureMNSURLRequest_method_message_canonicalizedResource(
        request_, "POST", message, target.resource);
    request_->setPostBody(AliyunServiceRequest::makeMNSXmlString(message));
    unauthorizedEndsLogin_ = false;
    requestAsynchronous_needAccessToken(std::nullopt, false);
}
