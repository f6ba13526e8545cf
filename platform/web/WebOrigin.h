#pragma once
// web::originOfUrl: the origin the web view's page bridge serves, read from an address. No web
// engine here, so the reading is checked on its own.

#include <string>
#include <string_view>

namespace web {

// The scheme, host and port of a URL ("https://a.example:8443"), lower-cased, the port left out
// when it is the scheme's default; empty for a URL without a host.
std::string originOfUrl(std::string_view url);

}  // namespace web
