/*
 * Turns form parameters into a signed upload request for the object store. The multipart method
 * fills in the policy fields, lets the caller append its own parts, builds the body to learn the
 * boundary and only then signs. Signing reads method, headers and URL back from the request and
 * joins them into one text through the canonical helpers. Whatever the signature covers must
 * therefore be on the request before signing and must not change after it.
 */
#include "src/net/AFALiYunOSSRequestSerializer.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/Crypto.h"
#include "base/DateFormatter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/HttpRequest.h"
#include "net/URL.h"

namespace {
std::string ossLowerCased(std::string text) {
    // std::tolower is undefined for negative values, so each char passes through unsigned char
    // first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}  // namespace

AFALiYunOSSRequestSerializer::AFALiYunOSSRequestSerializer() : region_(defaultRegion()) {}

std::string AFALiYunOSSRequestSerializer::defaultRegion() {
    return base::Settings::string("objectStorage.defaultRegion", "oss-cn-hangzhou.aliyuncs.com");
}

void AFALiYunOSSRequestSerializer::setAccessKey_accessSec(std::string key, std::string secret) {
    accessKey_ = std::move(key);
    accessSec_ = std::move(secret);
}

std::string AFALiYunOSSRequestSerializer::endpointURL() const {
    const std::string scheme = useSSL_ ? "https" : "http";
    if (bucket_) return scheme + "://" + *bucket_ + "." + region_;
    return scheme + "://" + region_;
}

// Headers "X-OSS-Meta-B: 2" and "x-oss-acl: private" give "x-oss-acl:private\nx-oss-meta-b:2\n".
// With no such header the result is empty and adds nothing to the signed text.
std::string AFALiYunOSSRequestSerializer::canonicalizedOSSHeaders(const net::HttpHeaders& headers) {
    std::map<std::string, std::string> lines;  // sorted by name
    for (const auto& [name, value] : headers.fields()) {
        const std::string lower = ossLowerCased(name);
        if (lower.rfind("x-oss", 0) != 0) continue;
        // emplace leaves an existing entry alone, so a repeated name gets its further values
        // appended in the order the fields come.
        auto [it, added] = lines.emplace(lower, value);
        if (!added) it->second += "," + value;
    }
    std::string text;
    for (const auto& [name, value] : lines) text += name + ":" + value + "\n";
    return text;
}

// Bucket "pics" and a URL with path "/a/b.jpg" give "/pics/a/b.jpg". A URL that cannot be parsed
// counts as one with an empty path.
std::string AFALiYunOSSRequestSerializer::canonicalizedResource(const std::string& url) const {
    const auto parsed = net::URL::parse(url);
    const std::string path = parsed && !parsed->path().empty() ? parsed->path() : "/";
    return "/" + bucket_.value_or("") + path;
}

std::string AFALiYunOSSRequestSerializer::stringToSign(const std::string& method,
                                                       const std::string& contentMd5,
                                                       const std::string& contentType,
                                                       const std::string& date,
                                                       const std::string& canonicalHeaders,
                                                       const std::string& canonicalResource) {
    // No line break stands between headers and resource: each canonical header line already ends
    // with one.
    return method + "\n" + contentMd5 + "\n" + contentType + "\n" + date + "\n" + canonicalHeaders +
           canonicalResource;
}

std::string AFALiYunOSSRequestSerializer::signature(const std::string& secret,
                                                    const std::string& text) {
    return base::crypto::base64Encode(base::crypto::hmacSha1(secret, text));
}

std::string AFALiYunOSSRequestSerializer::httpDate(double secondsSince1970) {
    // Built on the first call and shared by later ones. Time 0 reads "Thu, 01 Jan 1970 00:00:00
    // GMT".
    static const base::DateFormatter formatter("EEE, dd MMM yyyy HH:mm:ss z", "GMT");
    return formatter.string(secondsSince1970);
}

bool AFALiYunOSSRequestSerializer::requestBySettingAuthorizationHeadersForRequest_error(
    net::HttpRequest& request, AFALiYunOSSError* error) const {
    // Checked before the request is touched, so a refusal leaves it without either header; error
    // may be null.
    if (accessKey_.empty() || accessSec_.empty()) {
        if (error) {
            *error = AFALiYunOSSError{};
            error->code = AFALiYunOSSError::kCodeAuthenticationRequired;
            error->localizedDescription = "Access Key and Secret Required";
        }
        return false;
    }
    // One text serves both the signature and the "Date" header; formatting the time twice could
    // straddle a second and the two would differ.
    const std::string date = httpDate(base::RunLoop::main().now());
    const auto header = [&](std::string_view name) { return request.requestHeaders().value(name); };
    const std::string text = stringToSign(
        request.method(), header("Content-MD5"), header("Content-Type"), date,
        canonicalizedOSSHeaders(request.requestHeaders()), canonicalizedResource(request.url()));
    request.addRequestHeader("Date", date);
    request.addRequestHeader("Authorization",
                             "OSS " + accessKey_ + ":" + signature(accessSec_, text));
    return true;
}

std::shared_ptr<net::HttpRequest> AFALiYunOSSRequestSerializer::
    multipartFormRequestWithMethod_URLString_parameters_constructingBodyWithBlock_error(
        const std::string& method, const std::string& url, const base::Value& parameters,
        const std::function<void(net::HttpRequest&)>& bodyBlock, AFALiYunOSSError* error) const {
    // Works on a copy, since the policy fields are added below and the caller's parameters must
    // stay as they were; anything but a dictionary counts as no parameters.
    base::Value fields = parameters.isDictionary() ? parameters.copy() : base::Value::dictionary();
    if (fields.has("policy")) {
        if (!fields.has("OSSAccessKeyId")) fields.set("OSSAccessKeyId", base::Value(accessKey_));
        if (!fields.has("Signature"))
            fields.set("Signature",
                       base::Value(signature(accessSec_, fields.get("policy").stringValue())));
    }
    auto request = net::HttpRequest::create(url);
    request->setMethod(method);
    for (const auto& [name, value] : fields.entries())
        request->addPostValue(name, value.stringValue());
    if (bodyBlock) bodyBlock(*request);
    // The engine would set the same type; setting it here lets the signature cover it.
    const net::HttpRequest::Body body = request->buildPostBody();
    if (body.present && !body.contentType.empty())
        request->addRequestHeader("Content-Type", body.contentType);
    requestBySettingAuthorizationHeadersForRequest_error(*request, error);
    return request;
}
