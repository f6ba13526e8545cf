#pragma once
// net::RequestQueue: runs HttpRequests with at most maxConcurrent of them at a time (4 unless
// set). Requests wait in the order added; start() lets them go, and requests added later start
// as slots free up.
//
// The queue reports each request after the request's own callback: onRequestFinished for an
// answer, onRequestFailed for a failure. With cancel-on-failure, the first failure cancels every
// other request of the queue. Cancelled requests stay silent towards their own callbacks; the
// queue reports them as failed (error "The request was cancelled") only when
// setReportsCancelledRequestsAsFailed(true). onQueueFinished runs each time the queue runs dry
// after start(), including after cancelAll().

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {

class HttpRequest;

class RequestQueue : public std::enable_shared_from_this<RequestQueue> {
  public:
    static std::shared_ptr<RequestQueue> create();
    ~RequestQueue();

    int maxConcurrent() const { return maxConcurrent_; }
    void setMaxConcurrent(int count) { maxConcurrent_ = count < 1 ? 1 : count; }
    bool shouldCancelAllRequestsOnFailure() const { return cancelOnFailure_; }
    void setShouldCancelAllRequestsOnFailure(bool on) { cancelOnFailure_ = on; }
    void setReportsCancelledRequestsAsFailed(bool on) { reportCancelled_ = on; }

    void add(std::shared_ptr<HttpRequest> request);
    void start();
    bool isStarted() const { return started_; }
    // Cancels waiting and running requests; the queue stays started for later additions.
    void cancelAll();

    // Requests added and not yet ended (waiting plus running).
    int requestsCount() const { return static_cast<int>(waiting_.size() + running_.size()); }
    int runningCount() const { return static_cast<int>(running_.size()); }

    void setOnRequestFinished(std::function<void(HttpRequest&)> cb) {
        onRequestFinished_ = std::move(cb);
    }
    void setOnRequestFailed(std::function<void(HttpRequest&, const std::string&)> cb) {
        onRequestFailed_ = std::move(cb);
    }
    void setOnQueueFinished(std::function<void()> cb) { onQueueFinished_ = std::move(cb); }

  private:
    RequestQueue() = default;
    void requestEnded(HttpRequest& request);
    void startWaiting();
    void cancelEverything();
    void reportCancelled(HttpRequest& request);
    void finishIfDrained();

    int maxConcurrent_ = 4;
    bool cancelOnFailure_ = false;
    bool reportCancelled_ = false;
    bool started_ = false;
    bool cancelling_ = false;
    bool hasWork_ = false;
    std::vector<std::shared_ptr<HttpRequest>> waiting_;
    std::vector<std::shared_ptr<HttpRequest>> running_;
    std::function<void(HttpRequest&)> onRequestFinished_;
    std::function<void(HttpRequest&, const std::string&)> onRequestFailed_;
    std::function<void()> onQueueFinished_;
};

}  // namespace net
