#pragma once
// The next page of a paged report list: the address in the reply's "Link" header, taken only when
// it stays on the service the app talks to (same scheme, host and port as the API base) and holds
// no blank or control character. Anything else ends the list: the access token is added to the
// address, so it must never go to another host.

#include <optional>
#include <string>

namespace net {
class HttpHeaders;
}

namespace statistics_paging {

// The next page address of the reply headers, or none.
std::optional<std::string> nextPageAddress(const net::HttpHeaders& headers);
// True when `address` is on the origin of `base` ("scheme://host[:port]...").
bool isOnOriginOf(const std::string& address, const std::string& base);
// The visible bottom of a list passed the end of its content (less 5 points).
bool reachedBottom(double offsetY, double frameHeight, double contentHeight);

}  // namespace statistics_paging
