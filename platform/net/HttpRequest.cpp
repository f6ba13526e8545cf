/*
 * Turns a request's settings into a Transfer for the shared engine and brings the answers back to
 * the main run loop. startAsynchronous copies the settings into the transfer's spec; the engine's
 * worker then calls the transfer's callbacks, which only post tasks. On the main loop those tasks
 * check generation_ and executing_ before deliverHeaders and deliverResult fill response_, consult
 * the cache and call the owner's callbacks. The blocking calls skip all of this and run a transfer
 * on the calling thread.
 */
#include "net/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/OutsideWork.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "net/HttpCache.h"
#include "net/HttpEngine.h"
#include "net/MultipartBody.h"
#include "net/URL.h"

namespace net {

namespace {

// Guards insecureHostStorage(). Both are function-local statics, so they are made on first use,
// whatever the order in which other statics are set up.
std::mutex& settingsMutex() {
    static std::mutex m;
    return m;
}
std::string& insecureHostStorage() {
    static std::string host;
    return host;
}

// Progress reported by the worker, gathered until the main loop takes it: a fast download makes
// one main-loop task per turn, not one per received chunk.
struct ProgressMailbox {
    // Held by the worker while it adds a report and by the main-loop task while it takes the sum.
    std::mutex mutex;
    // Bytes not yet passed on. It can go negative when the engine takes back the progress of an
    // attempt it is about to repeat.
    std::int64_t delta = 0;
    std::int64_t total = -1;
    std::int64_t sent = 0;
    // True while a task is queued that has not yet emptied the mailbox; reports made meanwhile
    // only update the numbers.
    bool posted = false;
};

}  // namespace

// The request has to be owned by a shared_ptr, since startAsynchronous, deliverResult and cancel
// call shared_from_this().
std::shared_ptr<HttpRequest> HttpRequest::create(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url)));
}

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)), userAgent_(defaultUserAgent()) {}

HttpRequest::~HttpRequest() {
    if (transfer_) HttpEngine::shared().cancel(transfer_);
}

// An explicit method wins. Otherwise the presence of a body decides, and a raw body that was set
// but is empty still counts, giving POST.
std::string HttpRequest::method() const {
    if (!method_.empty()) return method_;
    const bool hasBody = rawBody_.has_value() || !postValues_.empty() || !files_.empty();
    return hasBody ? "POST" : "GET";
}

// Upper case matters because the method is compared with "GET" exactly, here for the cache and in
// the engine for the choice of curl options.
void HttpRequest::setMethod(std::string method) {
    std::transform(method.begin(), method.end(), method.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    method_ = std::move(method);
}

void HttpRequest::addRequestHeader(std::string name, std::string value) {
    requestHeaders_.set(std::move(name), std::move(value));
}

// A raw body and form parts exclude each other, and the last one set wins: this drops the values
// and files, while adding a value or file drops the raw body.
void HttpRequest::setPostBody(std::vector<std::uint8_t> body) {
    rawBody_ = std::move(body);
    rawContentType_ = "application/octet-stream";
    postValues_.clear();
    files_.clear();
}

void HttpRequest::setPostBody(std::string_view body) {
    setPostBody(std::vector<std::uint8_t>(body.begin(), body.end()));
}

void HttpRequest::setJsonBody(const base::Value& value) {
    setPostBody(base::Json::write(value));
    // Has to follow setPostBody, which resets the type to application/octet-stream.
    rawContentType_ = "application/json";
}

// Keeps earlier values of the same key, so a key can be sent several times; setPostValue leaves
// just one.
void HttpRequest::addPostValue(std::string key, std::string value) {
    rawBody_.reset();
    postValues_.emplace_back(std::move(key), std::move(value));
}

void HttpRequest::setPostValue(std::string key, std::string value) {
    std::erase_if(postValues_, [&](const auto& pair) { return pair.first == key; });
    addPostValue(std::move(key), std::move(value));
}

void HttpRequest::addFile(std::string key, std::string path, std::string fileName,
                          std::string contentType) {
    // Only the path is kept here. The file is read when the request starts, so it must still exist
    // then, and a change made before that is what gets uploaded.
    rawBody_.reset();
    if (fileName.empty()) fileName = base::lastPathComponent(path);
    files_.push_back({std::move(key), std::move(path), std::move(fileName), std::move(contentType),
                      std::nullopt});
}

void HttpRequest::addData(std::string key, std::vector<std::uint8_t> data, std::string fileName,
                          std::string contentType) {
    rawBody_.reset();
    // The empty path is not used: buildPostBody takes the data whenever it is present.
    files_.push_back(
        {std::move(key), {}, std::move(fileName), std::move(contentType), std::move(data)});
}

// Picks the encoding: the raw body as it is, multipart as soon as there is one file, otherwise a
// URL-encoded form. With none of these, present stays unset, which differs from a body that is
// present but has no bytes.
HttpRequest::Body HttpRequest::buildPostBody() const {
    Body body;
    if (rawBody_) {
        body.present = true;
        body.bytes = *rawBody_;
        body.contentType = rawContentType_;
    } else if (!files_.empty()) {
        // The boundary is made once and kept, so building the body again for a later start uses
        // the same one.
        if (boundary_.empty())
            const_cast<HttpRequest*>(this)->boundary_ = MultipartBody().boundary();
        MultipartBody multipart(boundary_);
        for (const auto& [key, value] : postValues_) multipart.addField(key, value);
        for (const auto& part : files_) {
            std::vector<std::uint8_t> data;
            if (part.data) {
                data = *part.data;
            } else if (auto read = base::FileManager::readFile(part.path)) {
                data = std::move(*read);
            } else {
                // One unreadable file gives up the whole body; startAsynchronous then reports the
                // error and sends nothing.
                body.error = "Could not read the file " + part.fileName + " to upload";
                return body;
            }
            multipart.addFile(part.key, std::move(data), part.fileName, part.contentType);
        }
        body.present = true;
        body.bytes = multipart.bytes();
        body.contentType = multipart.contentType();
    } else if (!postValues_.empty()) {
        QueryBuilder form;
        for (const auto& [key, value] : postValues_) form.add(key, value);
        const std::string text = form.string();
        body.present = true;
        body.bytes.assign(text.begin(), text.end());
        body.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    }
    return body;
}

// Certificates are checked unless the URL's host is the configured development host; only there
// does validatesCertificate_ count, and unset it means no check. A setting of "dev.test" matches
// that host on whatever port, while "dev.test:8443" matches port 8443 alone.
bool HttpRequest::validatesSecureCertificate() const {
    const std::string devHost = insecureDevelopmentHost();
    if (devHost.empty()) return true;
    auto parsed = URL::parse(url_);
    if (!parsed) return true;
    const bool matches =
        equalsIgnoringCase(parsed->host(), devHost) ||
        equalsIgnoringCase(parsed->host() + ":" + std::to_string(parsed->port()), devHost);
    if (!matches) return true;
    return validatesCertificate_.value_or(false);
}

void HttpRequest::setInsecureDevelopmentHost(std::string host) {
    std::lock_guard lock(settingsMutex());
    insecureHostStorage() = std::move(host);
}

// A host set in the process takes precedence over the stored setting, and setting an empty one
// returns to it. The lock is released before Settings is asked.
std::string HttpRequest::insecureDevelopmentHost() {
    {
        std::lock_guard lock(settingsMutex());
        if (!insecureHostStorage().empty()) return insecureHostStorage();
    }
    return base::Settings::string("insecureDevelopmentHost");
}

std::string HttpRequest::defaultUserAgent() {
    std::string version = base::Bundle::main().shortVersion();
    if (version.empty()) version = "1.0";
    return "Pelinor/" + version + " (Linux)";
}

// For "/a/b.zip" this is "/a/b.zip.download". The name depends only on the destination, so a later
// start finds the partial file and can resume it, and being in the same directory the finished
// file can be renamed into place. Without a destination it is empty and the body stays in memory.
std::string HttpRequest::temporaryFileDownloadPath() const {
    return destinationPath_.empty() ? std::string() : destinationPath_ + ".download";
}

// completionHook_ is left alone, because cancel() still calls it after clearing these.
void HttpRequest::clearDelegates() {
    onResponseHeaders_ = nullptr;
    onFinished_ = nullptr;
    onFailed_ = nullptr;
    onUploadProgress_ = nullptr;
    onDownloadProgress_ = nullptr;
}

void HttpRequest::startAsynchronous() {
    if (executing_) return;
    executing_ = true;
    finished_ = false;
    cancelled_ = false;
    headersDelivered_ = false;
    response_ = {};
    // Marks the tasks of this start. If this start is 5, a cancel makes it 6 and the next start 7,
    // so a late task still carrying 5 is dropped even though the request is executing again.
    const std::uint64_t generation = ++generation_;
    auto self = shared_from_this();
    auto& loop = base::RunLoop::main();

    // Early failures are posted rather than delivered at once, so the callbacks run from the main
    // loop like those of a real answer, and a cancel before then suppresses them.
    auto failSoon = [&](HttpError error, std::string text) {
        HttpResponse r;
        r.error = error;
        r.errorText = std::move(text);
        loop.post([self, generation, r = std::move(r)]() mutable {
            if (self->generation_ == generation && self->executing_)
                self->deliverResult(std::move(r));
        });
    };

    if (!URL::parse(url_)) {
        failSoon(HttpError::InvalidRequest, "Unable to start HTTP connection: invalid URL");
        return;
    }
    Body body = buildPostBody();
    if (!body.error.empty()) {
        failSoon(HttpError::InvalidRequest, body.error);
        return;
    }

    auto transfer = std::make_shared<Transfer>();
    TransferSpec& spec = transfer->spec;
    spec.url = url_;
    spec.method = method();
    spec.headers = requestHeaders_;
    if (body.present) {
        // A Content-Type the caller set as a header wins over the one that goes with the body.
        if (!spec.headers.has("Content-Type")) spec.headers.set("Content-Type", body.contentType);
        spec.body = std::make_shared<const std::vector<std::uint8_t>>(std::move(body.bytes));
    }
    if (cachePolicy_ == CachePolicy::RevalidateFallbackToCache && cache_ && spec.method == "GET")
        cache_->addValidators(url_, spec.headers);
    // A scripted run or a test on a busy machine waits as long for the service as it does for the
    // screen; everywhere else the scale is 1.
    spec.timeoutSeconds = timeOutSeconds_ * base::realTimeLimitScale();
    spec.retriesOnTimeout = retriesOnTimeout_;
    spec.persistentConnection = persistent_;
    spec.verifyCertificate = validatesSecureCertificate();
    spec.userAgent = userAgent_;
    spec.destinationPath = destinationPath_;
    spec.temporaryPath = temporaryFileDownloadPath();
    spec.allowResume = allowResume_;

    // Every answer goes through the main loop and is dropped there when the request was cancelled
    // or restarted in the meantime.
    auto current = [self, generation] {
        // Both tests are needed: the generation rules out an earlier start, and executing_ rules
        // out tasks that arrive after this start's result, which leaves the generation unchanged.
        return self->generation_ == generation && self->executing_;
    };

    transfer->onHeaders = [&loop, self, current](int status, const HttpHeaders& headers) {
        // The headers are copied into the task, as the reference belongs to the engine's running
        // attempt.
        loop.post([self, current, status, headers] {
            if (current()) self->deliverHeaders(status, headers);
        });
    };
    auto download = std::make_shared<ProgressMailbox>();
    transfer->onDownloadProgress = [&loop, self, current, download](std::int64_t delta,
                                                                    std::int64_t total) {
        std::lock_guard lock(download->mutex);
        // Deltas are summed: chunks of 100 and 200 reported before the task runs arrive as one
        // call with 300. If the attempt is taken back before that too, the sum is 0 and no call is
        // made.
        download->delta += delta;
        download->total = total;
        if (download->posted) return;
        download->posted = true;
        loop.post([self, current, download] {
            std::int64_t d, t;
            {
                std::lock_guard lock(download->mutex);
                d = download->delta;
                t = download->total;
                download->delta = 0;
                // Cleared under the same lock as the numbers are taken, so a report that comes
                // just afterwards posts a new task and is not lost.
                download->posted = false;
            }
            if (!current() || d == 0 || !self->onDownloadProgress_) return;
            // Calling a copy lets the callback clear or replace onDownloadProgress_ while it runs.
            auto cb = self->onDownloadProgress_;
            cb(*self, d, t);
        });
    };
    auto upload = std::make_shared<ProgressMailbox>();
    transfer->onUploadProgress = [&loop, self, current, upload](std::int64_t sent,
                                                                std::int64_t total) {
        std::lock_guard lock(upload->mutex);
        // Unlike the download's delta, this is the total sent so far, so the newest value simply
        // replaces the last one.
        upload->sent = sent;
        upload->total = total;
        if (upload->posted) return;
        upload->posted = true;
        loop.post([self, current, upload] {
            std::int64_t s, t;
            {
                std::lock_guard lock(upload->mutex);
                s = upload->sent;
                t = upload->total;
                upload->posted = false;
            }
            if (!current() || !self->onUploadProgress_) return;
            auto cb = self->onUploadProgress_;
            cb(*self, s, t);
        });
    };
    transfer->onDone = [&loop, self, current](HttpResponse result) {
        loop.post([self, current, result = std::move(result)]() mutable {
            if (current()) self->deliverResult(std::move(result));
        });
    };
    // Has to be in place before start(), since the worker may finish the transfer at once.
    transfer->outsideWork = base::OutsideWork::begin();
    // The transfer's callbacks hold the request and the request holds the transfer, which keeps
    // both alive while it runs. deliverResult and cancel break the cycle by resetting transfer_.
    transfer_ = transfer;
    HttpEngine::shared().start(std::move(transfer));
}

// Runs for each attempt whose headers arrive, so a transfer that times out midway and is retried
// can call onResponseHeaders_ more than once.
void HttpRequest::deliverHeaders(int status, HttpHeaders headers) {
    // A 304 for a cached answer shows the stored answer's status and fields.
    if (status == 304 && cachePolicy_ == CachePolicy::RevalidateFallbackToCache && cache_) {
        if (auto entry = cache_->cachedResponse(url_)) {
            status = entry->status;
            headers = std::move(entry->headers);
        }
    }
    response_.status = status;
    response_.headers = std::move(headers);
    headersDelivered_ = true;
    if (auto cb = onResponseHeaders_) cb(*this);
}

// Settles the result against the cache first, then updates the state, then calls back. With the
// revalidating policy, a 304, a failed connection or a time-out is replaced by the stored answer,
// and a 200 is stored. Without a stored entry the 304 or the error goes through unchanged.
void HttpRequest::deliverResult(HttpResponse result) {
    if (cachePolicy_ == CachePolicy::RevalidateFallbackToCache && cache_ && method() == "GET") {
        const bool notModified = result.error == HttpError::None && result.status == 304;
        const bool noAnswer =
            result.error == HttpError::ConnectionFailure || result.error == HttpError::Timeout;
        if (notModified || noAnswer) {
            if (auto entry = cache_->cachedResponse(url_)) {
                // Saved across the reset, so the cached answer still tells how many attempts were
                // made.
                const int attempts = result.attempts;
                result = {};
                result.status = entry->status;
                result.headers = std::move(entry->headers);
                result.data = std::move(entry->data);
                result.fromCache = true;
                result.attempts = attempts;
            }
        } else if (result.error == HttpError::None && result.status == 200) {
            cache_->store(url_, result.status, result.headers, result.data);
        }
    }
    response_ = std::move(result);
    // The state is settled before any callback runs, so a callback may start the request again;
    // startAsynchronous returns at once while executing_ is set.
    executing_ = false;
    finished_ = true;
    transfer_.reset();

    // The request may be released by its own callback; keep it until the end of this call.
    auto self = shared_from_this();
    if (response_.error == HttpError::None) {
        // A cached answer that stands in for a failed connection may have had no headers
        // delivered, so they are announced here, ahead of onFinished_.
        if (!headersDelivered_) {
            headersDelivered_ = true;
            if (auto cb = onResponseHeaders_) cb(*this);
        }
        if (auto cb = onFinished_) cb(*this);
    } else {
        if (auto cb = onFailed_) cb(*this, response_.errorText);
    }
    // Runs after success and failure alike, once the owner's callback has returned.
    if (auto hook = completionHook_) hook(*this);
}

// Does nothing once the request has ended. The new generation makes tasks already queued drop
// themselves. The owner's callbacks are cleared, so onFailed_ is not called and they must be set
// again before a restart; only completionHook_ hears of the cancellation.
void HttpRequest::cancel() {
    if (!executing_) return;
    executing_ = false;
    finished_ = true;
    cancelled_ = true;
    ++generation_;
    if (transfer_) HttpEngine::shared().cancel(transfer_);
    transfer_.reset();
    clearDelegates();
    response_.error = HttpError::Cancelled;
    response_.errorText = "The request was cancelled";
    auto self = shared_from_this();
    if (auto hook = completionHook_) hook(*this);
}

HttpResponse HttpRequest::blockingGetAllowingMainThread(const std::string& url,
                                                        double timeOutSeconds,
                                                        const HttpHeaders& headers) {
    HttpResponse r;
    if (!URL::parse(url)) {
        r.error = HttpError::InvalidRequest;
        r.errorText = "Unable to start HTTP connection: invalid URL";
        return r;
    }
    // No callbacks, cache or retries are set up, so the returned response is the only report.
    Transfer transfer;
    transfer.spec.url = url;
    transfer.spec.headers = headers;
    transfer.spec.timeoutSeconds = timeOutSeconds * base::realTimeLimitScale();
    transfer.spec.userAgent = defaultUserAgent();
    // Never started; it only lends its certificate rule for this URL.
    auto probe = HttpRequest::create(url);
    transfer.spec.verifyCertificate = probe->validatesSecureCertificate();
    return HttpEngine::perform(transfer);
}

// On the main thread it returns InvalidRequest without sending anything, as waiting there would
// hold up the tasks posted to the main loop.
HttpResponse HttpRequest::blockingGet(const std::string& url, double timeOutSeconds,
                                      const HttpHeaders& headers) {
    if (base::RunLoop::main().isMainThread()) {
        HttpResponse r;
        r.error = HttpError::InvalidRequest;
        r.errorText = "A blocking request may not run on the main thread";
        return r;
    }
    return blockingGetAllowingMainThread(url, timeOutSeconds, headers);
}

// Waits for the worker thread to end. The engine does not start again: a later transfer is only
// marked cancelled and its callbacks are not called.
void HttpRequest::stopAllTransfers() {
    HttpEngine::shared().stop();
}

}  // namespace net
