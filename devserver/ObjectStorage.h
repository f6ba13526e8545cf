#pragma once
// devserver::ObjectStorage: the cloud object storage as the local service plays it. A browser-style
// policy upload (a multipart POST to /oss/<bucket>/) is accepted only when it would be accepted by
// the real service: the request carries a valid header signature ("Authorization: OSS id:sig" over
// method, Content-MD5, Content-Type, Date, "x-oss" headers and "/<bucket><path>"), the form's
// "Signature" is the HMAC-SHA1 of its "policy" under the secret, and the policy (Base64 JSON) has
// not expired and allows this bucket, key and size. Accepted objects are kept in memory under their
// key, so tests fetch them back with GET /oss/<bucket>/<key>. Answers are XML, like the service's.
//
// The key pair is the deployment's sample pair (assets/settings/settings.json); it signs nothing
// outside this machine.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "devserver/Server.h"

namespace devserver {

class ObjectStorage {
  public:
    static constexpr const char* kAccessKeyId = "p3l1n0rcl0udk3y0000000ab";
    static constexpr const char* kAccessKeySecret = "cGVsaW5vci1jbG91ZC1zZWNyZXQ=";

    // What the route hands over of one upload request.
    struct Upload {
        std::string method;
        std::string bucket;
        std::string path;  // the request path as sent ("/oss/<bucket>/")
        Pairs headers;
        Pairs fields;  // the text fields of the form
        bool hasFile = false;
        std::string fileBytes;
        std::string fileContentType;
    };
    struct Answer {
        int status = 200;
        std::string xml;
    };
    struct Object {
        std::string bytes;
        std::string contentType;
    };

    // The path below which the routes serve, and the canonical resource's path part for a bucket:
    // the client signs "/<bucket>" + the path of the URL it posted to.
    static constexpr const char* kRoutePrefix = "/oss";

    // Checks and stores; `now` is the service's time (seconds since 1970) for the policy's expiry.
    // `location` is the address the stored object is fetched back from.
    Answer post(const Upload& upload, double now, const std::string& location);
    std::optional<Object> object(const std::string& bucket, const std::string& key) const;

    // A Base64 policy document for the bucket: keys starting with `keyPrefix`, 1 byte to 10 MB,
    // expiring at the ISO-8601 time given.
    static std::string policyFor(const std::string& bucket, const std::string& keyPrefix,
                                 const std::string& expiration = "2100-01-01T00:00:00.000Z");

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Object> objects_;  // "<bucket>/<key>"
};

}  // namespace devserver
