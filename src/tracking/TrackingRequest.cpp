/*
 * Keeps two replaceable hooks, one making requests and one reporting the network, and routes the
 * static calls through them.
 */
#include "src/tracking/TrackingRequest.h"

#include "base/Json.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"

namespace {
// Built on the first call, so a hook may be set even from another file's static initialiser.
TrackingRequest::Maker& maker() {
    static TrackingRequest::Maker m;
    return m;
}
std::function<bool()>& networkCheck() {
    static std::function<bool()> check;
    return check;
}
}  // namespace

void TrackingRequest::setNetworkCheck(std::function<bool()> check) {
    networkCheck() = std::move(check);
}

bool TrackingRequest::isNetConnected() {
    return networkCheck() ? networkCheck()() : true;
}

void TrackingRequest::setMaker(Maker m) {
    maker() = std::move(m);
}

std::shared_ptr<TrackingRequest> TrackingRequest::make(Callbacks callbacks) {
    return maker() ? maker()(std::move(callbacks)) : nullptr;
}

base::Value TrackingRequest::parseObjectFromRequest(const net::HttpRequest& request) {
    const auto& data = request.responseData();
    if (data.empty()) return {};
    const base::Value value =
        base::Json::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()))
            .value;
    // A bare JSON value such as 5 parses but becomes nil here, so callers meet only containers or
    // nil.
    return value.isDictionary() || value.isArray() ? value : base::Value();
}

// Clearing both hooks brings back the unset answers: make() gives nullptr and isNetConnected()
// true.
static const base::TestResetRegistration trackingRequestReset(
    "TrackingRequest", base::ResetLayer::App, [] {
        TrackingRequest::setMaker(nullptr);
        TrackingRequest::setNetworkCheck(nullptr);
    });
