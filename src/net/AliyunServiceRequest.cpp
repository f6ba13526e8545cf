/*
 * Prepares posts to the two message queue interfaces. Each configure method wraps the message in
 * the XML envelope, digests that envelope, lets setCommon stamp the shared headers and then signs
 * a text made of the same values. Digest, content type and date must match between header and
 * signed text, which is why the date comes back from setCommon instead of being made again. The
 * interfaces differ in namespace, digest form and the extra headers they sign.
 */
#include "src/net/AliyunServiceRequest.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/Crypto.h"
#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

namespace {
constexpr const char* kMQSNamespace = "http://mqs.aliyuncs.com/doc/v1";
constexpr const char* kMNSNamespace = "http://mns.aliyuncs.com/doc/v1/";
// The service refuses dates too far behind its clock; stamping ahead keeps slow devices inside.
constexpr double kDateAhead = 180;

// Base64 keeps characters such as "<" and "&" in the message from breaking the XML; "hi" travels
// as "aGk=". An empty message gives an empty MessageBody.
std::string envelope(const char* ns, const std::string& message) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Message xmlns=\"") + ns +
           "\"><MessageBody>" + base::crypto::base64Encode(message) +
           "</MessageBody><DelaySeconds>0</DelaySeconds><Priority>8</Priority></Message>";
}

std::string signature(const std::string& stringToSign) {
    return base::crypto::base64Encode(
        base::crypto::hmacSha1(ServiceKeys::messageQueueAccessKeySecret(), stringToSign));
}

// Method, body and the headers both interfaces share; answers the date it stamped.
std::string setCommon(net::HttpRequest& request, const std::string& method, const std::string& body,
                      const std::string& md5) {
    request.setMethod(method);
    request.addRequestHeader("Content-MD5", md5);
    request.addRequestHeader("Content-Length", std::to_string(body.size()));
    request.addRequestHeader("Content-Type", AliyunServiceRequest::kContentType);
    std::string date = AliyunServiceRequest::timestamp();
    request.addRequestHeader("Date", date);
    request.setTimeOutSeconds(AliyunServiceRequest::kTimeOutSeconds);
    return date;
}
}  // namespace

std::string AliyunServiceRequest::makeXmlString(const std::string& message) {
    return envelope(kMQSNamespace, message);
}

std::string AliyunServiceRequest::makeMNSXmlString(const std::string& message) {
    return envelope(kMNSNamespace, message);
}

std::string AliyunServiceRequest::httpDate(double secondsSince1970) {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Rounding down also holds before 1970: -0.5 becomes -1 and reads 23:59:59 of the day before,
    // where a plain cast would give 0.
    const std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm tm{};
    gmtime_r(&t, &tm);
    // A date with a four-digit year takes 29 characters, so 40 leaves room for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday],
                  tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return text;
}

// With a clock at 1000 and a learned lag of -60 the date is that of second 1120, "00:18:40".
std::string AliyunServiceRequest::timestamp() {
    const double lag = PLEDataCollectorGlobal::sharedInstance().communicationTimeLag();
    return httpDate(base::RunLoop::main().now() + kDateAhead + lag);
}

std::shared_ptr<net::HttpRequest> AliyunServiceRequest::
    configureURLRequest_method_message_canonicalizedMQSHeaders_canonicalizedResource(
        std::shared_ptr<net::HttpRequest> request, const std::string& method,
        const std::string& message, const std::string& canonicalizedMQSHeaders,
        const std::string& canonicalizedResource) {
    if (!request) return request;
    const std::string body = makeXmlString(message);
    const std::string md5 = base::crypto::md5Hex(body, base::crypto::HexCase::Upper);
    const std::string date = setCommon(*request, method, body, md5);
    // The header text is joined straight to the resource, so a caller passing headers must end
    // each line with a line break itself. They are only signed here; this method does not put them
    // on the request.
    const std::string toSign = method + "\n" + md5 + "\n" + kContentType + "\n" + date + "\n" +
                               canonicalizedMQSHeaders + canonicalizedResource;
    request->addRequestHeader(
        "Authorization", "MQS " + ServiceKeys::messageQueueAccessKeyId() + ":" + signature(toSign));
    return request;
}

std::shared_ptr<net::HttpRequest>
AliyunServiceRequest::configureMNSURLRequest_method_message_canonicalizedResource(
    std::shared_ptr<net::HttpRequest> request, const std::string& method,
    const std::string& message, const std::string& canonicalizedResource) {
    if (!request) return request;
    const std::string body = makeMNSXmlString(message);
    // The digest here is Base64 over the 32 upper-case hex characters, 44 characters long, while
    // the older interface sends the hex text itself.
    const std::string md5 =
        base::crypto::base64Encode(base::crypto::md5Hex(body, base::crypto::HexCase::Upper));
    // Without a configured endpoint host the URL's own host goes out.
    const std::string host = ServiceKeys::messageQueueHost();
    if (!host.empty()) request->addRequestHeader("Host", host);
    const std::string date = setCommon(*request, method, body, md5);
    // The version goes into the header and, as a canonical line, into the signed text; both come
    // from the one constant.
    request->addRequestHeader("x-mns-version", kMNSVersion);
    const std::string toSign = method + "\n" + md5 + "\n" + kContentType + "\n" + date + "\n" +
                               "x-mns-version:" + kMNSVersion + "\n" + canonicalizedResource;
    request->addRequestHeader(
        "Authorization", "MNS " + ServiceKeys::messageQueueAccessKeyId() + ":" + signature(toSign));
    return request;
}
