#pragma once
// net::HttpEngine (internal to net/): runs transfers on libcurl. One worker thread drives a curl
// multi handle for every asynchronous request; a blocking call drives its own multi handle on the
// calling thread with the same code, so both share time-out, retry and resume rules.
//
// A Transfer is what a request hands over: an immutable description (TransferSpec) and the
// callbacks the worker calls on its own thread. The caller (HttpRequest) turns them into tasks on
// the main run loop; the engine never touches the request itself.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpResponse.h"

namespace net {

struct TransferSpec {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;
    std::shared_ptr<const std::vector<std::uint8_t>> body;  // null: no body
    double timeoutSeconds = 10;                             // without any progress
    int retriesOnTimeout = 0;
    bool persistentConnection = true;
    bool verifyCertificate = true;
    std::string userAgent;
    std::string destinationPath;  // non-empty: a 2xx body goes to this file
    std::string temporaryPath;    // where it is written until complete
    bool allowResume = false;
};

struct Transfer {
    TransferSpec spec;
    // Called on the worker thread. headers: once per attempt, before any body byte or the result.
    std::function<void(int status, const HttpHeaders& headers)> onHeaders;
    std::function<void(std::int64_t sent, std::int64_t total)> onUploadProgress;
    std::function<void(std::int64_t delta, std::int64_t total)> onDownloadProgress;
    std::function<void(HttpResponse result)> onDone;
    std::atomic<bool> cancelled{false};
    // Held while the transfer is with the engine (base::OutsideWork): it goes once the engine
    // lets go of the transfer, after the result has been handed on, or when it is cancelled.
    std::shared_ptr<void> outsideWork;
};

class HttpEngine {
  public:
    static HttpEngine& shared();

    void start(std::shared_ptr<Transfer> transfer);
    // Marks the transfer cancelled and has the worker drop it. A callback already running on the
    // worker may still finish; callers drop such late reports themselves (HttpRequest does so on
    // the main loop).
    void cancel(const std::shared_ptr<Transfer>& transfer);

    // Runs a transfer to its end on the calling thread.
    static HttpResponse perform(Transfer& transfer);

    ~HttpEngine();

  private:
    HttpEngine();
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace net
