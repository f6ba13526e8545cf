/*
 * Takes signed form uploads into an in-memory store and answers in XML. post() checks the header
 * signature first, then the form's fields, then the signature over the policy text, and last the
 * policy's own conditions; an upload that fails at one step is answered there and stores nothing.
 * policyFor() writes a policy in the shape policyRefusal() reads, but leaves signing it to the
 * caller. The mutex guards only the stored objects, so the checks themselves run without it.
 */
#include "devserver/ObjectStorage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>

#include "base/Crypto.h"
#include "base/DateFormatter.h"
#include "base/Markup.h"
#include "base/Strings.h"
#include "devserver/JsonDepth.h"

namespace devserver {
namespace {

// A policy is a small object with a list of conditions; anything deeper is refused unparsed.
constexpr int kMaxPolicyDepth = 8;
namespace object_storage {

using json = nlohmann::json;

std::string lower(std::string text) {
    // The parameter must be unsigned: std::tolower is undefined for negative values, which bytes
    // above 0x7F become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The first match wins. A missing name and an empty value both give an empty string; has() tells
// them apart. Header names are looked up ignoring case, form fields exactly.
std::string value(const Pairs& pairs, std::string_view name, bool ignoreCase) {
    for (const auto& [key, v] : pairs) {
        if (ignoreCase ? lower(key) == lower(std::string(name)) : key == name) return v;
    }
    return {};
}

bool has(const Pairs& pairs, std::string_view name) {
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
}

ObjectStorage::Answer refusal(int status, const std::string& code, const std::string& message) {
    return {status, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" +
                        base::escapeMarkup(code) + "</Code><Message>" +
                        base::escapeMarkup(message) + "</Message></Error>"};
}

// Signs both the request headers' string and the policy with the one secret, so both signatures
// are compared as Base64 text.
std::string hmacBase64(const std::string& text) {
    return base::crypto::base64Encode(
        base::crypto::hmacSha1(ObjectStorage::kAccessKeySecret, text));
}

// A key the service would keep: relative, '/'-separated, no empty, "." or ".." segment.
bool isSafeKey(const std::string& key) {
    if (key.empty() || key.size() > 1023 || key.front() == '/') return false;
    std::size_t start = 0;
    // The <= lets the loop see an empty last segment: for "a/" the second round starts at 2, equal
    // to the size, finds "" and refuses the key. With < a trailing slash would pass.
    while (start <= key.size()) {
        std::size_t end = key.find('/', start);
        if (end == std::string::npos) end = key.size();
        const std::string segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (unsigned char c : segment) {
            // Because c is unsigned, UTF-8 bytes from 0x80 up pass; as negative chars they would
            // fall below 0x20 and be refused.
            if (c < 0x20 || c == 0x7f || c == '\\') return false;
        }
        start = end + 1;
    }
    return true;
}

// Nothing when the policy allows the upload; otherwise why not.
std::optional<std::string> policyRefusal(const std::string& policyText, const std::string& bucket,
                                         const std::string& key, std::size_t size, double now) {
    const auto decoded = base::crypto::base64DecodeToText(policyText);
    if (!decoded) return "the policy is not Base64";
    // Must come before the parse, so that a deeply nested text is never built. A policy from
    // policyFor() reaches depth 3: the object, its conditions, one condition.
    if (jsonNestsDeeperThan(*decoded, kMaxPolicyDepth)) return "the policy nests too deep";
    // With exceptions off, invalid JSON gives a discarded value, for which is_object() is false,
    // so the next test refuses it. That test also asks contains() before each [], since reading a
    // missing key of a const json is undefined.
    const json doc = json::parse(*decoded, nullptr, false);
    if (!doc.is_object() || !doc.contains("expiration") || !doc["expiration"].is_string() ||
        !doc.contains("conditions") || !doc["conditions"].is_array())
        return "the policy needs \"expiration\" and \"conditions\"";
    static const base::DateFormatter iso("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", "GMT");
    const auto expiry = iso.date(doc["expiration"].get<std::string>());
    if (!expiry) return "the policy's expiration is not an ISO-8601 time";
    if (*expiry <= now) return "the policy has expired";
    for (const auto& condition : doc["conditions"]) {
        if (condition.is_object()) {
            // A value that is not a string compares unequal to the bucket, so it is refused rather
            // than raising an error; the same holds for the key.
            if (condition.contains("bucket") && condition["bucket"] != bucket)
                return "the policy is for another bucket";
            if (condition.contains("key") && condition["key"] != key)
                return "the policy is for another key";
            continue;
        }
        if (!condition.is_array() || condition.size() != 3) return "a condition is malformed";
        // An operator that is not a string becomes empty, matches no branch below and ends as a
        // condition not understood.
        const std::string op = condition[0].is_string() ? condition[0].get<std::string>() : "";
        if (op == "starts-with" && condition[1] == "$key" && condition[2].is_string()) {
            // Searching backwards from position 0 can match only at the start. An empty prefix
            // admits any key.
            if (key.rfind(condition[2].get<std::string>(), 0) != 0)
                return "the key does not start as the policy says";
        } else if (op == "eq" && condition[1] == "$key" && condition[2].is_string()) {
            if (key != condition[2].get<std::string>()) return "the policy is for another key";
        } else if (op == "content-length-range" && condition[1].is_number_integer() &&
                   condition[2].is_number_integer()) {
            // Both ends are inclusive: under policyFor()'s range of 1 to 10485760, an empty file
            // is refused and one of exactly 10485760 bytes is accepted.
            if (size < condition[1].get<std::size_t>() || size > condition[2].get<std::size_t>())
                return "the file's size is outside the policy's range";
        } else {
            return "a condition is not understood";
        }
    }
    return std::nullopt;
}

}  // namespace object_storage
}  // namespace

std::string ObjectStorage::policyFor(const std::string& bucket, const std::string& keyPrefix,
                                     const std::string& expiration) {
    using object_storage::json;
    // For bucket b and prefix p/ the conditions are {"bucket":"b"}, ["starts-with","$key","p/"]
    // and ["content-length-range",1,10485760]. The expiration is copied unchecked and must have
    // milliseconds and a final Z for policyRefusal() to read it.
    const json doc = {
        {"expiration", expiration},
        {"conditions",
         json::array({json{{"bucket", bucket}}, json::array({"starts-with", "$key", keyPrefix}),
                      json::array({"content-length-range", 1, 10 * 1024 * 1024})})}};
    return base::crypto::base64Encode(doc.dump());
}

ObjectStorage::Answer ObjectStorage::post(const Upload& upload, double now,
                                          const std::string& location) {
    using namespace object_storage;
    // The header signature, as the service computes it.
    const std::string authorization = value(upload.headers, "Authorization", true);
    const std::string expectedPrefix = std::string("OSS ") + kAccessKeyId + ":";
    if (authorization.rfind(expectedPrefix, 0) != 0)
        return refusal(403, "InvalidAccessKeyId", "The request is not signed with a known key.");
    // The map sorts the lowercased names, which gives the signed text one fixed order whatever
    // order the headers came in. Repeated headers join in order of arrival: x-oss-a with 1, then
    // X-OSS-A with 2, becomes "x-oss-a:1,2".
    std::map<std::string, std::string> ossHeaders;
    for (const auto& [name, v] : upload.headers) {
        const std::string l = lower(name);
        if (l.rfind("x-oss", 0) != 0) continue;
        auto [it, added] = ossHeaders.emplace(l, v);
        if (!added) it->second += "," + v;
    }
    std::string canonicalHeaders;
    for (const auto& [name, v] : ossHeaders) canonicalHeaders += name + ":" + v + "\n";
    // A missing header still leaves its empty line. The path follows the bucket directly and
    // brings its own slash: bucket b with path / ends the text with "/b/".
    const std::string stringToSign =
        upload.method + "\n" + value(upload.headers, "Content-MD5", true) + "\n" +
        value(upload.headers, "Content-Type", true) + "\n" + value(upload.headers, "Date", true) +
        "\n" + canonicalHeaders + "/" + upload.bucket + upload.path;
    if (authorization.substr(expectedPrefix.size()) != hmacBase64(stringToSign))
        return refusal(403, "SignatureDoesNotMatch",
                       "The request signature we calculated does not match the signature you "
                       "provided.");

    // The form: key, policy and its signature, and the file last.
    const std::string key = value(upload.fields, "key", false);
    const std::string policy = value(upload.fields, "policy", false);
    if (!has(upload.fields, "key") || !isSafeKey(key))
        return refusal(400, "InvalidArgument", "The form needs a relative object key.");
    if (!upload.hasFile) return refusal(400, "InvalidArgument", "The form has no file.");
    if (policy.empty()) return refusal(403, "AccessDenied", "The form has no policy.");
    if (value(upload.fields, "OSSAccessKeyId", false) != kAccessKeyId)
        return refusal(403, "InvalidAccessKeyId", "The form's access key id is not known.");
    // The signature covers the Base64 text as sent, not the decoded JSON. Checking it first means
    // policyRefusal() decodes only policies signed with the secret.
    if (value(upload.fields, "Signature", false) != hmacBase64(policy))
        return refusal(403, "SignatureDoesNotMatch", "The policy's signature does not match.");
    if (auto why = policyRefusal(policy, upload.bucket, key, upload.fileBytes.size(), now))
        return refusal(403, "AccessDenied", "Invalid according to Policy: " + *why);

    {
        std::lock_guard lock(mutex_);
        // A later upload to the same bucket and key replaces the earlier object. object() must
        // build the name the same way to find it.
        objects_[upload.bucket + "/" + key] = Object{upload.fileBytes, upload.fileContentType};
    }
    const std::string etag = base::crypto::md5Hex(upload.fileBytes, base::crypto::HexCase::Upper);
    return {200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PostResponse><Bucket>" +
                     base::escapeMarkup(upload.bucket) + "</Bucket><Location>" +
                     base::escapeMarkup(location) + "</Location><Key>" + base::escapeMarkup(key) +
                     "</Key><ETag>\"" + etag + "\"</ETag></PostResponse>"};
}

std::optional<ObjectStorage::Object> ObjectStorage::object(const std::string& bucket,
                                                           const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(bucket + "/" + key);
    if (it == objects_.end()) return std::nullopt;
    // Copies the object while the lock is held, so the caller's copy stays valid when a later
    // upload replaces the stored one.
    return it->second;
}

}  // namespace devserver
