#pragma once
// ServerCommunicatorDelegate: what the owner of a ServerCommunicator hears about its requests.
// Every operation is optional: an owner overrides only those it wants. The communicator needs to
// know whether an owner answers an operation (a failure nobody handles clears the communicator;
// a completion with an object handed back goes only to the operation that takes the object), so
// the default bodies mark themselves as "not implemented" for the call in progress.

#include <cstdint>
#include <string>

#include "base/Value.h"

namespace net {
class HttpRequest;
}

class ServerCommunicatorDelegate {
public:
    virtual ~ServerCommunicatorDelegate() = default;

    // A failure (no answer, a time-out, a status other than 2xx and 401) with no object handed back.
    virtual void handleRequestFail(net::HttpRequest&) { markNotImplemented(); }
    // A 2xx answer with no object handed back.
    virtual void handleRequestCompletion(net::HttpRequest&) { markNotImplemented(); }
    // Upload progress of the request body: bytes sent so far, bytes to send.
    virtual void handleProgressedBytes_totalBytes(std::uint64_t, std::uint64_t) { markNotImplemented(); }
    // Download progress in the received-bytes mode: bytes of this report, expected total, the
    // speed of this report in KB per second and the communicator's tag.
    virtual void handleProgressedBytes_totalBytes_speed_tag(std::uint64_t, std::uint64_t, float, std::int64_t) {
        markNotImplemented();
    }
    // Declared for owners; the communicator never calls it.
    virtual void handleReceivedData_resourceId(const base::Bytes&, const std::string&) { markNotImplemented(); }
    // The answer's headers arrived (read them from the request, an "Etag" say).
    virtual void handleReceivedResponseHeaders(net::HttpRequest&) { markNotImplemented(); }
    // A failure while an object is handed back.
    virtual void handleRequestFail_additionalInfo(net::HttpRequest&, const base::Value&) { markNotImplemented(); }
    // A 2xx answer while an object is handed back.
    virtual void handleRequestCompletion_additionalInfo(net::HttpRequest&, const base::Value&) {
        markNotImplemented();
    }
    // A 401 answer ended the request after the communicator's own unauthorised handling. Owners
    // that keep work waiting on the answer (download runs, upload queues) end that work here
    // instead of waiting for a callback that never comes.
    virtual void handleRequestUnauthorized(net::HttpRequest&) { markNotImplemented(); }

    // Runs one delegate call and answers whether the delegate implements it.
    template <class Call>
    static bool callIfImplemented(Call&& call) {
        const bool outer = notImplementedFlag();  // a call made from inside another one
        notImplementedFlag() = false;
        call();
        const bool implemented = !notImplementedFlag();
        notImplementedFlag() = outer;
        return implemented;
    }

protected:
    static void markNotImplemented() { notImplementedFlag() = true; }

private:
    static bool& notImplementedFlag() {
        thread_local bool flag = false;
        return flag;
    }
};
