#pragma once
// AFALiYunOSSRequestSerializer: forms and signs the requests of the cloud object storage. It knows
// the bucket, the region's endpoint host and the access key pair; it fills in the fields of a
// policy upload form (the key id and the policy's signature) and signs every request with the
// service's version-1 header signature ("Authorization: OSS <key id>:<signature>" over the method,
// Content-MD5, Content-Type, Date, the "x-oss" headers and "/<bucket><path>").
//
// The key pair comes from the deployment settings through the caller; it is never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace net {
class HttpHeaders;
class HttpRequest;
}  // namespace net

// What went wrong with an object-storage request, as its failure block hears it.
struct AFALiYunOSSError {
    static constexpr const char* kDomain = "com.pelinor.objectstorage";
    // The request needs credentials (the platform's "user authentication required" code).
    static constexpr std::int64_t kCodeAuthenticationRequired = -1013;
    // The local file could not be read.
    static constexpr std::int64_t kCodeFileUnreadable = -1100;
    // The service answered with an error status, or with a body that is not XML.
    static constexpr std::int64_t kCodeBadAnswer = -1011;
    // No answer (connection refused, time-out).
    static constexpr std::int64_t kCodeNoAnswer = -1004;

    std::string domain = kDomain;
    std::int64_t code = 0;
    std::string localizedDescription;
    int status = 0;      // HTTP status when an answer came
    base::Value answer;  // the service's parsed XML error document, when it sent one
};

class AFALiYunOSSRequestSerializer {
  public:
    AFALiYunOSSRequestSerializer();  // the default region, plain http, no bucket, no keys

    // The region endpoint used until one is set: the setting "objectStorage.defaultRegion".
    static std::string defaultRegion();

    bool useSSL() const { return useSSL_; }
    void setUseSSL(bool on) { useSSL_ = on; }
    const std::optional<std::string>& bucket() const { return bucket_; }
    void setBucket(std::optional<std::string> bucket) { bucket_ = std::move(bucket); }
    const std::string& region() const { return region_; }
    void setRegion(std::string region) { region_ = std::move(region); }
    const std::string& accessKey() const { return accessKey_; }
    void setAccessKey(std::string key) { accessKey_ = std::move(key); }
    const std::string& accessSec() const { return accessSec_; }
    void setAccessSec(std::string secret) { accessSec_ = std::move(secret); }
    void setAccessKey_accessSec(std::string key, std::string secret);

    // "<scheme>://<bucket>.<region>" with a bucket, "<scheme>://<region>" without.
    std::string endpointURL() const;

    // Sets "Date" and "Authorization" on the request. Without a key id or secret nothing is set,
    // the answer is false and *error says "Access Key and Secret Required".
    bool requestBySettingAuthorizationHeadersForRequest_error(net::HttpRequest& request,
                                                              AFALiYunOSSError* error) const;

    // A multipart request of the parameters (each a text field) and what the body block adds,
    // signed. When the parameters hold "policy", "OSSAccessKeyId" and "Signature" (the HMAC-SHA1
    // of the policy text under the secret, Base64) are added unless present. The request's
    // "Content-Type" header carries the multipart boundary, so the signature covers what goes
    // out. *error as for the signing (the request is still made).
    std::shared_ptr<net::HttpRequest>
    multipartFormRequestWithMethod_URLString_parameters_constructingBodyWithBlock_error(
        const std::string& method, const std::string& url, const base::Value& parameters,
        const std::function<void(net::HttpRequest&)>& bodyBlock, AFALiYunOSSError* error) const;

    // The parts of the signature, for the service side and for tests.
    // "name:value\n" per "x-oss" header, names lower-cased and sorted, values of one name joined
    // by ",".
    static std::string canonicalizedOSSHeaders(const net::HttpHeaders& headers);
    // "/<bucket><path of the URL>" ("/" for an empty path).
    std::string canonicalizedResource(const std::string& url) const;
    static std::string stringToSign(const std::string& method, const std::string& contentMd5,
                                    const std::string& contentType, const std::string& date,
                                    const std::string& canonicalHeaders,
                                    const std::string& canonicalResource);
    // Base64 of HMAC-SHA1(secret, text).
    static std::string signature(const std::string& secret, const std::string& text);
    // The time as "EEE, dd MMM yyyy HH:mm:ss z" in GMT, POSIX locale.
    static std::string httpDate(double secondsSince1970);

  private:
    bool useSSL_ = false;
    std::optional<std::string> bucket_;
    std::string region_;
    std::string accessKey_;
    std::string accessSec_;
};
