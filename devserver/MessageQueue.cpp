/*
 * Plays the queue's POST endpoint in memory. A request passes its checks in a fixed order (key id,
 * body digest, signature, date, envelope), and the first that fails decides the error reply. The
 * checks up to the signature need only the request and the settings; from the date check on the
 * mutex is held, because the clock, the refusal counter and the kept messages are shared between
 * threads. An accepted message is stored, then handed to the caller's callback once the lock is
 * released.
 */
#include "devserver/MessageQueue.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/Crypto.h"
#include "base/Settings.h"

namespace devserver {

namespace {
// Indexed by tm_wday, where 0 is Sunday, as kMonths is by tm_mon, where 0 is January. Fixed
// English names keep the dates independent of the locale, and parseDate() looks months up in the
// same table.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The second namespace ends in a slash and this one does not. post() compares them literally and
// repeats the matching one in its answer, so the difference must stay.
const char* const kMQSNamespace = "http://mqs.aliyuncs.com/doc/v1";
const char* const kMNSNamespace = "http://mns.aliyuncs.com/doc/v1/";

std::string setting(const char* name) {
    return base::Settings::get("serviceKeys").get(name).stringValue();
}

RestReply xmlReply(int status, const std::string& body) {
    RestReply reply;
    reply.status = status;
    reply.contentType = "text/xml;charset=utf-8";
    reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body;
    return reply;
}

// Code and message go into the XML unescaped, so callers must pass text without markup characters,
// as the fixed strings in post() are.
RestReply errorReply(int status, const std::string& code, const std::string& message) {
    return xmlReply(status,
                    "<Error><Code>" + code + "</Code><Message>" + message + "</Message></Error>");
}

// The text between <tag> and </tag>; false when either is missing.
bool element(const std::string& xml, const std::string& tag, std::string& out) {
    // Matches only a bare opening tag, without attributes, and stops at the first closing tag
    // after it. `out` is left untouched on failure.
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const auto start = xml.find(open);
    if (start == std::string::npos) return false;
    const auto end = xml.find(close, start + open.size());
    if (end == std::string::npos) return false;
    out = xml.substr(start + open.size(), end - start - open.size());
    return true;
}
}  // namespace

std::string MessageQueue::formatDate(double secondsSince1970) {
    // Rounding down instead of toward zero keeps times before 1970 in the right second: -0.5
    // becomes -1, the last second before 1970, not its first.
    const std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday],
                  tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return text;
}

bool MessageQueue::parseDate(const std::string& text, double& secondsSince1970) {
    char day[4] = {}, month[4] = {}, zone[4] = {};
    int mday = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The width of 3 leaves room for the terminator in each four-byte array. All eight fields must
    // convert, or the text is refused.
    if (std::sscanf(text.c_str(), "%3s, %2d %3s %4d %2d:%2d:%2d %3s", day, &mday, month, &year,
                    &hour, &minute, &second, zone) != 8 ||
        std::string(zone) != "GMT") {
        return false;
    }
    int monthIndex = -1;
    for (int i = 0; i < 12; ++i) {
        if (month == std::string(kMonths[i])) monthIndex = i;
    }
    if (monthIndex < 0) return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = monthIndex;
    tm.tm_mday = mday;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, which makes this the inverse of gmtime_r in formatDate();
    // mktime would shift the result by the local time zone.
    secondsSince1970 = static_cast<double>(timegm(&tm));
    return true;
}

// Takes no lock itself, so the caller must hold mutex_, as post() does. A clock set by a test
// therefore runs under that lock and must not call the queue's locking methods, which would
// deadlock.
double MessageQueue::now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

RestReply MessageQueue::post(const RecordedRequest& request, const std::string& resource,
                             const std::function<void(const std::string&)>& taken) {
    const std::string authorization = request.header("Authorization");
    const std::string interface = authorization.substr(0, 3);
    // The size test comes before the index 3 is read and also demands at least one character after
    // the space.
    if ((interface != "MQS" && interface != "MNS") || authorization.size() < 5 ||
        authorization[3] != ' ') {
        return errorReply(403, "AccessDenied", "Authorization is not MQS or MNS");
    }
    const std::string credentials = authorization.substr(4);
    const auto colon = credentials.find(':');
    if (colon == std::string::npos || credentials.substr(0, colon) != setting("mqAccessKeyId"))
        return errorReply(403, "InvalidAccessKeyId", "unknown access key id");

    const std::string& body = request.body;
    const std::string upperMd5 = base::crypto::md5Hex(body, base::crypto::HexCase::Upper);
    // MQS carries the 32 hex digits as they are; MNS carries the Base64 of those digits, not of
    // the 16 raw digest bytes.
    const std::string md5 = interface == "MQS" ? upperMd5 : base::crypto::base64Encode(upperMd5);
    if (request.header("Content-MD5") != md5)
        return errorReply(403, "InvalidDigest", "Content-MD5 does not match the body");

    const std::string contentType = request.header("Content-Type");
    const std::string date = request.header("Date");
    // The signature covers these lines in exactly this order, then the version header for MNS,
    // then the resource with no newline after it. Any change here makes correctly signed requests
    // fail.
    std::string toSign = "POST\n" + md5 + "\n" + contentType + "\n" + date + "\n";
    if (interface == "MNS") {
        if (request.header("x-mns-version") != "2015-06-06")
            return errorReply(400, "InvalidVersion", "x-mns-version must be 2015-06-06");
        toSign += "x-mns-version:2015-06-06\n";
    }
    toSign += resource;
    const std::string expected =
        base::crypto::base64Encode(base::crypto::hmacSha1(setting("mqAccessKeySecret"), toSign));
    if (credentials.substr(colon + 1) != expected)
        return errorReply(403, "SignatureDoesNotMatch", "the signature does not match");

    std::unique_lock lock(mutex_);
    double stamped = 0;
    const double serverNow = now();
    // An unreadable date counts as off, and `stamped` is then never used. A difference of exactly
    // 900 seconds still passes.
    const bool dateOff =
        !parseDate(date, stamped) || std::fabs(stamped - serverNow) > kDateTolerance;
    if (dateOff || refusals_ > 0) {
        // Only a request with a good date uses up a forced refusal. After refuseDates(1), a badly
        // dated request gets 408 and leaves the count at 1; the next well-dated one gets 408 and
        // brings it to 0.
        if (!dateOff) --refusals_;
        RestReply reply = errorReply(408, "TimeExpired", "the request date is too far off");
        reply.headers.emplace_back("Date", formatDate(serverNow));
        return reply;
    }

    const std::string ns = interface == "MQS" ? kMQSNamespace : kMNSNamespace;
    std::string encoded;
    if (body.find("<Message xmlns=\"" + ns + "\">") == std::string::npos ||
        !element(body, "MessageBody", encoded)) {
        return errorReply(400, "MalformedXML", "not a message envelope of this interface");
    }
    const auto text = base::crypto::base64DecodeToText(encoded);
    if (!text) return errorReply(400, "MalformedXML", "MessageBody is not base64");

    const std::string suffix = "/messages";
    // Relies on a resource that starts with a slash and ends in "/messages".
    // "/queues/log/messages" has 20 characters, so 20 - 1 - 9 = 10 are taken from index 1, giving
    // "queues/log".
    const std::string queue = resource.substr(1, resource.size() - 1 - suffix.size());
    messages_.push_back({queue, interface, *text, date});
    // The count, taken after the message is added, keeps ids apart for messages that carry the
    // same date.
    const std::string id =
        base::crypto::md5Hex(std::to_string(messages_.size()) + date, base::crypto::HexCase::Upper);
    RestReply reply = xmlReply(201, "<Message xmlns=\"" + ns + "\"><MessageId>" + id +
                                        "</MessageId><MessageBodyMD5>" +
                                        base::crypto::md5Hex(*text, base::crypto::HexCase::Upper) +
                                        "</MessageBodyMD5></Message>");
    // The mutex is not recursive, so the callback may call messages() or clear() only because the
    // lock is released first.
    lock.unlock();
    if (taken) taken(*text);
    return reply;
}

std::vector<QueueMessage> MessageQueue::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void MessageQueue::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void MessageQueue::setClock(std::function<double()> now) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(now);
}

// Replaces what is left of an earlier count instead of adding to it, so 0 cancels pending
// refusals.
void MessageQueue::refuseDates(int times) {
    std::lock_guard lock(mutex_);
    refusals_ = times;
}

}  // namespace devserver
