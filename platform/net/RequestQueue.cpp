#include "net/RequestQueue.h"

#include <algorithm>

#include "net/HttpRequest.h"

namespace net {

std::shared_ptr<RequestQueue> RequestQueue::create() {
    return std::shared_ptr<RequestQueue>(new RequestQueue());
}

RequestQueue::~RequestQueue() {
    // Requests outlive the queue only as plain requests: drop the hooks that point back here.
    for (auto& r : running_) r->setCompletionHook(nullptr);
}

void RequestQueue::add(std::shared_ptr<HttpRequest> request) {
    if (!request) return;
    std::weak_ptr<RequestQueue> weak = weak_from_this();
    request->setCompletionHook([weak](HttpRequest& r) {
        if (auto self = weak.lock()) self->requestEnded(r);
    });
    waiting_.push_back(std::move(request));
    hasWork_ = true;
    startWaiting();
}

void RequestQueue::start() {
    started_ = true;
    startWaiting();
    finishIfDrained();
}

void RequestQueue::startWaiting() {
    if (!started_ || cancelling_) return;
    auto keepAlive = shared_from_this();
    while (!waiting_.empty() && static_cast<int>(running_.size()) < maxConcurrent_) {
        auto request = waiting_.front();
        waiting_.erase(waiting_.begin());
        running_.push_back(request);
        request->startAsynchronous();
    }
}

void RequestQueue::requestEnded(HttpRequest& request) {
    auto keepAlive = shared_from_this();
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const auto& r) { return r.get() == &request; });
    if (it == running_.end()) return;
    auto owned = *it;  // the request stays alive through its report
    running_.erase(it);
    owned->setCompletionHook(nullptr);

    if (request.error() == HttpError::Cancelled) {
        if (cancelling_) reportCancelled(request);
    } else if (request.error() != HttpError::None) {
        if (auto cb = onRequestFailed_) cb(request, request.errorText());
        if (cancelOnFailure_) cancelEverything();
    } else {
        if (auto cb = onRequestFinished_) cb(request);
    }
    startWaiting();
    finishIfDrained();
}

void RequestQueue::reportCancelled(HttpRequest& request) {
    if (!reportCancelled_) return;
    if (auto cb = onRequestFailed_) cb(request, "The request was cancelled");
}

void RequestQueue::cancelEverything() {
    if (cancelling_) return;
    auto keepAlive = shared_from_this();
    cancelling_ = true;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& r : waiting) {
        r->setCompletionHook(nullptr);
        reportCancelled(*r);
    }
    // cancel() calls back into requestEnded(), which removes the request from running_.
    auto running = running_;
    for (auto& r : running) r->cancel();
    running_.clear();
    cancelling_ = false;
}

void RequestQueue::cancelAll() {
    cancelEverything();
    finishIfDrained();
}

void RequestQueue::finishIfDrained() {
    if (!started_ || !hasWork_ || cancelling_ || !waiting_.empty() || !running_.empty()) return;
    hasWork_ = false;
    if (auto cb = onQueueFinished_) cb();
}

}  // namespace net
