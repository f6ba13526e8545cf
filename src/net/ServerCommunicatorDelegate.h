#pragma once
// ServerCommunicatorDelegate: what the owner of a ServerCommunicator hears about its requests.
// Every operation is optional: an owner overrides only those it wants. Where the communicator acts
// differently when nobody answers (a failure nobody handles clears the communicator; download speed
// is sampled only for an owner that listens), the owner says so through a responds...() query,
// which it overrides together with the operation.

#include <cstdint>
#include <string>

#include "base/Value.h"

namespace net {
class HttpRequest;
}

class ServerCommunicatorDelegate {
  public:
    virtual ~ServerCommunicatorDelegate() = default;

    // A failure (no answer, a time-out, a status other than 2xx and 401) with no object handed
    // back.
    virtual void handleRequestFail(net::HttpRequest&) {}
    // A 2xx answer with no object handed back.
    virtual void handleRequestCompletion(net::HttpRequest&) {}
    // Upload progress of the request body: bytes sent so far, bytes to send.
    virtual void handleProgressedBytes_totalBytes(std::uint64_t, std::uint64_t) {}
    // Download progress in the received-bytes mode: bytes of this report, expected total, the
    // speed of this report in KB per second and the communicator's tag.
    virtual void handleProgressedBytes_totalBytes_speed_tag(std::uint64_t, std::uint64_t, float,
                                                            std::int64_t) {}
    // Declared for owners; the communicator never calls it.
    virtual void handleReceivedData_resourceId(const base::Bytes&, const std::string&) {}
    // The answer's headers arrived (read them from the request, an "Etag" say).
    virtual void handleReceivedResponseHeaders(net::HttpRequest&) {}
    // A failure while an object is handed back.
    virtual void handleRequestFail_additionalInfo(net::HttpRequest&, const base::Value&) {}
    // A 2xx answer while an object is handed back.
    virtual void handleRequestCompletion_additionalInfo(net::HttpRequest&, const base::Value&) {}
    // A 401 answer ended the request after the communicator's own unauthorised handling. Owners
    // that keep work waiting on the answer (download runs, upload queues) end that work here
    // instead of waiting for a callback that never comes.
    virtual void handleRequestUnauthorized(net::HttpRequest&) {}

    // Whether the owner answers handleRequestFail, handleRequestFail_additionalInfo and
    // handleProgressedBytes_totalBytes_speed_tag; false unless overridden.
    virtual bool respondsToRequestFail() const { return false; }
    virtual bool respondsToRequestFail_additionalInfo() const { return false; }
    virtual bool respondsToProgressedBytes_totalBytes_speed_tag() const { return false; }
};
