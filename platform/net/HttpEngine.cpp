#include "net/HttpEngine.h"

#include <curl/curl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/RunLoop.h"

namespace net {

namespace {

using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' ||
                     text[e - 1] == '\n'))
        --e;
    return std::string(text.substr(b, e - b));
}

constexpr long kReceiveBufferBytes = 128 * 1024;

std::int64_t fileSizeOrZero(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// One transfer while it runs: its curl handle and what the current attempt has received.
struct Active {
    std::shared_ptr<Transfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    int attempts = 0;
    bool skipResume = false;  // the server refused our range: start the file again
    SteadyClock::time_point lastActivity = SteadyClock::now();

    // The current attempt.
    int status = 0;
    HttpHeaders headers;
    bool bodyStarted = false;
    std::vector<std::uint8_t> data;
    std::FILE* file = nullptr;
    bool fileFailed = false;
    std::int64_t resumeOffset = 0;   // bytes of the partial file the attempt asked to skip
    std::int64_t reportedDelta = 0;  // download progress reported in this attempt
    std::int64_t expectedTotal = -1;
    curl_off_t lastUploadSent = -1;

    const TransferSpec& spec() const { return transfer->spec; }
    bool toFile() const { return !spec().destinationPath.empty(); }

    ~Active() { releaseHandle(); }

    void releaseHandle() {
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
        if (easy) {
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (headerList) {
            curl_slist_free_all(headerList);
            headerList = nullptr;
        }
    }

    void reportDownload(std::int64_t delta) {
        if (delta == 0) return;
        reportedDelta += delta;
        if (transfer->onDownloadProgress && !transfer->cancelled)
            transfer->onDownloadProgress(delta, expectedTotal);
    }

    // The first body byte (or the end of an empty answer): hand over the headers, then decide
    // where the body goes.
    void beginBody() {
        if (bodyStarted) return;
        bodyStarted = true;
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        const bool resumed = status == 206 && resumeOffset > 0;
        expectedTotal = length >= 0 ? length + (resumed ? resumeOffset : 0) : -1;

        if (toFile() && status >= 200 && status < 300) {
            std::error_code ec;
            fs::path tmp(spec().temporaryPath);
            if (tmp.has_parent_path()) fs::create_directories(tmp.parent_path(), ec);
            file = std::fopen(spec().temporaryPath.c_str(), resumed ? "ab" : "wb");
            if (!file) fileFailed = true;
        }
        if (transfer->onHeaders && !transfer->cancelled) transfer->onHeaders(status, headers);
        if (resumed) reportDownload(resumeOffset);
    }

    static std::size_t onHeaderLine(char* buffer, std::size_t size, std::size_t count, void* self) {
        auto* a = static_cast<Active*>(self);
        std::string_view line(buffer, size * count);
        a->lastActivity = SteadyClock::now();
        if (line.starts_with("HTTP/")) {
            // A new answer (after a redirect or a 100 Continue) replaces the previous fields.
            a->headers.clear();
            std::size_t space = line.find(' ');
            a->status = space == std::string_view::npos
                            ? 0
                            : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            a->headers.add(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        }
        return size * count;
    }

    static std::size_t onBody(char* buffer, std::size_t size, std::size_t count, void* self) {
        auto* a = static_cast<Active*>(self);
        const std::size_t n = size * count;
        a->lastActivity = SteadyClock::now();
        a->beginBody();
        if (a->fileFailed) return 0;  // aborts the transfer with a write error
        if (a->file) {
            if (std::fwrite(buffer, 1, n, a->file) != n) {
                a->fileFailed = true;
                return 0;
            }
        } else {
            a->data.insert(a->data.end(), buffer, buffer + n);
        }
        a->reportDownload(static_cast<std::int64_t>(n));
        return n;
    }

    static int onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow) {
        auto* a = static_cast<Active*>(self);
        if (a->transfer->cancelled) return 1;
        (void)dlnow;
        if (ulnow != a->lastUploadSent && ultotal > 0) {
            a->lastUploadSent = ulnow;
            a->lastActivity = SteadyClock::now();
            if (a->transfer->onUploadProgress) a->transfer->onUploadProgress(ulnow, ultotal);
        }
        return 0;
    }

    // A fresh curl handle for the next attempt.
    void prepareAttempt() {
        releaseHandle();
        ++attempts;
        status = 0;
        headers.clear();
        bodyStarted = false;
        data.clear();
        fileFailed = false;
        resumeOffset = 0;
        reportedDelta = 0;
        expectedTotal = -1;
        lastUploadSent = -1;
        errorBuffer[0] = 0;
        lastActivity = SteadyClock::now();

        const TransferSpec& s = spec();
        easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::onHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        // Large reads: a fast download then costs a few system calls, file writes and progress
        // reports per hundred kilobytes rather than per 16 KB.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Active::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        if (!s.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, s.userAgent.c_str());
        const long timeoutMs = static_cast<long>(s.timeoutSeconds * 1000);
        if (timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        if (!s.persistentConnection) {
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        }
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, s.verifyCertificate ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, s.verifyCertificate ? 2L : 0L);

        const bool hasBody = s.body != nullptr;
        if (s.method == "GET" && !hasBody) {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (s.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // POST, PUT, DELETE and others send their body (possibly empty, with
            // Content-Length: 0) the same way.
            static const std::uint8_t kEmpty = 0;
            const std::uint8_t* bytes = hasBody && !s.body->empty() ? s.body->data() : &kEmpty;
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bytes);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(hasBody ? s.body->size() : 0));
            if (s.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, s.method.c_str());
        }

        for (const auto& [name, value] : s.headers.fields())
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
        headerList = curl_slist_append(headerList, "Expect:");
        if (!s.headers.has("Content-Type"))
            headerList = curl_slist_append(headerList, "Content-Type:");
        if (toFile() && s.allowResume && !skipResume) {
            resumeOffset = fileSizeOrZero(s.temporaryPath);
            if (resumeOffset > 0 && !s.headers.has("Range")) {
                headerList = curl_slist_append(
                    headerList, ("Range: bytes=" + std::to_string(resumeOffset) + "-").c_str());
            } else {
                resumeOffset = 0;
            }
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    }

    // Takes back what this attempt reported before it is tried again.
    void retractProgress() { reportDownload(-reportedDelta); }

    HttpResponse finish(CURLcode code, bool timedOut) {
        HttpResponse r;
        r.attempts = attempts;
        if (file) {
            if (std::fclose(file) != 0) fileFailed = true;
            file = nullptr;
        }
        if (timedOut) {
            r.error = HttpError::Timeout;
            r.errorText = "The request timed out";
            return r;
        }
        if (code != CURLE_OK) {
            if (fileFailed) {
                r.error = HttpError::FileError;
                r.errorText = "Could not write the download file";
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                r.error = HttpError::Timeout;
                r.errorText = "The request timed out";
            } else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
                r.error = HttpError::InvalidRequest;
                r.errorText =
                    "Unable to start HTTP connection: " + std::string(curl_easy_strerror(code));
            } else {
                r.error = HttpError::ConnectionFailure;
                r.errorText = "A connection failure occurred: " +
                              std::string(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
            }
            return r;
        }
        beginBody();  // an empty body still delivers its headers (and creates an empty file)
        if (file) {
            if (std::fclose(file) != 0) fileFailed = true;
            file = nullptr;
        }
        r.status = status;
        r.headers = std::move(headers);
        if (toFile() && status >= 200 && status < 300) {
            std::error_code ec;
            fs::path dest(spec().destinationPath);
            if (dest.has_parent_path()) fs::create_directories(dest.parent_path(), ec);
            if (!fileFailed) fs::rename(spec().temporaryPath, dest, ec);
            if (fileFailed || ec) {
                r.error = HttpError::FileError;
                r.errorText = "Could not move the download into place";
                return r;
            }
            r.wroteFile = true;
        } else {
            r.data = std::move(data);
        }
        return r;
    }
};

bool isTimeout(CURLcode code) {
    return code == CURLE_OPERATION_TIMEDOUT;
}

// A curl multi handle and the transfers on it. Used by the worker thread and by blocking calls.
class MultiLoop {
  public:
    MultiLoop() : multi_(curl_multi_init()) {}
    ~MultiLoop() {
        for (auto& [easy, active] : actives_) curl_multi_remove_handle(multi_, easy);
        actives_.clear();
        curl_multi_cleanup(multi_);
    }

    CURLM* multi() const { return multi_; }
    bool empty() const { return actives_.empty(); }

    void add(std::shared_ptr<Transfer> transfer) {
        auto active = std::make_unique<Active>();
        active->transfer = std::move(transfer);
        if (active->transfer->cancelled) return;
        launch(std::move(active));
    }

    // Drops every transfer without a report (the engine is stopping).
    void cancelAll() {
        for (auto& [easy, active] : actives_) {
            active->transfer->cancelled = true;
            curl_multi_remove_handle(multi_, easy);
        }
        actives_.clear();
    }

    void cancel(const std::shared_ptr<Transfer>& transfer) {
        for (auto it = actives_.begin(); it != actives_.end(); ++it) {
            if (it->second->transfer == transfer) {
                curl_multi_remove_handle(multi_, it->first);
                actives_.erase(it);
                return;
            }
        }
    }

    // Moves every transfer along, then waits up to maxWaitMs for sockets (or a wake-up: a write
    // to the event descriptor `wakeFd`, which is read here).
    void step(int maxWaitMs, int wakeFd = -1) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int pending = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &pending)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            complete(easy, code, false);
        }
        // Time-outs count from the last sign of progress, so a slow but moving download lives on.
        const auto now = SteadyClock::now();
        int waitMs = maxWaitMs;
        std::vector<CURL*> expired;
        for (auto& [easy, active] : actives_) {
            const auto limit =
                std::chrono::milliseconds(static_cast<long>(active->spec().timeoutSeconds * 1000));
            if (limit.count() <= 0) continue;
            const auto idle = now - active->lastActivity;
            if (idle >= limit) {
                expired.push_back(easy);
            } else {
                auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(limit - idle).count();
                waitMs = std::min<int>(waitMs, static_cast<int>(left) + 1);
            }
        }
        for (CURL* easy : expired) complete(easy, CURLE_OPERATION_TIMEDOUT, true);
        if (!expired.empty()) waitMs = 0;
        curl_waitfd wake{};
        wake.fd = wakeFd;
        wake.events = CURL_WAIT_POLLIN;
        curl_multi_poll(multi_, wakeFd >= 0 ? &wake : nullptr, wakeFd >= 0 ? 1 : 0,
                        std::max(waitMs, 0), nullptr);
        if (wakeFd >= 0 && (wake.revents & CURL_WAIT_POLLIN)) {
            std::uint64_t count = 0;
            (void)!::read(wakeFd, &count, sizeof count);
        }
    }

  private:
    void launch(std::unique_ptr<Active> active) {
        active->prepareAttempt();
        CURL* easy = active->easy;
        actives_.emplace(easy, std::move(active));
        curl_multi_add_handle(multi_, easy);
    }

    void complete(CURL* easy, CURLcode code, bool inactivityTimeout) {
        auto it = actives_.find(easy);
        if (it == actives_.end()) return;
        std::unique_ptr<Active> active = std::move(it->second);
        actives_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        Transfer& t = *active->transfer;
        if (t.cancelled) return;

        const bool timedOut = inactivityTimeout || isTimeout(code);
        if (timedOut && active->attempts <= t.spec.retriesOnTimeout) {
            active->retractProgress();
            launch(std::move(active));
            return;
        }
        // The server refused the range we asked for: the partial file is not what it has now.
        if (code == CURLE_OK && active->status == 416 && active->resumeOffset > 0) {
            std::error_code ec;
            fs::remove(t.spec.temporaryPath, ec);
            active->retractProgress();
            active->skipResume = true;
            --active->attempts;
            launch(std::move(active));
            return;
        }
        HttpResponse result = active->finish(code, timedOut);
        active.reset();
        if (t.onDone && !t.cancelled) t.onDone(std::move(result));
    }

    CURLM* multi_;
    std::unordered_map<CURL*, std::unique_ptr<Active>> actives_;
};

}  // namespace

// The transfer library is loaded on first use (cmake/LazyLibraries.cmake), when the engine is
// made: its global set-up (the TLS library's among it) runs on the thread that makes the engine,
// which lives as long as the process. Run on the worker, the TLS library's per-thread state made
// during that set-up outlives the worker and is lost when it ends. The other threads only queue
// work and wake the worker through an event descriptor, without calling the library.
struct HttpEngine::Worker {
    std::mutex mutex;
    std::vector<std::shared_ptr<Transfer>> adds;
    std::vector<std::shared_ptr<Transfer>> cancels;
    bool stopping = false;
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::unique_ptr<MultiLoop> multi;  // made by the worker
    std::thread thread;

    ~Worker() {
        multi.reset();
        if (wakeFd >= 0) ::close(wakeFd);
    }

    void wake() {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }

    void run() {
        multi = std::make_unique<MultiLoop>();
        MultiLoop& loop = *multi;
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> toAdd, toCancel;
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                stop = stopping;
                toAdd.swap(adds);
                toCancel.swap(cancels);
            }
            if (stop) {
                // Nothing is reported after the stop; the transfers (and what their callbacks
                // hold) are let go here, on the worker.
                for (auto& t : toAdd) t->cancelled = true;
                loop.cancelAll();
                return;
            }
            for (auto& t : toCancel) loop.cancel(t);
            for (auto& t : toAdd) loop.add(std::move(t));
            // Without an event descriptor (none left to the process) a wake-up waits for the
            // next turn.
            loop.step(wakeFd >= 0 ? 1000 : 10, wakeFd);
        }
    }
};

HttpEngine& HttpEngine::shared() {
    // Never destroyed: a request let go during static destruction, in whatever order the statics
    // were made, still finds the engine (stopped by then, when it only marks its transfer).
    static HttpEngine* engine = [] {
        auto* made = new HttpEngine();
        // Processes that do not stop it themselves stop its worker as they exit, before the
        // statics made earlier than the engine (the main loop it posts to among them) go.
        std::atexit([] { HttpEngine::shared().stop(); });
        return made;
    }();
    return *engine;
}

HttpEngine::HttpEngine() {
    // The main loop must outlive the worker that posts to it, so it is made first.
    base::RunLoop::main();
    ensureCurlInitialised();
    worker_ = std::make_unique<Worker>();
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

HttpEngine::~HttpEngine() {
    stop();
}

void HttpEngine::stop() {
    {
        std::lock_guard lock(worker_->mutex);
        if (worker_->stopping) return;
        worker_->stopping = true;
    }
    worker_->wake();
    if (worker_->thread.joinable()) worker_->thread.join();
}

bool HttpEngine::isStopped() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->stopping;
}

void HttpEngine::start(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(worker_->mutex);
        if (worker_->stopping) {
            transfer->cancelled = true;
            return;
        }
        worker_->adds.push_back(std::move(transfer));
    }
    worker_->wake();
}

void HttpEngine::cancel(const std::shared_ptr<Transfer>& transfer) {
    transfer->cancelled = true;
    {
        std::lock_guard lock(worker_->mutex);
        if (worker_->stopping) return;
        worker_->cancels.push_back(transfer);
    }
    worker_->wake();
}

HttpResponse HttpEngine::perform(Transfer& transfer) {
    ensureCurlInitialised();
    HttpResponse result;
    bool done = false;
    // A private copy whose completion lands here; the progress callbacks stay the caller's.
    auto local = std::make_shared<Transfer>();
    local->spec = transfer.spec;
    local->onHeaders = transfer.onHeaders;
    local->onUploadProgress = transfer.onUploadProgress;
    local->onDownloadProgress = transfer.onDownloadProgress;
    local->onDone = [&](HttpResponse r) {
        result = std::move(r);
        done = true;
    };
    MultiLoop loop;
    loop.add(local);
    while (!loop.empty()) loop.step(100);
    if (!done) {
        result.error = HttpError::Cancelled;
        result.errorText = "The request was cancelled";
    }
    return result;
}

}  // namespace net
