#include "devserver/Server.h"

#include "devserver/AuditRecords.h"
#include "devserver/ContentStore.h"
#include "devserver/ExamReleases.h"
#include "devserver/HttpListener.h"
#include "devserver/JsonDepth.h"
#include "devserver/MessageQueue.h"
#include "devserver/ObjectStorage.h"
#include "devserver/PushChannel.h"
#include "devserver/RestRoutes.h"
#include "devserver/ScorePage.h"
#include "devserver/StudentRoutes.h"
#include "devserver/SubmissionRoutes.h"
#include "devserver/TeacherRoutes.h"

#include <httplib.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <charconv>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#ifndef PELINOR_DEVSERVER_CONTENT_DIR
#define PELINOR_DEVSERVER_CONTENT_DIR "devserver/content"
#endif

namespace devserver {

using json = nlohmann::json;

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string firstValue(const Pairs& pairs, std::string_view name) {
    for (const auto& [key, value] : pairs) {
        if (key == name) return value;
    }
    return {};
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of one query or form component; '+' is a space there.
std::string decodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

Pairs parseUrlEncoded(std::string_view text) {
    Pairs pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t amp = text.find('&', start);
        if (amp == std::string_view::npos) amp = text.size();
        const std::string_view item = text.substr(start, amp - start);
        if (!item.empty()) {
            const std::size_t eq = item.find('=');
            if (eq == std::string_view::npos) {
                pairs.emplace_back(decodeComponent(item), std::string());
            } else {
                pairs.emplace_back(decodeComponent(item.substr(0, eq)),
                                   decodeComponent(item.substr(eq + 1)));
            }
        }
        start = amp + 1;
    }
    return pairs;
}

std::string jsonScalarText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

RecordedRequest makeRecord(const httplib::Request& req) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.body = req.body;
    rec.bodySize = req.body.size();
    const std::size_t q = req.target.find('?');
    if (q != std::string::npos)
        rec.query = parseUrlEncoded(std::string_view(req.target).substr(q + 1));
    for (const auto& [name, value] : req.headers) rec.headers.emplace_back(name, value);

    const std::string type = req.get_header_value("Content-Type");
    if (req.is_multipart_form_data()) {
        for (const auto& [name, part] : req.files) {
            rec.form.emplace_back(name, part.filename.empty() ? part.content : part.filename);
        }
    } else if (type.find("application/x-www-form-urlencoded") != std::string::npos) {
        rec.form = parseUrlEncoded(req.body);
    } else if (type.find("json") != std::string::npos) {
        const json doc = json::parse(req.body, nullptr, false);
        if (doc.is_object()) {
            for (const auto& [key, value] : doc.items()) {
                if (value.is_array()) {
                    for (const auto& item : value) rec.form.emplace_back(key, jsonScalarText(item));
                } else {
                    rec.form.emplace_back(key, jsonScalarText(value));
                }
            }
        }
    }
    return rec;
}

bool patternMatches(const std::string& pattern, const std::string& path) {
    if (!pattern.empty() && pattern.back() == '*') {
        return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return pattern == path;
}

// The edition a client names in its User-Agent ("Pelinor/1.0 (Linux; teacher)"): "teacher",
// "student", or empty when it names none.
std::string clientEdition(const std::string& userAgent) {
    for (const char* edition : {"teacher", "student"})
        if (userAgent.find(std::string("; ") + edition + ")") != std::string::npos) return edition;
    return {};
}

std::string reasonText(int status) {
    switch (status) {
        case 400:
            return "bad_request";
        case 401:
            return "unauthorized";
        case 403:
            return "forbidden";
        case 404:
            return "not_found";
        case 408:
            return "timeout";
        case 500:
            return "server_error";
        case 503:
            return "unavailable";
        default:
            return "error";
    }
}

void answerJson(httplib::Response& res, const json& doc, int status = 200) {
    if (status != 200) res.status = status;  // 200 stays implicit so that Range handling can apply
    res.set_content(doc.dump(-1, ' ', false, json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void answerError(httplib::Response& res, int status, const std::string& message) {
    answerJson(res, json{{"code", reasonText(status)}, {"msg", message}, {"error", message}},
               status);
}

std::string quotedEtag(const std::string& bytes) {
    return "\"" + ContentStore::md5Hex(bytes) + "\"";
}

// Whether a body the JSON parser will read nests deeper than `limit`: every body that is
// parsed as JSON (a JSON content type, or one that starts an array or object after an optional
// byte-order mark, which routes parse whatever its type). Multipart parts are checked where they
// are parsed.
bool bodyNestsDeeperThan(const httplib::Request& req, int limit) {
    if (req.is_multipart_form_data()) return false;
    if (!jsonStartsNested(req.body) &&
        req.get_header_value("Content-Type").find("json") == std::string::npos)
        return false;
    return jsonNestsDeeperThan(req.body, limit);
}

// A string of at most `bytes` bytes that holds no more memory than it needs (resize would keep
// the whole buffer of a body many megabytes long).
std::string cutCopy(const std::string& text, std::size_t bytes) {
    return text.size() > bytes ? std::string(text, 0, bytes) : text;
}

// The copy of a record the log keeps: the body and form values cut to `bodyBytes`.
RecordedRequest cutForLog(const RecordedRequest& whole, std::size_t bodyBytes) {
    RecordedRequest rec;
    rec.method = whole.method;
    rec.path = whole.path;
    rec.query = whole.query;
    rec.headers = whole.headers;
    rec.bodySize = whole.bodySize;
    rec.body = cutCopy(whole.body, bodyBytes);
    rec.form.reserve(whole.form.size());
    for (const auto& [name, value] : whole.form)
        rec.form.emplace_back(name, cutCopy(value, bodyBytes));
    return rec;
}

// The memory a logged record holds (its strings' buffers).
std::size_t heldBytes(const RecordedRequest& rec) {
    std::size_t n = sizeof rec + rec.method.capacity() + rec.path.capacity() + rec.body.capacity();
    for (const auto* pairs : {&rec.query, &rec.form, &rec.headers}) {
        for (const auto& [name, value] : *pairs)
            n += sizeof(std::pair<std::string, std::string>) + name.capacity() + value.capacity();
    }
    return n;
}

// Bodies from this size on are given back to the system once their answer is made.
constexpr std::size_t kReturnMemoryAfterBytes = 1u << 20;

// The allocator keeps the pages of freed blocks for later, in each worker's arena: after a run of
// big posts the service would stay hundreds of megabytes large. Free pages go back at once.
void returnFreeMemory() {
    ::malloc_trim(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RecordedRequest

std::string RecordedRequest::queryValue(std::string_view name) const {
    return firstValue(query, name);
}
std::string RecordedRequest::formValue(std::string_view name) const {
    return firstValue(form, name);
}

std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool RecordedRequest::hasQuery(std::string_view name) const {
    return std::any_of(query.begin(), query.end(), [&](const auto& p) { return p.first == name; });
}

bool RecordedRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& p) { return equalsIgnoringCase(p.first, name); });
}

std::vector<std::string> RecordedRequest::formValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : form) {
        if (key == name) values.push_back(value);
    }
    return values;
}

// ---------------------------------------------------------------------------------------------
// Server

namespace {
// Takes a lock held only for moments: spins a little before it sleeps, since waking a sleeping
// thread costs more than the wait.
void lockSoon(std::unique_lock<std::mutex>& lock) {
    for (int i = 0; i < 200; ++i) {
        if (lock.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
}
}  // namespace

struct Server::Impl {
    explicit Impl(std::string rootDir) : rootText(std::move(rootDir)), content(rootText) {
        listener.setMaxBodyBytes(kMaxBodyBytes);
        listener.setRequestDeadline(kRequestSeconds);
    }

    // Answers held back by a delay end early when the server stops, so stopping never waits out
    // a test's long delay.
    std::mutex holdMutex;
    std::condition_variable holdEnded;
    bool stopping = false;
    void holdBack(double seconds) {
        HttpListener::waitingNow();  // the listener's other connections go on meanwhile
        std::unique_lock lock(holdMutex);
        holdEnded.wait_for(lock, std::chrono::duration<double>(seconds),
                           [this] { return stopping; });
    }
    void setStopping(bool on) {
        {
            std::lock_guard lock(holdMutex);
            stopping = on;
        }
        holdEnded.notify_all();
    }

    struct OverrideEntry {
        std::string method;
        std::string pattern;
        RouteOverride value;
    };
    // What a handler sees: the request, its parsed record and the regex captures.
    struct Call {
        const httplib::Request& req;
        const RecordedRequest& rec;
        std::string capture(std::size_t i) const {
            return i < req.matches.size() ? std::string(req.matches[i]) : std::string();
        }
    };
    using Handler = std::function<void(const Call&, httplib::Response&)>;

    std::string rootText;
    ContentStore content;
    std::shared_ptr<ExamReleases> examReleases = std::make_shared<ExamReleases>();
    std::shared_ptr<PushChannel> push = std::make_shared<PushChannel>();
    ObjectStorage storage;
    HttpListener listener;
    bool running = false;
    std::atomic<int> port{0};
    // The routes in the order they were added: the first whose method and pattern match a
    // request answers it. `prefix` is the pattern's literal start, compared before the pattern.
    struct Route {
        std::string method;
        std::string prefix;
        std::regex pattern;
        std::function<void(httplib::Request&, httplib::Response&)> run;
        bool literal = false;  // the pattern is its prefix: compared, never run as a pattern
    };
    std::vector<Route> routes;
    void dispatch(httplib::Request& req, httplib::Response& res) const {
        const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
        for (const Route& route : routes) {
            if (route.method != method || req.path.compare(0, route.prefix.size(), route.prefix))
                continue;
            if (route.literal ? req.path.size() != route.prefix.size()
                              : !std::regex_match(req.path, req.matches, route.pattern))
                continue;
            return route.run(req, res);
        }
        answerError(res, 404, "no such route");
    }
    void addRoute(const std::string& method, const std::string& pattern,
                  std::function<void(httplib::Request&, httplib::Response&)> run) {
        std::size_t literal = std::min(pattern.find_first_of(".[]()*+?{}|^$\\"), pattern.size());
        // A quantifier makes the character before it optional.
        if (literal < pattern.size() && literal > 0 && std::strchr("*+?{", pattern[literal]))
            --literal;
        routes.push_back(Route{method, pattern.substr(0, literal), std::regex(pattern),
                               std::move(run), literal == pattern.size()});
    }

    // Away: the service is gone for its clients (a device that lost its network), set directly
    // or while the switch file exists.
    std::atomic<bool> away{false};
    std::string awaySwitch;  // set before start()
    bool isAway() const {
        if (away.load()) return true;
        std::error_code ignored;
        return !awaySwitch.empty() && std::filesystem::exists(awaySwitch, ignored);
    }

    // Wrong passwords, per account name: after a few in a row each further try of that name waits
    // for a lock that doubles with every failure, so passwords cannot be guessed at speed while
    // the right user's first tries are never slowed.
    struct LoginFailures {
        int count = 0;
        double lockedUntil = 0;
    };
    std::mutex loginMutex;
    std::map<std::string, LoginFailures> loginFailures;  // by lower-cased account name
    std::function<double()> loginClock;                  // set before start(); none: real time
    double loginNow() const {
        if (loginClock) return loginClock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Password checks of a name under way: a check is taken under the lock before the password
    // is looked at, so tries made at the same moment get no more checks than tries made one
    // after another (the free tries left, or one once a wait is over).
    std::map<std::string, int> loginChecking;  // by lower-cased account name
    // Takes a password check for the name (0), or answers the seconds it must wait first.
    double beginLoginCheck(const std::string& name) {
        std::lock_guard lock(loginMutex);
        const auto it = loginFailures.find(name);
        const int failures = it == loginFailures.end() ? 0 : it->second.count;
        if (it != loginFailures.end()) {
            const double wait = it->second.lockedUntil - loginNow();
            if (wait > 0) return wait;
        }
        int& checking = loginChecking[name];
        const bool free = failures < kFreeLoginFailures ? failures + checking < kFreeLoginFailures
                                                        : checking == 0;
        if (!free) {
            // The checks under way may lock the name; the try is not counted.
            if (checking == 0) loginChecking.erase(name);
            return kFirstLoginLockSeconds;
        }
        ++checking;
        return 0;
    }
    // Ends a check begun by beginLoginCheck with its outcome.
    void endLoginCheck(const std::string& name, bool passwordRight) {
        std::lock_guard lock(loginMutex);
        if (auto it = loginChecking.find(name); it != loginChecking.end() && --it->second <= 0)
            loginChecking.erase(it);
        if (passwordRight) {
            loginFailures.erase(name);
            return;
        }
        if (loginFailures.size() >= kTrackedLoginNames && !loginFailures.count(name)) {
            // Names with a few failures and no lock go first; locked ones stay locked.
            std::erase_if(loginFailures, [](const auto& entry) {
                return entry.second.count < kFreeLoginFailures;
            });
            if (loginFailures.size() >= kTrackedLoginNames) return;
        }
        LoginFailures& f = loginFailures[name];
        if (++f.count < kFreeLoginFailures) return;
        const int doublings = std::min(f.count - kFreeLoginFailures, 16);
        f.lockedUntil = loginNow() + std::min(kFirstLoginLockSeconds * (1 << doublings),
                                              kLongestLoginLockSeconds);
    }

    mutable std::mutex mutex;
    std::map<std::string, json> teacherPreferences;  // teacher id -> saved preference
    std::mutex signupMutex;  // one sign-up at a time, so a name cannot be taken twice
    // Each record with what it holds (heldBytes). Records are made and freed outside the mutex.
    std::deque<std::pair<std::unique_ptr<RecordedRequest>, std::size_t>> log;
    std::size_t logRecords = kLogRecords;
    // Read outside the mutex as a request is recorded.
    std::atomic<std::size_t> logBodyBytes{kLogBodyBytes};
    std::size_t logTotalBytes = kLogBytes;
    std::size_t logHeldBytes = 0;  // what the records in `log` hold

    // Adds a record (mutex held).
    void logRecord(std::unique_ptr<RecordedRequest> rec, std::size_t held) {
        log.emplace_back(std::move(rec), held);
        logHeldBytes += held;
    }
    // Drops the oldest records beyond the limits (mutex held); into `dropped` when given, to be
    // freed once the mutex is let go. The latest record stays even when it alone holds more than
    // the byte limit (its body is cut already).
    void trimLog(std::vector<std::unique_ptr<RecordedRequest>>* dropped = nullptr) {
        while (!log.empty() &&
               (log.size() > logRecords || (log.size() > 1 && logHeldBytes > logTotalBytes))) {
            logHeldBytes -= log.front().second;
            if (dropped) dropped->push_back(std::move(log.front().first));
            log.pop_front();
        }
    }
    void clearLog() {
        log.clear();
        logHeldBytes = 0;
    }
    std::vector<OverrideEntry> overrides;
    std::map<std::string, std::string> issuedTokens;  // token -> user name
    // Accounts made through "/signup", kept for the server's life beside the sample accounts.
    json signedUpAccounts = json::array();
    // Social accounts bound through "/openid/bind": "<platform_name> <open_id>" -> user name.
    std::map<std::string, std::string> socialBindings;
    std::shared_ptr<StudentState> students = std::make_shared<StudentState>(content);
    // Whether a class is the teacher's own, asked of the teacher routes' rosters (set with them).
    OwnsClass ownsClass;
    std::shared_ptr<AuditRecords> audits = std::make_shared<AuditRecords>();
    std::shared_ptr<SubmissionLedger> submissions = std::make_shared<SubmissionLedger>();
    MessageQueue queue;

    // --- content helpers -----------------------------------------------------------------------

    std::optional<json> loadJson(std::string_view relativePath) const {
        const auto bytes = content.read(relativePath);
        if (!bytes) return std::nullopt;
        json doc = json::parse(*bytes, nullptr, false);
        if (doc.is_discarded()) return std::nullopt;
        return doc;
    }

    // The record of an account made while the server runs ("/signup", "/openid/bind"), with the
    // queue, chat and task fields every sample account has; callers fill in the rest.
    static json newAccount(int id, const std::string& username, const std::string& role,
                           const std::string& loginType) {
        return {{"id", id},
                {"username", username},
                {"password", ""},
                {"nickname", ""},
                {"realname", ""},
                {"email", ""},
                {"figure_url", ""},
                {"user_role", role},
                {"is_star_teacher", false},
                {"is_certified_teacher", false},
                {"current_login_type", loginType},
                {"signup_time", static_cast<std::int64_t>(std::time(nullptr))},
                {"queue",
                 {{"event_queue_name", "queues/event"},
                  {"event_queue_url", "{BASE}/queue"},
                  {"log_queue_name", "queues/log"},
                  {"log_queue_url", "{BASE}/queue"}}},
                {"easemob_username", "u" + std::to_string(id)},
                {"easemob_password", "chat-" + std::to_string(id)},
                {"client_tasks", json::array()},
                {"requirePasswordChange", false}};
    }

    // The sample accounts of users.json followed by the signed-up ones.
    std::optional<json> accounts() const {
        auto users = loadJson("users.json");
        if (!users || !users->is_array()) users = json::array();
        std::lock_guard lock(mutex);
        for (const auto& account : signedUpAccounts) users->push_back(account);
        return users;
    }

    // A new access token for an account: 128 random bits, good until the server stops.
    std::string issueToken(const std::string& username) {
        unsigned char bits[16];
        if (RAND_bytes(bits, sizeof bits) != 1) return {};
        static constexpr char kHex[] = "0123456789abcdef";
        std::string token;
        for (const unsigned char b : bits) {
            token += kHex[b >> 4];
            token += kHex[b & 15];
        }
        std::lock_guard lock(mutex);
        issuedTokens[token] = username;
        return token;
    }

    // The account name a token was issued to ("" for none).
    std::string accountOfToken(const std::string& token) const {
        std::lock_guard lock(mutex);
        const auto it = token.empty() ? issuedTokens.end() : issuedTokens.find(token);
        return it == issuedTokens.end() ? std::string() : it->second;
    }

    // The account of a token a login issued; no other token opens any account.
    std::optional<json> userForToken(const std::string& token) const {
        const std::string username = accountOfToken(token);
        if (username.empty()) return std::nullopt;
        const json users = accounts().value_or(json::array());
        for (const auto& user : users) {
            if (user.value("username", "") == username) return user;
        }
        return std::nullopt;
    }

    // The caller's user, or nothing after answering 401.
    std::optional<json> requireUser(const Call& call, httplib::Response& res) const {
        std::string token = call.rec.queryValue("access_token");
        if (token.empty()) token = call.rec.formValue("access_token");
        auto user = userForToken(token);
        if (!user)
            answerError(res, 401,
                        token.empty() ? "access token required" : "access token not valid");
        return user;
    }

    // The caller's user when the account is of `role` ("teacher" or "student"); otherwise
    // nothing after answering 401 (no valid token) or 403 (the other kind of account).
    std::optional<json> requireUserOfRole(const Call& call, httplib::Response& res,
                                          const std::string& role) const {
        auto user = requireUser(call, res);
        if (user && !role.empty() && user->value("user_role", "") != role) {
            answerError(res, 403,
                        "this route is not for a " + user->value("user_role", "") + " account");
            return std::nullopt;
        }
        return user;
    }

    // The answer of a successful login, as "/login" gives it; the token works from then on.
    json loginAnswer(const json& user) {
        const std::string token = issueToken(user.value("username", ""));
        return {{"code", "success"},
                {"msg", ""},
                {"access_token", token},
                {"id", user.value("id", 0)},
                {"username", user.value("username", "")},
                {"nickname", user.value("nickname", "")}};
    }

    // The user a social account is bound to: a binding made here, or a sample account's
    // "social_accounts".
    std::optional<json> boundUser(const std::string& platform, const std::string& openId) const {
        std::string username;
        {
            std::lock_guard lock(mutex);
            if (auto it = socialBindings.find(platform + " " + openId); it != socialBindings.end())
                username = it->second;
        }
        for (const auto& user : accounts().value_or(json::array())) {
            if (!username.empty() && user.value("username", "") == username) return user;
            for (const auto& social : user.value("social_accounts", json::array())) {
                if (social.value("platform_name", "") == platform &&
                    social.value("open_id", "") == openId)
                    return user;
            }
        }
        return std::nullopt;
    }

    // Content files write "{BASE}" where the service's own address belongs (queue URLs, ...).
    std::string expandBase(std::string text) const {
        static const std::string marker = "{BASE}";
        const std::string base = "http://127.0.0.1:" + std::to_string(port.load());
        for (std::size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + base.size())) {
            text.replace(at, marker.size(), base);
        }
        return text;
    }

    // Answers a JSON content file, or 404.
    void answerFile(httplib::Response& res, std::string_view relativePath, bool withEtag) const {
        const auto bytes = content.read(relativePath);
        if (!bytes) return answerError(res, 404, "no such item");
        std::string body = expandBase(*bytes);
        if (withEtag) res.set_header("ETag", quotedEtag(body));
        res.set_content(std::move(body), "application/json; charset=utf-8");
    }

    void answerResource(httplib::Response& res, const std::string& id) const {
        if (!ContentStore::isResourceId(id)) return answerError(res, 404, "not a resource id");
        auto resource = content.resource(id);
        if (!resource) return answerError(res, 404, "no such resource");
        res.set_header("ETag", "\"" + ContentStore::md5Hex(resource->bytes) + "\"");
        res.set_header("Accept-Ranges", "bytes");
        // The status stays unset: the HTTP layer answers a Range request with 206 and the slice.
        res.set_content(std::move(resource->bytes), resource->contentType);
    }

    // --- overrides ---------------------------------------------------------------------------

    // The override that answers this request, counted as used (mutex held).
    std::optional<RouteOverride> takeOverride(const std::string& method, const std::string& path) {
        for (auto it = overrides.rbegin(); it != overrides.rend(); ++it) {
            if (!it->method.empty() && it->method != method) continue;
            if (!patternMatches(it->pattern, path)) continue;
            if (it->value.times == 0) continue;
            RouteOverride chosen = it->value;
            if (it->value.times > 0) --it->value.times;
            return chosen;
        }
        return std::nullopt;
    }

    // --- routing -----------------------------------------------------------------------------

    std::function<void(httplib::Request&, httplib::Response&)> wrap(Handler handler) {
        return [this, handler = std::move(handler)](const httplib::Request& req,
                                                    httplib::Response& res) {
            if (isAway()) {
                // Nothing is recorded and no route runs: the connection closes before any answer
                // is whole.
                res.set_content_provider(
                    16, "application/octet-stream",
                    [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            }
            if (bodyNestsDeeperThan(req, kMaxJsonDepth)) {
                return answerError(
                    res, 400,
                    "JSON body nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            }
            const RecordedRequest rec = makeRecord(req);
            auto logged = std::make_unique<RecordedRequest>(cutForLog(rec, logBodyBytes.load()));
            const std::size_t held = heldBytes(*logged);
            std::optional<RouteOverride> ov;
            std::vector<std::unique_ptr<RecordedRequest>> dropped;  // freed outside the lock
            dropped.reserve(1);
            {
                // Every request passes here: a short wait spins rather than sleeps.
                std::unique_lock lock(mutex, std::defer_lock);
                lockSoon(lock);
                logRecord(std::move(logged), held);
                trimLog(&dropped);
                if (!overrides.empty()) ov = takeOverride(req.method, req.path);
            }
            if (ov && ov->delaySeconds > 0) holdBack(ov->delaySeconds);
            if (ov && ov->status > 0) {
                answerError(res, ov->status, "answer forced by the test");
            } else {
                handler(Call{req, rec}, res);
            }
            if (ov && !ov->etag.empty()) res.set_header("ETag", ov->etag);
            if (ov) {
                for (const auto& [name, value] : ov->headers) {
                    res.headers.erase(name);
                    res.set_header(name, value);
                }
            }

            const bool ok = res.status == -1 || res.status == 200;
            if (ok && res.has_header("ETag") && req.has_header("If-None-Match") &&
                req.get_header_value("If-None-Match") == res.get_header_value("ETag")) {
                res.status = 304;
                res.body.clear();
                res.headers.erase("Content-Type");
                return;
            }
            if (ov && !ov->jsonBody.empty()) {
                res.set_content(ov->jsonBody, "application/json; charset=utf-8");
            }
            if (ov && ov->body == BodyFault::Truncated) {
                res.body = res.body.substr(0, res.body.size() / 2);
            } else if (ov && ov->body == BodyFault::NotJson) {
                res.set_content("<html><body>502 Bad Gateway</body></html>",
                                "application/json; charset=utf-8");
            }
            if (ov && ov->dropConnection) {
                // The headers promise a body that never comes: the provider refuses to write, and
                // the server closes the connection.
                const std::size_t length = std::max<std::size_t>(res.body.size(), 16);
                res.body.clear();
                res.set_content_provider(
                    length, "application/octet-stream",
                    [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            }
        };
    }

    // Requests with a body: the memory of a big one goes back to the system once its answer is
    // made.
    std::function<void(httplib::Request&, httplib::Response&)> withBody(Handler h) {
        return [handler = wrap(std::move(h))](httplib::Request& req, httplib::Response& res) {
            std::size_t held = req.body.size();
            for (const auto& [name, part] : req.files) held += part.content.size();
            handler(req, res);
            if (held >= kReturnMemoryAfterBytes) {
                std::string().swap(req.body);
                req.files.clear();
                returnFreeMemory();
            }
        };
    }

    void get(const std::string& pattern, Handler h) {
        addRoute("GET", pattern, wrap(std::move(h)));
    }
    void post(const std::string& pattern, Handler h) {
        addRoute("POST", pattern, withBody(std::move(h)));
    }
    void del(const std::string& pattern, Handler h) {
        addRoute("DELETE", pattern, withBody(std::move(h)));
    }
    void put(const std::string& pattern, Handler h) {
        addRoute("PUT", pattern, withBody(std::move(h)));
    }

    void installRoutes();
};

namespace {
// Identifier patterns used in routes: only safe characters can reach a handler.
const std::string kId = R"(([A-Za-z0-9_\-]{1,64}))";
const std::string kNumber = R"(([0-9]{1,18}))";
const std::string kResId = R"(([0-9A-Fa-f]{32}))";
}  // namespace

void Server::Impl::installRoutes() {
    // Ping server: the client lower-cases the body and compares it with "pong".
    get("/ping",
        [](const Call&, httplib::Response& res) { res.set_content("pong", "text/plain"); });

    // --- account ---------------------------------------------------------------------------
    post("/login", [this](const Call& call, httplib::Response& res) {
        const std::string username = call.rec.formValue("username");
        const std::string password = call.rec.formValue("password");
        std::string name = username;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (const double wait = beginLoginCheck(name); wait > 0) {
            // Refused without looking at the password: a guess learns nothing while it waits.
            res.set_header("Retry-After", std::to_string(static_cast<long>(std::ceil(wait))));
            return answerJson(res, json{{"code", "TOO_MANY_ATTEMPTS"},
                                        {"msg", "密码错误次数过多，请稍后再试"},
                                        {"retry_after", std::ceil(wait)}});
        }
        const auto users = accounts();
        if (users && users->is_array()) {
            for (const auto& user : *users) {
                if (!equalsIgnoringCase(user.value("username", ""), username)) continue;
                if (user.value("password", "") != password) break;
                endLoginCheck(name, true);
                // Each edition names itself in its User-Agent; an account of the other kind is
                // refused the way a wrong password is, with a message the login screen shows.
                const std::string edition = clientEdition(call.rec.header("User-Agent"));
                const std::string role = user.value("user_role", "");
                if (edition == "teacher" && role == "student")
                    return answerJson(res,
                                      json{{"code", "USER_ROLE_ERROR"},
                                           {"msg", "学生帐号不能登录教师版，请使用学生版登录"}});
                if (edition == "student" && role == "teacher")
                    return answerJson(res,
                                      json{{"code", "USER_ROLE_ERROR"},
                                           {"msg", "教师帐号不能登录学生版，请使用教师版登录"}});
                const std::string token = issueToken(user.value("username", ""));
                json answer = {
                    {"code", "success"},
                    {"msg", user.value("requirePasswordChange", false) ? "请修改初始密码" : ""},
                    {"access_token", token},
                    {"id", user.value("id", 0)},
                    {"username", user.value("username", "")},
                    {"nickname", user.value("nickname", "")},
                    {"requirePasswordChange", user.value("requirePasswordChange", false)}};
                return answerJson(res, answer);
            }
        }
        // The login screen shows "msg" for any code other than "success"; a 401 would be taken for
        // an expired session by the client, so a wrong password is an ordinary answer.
        endLoginCheck(name, false);
        answerJson(res, json{{"code", "PASSWORD_ERROR"}, {"msg", "用户名或密码错误"}});
    });

    // A reset mail goes only to an address some account uses; any other address is refused in
    // the answer, the way the login refuses a wrong password.
    post("/accounts/password/reset", [this](const Call& call, httplib::Response& res) {
        const std::string address = call.rec.formValue("q");
        if (!address.empty()) {
            for (const auto& user : accounts().value_or(json::array())) {
                if (equalsIgnoringCase(user.value("email", ""), address))
                    return answerJson(res, json{{"code", "success"}, {"msg", ""}});
            }
        }
        answerJson(res, json{{"code", "EMAIL_NOT_FOUND"}, {"msg", "该邮箱没有注册过皮林诺账号"}});
    });

    // A new account keeps the name and password exactly as sent; "/login" takes them from then
    // on. A name already in use (by any account's name or address, in any letter case) is
    // refused with a "msg" the registration screen shows.
    post("/signup", [this](const Call& call, httplib::Response& res) {
        const std::string username = call.rec.formValue("username");
        const std::string password = call.rec.formValue("password");
        if (username.empty() || password.empty())
            return answerJson(res, json{{"status", "fail"}, {"msg", "用户名和密码不能为空"}});
        std::lock_guard lock(signupMutex);
        for (const auto& account : accounts().value_or(json::array())) {
            if (equalsIgnoringCase(account.value("username", ""), username) ||
                equalsIgnoringCase(account.value("email", ""), username))
                return answerJson(res, json{{"status", "fail"}, {"msg", "该邮箱已被注册"}});
        }
        std::lock_guard stateLock(mutex);
        const int id = 5001 + static_cast<int>(signedUpAccounts.size());
        const std::string nickname = call.rec.formValue("nickname");
        // The avatar's object key becomes the address the storage serves it from, as for
        // "/user/profile".
        std::string figure = call.rec.formValue("figure_url");
        if (!figure.empty())
            figure = "http://" + call.rec.header("Host") + ObjectStorage::kRoutePrefix +
                     "/pelinor-local/" + figure;
        // The student edition registers students; any other client, teachers.
        const bool student = clientEdition(call.rec.header("User-Agent")) == "student";
        json account = newAccount(id, username, student ? "student" : "teacher", "email");
        account["password"] = password;
        account["nickname"] = nickname;
        account["email"] = username;
        account["figure_url"] = figure;
        signedUpAccounts.push_back(std::move(account));
        answerJson(res, json{{"status", "success"}, {"id", id}, {"username", username}});
    });

    // Social login (the contract is described in StudentRoutes.h).
    post("/openid/after_bind", [this](const Call& call, httplib::Response& res) {
        const std::string openId = call.rec.formValue("open_id");
        const std::string platform = call.rec.formValue("platform_name");
        if (openId.empty() || platform.empty() || call.rec.formValue("access_token").empty())
            return answerJson(res, json{{"code", "PARAM_ERROR"}, {"msg", "缺少第三方帐号信息"}});
        if (auto user = boundUser(platform, openId)) return answerJson(res, loginAnswer(*user));
        answerJson(res, json{{"code", "need_bind"}, {"msg", ""}});
    });
    post("/openid/bind", [this](const Call& call, httplib::Response& res) {
        const std::string openId = call.rec.formValue("open_id");
        const std::string platform = call.rec.formValue("platform_name");
        if (openId.empty() || platform.empty())
            return answerJson(res, json{{"code", "PARAM_ERROR"}, {"msg", "缺少第三方帐号信息"}});
        std::lock_guard bindLock(signupMutex);
        if (auto user = boundUser(platform, openId)) return answerJson(res, loginAnswer(*user));
        const std::string oldId = call.rec.formValue("id");
        if (!oldId.empty()) {
            for (const auto& user : accounts().value_or(json::array())) {
                const json id = user.value("id", json());
                const std::string idText = id.is_number_integer()
                                               ? std::to_string(id.get<long long>())
                                               : (id.is_string() ? id.get<std::string>() : "");
                if (idText != oldId) continue;
                // Joining an existing account hands out its login: only that account's own
                // signed-in user may do it, or anybody knowing an id would sign in as it.
                if (!equalsIgnoringCase(accountOfToken(call.rec.queryValue("access_token")),
                                        user.value("username", "")))
                    return answerError(res, 403, "binding an existing account needs its login");
                {
                    std::lock_guard lock(mutex);
                    socialBindings[platform + " " + openId] = user.value("username", "");
                }
                return answerJson(res, loginAnswer(user));
            }
            return answerJson(res, json{{"code", "USER_NOT_FOUND"}, {"msg", "没有这个用户"}});
        }
        json user;
        {
            std::lock_guard lock(mutex);
            const int id = 5001 + static_cast<int>(signedUpAccounts.size());
            const std::string username = platform + "_" + openId;
            user = newAccount(id, username, "student", platform == "qzone" ? "qzone" : "weixin");
            user["nickname"] = call.rec.formValue("nickname");
            user["figure_url"] = call.rec.formValue("figure_url");
            user["gift"] = json::array({"lesson_convert_score"});
            user["score"] = 0;
            user["first_login"] = 1;
            signedUpAccounts.push_back(user);
            socialBindings[platform + " " + openId] = username;
        }
        answerJson(res, loginAnswer(user));
    });

    get("/user/me", [this](const Call& call, httplib::Response& res) {
        auto user = requireUser(call, res);
        if (!user) return;
        json profile = *user;
        profile.erase("password");
        profile.erase("access_token");
        profile.erase("requirePasswordChange");
        profile.erase("social_accounts");
        if (profile.value("user_role", "") == "student") students->addProfileFields(profile);
        res.set_content(expandBase(profile.dump(-1, ' ', false, json::error_handler_t::replace)),
                        "application/json; charset=utf-8");
    });

    get("/config", [this](const Call& call, httplib::Response& res) {
        if (requireUser(call, res)) answerFile(res, "config.json", false);
    });
    get("/info",
        [this](const Call&, httplib::Response& res) { answerFile(res, "info.json", false); });
    get("/ip", [](const Call& call, httplib::Response& res) {
        answerJson(res,
                   json{{"ip", call.req.remote_addr.empty() ? "127.0.0.1" : call.req.remote_addr}});
    });

    // --- catalogue, books, courses ----------------------------------------------------------
    get("/catalog", [this](const Call& call, httplib::Response& res) {
        if (requireUser(call, res)) answerFile(res, "catalogs.json", true);
    });
    get("/report/catalog/course/finished", [this](const Call& call, httplib::Response& res) {
        if (requireUser(call, res)) answerFile(res, "catalog_counts.json", false);
    });
    get("/book", [this](const Call& call, httplib::Response& res) {
        if (!requireUser(call, res)) return;
        const std::string catalogId = call.rec.queryValue("catalog_id");
        if (!ContentStore::isSafeSegment(catalogId))
            return answerError(res, 400, "catalog_id required");
        const auto shelves = loadJson("books.json");
        if (!shelves || !shelves->is_object() || !shelves->contains(catalogId)) {
            return answerJson(res, json::array());
        }
        const std::string body =
            (*shelves)[catalogId].dump(-1, ' ', false, json::error_handler_t::replace);
        res.set_header("ETag", quotedEtag(body));
        res.set_content(body, "application/json; charset=utf-8");
    });
    get("/book/" + kNumber, [this](const Call& call, httplib::Response& res) {
        if (requireUser(call, res)) answerFile(res, "books/" + call.capture(1) + ".json", false);
    });
    get("/course/" + kId + "/data", [this](const Call& call, httplib::Response& res) {
        if (requireUser(call, res))
            answerFile(res, "courses/" + call.capture(1) + ".resources.json", false);
    });
    // Recommended courses of a catalog: the service's own choice without a group, a class's list
    // with one; a catalog or class without a list answers an empty one.
    // A class's list is its teacher's: any other account is told there is no such class.
    auto recommendations = [this](const Call& call, httplib::Response& res, bool withGroup) {
        const auto user = requireUser(call, res);
        if (!user) return;
        const auto lists = loadJson("recommend.json");
        const std::string catalog = call.capture(1);
        const std::string group = withGroup ? call.capture(2) : std::string("all");
        if (withGroup) {
            std::int64_t classId = 0;
            const auto [end, ec] =
                std::from_chars(group.data(), group.data() + group.size(), classId);
            const bool mine = ec == std::errc() && end == group.data() + group.size() &&
                              user->value("user_role", "") == "teacher" && ownsClass &&
                              ownsClass(user->value("id", std::int64_t{0}), classId);
            if (!mine) return answerError(res, 404, "no such class");
        }
        json courses = json::array();
        if (lists && lists->is_object() && lists->contains(catalog) &&
            (*lists)[catalog].is_object() && (*lists)[catalog].contains(group)) {
            courses = (*lists)[catalog][group];
        }
        const std::string body =
            json{{"courses", courses}}.dump(-1, ' ', false, json::error_handler_t::replace);
        res.set_header("ETag", quotedEtag(body));
        res.set_content(body, "application/json; charset=utf-8");
    };
    get("/course/teacher/catalog/" + kId,
        [recommendations](const Call& call, httplib::Response& res) {
            recommendations(call, res, false);
        });
    get("/course/teacher/catalog/" + kId + "/group/" + kId,
        [recommendations](const Call& call, httplib::Response& res) {
            recommendations(call, res, true);
        });

    // Teacher and student course data; resources below them come from the data server.
    get("/teacher/exercise/" + kId, [this](const Call& call, httplib::Response& res) {
        if (requireUserOfRole(call, res, "teacher"))
            answerFile(res, "courses/" + call.capture(1) + ".json", false);
    });
    // A student's publication holds the lesson's study pages under "courses" and the items of its
    // exercise modules under "exercises". Most sample lessons were written for the teacher, whose
    // course data holds every page under "exercises": a lesson without "courses" reaches the
    // student with those pages as its study part, in their order.
    get("/student/publication/" + kId, [this](const Call& call, httplib::Response& res) {
        if (!requireUserOfRole(call, res, "student")) return;
        const std::string path = "courses/" + call.capture(1) + ".json";
        auto doc = loadJson(path);
        if (!doc || !doc->is_object() || doc->contains("courses") || !doc->contains("exercises"))
            return answerFile(res, path, false);
        (*doc)["courses"] = std::move((*doc)["exercises"]);
        doc->erase("exercises");
        res.set_content(expandBase(doc->dump(-1, ' ', false, json::error_handler_t::replace)),
                        "application/json; charset=utf-8");
    });
    auto resourceHandler = [this](std::size_t group) {
        return [this, group](const Call& call, httplib::Response& res) {
            answerResource(res, call.capture(group));
        };
    };
    get("/teacher/exercise/" + kId + "/data/" + kResId, resourceHandler(2));
    get("/student/publication/" + kId + "/data/" + kResId, resourceHandler(2));
    get("/res/" + kResId, resourceHandler(1));

    // A teacher's saved preference is answered until the server stops; before the first save
    // the sample file stands for it.
    get("/teacher/preference", [this](const Call& call, httplib::Response& res) {
        auto user = requireUserOfRole(call, res, "teacher");
        if (!user) return;
        std::optional<json> saved;
        {
            std::lock_guard lock(mutex);
            auto found = teacherPreferences.find(user->value("id", json()).dump());
            if (found != teacherPreferences.end()) saved = found->second;
        }
        if (saved) return answerJson(res, *saved);
        answerFile(res, "preference.json", false);
    });
    post("/teacher/preference", [this](const Call& call, httplib::Response& res) {
        auto user = requireUserOfRole(call, res, "teacher");
        if (!user) return;
        const std::string grade = call.rec.formValue("fit_grade");
        if (grade.empty()) return answerError(res, 400, "fit_grade is missing");
        const std::vector<std::string> levels = call.rec.formValues("difficulties");
        for (const std::string& level : levels) {
            const bool digits = !level.empty() && level.size() < 4 &&
                                level.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(level) < 1)
                return answerError(res, 400, "difficulties must be level numbers");
        }
        json answer = {{"fit_grade", grade},
                       {"relation_material", call.rec.formValue("relation_material")},
                       {"difficulties", levels}};
        {
            std::lock_guard lock(mutex);
            teacherPreferences[user->value("id", json()).dump()] = answer;
        }
        answerJson(res, answer);
    });

    // Exam base: a course's exam items.
    get("/pebase/lesson/" + kId + "/challenge", [this](const Call& call, httplib::Response& res) {
        if (!requireUser(call, res)) return;
        // An exam a teacher built in this run stands before the sample file.
        if (auto built = examReleases->items(call.capture(1))) return answerJson(res, *built);
        answerFile(res, "exams/" + call.capture(1) + ".json", true);
    });

    // --- asset server: http://<assetHost>/res/... ---------------------------------------------
    get("/assets/res/(.+)", [this](const Call& call, httplib::Response& res) {
        const std::string subPath = call.capture(1);
        const auto bytes = content.asset(subPath);
        if (!bytes) return answerError(res, 404, "no such file");
        const std::size_t dot = subPath.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : subPath.substr(dot + 1);
        res.set_content(*bytes, ContentStore::contentTypeForExtension(ext));
    });

    // --- the score page of the service's web site, looked up by the student's id ------------
    get("/wechat/lookup", [this](const Call& call, httplib::Response& res) {
        const std::string id = call.rec.queryValue("id");
        std::int64_t number = -1;
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
        const json* student = nullptr;
        const json users = accounts().value_or(json::array());
        if (!id.empty() && ec == std::errc() && end == id.data() + id.size()) {
            for (const auto& user : users)
                if (user.is_object() && user.value("id", std::int64_t{-1}) == number &&
                    user.value("user_role", "") == "student")
                    student = &user;
        }
        const std::string type = "text/html; charset=utf-8";
        if (!student) {
            res.status = 404;
            res.set_content(scorePageNotFoundHtml(), type);
            return;
        }
        res.set_content(scorePageHtml(*student, students->scoreCard(*student)), type);
    });

    // --- web pages: the service's pages the app shows in its web views (content/web/...) -----
    get("/web/(.+)", [this](const Call& call, httplib::Response& res) {
        const std::string subPath = call.capture(1);
        if (!ContentStore::isSafeSubPath(subPath)) return answerError(res, 404, "no such page");
        const auto bytes = content.read("web/" + subPath);
        if (!bytes) return answerError(res, 404, "no such page");
        const std::size_t dot = subPath.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : subPath.substr(dot + 1);
        res.set_content(*bytes, ext == "html" ? std::string("text/html; charset=utf-8")
                                              : ContentStore::contentTypeForExtension(ext));
    });

    // Cached uploads: JSON records with their record id in "Request-ID"; the answer echoes it.
    for (const char* path : {"/event/statistic/lesson", "/user/gem/push", "/event/behavior/push"}) {
        post(path, [this](const Call& call, httplib::Response& res) {
            if (!requireUser(call, res)) return;
            if (json::parse(call.rec.body, nullptr, false).is_discarded())
                return answerError(res, 400, "body is not JSON");
            answerJson(res,
                       json{{"code", "success"}, {"requestId", call.rec.header("Request-ID")}});
        });
    }

    // Cloud message queue: POST <queueURL()>/<queue name>/messages.
    post("/queue/(.+/messages)", [this](const Call& call, httplib::Response& res) {
        // The app events it carries move the students' study time.
        const RestReply reply =
            queue.post(call.rec, "/" + call.capture(1), [this](const std::string& text) {
                students->takeAppEvents(json::parse(text, nullptr, false),
                                        accounts().value_or(json::array()));
            });
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        res.set_content(reply.body, reply.contentType);
    });
    // --- object storage: signed policy uploads, fetched back by key -----------------------------
    const std::string bucket = R"(([a-z0-9][a-z0-9\-]{1,62}))";
    post(std::string(ObjectStorage::kRoutePrefix) + "/" + bucket + "/?",
         [this](const Call& call, httplib::Response& res) {
             ObjectStorage::Upload upload;
             upload.method = call.req.method;
             upload.bucket = call.capture(1);
             // The client signs the path as it sent it, before any decoding.
             upload.path = call.req.target.substr(0, call.req.target.find('?'));
             upload.headers = call.rec.headers;
             for (const auto& [name, part] : call.req.files) {
                 if (!part.filename.empty() || name == "file") {
                     upload.hasFile = true;
                     upload.fileBytes = part.content;
                     upload.fileContentType = part.content_type;
                 } else {
                     upload.fields.emplace_back(name, part.content);
                 }
             }
             const std::string key = [&] {
                 for (const auto& [name, v] : upload.fields)
                     if (name == "key") return v;
                 return std::string();
             }();
             const std::string location = "http://127.0.0.1:" + std::to_string(port.load()) +
                                          ObjectStorage::kRoutePrefix + "/" + upload.bucket + "/" +
                                          key;
             const auto answer = storage.post(
                 upload,
                 std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                     .count(),
                 location);
             res.status = answer.status;
             res.set_content(answer.xml, "application/xml");
         });
    get(std::string(ObjectStorage::kRoutePrefix) + "/" + bucket + "/(.+)",
        [this](const Call& call, httplib::Response& res) {
            const auto object = storage.object(call.capture(1), call.capture(2));
            if (!object) {
                res.status = 404;
                return res.set_content(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>NoSuchKey</Code>"
                    "<Message>The specified key does not exist.</Message></Error>",
                    "application/xml");
            }
            res.set_content(object->bytes, object->contentType.empty() ? "application/octet-stream"
                                                                       : object->contentType);
        });

    // Sample answers of the remaining account, device, chat, audit and teacher routes.
    std::vector<RestRoute> routes = restRoutes(
        [students = students](const json& account, std::int64_t increment,
                              const std::string& requestId) {
            return students->addCoins(account, increment, requestId);
        },
        push,
        [this](const std::string& token) -> std::optional<std::int64_t> {
            const auto user = userForToken(token);
            if (!user) return std::nullopt;
            return user->value("id", std::int64_t{0});
        },
        audits);
    // A route of one family refuses the other kind of account (403); a path both families
    // serve is open to both.
    TeachesStudent teaches;
    std::vector<RestRoute> teacherFamily = teacherRoutes(
        content, examReleases, students,
        [this](const std::string& token) { return accountOfToken(token); }, &teaches, &ownsClass);
    for (RestRoute& route : teacherFamily) route.role = "teacher";
    // A lesson a teacher releases is a notice for each student it goes to.
    for (RestRoute& route : teacherFamily) {
        if (route.method != "POST" || route.pattern != "/course/recommend/manual" ||
            !route.accountHandler)
            continue;
        route.accountHandler = [inner = std::move(route.accountHandler), push = push](
                                   const RecordedRequest& rec, const json& account,
                                   const json& accounts) {
            RestReply answer = inner(rec, account, accounts);
            const json body = json::parse(answer.body, nullptr, false);
            if (answer.status != 200 || !body.is_object() || body.value("code", "") != "success")
                return answer;
            const std::string teacher = account.value("nickname", account.value("username", ""));
            for (const auto& user : rec.formValues("user_ids")) {
                std::int64_t id = 0;
                const auto [end, ec] = std::from_chars(user.data(), user.data() + user.size(), id);
                if (ec != std::errc() || end != user.data() + user.size()) continue;
                push->notify(id,
                             {{"type", "COURSE_RECOMMEND"},
                              {"source",
                               {{"id", account.value("id", std::int64_t{0})}, {"type", "TEACHER"}}},
                              {"lesson_ids", rec.formValues("lesson_ids")}},
                             "新课程", teacher + "给你布置了新课程，快去学习吧");
            }
            return answer;
        };
    }
    // A teacher's answer to an application is a notice for the student.
    for (RestRoute& route : teacherFamily) {
        const bool accept = route.pattern.ends_with("/accept");
        if (route.method != "POST" || !route.accountHandler ||
            !(accept || route.pattern.ends_with("/reject")))
            continue;
        route.accountHandler = [inner = route.accountHandler, push = push, accept](
                                   const RecordedRequest& rec, const json& account,
                                   const json& accounts) {
            RestReply answer = inner(rec, account, accounts);
            const json body = json::parse(answer.body, nullptr, false);
            if (answer.status != 200 || !body.is_object() || body.value("code", "") != "success")
                return answer;
            const std::string teacher = account.value("nickname", account.value("username", ""));
            json notice = {
                {"type", accept ? "USER_RELATIONSHIP_PASS" : "USER_RELATIONSHIP_DENY"},
                {"source", {{"id", account.value("id", std::int64_t{0})}, {"type", "TEACHER"}}},
                {"username", account.value("username", "")},
                {"nickname", teacher},
                {"realName", account.value("realname", "")},
                {"figureUrl", account.value("figure_url", "")}};
            push->notify(body.value("id", std::int64_t{0}), std::move(notice), "申请结果",
                         teacher + (accept ? "通过了你的申请" : "拒绝了你的申请"));
            return answer;
        };
    }
    std::vector<RestRoute> studentOnly;
    std::vector<RestRoute> studentFamily = studentRoutes(content, students);
    for (RestRoute& r : submissionRoutes(submissions, students))
        studentFamily.push_back(std::move(r));
    std::set<std::pair<std::string, std::string>> studentServes;
    for (const RestRoute& r : studentFamily) studentServes.insert({r.method, r.pattern});
    for (RestRoute& studentRoute : studentFamily) {
        auto same = std::find_if(teacherFamily.begin(), teacherFamily.end(), [&](const auto& r) {
            return r.method == studentRoute.method && r.pattern == studentRoute.pattern;
        });
        if (same == teacherFamily.end()) {
            studentRoute.role = "student";
            studentOnly.push_back(std::move(studentRoute));
        } else {
            // A path both families serve (histories, achievements, applications): what students
            // did lives in the student family, the teacher's sample data in the teacher family.
            *same = RestRoute{
                same->method,
                same->pattern,
                true,
                {},
                [teacher = *same, student = studentRoute, teaches](
                    const RecordedRequest& rec, const json& account, const json& accounts) {
                    auto answer = [&](const RestRoute& side) {
                        return side.accountHandler ? side.accountHandler(rec, account, accounts)
                                                   : side.handler(rec, {rec.path});
                    };
                    // A teacher asking about one student ("user_id") reads that student's records
                    // when he teaches him; a student without any (or without an account here) has
                    // the sample statistics of the teacher family. A student reads only his own.
                    const bool isStudent = account.value("user_role", "") == "student";
                    if (isStudent && !rec.hasQuery("user_id")) return answer(student);
                    if (rec.hasQuery("user_id")) {
                        std::int64_t id = 0;
                        const std::string text = rec.queryValue("user_id");
                        const auto [end, ec] =
                            std::from_chars(text.data(), text.data() + text.size(), id);
                        const std::int64_t me = account.value("id", std::int64_t{0});
                        if (ec != std::errc() || end != text.data() + text.size() ||
                            (isStudent ? id != me : !teaches(me, id)))
                            return RestReply{
                                404,
                                json{{"code", "NOT_FOUND"}, {"msg", "不是你的学生"}}.dump(),
                                "application/json; charset=utf-8",
                                {}};
                        if (isStudent) return answer(student);
                        RestReply own = answer(student);
                        const json body = json::parse(own.body, nullptr, false);
                        auto emptyList = [&](const char* key) {
                            return body.is_object() && body.contains(key) && body[key].is_array() &&
                                   body[key].empty();
                        };
                        if (own.status == 200 && !emptyList("course_date") &&
                            !emptyList("course_history"))
                            return own;
                        RestReply sample = answer(teacher);
                        return sample.status == 200 ? sample : own;
                    }
                    // A teacher's list also holds what students did in this run (their
                    // applications), after the sample entries.
                    RestReply mine = answer(teacher);
                    const RestReply theirs = answer(student);
                    json list = json::parse(mine.body, nullptr, false);
                    const json more = json::parse(theirs.body, nullptr, false);
                    if (mine.status == 200 && theirs.status == 200 && list.is_array() &&
                        more.is_array() && !more.empty()) {
                        list.insert(list.end(), more.begin(), more.end());
                        mine.body = list.dump();
                    }
                    return mine;
                }};
        }
    }
    // A shared route the teacher family also serves (the chat friends) answers teachers from
    // the family, students too when the student family serves it, and everyone else as before.
    for (RestRoute& shared : routes) {
        auto same = std::find_if(teacherFamily.begin(), teacherFamily.end(), [&](const auto& r) {
            return r.method == shared.method && r.pattern == shared.pattern;
        });
        if (same == teacherFamily.end()) continue;
        const bool forStudents = studentServes.count({shared.method, shared.pattern}) > 0;
        shared = RestRoute{
            shared.method,
            shared.pattern,
            true,
            {},
            [teacher = *same, other = shared, forStudents](
                const RecordedRequest& rec, const json& account, const json& accounts) {
                const std::string role = account.value("user_role", "");
                const RestRoute& side =
                    role == "teacher" || (forStudents && role == "student") ? teacher : other;
                return side.accountHandler ? side.accountHandler(rec, account, accounts)
                                           : side.handler(rec, {rec.path});
            }};
        teacherFamily.erase(same);
    }
    routes.insert(routes.end(), teacherFamily.begin(), teacherFamily.end());
    routes.insert(routes.end(), studentOnly.begin(), studentOnly.end());
    for (const RestRoute& route : routes) {
        Handler handler = [this, route](const Call& call, httplib::Response& res) {
            std::optional<json> account;
            if (route.needsToken || route.accountHandler) {
                account = requireUserOfRole(call, res, route.role);
                if (!account) return;
            }
            std::vector<std::string> captures;
            for (std::size_t i = 0; i < call.req.matches.size(); ++i)
                captures.push_back(call.capture(i));
            const RestReply reply =
                route.accountHandler
                    ? route.accountHandler(call.rec, *account, accounts().value_or(json::array()))
                    : route.handler(call.rec, captures);
            if (reply.status != 200) res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            res.set_content(reply.body, reply.contentType);
        };
        if (route.method == "GET") get(route.pattern, handler);
        if (route.method == "POST") post(route.pattern, handler);
        if (route.method == "DELETE") del(route.pattern, handler);
    }

    // Anything else: 404, recorded like every other request.
    const std::string any = "/.*";
    const Handler notFound = [](const Call&, httplib::Response& res) {
        answerError(res, 404, "no such route");
    };
    get(any, notFound);
    post(any, notFound);
    del(any, notFound);
    put(any, notFound);
}

Server::Server(std::string contentRoot)
    : impl_(std::make_unique<Impl>(contentRoot.empty() ? defaultContentRoot()
                                                       : std::move(contentRoot))) {}

Server::~Server() {
    stop();
}

std::string Server::defaultContentRoot() {
    return PELINOR_DEVSERVER_CONTENT_DIR;
}

bool Server::start(int port) {
    if (impl_->running) return false;
    impl_->setStopping(false);
    impl_->routes.clear();
    impl_->installRoutes();
    impl_->listener.setIdleSeconds(idleSeconds_);
    const int bound = impl_->listener.start(
        port, kWorkers, [impl = impl_.get()](httplib::Request& req, httplib::Response& res) {
            impl->dispatch(req, res);
        });
    if (bound <= 0 || (port != 0 && bound != port)) {
        impl_->listener.stop();
        return false;
    }
    impl_->port = bound;
    impl_->running = true;
    return true;
}

void Server::stop() {
    if (!impl_->running) return;
    impl_->setStopping(true);
    impl_->listener.stop();
    impl_->running = false;
    impl_->port = 0;
}

void Server::setLoginClock(std::function<double()> now) {
    impl_->loginClock = std::move(now);
}

void Server::setAway(bool away) {
    impl_->away = away;
}
void Server::setAwaySwitch(std::string path) {
    impl_->awaySwitch = std::move(path);
}
bool Server::isAway() const {
    return impl_->isAway();
}

bool Server::isRunning() const {
    return impl_->running;
}
int Server::port() const {
    return impl_->port;
}
std::string Server::hostAndPort() const {
    return "127.0.0.1:" + std::to_string(impl_->port.load());
}
std::string Server::baseURL() const {
    return "http://" + hostAndPort();
}
std::string Server::assetHost() const {
    return hostAndPort() + "/assets";
}
std::string Server::examBaseURL() const {
    return baseURL() + "/pebase";
}
std::string Server::eventBaseURL() const {
    return baseURL() + "/event";
}
const std::string& Server::contentRoot() const {
    return impl_->rootText;
}

std::vector<RecordedRequest> Server::requests() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> out;
    out.reserve(impl_->log.size());
    for (const auto& [rec, held] : impl_->log) out.push_back(*rec);
    return out;
}

void Server::setLogLimits(std::size_t records, std::size_t bodyBytes, std::size_t totalBytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->logRecords = records;
    impl_->logBodyBytes = bodyBytes;
    impl_->logTotalBytes = totalBytes;
    auto log = std::exchange(impl_->log, {});
    impl_->clearLog();
    for (auto& [rec, held] : log) {
        auto cut = std::make_unique<RecordedRequest>(cutForLog(*rec, bodyBytes));
        const std::size_t cutHeld = heldBytes(*cut);
        impl_->logRecord(std::move(cut), cutHeld);
    }
    impl_->trimLog();
}

void Server::setRequestDeadline(double seconds) {
    impl_->listener.setRequestDeadline(seconds);
}

void Server::setSlowClientSeconds(double seconds) {
    impl_->listener.setFirstRequestSeconds(seconds);
}

std::size_t Server::loggedBytes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->logHeldBytes;
}

std::vector<RecordedRequest> Server::requestsTo(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> out;
    for (const auto& [rec, held] : impl_->log) {
        if (rec->path == path) out.push_back(*rec);
    }
    return out;
}

void Server::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->clearLog();
}

void Server::setOverride(const std::string& pathPattern, RouteOverride override,
                         const std::string& method) {
    std::lock_guard lock(impl_->mutex);
    auto& list = impl_->overrides;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Impl::OverrideEntry& e) {
                                  return e.pattern == pathPattern && e.method == method;
                              }),
               list.end());
    list.push_back(Impl::OverrideEntry{method, pathPattern, std::move(override)});
}

std::string Server::issueToken(const std::string& username) {
    const json users = impl_->accounts().value_or(json::array());
    for (const auto& user : users) {
        if (user.value("username", "") == username) return impl_->issueToken(username);
    }
    return {};
}

std::string Server::addAccount(const std::string& username, const std::string& role) {
    {
        std::lock_guard signupLock(impl_->signupMutex);
        for (const auto& account : impl_->accounts().value_or(json::array())) {
            if (equalsIgnoringCase(account.value("username", ""), username)) return {};
        }
        std::lock_guard lock(impl_->mutex);
        const int id = 5001 + static_cast<int>(impl_->signedUpAccounts.size());
        impl_->signedUpAccounts.push_back(Impl::newAccount(id, username, role, "email"));
    }
    return impl_->issueToken(username);
}

std::string Server::accountOfToken(const std::string& token) const {
    return impl_->accountOfToken(token);
}

std::string Server::queueURL() const {
    return baseURL() + "/queue";
}
SubmissionLedger& Server::submissions() const {
    return *impl_->submissions;
}

void Server::setReviewLeaders(std::set<std::string> names) {
    impl_->audits->setLeaders(std::move(names));
}

PushChannel& Server::pushChannel() const {
    return *impl_->push;
}

void Server::setPushChannelFile(std::string path) {
    impl_->push->setSettingsFile(std::move(path));
}

std::vector<QueueMessage> Server::queueMessages() const {
    return impl_->queue.messages();
}
void Server::clearQueueMessages() {
    impl_->queue.clear();
}
void Server::setQueueClock(std::function<double()> now) {
    impl_->queue.setClock(std::move(now));
}
void Server::refuseQueueDates(int times) {
    impl_->queue.refuseDates(times);
}

void Server::resetOverrides() {
    std::lock_guard lock(impl_->mutex);
    impl_->overrides.clear();
}

}  // namespace devserver
