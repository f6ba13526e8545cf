#pragma once
// devserver::Server: the local learning service on 127.0.0.1. One HTTP listener plays the
// service's REST API (at the root), its data server (course resources by identifier), its asset
// server (under /assets: the versioned updatable files) and its ping server, all answering from
// the sample content folder. Tests start it in-process on a free port; it records every request
// and can be told, route by route, to answer with a given status, an entity tag, a delay, a broken
// body or a dropped connection.
//
// Hostile input gets a clear refusal before any route runs (devserver/HttpListener.h has the
// limits): a body longer than kMaxBodyBytes answers 413, a JSON body nested deeper than
// kMaxJsonDepth answers 400 (neither is recorded). Connections wait for bytes without holding a
// thread; a new connection's first request must begin within a few seconds, idle kept-alive
// connections are closed after kIdleSeconds, and a request that has not arrived whole within
// kRequestSeconds of its first byte (a client sending a byte a second) is cut off. The request
// log keeps the latest records only, each body (and form value) cut to a limit and all of them
// within a byte limit; see setLogLimits.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

// Ordered name/value pairs; repeated names keep each value in the order they came.
using Pairs = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // decoded path, without the query
    Pairs query;         // from the URL, in order
    Pairs form;        // URL-encoded or multipart form fields, or the members of a JSON object body
    Pairs headers;     // names as sent
    std::string body;  // raw body bytes, cut to the log's limit
    std::size_t bodySize = 0;  // of the whole body as it arrived

    // First value of a name ("" when absent). Header names compare case-insensitively.
    std::string queryValue(std::string_view name) const;
    std::string formValue(std::string_view name) const;
    std::string header(std::string_view name) const;
    bool hasQuery(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    // Every value of a form field, in order (repeated keys such as id=7&id=9).
    std::vector<std::string> formValues(std::string_view name) const;
};

// How a broken body is broken.
enum class BodyFault {
    None,
    Truncated,  // the first half of the real body (cut JSON)
    NotJson,    // a body that is no JSON at all
};

// What a route is told to do instead of (or on top of) its normal answer.
struct RouteOverride {
    int status = 0;           // > 0: answer this status with a small JSON error body
    std::string etag;         // non-empty: answer this entity tag; 304 when If-None-Match equals it
    double delaySeconds = 0;  // wait this long (real time) before answering
    BodyFault body = BodyFault::None;
    bool dropConnection = false;  // send the headers, then close the connection without the body
    int times = -1;               // how many requests it applies to; -1 = until reset
    std::string jsonBody;         // non-empty: the route runs, then answers this JSON text instead
    // Headers set on the answer after the route ran (replacing the route's own of that name).
    std::vector<std::pair<std::string, std::string>> headers;

    static RouteOverride answering(int status) {
        RouteOverride o;
        o.status = status;
        return o;
    }
    static RouteOverride withEtag(std::string tag) {
        RouteOverride o;
        o.etag = std::move(tag);
        return o;
    }
    static RouteOverride delayed(double seconds) {
        RouteOverride o;
        o.delaySeconds = seconds;
        return o;
    }
    static RouteOverride brokenBody(BodyFault fault) {
        RouteOverride o;
        o.body = fault;
        return o;
    }
    static RouteOverride answeringJson(std::string text) {
        RouteOverride o;
        o.jsonBody = std::move(text);
        return o;
    }
    static RouteOverride withHeader(std::string name, std::string value) {
        RouteOverride o;
        o.headers.emplace_back(std::move(name), std::move(value));
        return o;
    }
    static RouteOverride droppingConnection() {
        RouteOverride o;
        o.dropConnection = true;
        return o;
    }
    // The same override for the next n requests only.
    RouteOverride only(int n) const {
        RouteOverride o = *this;
        o.times = n;
        return o;
    }
};

struct QueueMessage;
class PushChannel;
class SubmissionLedger;

class Server {
  public:
    static constexpr std::size_t kMaxBodyBytes = 32u << 20;
    static constexpr int kMaxJsonDepth = 512;  // as deep as the app's own JSON reader goes
    static constexpr int kIdleSeconds = 2;     // read and keep-alive time-out
    static constexpr int kWorkers = 128;       // threads that read requests and run routes
    static constexpr int kListenBacklog = 1024;
    static constexpr std::size_t kLogRecords = 1000;
    static constexpr std::size_t kLogBodyBytes = 64u << 10;
    static constexpr std::size_t kLogBytes = 64u << 20;  // all records together
    // A request must arrive whole (line, headers and body) this long after its first byte; a
    // client that sends slower is cut off.
    static constexpr double kRequestSeconds = 10;
    // Wrong passwords for one account name: the first kFreeLoginFailures in a row are answered
    // at once; from then on the name waits kFirstLoginLockSeconds after a failure, twice as long
    // after each further one, up to kLongestLoginLockSeconds, and a try while it waits is
    // answered "TOO_MANY_ATTEMPTS" without its password being checked. A login resets it.
    static constexpr int kFreeLoginFailures = 5;
    static constexpr double kFirstLoginLockSeconds = 1;
    static constexpr double kLongestLoginLockSeconds = 300;
    static constexpr std::size_t kTrackedLoginNames = 10000;

    // contentRoot empty: the sample content of the source tree (defaultContentRoot()).
    explicit Server(std::string contentRoot = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1:port (0 = a free port) and serves on its own thread. False when binding
    // failed or the server already runs.
    bool start(int port = 0);
    void stop();  // waits for the serving thread (answers held back by a delay end at once); safe
                  // to call twice
    bool isRunning() const;
    // The clock of the wrong-password locks, in seconds (tests hand it their manual clock);
    // nullptr: the real one.
    void setLoginClock(std::function<double()> now);
    // Away, the service is gone for its clients as for a device without a network: every
    // connection closes before an answer is whole, no route runs and nothing is recorded. It is
    // away while set so, or while the switch file exists (a path set before start(); the
    // scenario runner's `offline` step makes the file).
    void setAway(bool away);
    void setAwaySwitch(std::string path);
    bool isAway() const;

    int port() const;                 // 0 before start
    std::string baseURL() const;      // "http://127.0.0.1:<port>": the API, data and ping host
    std::string hostAndPort() const;  // "127.0.0.1:<port>": the bare host of the ping URL
    std::string assetHost()
        const;  // "127.0.0.1:<port>/assets": the asset host ("http://" + it + "/res/...")
    std::string examBaseURL() const;   // baseURL() + "/pebase"
    std::string eventBaseURL() const;  // baseURL() + "/event"
    const std::string& contentRoot() const;
    static std::string defaultContentRoot();

    // Request log, oldest first: the latest `records` requests (kLogRecords unless set), bodies
    // and form values cut to `bodyBytes` (kLogBodyBytes), and no more records than hold
    // `totalBytes` together (kLogBytes; the latest one always stays). Routes still see whole
    // bodies.
    std::vector<RecordedRequest> requests() const;
    void setLogLimits(std::size_t records, std::size_t bodyBytes,
                      std::size_t totalBytes = kLogBytes);
    // The memory the log's records hold now.
    std::size_t loggedBytes() const;
    // How long a request may take to arrive whole (kRequestSeconds unless set); takes effect for
    // requests that begin after the call.
    void setRequestDeadline(double seconds);
    // The read and keep-alive time-out (kIdleSeconds unless set); before start().
    void setIdleSeconds(int seconds) { idleSeconds_ = seconds; }
    // How long a new connection may take to begin its first request (3 s unless set, and never
    // less than the idle time-out).
    void setSlowClientSeconds(double seconds);
    std::vector<RecordedRequest> requestsTo(std::string_view path) const;  // exact path
    void clearRequests();

    // Per-route overrides. pathPattern is an exact path ("/user/me") or a prefix ending in "*"
    // ("/teacher/exercise/*"); method empty matches every method. A later override for the same
    // pattern and method replaces the earlier one.
    void setOverride(const std::string& pathPattern, RouteOverride override,
                     const std::string& method = {});
    void resetOverrides();

    // Access tokens are issued by a login ("/login", a social login: random, one per login, good
    // while the server runs) and open only the account they were issued to. A test that starts
    // signed in takes one as a login would give it ("" for an unknown account name), and reads
    // whose a token is ("" for a token never issued).
    std::string issueToken(const std::string& username);
    std::string accountOfToken(const std::string& token) const;
    // A test whose user the samples lack makes his account as a registration would (a
    // password-less account of `role`) and takes a token for it; "" when the name is taken.
    std::string addAccount(const std::string& username, const std::string& role = "teacher");

    // What the student routes of results and statistics took (devserver/SubmissionRoutes.h).
    SubmissionLedger& submissions() const;

    // The devices, their push addresses and bindings, the users' notices, and the notices sent
    // through the chat server (devserver/PushChannel.h). The chat server's component settings
    // come from the file scripts/chat-server writes ("push-component" in its data folder).
    PushChannel& pushChannel() const;
    // The review leaders' user names: they may change a review decision somebody else made
    // (devserver/AuditRecords.h). None at the start.
    void setReviewLeaders(std::set<std::string> names);
    void setPushChannelFile(std::string path);

    // The cloud message queue (devserver/MessageQueue.h): queue URLs of the sample content are
    // queueURL() = baseURL() + "/queue"; messages accepted so far, oldest first.
    std::string queueURL() const;
    std::vector<QueueMessage> queueMessages() const;
    void clearQueueMessages();
    // The queue's clock (tests hand it their manual clock); nullptr: the real one.
    void setQueueClock(std::function<double()> now);
    // The next n queue messages are answered 408 with the queue's "Date".
    void refuseQueueDates(int times);

  private:
    int idleSeconds_ = kIdleSeconds;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
