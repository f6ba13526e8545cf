#pragma once
// net::HttpResponse: the outcome of one request as a plain record (what a blocking GET returns
// and what the engine hands back to an asynchronous request).
//
// An answer with any status (404, 500, 304) is a response, not an error: error stays None and the
// caller looks at status. error is set only when no usable answer came: the connection failed,
// the time-out passed (after the allowed retries), the request was cancelled, or a local file
// could not be read or written.

#include <cstdint>
#include <string>
#include <vector>

#include "net/HttpHeaders.h"

namespace net {

enum class HttpError {
    None,
    ConnectionFailure,  // refused, reset, DNS, TLS, an answer cut short
    Timeout,            // no progress for the time-out, after every retry
    Cancelled,
    InvalidRequest,  // bad URL, unreadable upload file, blocking call on the main thread
    FileError,       // the download file could not be written or moved into place
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    std::vector<std::uint8_t> data;
    HttpError error = HttpError::None;
    std::string errorText;
    int attempts = 0;        // 1 + retries made after time-outs
    bool fromCache = false;  // served from the revalidating cache
    bool wroteFile = false;  // the body went to the download destination

    bool succeeded() const { return error == HttpError::None && status >= 200 && status < 300; }
    std::string string() const { return std::string(data.begin(), data.end()); }
};

}  // namespace net
