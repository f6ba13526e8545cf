#pragma once
// net::HttpRequest: one HTTP request, run on the engine's worker thread, answered on the main run
// loop. Configure it, set the callbacks, then startAsynchronous(); or configure it now and start
// it later (after adding an If-None-Match, say).
//
// Callbacks, all on the main loop, in this order: onResponseHeaders (status and header fields,
// before any body), onDownloadProgress / onUploadProgress while data moves, then exactly one of
// onFinished (an answer came, whatever its status) or onFailed (no usable answer: connection
// failure, time-out after the retries, unreadable upload file, unwritable download file).
// After cancel() none of them runs, not even one whose answer already waits in the main loop's
// queue. The request keeps itself alive while it runs.
//
// Body: a raw body, a JSON body, or form values. Form values are sent URL-encoded (UTF-8,
// repeated keys allowed) until a file or data part is added; from then on the request is
// multipart/form-data with the text fields first and the file parts last. A request with a body
// and no method set is a POST; DELETE and PUT without a body send an empty one (Content-Length 0).
//
// Certificates are always checked, except for the one development host named by
// setInsecureDevelopmentHost() (or the "insecureDevelopmentHost" setting).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "net/HttpHeaders.h"
#include "net/HttpResponse.h"

namespace net {

class HttpCache;
struct Transfer;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
  public:
    enum class CachePolicy {
        None,                       // no cache
        RevalidateFallbackToCache,  // GET only: validators sent; 304 or no answer -> stored copy
    };

    using Callback = std::function<void(HttpRequest&)>;
    using FailureCallback = std::function<void(HttpRequest&, const std::string& error)>;
    using ProgressCallback = std::function<void(HttpRequest&, std::int64_t, std::int64_t)>;

    static std::shared_ptr<HttpRequest> create(std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // --- What to send -------------------------------------------------------------------------
    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }
    // "GET" (default), "POST", "PUT", "DELETE", "HEAD"; upper-cased.
    std::string method() const;
    void setMethod(std::string method);

    const HttpHeaders& requestHeaders() const { return requestHeaders_; }
    void addRequestHeader(std::string name, std::string value);  // replaces one of that name
    void removeRequestHeader(std::string_view name) { requestHeaders_.remove(name); }

    // A raw body; clears form values. Content type "application/octet-stream" unless a header says
    // otherwise.
    void setPostBody(std::vector<std::uint8_t> body);
    void setPostBody(std::string_view body);
    // The value as compact JSON, "Content-Type: application/json" unless a header says otherwise.
    void setJsonBody(const base::Value& value);

    // Form values (URL-encoded, or multipart text fields once a file is added).
    void addPostValue(std::string key, std::string value);  // keeps earlier values of the key
    void setPostValue(std::string key, std::string value);  // replaces them
    // File parts make the body multipart. The file is read when the request starts; an
    // unreadable file fails the request. Empty fileName: the file's own name; empty contentType:
    // guessed from the name.
    void addFile(std::string key, std::string path, std::string fileName = {},
                 std::string contentType = {});
    void addData(std::string key, std::vector<std::uint8_t> data, std::string fileName,
                 std::string contentType = {});

    // The body as it will go out and its content type (also what signing code hashes).
    // The multipart boundary is fixed per request, so this is stable.
    struct Body {
        std::vector<std::uint8_t> bytes;
        std::string contentType;  // "" when the request has no body
        bool present = false;
        std::string error;  // an upload file that could not be read
    };
    Body buildPostBody() const;

    // --- How
    // ---------------------------------------------------------------------------------------
    double timeOutSeconds() const { return timeOutSeconds_; }
    // Seconds without any progress after which the attempt counts as timed out.
    void setTimeOutSeconds(double seconds) { timeOutSeconds_ = seconds; }
    int numberOfTimesToRetryOnTimeout() const { return retriesOnTimeout_; }
    // Only time-outs are retried; refused connections and error statuses are not.
    void setNumberOfTimesToRetryOnTimeout(int count) { retriesOnTimeout_ = count < 0 ? 0 : count; }
    bool shouldAttemptPersistentConnection() const { return persistent_; }
    void setShouldAttemptPersistentConnection(bool on) { persistent_ = on; }

    // Whether this request checks the server's certificate. Only the development host may be
    // spared: for every other host this stays true whatever is set.
    bool validatesSecureCertificate() const;
    void setValidatesSecureCertificate(bool on) { validatesCertificate_ = on; }
    // "host" or "host:port"; "" falls back to the setting.
    static void setInsecureDevelopmentHost(std::string host);
    // The static value if set, else the "insecureDevelopmentHost" setting; "" for none.
    static std::string insecureDevelopmentHost();

    const std::string& userAgent() const { return userAgent_; }
    void setUserAgent(std::string agent) { userAgent_ = std::move(agent); }
    // "Pelinor/<bundle short version> (Linux)".
    static std::string defaultUserAgent();

    // The end of the process: every running transfer ends without a report and the engine's
    // worker stops; requests started or cancelled afterwards only mark themselves.
    static void stopAllTransfers();

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    const base::Value& userInfo() const { return userInfo_; }
    void setUserInfo(base::Value info) { userInfo_ = std::move(info); }

    // Download to a file: a 2xx body is written to "<path>.download" and renamed to path when
    // complete. With resume on, an existing partial file is continued with a Range request.
    const std::string& downloadDestinationPath() const { return destinationPath_; }
    void setDownloadDestinationPath(std::string path) { destinationPath_ = std::move(path); }
    std::string temporaryFileDownloadPath() const;
    bool allowResumeForFileDownloads() const { return allowResume_; }
    void setAllowResumeForFileDownloads(bool on) { allowResume_ = on; }

    void setCache(std::shared_ptr<HttpCache> cache) { cache_ = std::move(cache); }
    const std::shared_ptr<HttpCache>& cache() const { return cache_; }
    void setCachePolicy(CachePolicy policy) { cachePolicy_ = policy; }
    CachePolicy cachePolicy() const { return cachePolicy_; }

    // --- Callbacks
    // ---------------------------------------------------------------------------------
    void setOnResponseHeaders(Callback cb) { onResponseHeaders_ = std::move(cb); }
    void setOnFinished(Callback cb) { onFinished_ = std::move(cb); }
    void setOnFailed(FailureCallback cb) { onFailed_ = std::move(cb); }
    // (bytes sent so far, bytes to send)
    void setOnUploadProgress(ProgressCallback cb) { onUploadProgress_ = std::move(cb); }
    // (bytes received since the last call, expected total or -1). A resumed download first
    // reports the bytes already on disk, so the deltas add up to the file size. A retried
    // attempt first takes back what the failed attempt reported (a negative delta).
    void setOnDownloadProgress(ProgressCallback cb) { onDownloadProgress_ = std::move(cb); }
    void clearDelegates();

    // --- Running
    // ----------------------------------------------------------------------------------- Starts on
    // the worker thread; does nothing while already running. A finished request may be started
    // again.
    void startAsynchronous();
    // Stops the request; no callback of it runs afterwards. Does nothing when not running.
    void cancel();
    // Equal to cancel(): the callbacks are cleared as well.
    void clearDelegatesAndCancel() { cancel(); }

    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }  // finished or failed
    bool isCancelled() const { return cancelled_; }

    // --- The answer
    // -------------------------------------------------------------------------------
    int responseStatus() const { return response_.status; }
    const HttpHeaders& responseHeaders() const { return response_.headers; }
    const std::vector<std::uint8_t>& responseData() const { return response_.data; }
    std::string responseString() const { return response_.string(); }
    HttpError error() const { return response_.error; }
    const std::string& errorText() const { return response_.errorText; }
    bool didUseCachedResponse() const { return response_.fromCache; }
    int attempts() const { return response_.attempts; }
    const HttpResponse& response() const { return response_; }

    // A GET that blocks the calling thread until the answer or the time-out. For background
    // threads only: on the main thread it fails at once with InvalidRequest.
    static HttpResponse blockingGet(const std::string& url, double timeOutSeconds = 10,
                                    const HttpHeaders& headers = {});
    // The same without the main-thread guard, for short checks the caller has bounded.
    static HttpResponse blockingGetAllowingMainThread(const std::string& url, double timeOutSeconds,
                                                      const HttpHeaders& headers = {});

    // Hook for RequestQueue: called (on the main loop) once the request ends for any reason,
    // including cancel(); it is not cleared by clearDelegates().
    void setCompletionHook(std::function<void(HttpRequest&)> hook) {
        completionHook_ = std::move(hook);
    }

  private:
    explicit HttpRequest(std::string url);
    void deliverHeaders(int status, HttpHeaders headers);
    void deliverResult(HttpResponse result);
    void fail(HttpResponse result);
    void end();

    std::string url_;
    std::string method_;  // "" = GET, or POST once a body is set
    HttpHeaders requestHeaders_;
    std::optional<std::vector<std::uint8_t>> rawBody_;
    std::string rawContentType_;
    std::vector<std::pair<std::string, std::string>> postValues_;
    struct FilePart {
        std::string key, path, fileName, contentType;
        std::optional<std::vector<std::uint8_t>> data;
    };
    std::vector<FilePart> files_;
    std::string boundary_;

    double timeOutSeconds_ = 10;
    int retriesOnTimeout_ = 0;
    bool persistent_ = true;
    std::optional<bool> validatesCertificate_;
    std::string userAgent_;
    std::int64_t tag_ = 0;
    base::Value userInfo_;
    std::string destinationPath_;
    bool allowResume_ = false;
    std::shared_ptr<HttpCache> cache_;
    CachePolicy cachePolicy_ = CachePolicy::None;

    Callback onResponseHeaders_, onFinished_;
    FailureCallback onFailed_;
    ProgressCallback onUploadProgress_, onDownloadProgress_;
    std::function<void(HttpRequest&)> completionHook_;

    bool executing_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    bool headersDelivered_ = false;
    std::uint64_t generation_ = 0;  // answers of an earlier run or a cancelled one are dropped
    std::shared_ptr<Transfer> transfer_;
    HttpResponse response_;
};

}  // namespace net
