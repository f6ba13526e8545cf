#pragma once
// AliyunServiceRequest: the envelope and the signature of a message posted to the cloud message
// queue. Two interfaces of the queue service are in use: the older one ("MQS", usage statistics)
// and the newer one ("MNS", behaviour batches). Both wrap the message text in the same XML
// envelope (only the namespace differs), stamp the request with a "Date" 180 s ahead of the
// device clock plus the server clock lag the behaviour sender learned from a 408 answer, and sign
// method, body digest, content type and date with HMAC-SHA1 under the queue access key secret.
//
// The key id, the secret and the MNS endpoint host are deployment settings ("serviceKeys":
// "mqAccessKeyId", "mqAccessKeySecret", "mnsHost"); they are never logged.

#include <memory>
#include <string>

namespace net {
class HttpRequest;
}

class AliyunServiceRequest {
  public:
    AliyunServiceRequest() = delete;

    static constexpr const char* kContentType = "text/xml;charset=utf-8";
    static constexpr const char* kMNSVersion = "2015-06-06";
    static constexpr double kTimeOutSeconds = 10;

    // The envelope: declaration, then <Message> with the base64 body, delay 0 and priority 8.
    static std::string makeXmlString(const std::string& message);
    static std::string makeMNSXmlString(const std::string& message);
    // "EEE, dd MMM yyyy HH:mm:ss GMT" (English names whatever the locale) of now + 180 s + lag.
    static std::string timestamp();

    // Sets method, headers, time-out and "Authorization" ("MQS id:signature") on the request.
    static std::shared_ptr<net::HttpRequest>
    configureURLRequest_method_message_canonicalizedMQSHeaders_canonicalizedResource(
        std::shared_ptr<net::HttpRequest> request, const std::string& method,
        const std::string& message, const std::string& canonicalizedMQSHeaders,
        const std::string& canonicalizedResource);
    // As above for MNS: also "Host" and "x-mns-version", and "Authorization" "MNS id:signature".
    static std::shared_ptr<net::HttpRequest>
    configureMNSURLRequest_method_message_canonicalizedResource(
        std::shared_ptr<net::HttpRequest> request, const std::string& method,
        const std::string& message, const std::string& canonicalizedResource);

    // The date text of an absolute time (seconds since 1970), used by timestamp().
    static std::string httpDate(double secondsSince1970);
};
